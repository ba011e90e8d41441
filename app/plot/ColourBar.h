#pragma once
// ColourBar: the key to a plot coloured by height. A vertical strip of the colour map stands at
// the picture's right edge, the lowest height at its bottom, framed in the line colour, with
// three to six heights marked by ticks to its left and labelled in the scale's face and size.
//
// Its size follows the picture (u = the picture's smaller side):
// - the strip is max(4, round(u / 38)) pixels wide (12 at 457 x 455), its frame's right edge
//   max(2, round(u / 57)) pixels in from the picture's right edge (8 there);
// - it runs from row round(0.15 * Height) down to round(0.85 * Height), bottom row excluded
//   (68 to 387 at a height of 455);
// - each row is the entry of the height at its centre; a tick is max(2, round(width / 3))
//   pixels long (4), and its label ends kLabelGap pixels left of it.
//
// The marks are multiples of a step of 1, 2 or 5 times a power of ten (ColourBarTicks): the
// labels read the function's values, whatever factor the heights are drawn with.

#include <cstdint>
#include <string>
#include <vector>

#include <vellumkit/LabelText.h>
#include <vellumkit/PictureEncoders.h>

#include "plot/modTicks.h"

namespace quorvane {

struct ColourBar {
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;  // the strip: Left..Right-1 x Top..Bottom-1
    int32_t TickLength = 0;
    // Rows Top..Bottom-1 (of the picture) in map entry Index; the bands cover the strip from its top.
    struct Band {
        int32_t Top, Bottom, Index;
    };
    std::vector<Band> Bands;
    // A marked height: the row of its tick, its value and label, from the lowest value up.
    struct Mark {
        int32_t Row;
        double Value;
        std::string Text;
    };
    std::vector<Mark> Marks;

    bool Empty() const { return Bands.empty(); }
};

// The marks of the values Low..High (in either order): the multiples of the smallest step of 1,
// 2 or 5 times a power of ten that gives at most six, three at least; where that step gives
// fewer than three, the step below it (seven or eight multiples) without its end ticks nearest
// the range's ends down to six. A flat range has its one value, a range that is not finite none.
TickScale ColourBarTicks(double Low, double High);

// The bar on a Width x Height picture for the heights Low..High; Empty for a picture too small
// to hold one (a strip shorter than two rows, or no room left of it).
ColourBar ColourBarOf(int32_t Width, int32_t Height, double Low, double High);

// The bar as filled rectangles in drawing order: the frame (one pixel round the strip, in
// LineColour, under the bands), the bands in their entries' colours, the ticks in LineColour.
std::vector<vellumkit::LineRect> ColourBarRects(const ColourBar& Bar, uint32_t LineColour);

// The box the frame and the ticks take, with a margin of two pixels all round: other labels
// are kept off it.
PlacedLabel ColourBarBox(const ColourBar& Bar);

// The marks' labels in Face at Size, each left of its tick and centred on its row, from the
// lowest up; a label that would cover one placed before it is left out.
std::vector<PlacedLabel> ColourBarLabels(const ColourBar& Bar, vellumkit::LabelFace Face, int32_t Size);

// Whether two label boxes (each as wide as its Width and as high as its Height, plus one pixel)
// overlap: the rule that keeps the scale's labels apart.
bool LabelsOverlap(const PlacedLabel& A, const PlacedLabel& B);

}  // namespace quorvane
