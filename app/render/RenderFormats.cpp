/*
 * Turns a drawn plot into the bytes of a picture file and answers lookups of a format by value,
 * name or file extension. One table ties each format to its writer, and the lookups and the lists
 * for messages walk it in row order. The bitmap writers encode a snapshot of the plot area; the
 * vector writers go through LinePictureOf and never touch that bitmap.
 */
#include "render/RenderFormats.h"

#include <algorithm>

#include <vellumkit/OffscreenWindow.h>
#include <vellumkit/gdi.h>

namespace quorvane::render {

namespace {

std::vector<uint8_t> BmpFile(const DrawnPicture& picture) { return vellumkit::BmpFileBytes(picture.area->Snapshot()); }

std::vector<uint8_t> PngFile(const DrawnPicture& picture) { return vellumkit::PngFileBytes(picture.area->Snapshot()); }

std::vector<uint8_t> SvgFile(const DrawnPicture& picture) { return vellumkit::SvgFileBytes(LinePictureOf(picture)); }

std::vector<uint8_t> PdfFile(const DrawnPicture& picture) { return vellumkit::PdfFileBytes(LinePictureOf(picture)); }

bool EndsWithInAnyCase(std::string_view text, std::string_view tail)
{
    // Keeps the start of the compared range from falling before the beginning of text.
    if (text.size() < tail.size())
        return false;
    // Folds ASCII letters only, so the match does not depend on the locale.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return std::equal(tail.begin(), tail.end(), text.end() - static_cast<std::ptrdiff_t>(tail.size()),
                      [&](char a, char b) { return lower(a) == lower(b); });
}

// "a, b or c" of the texts.
std::string Listed(const std::vector<std::string>& texts, std::string_view separator, std::string_view last)
{
    std::string list;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // With ", " and " or ", three texts get ", " before the second and " or " before the
        // third; a single text gets neither.
        if (i > 0)
            list += i + 1 == texts.size() ? last : separator;
        list += texts[i];
    }
    return list;
}

}  // namespace

vellumkit::LinePicture LinePictureOf(const DrawnPicture& picture)
{
    return quorvane::LinePictureOf(DrawnLines{picture.width, picture.height, picture.lineColour, picture.backColour,
                                              picture.space, picture.painters, picture.labels, picture.colours});
}

const std::vector<PictureFormatInfo>& PictureFormats()
{
    // Built once and kept until the program ends, so the rows handed out by reference or pointer
    // stay valid. The row order is not the enumeration's (PF_Png is 1 but stands first), so a
    // format must be searched for, not used as an index.
    static const std::vector<PictureFormatInfo> formats = {
        {PF_Png, "png", ".png", "PNG", true, PngFile},
        {PF_Bmp, "bmp", ".bmp", "Windows bitmap", true, BmpFile},
        {PF_Svg, "svg", ".svg", "SVG with the same lines", false, SvgFile},
        {PF_Pdf, "pdf", ".pdf", "PDF", false, PdfFile},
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
    // The extension includes its point: "plot.PNG" finds the PNG row, "png" finds none.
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
    // Sorts the copies, not the table: ".bmp, .pdf, .png or .svg".
    std::sort(extensions.begin(), extensions.end());
    return Listed(extensions, ", ", " or ");
}

}  // namespace quorvane::render
