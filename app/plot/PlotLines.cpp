#include "plot/PlotLines.h"

#include <vellumkit/CSpace.h>

#include "plot/PaintersOrder.h"
#include "plot/modTicks.h"

namespace quorvane {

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
    for (const PaintersPicture::Item& item : picture.items)
        lines.Runs.push_back({{picture.points.data() + item.first, item.Count()}, item.cell});
}

vellumkit::LinePicture LinePictureOf(const DrawnLines& drawn)
{
    static const std::vector<PlacedLabel> none;
    vellumkit::LinePicture lines = LinePictureOf(drawn.width, drawn.height, drawn.lineColour, drawn.backColour,
                                                 drawn.labels ? *drawn.labels : none);
    if (drawn.painters) {
        AddPaintersRuns(lines, *drawn.painters);
    } else if (drawn.space) {
        const vellumkit::CSpace& space = *drawn.space;
        for (vellumkit::HANDLE slot = 0; slot <= space.HighestSlot(); ++slot)
            if (space.InUse(slot))
                lines.Runs.push_back({space.Points(slot), false});
    }
    return lines;
}

}  // namespace quorvane
