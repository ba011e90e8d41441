// The face short labels (a scale's numbers, the names of the axes) are drawn in, and the one
// call that draws a label on a drawing context.
//
// - LF_Pixel, the face every label is drawn in today, is a 5 x 7 sans-serif dot matrix for
//   the characters labels use (digits, ".", "-", "+", "e", "x", "y", "z"). A character is as
//   wide as the columns its glyph sets, and one blank column follows it. It is drawn pixel by
//   pixel, so the picture is the same wherever it is made.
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
};

// The height of every label in the pixel face, in pixels.
inline constexpr int32_t kLabelHeight = 7;

// The width of Text in Face, in pixels: the widths of its characters with one blank column
// after each but the last; 0 for "". A character without a glyph is blank, 5 pixels wide.
int32_t LabelWidth(const std::string& Text, LabelFace Face = LF_Pixel);
// The height of a label in Face, in pixels, whatever its text.
int32_t LabelHeight(LabelFace Face = LF_Pixel);

// The pixels the pixel face sets for Text with its top left corner at (Left, Top), character
// by character, each glyph row by row from the top. Blank characters set none.
std::vector<POINTAPI> LabelPixels(const std::string& Text, int32_t Left, int32_t Top);

// Draws Text in Face on Context with its box's top left corner at (Left, Top): the box one
// pixel wider all round filled with BackColour, then the text's pixels in Colour (both
// 0x00BBGGRR). Pixels outside the context's image are left out; a bad context draws nothing.
void DrawLabelText(hDC Context, int32_t Left, int32_t Top, const std::string& Text, uint32_t Colour,
                   uint32_t BackColour, LabelFace Face = LF_Pixel);

}  // namespace vellumkit
