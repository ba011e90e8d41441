// The scale on the axes: the choice of the ticks, their texts and the placing of the labels.

#include "plot/modTicks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace quorvane {
namespace {

// Each text is made with the step of the whole scale, since the step settles the decimals: 1 is
// "1.0" in a scale of step 0.2. A scale without ticks gives an empty list, which the cases without
// a number expect.
std::vector<std::string> Texts(const TickScale& scale)
{
    std::vector<std::string> texts;
    for (const double value : scale.Values)
        texts.push_back(TickText(value, scale.Step));
    return texts;
}

TEST(Ticks, StepsOfOneTwoOrFiveGiveAtMostEightTicksWithTheirTexts)
{
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    // From -big to big the width itself is twice the largest double, so a plain high - low
    // overflows to infinity; the case asks for seven finite ticks all the same.
    const double big = std::numeric_limits<double>::max();
    struct Case {
        double low, high;
        double step;
        std::vector<std::string> texts;
        const char* what;
    };
    // Ticks are the multiples of the step inside the range. From -0.3 to 0.7 with step 0.2 they
    // start at -0.2 and end at 0.6, five in all, and 0 keeps its short text among the decimals. A
    // flat range has step 0 and its one value as the tick; limits that are no finite numbers give
    // step 0 and no tick.
    const Case cases[] = {
        {-5, 5, 2, {"-4", "-2", "0", "2", "4"}, "the default limits"},
        {5, -5, 2, {"-4", "-2", "0", "2", "4"}, "limits the other way round"},
        {0, 1, 0.2, {"0", "0.2", "0.4", "0.6", "0.8", "1.0"}, "tenths"},
        {-0.3, 0.7, 0.2, {"-0.2", "0", "0.2", "0.4", "0.6"}, "a range crossing 0"},
        {-1, 1, 0.5, {"-1.0", "-0.5", "0", "0.5", "1.0"}, "SIN(x)*COS(y)"},
        {-2.5, 87, 20, {"0", "20", "40", "60", "80"}, "whole tens"},
        {3, 3, 0, {"3"}, "a flat surface"},
        {0, 0, 0, {"0"}, "a flat surface at 0, as a failed evaluation leaves it"},
        {-0.0, 0.0, 0, {"0"}, "minus zero"},
        {0.123456789, 0.123456789, 0, {"0.123457"}, "flat off the steps: six digits"},
        {1e-300, 3e-300, 5e-301, {"1e-300", "1.5e-300", "2e-300", "2.5e-300", "3e-300"}, "tiny values"},
        {-big, big, 5e307, {"-1.5e+308", "-1e+308", "-5e+307", "0", "5e+307", "1e+308", "1.5e+308"}, "huge values"},
        {1e6, 1e6 + 10, 2, {"1000000", "1000002", "1000004", "1000006", "1000008", "1000010"}, "large, narrow"},
        {nan, 1, 0, {}, "a failed evaluation: no number"},
        {-inf, inf, 0, {}, "beyond the range of a double"},
        {0, inf, 0, {}, "one end beyond"},
    };
    for (const Case& c : cases) {
        const TickScale scale = ChooseTicks(c.low, c.high);
        EXPECT_DOUBLE_EQ(scale.Step, c.step) << c.what;
        EXPECT_EQ(Texts(scale), c.texts) << c.what;
    }
}

TEST(Ticks, EveryRangeGetsThreeToEightTicksInsideIt)
{
    std::mt19937_64 random(24);
    std::uniform_real_distribution<double> exponent(-30, 30), unit(-1, 1);
    for (int i = 0; i < 20000; ++i) {
        // A power of ten from 1e-30 to 1e30 is drawn first, so small and large ranges are equally
        // frequent. The ends come in either order.
        const double scale = std::pow(10.0, exponent(random));
        const double a = unit(random) * scale, b = unit(random) * scale;
        // Equal ends are a flat range, which has one tick and not three.
        if (a == b)
            continue;
        const TickScale ticks = ChooseTicks(a, b);
        ASSERT_GE(ticks.Values.size(), 3u) << a << " to " << b;
        ASSERT_LE(ticks.Values.size(), 8u) << a << " to " << b;
        // The fraction of the logarithm holds the leading digit: for step 0.05 the logarithm is
        // -1.30103, its floor -2 and the rest 0.69897, and 10 to that power is 5.
        const double m = std::log10(ticks.Step) - std::floor(std::log10(ticks.Step));
        const double mantissa = std::round(std::pow(10.0, m) * 1e6) / 1e6;
        // 10 stands for 1 here: the logarithm of a power of ten may come out just below the whole
        // number, and then the floor is one lower and the rest nearly 1.
        EXPECT_TRUE(mantissa == 1 || mantissa == 2 || mantissa == 5 || mantissa == 10) << ticks.Step;
        const double slack = 1e-9 * ticks.Step;
        for (const double v : ticks.Values) {
            EXPECT_GE(v, std::min(a, b) - slack);
            EXPECT_LE(v, std::max(a, b) + slack);
        }
        // All texts differ: the labels tell the ticks apart.
        const std::vector<std::string> texts = Texts(ticks);
        for (std::size_t k = 1; k < texts.size(); ++k)
            ASSERT_NE(texts[k], texts[k - 1]) << a << " to " << b;
    }
}

// The box is the text's size in the face the labels are drawn in, wherever the tick points.
TEST(Ticks, ALabelsBoxIsItsTextMeasuredInTheLabelFace)
{
    struct Case {
        const char* text;
        int32_t width;
    };
    // Widths are the glyphs' columns with one blank column between two glyphs: "-0.25" is 3, 5, 2,
    // 5 and 5 with four blanks, 24 in all.
    const Case cases[] = {{"0", 5},
                          {"-0.25", 3 + 1 + 5 + 1 + 2 + 1 + 5 + 1 + 5},
                          {"1e+05", 3 + 1 + 5 + 1 + 5 + 1 + 5 + 1 + 5},
                          {"x", 5},
                          {"?", 5}};
    const vellumkit::POINTAPI ends[] = {{100, 110}, {90, 100}, {108, 92}};
    for (const Case& c : cases)
        for (const vellumkit::POINTAPI& end : ends) {
            const PlacedLabel label = PlaceLabel(c.text, {100, 100}, end);
            EXPECT_EQ(label.Text, c.text);
            EXPECT_EQ(label.Width, c.width) << c.text;
            EXPECT_EQ(label.Width, vellumkit::LabelWidth(c.text)) << c.text;
            EXPECT_EQ(label.Height, vellumkit::LabelHeight()) << c.text;
        }
}

// In the TrueType face the box is the text's measure at the size asked for, and the label keeps
// the face, the size and the ascent it is drawn with; asked for the pixel face, it has no size.
TEST(Ticks, ALabelInTheSansFaceIsMeasuredAtItsSize)
{
    ASSERT_TRUE(vellumkit::SansFaceFound()) << "fonts-dejavu-core is installed";
    struct Case {
        const char* text;
        vellumkit::LabelFace face;
        int32_t size;
    };
    const Case cases[] = {{"-0.25", vellumkit::LF_Sans, 11},
                          {"x", vellumkit::LF_Sans, 9},
                          {"1e+05", vellumkit::LF_Sans, 39},
                          {"10", vellumkit::LF_Pixel, 39}};
    for (const Case& c : cases) {
        const PlacedLabel label = PlaceLabel(c.text, {100, 100}, {110, 100}, c.face, c.size);
        const int32_t size = c.face == vellumkit::LF_Sans ? c.size : 0;
        EXPECT_EQ(label.Face, c.face) << c.text;
        EXPECT_EQ(label.Size, size) << c.text;
        EXPECT_EQ(label.Width, vellumkit::LabelWidth(c.text, c.face, size)) << c.text;
        EXPECT_EQ(label.Height, vellumkit::LabelHeight(c.face, size)) << c.text;
        EXPECT_EQ(label.Ascent, vellumkit::LabelAscent(c.face, size)) << c.text;
        EXPECT_EQ(label.Left, 110 + 1 + kLabelGap) << c.text << ": to the right of the end";
        EXPECT_EQ(label.Top, 100 - label.Height / 2) << c.text << ": centred on it";
    }
    // The cases above would also hold if placing and measuring both ignored the size; this one
    // fails then.
    EXPECT_GT(PlaceLabel("10", {0, 0}, {0, 5}, vellumkit::LF_Sans, 39).Height,
              PlaceLabel("10", {0, 0}, {0, 5}, vellumkit::LF_Sans, 11).Height);
}

// The box starts kLabelGap pixels past the tick's end on the far side, and no point of the tick
// lies in it, whichever way the tick points.
TEST(Ticks, ALabelSitsBesideItsTicksEndAndNeverOnTheTick)
{
    const vellumkit::POINTAPI end{100, 100};
    struct Case {
        vellumkit::POINTAPI from;
        int32_t left, top;  // of the box of "10" (9 x 7)
    };
    // Halves are whole-number halves: 9 / 2 is 4, so the box covers columns 96 to 104 with the end
    // at 100 in the middle. The 1 in the down and right cases steps over the end's own pixel,
    // which leaves kLabelGap free pixels, as many as in the up and left cases.
    const Case cases[] = {
        {{100, 95}, 100 - 4, 100 + 1 + kLabelGap},                         // pointing down
        {{100, 105}, 100 - 4, 100 - kLabelGap - vellumkit::kLabelHeight},  // up
        {{95, 100}, 100 + 1 + kLabelGap, 100 - 3},                         // right
        {{105, 100}, 100 - kLabelGap - 9, 100 - 3},                        // left
        {{100, 100}, 100 - 4, 100 + 1 + kLabelGap},                        // no length: as down
    };
    for (const Case& c : cases) {
        const PlacedLabel label = PlaceLabel("10", c.from, end);
        EXPECT_EQ(label.Width, 9);
        EXPECT_EQ(label.Height, vellumkit::kLabelHeight);
        EXPECT_EQ(label.Left, c.left) << c.from.x << ", " << c.from.y;
        EXPECT_EQ(label.Top, c.top) << c.from.x << ", " << c.from.y;
    }
    // Steps of 7 degrees meet an axis only at 0, so nearly all of the 52 directions are slanted.
    for (int degrees = 0; degrees < 360; degrees += 7) {
        const double a = degrees * 3.14159265358979 / 180;
        const vellumkit::POINTAPI from{int32_t(std::lround(100 - 12 * std::cos(a))),
                                       int32_t(std::lround(100 - 12 * std::sin(a)))};
        const PlacedLabel label = PlaceLabel("-0.25", from, end);
        for (int k = 0; k <= 24; ++k) {
            const double t = k / 24.0;
            const double x = from.x + (end.x - from.x) * t, y = from.y + (end.y - from.y) * t;
            // A pixel is centred on its whole number, so a box with Left 96 and Width 9 reaches
            // from 95.5 to 104.5.
            const bool inside = x >= label.Left - 0.5 && x <= label.Left + label.Width - 0.5 && y >= label.Top - 0.5 &&
                                y <= label.Top + label.Height - 0.5;
            EXPECT_FALSE(inside) << degrees << " degrees, at " << t;
        }
        // Near the end: its box is within the gap and a pixel of it.
        const int32_t dx = std::max({label.Left - end.x, end.x - (label.Left + label.Width - 1), 0});
        // 0 when the end lies within the box's rows; otherwise the distance to the nearest row, as
        // dx for the columns.
        const int32_t dy = std::max({label.Top - end.y, end.y - (label.Top + label.Height - 1), 0});
        EXPECT_LE(std::max(dx, dy), kLabelGap + 1) << degrees << " degrees";
        // A distance of at least 1 in one direction keeps the end's own pixel out of the box.
        EXPECT_GE(std::max(dx, dy), 1) << degrees << " degrees";
    }
}

}  // namespace
}  // namespace quorvane
