/*
 * Picks round tick values for an axis range, turns them into short texts, and measures, rasterises
 * and places those texts as pixel labels. The step that ChooseTicks settles on is also what
 * TickText needs, since it decides how many digits tell neighbouring ticks apart. LabelWidth and
 * LabelPixels both trim glyphs through ColumnsOf, so the box PlaceLabel computes matches the
 * pixels drawn. The functions keep no state between calls; the glyph table is constant.
 */
#include "plot/modTicks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace quorvane {

namespace {

// Rows from the top, 5 bits each, the highest bit the leftmost column.
struct Glyph {
    char character;
    std::array<uint8_t, 7> rows;
};

constexpr Glyph kGlyphs[] = {
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}}, {'-', {0x00, 0x00, 0x00, 0x0E, 0x00, 0x00, 0x00}},
    {'+', {0x00, 0x04, 0x04, 0x1F, 0x04, 0x04, 0x00}}, {'e', {0x00, 0x00, 0x0E, 0x11, 0x1F, 0x10, 0x0E}},
    {'x', {0x00, 0x00, 0x11, 0x0A, 0x04, 0x0A, 0x11}}, {'y', {0x00, 0x00, 0x11, 0x11, 0x0F, 0x01, 0x0E}},
    {'z', {0x00, 0x00, 0x1F, 0x02, 0x04, 0x08, 0x1F}},
};

constexpr int32_t kGlyphColumns = 5;

// Returns null for a character outside the table; ColumnsOf turns that into a full-width blank,
// and LabelPixels sets no pixels for it.
const Glyph* GlyphOf(char c)
{
    for (const Glyph& g : kGlyphs)
        if (g.character == c)
            return &g;
    return nullptr;
}

// The first and last column a glyph sets; a blank glyph takes all five.
void ColumnsOf(const Glyph* g, int32_t& first, int32_t& last)
{
    uint8_t used = 0;
    // The rows are ORed together, so a column counts as used if any row sets it. For '1' the
    // result is 0x0E, which gives columns 1 to 3.
    if (g)
        for (const uint8_t row : g->rows)
            used |= row;
    if (used == 0) {
        first = 0;
        last = kGlyphColumns - 1;
        return;
    }
    // Both bounds start out of range on opposite sides, so the first used column found sets them
    // both.
    first = kGlyphColumns;
    last = -1;
    for (int32_t c = 0; c < kGlyphColumns; ++c)
        if (used & (0x10 >> c)) {
            first = std::min(first, c);
            last = std::max(last, c);
        }
}

// The number of ticks of step within low..high, whole multiples only; a little slack for the
// last bits of the quotients.
double TicksOf(double low, double high, double step, double& firstIndex)
{
    firstIndex = std::ceil(low / step - 1e-9);
    // Without the slack a tick on the upper end could be lost: 0.3 / 0.1 comes out just under 3
    // and would floor to 2. The count stays a double because a fine step can give more ticks than
    // an integer type holds.
    return std::floor(high / step + 1e-9) - firstIndex + 1;
}

}  // namespace

TickScale ChooseTicks(double Low, double High)
{
    TickScale scale;
    if (!std::isfinite(Low) || !std::isfinite(High))
        return scale;
    if (Low > High)
        std::swap(Low, High);
    if (Low == High) {
        // Stores a plain 0 when the range sits at -0.
        scale.Values.push_back(Low == 0 ? 0.0 : Low);
        return scale;
    }
    // Halves first, so that the span of the widest range still fits in a double.
    const double span = High / 2 - Low / 2;
    // Starts a decade below the half span, where the step gives too many ticks, so the first one
    // accepted below is the smallest that fits. For 0..10 the half span is 5 and the steps run
    // 0.1, 0.2, 0.5, 1 (11 ticks), then 2, which gives 6.
    int32_t exponent = static_cast<int32_t>(std::floor(std::log10(span))) - 1;
    for (int32_t tries = 0; tries < 8; ++tries, ++exponent) {
        for (const double mantissa : {1.0, 2.0, 5.0}) {
            const double step = mantissa * std::pow(10.0, exponent);
            // Near the limits of a double the power can underflow to 0 or overflow to infinity;
            // neither may reach the divisions in TicksOf.
            if (step == 0 || !std::isfinite(step))
                continue;
            double firstIndex = 0;
            const double count = TicksOf(Low, High, step, firstIndex);
            if (count > kMaxTicks)
                continue;
            scale.Step = step;
            for (double k = 0; k < count; ++k) {
                // Multiplying the index, rather than adding the step repeatedly, keeps rounding
                // errors from building up along the axis.
                const double value = (firstIndex + k) * step;
                scale.Values.push_back(value == 0 ? 0.0 : value);
            }
            if (scale.Values.size() < 2)
                scale.Step = 0;
            return scale;
        }
    }
    return scale;
}

