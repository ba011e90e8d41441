#pragma once
// modGlobals: the program-wide settings — what the user chose, as the window and the settings
// file keep it —, the routine that restores their defaults, and the splitter for the
// command-line text.
//
// - A plot never reads them: the window makes its plot from ChosenLook() and hands it a new look
//   when the user applies the settings. The renderer keeps its choices in its own options.
// - Start-up settles them before the main window creates the plot function, so the plot's
//   space is made with the right LineColour.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "plot/PlotSettings.h"

namespace quorvane {

// The shared values. Before start-up: 0, 0, infix and the empty text.
extern uint32_t LineColour;    // wire colour of the plot
extern uint32_t BackColour;    // background of the plot area, cleared with on every render
extern NotationType Notation;  // how formulas are parsed
extern std::string LastOpen;   // path of the collection loaded last; empty when none
extern ViewOptions View;       // how the plot is drawn beyond its wireframe

// The look of the plot the user chose: LineColour, BackColour, Notation and View.
PlotLook ChosenLook();

// What settings just applied leave for the window to repaint: its plot area's background. The
// main window paints it; headless (tests, the renderer) there is no plot area and it is passed
// over.
struct SettingsRepaint {
    uint32_t PlotAreaBackground = DefaultBackColour;

    bool operator==(const SettingsRepaint&) const = default;
};

// LineColour = white, BackColour = black, Notation = infix. LastOpen is not touched. Returns
// the repaint of the plot area in the new BackColour.
SettingsRepaint ApplyDefaultSettings();

// The command-line arguments as one text, everything after the program's own name; empty
// until start-up sets it.
const std::string& CommandLineText();
void SetCommandLineText(std::string Text);

// Rebuilds the one text from argv[1..argc-1], joined by single spaces; an argument that holds a
// blank is put in double quotes so that SplitCommandLine gives it back whole.
// Note: the text cannot carry empty arguments or double quotes inside one; both are dropped.
std::string JoinCommandLine(int argc, const char* const* argv);

// Cuts Text (the command-line text when Text is empty) into its arguments:
// - spaces and tabs outside double quotes separate arguments; runs of them, and blanks before
//   the first argument, make nothing, but a blank after a non-empty argument always starts a
//   new one, so a text that ends in a blank has an empty last element;
// - a double quote toggles quoting and belongs to no argument;
// - a text of only blanks and quotes gives no element.
std::vector<std::string> SplitCommandLine(const std::string& Text = std::string());

}  // namespace quorvane
