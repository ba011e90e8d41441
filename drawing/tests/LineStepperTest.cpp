// Pixel tests of the line stepping: which pixels a line covers, and that
// clipping never moves a pixel or writes outside the image.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <utility>
#include <vector>

#include "LineStepper.h"

using vellumkit::gdi::detail::PixelTarget;
using vellumkit::gdi::detail::StepLine;
using vellumkit::gdi::detail::linestep::StepClipped;
using vellumkit::gdi::detail::linestep::StepInside;

namespace {

constexpr uint32_t kInk = 0xFFFFFFFFu;
constexpr uint32_t kGuard = 0x12345678u;

// An image with a guard band of kGuard pixels all around it.
struct Canvas {
    int32_t width, height, guard;
    std::vector<uint32_t> pixels;
    Canvas(int32_t w, int32_t h, int32_t g = 4)
        : width(w), height(h), guard(g), pixels(size_t(w + 2 * g) * (h + 2 * g), kGuard)
    {
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                At(x, y) = 0;
    }
    intptr_t Stride() const { return width + 2 * guard; }
    uint32_t& At(int32_t x, int32_t y) { return pixels[size_t(y + guard) * Stride() + (x + guard)]; }
    PixelTarget Target() { return PixelTarget{&At(0, 0), Stride(), width, height}; }
    std::set<std::pair<int32_t, int32_t>> Inked()
    {
        std::set<std::pair<int32_t, int32_t>> out;
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                if (At(x, y) == kInk)
                    out.insert({x, y});
        return out;
    }
    bool GuardIntact() const
    {
        for (int32_t y = -guard; y < height + guard; ++y)
            for (int32_t x = -guard; x < width + guard; ++x) {
                const bool inside = x >= 0 && y >= 0 && x < width && y < height;
                if (!inside && pixels[size_t(y + guard) * Stride() + (x + guard)] != kGuard)
                    return false;
            }
        return true;
    }
};

// The pixels of the line inside a Width x Height image, straight from the
// stepping rule, one major coordinate at a time (no iteration along the line).
std::set<std::pair<int32_t, int32_t>> Expected(int32_t w, int32_t h, int64_t x0, int64_t y0, int64_t x1, int64_t y1)
{
    std::set<std::pair<int32_t, int32_t>> out;
    const int64_t dx = x1 - x0, dy = y1 - y0;
    const int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    if (adx == 0 && ady == 0)
        return out;
    const bool xMajor = adx >= ady;
    const __int128 n = xMajor ? adx : ady, m = xMajor ? ady : adx;
    const int sa = (xMajor ? dx : dy) < 0 ? -1 : 1, sb = (xMajor ? dy : dx) < 0 ? -1 : 1;
    const int64_t a0 = xMajor ? x0 : y0, b0 = xMajor ? y0 : x0;
    const int32_t aLimit = xMajor ? w : h;
    for (int32_t a = 0; a < aLimit; ++a) {
        const __int128 i = __int128(a - a0) * sa;
        if (i < 0 || i >= n)
            continue;
        const int64_t b = b0 + sb * int64_t((2 * i * m + n) / (2 * n));
        const int64_t x = xMajor ? a : b, y = xMajor ? b : a;
        if (x >= 0 && y >= 0 && x < w && y < h)
            out.insert({int32_t(x), int32_t(y)});
    }
    return out;
}

using Pixels = std::set<std::pair<int32_t, int32_t>>;

}  // namespace

TEST(LineStepper, HorizontalAndVerticalLinesLeaveTheirLastPixelOut)
{
    Canvas c(10, 10);
    StepLine(c.Target(), 2, 3, 6, 3, kInk);  // covers x = 2..5
    StepLine(c.Target(), 8, 1, 8, 4, kInk);  // covers y = 1..3
    EXPECT_EQ(c.Inked(), (Pixels{{2, 3}, {3, 3}, {4, 3}, {5, 3}, {8, 1}, {8, 2}, {8, 3}}));
}

