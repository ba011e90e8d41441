// The settings file: LoadSettings of arbitrary file contents, then SaveSettings and
// LoadSettings of what was written.
//
// The second load must give the same LineColour, BackColour and Notation as the first, and the
// same LastOpen as far as the file's XML form carries it (a run of white space inside the path
// reads back as one space, white space at its ends is dropped). Saving into a folder of the
// process's own must succeed without a message.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "shell/Desktop.h"
#include "shell/modGlobals.h"
#include "shell/modSettings.h"

#include "FuzzSupport.h"

namespace {

using namespace quorvane;
using quorvane::fuzz::AsReadBack;
using quorvane::fuzz::Check;

// Answers every dialog as cancelled and counts the messages it was asked to show.
class SilentDesktop : public Desktop {
public:
    int messages = 0;

    std::optional<std::string> OpenFileDialog(const std::string&, const std::string&) override { return {}; }
    std::optional<std::string> SaveFileDialog(const std::string&, const std::string&) override { return {}; }
    std::optional<uint32_t> ChooseColour(const std::string&) override { return {}; }
    void ShowMessage(const std::string&, const std::string&, MessageIcon) override { ++messages; }
    SaveAnswer AskToSave(const std::string&, const std::string&) override { return SA_Cancel; }
    std::optional<std::string> InputBox(const std::string&, const std::string&, const std::string&) override
    {
        return {};
    }
    std::unique_ptr<Printer> ShowPrintDialog() override { return nullptr; }
    bool OpenLink(const std::string&) override { return false; }
};

struct Values {
    uint32_t lineColour;
    uint32_t backColour;
    NotationType notation;
    std::string lastOpen;
};

Values Current() { return {LineColour, BackColour, Notation, LastOpen}; }

// Sets the four values to others before a load. No path read from a file ends in a space,
// so a LastOpen that still ends in one was kept by the load.
void SetBefore(uint32_t Colour, const std::string& Path)
{
    LineColour = Colour;
    BackColour = ~Colour;
    Notation = static_cast<NotationType>(7);
    LastOpen = Path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const std::string& folder = quorvane::fuzz::TempFolder();
    quorvane::fuzz::WriteBytes(SettingsFilePath(folder), std::string(reinterpret_cast<const char*>(Data), Size));

    // Twice from different values: a load sets the colours and the notation whatever they were.
    SetBefore(1, "/kept/first ");
    LoadSettings(folder);
    const Values first = Current();
    SetBefore(2, "/kept/second ");
    LoadSettings(folder);
    const Values loaded = Current();
    Check(loaded.notation == NT_Infix || loaded.notation == NT_Postfix, "a load sets the notation");
    Check(loaded.lineColour == first.lineColour && loaded.backColour == first.backColour &&
              loaded.notation == first.notation,
          "a load gives the same values whatever they were before");
    Check(first.lastOpen == "/kept/first " ? loaded.lastOpen == "/kept/second " : loaded.lastOpen == first.lastOpen,
          "a load sets LastOpen from the file or keeps it");

    SilentDesktop desktop;
    Check(SaveSettings(desktop, folder), "the settings are saved");
    Check(desktop.messages == 0, "a save that succeeds shows no message");

    SetBefore(3, "/kept/third ");
    LoadSettings(folder);
    const Values again = Current();
    Check(again.lineColour == loaded.lineColour, "LineColour survives a save");
    Check(again.backColour == loaded.backColour, "BackColour survives a save");
    Check(again.notation == loaded.notation, "Notation survives a save");
    Check(again.lastOpen == AsReadBack(loaded.lastOpen), "LastOpen survives a save");
    quorvane::fuzz::EmptyTempFolder();
    return 0;
}
