/*
 * Turns pictures into the bytes of image files. BMP and PNG are left to the raster picture's own
 * encoders, while SVG is written here from the runs, rectangles and labels of a LinePicture.
 * SvgDocument and SvgFileBytes share one template, WriteSvg, which appends through the small Put
 * helpers, so the text and the byte form have the same content. SVG paints in document order, so
 * the background comes first and the labels, written last, cover the lines beneath them.
 */
#include "vellumkit/PictureEncoders.h"

#include <charconv>
#include <cstdio>

namespace vellumkit {

namespace {

// Appends to a std::string or a byte vector alike.
template <typename Out>
void Put(Out& out, std::string_view text)
{
    out.insert(out.end(), text.begin(), text.end());
}

// Text with its "<", ">" and "&" escaped, its other bytes as they are.
template <typename Out>
void PutEscaped(Out& out, std::string_view text)
{
    // The one-character view points at the loop's own c, which is enough because Put copies it
    // before the next turn.
    for (const char c : text)
        Put(out, c == '<' ? "&lt;" : c == '>' ? "&gt;" : c == '&' ? "&amp;" : std::string_view(&c, 1));
}

template <typename Out>
void PutInt(Out& out, int32_t value)
{
    // The longest value, "-2147483648", takes 11 characters, so the conversion cannot run out of
    // room. to_chars writes no terminator; the length comes from result.ptr.
    char text[16];
    const auto result = std::to_chars(text, text + sizeof text, value);
    Put(out, std::string_view(text, std::size_t(result.ptr - text)));
}

// The shortest text that reads back as the same double: "0.5", "-2.5", "10.5".
template <typename Out>
void PutNumber(Out& out, double value)
{
    // The shortest form of a double needs at most 24 characters. to_chars ignores the locale, so
    // the decimal mark stays a point, as SVG needs.
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    Put(out, std::string_view(text, std::size_t(result.ptr - text)));
}

// 0x00BBGGRR as "#RRGGBB".
std::string HexColour(uint32_t colour)
{
    // Room for "#", six digits and the terminator. Red is the low byte: 0x00FF8000 becomes
    // "#0080FF".
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
    return text;
}

// A guess at the document's length, so that it grows once or not at all.
std::size_t ExpectedSize(const LinePicture& picture)
{
    // One run of 100 points and nothing else is put at 320 + 80 + 1600 = 2000 bytes. A wrong guess
    // costs a reallocation or some spare room, not correctness.
    std::size_t size = 320 + picture.Labels.size() * 200 + picture.Rects.size() * 80;
    for (const LineRun& run : picture.Runs)
        size += 80 + run.Points.size() * 16;
    return size;
}

template <typename Out>
void WriteSvg(const LinePicture& picture, Out& out)
{
    out.reserve(ExpectedSize(picture));
    const std::string back = HexColour(picture.BackColour), line = HexColour(picture.LineColour);
    // The head and the background.
    Put(out, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"");
    PutInt(out, picture.Width);
    Put(out, "\" height=\"");
    PutInt(out, picture.Height);
    Put(out, "\" viewBox=\"0 0 ");
    PutInt(out, picture.Width);
    Put(out, " ");
    PutInt(out, picture.Height);
    Put(out, "\" shape-rendering=\"crispEdges\">\n"
             "<rect x=\"0\" y=\"0\" width=\"");
    PutInt(out, picture.Width);
    Put(out, "\" height=\"");
    PutInt(out, picture.Height);
    Put(out, "\" fill=\"" + back + "\"/>\n");

    // The runs: "M x y L x y ..." through the pixel centres.
    const std::string stroke = "\" stroke=\"" + line + "\" stroke-width=\"1\" fill=\"";
    // Built once before the loop, since runs without colours of their own end in the same text.
    const std::string filledEnd = " Z" + stroke + back + "\"/>\n";
    const std::string openEnd = stroke + "none\"/>\n";
    for (const LineRun& run : picture.Runs) {
        if (run.Points.empty())
            continue;
        Put(out, "<path d=\"");
        for (std::size_t i = 0; i < run.Points.size(); ++i) {
            Put(out, i == 0 ? "M" : " L");
            // A stroke one unit wide centred on x + 0.5 covers exactly the pixel from x to x + 1;
            // point (3, 7) is written "3.5 7.5".
            PutNumber(out, run.Points[i].x + 0.5);
            Put(out, " ");
            PutNumber(out, run.Points[i].y + 0.5);
        }
        if (!run.Stroke && !run.Fill) {
            Put(out, run.Filled ? filledEnd : openEnd);
            continue;
        }
        // A run of its own colours.
        Put(out, run.Filled ? " Z" : "");
        // Either colour may be missing here and then falls back to the picture's. A Fill on a run
        // that is not Filled has no effect: the path stays open with fill "none".
        Put(out, "\" stroke=\"" + HexColour(run.Stroke.value_or(picture.LineColour)) + "\" stroke-width=\"1\" fill=\"");
        Put(out, run.Filled ? HexColour(run.Fill.value_or(picture.BackColour)) : "none");
        Put(out, "\"/>\n");
    }

    // The rectangles, filled without an outline.
    for (const LineRect& rect : picture.Rects) {
        // A negative width or height is invalid in SVG, and a zero one draws nothing.
        if (rect.Width <= 0 || rect.Height <= 0)
            continue;
        Put(out, "<rect x=\"");
        PutInt(out, rect.Left);
        Put(out, "\" y=\"");
        PutInt(out, rect.Top);
        Put(out, "\" width=\"");
        PutInt(out, rect.Width);
        Put(out, "\" height=\"");
        PutInt(out, rect.Height);
        Put(out, "\" fill=\"" + HexColour(rect.Colour) + "\"/>\n");
    }

    // The labels, each on its box.
    for (const LabelBox& label : picture.Labels) {
        // The box reaches one pixel past the label on each side, to keep lines clear of the text:
        // Left 10 and Width 12 give x 9 and width 14.
        Put(out, "<rect x=\"");
        PutInt(out, label.Left - 1);
        Put(out, "\" y=\"");
        PutInt(out, label.Top - 1);
        Put(out, "\" width=\"");
        PutInt(out, label.Width + 2);
        Put(out, "\" height=\"");
        PutInt(out, label.Height + 2);
        Put(out, "\" fill=\"" + back + "\"/>\n<text x=\"");
        PutInt(out, label.Left);
        Put(out, "\" y=\"");
        // An empty Family marks a label without a named font. SVG's y is the baseline, here the
        // bottom of the box, and the font size is the height plus 2: a box 7 high gets size 9.
        if (label.Family.empty()) {
            PutInt(out, label.Top + label.Height);
            Put(out, "\" font-family=\"sans-serif\" font-size=\"");
            PutInt(out, label.Height + 2);
        } else {
            // With a named font the baseline lies Ascent below the top, leaving room in the box
            // for descenders.
            PutInt(out, label.Top + label.Ascent);
            Put(out, "\" font-family=\"");
            PutEscaped(out, label.Family);
            Put(out, "\" font-size=\"");
            PutInt(out, label.PixelSize);
            Put(out, "px");
        }
        Put(out, "\" fill=\"" + line + "\">");
        PutEscaped(out, label.Text);
        Put(out, "</text>\n");
    }
    Put(out, "</svg>\n");
}

}  // namespace

std::vector<uint8_t> BmpFileBytes(const gdi::Picture& Picture) { return Picture.BmpBytes(); }

std::vector<uint8_t> PngFileBytes(const gdi::Picture& Picture) { return Picture.PngBytes(); }

std::string SvgDocument(const LinePicture& Picture)
{
    std::string svg;
    WriteSvg(Picture, svg);
    return svg;
}

std::vector<uint8_t> SvgFileBytes(const LinePicture& Picture)
{
    std::vector<uint8_t> bytes;
    // Written straight into the vector, which spares a copy from a string.
    WriteSvg(Picture, bytes);
    return bytes;
}

}  // namespace vellumkit
