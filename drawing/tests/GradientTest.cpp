/*
 * Draws gradients on an off-screen window and compares the pixels, the recorded StretchDIBits
 * calls or the raised error numbers with values worked out by hand. GradientSurface chains window,
 * surface and painter and starts from one flat colour, so drawing shows up as a change from it.
 * Colour tests read the back buffer, except one that flips first and reads the window's front
 * image. Band layout is read from a recorder, which must be created after the surface so that the
 * set-up calls stay out of its log.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "TestSupport.h"
#include "vellumkit/CConstructors.h"
#include "vellumkit/CDraw.h"
#include "vellumkit/CGradient.h"
#include "vellumkit/OffscreenWindow.h"
#include "vellumkit/gdi.h"

using namespace vellumkit;
using vellumkit::test_support::ErrorOf;

namespace {

constexpr OLE_COLOR kBackground = 0x336699;

// A surface on an off-screen window, cleared to kBackground, with a gradient
// painter on it.
struct GradientSurface {
    // The order of these members matters: they are initialised as declared, and the surface is
    // built from the window and the painter from the surface.
    OffscreenWindow window;
    std::shared_ptr<CDraw> surface;
    std::shared_ptr<CGradient> gradient;

    GradientSurface(int32_t w, int32_t h)
        : window(w, h), surface(CConstructors::NewCDraw(window)), gradient(CConstructors::NewCGradient(surface))
    {
        surface->Clear(kBackground);
    }
    // The back buffer's pixel as 0x00BBGGRR.
    OLE_COLOR Pixel(int32_t x, int32_t y) const { return gdi::GetPixel(surface->DC(), x, y); }
    std::vector<OLE_COLOR> Row(int32_t y) const
    {
        std::vector<OLE_COLOR> row;
        for (int32_t x = 0; x < surface->Width(); ++x)
            row.push_back(Pixel(x, y));
        return row;
    }
    // Scans the whole back buffer and stops at the first pixel that differs from the background.
    bool Untouched() const
    {
        for (int32_t y = 0; y < surface->Height(); ++y)
            for (const OLE_COLOR p : Row(y))
                if (p != kBackground)
                    return false;
        return true;
    }
};

// Copies the level into all three channels: 26 (0x1A) gives 0x1A1A1A. Levels must stay within
// 0..255, or they carry into the next channel.
OLE_COLOR Grey(uint32_t level) { return level * 0x010101u; }

// The destination rectangles (left, top, width, height) of the recorded stretches.
std::vector<RECT> Stretches(const gdi::ScopedRecorder& recorder)
{
    // RECT serves as a plain holder of four numbers here: its right and bottom fields carry width
    // and height. Args[0] is skipped, as the destination starts at index 1.
    std::vector<RECT> out;
    for (const auto& call : recorder.Calls("StretchDIBits"))
        out.push_back(RECT{int32_t(call.Args[1]), int32_t(call.Args[2]), int32_t(call.Args[3]), int32_t(call.Args[4])});
    return out;
}

}  // namespace

TEST(CGradient, HorizontalGradientsStepFromTheFirstColourAndStopOneStepShort)
{
    struct Case {
        const char* name;
        OLE_COLOR from, to;
        std::vector<OLE_COLOR> expected;  // left to right
    };
    // The step is the colour difference over the width. For 255 over 10 it is 25.5, so the ties go
    // both ways: 76.5 becomes 76 and 127.5 becomes 128. Going down from 255 over 4, 191.25 gives
    // 191, which is 0xBF.
    const Case cases[] = {
        // 63.75, 127.5 and 191.25 rounded, halves to even.
        {"black to red over 4", 0x000000, 0x0000FF, {0, 64, 128, 191}},
        {"black to white over 10",
         0x000000,
         0xFFFFFF,
         {Grey(0), Grey(26), Grey(51), Grey(76), Grey(102), Grey(128), Grey(153), Grey(178), Grey(204), Grey(230)}},
        {"blue down to black over 4", 0xFF0000, 0x000000, {0xFF0000, 0xBF0000, 0x800000, 0x400000}},
    };
    for (const Case& c : cases) {
        const int32_t w = int32_t(c.expected.size());
        // One column and one row larger than the gradient, so that drawing past its right or
        // bottom edge would show.
        GradientSurface s(w + 1, 3);
        s.gradient->DrawGradient(RECT{0, 0, w, 2}, c.from, c.to);
        for (int32_t y = 0; y < 2; ++y) {
            std::vector<OLE_COLOR> row = s.Row(y);
            EXPECT_EQ(row.back(), kBackground) << c.name;  // the right edge is left out
            row.pop_back();
            EXPECT_EQ(row, c.expected) << c.name << " row " << y;
        }
        EXPECT_EQ(s.Row(2), std::vector<OLE_COLOR>(size_t(w + 1), kBackground)) << c.name;
    }
}

TEST(CGradient, AGradientShowsInTheWindowAfterFlip)
{
    GradientSurface s(4, 1);
    s.gradient->DrawGradient(RECT{0, 0, 4, 1}, 0x000000, 0x0000FF);
    // The gradient goes to the back buffer; the front image shows it only after this call.
    s.surface->Flip();
    const gdi::ImageView front = s.window.FrontImage();
    // The front image holds red in bits 16 to 23 under a full top byte, while GetPixel returns red
    // in the lowest byte.
    EXPECT_EQ(front.At(0, 0), 0xFF000000u);
    EXPECT_EQ(front.At(1, 0), 0xFF400000u);  // red 64
    EXPECT_EQ(front.At(3, 0), 0xFFBF0000u);  // red 191
}

TEST(CGradient, VerticalGradientsRunUpFromTheBottomInFourPixelRows)
{
    // Height 3: 12 steps of 255 / 12 = 21.25, four to a row, bottom row first.
    GradientSurface s(8, 4);
    s.gradient->DrawGradient(RECT{0, 1, 8, 4}, 0x000000, 0x0000FF, GD_VERICALLY);
    // Ties go to the even number here too: 42.5 becomes 42, 127.5 becomes 128 and 212.5 becomes
    // 212.
    const std::vector<uint32_t> bottom = {0, 21, 42, 64};  // 0, 21.25, 42.5, 63.75
    const std::vector<uint32_t> middle = {85, 106, 128, 149};
    const std::vector<uint32_t> top = {170, 191, 212, 234};  // one step short of 255
    // Listed from the top down to match y = 1..3, though the colours start in the bottom row.
    const std::vector<uint32_t>* rows[] = {&top, &middle, &bottom};
    for (int32_t y = 1; y <= 3; ++y) {
        // Each of the four pixels is spread over two columns of the eight.
        for (int32_t x = 0; x < 8; ++x)
            EXPECT_EQ(s.Pixel(x, y), (*rows[y - 1])[size_t(x / 2)]) << x << "," << y;
    }
    EXPECT_EQ(s.Row(0), std::vector<OLE_COLOR>(8, kBackground));
}

TEST(CGradient, GradientsAreClippedToTheSurface)
{
    GradientSurface s(4, 2);
    // Clipping hides pixels but does not restart the gradient. Steps are counted from x = -4, so
    // column 0 is step 4: 4 * 31.875 = 127.5, rounded to 128.
    s.gradient->DrawGradient(RECT{-4, -10, 4, 10}, 0x000000, 0x0000FF);
    // Eight steps of 31.875: the visible half starts at 127.5.
    EXPECT_EQ(s.Row(0), (std::vector<OLE_COLOR>{128, 159, 191, 223}));
    EXPECT_EQ(s.Row(1), s.Row(0));
}

TEST(CGradient, DrawGradientExDrawsOneBandPerPairOfColours)
{
    GradientSurface s(100, 50);
    gdi::ScopedRecorder recorder;
    // Three colours make two bands, and the middle one ends the first band and starts the second.
    s.gradient->DrawGradientEx(RECT{0, 0, 100, 50}, {0x000000, 0x0000FF, 0xFFFFFF});
    // (0, 0, 50, 50) and (50, 0, 100, 50).
    const std::vector<RECT> expected = {RECT{0, 0, 50, 50}, RECT{50, 0, 50, 50}};
    EXPECT_EQ(Stretches(recorder), expected);
    EXPECT_EQ(s.Pixel(0, 10), 0x000000u);
    EXPECT_EQ(s.Pixel(49, 10), 250u);       // 49 x 5.1 = 249.9
    EXPECT_EQ(s.Pixel(50, 49), 0x0000FFu);  // the second band starts at the middle colour
    // Blue and green rise by 255 / 50 = 5.1 a column and reach 249.9, rounded to 250 (0xFA), while
    // red stays at 255.
    EXPECT_EQ(s.Pixel(99, 0), 0xFAFAFFu);   // one step short of white
}

TEST(CGradient, DrawGradientExRoundsBandEdgesHalvesToEven)
{
    struct Case {
        const char* name;
        RECT position;
        std::vector<OLE_COLOR> colours;
        GradientDirection direction;
        std::vector<RECT> stretches;  // left, top, width, height
    };
    // Each band starts at the rounded edge where the previous one ended, so rounding leaves no gap
    // between bands. In "halves" the second edge is 2 + 2.5 = 4.5, rounded to 4; in "thirds" the
    // edges are 3, 6.33 and 9.33, rounded to 3, 6 and 9.
    const Case cases[] = {
        // Bands of 2.5: edges at 2 (2.5 to even), then 2 and 4 (4.5 to even).
        {"halves", RECT{0, 0, 5, 2}, {0, 1, 2}, GD_HORIZONTALLY, {RECT{0, 0, 2, 2}, RECT{2, 0, 2, 2}}},
        // Bands of 3.333...: 0-3, 3-6, 6-9.
        {"thirds",
         RECT{0, 0, 10, 2},
         {0, 1, 2, 3},
         GD_HORIZONTALLY,
         {RECT{0, 0, 3, 2}, RECT{3, 0, 3, 2}, RECT{6, 0, 3, 2}}},
        // The first colour at the bottom: (0, 50, 10, 100) then (0, 0, 10, 50).
        {"vertical", RECT{0, 0, 10, 100}, {0, 1, 2}, GD_VERICALLY, {RECT{0, 50, 10, 50}, RECT{0, 0, 10, 50}}},
        {"offset", RECT{10, 20, 30, 40}, {0, 1}, GD_HORIZONTALLY, {RECT{10, 20, 20, 20}}},
    };
    for (const Case& c : cases) {
        // Smaller than some of the rectangles, and "offset" lies wholly outside it. The recorded
        // calls carry the full rectangles, so the comparison still works.
        GradientSurface s(10, 10);
        gdi::ScopedRecorder recorder;
        s.gradient->DrawGradientEx(c.position, c.colours, c.direction);
        EXPECT_EQ(Stretches(recorder), c.stretches) << c.name;
    }
}

TEST(CGradient, TooFewColoursOrAnUnknownDirectionDrawNothing)
{
    GradientSurface s(10, 10);
    const RECT all{0, 0, 10, 10};
    // Each call must return without raising an error and without reaching the drawing layer.
    // Directions 2 and -1 lie on either side of the accepted values.
    const std::function<void()> calls[] = {
        [&] { s.gradient->DrawGradientEx(all, {0xFFFFFF}); },
        [&] { s.gradient->DrawGradientEx(all, {}); },
        [&] {
            s.gradient->DrawGradientEx(all, {0, 0xFFFFFF}, GradientDirection(2));
        },
        [&] { s.gradient->DrawGradient(all, 0, 0xFFFFFF, GradientDirection(2)); },
        [&] { s.gradient->DrawGradient(all, 0, 0xFFFFFF, GradientDirection(-1)); },
    };
    gdi::ScopedRecorder recorder;
    for (const auto& call : calls)
        EXPECT_EQ(ErrorOf(call), 0);
    // The empty log shows that no layer call was made at all, which the pixel check alone could
    // not tell.
    EXPECT_TRUE(recorder.Calls().empty());
    EXPECT_TRUE(s.Untouched());
}

TEST(CGradient, ARectangleWithoutExtentAlongTheGradientFailsAndDrawsNothing)
{
    GradientSurface s(10, 10);
    // For each direction one rectangle is empty along the gradient and one is reversed, with its
    // end before its start; both must fail the same way.
    struct Case {
        RECT position;
        GradientDirection direction;
    };
    const Case cases[] = {
        {RECT{5, 0, 5, 10}, GD_HORIZONTALLY},
        {RECT{6, 0, 5, 10}, GD_HORIZONTALLY},
        {RECT{0, 5, 10, 5}, GD_VERICALLY},
        {RECT{0, 6, 10, 5}, GD_VERICALLY},
    };
    gdi::ScopedRecorder recorder;
    for (const Case& c : cases) {
        try {
            s.gradient->DrawGradient(c.position, 0, 0xFFFFFF, c.direction);
            // Reached only if no error was raised; without it a silent return would pass the test.
            ADD_FAILURE() << "an empty gradient rectangle must fail";
        } catch (const RaisedError& e) {
            EXPECT_EQ(e.Number(), ERR_LIBRARY);
            EXPECT_EQ(e.Source(), "CGradient");
        }
    }
    // A rectangle too wide for its 32-bit width, or absurdly long, overflows.
    EXPECT_EQ(ErrorOf([&] { s.gradient->DrawGradient(RECT{INT32_MIN, 0, INT32_MAX, 1}, 0, 1); }), 6);
    // This width of 2^30 fits 32 bits, unlike the one above at 2^32 - 1, yet it must raise the
    // same error 6.
    EXPECT_EQ(ErrorOf([&] { s.gradient->DrawGradient(RECT{0, 0, 1 << 30, 1}, 0, 1); }), 6);
    EXPECT_TRUE(recorder.Calls().empty());
    EXPECT_TRUE(s.Untouched());
}

TEST(CGradient, WithoutABoundTargetDrawingFailsWith91)
{
    // There are two ways to have no target: a painter without any surface, and below one whose
    // surface exists but was not bound to a window. Both must raise 91.
    CGradient unset;
    EXPECT_EQ(unset.Target(), nullptr);
    EXPECT_EQ(ErrorOf([&] { unset.DrawGradient(RECT{0, 0, 4, 4}, 0, 255); }), 91);
    EXPECT_EQ(ErrorOf([&] { unset.DrawGradientEx(RECT{0, 0, 4, 4}, {0, 255}); }), 91);
    const auto unbound = std::make_shared<CDraw>();
    const auto gradient = CConstructors::NewCGradient(unbound);
    EXPECT_EQ(gradient->Target(), unbound);
    EXPECT_EQ(ErrorOf([&] { gradient->DrawGradient(RECT{0, 0, 4, 4}, 0, 255, GD_VERICALLY); }), 91);
}

TEST(CGradient, BandsReachingTheLargestCoordinateDoNotOverflow)
{
    GradientSurface s(4, 4);
    gdi::ScopedRecorder recorder;
    // Twenty wide, so the bands are 10 each and the last one ends exactly on INT32_MAX, where one
    // step more would overflow.
    const RECT edge{INT32_MAX - 20, 0, INT32_MAX, 4};
    EXPECT_EQ(ErrorOf([&] { s.gradient->DrawGradientEx(edge, {0, 0xFF, 0xFFFF}); }), 0);
    // The bands lie far outside the 4 x 4 surface, so the recorded arguments are the only evidence
    // of where they went.
    EXPECT_EQ(Stretches(recorder), (std::vector<RECT>{RECT{INT32_MAX - 20, 0, 10, 4}, RECT{INT32_MAX - 10, 0, 10, 4}}));
}
