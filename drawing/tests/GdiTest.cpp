// The platform layer's object rules, tested through its public calls.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "vellumkit/gdi.h"

#include "TestSupport.h"

using namespace vellumkit;
using namespace vellumkit::gdi;

using vellumkit::test_support::MemoryContext;

// A context made from handle 0 must be usable at once, so each slot already holds an object before
// anything is selected into it.
TEST(Gdi, NewMemoryContextStartsWithTheDefaults)
{
    const hDC dc = CreateCompatibleDC(0);
    ASSERT_NE(dc, 0);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), GetStockObject(BLACK_PEN));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), GetStockObject(SYSTEM_FONT));
    // The bitmap slot is only checked for a non-zero handle here; the width read below tells which
    // bitmap it is.
    EXPECT_NE(GetCurrentObject(dc, OBJ_BITMAP), 0);
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 1);  // the 1x1 default bitmap
    EXPECT_EQ(GetTextColor(dc), 0u);
    EXPECT_EQ(DeleteDC(dc), 1);
}

TEST(Gdi, SelectObjectReturnsThePreviousObjectAndRefusesHandleZero)
{
    MemoryContext m(4, 4);
    const HPEN red = CreatePen(PS_SOLID, 1, 0x0000FF);
    const HPEN blue = CreatePen(PS_SOLID, 1, 0xFF0000);
    // Each successful select hands back the object it replaces, so the calls chain: the first
    // returns the stock pen, the second returns red.
    EXPECT_EQ(SelectObject(m.dc, red), GetStockObject(BLACK_PEN));
    EXPECT_EQ(SelectObject(m.dc, blue), red);
    EXPECT_EQ(SelectObject(m.dc, 0), 0);
    // The refused select of handle 0 must leave the slot as it was, so blue is still the current
    // pen.
    EXPECT_EQ(GetCurrentObject(m.dc, OBJ_PEN), blue);
    EXPECT_EQ(SelectObject(m.dc, 123456789), 0);
    EXPECT_EQ(SelectObject(0, red), 0);
    // Selecting the stock pen takes blue out of the context; red already left when blue replaced
    // it. Without this step the delete of blue below would return 0.
    SelectObject(m.dc, GetStockObject(BLACK_PEN));
    EXPECT_EQ(DeleteObject(red), 1);
    EXPECT_EQ(DeleteObject(blue), 1);
}