TEST(LineStepper, ZeroLengthLineDrawsNothing)
{
    Canvas c(4, 4);
    StepLine(c.Target(), 1, 1, 1, 1, kInk);
    EXPECT_TRUE(c.Inked().empty());
}

TEST(LineStepper, ShallowLineStepsItsMinorAxisAtTheRoundedPositions)
{
    Canvas c(10, 10);
    // dy / dx = 2 / 5: offsets round(i * 0.4) for i = 0..4 are 0, 0, 1, 1, 2 (1.2 -> 1, 0.8 -> 1).
    StepLine(c.Target(), 0, 0, 5, 2, kInk);
    EXPECT_EQ(c.Inked(), (Pixels{{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}));
}

TEST(LineStepper, DirectionsAndSteepnessFollowTheSameRule)
{
    const int32_t ends[][4] = {{1, 1, 9, 4}, {9, 4, 1, 1}, {2, 8, 5, 0}, {5, 0, 2, 8},
                               {0, 9, 9, 0}, {3, 3, 3, 9}, {7, 2, 0, 2}, {0, 0, 9, 9}};
    for (const auto& e : ends) {
        Canvas c(10, 10);
        StepLine(c.Target(), e[0], e[1], e[2], e[3], kInk);
        EXPECT_EQ(c.Inked(), Expected(10, 10, e[0], e[1], e[2], e[3]))
            << e[0] << "," << e[1] << " -> " << e[2] << "," << e[3];
    }
}

TEST(LineStepper, ClippedLinesPutTheSamePixelsAsOnALargerImage)
{
    // Lines drawn on a 20 x 15 window of a 60 x 45 image must match the window of the big picture.
    std::mt19937 random(7);
    std::uniform_int_distribution<int32_t> coordinate(-20, 39);
    for (int round = 0; round < 500; ++round) {
        const int32_t x0 = coordinate(random), y0 = coordinate(random), x1 = coordinate(random),
                      y1 = coordinate(random);
        Canvas big(60, 45);
        StepLine(big.Target(), x0 + 20, y0 + 15, x1 + 20, y1 + 15, kInk);
        Pixels window;
        for (const auto& [x, y] : big.Inked())
            if (x >= 20 && x < 40 && y >= 15 && y < 30)
                window.insert({x - 20, y - 15});
        Canvas small(20, 15);
        StepLine(small.Target(), x0, y0, x1, y1, kInk);
        ASSERT_EQ(small.Inked(), window) << x0 << "," << y0 << " -> " << x1 << "," << y1;
        ASSERT_TRUE(small.GuardIntact());
    }
}

TEST(LineStepper, FarOutCoordinatesAreClippedSafely)
{
    const int32_t lo = INT32_MIN, hi = INT32_MAX;
    const int32_t ends[][4] = {
        {lo, lo, hi, hi},
        {hi, hi, lo, lo},
        {lo, hi, hi, lo},
        {lo, 5, hi, 5},
        {5, lo, 5, hi},
        {-1000000, 3, 1000000, 7},
        {3, -1000000000, 9, 1000000000},
        {lo, 0, 0, 0},
        {hi, 6, 0, 6},
        {-5, -5, -1, -1},
        {lo, lo, lo + 1, lo},
        {-100, 50, 200, -40},
        {lo, 17, hi, -3},
    };
    for (const auto& e : ends) {
        Canvas c(32, 24);
        StepLine(c.Target(), e[0], e[1], e[2], e[3], kInk);
        EXPECT_TRUE(c.GuardIntact()) << e[0] << "," << e[1] << " -> " << e[2] << "," << e[3];
        EXPECT_EQ(c.Inked(), Expected(32, 24, e[0], e[1], e[2], e[3]))
            << e[0] << "," << e[1] << " -> " << e[2] << "," << e[3];
    }
}

TEST(LineStepper, RandomHugeLinesNeverWriteOutsideTheImage)
{
    std::mt19937 random(11);
    std::uniform_int_distribution<int32_t> any(INT32_MIN, INT32_MAX);
    std::uniform_int_distribution<int32_t> near(-3000, 3000);
    for (int round = 0; round < 2000; ++round) {
        Canvas c(17, 13, 2);
        const bool wild = round % 2 == 0;
        const int32_t x0 = wild ? any(random) : near(random), y0 = near(random);
        const int32_t x1 = near(random), y1 = wild ? any(random) : near(random);
        StepLine(c.Target(), x0, y0, x1, y1, kInk);
        ASSERT_TRUE(c.GuardIntact()) << x0 << "," << y0 << " -> " << x1 << "," << y1;
        ASSERT_EQ(c.Inked(), Expected(17, 13, x0, y0, x1, y1)) << x0 << "," << y0 << " -> " << x1 << "," << y1;
    }
}

// StepLine takes the 32-bit stepping for a line with both ends inside and the clipping one
// otherwise; the two must put the same pixels wherever they could both be used.
TEST(LineStepper, InsideSteppingPutsThePixelsOfTheClippingOne)
{
    // Every line between two pixels of a small image, both ways round: all slopes, the ties
    // of m / n = 1 / 2, the edges and the corners.
    const int32_t w = 9, h = 7;
    for (int32_t a = 0; a < w * h; ++a)
        for (int32_t b = 0; b < w * h; ++b) {
            const int32_t x0 = a % w, y0 = a / w, x1 = b % w, y1 = b / w;
            Canvas inside(w, h, 2), clipped(w, h, 2), line(w, h, 2);
            StepInside(inside.Target(), x0, y0, x1, y1, kInk);
            StepClipped(clipped.Target(), x0, y0, x1, y1, kInk);
            StepLine(line.Target(), x0, y0, x1, y1, kInk);
            ASSERT_EQ(inside.pixels, clipped.pixels) << x0 << "," << y0 << " -> " << x1 << "," << y1;
            ASSERT_EQ(line.pixels, clipped.pixels) << x0 << "," << y0 << " -> " << x1 << "," << y1;
            ASSERT_EQ(line.Inked(), Expected(w, h, x0, y0, x1, y1)) << x0 << "," << y0 << " -> " << x1 << "," << y1;
        }
}

TEST(LineStepper, LongLinesInsideAcrossAndOutsideMatchTheRule)
{
    // Ends inside, near the edges and beyond them: StepLine against the clipping stepper on
    // its own and against the rule, and nothing outside the image.
    std::mt19937 random(23);
    const int32_t w = 301, h = 203;
    std::uniform_int_distribution<int32_t> x(-40, w + 39), y(-40, h + 39);
    std::uniform_int_distribution<int32_t> insideX(0, w - 1), insideY(0, h - 1);
    for (int round = 0; round < 600; ++round) {
        const bool inside = round % 3 != 0;
        const int32_t x0 = inside ? insideX(random) : x(random), y0 = inside ? insideY(random) : y(random);
        const int32_t x1 = inside ? insideX(random) : x(random), y1 = inside ? insideY(random) : y(random);
        Canvas line(w, h, 2), clipped(w, h, 2);
        StepLine(line.Target(), x0, y0, x1, y1, kInk);
        StepClipped(clipped.Target(), x0, y0, x1, y1, kInk);
        ASSERT_EQ(line.pixels, clipped.pixels) << x0 << "," << y0 << " -> " << x1 << "," << y1;
        ASSERT_TRUE(line.GuardIntact()) << x0 << "," << y0 << " -> " << x1 << "," << y1;
        ASSERT_EQ(line.Inked(), Expected(w, h, x0, y0, x1, y1)) << x0 << "," << y0 << " -> " << x1 << "," << y1;
    }
}
