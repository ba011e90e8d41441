#include "render/RenderFormats.h"

#include <algorithm>

#include <vellumkit/CSpace.h>
#include <vellumkit/OffscreenWindow.h>
#include <vellumkit/gdi.h>

#include "plot/PaintersOrder.h"
#include "plot/modTicks.h"

namespace quorvane::render {

namespace {

std::vector<uint8_t> BmpFile(const DrawnPicture& picture) { return vellumkit::BmpFileBytes(picture.area->Snapshot()); }

std::vector<uint8_t> PngFile(const DrawnPicture& picture) { return vellumkit::PngFileBytes(picture.area->Snapshot()); }

// The lines as drawn: the painter's order when that drew the plot, else every strip of the
// space in the order Render draws them.
std::vector<uint8_t> SvgFile(const DrawnPicture& picture)
{
    static const std::vector<PlacedLabel> none;
    vellumkit::LinePicture lines = LinePictureOf(picture.width, picture.height, picture.lineColour, picture.backColour,
                                                 picture.labels ? *picture.labels : none);
    if (picture.painters) {
        AddPaintersRuns(lines, *picture.painters);
    } else if (picture.space) {
        const vellumkit::CSpace& space = *picture.space;
        for (vellumkit::HANDLE slot = 0; slot <= space.HighestSlot(); ++slot)
            if (space.InUse(slot))
                lines.Runs.push_back({space.Points(slot), false});
    }
    return vellumkit::SvgFileBytes(lines);
}

bool EndsWithInAnyCase(std::string_view text, std::string_view tail)
{
    if (text.size() < tail.size())
        return false;
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return std::equal(tail.begin(), tail.end(), text.end() - static_cast<std::ptrdiff_t>(tail.size()),
                      [&](char a, char b) { return lower(a) == lower(b); });
}

// "a, b or c" of the texts.
std::string Listed(const std::vector<std::string>& texts, std::string_view separator, std::string_view last)
{
    std::string list;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i > 0)
            list += i + 1 == texts.size() ? last : separator;
        list += texts[i];
    }
    return list;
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
        lines.Labels.push_back({label.Text, label.Left, label.Top, label.Width, label.Height});
    return lines;
}

void AddPaintersRuns(vellumkit::LinePicture& lines, const PaintersPicture& picture)
{
    lines.Runs.reserve(lines.Runs.size() + picture.items.size());
    for (const PaintersPicture::Item& item : picture.items)
        lines.Runs.push_back({{picture.points.data() + item.first, item.Count()}, item.cell});
}

const std::vector<PictureFormatInfo>& PictureFormats()
{
    static const std::vector<PictureFormatInfo> formats = {
        {PF_Png, "png", ".png", "PNG", true, PngFile},
        {PF_Bmp, "bmp", ".bmp", "Windows bitmap", true, BmpFile},
        {PF_Svg, "svg", ".svg", "SVG with the same lines", false, SvgFile},
    };
    return formats;
}

const PictureFormatInfo& FormatInfo(PictureFormat format)
{
    for (const PictureFormatInfo& info : PictureFormats())
        if (info.format == format)
            return info;
    return PictureFormats().front();
}

const PictureFormatInfo* FormatNamed(std::string_view name)
{
    for (const PictureFormatInfo& info : PictureFormats())
        if (name == info.name)
            return &info;
    return nullptr;
}

const PictureFormatInfo* FormatOfFile(std::string_view path)
{
    for (const PictureFormatInfo& info : PictureFormats())
        if (EndsWithInAnyCase(path, info.extension))
            return &info;
    return nullptr;
}

std::string FormatNames(std::string_view separator, std::string_view last)
{
    std::vector<std::string> names;
    for (const PictureFormatInfo& info : PictureFormats())
        names.emplace_back(info.name);
    return Listed(names, separator, last);
}

std::string ExtensionNames()
{
    std::vector<std::string> extensions;
    for (const PictureFormatInfo& info : PictureFormats())
        extensions.emplace_back(info.extension);
    std::sort(extensions.begin(), extensions.end());
    return Listed(extensions, ", ", " or ");
}

}  // namespace quorvane::render
