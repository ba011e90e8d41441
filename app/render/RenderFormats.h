#pragma once
// The picture formats quorvane-render writes, in one table: the name --format takes, the
// extension of a file, what --help says of it and the writer that turns the drawn picture into
// the file's bytes. The options, the batch's file names and the drawing all read it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <vellumkit/PictureEncoders.h>

#include "plot/PlotLines.h"

namespace vellumkit {
class CSpace;
class OffscreenWindow;
}  // namespace vellumkit

namespace quorvane {
struct PaintersPicture;
struct PlacedLabel;
}  // namespace quorvane

namespace quorvane::render {

enum PictureFormat : int32_t {
    PF_Bmp = 0,
    PF_Png = 1,
    PF_Svg = 2,
    PF_Pdf = 3,
};

// The plot as drawn, for a writer: the plot area's bitmap, and the lines it holds.
struct DrawnPicture {
    int32_t width = 0, height = 0;
    uint32_t lineColour = 0, backColour = 0;           // 0x00BBGGRR
    const vellumkit::OffscreenWindow* area = nullptr;  // the plot area, as shown
    const vellumkit::CSpace* space = nullptr;          // its strips as Render drew them; nullptr: none drawn
    const PaintersPicture* painters = nullptr;         // the painter's order, when that drew the plot
    const std::vector<PlacedLabel>* labels = nullptr;  // the scale's labels drawn over it; nullptr: none
    DrawnColours colours = {};                         // what colouring by height drew; none: plain lines
};

// The whole file; empty when there was not enough memory for it. Raises vellumkit::RaisedError
// when a library the format is written with cannot be opened (cairo for PDF).
using PictureWriter = std::vector<uint8_t> (*)(const DrawnPicture& picture);

struct PictureFormatInfo {
    PictureFormat format;
    const char* name;         // --format's value, lower case: "png"
    const char* extension;    // of a file, matched in any letter case: ".png"
    const char* description;  // in --help: "PNG"
    bool bitmap;              // written from the plot area's bitmap, which must be made at the picture's size
    PictureWriter write;
};

// Every format, in the order --help and the messages name them.
const std::vector<PictureFormatInfo>& PictureFormats();

// The row of format (the first row for a value outside the enumeration).
const PictureFormatInfo& FormatInfo(PictureFormat format);
// The format --format name gives (lower case only); nullptr for none.
const PictureFormatInfo* FormatNamed(std::string_view name);
// The format of a file by its extension, in any letter case; nullptr for none.
const PictureFormatInfo* FormatOfFile(std::string_view path);

// The picture of lines the vector formats write: LinePictureOf (plot/PlotLines.h) of what was drawn.
vellumkit::LinePicture LinePictureOf(const DrawnPicture& picture);
using quorvane::LinePictureOf;

// The names of every format: "png|bmp|svg" with FormatNames("|", "|"), "png, bmp or svg" with
// FormatNames(", ", " or ").
std::string FormatNames(std::string_view separator, std::string_view last);
// The extensions in alphabetical order, "a, b or c": ".bmp, .png or .svg".
std::string ExtensionNames();

}  // namespace quorvane::render
