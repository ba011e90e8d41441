/*
 * Checks shapes in three ways: the points computed for a star, the arguments that reach the
 * platform, and the pixels left in a surface's buffer. A drawing object holds a target context;
 * one obtained from a CDraw aims at that surface's buffer and uses the pen and brush selected
 * there, so these are set before drawing. Empty point lists and impossible star sizes fail before
 * the platform is called. Without a context the calls still go out, and the platform turns them
 * down without an error being raised.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "vellumkit/CConstructors.h"
#include "vellumkit/CDraw.h"
#include "vellumkit/CDrawingObjects.h"
#include "vellumkit/OffscreenWindow.h"
#include "vellumkit/gdi.h"

using namespace vellumkit;
using vellumkit::test_support::ErrorOf;

TEST(CDrawingObjects, StarAlternatesOuterAndInnerPointsClockwiseFromTheRight)
{
    // Even entries lie on the outer radius 50 and odd ones on the inner radius 20, 36 degrees
    // apart. Entry 1 is 100 + 20 x cos 36 = 116.18 and 100 + 20 x sin 36 = 111.76, rounded to 116,
    // 112. As y grows downwards, rising angles run clockwise.
    const std::vector<POINTAPI> expected = {{150, 100}, {116, 112}, {115, 148}, {94, 119}, {60, 129},
                                            {80, 100},  {60, 71},   {94, 81},   {115, 52}, {116, 88}};
    EXPECT_EQ(CDrawingObjects::StarPoints(100, 100, 20, 50, 5, 0), expected);
}

TEST(CDrawingObjects, StarPhaseTurnsItCounterClockwise)
{
    // The phase is taken off the angle: at a quarter turn the first outer point has y = 100 + 50 x
    // sin(-90 degrees) = 50, straight above the centre.
    const auto points = CDrawingObjects::StarPoints(100, 100, 20, 50, 5, 3.1415926535 / 2);
    EXPECT_EQ(points.front(), (POINTAPI{100, 50}));
}

TEST(CDrawingObjects, StarWithOnePointIsTwoOppositePoints)
{
    // The step is 180 degrees: 10 + 6 = 16 on the outer radius, then 10 - 4 = 6 on the inner one.
    EXPECT_EQ(CDrawingObjects::StarPoints(10, 10, 4, 6, 1, 0), (std::vector<POINTAPI>{{16, 10}, {6, 10}}));
}

TEST(CDrawingObjects, StarFailuresDrawNothing)
{
    OffscreenWindow window(20, 20);
    const auto surface = CConstructors::NewCDraw(window);
    gdi::ScopedRecorder recorder;
    EXPECT_EQ(ErrorOf([&] { surface->Drawing()->Star(5, 5, 1, 2, 0, 0); }), 9);
    EXPECT_EQ(ErrorOf([&] { surface->Drawing()->Star(5, 5, 1, 2, -3, 0); }), 9);
    // A star has twice as many vertices as points, and 2 x 1073741824 = 2147483648 is one more
    // than a signed 32-bit number holds.
    EXPECT_EQ(ErrorOf([&] { surface->Drawing()->Star(5, 5, 1, 2, 1073741824, 0); }), 6);
    // Here the count is fine, but the first outer point would lie at 2147483000 + 2000, above
    // 2147483647.
    EXPECT_EQ(ErrorOf([&] { surface->Drawing()->Star(2147483000, 5, 1, 2000, 5, 0); }), 6);
    EXPECT_TRUE(recorder.Calls("Polygon").empty());
    // The same object still draws after the failures, and four points give eight vertices.
    surface->Drawing()->Star(10, 10, 3, 8, 4, 0);
    ASSERT_EQ(recorder.Calls("Polygon").size(), 1u);
    EXPECT_EQ(recorder.Calls("Polygon")[0].Args[1], 8);
}

TEST(CDrawingObjects, PointLeavesTheCurrentPositionForTheNextLine)
{
    OffscreenWindow window(30, 20);
    const auto surface = CConstructors::NewCDraw(window);
    surface->Clear(0);
    surface->SetPen(surface->AddPen(PS_SOLID, 1, 0xFFFFFF));
    surface->Drawing()->Point(10, 10);
    surface->Drawing()->DrawLine(20, 10);
    POINTAPI position{};
    // MoveToEx hands back the previous position, which is what is wanted here; the move to 0, 0
    // does not matter to the test.
    gdi::MoveToEx(surface->DC(), 0, 0, &position);
    EXPECT_EQ(position, (POINTAPI{20, 10}));
    EXPECT_EQ(gdi::GetPixel(surface->DC(), 10, 10), 0xFFFFFFu);
    EXPECT_EQ(gdi::GetPixel(surface->DC(), 19, 10), 0xFFFFFFu);
    EXPECT_EQ(gdi::GetPixel(surface->DC(), 20, 10), 0u);  // the last pixel stays out
    EXPECT_EQ(gdi::GetPixel(surface->DC(), 9, 10), 0u);
}

TEST(CDrawingObjects, PolylinePassesThePointsUnchangedAndFailsWhenEmpty)
{
    OffscreenWindow window(10, 10);
    const auto surface = CConstructors::NewCDraw(window);
    gdi::ScopedRecorder recorder;
    // A single point makes no line but is still passed on, whereas an empty list is stopped before
    // the platform is called.
    surface->Drawing()->Polyline({{5, 5}});
    EXPECT_EQ(ErrorOf([&] { surface->Drawing()->Polyline({}); }), 9);
    EXPECT_EQ(ErrorOf([&] { surface->Drawing()->Polygon({}); }), 9);
    const auto lines = recorder.Calls("Polyline");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].Args, (std::vector<int64_t>{surface->DC(), 1}));
    EXPECT_EQ(lines[0].Points, (std::vector<POINTAPI>{{5, 5}}));
}

TEST(CDrawingObjects, MembersHandTheirArgumentsToThePlatformInOrder)
{
    OffscreenWindow window(10, 10);
    const auto surface = CConstructors::NewCDraw(window);
    const auto drawing = surface->Drawing();
    const int64_t dc = surface->DC();
    gdi::ScopedRecorder recorder;
    drawing->Arc(1, 2, 3, 4, 5, 6, 7, 8);
    drawing->Chord(1, 2, 3, 4, 5, 6, 7, 8);
    drawing->Pie(1, 2, 3, 4, 5, 6, 7, 8);
    drawing->Ellipse(1, 2, 3, 4);
    // The corners are given in reverse order and must arrive that way: nothing sorts them.
    drawing->Rectangle(4, 3, 2, 1);
    drawing->RoundRect(1, 2, 3, 4, 5, 6);
    drawing->Locate(7, 8);
    const std::vector<std::pair<std::string, std::vector<int64_t>>> expected = {
        {"Arc", {dc, 1, 2, 3, 4, 5, 6, 7, 8}},
        {"Chord", {dc, 1, 2, 3, 4, 5, 6, 7, 8}},
        {"Pie", {dc, 1, 2, 3, 4, 5, 6, 7, 8}},
        {"Ellipse", {dc, 1, 2, 3, 4}},
        {"Rectangle", {dc, 4, 3, 2, 1}},
        {"RoundRect", {dc, 1, 2, 3, 4, 5, 6}},
        {"MoveToEx", {dc, 7, 8}},
    };
    // Comparing the totals catches extra calls and keeps the index in the loop within both lists.
    ASSERT_EQ(recorder.Calls().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(recorder.Calls()[i].Name, expected[i].first);
        EXPECT_EQ(recorder.Calls()[i].Args, expected[i].second);
    }
}

TEST(CDrawingObjects, ADrawingObjectWithoutAContextDoesNothing)
{
    // A surface that is drawn on nowhere else: its pixels must stay as they are.
    OffscreenWindow window(12, 12);
    const auto surface = CConstructors::NewCDraw(window);
    surface->Clear(0x102030);
    surface->SetPen(surface->AddPen(PS_SOLID, 1, 0xFFFFFF));
    surface->SetBrush(surface->AddSolidBrush(0x00FF00));
    // The flip gives the window a known picture as well, since a stray draw could hit either the
    // buffer or the window.
    surface->Flip();
    const hDC dc = surface->DC();
    const auto pixels = [&] {
        std::vector<uint32_t> out;
        for (int32_t y = 0; y < 12; ++y)
            for (int32_t x = 0; x < 12; ++x)
                out.push_back(gdi::GetPixel(dc, x, y));
        return out;
    };
    const auto front = [&] {
        std::vector<uint32_t> out;
        const gdi::ImageView view = window.FrontImage();
        for (int32_t y = 0; y < view.Height; ++y)
            for (int32_t x = 0; x < view.Width; ++x)
                out.push_back(view.At(x, y));
        return out;
    };
    const std::vector<uint32_t> before = pixels();
    const std::vector<uint32_t> frontBefore = front();
    ASSERT_EQ(before, std::vector<uint32_t>(144, 0x102030u));
    ASSERT_EQ(frontBefore.size(), 144u);

    CDrawingObjects loose;
    EXPECT_EQ(loose.TargetDC(), 0);
    gdi::ScopedRecorder recorder;
    EXPECT_NO_THROW({
        loose.Locate(1, 1);
        loose.DrawLine(3, 3);
        loose.Point(4, 4);
        loose.Arc(0, 0, 10, 10, 10, 5, 0, 5);
        loose.Chord(0, 0, 10, 10, 10, 5, 0, 5);
        loose.Pie(0, 0, 10, 10, 10, 5, 0, 5);
        loose.Ellipse(0, 0, 10, 10);
        loose.Rectangle(0, 0, 10, 10);
        loose.RoundRect(0, 0, 10, 10, 3, 3);
        loose.Polygon({{0, 0}, {9, 0}, {9, 9}});
        loose.Polyline({{0, 0}, {5, 5}});
        loose.Star(1, 1, 1, 2, 3, 0);
    });
    // Every member reached the platform with context 0, which refused it.
    const std::vector<std::string> names = {"MoveToEx", "LineTo",   "MoveToEx", "LineTo",    "Arc",
                                            "Chord",    "Pie",      "Ellipse",  "Rectangle", "RoundRect",
                                            "Polygon",  "Polyline", "Polygon"};
    // Twelve members give thirteen calls, as Point needs both a move and a line. The star goes out
    // as the last Polygon.
    ASSERT_EQ(recorder.Calls().size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        const gdi::RecordedCall& call = recorder.Calls()[i];
        EXPECT_EQ(call.Name, names[i]);
        ASSERT_FALSE(call.Args.empty()) << call.ToString();
        EXPECT_EQ(call.Args[0], 0) << call.ToString();
        EXPECT_EQ(call.Result, 0) << call.ToString();
    }
    // The star's points are worked out in full even when there is no context to draw on.
    EXPECT_EQ(recorder.Calls().back().Points, CDrawingObjects::StarPoints(1, 1, 1, 2, 3, 0));
    // The failures are not errors of the drawing object, and nothing was drawn anywhere.
    EXPECT_EQ(pixels(), before);
    EXPECT_EQ(front(), frontBefore);
}

TEST(CDrawingObjects, ShapesFillWithTheBrushAndOutlineWithThePen)
{
    OffscreenWindow window(40, 30);
    const auto surface = CConstructors::NewCDraw(window);
    surface->Clear(0);
    surface->SetPen(surface->AddPen(PS_SOLID, 1, 0x0000FF));
    surface->SetBrush(surface->AddSolidBrush(0x00FF00));
    surface->Drawing()->Rectangle(2, 2, 10, 8);
    const hDC dc = surface->DC();
    EXPECT_EQ(gdi::GetPixel(dc, 2, 2), 0x0000FFu);  // outline corner
    EXPECT_EQ(gdi::GetPixel(dc, 9, 7), 0x0000FFu);  // far corner, inside the right/bottom edge
    EXPECT_EQ(gdi::GetPixel(dc, 10, 8), 0u);        // right and bottom edges excluded
    EXPECT_EQ(gdi::GetPixel(dc, 5, 5), 0x00FF00u);  // interior
    surface->Drawing()->Ellipse(20, 5, 36, 25);
    // This is the middle of the box: (20 + 36) / 2 = 28 and (5 + 25) / 2 = 15.
    EXPECT_EQ(gdi::GetPixel(dc, 28, 15), 0x00FF00u);
    EXPECT_EQ(gdi::GetPixel(dc, 20, 5), 0u);  // the box corner is outside the ellipse
    // With radius 8 around 10, 20 the star spans x 2 to 18, clear of the ellipse that starts at
    // 20, so the green at its centre comes from this call.
    surface->Drawing()->Star(10, 20, 3, 8, 5, 0);
    EXPECT_EQ(gdi::GetPixel(dc, 10, 20), 0x00FF00u);
}
