#include "shell/modSettings.h"

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <system_error>
#include <functional>

#include <scrivory/CTree.h>

#include "shell/modGlobals.h"

namespace quorvane {

std::shared_ptr<scrivory::CTree> SettingsTree;

namespace {

constexpr const char* kLastOpenKey = "Settings\\LastOpen";
constexpr const char* kLineColourKey = "Settings\\Plot\\LineColour";
constexpr const char* kBackColourKey = "Settings\\Plot\\BackColour";
constexpr const char* kNotationKey = "Settings\\Parser\\Notation";
constexpr const char* kViewKey = "Settings\\View";
constexpr const char* kOptionOn = "1";
constexpr const char* kOptionOff = "0";

constexpr const char* kWriteFailedText = "Sorry: Unable to write settings.";
constexpr const char* kWriteFailedTitle = "Error";

// Colours are stored as the signed 32-bit number they are read back into, so that every
// colour value survives a save and a load.
std::string ColourText(uint32_t Colour) { return std::to_string(static_cast<int32_t>(Colour)); }

std::string NotationText() { return Notation == NT_Postfix ? "Postfix" : "Infix"; }

// The keys of the file in the order they are added, each parent before its children.
struct SettingsKey {
    const char* Path;
    std::function<std::string()> Value;  // empty: a key without a value
};

const SettingsKey kSettingsKeys[] = {
    {"Settings", nullptr},
    {kLastOpenKey, [] { return LastOpen; }},
    {"Settings\\Plot", nullptr},
    {kLineColourKey, [] { return ColourText(LineColour); }},
    {kBackColourKey, [] { return ColourText(BackColour); }},
    {"Settings\\Parser", nullptr},
    {kNotationKey, [] { return NotationText(); }},
};

std::optional<std::string> ValueOf(const char* Path)
{
    const auto node = SettingsTree->Item(Path);
    if (!node)
        return std::nullopt;
    return node->Value();
}

uint32_t ColourOf(const char* Path, uint32_t Default)
{
    const std::optional<std::string> text = ValueOf(Path);
    if (!text)
        return Default;
    const std::optional<int32_t> number = NumberFromText(*text);
    return number ? static_cast<uint32_t>(*number) : Default;
}

NotationType NotationOf(const char* Path)
{
    const std::optional<std::string> text = ValueOf(Path);
    return text ? NotationFromText(*text) : DefaultNotation;
}

// On exactly when the key holds "1"; a missing key or any other text is off.
ViewOptions ViewOf()
{
    ViewOptions view;
    for (const ViewOptionRow& row : ViewOptionRows)
        view.*row.Option = ValueOf(row.Key) == std::optional<std::string>(kOptionOn);
    return view;
}

// The view's keys follow the others, and only while an option is on, so that a file written
// with every option off is the file of the seven keys alone.
void AddViewKeys()
{
    if (View == ViewOptions{})
        return;
    SettingsTree->Add(kViewKey, std::string());
    for (const ViewOptionRow& row : ViewOptionRows)
        SettingsTree->Add(row.Key, View.*row.Option ? kOptionOn : kOptionOff);
}

bool ImportSettingsFile(const std::string& Path)
{
    try {
        return SettingsTree->ImportXML(Path);
    } catch (const std::exception&) {
        // A bad character reference or a misplaced element: the file is as unreadable as a
        // malformed one.
        return false;
    }
}

bool ExportSettingsFile(const std::string& Path)
{
    try {
        return SettingsTree->ExportXML(Path);
    } catch (const std::exception&) {
        return false;  // the file was opened but could not be written to the end
    }
}

// The file the program writes is a few hundred bytes; one far larger is no settings file,
// and reading it into the tree would take hundreds of bytes per element.
bool IsSettingsFileSize(const std::string& Path)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(Path, error);
    return !error && size <= LargestSettingsFile;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string SettingsFolderFor(const std::string& ProgramFolder, bool ProgramFolderWritable,
                              const std::string& ConfigHome, const std::string& Home)
{
    if (ProgramFolderWritable)
        return ProgramFolder;
    if (!ConfigHome.empty() && ConfigHome.front() == '/')
        return ConfigHome + "/quorvane";
    if (!Home.empty())
        return Home + "/.config/quorvane";
    return {};
}

std::string SettingsFolder()
{
    const auto variable = [](const char* Name) {
        const char* value = std::getenv(Name);
        return value != nullptr ? std::string(value) : std::string();
    };
    const std::string program = ProgramFolder();
    const std::string folder =
        SettingsFolderFor(program, IsWritableFolder(program), variable("XDG_CONFIG_HOME"), variable("HOME"));
    return folder.empty() ? program : folder;
}

std::string SettingsFilePath(const std::string& Folder) { return Folder + "/" + SettingsFileName; }

SettingsRepaint LoadSettings(const std::string& Folder)
{
    if (!SettingsTree)
        SettingsTree = std::make_shared<scrivory::CTree>();

    if (!IsSettingsFileSize(SettingsFilePath(Folder)) || !ImportSettingsFile(SettingsFilePath(Folder))) {
        // The view options are no part of the defaults the routine restores; a file not read
        // holds none that is on.
        View = ViewOptions{};
        return ApplyDefaultSettings();
    }
    if (const std::optional<std::string> lastOpen = ValueOf(kLastOpenKey))
        LastOpen = *lastOpen;
    LineColour = ColourOf(kLineColourKey, DefaultLineColour);
    BackColour = ColourOf(kBackColourKey, DefaultBackColour);
    Notation = NotationOf(kNotationKey);
    View = ViewOf();
    return {BackColour};
}

bool SaveSettings(Desktop& Desktop, const std::string& Folder)
{
    bool written = false;
    try {
        // A tree of its own: an import renames the tree's top to the file's top element, and a
        // name the import cannot read back would make every later file unreadable.
        SettingsTree = std::make_shared<scrivory::CTree>();
        for (const SettingsKey& key : kSettingsKeys)
            SettingsTree->Add(key.Path, key.Value ? key.Value() : std::string());
        AddViewKeys();

        std::error_code ignored;  // a folder that cannot be made fails the write below
        std::filesystem::create_directories(Folder, ignored);
        // Written beside the old file and renamed over it, so a failed write keeps the old one.
        written = ReplaceFile(SettingsFilePath(Folder), ExportSettingsFile).empty();
    } catch (const std::exception&) {
        // Out of memory for the tree or the file's text: as unwritten as any other failure.
    }
    if (written)
        return true;
    try {
        Desktop.ShowMessage(kWriteFailedText, kWriteFailedTitle, MI_Information);
    } catch (const std::exception&) {
    }
    return false;
}

NotationType NotationFromText(std::string_view Text)
{
    // Only ASCII letters can make "INFIX", so an ASCII upper case compares the same as the
    // code page's, and independently of the user's locale.
    std::string upper(Text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return upper == "INFIX" ? NT_Infix : NT_Postfix;
}

std::optional<int32_t> NumberFromText(std::string_view Text)
{
    std::size_t i = 0;
    const std::size_t end = Text.size();
    while (i < end && IsBlank(Text[i]))
        ++i;

    bool negative = false;
    if (i < end && (Text[i] == '+' || Text[i] == '-'))
        negative = Text[i++] == '-';

    // Whole part. More than ten significant digits cannot fit, whatever the fraction.
    int64_t magnitude = 0;
    int significant = 0;
    bool anyDigit = false;
    for (; i < end && IsDigit(Text[i]); ++i) {
        anyDigit = true;
        if (magnitude == 0 && Text[i] == '0')
            continue;
        if (++significant > 10)
            return std::nullopt;
        magnitude = magnitude * 10 + (Text[i] - '0');
    }

    // Fraction: only its first digit and whether anything non-zero follows matter.
    int firstFraction = 0;
    bool restNonZero = false;
    if (i < end && Text[i] == '.') {
        ++i;
        for (bool first = true; i < end && IsDigit(Text[i]); ++i, first = false) {
            anyDigit = true;
            if (first)
                firstFraction = Text[i] - '0';
            else if (Text[i] != '0')
                restNonZero = true;
        }
    }

    while (i < end && IsBlank(Text[i]))
        ++i;
    if (!anyDigit || i != end)
        return std::nullopt;

    // Nearest whole number, a half to the even neighbour.
    const bool roundUp = firstFraction > 5 || (firstFraction == 5 && (restNonZero || magnitude % 2 == 1));
    if (roundUp)
        ++magnitude;

    const int64_t value = negative ? -magnitude : magnitude;
    if (value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return static_cast<int32_t>(value);
}

}  // namespace quorvane
