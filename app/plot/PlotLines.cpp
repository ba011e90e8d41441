/*
 * Builds a picture of lines for the vector encoders from what a plot has drawn. The overload
 * taking DrawnLines sets up size, colours and labels through the other one, then appends runs from
 * the painter's order, the coloured mesh or the plain strips, whichever applies first. Runs are
 * appended in drawing order, so the order of the steps decides what lies on top. Runs point into
 * the caller's point lists instead of owning points.
 */
#include "plot/PlotLines.h"

#include <algorithm>

#include <vellumkit/CSpace.h>

#include "plot/AxisBox.h"
#include "plot/ColourBar.h"
#include "plot/ColourMap.h"
#include "plot/HeightColours.h"
#include "plot/PaintersOrder.h"
#include "plot/modTicks.h"

namespace quorvane {

namespace {

// The strips of space in slot order, the mesh's as the colouring's runs where its first strip
// stands, as Render draws them.
void AddColouredRuns(vellumkit::LinePicture& lines, const vellumkit::CSpace& space, const HeightColouring& colouring)
{
    const std::vector<vellumkit::HANDLE>& mesh = colouring.Strips;
    bool meshAdded = false;
    for (vellumkit::HANDLE slot = 0; slot <= space.HighestSlot(); ++slot) {
        if (!space.InUse(slot))
            continue;
        if (std::find(mesh.begin(), mesh.end(), slot) == mesh.end()) {
            lines.Runs.push_back({space.Points(slot), false});
            continue;
        }
        // The colouring's runs cover all the mesh's strips at once, so the later mesh strips must
        // add nothing, or the mesh would appear twice.
        if (meshAdded)
            continue;
        meshAdded = true;
        lines.Runs.reserve(lines.Runs.size() + colouring.Runs.size());
        for (const HeightColouring::Run& run : colouring.Runs) {
            if (!space.InUse(mesh[run.Strip]))
                continue;
            const std::vector<vellumkit::POINTAPI>& points = space.Points(mesh[run.Strip]);
            // A run that reaches past its strip's points is left out, since the view made below is
            // not checked: First 8 and Count 5 need 13 points, so a strip of 12 gives no run.
            if (std::size_t(run.First) + run.Count > points.size())
                continue;
            lines.Runs.push_back({{points.data() + run.First, run.Count}, false, ColourMapColour(run.Index)});
        }
    }
}

}  // namespace

vellumkit::LinePicture LinePictureOf(int32_t width, int32_t height, uint32_t lineColour, uint32_t backColour,
                                     const std::vector<PlacedLabel>& labels)
{
    vellumkit::LinePicture lines;
    lines.Width = width;
    lines.Height = height;
    lines.LineColour = lineColour;
    lines.BackColour = backColour;
    lines.Labels.reserve(labels.size());
    for (const PlacedLabel& label : labels)
        lines.Labels.push_back({label.Text, label.Left, label.Top, label.Width, label.Height,
                                label.Face == vellumkit::LF_Sans ? vellumkit::kSansFamily : "", label.Size,
                                label.Ascent});
    return lines;
}

void AddPaintersRuns(vellumkit::LinePicture& lines, const PaintersPicture& picture)
{
    lines.Runs.reserve(lines.Runs.size() + picture.items.size());
    for (const PaintersPicture::Item& item : picture.items) {
        lines.Runs.push_back({{picture.points.data() + item.first, item.Count()}, item.cell});
        // A plain cell or a piece has -1 here and keeps the Fill and Stroke its run starts with.
        if (item.colour >= 0) {
            const uint32_t fill = ColourMapColour(item.colour);
            lines.Runs.back().Fill = fill;
            lines.Runs.back().Stroke = EdgeShade(fill);
        }
    }
}

vellumkit::LinePicture LinePictureOf(const DrawnLines& drawn)
{
    // Its type matches the labels' exactly, so the conditional below yields a reference. A copy
    // would die at the end of the statement and leave the labels' views dangling.
    static const std::vector<PlacedLabel> none;
    vellumkit::LinePicture lines = LinePictureOf(drawn.width, drawn.height, drawn.lineColour, drawn.backColour,
                                                 drawn.labels ? *drawn.labels : none);
    const AxisBoxLines* box = drawn.colours.box;
    if (box) {
        for (const std::vector<vellumkit::POINTAPI>& line : box->Grid)
            lines.Runs.push_back({line, false, box->GridColour});
        for (const std::vector<vellumkit::POINTAPI>& line : box->Edges)
            lines.Runs.push_back({line, false});
    }
    // The painter's order wins over the space even when both are set, because its cells already
    // hold the mesh and its pieces the other strips.
    if (drawn.painters) {
        AddPaintersRuns(lines, *drawn.painters);
    } else if (drawn.space && drawn.colours.mesh) {
        AddColouredRuns(lines, *drawn.space, *drawn.colours.mesh);
    } else if (drawn.space) {
        const vellumkit::CSpace& space = *drawn.space;
        for (vellumkit::HANDLE slot = 0; slot <= space.HighestSlot(); ++slot)
            if (space.InUse(slot))
                lines.Runs.push_back({space.Points(slot), false});
    }
    if (box) {
        // Must come before the ticks are added, because it looks at every run gathered so far, the
        // grid and edges included.
        std::erase_if(lines.Runs, [](const vellumkit::LineRun& run) { return run.Points.size() == 1; });
        for (const std::vector<vellumkit::POINTAPI>& tick : box->Ticks)
            lines.Runs.push_back({tick, false});
    }
    if (drawn.colours.bar)
        lines.Rects = ColourBarRects(*drawn.colours.bar, drawn.lineColour);
    return lines;
}

}  // namespace quorvane
