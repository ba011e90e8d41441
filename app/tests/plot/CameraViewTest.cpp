// The plot seen through the space's camera (View.Camera): a parallel projection without skew, on
// top of which the keys, drags, hidden lines and Fit Picture work as they do without it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <vellumkit/CConstructors.h>
#include <vellumkit/CSpace.h>
#include <vellumkit/OffscreenWindow.h>

#include "PlotSupport.h"
#include "plot/CPlotFunction.h"
#include "plot/PaintersOrder.h"
#include "plot/modPlot.h"
#include "shell/modMainWindow.h"

namespace quorvane {
namespace {

using vellumkit::HANDLE;
using vellumkit::POINT3D;
using vellumkit::POINTAPI;

PlotLook CameraLook(bool HiddenLines = false)
{
    PlotLook look;
    look.View.Camera = true;
    look.View.HiddenLines = HiddenLines;
    return look;
}

// Every strip of the plot's space in use, slot by slot: its vertices and its points.
std::vector<std::pair<std::vector<POINT3D>, std::vector<POINTAPI>>> StripsOf(const vellumkit::CSpace& space)
{
    std::vector<std::pair<std::vector<POINT3D>, std::vector<POINTAPI>>> strips;
    for (HANDLE h = 0; h <= space.HighestSlot(); ++h)
        if (space.InUse(h))
            strips.emplace_back(space.Vertices(h), space.Points(h));
    return strips;
}

// Whether every point has a mirror image about the vertical line x = Twice / 2, within a pixel.
bool MirrorSymmetric(const std::vector<POINTAPI>& points, int32_t Twice)
{
    std::set<std::pair<int32_t, int32_t>> present;
    for (const POINTAPI& p : points)
        present.insert({p.x, p.y});
    for (const POINTAPI& p : points) {
        bool found = false;
        for (int32_t dx = -1; dx <= 1 && !found; ++dx)
            for (int32_t dy = -1; dy <= 1 && !found; ++dy)
                found = present.count({Twice - p.x + dx, p.y + dy}) != 0;
        if (!found)
            return false;
    }
    return true;
}

TEST(CameraView, TheLookSetsTheSpacesProjectionAtEveryRebuildAndRender)
{
    ProgramPlot plain;
    plain.Plot.SetFormula("SIN(x)*COS(y)");
    ProgramPlot camera(CameraLook());
    EXPECT_FALSE(camera.Plot.m_Space->Camera());  // nothing rebuilt yet
    camera.Plot.SetFormula("SIN(x)*COS(y)");
    ASSERT_TRUE(camera.Plot.m_Space->Camera());
    EXPECT_EQ(camera.Plot.m_Space->CameraElevation(), 30);
    EXPECT_EQ(camera.Plot.m_Space->CameraAzimuth(), -60);
    const HANDLE mesh = camera.Plot.hGrid();
    EXPECT_EQ(camera.Plot.m_Space->Points(mesh), camera.Plot.m_Space->Project(camera.Plot.m_Space->Vertices(mesh)));
    EXPECT_NE(camera.Plot.m_Space->Points(mesh), plain.Plot.m_Space->Points(plain.Plot.hGrid()));

    // A render alone follows a new look, both ways; off, every point is the oblique one again.
    camera.Plot.SetLook(PlotLook{});
    camera.Plot.Render();
    EXPECT_FALSE(camera.Plot.m_Space->Camera());
    EXPECT_EQ(StripsOf(*camera.Plot.m_Space), StripsOf(*plain.Plot.m_Space));
    plain.Plot.SetLook(CameraLook());
    plain.Plot.Render();
    EXPECT_TRUE(plain.Plot.m_Space->Camera());
    EXPECT_EQ(plain.Plot.m_Space->Points(plain.Plot.hGrid()),
              plain.Plot.m_Space->Project(plain.Plot.m_Space->Vertices(plain.Plot.hGrid())));
}

TEST(CameraView, ARoundSurfaceIsSymmetricAboutItsVerticalLineAtAzimuthZero)
{
    // Heights fitted to half the grid's side, so that the level view sees more than a strip.
    PlotLook look = CameraLook(true);
    look.View.FitHeights = true;
    for (const double elevation : {0.0, 15.0, 30.0, 60.0, 90.0}) {
        ProgramPlot program(look);
        CPlotFunction& plot = program.Plot;
        plot.SetFormula("EXP(0-(x*x+y*y))");
        plot.m_Space->SetCamera(true, elevation, 0);
        const std::vector<POINTAPI>& points = plot.m_Space->Points(plot.hGrid());
        const auto [left, right] = std::minmax_element(points.begin(), points.end(),
                                                       [](const POINTAPI& a, const POINTAPI& b) { return a.x < b.x; });
        const int32_t twice = left->x + right->x;
        EXPECT_TRUE(MirrorSymmetric(points, twice)) << "elevation " << elevation;

        // The drawn silhouette, without the axes that cross it: in every row the leftmost and
        // the rightmost pixel of the surface lie as far from the line.
        const AxisState& axes = plot.Axes();
        for (const HANDLE h : {axes.hAxisX, axes.hAxisY, axes.hAxisZ})
            plot.m_Space->Remove(h);
        plot.Render();
        const vellumkit::gdi::ImageView image = program.Area.FrontImage();
        int32_t rows = 0;
        for (int32_t y = 0; y < image.Height; ++y) {
            int32_t first = -1, last = -1;
            for (int32_t x = 0; x < image.Width; ++x)
                if (image.At(x, y) != 0xFF000000u) {
                    first = first < 0 ? x : first;
                    last = x;
                }
            if (first < 0)
                continue;
            ++rows;
            EXPECT_NEAR(first + last, twice, 2) << "elevation " << elevation << ", row " << y;
        }
        EXPECT_GT(rows, 60) << "elevation " << elevation;
    }

    // The oblique projection shifts depth sideways: no such symmetry.
    ProgramPlot oblique;
    oblique.Plot.SetFormula("EXP(0-(x*x+y*y))");
    const std::vector<POINTAPI>& points = oblique.Plot.m_Space->Points(oblique.Plot.hGrid());
    const auto [left, right] = std::minmax_element(points.begin(), points.end(),
                                                   [](const POINTAPI& a, const POINTAPI& b) { return a.x < b.x; });
    EXPECT_FALSE(MirrorSymmetric(points, left->x + right->x));
}

// The ellipse a closed ring of evenly spaced points makes about Centre: its half-extents along
// the picture's x and y and the correlation of the two, 0 for an ellipse whose axes are the
// picture's (from the second moments: a ring x = a cos t, y = b sin t has mean x^2 = a^2 / 2).
struct Ellipse {
    double HalfX, HalfY, Correlation;
};
Ellipse EllipseOf(const std::vector<POINTAPI>& ring, const POINTAPI& Centre)
{
    double xx = 0, yy = 0, xy = 0;
    for (const POINTAPI& p : ring) {
        const double dx = p.x - Centre.x, dy = p.y - Centre.y;
        xx += dx * dx;
        yy += dy * dy;
        xy += dx * dy;
    }
    return {std::sqrt(2 * xx / ring.size()), std::sqrt(2 * yy / ring.size()), xy / std::sqrt(xx * yy)};
}

TEST(CameraView, ACircleInTheGroundPlaneIsAnEllipseWithAxesRAndRTimesSineOfTheElevation)
{
    constexpr double r = 10;
    const POINT3D centre{6, 0, -4};
    std::vector<POINT3D> circle;
    for (int i = 0; i < 360; ++i) {
        const double t = i * std::numbers::pi / 180;
        circle.push_back({centre.x + r * std::cos(t), 0, centre.z + r * std::sin(t)});
    }
    // The program's plot area: 457 x 455 pixels over 100 x 100 world units.
    constexpr double kx = 457.0 / 100, ky = 455.0 / 100;
    for (const double elevation : {30.0, 15.0, 60.0}) {
        ProgramPlot program(CameraLook());
        vellumkit::CSpace& space = *program.Plot.m_Space;
        space.SetCamera(true, elevation, -60);
        for (const int32_t turn : {0, 30, 90, 135, 250}) {
            const HANDLE ring = space.Add(circle);
            const HANDLE middle = space.Add({centre});
            for (const HANDLE h : {ring, middle})
                space.Rotate(h, 0, turn, 0);
            const Ellipse e = EllipseOf(space.Points(ring), space.Points(middle)[0]);
            const std::string at = "elevation " + std::to_string(elevation) + ", turn " + std::to_string(turn);
            EXPECT_NEAR(e.HalfX, r * kx, 0.5) << at;
            EXPECT_NEAR(e.HalfY, r * ky * std::sin(elevation * std::numbers::pi / 180), 0.5) << at;
            EXPECT_NEAR(e.Correlation, 0, 0.01) << at;
            space.Remove(ring);
            space.Remove(middle);
        }
    }

    // Through the oblique projection the same circle comes out sheared.
    ProgramPlot oblique;
    const HANDLE ring = oblique.Plot.m_Space->Add(circle);
    const HANDLE middle = oblique.Plot.m_Space->Add({centre});
    const Ellipse e = EllipseOf(oblique.Plot.m_Space->Points(ring), oblique.Plot.m_Space->Points(middle)[0]);
    EXPECT_GT(std::abs(e.Correlation), 0.1);
}

TEST(CameraView, KeysAndDragsChangeTheVerticesAsTheyDoWithoutTheCamera)
{
    ProgramPlot plain, camera(CameraLook());
    for (ProgramPlot* p : {&plain, &camera})
        p->Plot.SetFormula("x^2+y^2");
    std::vector<PlotStep> steps;
    for (const int32_t key : {VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN, VK_PRIOR, VK_NEXT, VK_MULTIPLY, VK_DIVIDE, VK_NUMPAD8,
                              VK_NUMPAD2, VK_NUMPAD4, VK_NUMPAD6, VK_NUMPAD7, VK_NUMPAD3})
        steps.push_back(StepForKey(key));
    steps.push_back(StepForDrag(PB_Left, 0, 130, 90, 100, 100));
    steps.push_back(StepForDrag(PB_Left, MK_Ctrl, 130, 90, 100, 100));
    steps.push_back(StepForDrag(PB_Middle, 0, 90, 140, 100, 100));
    steps.push_back(StepForDrag(PB_Right, 0, 120, 80, 100, 100));
    steps.push_back(StepForDrag(PB_Right, MK_Ctrl, 120, 80, 100, 100));
    steps.push_back(StepForDrag(PB_Left | PB_Right, 0, 70, 110, 100, 100));
    steps.push_back(StepForKey(VK_NUMPAD6));
    steps.push_back(StepForKey(VK_NUMPAD5));  // rebuilds: back where it started
    for (std::size_t i = 0; i < steps.size(); ++i) {
        ASSERT_NE(steps[i].Action, PlotStep::PS_None) << "step " << i;
        ApplyStep(plain.Plot, steps[i]);
        ApplyStep(camera.Plot, steps[i]);
        const vellumkit::CSpace& a = *plain.Plot.m_Space;
        const vellumkit::CSpace& b = *camera.Plot.m_Space;
        ASSERT_EQ(a.HighestSlot(), b.HighestSlot());
        for (HANDLE h = 0; h <= a.HighestSlot(); ++h) {
            ASSERT_EQ(a.InUse(h), b.InUse(h)) << "step " << i << ", slot " << h;
            EXPECT_EQ(a.Vertices(h), b.Vertices(h)) << "step " << i << ", slot " << h;
            if (b.InUse(h)) {
                EXPECT_EQ(b.Points(h), b.Project(b.Vertices(h))) << "step " << i << ", slot " << h;
            }
        }
        EXPECT_TRUE(b.Camera()) << "step " << i;
    }
}

// Two cells, one strip as the landscape builds it (four corners and the first again): a large
// square in the plane x = 5 and, after it, a smaller one in the plane x = -5 that the large one
// hides from a camera on the +x side. Their world z is the same, so only the camera's depth puts
// one before the other.
TEST(CameraView, ANearerCellCoversAFartherOneWithTheCamera)
{
    vellumkit::OffscreenWindow area(200, 200);
    const auto drawing = vellumkit::CConstructors::NewCDraw(area);
    const auto space = vellumkit::CConstructors::NewCSpace(drawing, 0xFFFFFF);
    const auto square = [](double x, double half) {
        return std::vector<POINT3D>{
            {x, -half, -half}, {x, -half, half}, {x, half, half}, {x, half, -half}, {x, -half, -half}};
    };
    std::vector<POINT3D> strip = square(5, 7);
    for (const POINT3D& v : square(-5, 3))
        strip.push_back(v);
    const HANDLE mesh = space->Add(strip);
    const HANDLE brush = drawing->AddSolidBrush(0);

    // Lit pixels well inside the large square's picture (14 x 14 world units, 10 pixels a unit,
    // about the middle), where only the small square's outline can show.
    const auto litInside = [&] {
        drawing->Clear(0);
        DrawPaintersPicture(*drawing, space->Pen(), brush, PaintersOrder(*space, mesh, 200, 200));
        drawing->Flip();
        const vellumkit::gdi::ImageView image = area.FrontImage();
        int32_t lit = 0;
        for (int32_t y = 50; y < 150; ++y)
            for (int32_t x = 50; x < 150; ++x)
                lit += image.At(x, y) != 0xFF000000u;
        return lit;
    };
    space->SetCamera(true, 0, 0);  // from +x: the large square is nearer and hides the small one
    EXPECT_EQ(litInside(), 0);
    const PaintersPicture fromFront = PaintersOrder(*space, mesh, 200, 200);
    ASSERT_EQ(fromFront.items.size(), 2u);
    EXPECT_EQ(fromFront.items[0].first, 4u) << "the small, farther cell first";

    space->SetCamera(true, 0, 180);  // from -x: the small square is nearer and shows in front
    EXPECT_EQ(litInside(), 4 * 60);
    space->SetCamera(true, 10, 10);  // from a little above and beside, still hidden
    EXPECT_EQ(litInside(), 0);
}

TEST(CameraView, FitPictureFitsTheCamerasPicture)
{
    for (const char* formula : {"x^2+y^2", "SIN(x)*COS(y)", "EXP(0-(x^2+y^2))"}) {
        PlotLook look = CameraLook();
        look.View.FitPicture = true;
        ProgramPlot program(look);
        program.Plot.SetFormula(formula);
        const std::vector<POINTAPI>& points = program.Plot.m_Space->Points(program.Plot.hGrid());
        const auto [left, right] = std::minmax_element(points.begin(), points.end(),
                                                       [](const POINTAPI& a, const POINTAPI& b) { return a.x < b.x; });
        const auto [top, bottom] = std::minmax_element(points.begin(), points.end(),
                                                       [](const POINTAPI& a, const POINTAPI& b) { return a.y < b.y; });
        // Inside the picture with the margin, and filling it along one side.
        EXPECT_GE(left->x, 0) << formula;
        EXPECT_GE(top->y, 0) << formula;
        EXPECT_LT(right->x, 457) << formula;
        EXPECT_LT(bottom->y, 455) << formula;
        const double filled = std::max((right->x - left->x) / 457.0, (bottom->y - top->y) / 455.0);
        EXPECT_NEAR(filled, 1 / 1.1, 0.02) << formula;
    }
}

}  // namespace
}  // namespace quorvane
