#pragma once
// PlotLines: a drawn plot as a picture of lines for Vellumkit's vector encoders (SVG, PDF), one
// conversion for the renderer and the window's export, so both write the same lines.

#include <cstdint>
#include <vector>

#include <vellumkit/PictureEncoders.h>

namespace vellumkit {
class CSpace;
}  // namespace vellumkit

namespace quorvane {

struct AxisBoxLines;
struct ColourBar;
struct HeightColouring;
struct PaintersPicture;
struct PlacedLabel;

// What colouring by height drew beyond the painter's order (whose cells carry their own
// entries), and the axis box, whose grid has a colour of its own. Note: views into the plot.
struct DrawnColours {
    const HeightColouring* mesh = nullptr;  // the mesh's lines, when Render drew them coloured; nullptr: plain
    const ColourBar* bar = nullptr;         // the colour bar, when Render drew one
    const AxisBoxLines* box = nullptr;      // the axis box's lines, when Render drew a box
};

// What a plot drew, as the vector encoders need it. Note: views, which must outlive the lines.
struct DrawnLines {
    int32_t width = 0, height = 0;
    uint32_t lineColour = 0, backColour = 0;           // 0x00BBGGRR
    const vellumkit::CSpace* space = nullptr;          // its strips as Render drew them; nullptr: none drawn
    const PaintersPicture* painters = nullptr;         // the painter's order, when that drew the plot
    const std::vector<PlacedLabel>* labels = nullptr;  // the scale's labels drawn over it; nullptr: none
    DrawnColours colours = {};                         // none: every line in lineColour
};

// The plot's picture of lines as the encoders take it: width x height in the colours, with the
// labels' texts and boxes and no runs yet. Note: views of labels, which must outlive it.
vellumkit::LinePicture LinePictureOf(int32_t width, int32_t height, uint32_t lineColour, uint32_t backColour,
                                     const std::vector<PlacedLabel>& labels);
// Adds the painter's order to lines, item by item: a cell a filled run, a piece an open one; a
// coloured cell filled in its entry's colour and outlined in that colour's EdgeShade.
// Note: views of picture's points, which must outlive lines.
void AddPaintersRuns(vellumkit::LinePicture& lines, const PaintersPicture& picture);

// The lines as drawn: the painter's order when that drew the plot, else every strip of the
// space in the order Render draws them (with coloured mesh lines, the mesh's runs in their
// entries' colours where its first strip stands), then the colour bar's rectangles and the labels.
// With an axis box, its grid (in its GridColour) and edges come first and its ticks after the
// surface, and the space's strips of one point (the box's corners, which draw nothing) are left out.
vellumkit::LinePicture LinePictureOf(const DrawnLines& drawn);

}  // namespace quorvane