std::string TickText(double Value, double Step)
{
    if (Value == 0)
        return "0";
    char text[64];
    const double magnitude = std::abs(Value);
    // A NaN step passes the first test as false and is caught by the second.
    if (Step <= 0 || !std::isfinite(Step)) {
        std::snprintf(text, sizeof text, "%.6g", Value);
        return text;
    }
    const double largest = std::max(magnitude, Step);
    if (Step >= 1e-4 && largest < 1e7) {
        // A step of 0.5 has a floored logarithm of -1, so one decimal; a step of 20 gives -1 here,
        // raised to 0. The slack guards powers of ten whose logarithm lands just below a whole
        // number.
        const int32_t decimals = std::max(0, -static_cast<int32_t>(std::floor(std::log10(Step) + 1e-9)));
        std::snprintf(text, sizeof text, "%.*f", decimals, Value);
    } else {
        // Enough significant digits to reach the step's first digit.
        const int32_t digits = std::clamp(
            static_cast<int32_t>(std::floor(std::log10(largest) + 1e-9) - std::floor(std::log10(Step) + 1e-9)) + 1, 1,
            15);
        std::snprintf(text, sizeof text, "%.*e", digits - 1, Value);
        // "2.0e+307" reads "2e+307": the digits are the step's, its zeros say nothing.
        std::string mantissa = text;
        const std::string::size_type e = mantissa.find('e');
        std::string exponent = mantissa.substr(e);
        mantissa.erase(e);
        // Only zeros after a decimal point may go. With step 5e-5, the value 1e-4 prints as
        // "1.0e-04" and becomes "1e-04", while 1.5e-4 keeps its "1.5".
        if (mantissa.find('.') != std::string::npos) {
            mantissa.erase(mantissa.find_last_not_of('0') + 1);
            if (mantissa.back() == '.')
                mantissa.pop_back();
        }
        return mantissa + exponent;
    }
    std::string result = text;
    // A nonzero value can still round to nothing: -0.001 with step 0.5 prints as "-0.0".
    if (result == "-0" || result.find_first_not_of("-0.") == std::string::npos)
        return "0";
    return result;
}

int32_t LabelWidth(const std::string& Text)
{
    int32_t width = 0;
    for (std::size_t i = 0; i < Text.size(); ++i) {
        int32_t first = 0, last = 0;
        ColumnsOf(GlyphOf(Text[i]), first, last);
        // "10" measures 3 + 1 + 5 = 9 pixels.
        width += last - first + 1 + (i + 1 < Text.size() ? 1 : 0);
    }
    return width;
}

std::vector<vellumkit::POINTAPI> LabelPixels(const std::string& Text, int32_t Left, int32_t Top)
{
    std::vector<vellumkit::POINTAPI> pixels;
    int32_t x = Left;
    for (const char c : Text) {
        const Glyph* g = GlyphOf(c);
        int32_t first = 0, last = 0;
        ColumnsOf(g, first, last);
        if (g)
            for (int32_t r = 0; r < kLabelHeight; ++r)
                for (int32_t col = first; col <= last; ++col)
                    if (g->rows[static_cast<std::size_t>(r)] & (0x10 >> col))
                        pixels.push_back({x + col - first, Top + r});
        // The glyph's width plus the blank column, the same advance LabelWidth counts; the two
        // must change together.
        x += last - first + 2;
    }
    return pixels;
}

PlacedLabel PlaceLabel(const std::string& Text, const vellumkit::POINTAPI& From, const vellumkit::POINTAPI& End)
{
    PlacedLabel label;
    label.Text = Text;
    label.Width = LabelWidth(Text);
    label.Height = kLabelHeight;
    // Widened to double before subtracting, so distant points cannot overflow an int32_t.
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
    // With End.y at 50, below is 53, leaving rows 51 and 52 blank; above is 41, so the box ends at
    // row 47 and leaves 48 and 49 blank.
    const int32_t below = End.y + 1 + kLabelGap, above = End.y - kLabelGap - label.Height;
    const double major = std::max(std::abs(dx), std::abs(dy)), minor = std::min(std::abs(dx), std::abs(dy));
    // The factor is the tangent of 22.5 degrees. A direction of (2, 1) has ratio 0.5 and goes past
    // the corner; (3, 1) has 0.33 and stays beside the end.
    if (minor > major * 0.41421356) {
        label.Left = dx > 0 ? right : left;
        label.Top = dy > 0 ? below : above;
    } else if (std::abs(dx) >= std::abs(dy)) {
        label.Left = dx > 0 ? right : left;
        label.Top = End.y - label.Height / 2;
    } else {
        label.Top = dy > 0 ? below : above;
        // An even width cannot be centred exactly and reaches one pixel further left: width 4
        // covers End.x - 2 to End.x + 1.
        label.Left = End.x - label.Width / 2;
    }
    return label;
}

}  // namespace quorvane
