// The face short labels (a scale's numbers, the names of the axes) are drawn in, and the one
// call that draws a label on a drawing context.
//
// - LF_Pixel is a 5 x 7 sans-serif dot matrix for the characters labels use (digits, ".",
//   "-", "+", "e", "x", "y", "z"). A character is as wide as the columns its glyph sets, and
//   one blank column follows it. It is drawn pixel by pixel, so the picture is the same
//   wherever it is made.
// - LF_Sans is DejaVu Sans, a TrueType face read by FreeType at a size in pixels, its glyphs
//   anti-aliased: each pixel of the text is the back colour and the line colour mixed by the
//   glyph's coverage there, in sixteen levels (the nearest; the line colour alone only where the
//   glyph covers the pixel whole). The face's file is found at the usual Debian paths,
//   else through fontconfig; FreeType and fontconfig are opened only when a label first needs the
//   face. Where no face is found, LF_Sans labels are measured and drawn in LF_Pixel.
//   A label's box is as wide as its ink and as high as the face's ascent and descent.
// - The size of the scale's labels follows the picture: LabelPixelSize(Width, Height) is
//   max(9, round(11 * min(Width, Height) / 455)) pixels, so 11 at 457 x 455, 9 at 300 x 300
//   and 39 at 1600 x 1600.
// - A label's box is its text's size in its face (LabelWidth x LabelHeight) with its top left
//   corner where the label is placed; DrawLabelText paints the box one pixel wider all round
//   in the back colour, then the text, so the lines behind a label do not run through it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vellumkit/Types.h"

namespace vellumkit {

// The faces a label can be drawn in. A value outside the enumeration is taken as LF_Pixel.
enum LabelFace : int32_t {
    LF_Pixel = 0,  // the 5 x 7 dot matrix
    LF_Sans = 1,   // DejaVu Sans at a size in pixels
};

// The family of LF_Sans, as fontconfig and SVG name it.
inline constexpr char kSansFamily[] = "DejaVu Sans";

// The size in pixels of LF_Sans labels on a picture of Width x Height pixels:
// max(9, round(11 * min(Width, Height) / 455)).
int32_t LabelPixelSize(int32_t Width, int32_t Height);

// Whether LF_Sans has its face (looked up on the first call in the process, then kept).
bool SansFaceFound();

// The face a label is measured and drawn in: Face, or LF_Pixel for LF_Sans without its face
// and for a value outside the enumeration.
LabelFace DrawnFace(LabelFace Face);

// The height of every label in the pixel face, in pixels.
inline constexpr int32_t kLabelHeight = 7;

// The width of Text in Face, in pixels. In LF_Pixel: the widths of its characters with one
// blank column after each but the last; 0 for "", and a character without a glyph is blank,
// 5 pixels wide. In LF_Sans at Size pixels: the width of its ink (the pen's advance for a text
// without ink). Size is used by LF_Sans only; below 1 it is taken as 11.
int32_t LabelWidth(const std::string& Text, LabelFace Face = LF_Pixel, int32_t Size = 0);
// The height of a label in Face at Size, in pixels, whatever its text.
int32_t LabelHeight(LabelFace Face = LF_Pixel, int32_t Size = 0);
// The distance from the top of a label's box to its text's baseline: the height in LF_Pixel,
// the face's ascent in LF_Sans.
int32_t LabelAscent(LabelFace Face = LF_Pixel, int32_t Size = 0);

// The pixels the pixel face sets for Text with its top left corner at (Left, Top), character
// by character, each glyph row by row from the top. Blank characters set none.
std::vector<POINTAPI> LabelPixels(const std::string& Text, int32_t Left, int32_t Top);

// Draws Text in Face (at Size) on Context with its box's top left corner at (Left, Top): the
// box one pixel wider all round filled with BackColour, then the text's pixels in Colour
// (both 0x00BBGGRR), in LF_Sans mixed with BackColour by the glyphs' coverage. Pixels outside
// the context's image are left out; a bad context draws nothing.
void DrawLabelText(hDC Context, int32_t Left, int32_t Top, const std::string& Text, uint32_t Colour,
                   uint32_t BackColour, LabelFace Face = LF_Pixel, int32_t Size = 0);

}  // namespace vellumkit