TEST(Gdi, DeleteObjectRefusesAnObjectStillSelected)
{
    MemoryContext m(4, 4);
    const HBRUSH brush = CreateSolidBrush(0x00FF00);
    SelectObject(m.dc, brush);
    // A refused delete returns 0 and has no side effect: the handle stays valid and the same call
    // succeeds once another brush has taken its place.
    EXPECT_EQ(DeleteObject(brush), 0);
    EXPECT_TRUE(IsObject(brush));
    SelectObject(m.dc, GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(DeleteObject(brush), 1);
    EXPECT_FALSE(IsObject(brush));
    EXPECT_EQ(DeleteObject(brush), 0);  // gone
    EXPECT_EQ(DeleteObject(m.dc), 0);   // contexts go with DeleteDC
    // Deleting a stock object reports success but does nothing, so the handle is still an object
    // afterwards.
    EXPECT_EQ(DeleteObject(GetStockObject(BLACK_PEN)), 1);
    EXPECT_TRUE(IsObject(GetStockObject(BLACK_PEN)));
}

TEST(Gdi, DeletingAContextReleasesWhatIsSelectedIntoIt)
{
    const hDC dc = CreateCompatibleDC(0);
    const HBITMAP bitmap = CreateCompatibleBitmap(dc, 2, 2);
    const HPEN pen = CreatePen(PS_DOT, 1, 0);
    SelectObject(dc, bitmap);
    SelectObject(dc, pen);
    // The pen is refused while the context holds it. DeleteDC then lets go of pen and bitmap
    // without destroying them: both deletes below return 1, which a handle that was already gone
    // would not.
    EXPECT_EQ(DeleteObject(pen), 0);
    EXPECT_EQ(DeleteDC(dc), 1);
    EXPECT_EQ(DeleteObject(pen), 1);
    EXPECT_EQ(DeleteObject(bitmap), 1);
}

TEST(Gdi, ABitmapLivesInOneContextAtATime)
{
    MemoryContext first(3, 3);
    const hDC second = CreateCompatibleDC(0);
    // The bitmap is already selected in first.dc, so a second context gets 0 instead of sharing
    // the pixels.
    EXPECT_EQ(SelectObject(second, first.bitmap), 0);
    EXPECT_NE(SelectObject(first.dc, first.bitmap), 0);  // again into its own context: fine
    DeleteDC(second);
}

TEST(Gdi, DeviceCapsGive96PixelsPerInchAndTheTargetSize)
{
    MemoryContext m(300, 200);
    EXPECT_EQ(GetDeviceCaps(m.dc, LOGPIXELSY), 96);
    // The bare index 90 must give the same answer as LOGPIXELSY, for callers that pass the number.
    EXPECT_EQ(GetDeviceCaps(m.dc, 90), 96);
    EXPECT_EQ(GetDeviceCaps(m.dc, LOGPIXELSX), 96);
    EXPECT_EQ(GetDeviceCaps(m.dc, HORZRES), 300);
    EXPECT_EQ(GetDeviceCaps(m.dc, VERTRES), 200);
    // Without a context there is no fallback resolution: handle 0 gives 0, not 96.
    EXPECT_EQ(GetDeviceCaps(0, 90), 0);
}

TEST(Gdi, MulDivRoundsTheExactQuotient)
{
    // The value -1 doubles as the error result, for a zero divisor as well as for a quotient
    // beyond 32 bits: 2147483647 * 2 / 1 is 4294967294. The last case has a far larger product,
    // but its quotient fits again and must come out exact.
    struct Case {
        int32_t a, b, c, expected;
    };
    const Case cases[] = {
        {10, 96, 72, 13},  // 13.33
        {12, 96, 72, 16},  // 16
        {3, 1, 2, 2},      // 1.5 rounds away from zero
        {-3, 1, 2, -2},
        {5, 1, 0, -1},                                     // division by zero
        {2147483647, 2, 1, -1},                            // does not fit
        {2147483647, 2147483647, 2147483647, 2147483647},  // the product needs 64 bits
    };
    for (const Case& c : cases)
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
}

TEST(Gdi, BadHandlesFailQuietly)
{
    // A made-up non-zero value, so these calls get past a plain check for zero and have to fail on
    // the handle lookup.
    const hDC bad = 0x7FFFFFF0;
    const POINTAPI points[2] = {{0, 0}, {5, 5}};
    const RECT area{0, 0, 5, 5};
    EXPECT_EQ(LineTo(bad, 1, 1), 0);
    EXPECT_EQ(Polyline(bad, points, 2), 0);
    EXPECT_EQ(Polygon(bad, points, 2), 0);
    EXPECT_EQ(FillRect(bad, &area, GetStockObject(BLACK_BRUSH)), 0);
    EXPECT_EQ(BitBlt(bad, 0, 0, 5, 5, bad, 0, 0, SRCCOPY), 0);
    EXPECT_EQ(TextOutA(bad, 0, 0, "x", 1), 0);
    // Failure needs its own value here, because 0 is a valid colour: black, the default text
    // colour.
    EXPECT_EQ(GetTextColor(bad), CLR_INVALID);
    EXPECT_EQ(GetDC(bad), 0);
    EXPECT_EQ(ReleaseDC(0, bad), 0);
    EXPECT_EQ(CreateCompatibleBitmap(0, -1, 5), 0);
    // Each side is a valid int32_t, but the product of 10,000,000,000 pixels does not fit 32 bits,
    // so the size has to be checked on the product.
    EXPECT_EQ(CreateCompatibleBitmap(0, 100000, 100000), 0);
    EXPECT_EQ(BitmapPixels(bad).Pixels, nullptr);
}

TEST(Gdi, FillRectLeavesTheRightAndBottomEdgesOut)
{
    MemoryContext m(6, 6);
    const HBRUSH brush = CreateSolidBrush(0x0000FF);
    // Covers x = 1..3 and y = 1..2, which makes (3, 2) the last filled corner; the probes at (4,
    // 2) and (3, 3) lie one step past it.
    const RECT area{1, 1, 4, 3};
    EXPECT_EQ(FillRect(m.dc, &area, brush), 1);
    EXPECT_EQ(m.Pixel(1, 1), 0x0000FFu);
    EXPECT_EQ(m.Pixel(3, 2), 0x0000FFu);
    EXPECT_EQ(m.Pixel(4, 2), 0u);  // right edge excluded
    EXPECT_EQ(m.Pixel(3, 3), 0u);  // bottom edge excluded
    EXPECT_EQ(m.Pixel(0, 0), 0u);
    DeleteObject(brush);
}

// Whether the centre of pixel (px, py) lies inside the polygon by the even-odd rule, counting
// the crossings to its right: a centre on a left edge is inside, one on a right edge is not.
bool CentreInside(const std::vector<POINTAPI>& polygon, int32_t px, int32_t py)
{
    // Corners have whole coordinates and centres lie at halves, so a centre line cannot pass
    // through a corner. Each edge is therefore clearly crossed or not, and no corner is counted
    // twice.
    const double cx = px + 0.5, cy = py + 0.5;
    bool inside = false;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const POINTAPI& a = polygon[i];
        const POINTAPI& b = polygon[(i + 1) % polygon.size()];
        // True only when the ends lie on different sides of the centre line. This skips horizontal
        // edges, so the division below cannot be by zero.
        if ((a.y < cy) != (b.y < cy)) {
            const POINTAPI& upper = a.y < b.y ? a : b;
            const POINTAPI& lower = a.y < b.y ? b : a;
            // Where the edge meets the centre line. For the edge (12,2) to (2,12) and py = 2: 12 +
            // 0.5 * -10 / 10 = 11.5.
            const double x = upper.x + (cy - upper.y) * (lower.x - upper.x) / (lower.y - upper.y);
            // The strict comparison settles ties: with x = 11.5 the centre of pixel 11 is not
            // counted as left of the edge, so that pixel stays out.
            if (x > cx)
                inside = !inside;
        }
    }
    return inside;
}

