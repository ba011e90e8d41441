#pragma once
// modSettings: the settings file "settings.conf" beside the program, which keeps LastOpen,
// LineColour, BackColour and Notation (modGlobals) between runs.
//
// The file is the XML form of SettingsTree with these keys, in this order:
//   Settings                    (empty)
//   Settings\LastOpen           the path as it is, possibly empty
//   Settings\Plot               (empty)
//   Settings\Plot\LineColour    decimal text, e.g. 16777215
//   Settings\Plot\BackColour    decimal text, e.g. 0
//   Settings\Parser             (empty)
//   Settings\Parser\Notation    "Postfix" or "Infix"
// and, only while a view option is on, after them:
//   Settings\View               (empty)
//   Settings\View\HiddenLines   "1" (on) or "0" (off), and so on for each row of ViewOptionRows
// so that with every view option off the file is the seven keys above alone.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "shell/Desktop.h"
#include "shell/modGlobals.h"
#include "shell/modPlatform.h"

namespace scrivory {
class CTree;
}

namespace quorvane {

// The key tree the settings are read into and written from; StartUp creates it. Between a
// load and a save it holds whatever the import left in it; each save makes it anew.
extern std::shared_ptr<scrivory::CTree> SettingsTree;

inline constexpr const char* SettingsFileName = "settings.conf";

// The view options (modGlobals' View) as the settings show and keep them: the settings dialog's
// check box for each, and its key in the settings file. In the dialog's order, which is also the
// file's.
struct ViewOptionRow {
    bool ViewOptions::*Option;
    const char* Control;  // the check box's name
    const char* Caption;
    const char* Key;  // the key's path in SettingsTree
};
inline constexpr ViewOptionRow ViewOptionRows[] = {
    {&ViewOptions::HiddenLines, "chkHiddenLines", "Hide Hidden Lines", "Settings\\View\\HiddenLines"},
    {&ViewOptions::Ticks, "chkTicks", "Show Scale on Axes", "Settings\\View\\Ticks"},
    {&ViewOptions::FitHeights, "chkFitHeights", "Fit Heights", "Settings\\View\\FitHeights"},
    {&ViewOptions::FitPicture, "chkFitPicture", "Fit Picture to Plot", "Settings\\View\\FitPicture"},
    {&ViewOptions::Holes, "chkHoles", "Leave Out Failed Points", "Settings\\View\\Holes"},
    {&ViewOptions::Smooth, "chkSmooth", "Smooth Lines", "Settings\\View\\Smooth"},
    {&ViewOptions::Colour, "chkColour", "Colour by Height", "Settings\\View\\Colour"},
    {&ViewOptions::Box, "chkBox", "Draw Axis Box", "Settings\\View\\Box"},
    {&ViewOptions::Camera, "chkCamera", "Camera View", "Settings\\View\\Camera"},
};

// A settings file larger than this is not read (the defaults apply): the program writes a few
// hundred bytes, and no path is longer than a few kilobytes.
inline constexpr std::uintmax_t LargestSettingsFile = 1u << 20;

// The folder of the settings file: the program's own folder when the program may write there
// (a copy run from its build or unpacked folder), else the user's configuration folder
// "$XDG_CONFIG_HOME/quorvane", by default "~/.config/quorvane" (an installed copy, whose
// folder belongs to the system). Loading and saving both use it.
std::string SettingsFolder();
// The same choice from its parts: ConfigHome and Home are the two variables' values, empty
// when unset; a relative ConfigHome counts as unset. Empty when neither gives a folder.
std::string SettingsFolderFor(const std::string& ProgramFolder, bool ProgramFolderWritable,
                              const std::string& ConfigHome, const std::string& Home);

// Folder followed by the separator and "settings.conf".
std::string SettingsFilePath(const std::string& Folder = SettingsFolder());

// Fills LastOpen, LineColour, BackColour, Notation and View from the settings file in Folder
// and returns what the caller must repaint: the plot area in the BackColour now set.
// - A file that is missing, cannot be opened, is larger than LargestSettingsFile or does not
//   import (any format error, also one the import raises) gives ApplyDefaultSettings; LastOpen
//   then keeps its value. No message.
// - A file that imports but lacks a key, or holds a colour that is no number or does not fit
//   32 bits, gives the default for that one value (LastOpen: unchanged); the others are read.
// - Notation is infix exactly when its value in upper case is "INFIX".
// - A view option is on exactly when its key's value is "1"; a missing key, any other value and
//   a file that is not read at all leave it off.
// Never raises for anything in the file. Creates SettingsTree when start-up has not.
SettingsRepaint LoadSettings(const std::string& Folder = SettingsFolder());

// Builds SettingsTree afresh from the four values, and from View while one of its options is
// on (so the file's top element is always the tree's own, whatever file was read before) and
// writes it over the settings file in Folder by the program's rule for whole files
// (modPlatform's ReplaceFile): a failed write leaves the old file whole, and a settings file
// that is no ordinary file is not replaced.
// A settings folder that does not exist yet is made first. When the file cannot be written,
// for lack of memory too, shows "Sorry: Unable to write settings." (title "Error",
// information icon) once through Desktop. Returns whether the file was written; never raises.
bool SaveSettings(Desktop& Desktop, const std::string& Folder = SettingsFolder());

// The notation a settings value stands for: infix exactly when the value in upper case is
// "INFIX" ("infix", "INFIX"); anything else, "Infix " and the empty text included, is postfix.
NotationType NotationFromText(std::string_view Text);

// A number of the settings file: optional blanks, an optional sign, decimal digits with an
// optional fraction ("2.5", "-7", "+.5"), optional blanks. The fraction rounds to the nearest
// whole number, halves to the even one, exactly as written (no binary floating point).
// Empty when the text is no such number or the result does not fit a signed 32-bit integer.
std::optional<int32_t> NumberFromText(std::string_view Text);

}  // namespace quorvane
