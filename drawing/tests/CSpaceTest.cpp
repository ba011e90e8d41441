/*
 * Builds a CSpace on an off-screen CDraw surface and checks the chain from stored 3D vertices
 * through projected pixels to recorded drawing calls. Add projects a strip before it takes a slot,
 * and later changes to the angle, view port or vertices project the stored strips again. Drawing
 * then uses the projected points and a pen that the space holds on its surface. The failure cases
 * compare error numbers and also check which state survives: vertices, old points, settings and
 * free slots.
 */
#include <gtest/gtest.h>

#include <memory>

#include "TestSupport.h"
#include "vellumkit/CConstructors.h"
#include "vellumkit/CDraw.h"
#include "vellumkit/CSpace.h"
#include "vellumkit/OffscreenWindow.h"
#include "vellumkit/gdi.h"

using namespace vellumkit;
using vellumkit::test_support::ErrorOf;

namespace {

// A space set up on its own off-screen surface.
struct SpaceOn {
    // The order of these members matters: they are initialised in declaration order, and the
    // surface needs the window as the space needs the surface. Destruction runs the other way
    // round, so the space lets go of its surface first.
    OffscreenWindow window;
    std::shared_ptr<CDraw> surface;
    std::shared_ptr<CSpace> space;
    SpaceOn(int32_t w, int32_t h)
        : window(w, h), surface(CConstructors::NewCDraw(window)), space(CConstructors::NewCSpace(surface))
    {
    }
    // Sends one vertex through a strip of its own. The point is copied out before Remove, because
    // a removed slot has no points, and the slot is free again for the next call.
    POINTAPI Project(const POINT3D& v)
    {
        const HANDLE h = space->Add({v});
        const POINTAPI p = space->Points(h).at(0);
        space->Remove(h);
        return p;
    }
};

// The first vertex is the origin, which makes its depth division 0 / 0 when the angle is 0.
const std::vector<POINT3D> kPair = {{0, 0, 0}, {1, 1, 1}};

}  // namespace

TEST(CSpace, SetUpGivesTheDefaultViewPortAngleAndWhiteWires)
{
    SpaceOn s(400, 300);
    EXPECT_EQ(s.space->ViewPort(), (RECT{-10, 10, 10, -10}));
    EXPECT_EQ(s.space->Angle(), 2.5);
    EXPECT_EQ(s.space->Colour(), 16777215u);
    EXPECT_EQ(s.space->HighestSlot(), 10);
}

