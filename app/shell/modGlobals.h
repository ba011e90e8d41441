#pragma once
// modGlobals: the program-wide settings that the shell and the plot model share, the routine
// that restores their defaults, and the splitter for the command-line text.
//
// - The values exist once per thread (thread_local) and live as long as it: the window's one
//   thread has them for the whole run, and each thread of a batch its own, so nothing is
//   locked and no thread sees another's settings.
// - Start-up settles them before the main window creates the plot function, so the plot's
//   space is made with the right LineColour.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace quorvane {

// How formulas are parsed.
enum NotationType : int32_t {
    NT_Infix = 0,
    NT_Postfix = 1,
};

// Colours are 0x00BBGGRR (red in the low byte), as everywhere in the program.
inline constexpr uint32_t DefaultLineColour = 16777215;  // white
inline constexpr uint32_t DefaultBackColour = 0;         // black
inline constexpr NotationType DefaultNotation = NT_Infix;

// The shared values. Before start-up (and in a thread just started): 0, 0, infix and the empty
// text.
extern thread_local uint32_t LineColour;    // wire colour of the plot
extern thread_local uint32_t BackColour;    // background of the plot area, cleared with on every render
extern thread_local NotationType Notation;  // read at every rebuild of the plot
extern thread_local std::string LastOpen;   // path of the collection loaded last; empty when none

// How the plot is drawn beyond its wireframe. With every option off (the default) the picture is
// the plain see-through mesh with its three axes.
struct ViewOptions {
    bool HiddenLines = false;  // the painter's order: nearer cells cover what lies behind them
    bool Ticks = false;        // a scale of ticks and labels on the axes
    bool FitHeights = false;   // heights scaled to half the grid's larger side for drawing
    bool FitPicture = false;   // the view port chosen at each rebuild so the surface fills the plot
    bool Holes = false;        // failed points left out instead of drawn at 0

    bool operator==(const ViewOptions&) const = default;
};
extern thread_local ViewOptions View;  // read at every rebuild and render of the plot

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
