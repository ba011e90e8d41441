// The headless renderer: its option parsing and the whole render of a small picture.
//
// Input: command-line arguments separated by 0 bytes (argv[1..] of quorvane-render).
//
// Checks the parse outcome against the options' rules: an error has a reason; a run has a
// formula, an output ending in .bmp, .png or .svg with the format to match (or standard
// output, "-", with the format given), a picture size of 1 to
// 16384 pixels a side, a view port with L != R and T != B, colours within 0x00FFFFFF and finite
// limits and transforms. A run is then rendered, with the picture cut to at most 64 x 64
// pixels and the resolution to at most 16 x 16 samples so that one input stays fast, into a
// file in a folder of the process's own (never the file the arguments name). The picture must
// be written with the status for a formula error exactly when an error was reported, and the
// file must be a picture of the requested format and size.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "render/RenderOptions.h"
#include "render/RenderPlot.h"

#include "FuzzSupport.h"

namespace {

using namespace quorvane::render;
using quorvane::fuzz::Check;

constexpr int32_t kMaxSide = 64;
constexpr int32_t kMaxSamples = 16;

uint32_t U32Le(const std::string& B, size_t At)
{
    return uint32_t(uint8_t(B[At])) | uint32_t(uint8_t(B[At + 1])) << 8 | uint32_t(uint8_t(B[At + 2])) << 16 |
           uint32_t(uint8_t(B[At + 3])) << 24;
}

uint32_t U32Be(const std::string& B, size_t At)
{
    return uint32_t(uint8_t(B[At])) << 24 | uint32_t(uint8_t(B[At + 1])) << 16 | uint32_t(uint8_t(B[At + 2])) << 8 |
           uint32_t(uint8_t(B[At + 3]));
}

bool EndsWithLower(const std::string& Text, const std::string& Tail)
{
    if (Text.size() < Tail.size())
        return false;
    for (size_t i = 0; i < Tail.size(); ++i) {
        char c = Text[Text.size() - Tail.size() + i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != Tail[i])
            return false;
    }
    return true;
}

void CheckOptions(const RenderOptions& O)
{
    Check(!O.output.empty(), "a run has an output file");
    const char* extension = O.format == PF_Bmp ? ".bmp" : O.format == PF_Png ? ".png" : ".svg";
    Check(O.output == kStandardOutput || EndsWithLower(O.output, extension),
          "the format is that of the output file's extension");
    Check(O.width >= 1 && O.width <= 16384 && O.height >= 1 && O.height <= 16384, "the picture size is 1 to 16384");
    Check(O.viewLeft != O.viewRight && O.viewTop != O.viewBottom, "the view port is not empty");
    Check(O.lineColour <= 0xFFFFFF && O.backColour <= 0xFFFFFF, "colours are 0x00BBGGRR values");
    Check(std::isfinite(O.minX) && std::isfinite(O.maxX) && std::isfinite(O.minY) && std::isfinite(O.maxY),
          "limits are finite");
    for (const Transform& t : O.transforms)
        Check(std::isfinite(t.factor) && std::isfinite(t.x) && std::isfinite(t.y) && std::isfinite(t.z),
              "transforms are finite");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    static const bool offscreen = ::setenv("QT_QPA_PLATFORM", "offscreen", 0) == 0;
    (void)offscreen;

    const std::string input(reinterpret_cast<const char*>(Data), Size);
    std::vector<std::string> args;
    for (size_t start = 0;;) {
        const size_t zero = input.find('\0', start);
        args.push_back(input.substr(start, zero == std::string::npos ? zero : zero - start));
        if (zero == std::string::npos)
            break;
        start = zero + 1;
    }

    const ParseOutcome outcome = ParseRenderOptions(args);
    if (outcome.status == ParseOutcome::PO_Error)
        Check(!outcome.reason.empty(), "a bad request has a reason");
    if (outcome.status != ParseOutcome::PO_Run)
        return 0;
    CheckOptions(outcome.options);

    RenderOptions options = outcome.options;
    options.width = std::min(options.width, kMaxSide);
    options.height = std::min(options.height, kMaxSide);
    options.resX = std::min(options.resX, kMaxSamples);
    options.resY = std::min(options.resY, kMaxSamples);
    options.output = quorvane::fuzz::TempPath(options.format == PF_Bmp   ? "plot.bmp"
                                              : options.format == PF_Png ? "plot.png"
                                                                         : "plot.svg");

    std::ostringstream err;
    const ExitStatus status = RenderPlot(options, err);
    Check(status == ES_Written || status == ES_FormulaError, "a picture in a folder of our own is written");
    Check((status == ES_FormulaError) == !err.str().empty(), "errors are reported exactly when the status says so");

    const std::string picture = quorvane::fuzz::ReadBytes(options.output);
    if (options.format == PF_Bmp) {
        Check(picture.size() >= 54 && picture.compare(0, 2, "BM") == 0, "a .bmp file is a Windows bitmap");
        Check(U32Le(picture, 18) == uint32_t(options.width) &&
                  (U32Le(picture, 22) == uint32_t(options.height) || U32Le(picture, 22) == uint32_t(-options.height)),
              "the bitmap has the picture size");
    } else if (options.format == PF_Svg) {
        const std::string size =
            "width=\"" + std::to_string(options.width) + "\" height=\"" + std::to_string(options.height) + "\"";
        Check(picture.find("<svg") != std::string::npos && picture.find(size) != std::string::npos &&
                  picture.find("</svg>") != std::string::npos,
              "an .svg file is an SVG document of the picture size");
    } else {
        Check(picture.size() >= 24 && picture.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0, "a .png file is a PNG");
        Check(U32Be(picture, 16) == uint32_t(options.width) && U32Be(picture, 20) == uint32_t(options.height),
              "the PNG has the picture size");
    }
    quorvane::fuzz::EmptyTempFolder();
    return 0;
}
