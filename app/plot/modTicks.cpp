/*
 * Picks the tick values of an axis, writes their texts and finds the box each label fills.
 * ChooseTicks settles the ranges that leave no choice, then tries candidate steps from fine to
 * coarse and builds the multiples of the first that gives few enough ticks; that step then sets
 * the digits in TickText. Of the two placing functions, one snaps the box to eight positions round
 * the end, the other slides it along the direction.
 */
#include "plot/modTicks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace quorvane {

std::optional<TickScale> TicksWithoutChoice(double& Low, double& High)
{
    // Tested first: a NaN would fail both comparisons below and pass for an ordinary range.
    if (!std::isfinite(Low) || !std::isfinite(High))
        return TickScale{};
    if (Low > High)
        std::swap(Low, High);
    if (Low == High) {
        TickScale scale;
        scale.Values.push_back(Low == 0 ? 0.0 : Low);
        return scale;
    }
    return std::nullopt;
}

std::vector<double> OneTwoFiveSteps(double Low, double High)
{
    // Halves first, so that the span of the widest range still fits in a double.
    const double span = High / 2 - Low / 2;
    // Needs a span above zero, so flat and reversed ranges must be settled before. For 0..10 the
    // half span is 5, its exponent 0, and the steps run from 0.1 to 5e6.
    int32_t exponent = static_cast<int32_t>(std::floor(std::log10(span))) - 1;
    std::vector<double> steps;
    for (int32_t tries = 0; tries < 8; ++tries, ++exponent)
        for (const double mantissa : {1.0, 2.0, 5.0}) {
            const double step = mantissa * std::pow(10.0, exponent);
            // Near the limits of a double the power can come out as 0 or infinity; a zero step
            // would later be a divisor.
            if (step != 0 && std::isfinite(step))
                steps.push_back(step);
        }
    return steps;
}

TickScale MultiplesOf(double Low, double High, double Step)
{
    TickScale scale;
    scale.Step = Step;
    const double first = std::ceil(Low / Step - 1e-9);
    // 0.3 / 0.1 comes out just below 3; the slack keeps the tick at 0.3.
    const double count = std::floor(High / Step + 1e-9) - first + 1;
    // Each value comes from its index, not from adding Step repeatedly, so rounding errors do not
    // pile up.
    for (double k = 0; k < count; ++k) {
        const double value = (first + k) * Step;
        scale.Values.push_back(value == 0 ? 0.0 : value);
    }
    return scale;
}

TickScale ChooseTicks(double Low, double High)
{
    // On nullopt the bounds have also been put in order here, as the code below needs.
    if (std::optional<TickScale> fixed = TicksWithoutChoice(Low, High))
        return *fixed;
    for (const double step : OneTwoFiveSteps(Low, High)) {
        // Counted as MultiplesOf does, before any list is built. For 0..10 the steps 0.1, 0.2, 0.5
        // and 1 give 101, 51, 21 and 11 ticks; 2 gives 6 and is taken.
        const double count = std::floor(High / step + 1e-9) - std::ceil(Low / step - 1e-9) + 1;
        if (count > kMaxTicks)
            continue;
        TickScale scale = MultiplesOf(Low, High, step);
        // Without two ticks there is no distance to show, and 0 makes TickText use six significant
        // digits.
        if (scale.Values.size() < 2)
            scale.Step = 0;
        return scale;
    }
    return TickScale{};
}

std::string TickText(double Value, double Step)
{
    if (Value == 0)
        return "0";
    char text[64];
    const double magnitude = std::abs(Value);
    if (Step <= 0 || !std::isfinite(Step)) {
        std::snprintf(text, sizeof text, "%.6g", Value);
        return text;
    }
    const double largest = std::max(magnitude, Step);
    if (Step >= 1e-4 && largest < 1e7) {
        // A step of 0.5 has exponent -1, so one decimal; 20 has exponent 1, so none.
        const int32_t decimals = std::max(0, -static_cast<int32_t>(std::floor(std::log10(Step) + 1e-9)));
        std::snprintf(text, sizeof text, "%.*f", decimals, Value);
    } else {
        // Enough significant digits to reach the step's first digit.
        const int32_t digits = std::clamp(
            static_cast<int32_t>(std::floor(std::log10(largest) + 1e-9) - std::floor(std::log10(Step) + 1e-9)) + 1, 1,
            15);
        // 1.2e7 on a step of 1e6 needs 7 - 6 + 1 = 2 digits, one of them after the point:
        // "1.2e+07".
        std::snprintf(text, sizeof text, "%.*e", digits - 1, Value);
        // "2.0e+307" reads "2e+307": the digits are the step's, its zeros say nothing.
        std::string mantissa = text;
        // The exponent is set aside so that trimming cannot touch the zeros of "e+10".
        const std::string::size_type e = mantissa.find('e');
        std::string exponent = mantissa.substr(e);
        mantissa.erase(e);
        if (mantissa.find('.') != std::string::npos) {
            mantissa.erase(mantissa.find_last_not_of('0') + 1);
            if (mantissa.back() == '.')
                mantissa.pop_back();
        }
        return mantissa + exponent;
    }
    std::string result = text;
    // A tiny negative value can round to "-0.0".
    if (result == "-0" || result.find_first_not_of("-0.") == std::string::npos)
        return "0";
    return result;
}