TEST(Gdi, SolidPolygonFillsThePixelsWhoseCentresAreInside)
{
    const std::vector<std::vector<POINTAPI>> shapes = {
        {{1, 1}, {4, 1}, {4, 3}, {1, 3}},              // the right and bottom edges stay out
        {{2, 2}, {12, 2}, {2, 12}},                    // a diagonal through pixel centres
        {{1, 1}, {11, 11}, {11, 1}, {1, 11}},          // a bow tie
        {{8, 0}, {10, 15}, {0, 5}, {16, 5}, {6, 15}},  // a star: its middle is outside
        {{0, 0}, {15, 0}, {15, 15}, {8, 4}, {0, 15}},  // concave
        {{3, 3}, {3, 3}, {9, 3}},                      // no area
        {{-40, -10}, {60, 3}, {7, 90}},                // corners beyond the image
    };
    // The fixed seed and plain remainders give the same 300 polygons on each run, so a failure can
    // be repeated.
    std::mt19937 random(7);
    std::vector<std::vector<POINTAPI>> all = shapes;
    for (int n = 0; n < 300; ++n) {
        // Three to eight corners, with coordinates from -3 to 18, so shapes may cross themselves
        // and stick out past each side of the 16 x 16 image.
        std::vector<POINTAPI> polygon(3 + random() % 6);
        for (POINTAPI& p : polygon)
            p = POINTAPI{int32_t(random() % 22) - 3, int32_t(random() % 22) - 3};
        all.push_back(polygon);
    }
    const HBRUSH brush = CreateSolidBrush(0x0000FF);
    for (const std::vector<POINTAPI>& polygon : all) {
        MemoryContext m(16, 16);
        SelectObject(m.dc, brush);
        // Without a pen only the fill leaves pixels; an outline would also colour pixels whose
        // centres are outside.
        SelectObject(m.dc, GetStockObject(NULL_PEN));
        ASSERT_EQ(Polygon(m.dc, polygon.data(), int32_t(polygon.size())), 1);
        for (int32_t y = 0; y < 16; ++y)
            for (int32_t x = 0; x < 16; ++x)
                ASSERT_EQ(m.Pixel(x, y) == 0x0000FFu, CentreInside(polygon, x, y))
                    << "pixel " << x << "," << y << " of a polygon starting at " << polygon[0].x << "," << polygon[0].y
                    << " with " << polygon.size() << " corners";
        // Takes the shared brush out of this round's context, as DeleteObject refuses a brush that
        // is still selected.
        SelectObject(m.dc, GetStockObject(WHITE_BRUSH));
    }
    DeleteObject(brush);
}

