/*
 * Takes a CDraw surface from binding to teardown and compares the recorded platform calls and the
 * state of its contexts with what is expected. Binding to a window makes an off-screen buffer,
 * while the tables of pens, brushes and fonts outlive a change of buffer. AddPen and its like
 * return slot numbers, which SetPen and its like turn into platform handles, so the two kinds must
 * not be mixed up. Drawing goes to the buffer and reaches the window on Flip. The brush behind
 * Clear is shared between surfaces through modGDI.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "TestSupport.h"
#include "modGDI.h"
#include "vellumkit/CConstructors.h"
#include "vellumkit/CDraw.h"
#include "vellumkit/CDrawingObjects.h"
#include "vellumkit/OffscreenWindow.h"
#include "vellumkit/gdi.h"

using namespace vellumkit;
using vellumkit::test_support::ErrorOf;
using vellumkit::test_support::FakeTarget;

namespace {

int CountCalls(const std::vector<gdi::RecordedCall>& calls, const std::string& name)
{
    return int(std::count_if(calls.begin(), calls.end(), [&](const auto& c) { return c.Name == name; }));
}

}  // namespace

TEST(CDraw, EveryOperationNeedingTheBufferFailsWith91BeforeBinding)
{
    CDraw surface;
    const std::function<void()> calls[] = {
        [&] { surface.DC(); },
        [&] { surface.AddFont("Arial", 10, FW_NORMAL, False, False, False, 0); },
        [&] { surface.SetPen(0); },
        [&] { surface.SetBrush(0); },
        [&] { surface.SetFont(0); },
        [&] { surface.TextColour(); },
        [&] { surface.SetTextColour(255); },
        [&] { surface.BitBlt(0, 0, 0, 1, 1); },
        [&] { surface.TextOut("x", 0, 0); },
        [&] { surface.Flip(); },
        [&] { surface.Clear(); },
        [&] { surface.SetPen(-1); },  // the missing buffer is found first
    };
    for (const auto& call : calls)
        EXPECT_EQ(ErrorOf(call), 91);
    // Pens and brushes need no buffer.
    EXPECT_EQ(surface.AddPen(PS_SOLID, 1, 0), 0);
    // Both brush calls fill one table, so the hatched brush gets slot 1, while pens count from 0
    // in a table of their own.
    EXPECT_EQ(surface.AddSolidBrush(0), 0);
    EXPECT_EQ(surface.AddBrush(BS_HATCHED, 0, HS_CROSS), 1);
}

TEST(CDraw, BindingToAnythingButAFormOrPictureBoxIsRefused)
{
    OffscreenWindow window(20, 10);
    CDraw surface;
    surface.SetViewPort(window);
    // The refused target is 50 x 50, so a width still at 20 below shows that its size was not
    // taken over before the check.
    const FakeTarget other(ViewTargetKind::Other, window.WindowHandle(), 50, 50);
    try {
        surface.SetViewPort(other);
        FAIL() << "binding to an unknown control must fail";
    } catch (const RaisedError& e) {
        EXPECT_EQ(e.Number(), -2147221504);
        EXPECT_EQ(e.Source(), "CDraw:ViewPort");
        EXPECT_EQ(e.Description(), "Invalid target control");
        EXPECT_STREQ(e.what(), "Invalid target control");
    }
    EXPECT_EQ(surface.Width(), 20);  // the previous binding stays
    EXPECT_EQ(ErrorOf([&] { CConstructors::NewCDraw(other); }), -2147221504);
}

TEST(CDraw, BindingReadsTheInnerSizeAndMakesABufferOfThatSize)
{
    OffscreenWindow box(300, 200);
    const auto surface = CConstructors::NewCDraw(box);
    EXPECT_EQ(surface->ViewPortWnd(), box.WindowHandle());
    EXPECT_EQ(surface->Width(), 300);
    EXPECT_EQ(surface->Height(), 200);
    // The buffer's own bitmap is measured too, since Width and Height could be right while the
    // bitmap is not.
    const gdi::ImageView buffer = gdi::ContextPixels(surface->DC());
    EXPECT_EQ(buffer.Width, 300);
    EXPECT_EQ(buffer.Height, 200);
    EXPECT_EQ(surface->Drawing()->TargetDC(), surface->DC());
}

TEST(CDraw, RebindingReplacesTheBufferAndKeepsTheTables)
{
    OffscreenWindow a(30, 20), b(40, 10);
    const auto surface = CConstructors::NewCDraw(a);
    // The returned value is a slot number in the pen table, not the platform's pen, which is why
    // it stays usable after the buffer is replaced.
    const HANDLE pen = surface->AddPen(PS_SOLID, 1, 255);
    const hDC firstBuffer = surface->DC();
    surface->SetPen(pen);
    surface->SetViewPort(b);
    EXPECT_NE(surface->DC(), firstBuffer);
    EXPECT_FALSE(gdi::IsObject(firstBuffer));
    // The drawing object has to follow to the new context, as the old one no longer exists.
    EXPECT_EQ(surface->Drawing()->TargetDC(), surface->DC());
    EXPECT_EQ(gdi::ContextPixels(surface->DC()).Width, 40);
    // The new context starts with the default pen; the table still has ours.
    EXPECT_EQ(gdi::GetCurrentObject(surface->DC(), gdi::OBJ_PEN), gdi::GetStockObject(gdi::BLACK_PEN));
    surface->SetPen(pen);
    EXPECT_NE(gdi::GetCurrentObject(surface->DC(), gdi::OBJ_PEN), gdi::GetStockObject(gdi::BLACK_PEN));
}

TEST(CDraw, AddFontAsksForTheCharacterHeightAndTenthsOfADegree)
{
    OffscreenWindow window(10, 10);
    const auto surface = CConstructors::NewCDraw(window);
    struct Case {
        int32_t size;
        double orientation;
        int64_t height;
        int64_t tenths;
    };
    // A size in points becomes a negative height at 96 dots per inch: 10 x 96 / 72 = 13.33 gives
    // -13, and 8 comes to 10.67, so -11. Angles times ten round half to even, so 0.25 gives 2 and
    // 0.35 gives 4. In the last case -1610612736 x 96 / 72 = -2147483648, whose negation would be
    // one above INT32_MAX, the value expected instead.
    const Case cases[] = {{10, 45, -13, 450},
                          {10, 0.25, -13, 2},
                          {12, 0.35, -16, 4},
                          {8, -0.05, -11, 0},
                          // the height scales to the lowest 32-bit value, which has no negation
                          {-1610612736, 0, INT32_MAX, 0}};
    for (const Case& c : cases) {
        gdi::ScopedRecorder recorder;
        surface->AddFont("Lucida Console", c.size, FW_BOLD, True, False, True, c.orientation);
        const auto fonts = recorder.Calls("CreateFontA");
        ASSERT_EQ(fonts.size(), 1u);
        // The angle is passed twice, as escapement and as orientation, and the three style flags
        // arrive as 1, 0, 1.
        EXPECT_EQ(fonts[0].Args,
                  (std::vector<int64_t>{c.height, 0, c.tenths, c.tenths, 700, 1, 0, 1, 255, 0, 0, 0, 0}));
        EXPECT_EQ(fonts[0].Text, "Lucida Console");
        ASSERT_EQ(recorder.Calls("GetDeviceCaps").size(), 1u);
        EXPECT_EQ(recorder.Calls("GetDeviceCaps")[0].Args[1], 90);
    }
}

TEST(CDraw, AddFontWithAnOrientationBeyond32BitsFailsBeforeMakingAFont)
{
    OffscreenWindow window(10, 10);
    const auto surface = CConstructors::NewCDraw(window);
    gdi::ScopedRecorder recorder;
    // 3e8 x 10 = 3e9 is above 2147483647. The conversion fails before a slot is taken, so the next
    // font still gets number 0.
    EXPECT_EQ(ErrorOf([&] { surface->AddFont("Arial", 10, FW_NORMAL, False, False, False, 3e8); }), 6);
    EXPECT_TRUE(recorder.Calls("CreateFontA").empty());
    EXPECT_EQ(surface->AddFont("Arial", 10, FW_NORMAL, False, False, False, 0), 0);  // no slot was used
}

TEST(CDraw, SetPenWithARemovedPenLeavesTheSelectionAsItWas)
{
    OffscreenWindow window(10, 10);
    const auto surface = CConstructors::NewCDraw(window);
    const HANDLE red = surface->AddPen(PS_SOLID, 1, 0x0000FF);
    const HANDLE green = surface->AddPen(PS_SOLID, 1, 0x00FF00);
    surface->SetPen(red);
    const int32_t selected = gdi::GetCurrentObject(surface->DC(), gdi::OBJ_PEN);
    surface->RemovePen(green);
    gdi::ScopedRecorder recorder;
    surface->SetPen(green);
    ASSERT_EQ(recorder.Calls("SelectObject").size(), 1u);
    EXPECT_EQ(recorder.Calls("SelectObject")[0].Args[1], 0);  // the empty slot yields handle 0
    // The platform refuses handle 0 and keeps the current pen, so an empty slot passes without an
    // error, while a negative slot number fails with 9.
    EXPECT_EQ(gdi::GetCurrentObject(surface->DC(), gdi::OBJ_PEN), selected);
    EXPECT_EQ(ErrorOf([&] { surface->SetPen(-1); }), 9);
    EXPECT_EQ(ErrorOf([&] { surface->RemoveBrush(-2); }), 9);
}

TEST(CDraw, RemovedObjectsAreDestroyedOnceNoLongerSelected)
{
    OffscreenWindow window(10, 10);
    const auto surface = CConstructors::NewCDraw(window);
    const HANDLE first = surface->AddPen(PS_SOLID, 1, 1);
    const HANDLE second = surface->AddPen(PS_SOLID, 1, 2);
    surface->SetPen(first);
    // This is the platform's handle, needed to ask about the pen once its slot is empty.
    const int32_t firstPen = gdi::GetCurrentObject(surface->DC(), gdi::OBJ_PEN);
    surface->RemovePen(first);  // still selected: it waits
    EXPECT_TRUE(gdi::IsObject(firstPen));
    // A pen still selected in a context can't be deleted, so the removal is completed here, when
    // another pen takes its place.
    surface->SetPen(second);
    EXPECT_FALSE(gdi::IsObject(firstPen));
}

TEST(CDraw, BitBltWithOnlyItsRequiredArgumentsCopiesToTheOriginWithSourceCopy)
{
    OffscreenWindow window(10, 10);
    const auto surface = CConstructors::NewCDraw(window);
    // The test owns this context and deletes it at the end; the surface merely copies from it.
    const hDC source = gdi::CreateCompatibleDC(0);
    gdi::ScopedRecorder recorder;
    surface->BitBlt(source, 1, 2, 3, 4);
    const auto blts = recorder.Calls("BitBlt");
    ASSERT_EQ(blts.size(), 1u);
    // The surface's BitBlt takes the source first, the platform the target first. So 1, 2 move
    // towards the end, 3 x 4 is the size, and 0, 0 is the default target.
    EXPECT_EQ(blts[0].Args, (std::vector<int64_t>{surface->DC(), 0, 0, 3, 4, source, 1, 2, 13369376}));
    gdi::DeleteDC(source);
}

TEST(CDraw, TextColourGoesToTheBufferContext)
{
    OffscreenWindow window(10, 10);
    const auto surface = CConstructors::NewCDraw(window);
    EXPECT_EQ(surface->TextColour(), 0u);
    surface->SetTextColour(0x123456);
    EXPECT_EQ(surface->TextColour(), 0x123456u);
    // The context itself is asked as well, so a colour merely remembered by the surface would not
    // pass.
    EXPECT_EQ(gdi::GetTextColor(surface->DC()), 0x123456u);
}

TEST(CDraw, ClearFillsTheBufferAndMakesTheSharedBrushOnlyWhenTheColourChanges)
{
    OffscreenWindow window(8, 6);
    const auto surface = CConstructors::NewCDraw(window);
    gdi::ScopedRecorder recorder;
    surface->Clear(255);
    EXPECT_EQ(gdi::GetPixel(surface->DC(), 7, 5), 255u);
    surface->Clear(255);
    surface->Clear(0);
    EXPECT_EQ(gdi::GetPixel(surface->DC(), 0, 0), 0u);
    EXPECT_EQ(gdi::GetPixel(surface->DC(), 7, 5), 0u);
    const auto& calls = recorder.Calls();
    EXPECT_EQ(CountCalls(calls, "CreateBrushIndirect"), 2);  // red once, then black
    EXPECT_EQ(CountCalls(calls, "FillRect"), 3);
    const auto brushes = recorder.Calls("CreateBrushIndirect");
    EXPECT_EQ(brushes[0].Args, (std::vector<int64_t>{BS_SOLID, 255, 0}));
    const auto fills = recorder.Calls("FillRect");
    // The far corner is exclusive: 8, 6 fills up to pixel 7, 5, the one read after the first
    // clear.
    EXPECT_EQ(fills[0].Points, (std::vector<POINTAPI>{{0, 0}, {8, 6}}));
}

TEST(CDraw, ClearBrushIsSharedBetweenSurfaces)
{
    OffscreenWindow a(4, 4), b(4, 4);
    const auto first = CConstructors::NewCDraw(a);
    const auto second = CConstructors::NewCDraw(b);
    first->Clear(0x00FF00);
    const int32_t brush = modGDI::ClearBrushHandle();
    second->Clear(0x00FF00);
    // The handles are compared because a second brush of the same colour would paint the same
    // pixels and go unnoticed.
    EXPECT_EQ(modGDI::ClearBrushHandle(), brush);
    EXPECT_EQ(gdi::GetPixel(second->DC(), 3, 3), 0x00FF00u);
}

TEST(CDraw, FlipShowsTheClearedBufferInTheWindow)
{
    int repaints = 0;
    OffscreenWindow window(12, 9);
    gdi::SetRepaintCallback(window.WindowHandle(), [&] { ++repaints; });
    const auto surface = CConstructors::NewCDraw(window);
    surface->Clear(0x336699);
    EXPECT_EQ(window.FrontImage().At(5, 5), 0xFF000000u);  // nothing shown before the flip
    surface->Flip();
    EXPECT_EQ(repaints, 1);
    const gdi::ImageView front = window.FrontImage();
    // Front pixels have red above blue, the reverse of the colours given to Clear: 0x336699 turns
    // into 0x996633 under an alpha of 0xFF. The four corners and an inner point catch a copy that
    // is too small or shifted.
    for (const auto& [x, y] : {std::pair{0, 0}, {11, 0}, {0, 8}, {11, 8}, {6, 4}})
        EXPECT_EQ(front.At(x, y), 0xFF996633u) << x << "," << y;
}

TEST(CDraw, TeardownDestroysRecordedObjectsAfterDeselectingThem)
{
    OffscreenWindow window(10, 10);
    int32_t pen = 0, brush = 0, buffer = 0;
    {
        const auto surface = CConstructors::NewCDraw(window);
        surface->SetPen(surface->AddPen(PS_DASH, 1, 7));
        surface->SetBrush(surface->AddSolidBrush(9));
        surface->AddFont("Arial", 10, FW_NORMAL, False, False, False, 0);
        surface->Clear(5);
        pen = gdi::GetCurrentObject(surface->DC(), gdi::OBJ_PEN);
        brush = gdi::GetCurrentObject(surface->DC(), gdi::OBJ_BRUSH);
        buffer = surface->DC();
        // Recording starts as the last statement of the block, so the list holds just what
        // destroying the surface does.
        gdi::StartRecording();
    }
    const std::vector<gdi::RecordedCall> calls = gdi::StopRecording();
    EXPECT_FALSE(gdi::IsObject(pen));
    EXPECT_FALSE(gdi::IsObject(brush));
    EXPECT_FALSE(gdi::IsObject(buffer));
    // No other surface is alive here, so the shared clear brush goes too and its handle falls back
    // to 0.
    EXPECT_EQ(modGDI::ClearBrushHandle(), 0);
    // Every DeleteObject of the teardown succeeded: nothing was still selected.
    int deletes = 0;
    for (const auto& call : calls)
        if (call.Name == "DeleteObject") {
            ++deletes;
            EXPECT_EQ(call.Result, 1) << call.ToString();
        }
    EXPECT_EQ(deletes, 5);  // pen, brush, font, buffer bitmap, clear brush
    // ReleaseDC gives back the window's context, while DeleteDC destroys the buffer's.
    EXPECT_EQ(CountCalls(calls, "ReleaseDC"), 1);
    EXPECT_EQ(CountCalls(calls, "DeleteDC"), 1);
}

TEST(CDraw, AnUnboundSurfaceDestroysOnlyItsOwnObjects)
{
    gdi::ScopedRecorder recorder;
    {
        CDraw surface;
        surface.AddPen(PS_SOLID, 1, 0);
    }
    const auto deletes = recorder.Calls("DeleteObject");
    // Without a binding or a Clear there is no window context, buffer bitmap or clear brush to
    // release, which leaves the one pen.
    ASSERT_EQ(deletes.size(), 1u);
    EXPECT_EQ(deletes[0].Args[0], recorder.Calls("CreatePen")[0].Result);
    EXPECT_EQ(recorder.Calls("ReleaseDC").size(), 0u);
}