PlacedLabel PlaceLabel(const std::string& Text, const vellumkit::POINTAPI& From, const vellumkit::POINTAPI& End,
                       vellumkit::LabelFace Face, int32_t Size)
{
    PlacedLabel label;
    label.Text = Text;
    // Settled first, since the size and all three measures depend on the face really drawn.
    label.Face = vellumkit::DrawnFace(Face);
    label.Size = label.Face == vellumkit::LF_Pixel ? 0 : Size;
    label.Width = vellumkit::LabelWidth(Text, label.Face, label.Size);
    label.Height = vellumkit::LabelHeight(label.Face, label.Size);
    label.Ascent = vellumkit::LabelAscent(label.Face, label.Size);
    double dx = double(End.x) - From.x, dy = double(End.y) - From.y;
    const double length = std::hypot(dx, dy);
    if (length == 0) {
        dx = 0;
        dy = 1;
    } else {
        dx /= length;
        dy /= length;
    }
    // The box's nearest edge lies kLabelGap pixels past the end, whose pixel is the tick's:
    // beside, above or below the end, centred on it, or past a corner for a tick that points
    // nearer a diagonal (more than 22.5 degrees off the picture's axes).
    const int32_t right = End.x + 1 + kLabelGap, left = End.x - kLabelGap - label.Width;
    // The far sides add 1 to step over End's own pixel; the near sides subtract the box, as Left
    // and Top name its upper left corner.
    const int32_t below = End.y + 1 + kLabelGap, above = End.y - kLabelGap - label.Height;
    const double major = std::max(std::abs(dx), std::abs(dy)), minor = std::min(std::abs(dx), std::abs(dy));
    // The factor is the tangent of 22.5 degrees: (3, 1) goes beside the end, (2, 1) past its
    // corner.
    if (minor > major * 0.41421356) {
        label.Left = dx > 0 ? right : left;
        label.Top = dy > 0 ? below : above;
    } else if (std::abs(dx) >= std::abs(dy)) {
        label.Left = dx > 0 ? right : left;
        label.Top = End.y - label.Height / 2;
    } else {
        label.Top = dy > 0 ? below : above;
        label.Left = End.x - label.Width / 2;
    }
    return label;
}

PlacedLabel PlaceLabelBeyond(const std::string& Text, const vellumkit::POINTAPI& End, double DirX, double DirY,
                             vellumkit::LabelFace Face, int32_t Size)
{
    PlacedLabel label;
    label.Text = Text;
    label.Face = vellumkit::DrawnFace(Face);
    label.Size = label.Face == vellumkit::LF_Pixel ? 0 : Size;
    label.Width = vellumkit::LabelWidth(Text, label.Face, label.Size);
    label.Height = vellumkit::LabelHeight(label.Face, label.Size);
    label.Ascent = vellumkit::LabelAscent(label.Face, label.Size);
    const double length = std::hypot(DirX, DirY);
    double dx = 0, dy = 1;
    // A NaN or infinite length also keeps the downward default.
    if (length > 0 && std::isfinite(length)) {
        dx = DirX / length;
        dy = DirY / length;
    }
    // From End's centre half a pixel to its edge, the gap, then half the box as seen along the
    // direction (its support), to the box's centre.
    const double reach = 0.5 + kLabelGap + label.Width / 2.0 * std::abs(dx) + label.Height / 2.0 * std::abs(dy);
    // Pointing right with a box 20 wide, reach is 12.5; End.x = 100 gives centre 113 and Left 103.
    const double centreX = End.x + 0.5 + dx * reach, centreY = End.y + 0.5 + dy * reach;
    // Floor after adding a half rounds to the nearest pixel for negative positions too, where a
    // bare cast would cut towards zero.
    label.Left = static_cast<int32_t>(std::floor(centreX - label.Width / 2.0 + 0.5));
    label.Top = static_cast<int32_t>(std::floor(centreY - label.Height / 2.0 + 0.5));
    return label;
}

}  // namespace quorvane