TEST(Gdi, PolygonWithVerticesFarOutsideFillsItsOwnShape)
{
    // The triangle (0,0), (1e8,5e7), (0,5e7): inside the image it is everything on or below
    // the line y = x / 2. Clamping the far vertex would move that edge to y = x.
    MemoryContext m(100, 100);
    const HBRUSH brush = CreateSolidBrush(0x0000FF);
    SelectObject(m.dc, brush);
    SelectObject(m.dc, GetStockObject(NULL_PEN));
    const POINTAPI points[] = {{0, 0}, {100000000, 50000000}, {0, 50000000}};
    ASSERT_EQ(Polygon(m.dc, points, 3), 1);
    // The samples (50, 30) and (99, 60) tell the two edges apart: both lie below y = x / 2 but
    // above y = x, so a clamped vertex would leave them empty.
    const struct {
        int32_t x, y;
        bool filled;
    } samples[] = {{10, 50, true},  {50, 30, true},  {99, 60, true}, {2, 99, true},
                   {60, 20, false}, {99, 40, false}, {90, 10, false}};
    for (const auto& p : samples)
        EXPECT_EQ(m.Pixel(p.x, p.y) == 0x0000FFu, p.filled) << p.x << "," << p.y;

    // Every vertex beyond the image, all around it: the image lies wholly inside the shape.
    MemoryContext all(50, 50);
    SelectObject(all.dc, brush);
    SelectObject(all.dc, GetStockObject(NULL_PEN));
    // The sides are 4000000000 long, more than 32 bits hold, so edge differences have to be taken
    // in a wider type.
    const POINTAPI around[] = {
        {-2000000000, -2000000000}, {2000000000, -2000000000}, {2000000000, 2000000000}, {-2000000000, 2000000000}};
    ASSERT_EQ(Polygon(all.dc, around, 4), 1);
    for (uint32_t pixel : all.Pixels())
        ASSERT_EQ(pixel, 0x0000FFu);
    // Both contexts hold the same brush, so both must let go of it before it can be deleted.
    SelectObject(m.dc, GetStockObject(WHITE_BRUSH));
    SelectObject(all.dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(brush);
}

TEST(Gdi, BitBltCopiesTheOverlapOfBothImagesOnly)
{
    MemoryContext source(4, 4);
    MemoryContext dest(4, 4);
    // Marks two opposite corners of the source, so each shifted copy shows which source pixel
    // landed where.
    SetPixel(source.dc, 0, 0, 0x112233);
    SetPixel(source.dc, 3, 3, 0x445566);
    // Shifted by (2, 2) with a far too large size: only the overlap moves.
    EXPECT_EQ(BitBlt(dest.dc, 2, 2, 1000000, 1000000, source.dc, 0, 0, SRCCOPY), 1);
    EXPECT_EQ(dest.Pixel(2, 2), 0x112233u);
    EXPECT_EQ(dest.Pixel(1, 1), 0u);
    // With a shift of -3 only source pixel (3, 3) still falls on the destination, at (0, 0).
    EXPECT_EQ(BitBlt(dest.dc, -3, -3, 4, 4, source.dc, 0, 0, SRCCOPY), 1);
    EXPECT_EQ(dest.Pixel(0, 0), 0x445566u);
    // WHITENESS reads no source, so a source handle of 0 is accepted.
    EXPECT_EQ(BitBlt(dest.dc, 0, 0, 4, 4, 0, 0, 0, WHITENESS), 1);
    EXPECT_EQ(dest.Pixel(3, 3), 0xFFFFFFu);
    EXPECT_EQ(BitBlt(dest.dc, 0, 0, 4, 4, source.dc, 0, 0, 0x12345678), 0);  // unknown operation
}

TEST(Gdi, WindowContextsDrawOnTheFrontImageAndAskForARepaint)
{
    int repaints = 0;
    // The callback holds repaints by reference, so the window must be unregistered before that
    // variable goes out of scope.
    const hWnd window = RegisterWindow(5, 4, [&] { ++repaints; });
    const hDC dc = GetDC(window);
    ASSERT_NE(dc, 0);
    const RECT area{0, 0, 5, 4};
    FillRect(dc, &area, GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(repaints, 1);
    const ImageView front = FrontImage(window);
    EXPECT_EQ(front.Width, 5);
    EXPECT_EQ(front.Height, 4);
    // The last pixel of the 5 x 4 image. The front image keeps a full top byte above the colour,
    // hence eight digits of F.
    EXPECT_EQ(front.At(4, 3), 0xFFFFFFFFu);
    EXPECT_EQ(SelectObject(dc, CreateCompatibleBitmap(dc, 1, 1)), 0);  // no bitmaps in window contexts
    // A context can only be released through its own window. The refusal leaves it valid, so the
    // correct call below still returns 1.
    EXPECT_EQ(ReleaseDC(window + 1, dc), 0);
    EXPECT_EQ(ReleaseDC(window, dc), 1);
    EXPECT_TRUE(UnregisterWindow(window));
    EXPECT_EQ(FrontImage(window).Pixels, nullptr);
    EXPECT_EQ(GetDC(window), 0);
}

TEST(Gdi, RecorderCapturesCallsWithArgumentsAndResults)
{
    MemoryContext m(8, 8);
    // Started after the memory context is set up, so the log holds just the two calls made below.
    ScopedRecorder recorder;
    const POINTAPI points[3] = {{1, 1}, {5, 1}, {5, 5}};
    Polyline(m.dc, points, 3);
    MoveToEx(m.dc, 2, 3, nullptr);
    ASSERT_EQ(recorder.Calls().size(), 2u);
    const RecordedCall& line = recorder.Calls()[0];
    EXPECT_EQ(line.Name, "Polyline");
    // Args keeps the handle and the count; the array is copied into Points, so the log does not
    // depend on the caller's memory.
    EXPECT_EQ(line.Args, (std::vector<int64_t>{m.dc, 3}));
    EXPECT_EQ(line.Points, (std::vector<POINTAPI>(points, points + 3)));
    EXPECT_EQ(line.Result, 1);
    // The null pointer for the old position is left out of the text, which lists only the handle
    // and the coordinates.
    EXPECT_EQ(recorder.Calls()[1].ToString(), "MoveToEx(" + std::to_string(m.dc) + ", 2, 3) = 1");
    // Hands over the log and ends the recording, so the Polyline below is not captured and the
    // current log is empty.
    const std::vector<RecordedCall> log = StopRecording();
    EXPECT_EQ(log.size(), 2u);
    Polyline(m.dc, points, 3);
    EXPECT_TRUE(RecordedCalls().empty());
}
