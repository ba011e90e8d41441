#pragma once
// PlotSettings: everything a plot is made from besides its formula and the area it draws on —
// its colours, notation and view options, its grid's resolution and limits, and its view port —
// as one value. The window makes its plot from what the user chose, the renderer from its
// options, a test from whatever it needs; nothing else is read.

#include <cstdint>

#include <vellumkit/Types.h>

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

// How the plot is drawn beyond its wireframe. With every option off (the default) the picture is
// the plain see-through mesh with its three axes.
struct ViewOptions {
    bool HiddenLines = false;  // the painter's order: nearer cells cover what lies behind them
    bool Ticks = false;        // a scale of ticks and labels on the axes
    bool FitHeights = false;   // heights scaled to half the grid's larger side for drawing
    bool FitPicture = false;   // the view port chosen at each rebuild so the surface fills the plot
    bool Holes = false;        // failed points left out instead of drawn at 0
    bool Smooth = false;       // lines and cell edges drawn anti-aliased
    bool Colour = false;       // the mesh coloured by height from a colour map
    bool Box = false;          // an axis box around the surface, carrying the scale
    bool Camera = false;       // a camera's parallel projection in place of the oblique one

    bool operator==(const ViewOptions&) const = default;
};

// What the plot looks like: read at every rebuild (Notation, View) and render (BackColour, View),
// and LineColour when the plot makes its space.
struct PlotLook {
    uint32_t LineColour = DefaultLineColour;  // the wires
    uint32_t BackColour = DefaultBackColour;  // the plot area, cleared with on every render
    NotationType Notation = DefaultNotation;
    ViewOptions View;

    bool operator==(const PlotLook&) const = default;
};

// The view port a plot's space starts with.
inline constexpr vellumkit::RECT kDefaultViewPort{-50, 50, 50, -50};

// The resolution a plot keeps at most unless raised, and at least.
inline constexpr int32_t kDefaultMaxRes = 40;
inline constexpr int32_t kMinRes = 10;

// A resolution as a plot keeps it: an odd value goes one down, then into kMinRes..MaxRes (9 -> 10,
// 31 -> 30, -3 -> 10, 41 -> 40 for a MaxRes of 40), so it is always even. A MaxRes below
// kDefaultMaxRes is taken as kDefaultMaxRes.
int32_t NormalisedResolution(int32_t Value, int32_t MaxRes = kDefaultMaxRes);

// The whole plot. The defaults are the program's: a 30 x 30 grid over -5..5 in x and y, seen
// through kDefaultViewPort, white on black, infix, every view option off.
struct PlotSettings {
    PlotLook Look;
    int32_t ResX = 30;
    int32_t ResY = 30;
    int32_t MaxRes = kDefaultMaxRes;  // the highest resolution kept (the renderer's finer meshes)
    double MinX = -5;
    double MaxX = 5;
    double MinY = -5;
    double MaxY = 5;
    vellumkit::RECT ViewPort = kDefaultViewPort;
};

}  // namespace quorvane
