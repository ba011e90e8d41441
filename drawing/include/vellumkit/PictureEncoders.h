// Every picture file Vellumkit writes, in one place: a snapshot of pixels as a Windows bitmap
// file or as PNG, and a picture of lines as SVG or PDF.
//
// - The bitmap formats encode a gdi::Picture (a window's or a bitmap's pixels) as they are.
// - SVG encodes what was drawn rather than its pixels: a background, polylines one pixel wide
//   through the centres of their points and labels as <text>, so it scales without steps.
// - PDF draws the same lines on a page through cairo, opened only when a PDF is written.
// - Every encoder gives the whole file; an empty result means an empty picture.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vellumkit/Types.h"
#include "vellumkit/gdi.h"

namespace vellumkit {

// --- Pictures of pixels --------------------------------------------------------------

// The .bmp file of Picture: 24 bits per pixel, bottom-up rows; empty for an empty picture.
std::vector<uint8_t> BmpFileBytes(const gdi::Picture& Picture);
// The .png file of Picture; a picture of at most 256 colours is written with a palette. Empty
// for an empty picture.
std::vector<uint8_t> PngFileBytes(const gdi::Picture& Picture);

// --- Pictures of lines ---------------------------------------------------------------

// One polyline through Points, in the line colour. Filled closes it and fills it with the
// back colour (a cell that hides what lies behind it); else it stays open and unfilled.
// Stroke and Fill, where given, take the place of the line and the back colour (0x00BBGGRR).
struct LineRun {
    std::span<const POINTAPI> Points;
    bool Filled = false;
    std::optional<uint32_t> Stroke = {};
    std::optional<uint32_t> Fill = {};
};

// Width x Height pixels from (Left, Top) filled with Colour (0x00BBGGRR), without an outline.
struct LineRect {
    int32_t Left = 0, Top = 0, Width = 0, Height = 0;
    uint32_t Colour = 0;
};

// A label's text and the box its pixels take (LabelWidth x LabelHeight of its face). Family
// and PixelSize name the TrueType face and size it was drawn in, Ascent the distance from the
// box's top to its baseline; an empty Family is the pixel face.
struct LabelBox {
    std::string_view Text;
    int32_t Left = 0, Top = 0, Width = 0, Height = 0;
    std::string_view Family = {};
    int32_t PixelSize = 0, Ascent = 0;
};

// A picture of lines, Width x Height pixels, colours 0x00BBGGRR. Note: the runs and labels
// are views; what they point to must outlive the encoding.
struct LinePicture {
    int32_t Width = 0, Height = 0;
    uint32_t LineColour = 0, BackColour = 0;
    std::vector<LineRun> Runs;     // in drawing order
    std::vector<LabelBox> Labels;  // drawn over the runs and the rectangles, in order
    std::vector<LineRect> Rects;   // drawn over the runs, in order
};

// The SVG document of Picture: a rectangle of the back colour, then one path per run (a run
// without points is left out; its stroke and fill its own where it has them), then one
// rectangle per rectangle (one left out when it covers no pixel), then per label a rectangle of the back colour one
// pixel wider than its box all round and a <text> in the line colour: for the pixel face in a sans-serif font of the
// box's height + 2 with its baseline at the bottom of the box, for a TrueType face in its Family (escaped alike) at
// PixelSize "px" with its baseline Ascent below the box's top. The label's
// "<", ">" and "&" are escaped, its other bytes written as they are.
std::string SvgDocument(const LinePicture& Picture);
// The same document as the bytes of an .svg file.
std::vector<uint8_t> SvgFileBytes(const LinePicture& Picture);

// The .pdf file of Picture: one page of Width x Height points (one point per pixel, so the
// page shows at 72 dpi as the bitmap does), drawn as the SVG document is: the background, every
// run stroked one unit wide through the pixel centres (a filled run filled with the back colour
// first; both in the run's own colours where it has them), then the rectangles, then the labels
// on their boxes in DejaVu Sans. Empty for an empty picture or when
// cairo failed. cairo (libcairo.so.2) is opened on the first call; raises RaisedError
// (ERR_LIBRARY, "PdfFileBytes", "cannot write PDF: the cairo library (libcairo.so.2) could not
// be opened") where it cannot be.
std::vector<uint8_t> PdfFileBytes(const LinePicture& Picture);

}  // namespace vellumkit
