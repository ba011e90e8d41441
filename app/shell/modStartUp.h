#pragma once
// modStartUp: the first thing the program does — create the shell's shared objects, restore
// the settings of the previous run and take a collection file from the command line.

#include <memory>
#include <string>

#include "shell/modSettings.h"

namespace quorvane {

class CCollectionDoc;

// The one collection document behind the main window's list; StartUp creates it.
extern std::shared_ptr<CCollectionDoc> CollectionDocument;

// 1. SettingsTree and CollectionDocument are created anew.
// 2. LoadSettings(SettingsFolder): the previous run's values, or the defaults.
// 3. When the first element of the command-line text (CommandLineText, cut by
//    SplitCommandLine) names an existing ordinary file (IsOrdinaryFile: not a directory, not
//    hidden), LastOpen becomes that element as written; otherwise LastOpen keeps the value from
//    the settings. Further elements are ignored, and nothing is reported.
// Returns what the settings loaded leave for the caller to repaint (LoadSettings).
// Never fails because of the settings file or the command line.
SettingsRepaint StartUp(const std::string& SettingsFolder = quorvane::SettingsFolder());

}  // namespace quorvane
