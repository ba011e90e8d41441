// The space's camera: a parallel projection along a line of sight in place of the oblique one.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <vector>

#include "TestSupport.h"
#include "vellumkit/CConstructors.h"
#include "vellumkit/CDraw.h"
#include "vellumkit/CSpace.h"
#include "vellumkit/OffscreenWindow.h"

using namespace vellumkit;
using vellumkit::test_support::ErrorOf;

namespace {

// A space on a 400 x 400 surface with the view port (-10, 10, 10, -10): 20 pixels a world unit
// both ways, the world origin at pixel (200, 200), y up.
struct SquareSpace {
    OffscreenWindow window{400, 400};
    std::shared_ptr<CDraw> surface = CConstructors::NewCDraw(window);
    std::shared_ptr<CSpace> space = CConstructors::NewCSpace(surface);

    POINTAPI Project(const POINT3D& v) const { return space->Project({v}).at(0); }
};

struct View {
    double elevation;
    double azimuth;
};

double Radians(double degrees) { return degrees * std::numbers::pi / 180; }

// Toward the viewer, as the space's header states it.
POINT3D TowardViewer(const View& v)
{
    const double e = Radians(v.elevation), a = Radians(v.azimuth);
    return {std::cos(e) * std::cos(a), std::sin(e), std::cos(e) * std::sin(a)};
}

double Dot(const POINT3D& a, const POINT3D& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

const View kViews[] = {{0, -90}, {0, 0}, {30, -60}, {15, 40}, {60, 135}, {90, -90}, {-30, 200}, {45, -170}};

}  // namespace

TEST(CSpaceCamera, IsOffUntilSetAndStartsAtThirtyDegreesAndMinusSixty)
{
    SquareSpace s;
    EXPECT_FALSE(s.space->Camera());
    EXPECT_EQ(s.space->CameraElevation(), 30);
    EXPECT_EQ(s.space->CameraAzimuth(), -60);
    s.space->SetCamera(true);
    EXPECT_TRUE(s.space->Camera());
    EXPECT_EQ(s.space->CameraElevation(), 30);
    EXPECT_EQ(s.space->CameraAzimuth(), -60);
    s.space->SetCamera(true, 10, 20);
    s.space->SetCamera(false, 70, 80);  // off: the angles are kept for the next time
    EXPECT_FALSE(s.space->Camera());
    EXPECT_EQ(s.space->CameraElevation(), 10);
    EXPECT_EQ(s.space->CameraAzimuth(), 20);
}

TEST(CSpaceCamera, ProjectsKnownPointsForATableOfViews)
{
    struct Case {
        View view;
        POINT3D vertex;
        POINTAPI pixel;
    };
    // h = sqrt(3) / 2. Right r = (-sin A, 0, cos A), up u = (-sin E cos A, cos E, -sin E sin A).
    const Case cases[] = {
        // level, from -z: x right, y up, depth z does not move a point
        {{0, -90}, {1, 0, 0}, {220, 200}},
        {{0, -90}, {0, 1, 0}, {200, 180}},
        {{0, -90}, {0, 0, 5}, {200, 200}},
        {{0, -90}, {3, -2, 7}, {260, 240}},
        {{0, -90}, {0.025, 0, 0}, {200, 200}},  // 200.5: halves to even
        {{0, -90}, {0.075, 0, 0}, {202, 200}},  // 201.5
        // level, from +x: z runs to the right
        {{0, 0}, {0, 0, 1}, {220, 200}},
        {{0, 0}, {5, 0, 0}, {200, 200}},
        {{0, 0}, {1, 1, -2}, {160, 180}},
        // level, from +z and from -x
        {{0, 90}, {1, 0, 0}, {180, 200}},
        {{0, 90}, {0, 0, 5}, {200, 200}},
        {{0, 180}, {0, 0, 1}, {180, 200}},
        {{0, 180}, {1, 0, 0}, {200, 200}},
        // straight down, and straight up: depth z runs up, and down
        {{90, -90}, {0, 0, 1}, {200, 180}},
        {{90, -90}, {0, 5, 0}, {200, 200}},
        {{90, -90}, {1, 0, 0}, {220, 200}},
        {{-90, -90}, {0, 0, 1}, {200, 220}},
        // the default: r = (h, 0, 1/2), u = (-1/4, h, h/2); x to the lower right, z to the upper right
        {{30, -60}, {2, 0, 0}, {235, 210}},  // 234.64, 210
        {{30, -60}, {0, 0, 2}, {220, 183}},  // 220, 182.68
        {{30, -60}, {0, 2, 0}, {200, 165}},  // 200, 165.36
        // r = (-1/2, 0, h), u = (-3/4, 1/2, -h/2)
        {{60, 30}, {2, 0, 0}, {180, 230}},
        {{60, 30}, {0, 2, 0}, {200, 180}},
        {{60, 30}, {0, 0, 2}, {235, 217}},  // 234.64, 217.32
        // r = (s, 0, s), u = (-1/2, s, 1/2), s = sqrt(1/2)
        {{45, -45}, {1, 0, 1}, {228, 200}},  // 228.28
        {{45, -45}, {0, 1, 0}, {200, 186}},  // 185.86
        // whole turns make no difference: these are elevation 30, azimuth -90
        {{390, 270}, {0, 0, 2}, {200, 180}},
        {{-330, -450}, {0, 2, 0}, {200, 165}},
    };
    SquareSpace s;
    for (const Case& c : cases) {
        s.space->SetCamera(true, c.view.elevation, c.view.azimuth);
        EXPECT_EQ(s.Project(c.vertex), c.pixel) << "elevation " << c.view.elevation << ", azimuth " << c.view.azimuth
                                                << ": " << c.vertex.x << "," << c.vertex.y << "," << c.vertex.z;
    }
}

TEST(CSpaceCamera, StoredStripsAreProjectedAgainWhenTheCameraChanges)
{
    SquareSpace s;
    const std::vector<POINT3D> strip = {{1, 2, 3}, {-4, 0.5, 2}, {7, -3, -6}};
    const HANDLE h = s.space->Add(strip);
    const std::vector<POINTAPI> oblique = s.space->Points(h);
    s.space->SetCamera(true, 0, -90);
    EXPECT_EQ(s.space->Points(h), (std::vector<POINTAPI>{{220, 160}, {120, 190}, {340, 260}}));
    s.space->SetCamera(true, 30, -60);
    EXPECT_EQ(s.space->Points(h), s.space->Project(strip));
    EXPECT_NE(s.space->Points(h), oblique);
    s.space->SetCamera(false);
    EXPECT_EQ(s.space->Points(h), oblique);
    // Transforms project with the camera too.
    s.space->SetCamera(true, 0, 0);
    s.space->Translate(h, {0, 0, 1});
    EXPECT_EQ(s.space->Points(h)[0], (POINTAPI{280, 160}));
}

TEST(CSpaceCamera, WithTheCameraOffTheProjectionAndTheDepthAreTheObliqueOnes)
{
    SquareSpace plain, turned;
    turned.space->SetCamera(true, 20, 50);
    turned.space->SetCamera(false);
    const std::vector<POINT3D> strip = {{0, 0, 2.5}, {1.3, -7.25, 4.1}, {-9.9, 3.3, -2.05}, {0.1, 0.2, 0.3}};
    EXPECT_EQ(plain.space->Project(strip), turned.space->Project(strip));
    EXPECT_EQ(plain.Project({0, 0, 2.5}), (POINTAPI{220, 180}));

    const double tiny = std::numeric_limits<double>::denorm_min();
    for (const double z : {0.0, -0.0, 2.5, -1e300, tiny, 1.0 / 3})
        for (const SquareSpace* s : {&plain, &turned})
            EXPECT_EQ(std::bit_cast<uint64_t>(s->space->DepthOf({7, -3, z})), std::bit_cast<uint64_t>(z)) << z;
}

TEST(CSpaceCamera, DepthGrowsAwayFromTheViewerAndDoesNotMoveAPoint)
{
    SquareSpace s;
    for (const View& v : kViews) {
        s.space->SetCamera(true, v.elevation, v.azimuth);
        const POINT3D e = TowardViewer(v);
        const POINT3D p{1.3, -2.1, 0.7};
        for (const double t : {-6.0, -1.0, 2.0, 9.0}) {
            const POINT3D q{p.x + t * e.x, p.y + t * e.y, p.z + t * e.z};
            // Nearer by t: the depth falls by t, the pixel stays.
            EXPECT_NEAR(s.space->DepthOf(q), s.space->DepthOf(p) - t, 1e-12)
                << v.elevation << ", " << v.azimuth << ", " << t;
            EXPECT_EQ(s.Project(q), s.Project(p)) << v.elevation << ", " << v.azimuth << ", " << t;
        }
        EXPECT_NEAR(s.space->DepthOf(p), -Dot(p, e), 1e-12);
    }

    // The default: x comes toward the viewer, depth z recedes, and the viewer looks down.
    s.space->SetCamera(true);
    EXPECT_LT(s.space->DepthOf({1, 0, 0}), 0);
    EXPECT_GT(s.space->DepthOf({0, 0, 1}), 0);
    EXPECT_LT(s.space->DepthOf({0, 1, 0}), 0);
    // Level from -z, the depth is the oblique one's.
    s.space->SetCamera(true, 0, -90);
    for (const POINT3D& p : {POINT3D{1, 2, 3}, POINT3D{-5, 0.25, -8}})
        EXPECT_EQ(s.space->DepthOf(p), p.z);
}

TEST(CSpaceCamera, ACircleProjectsToAnEllipseWithAxesRAndRTimesCosineOfItsTilt)
{
    // A circle of radius 8 in the ground plane about the origin, turned with the plane's normal.
    constexpr double r = 8, pixelsPerUnit = 20;
    std::vector<POINT3D> circle;
    for (int i = 0; i < 720; ++i)
        circle.push_back({r * std::cos(Radians(i / 2.0)), 0, r * std::sin(Radians(i / 2.0))});
    struct Turn {
        int32_t alpha, beta, gamma;
    };
    const Turn turns[] = {{0, 0, 0}, {0, 70, 0}, {30, 0, 0}, {0, 0, 50}, {20, 30, 40}, {80, 10, 300}};
    SquareSpace s;
    for (const View& v : kViews) {
        s.space->SetCamera(true, v.elevation, v.azimuth);
        for (const Turn& t : turns) {
            const HANDLE ring = s.space->Add(circle);
            const HANDLE normal = s.space->Add({{0, 1, 0}});
            for (const HANDLE h : {ring, normal})
                s.space->Rotate(h, t.alpha, t.beta, t.gamma);
            const double tilt = std::abs(Dot(s.space->Vertices(normal)[0], TowardViewer(v)));
            const POINTAPI centre = s.Project({0, 0, 0});
            double longest = 0, shortest = 1e9;
            for (const POINTAPI& p : s.space->Points(ring)) {
                const double d = std::hypot(p.x - centre.x, p.y - centre.y);
                longest = std::max(longest, d);
                shortest = std::min(shortest, d);
            }
            EXPECT_NEAR(longest, r * pixelsPerUnit, 1)
                << v.elevation << ", " << v.azimuth << " turn " << t.alpha << "," << t.beta << "," << t.gamma;
            EXPECT_NEAR(shortest, r * pixelsPerUnit * tilt, 1)
                << v.elevation << ", " << v.azimuth << " turn " << t.alpha << "," << t.beta << "," << t.gamma;
            s.space->Remove(ring);
            s.space->Remove(normal);
        }
    }
}

TEST(CSpaceCamera, ADegenerateViewPortFailsAsTheObliqueOneDoesButAnAngleOfZeroDoesNot)
{
    SquareSpace s;
    s.space->SetCamera(true);
    const HANDLE h = s.space->Add({{1, 0, 2}});
    const POINTAPI before = s.space->Points(h)[0];
    EXPECT_EQ(ErrorOf([&] { s.space->SetViewPort({5, 10, 5, -10}); }), 11);
    EXPECT_EQ(s.space->Points(h)[0], before);
    EXPECT_EQ(ErrorOf([&] { s.space->SetViewPort({-10, 3, 10, 3}); }), 11);
    EXPECT_EQ(s.space->Points(h)[0], before);
    s.space->SetViewPort({-10, 10, 10, -10});
    EXPECT_EQ(ErrorOf([&] { s.space->SetAngle(0); }), 0);  // the camera does not divide by Angle
    EXPECT_EQ(s.space->Points(h)[0], before);
    // Turned off, the oblique projection divides by it again.
    EXPECT_EQ(ErrorOf([&] { s.space->SetCamera(false); }), 11);
    EXPECT_EQ(s.space->Points(h)[0], before);

    CSpace bare;  // not set up: 0 pixels over a view port 0 wide
    bare.SetCamera(true);
    EXPECT_EQ(ErrorOf([&] { bare.Add({{0, 0, 0}}); }), 6);
}

TEST(CSpaceCamera, PointsBeyond32BitsFailWithOverflowAndTakeNoSlot)
{
    // One pixel a world unit, world (0, 0) at pixel (0, 0), y down: level from -z a point's
    // pixel is (x, -y).
    OffscreenWindow window(100, 100);
    const auto surface = CConstructors::NewCDraw(window);
    const auto space = CConstructors::NewCSpace(surface);
    space->SetViewPort({0, 0, 100, -100});
    space->SetCamera(true, 0, -90);
    struct Case {
        POINT3D vertex;
        bool fits;
        POINTAPI pixel;
    };
    const Case cases[] = {
        {{2147483647.4, 0, 0}, true, {2147483647, 0}},
        {{2147483647.6, 0, 0}, false, {}},
        {{-2147483648.4, 0, 0}, true, {-2147483648, 0}},
        {{-2147483648.6, 0, 0}, false, {}},
        {{0, -2147483647.4, 0}, true, {0, 2147483647}},
        {{0, -2147483647.6, 0}, false, {}},
        {{0, std::numeric_limits<double>::infinity(), 0}, false, {}},
        {{std::numeric_limits<double>::quiet_NaN(), 0, 0}, false, {}},
    };
    for (const Case& c : cases) {
        // Behind a point that fits, so the failing one is not the first.
        const std::vector<POINT3D> strip = {{1, 1, 1}, c.vertex};
        if (c.fits) {
            const HANDLE h = space->Add(strip);
            EXPECT_EQ(space->Points(h)[1], c.pixel) << c.vertex.x << "," << c.vertex.y;
            space->Remove(h);
        } else {
            EXPECT_EQ(ErrorOf([&] { space->Add(strip); }), 6) << c.vertex.x << "," << c.vertex.y;
        }
    }
    EXPECT_EQ(space->Add({{1, 1, 1}}), 0);  // no failure took a slot
    EXPECT_EQ(ErrorOf([&] { space->Translate(0, {3e9, 0, 0}); }), 6);
}

TEST(CSpaceCamera, ANonFiniteAngleFailsWithOverflowAndKeepsTheOldPoints)
{
    SquareSpace s;
    const HANDLE h = s.space->Add({{1, 2, 3}});
    s.space->SetCamera(true);
    const POINTAPI before = s.space->Points(h)[0];
    EXPECT_EQ(ErrorOf([&] { s.space->SetCamera(true, std::numeric_limits<double>::quiet_NaN(), 0); }), 6);
    EXPECT_EQ(s.space->Points(h)[0], before);
    EXPECT_EQ(ErrorOf([&] { s.space->SetCamera(true, 0, std::numeric_limits<double>::infinity()); }), 6);
    s.space->SetCamera(true, 30, -60);
    EXPECT_EQ(s.space->Points(h)[0], before);
}
