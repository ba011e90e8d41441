#pragma once
// modTicks: the scale on the plot's axes. The choice of the ticks (steps of 1, 2 or 5 times a
// power of ten), their labels' texts, and the rule that places a label beside the end of its
// tick. The labels' face, their size and their drawing are Vellumkit's (vellumkit/LabelText.h).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <vellumkit/LabelText.h>
#include <vellumkit/Types.h>

namespace quorvane {

// The ticks of one axis: their values from the lowest up, and the step between them (0 for a
// single tick).
struct TickScale {
    double Step = 0;
    std::vector<double> Values;

    bool operator==(const TickScale&) const = default;
};

inline constexpr int32_t kMaxTicks = 8;

// The ticks within Low..High (in either order): the multiples of the smallest step of 1, 2 or 5
// times a power of ten that gives at most kMaxTicks of them (so about four to eight). A flat
// range (Low == High) has the one tick at its value; a range that is not finite, or whose step
// a double cannot hold, has none.
TickScale ChooseTicks(double Low, double High);

// What a choice of ticks is made from, for a scale of other bounds (the colour bar's):
// - the ticks of a range with no choice to make: none for bounds that are not finite, the one
//   value of a flat range; nullopt for any other range, whose bounds it puts in order;
// - the 24 steps of 1, 2 or 5 times a power of ten a choice tries, finest first, from a tenth
//   of the span's power of ten (those a double cannot hold left out);
// - the whole multiples of Step within Low..High, with a little slack for the last bits of the
//   quotients; -0 reads 0.
std::optional<TickScale> TicksWithoutChoice(double& Low, double& High);
std::vector<double> OneTwoFiveSteps(double Low, double High);
TickScale MultiplesOf(double Low, double High, double Step);

// The label of a tick value on a scale of Step: as many decimals as the step needs ("0.5",
// "-2", "10"), and for very large or very small values the exponent form with as many digits as
// tell the ticks apart ("2e+307"). A step of 0 gives six significant digits. -0 reads "0".
std::string TickText(double Value, double Step);

// A label placed beside the end of its tick, on the far side from the tick: its box (its
// text's LabelWidth x LabelHeight in the face it is drawn in: Face at Size pixels, or the pixel
// face when Face has no face file) starts kLabelGap pixels beyond the end,
// along the direction the tick points to on the picture: beside, above or below the end and
// centred on it, or past the end's corner when the tick points more than 22.5 degrees off the
// picture's axes. A tick of no length points down.
inline constexpr int32_t kLabelGap = 2;
struct PlacedLabel {
    std::string Text;
    int32_t Left = 0, Top = 0, Width = 0, Height = 0;  // the box of its pixels
    vellumkit::LabelFace Face = vellumkit::LF_Pixel;   // the face it is drawn in
    int32_t Size = 0;                                  // its size in pixels in LF_Sans; 0 in LF_Pixel
    int32_t Ascent = 0;                                // from the box's top to the baseline

    bool operator==(const PlacedLabel&) const = default;
};
PlacedLabel PlaceLabel(const std::string& Text, const vellumkit::POINTAPI& From, const vellumkit::POINTAPI& End,
                       vellumkit::LabelFace Face = vellumkit::LF_Pixel, int32_t Size = 0);

// A label beyond the pixel End in the direction (DirX, DirY) on the picture (y down; of any
// length, none taken as down), as the axis box places its labels: its box's centre on the ray
// from End's centre, its box's nearest point kLabelGap pixels past End's pixel along the
// direction, before the box is rounded to whole pixels. So the whole box lies past the line
// through End's centre across the direction, by kLabelGap - 1/4 pixels at least. Face and Size
// as in PlaceLabel.
PlacedLabel PlaceLabelBeyond(const std::string& Text, const vellumkit::POINTAPI& End, double DirX, double DirY,
                             vellumkit::LabelFace Face = vellumkit::LF_Pixel, int32_t Size = 0);

}  // namespace quorvane