TEST(CSpace, ProjectsObliquelyOntoA400By300Surface)
{
    SpaceOn s(400, 300);
    struct Case {
        POINT3D vertex;
        POINTAPI pixel;
    };
    // The view port is 20 units wide and high, so a unit is 400 / 20 = 20 pixels across and 300 /
    // 20 = 15 down. Depth moves a point right and up by z / angle units: 2.5 / 2.5 = 1 unit turns
    // (200, 150) into (220, 135).
    const Case cases[] = {
        {{0, 0, 0}, {200, 150}}, {{10, 10, 0}, {400, 0}},   {{-10, -10, 0}, {0, 300}},
        {{1, 0, 0}, {220, 150}}, {{0, 0, 2.5}, {220, 135}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(s.Project(c.vertex), c.pixel) << c.vertex.x << "," << c.vertex.y << "," << c.vertex.z;

    s.space->SetAngle(5);
    EXPECT_EQ(s.Project({0, 0, 2.5}), (POINTAPI{210, 142}));  // 142.5 rounds half to even

    s.space->SetAngle(2.5);
    s.space->SetViewPort(CConstructors::MakeRect(10, 10, -10, -10));  // x mirrored
    // Mirroring does not turn the depth shift round: it still adds 20 pixels to the right, while x
    // = 5 goes left, to 200 - 5 x 20 = 100.
    EXPECT_EQ(s.Project({0, 0, 2.5}), (POINTAPI{220, 135}));
    EXPECT_EQ(s.Project({5, 0, 0}), (POINTAPI{100, 150}));
}

TEST(CSpace, ProjectsWithTheProgramsViewPortOntoA500By400Surface)
{
    SpaceOn s(500, 400);
    s.space->SetViewPort(CConstructors::MakeRect(-50, 50, 50, -50));
    // One unit is 5 pixels across and 4 down here. A depth of 10 gives 10 / 2.5 = 4 units, so 20
    // pixels right and 16 up.
    EXPECT_EQ(s.Project({0, 0, 0}), (POINTAPI{250, 200}));
    EXPECT_EQ(s.Project({50, 50, 0}), (POINTAPI{500, 0}));
    EXPECT_EQ(s.Project({0, 0, 10}), (POINTAPI{270, 184}));
}

TEST(CSpace, ChangingTheProjectionProjectsStoredStripsAgain)
{
    SpaceOn s(400, 300);
    const HANDLE h = s.space->Add({{0, 0, 2.5}});
    EXPECT_EQ(s.space->Points(h)[0], (POINTAPI{220, 135}));
    s.space->SetAngle(5);
    EXPECT_EQ(s.space->Points(h)[0], (POINTAPI{210, 142}));
    s.space->SetViewPort(CConstructors::MakeRect(-20, 20, 20, -20));
    // Both changes count together: 2.5 / 5 = 0.5 unit at 10 by 7.5 pixels per unit gives x = 205
    // and y = 150 - 3.75 = 146.25, rounded to 146.
    EXPECT_EQ(s.space->Points(h)[0], (POINTAPI{205, 146}));
}

TEST(CSpace, HandsOutTheLowestFreeSlotAndGrowsByTen)
{
    SpaceOn s(100, 100);
    // Slots 0 to 10 exist from the start, so eleven strips fit before the store has to grow.
    for (HANDLE expected = 0; expected <= 10; ++expected)
        EXPECT_EQ(s.space->Add(kPair), expected);
    EXPECT_EQ(s.space->HighestSlot(), 10);
    EXPECT_EQ(s.space->Add(kPair), 11);
    EXPECT_EQ(s.space->HighestSlot(), 20);
    s.space->Remove(3);
    EXPECT_EQ(s.space->Add(kPair), 3);
    s.space->Remove(10);
    EXPECT_TRUE(s.space->Points(10).empty());
    // A slot above the highest is ignored and does not grow the store, whereas a negative one
    // fails.
    s.space->Remove(500);
    EXPECT_EQ(s.space->HighestSlot(), 20);
    EXPECT_EQ(ErrorOf([&] { s.space->Remove(-1); }), 9);
}

TEST(CSpace, AddKeepsItsOwnCopyAndRefusesEmptyStrips)
{
    SpaceOn s(100, 100);
    std::vector<POINT3D> strip = kPair;
    const HANDLE h = s.space->Add(strip);
    strip[0].x = 99;
    EXPECT_EQ(s.space->Vertices(h), kPair);
    EXPECT_EQ(ErrorOf([&] { s.space->Add({}); }), 9);
    EXPECT_EQ(s.space->Add(kPair), 1);  // no slot was taken by the failure
}

TEST(CSpace, TransformsOfAFreeOrUnknownSlotFailWith9AndChangeNothing)
{
    SpaceOn s(100, 100);
    const HANDLE keep = s.space->Add(kPair);
    const HANDLE gone = s.space->Add(kPair);
    s.space->Remove(gone);
    // One slot that was freed, one just above the highest slot 10, and one below zero.
    for (const HANDLE bad : {gone, HANDLE(11), HANDLE(-1)}) {
        EXPECT_EQ(ErrorOf([&] { s.space->Translate(bad, {1, 1, 1}); }), 9);
        EXPECT_EQ(ErrorOf([&] { s.space->Stretch(bad, 2); }), 9);
        EXPECT_EQ(ErrorOf([&] { s.space->Rotate(bad, 10, 0, 0); }), 9);
    }
    EXPECT_EQ(s.space->Vertices(keep), kPair);
}

TEST(CSpace, TransformsChangeTheStoredVerticesAndProjectAgain)
{
    SpaceOn s(400, 300);
    const HANDLE h = s.space->Add({{1, 0, 0}});
    s.space->Translate(h, {1, 0, 0});
    // x goes from 1 to 2, then to 4 when stretched: 200 + 2 x 20 = 240 and 200 + 4 x 20 = 280. The
    // quarter turn about z moves the 4 units onto y, so 150 - 4 x 15 = 90.
    EXPECT_EQ(s.space->Points(h)[0], (POINTAPI{240, 150}));
    s.space->Stretch(h, 2);
    EXPECT_EQ(s.space->Points(h)[0], (POINTAPI{280, 150}));
    s.space->Rotate(h, 0, 0, 90);
    EXPECT_EQ(s.space->Points(h)[0], (POINTAPI{200, 90}));
    s.space->Rotate(h, 0, 0, 270);
    EXPECT_NEAR(s.space->Vertices(h)[0].x, 4, 1e-12);
}

TEST(CSpace, AFailedRotationKeepsEarlierAxesAndTheOldPoints)
{
    SpaceOn s(400, 300);
    const HANDLE h = s.space->Add({{0, 1, 0}});
    const POINTAPI before = s.space->Points(h)[0];
    // The axes are turned in the order x, y, z, and the negative y angle fails only after x is
    // done. Projection comes after the last axis, so vertices and points disagree from here on.
    EXPECT_EQ(ErrorOf([&] { s.space->Rotate(h, 90, -10, 0); }), 9);
    EXPECT_NEAR(s.space->Vertices(h)[0].z, 1, 1e-12);  // the x rotation stayed
    EXPECT_EQ(s.space->Points(h)[0], before);          // not projected again
}

TEST(CSpace, ClearKeepsSettingsAndPen)
{
    SpaceOn s(100, 100);
    s.space->SetAngle(4);
    s.space->SetColour(0x00FF00);
    const HANDLE pen = s.space->Pen();
    s.space->Add(kPair);
    s.space->Add(kPair);
    s.space->Clear();
    EXPECT_EQ(s.space->Angle(), 4);
    EXPECT_EQ(s.space->Colour(), 0x00FF00u);
    EXPECT_EQ(s.space->Pen(), pen);
    EXPECT_EQ(s.space->Add(kPair), 0);
}

TEST(CSpace, ColourChangesKeepPenZeroThenReuseTheFreedSlot)
{
    OffscreenWindow window(50, 50);
    const auto surface = CConstructors::NewCDraw(window);
    const auto space = CConstructors::NewCSpace(surface, 0x0000FF);
    EXPECT_EQ(space->Pen(), 0);
    // The first change leaves pen 0 alone and takes slot 1. Later changes free slot 1 before they
    // add the new pen, so they get the same slot back.
    const HANDLE sequence[] = {1, 1, 1};
    for (const HANDLE expected : sequence) {
        space->SetColour(space->Colour() + 1);
        EXPECT_EQ(space->Pen(), expected);
    }
    // Pen 0 was never removed: the next pen of the surface goes to slot 2.
    EXPECT_EQ(surface->AddPen(PS_SOLID, 1, 0), 2);
}

TEST(CSpace, RenderSelectsThePenAndDrawsOnePolylinePerStripInSlotOrder)
{
    SpaceOn s(200, 100);
    const HANDLE a = s.space->Add({{0, 0, 0}, {5, 5, 0}, {-5, 2, 0}});
    const HANDLE b = s.space->Add({{1, 1, 1}, {2, 2, 2}});
    const HANDLE c = s.space->Add({{-3, 0, 4}, {3, 0, -4}, {0, 0, 0}, {9, 9, 9}});
    s.space->Remove(b);
    gdi::ScopedRecorder recorder;
    s.space->Render();
    const auto& calls = recorder.Calls();
    // GetCurrentObject is a recorded call too, so the count is checked before it is used below.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].Name, "SelectObject");
    EXPECT_EQ(calls[0].Args[0], s.surface->DC());
    EXPECT_EQ(calls[0].Args[1], gdi::GetCurrentObject(s.surface->DC(), gdi::OBJ_PEN));
    EXPECT_EQ(calls[1].Name, "Polyline");
    EXPECT_EQ(calls[1].Points, s.space->Points(a));
    EXPECT_EQ(calls[1].Args[1], 3);
    EXPECT_EQ(calls[2].Name, "Polyline");
    EXPECT_EQ(calls[2].Points, s.space->Points(c));
}

TEST(CSpace, RenderOfAnEmptySpaceOnlySelectsThePen)
{
    SpaceOn s(20, 20);
    gdi::ScopedRecorder recorder;
    s.space->Render();
    ASSERT_EQ(recorder.Calls().size(), 1u);
    EXPECT_EQ(recorder.Calls()[0].Name, "SelectObject");
}

TEST(CSpace, DegenerateProjectionsFailWhenProjectedAndKeepOldPoints)
{
    SpaceOn s(400, 300);
    const HANDLE h = s.space->Add({{1, 0, 2}});
    const POINTAPI before = s.space->Points(h)[0];
    // Left and right are equal, so the width to divide by is 0.
    EXPECT_EQ(ErrorOf([&] { s.space->SetViewPort({5, 10, 5, -10}); }), 11);
    EXPECT_EQ(s.space->ViewPort(), (RECT{5, 10, 5, -10}));  // stored all the same
    EXPECT_EQ(s.space->Points(h)[0], before);
    // A valid view port has to be back before the next step, or the zero width would fail as well
    // and hide what the angle does.
    s.space->SetViewPort({-10, 10, 10, -10});
    EXPECT_EQ(ErrorOf([&] { s.space->SetAngle(0); }), 11);  // z / 0
    s.space->Remove(h);
    s.space->SetAngle(0);                                       // nothing to project: no failure
    EXPECT_EQ(ErrorOf([&] { s.space->Add({{0, 0, 0}}); }), 6);  // 0 / 0
    EXPECT_EQ(ErrorOf([&] { s.space->Add({{0, 0, 1}}); }), 11);
    s.space->SetAngle(2.5);
    EXPECT_EQ(s.space->Add(kPair), 0);  // failed adds took no slot
}

TEST(CSpace, ProjectionsBeyond32BitsFailWithOverflowAndTakeNoSlot)
{
    SpaceOn s(400, 300);
    // 1e9 units x 20 pixels is 2e10, far above the 32-bit limit of about 2.1e9. The first vertex
    // is fine, yet the whole strip is refused.
    EXPECT_EQ(ErrorOf([&] { s.space->Add({{0, 0, 0}, {1e9, 0, 0}}); }), 6);
    const HANDLE h = s.space->Add(kPair);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(ErrorOf([&] { s.space->Translate(h, {1e9, 0, 0}); }), 6);

    // Nor does a failure grow a full store.
    for (HANDLE i = 1; i <= 10; ++i)
        s.space->Add(kPair);
    EXPECT_EQ(ErrorOf([&] { s.space->Add({{1e9, 0, 0}}); }), 6);
    EXPECT_EQ(s.space->HighestSlot(), 10);
}

TEST(CSpace, ASpaceThatIsNotSetUpFailsToProjectOrDraw)
{
    CSpace space;
    EXPECT_EQ(space.Angle(), 0);
    EXPECT_EQ(space.ViewPort(), (RECT{0, 0, 0, 0}));
    // Angle and view port are still zero, so the origin in the pair leads to 0 / 0.
    EXPECT_EQ(ErrorOf([&] { space.Add(kPair); }), 6);
    EXPECT_EQ(ErrorOf([&] { space.Render(); }), 91);
    EXPECT_EQ(ErrorOf([&] { space.SetColour(1); }), 91);
    EXPECT_EQ(ErrorOf([&] { space.Create3DSpace(nullptr); }), 91);
    EXPECT_EQ(ErrorOf([&] { CConstructors::NewCSpace(nullptr); }), 91);
}

TEST(CSpace, TeardownRemovesItsPenUnlessItIsPenZero)
{
    OffscreenWindow window(50, 50);
    const auto surface = CConstructors::NewCDraw(window);
    // With slot 0 taken, the space gets pen 1, a pen it has to remove when it is destroyed at the
    // end of the inner block.
    surface->AddPen(PS_SOLID, 1, 0);  // takes slot 0
    {
        const auto space = CConstructors::NewCSpace(surface, 5);
        EXPECT_EQ(space->Pen(), 1);
    }
    EXPECT_EQ(surface->AddPen(PS_SOLID, 1, 0), 1);  // slot 1 is free again
}
