/*
 * Checks in-place rotation, shifting and scaling of vertex lists, in many places down to the exact
 * bit. Tests start from a fresh Sample() list or a small literal one, change it through the module
 * and compare it with a second list or worked values. ErrorOf turns a raised error into its
 * number, so a test can check the failure and then look at what the list holds afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "TestSupport.h"
#include "vellumkit/modTransform.h"

using namespace vellumkit;
using vellumkit::test_support::ErrorOf;
namespace mt = vellumkit::modTransform;

namespace {
std::vector<POINT3D> Sample() { return {{1, 2, 3}, {-4.5, 0.25, 7}, {0, 0, 0}, {1e3, -1e-3, 12.5}}; }
}  // namespace

TEST(modTransform, TablesUseTheSlightlyShortDegreeFactor)
{
    mt::BuildTrigTables();
    EXPECT_EQ(mt::Sine(90), 1.0);
    EXPECT_NE(mt::Cosine(90), 0.0);
    // The factor falls short of pi/180 by about 1.7e-17, so 90 times it lies about 1.6e-15 below a
    // right angle, and the cosine is that gap.
    EXPECT_NEAR(mt::Cosine(90), 1.6e-15, 0.1e-15);
    EXPECT_EQ(mt::Cosine(37), std::cos(37 * 0.017453292519943278));
    EXPECT_EQ(mt::Sine(359), std::sin(359 * 0.017453292519943278));
    const double before = mt::Cosine(1);
    mt::BuildTrigTables();
    EXPECT_EQ(mt::Cosine(1), before);
}

TEST(modTransform, RotationsAboutEachAxisTurnCounterClockwise)
{
    std::vector<POINT3D> x{{1, 0, 0}};
    mt::RotateStrip(x, 0, 0, 90);
    EXPECT_EQ(x[0].x, mt::Cosine(90));  // about 1.6e-15, not 0
    EXPECT_EQ(x[0].y, 1.0);
    EXPECT_EQ(x[0].z, 0.0);

    std::vector<POINT3D> y{{0, 1, 0}};
    mt::RotateStrip(y, 90, 0, 0);
    EXPECT_NEAR(y[0].x, 0, 1e-14);
    EXPECT_NEAR(y[0].y, 0, 1e-14);
    EXPECT_NEAR(y[0].z, 1, 1e-14);

    std::vector<POINT3D> z{{0, 0, 1}};
    mt::RotateStrip(z, 0, 90, 0);
    EXPECT_NEAR(z[0].x, 1, 1e-14);
    EXPECT_NEAR(z[0].z, 0, 1e-14);
}

TEST(modTransform, WholeTurnsAreSkippedBitForBit)
{
    std::vector<POINT3D> v = Sample();
    // Both angles leave remainder 0, so no multiplication by a near-1 cosine disturbs the last
    // bits.
    mt::RotateStrip(v, 360, 720, 0);
    EXPECT_EQ(v, Sample());
    std::vector<POINT3D> empty;
    mt::RotateStrip(empty, 0, -360, 720);  // nothing runs, so nothing fails
}

TEST(modTransform, AnglesAreReducedByTheirRemainder)
{
    std::vector<POINT3D> a = Sample(), b = Sample();
    mt::RotateStrip(a, 370, 0, 0);
    mt::RotateStrip(b, 10, 0, 0);
    EXPECT_EQ(a, b);
    std::vector<POINT3D> c = Sample(), d = Sample();
    mt::RotateStrip(c, 0, 0, 725);
    mt::RotateStrip(d, 0, 0, 5);
    EXPECT_EQ(c, d);
}

TEST(modTransform, OneCallEqualsTheStepsAppliedSeparately)
{
    std::vector<POINT3D> together = Sample(), apart = Sample();
    mt::RotateStrip(together, 10, 20, 30);
    mt::RotateStrip(apart, 10, 0, 0);
    mt::RotateStrip(apart, 0, 20, 0);
    mt::RotateStrip(apart, 0, 0, 30);
    // Exact equality holds because the combined call turns about x, then y, then z; another order
    // would give other values.
    EXPECT_EQ(together, apart);
}

TEST(modTransform, NegativeReducedAnglesFailWith9AfterEarlierAxesWereApplied)
{
    std::vector<POINT3D> v = Sample();
    EXPECT_EQ(ErrorOf([&] { mt::RotateStrip(v, -10, 0, 0); }), 9);
    EXPECT_EQ(v, Sample());
    // The remainder keeps its sign: -370 becomes -10, which fails, while the -360 used above
    // becomes 0 and is skipped.
    EXPECT_EQ(ErrorOf([&] { mt::RotateStrip(v, -370, 0, 0); }), 9);

    std::vector<POINT3D> rotated = Sample();
    mt::RotateStrip(rotated, 10, 0, 0);
    EXPECT_EQ(ErrorOf([&] { mt::RotateStrip(v, 10, -10, 0); }), 9);
    // The turn about x was finished before the y angle failed, and it is not rolled back.
    EXPECT_EQ(v, rotated);
}

TEST(modTransform, TranslateAndStretchWorkOnEveryCoordinate)
{
    std::vector<POINT3D> v = Sample();
    mt::TranslateStrip(v, {1, -2, 0.5});
    EXPECT_EQ(v[0], (POINT3D{2, 0, 3.5}));
    mt::StretchStrip(v, -1);
    EXPECT_EQ(v[0], (POINT3D{-2, -0.0, -3.5}));
    mt::StretchStrip(v, 0);
    for (const POINT3D& p : v) {
        // Negative coordinates times 0 give -0.0, which compares equal to 0.
        EXPECT_EQ(p.x, 0);
        EXPECT_EQ(p.y, 0);
        EXPECT_EQ(p.z, 0);
    }
}

TEST(modTransform, EmptySequencesFailWith9)
{
    std::vector<POINT3D> empty;
    EXPECT_EQ(ErrorOf([&] { mt::TranslateStrip(empty, {1, 1, 1}); }), 9);
    EXPECT_EQ(ErrorOf([&] { mt::StretchStrip(empty, 2); }), 9);
    EXPECT_EQ(ErrorOf([&] { mt::RotateStrip(empty, 10, 0, 0); }), 9);
}

TEST(modTransform, ResultsBeyondDoubleFailWith6KeepingEarlierVertices)
{
    const double big = std::numeric_limits<double>::max();
    std::vector<POINT3D> v{{1, 1, 1}, {big, 1, 1}, {2, 2, 2}};
    EXPECT_EQ(ErrorOf([&] { mt::StretchStrip(v, 2); }), 6);
    EXPECT_EQ(v[0], (POINT3D{2, 2, 2}));
    EXPECT_EQ(v[1], (POINT3D{big, 1, 1}));
    // Still the input value: the loop stopped at the second vertex, otherwise this would be 4, 4,
    // 4.
    EXPECT_EQ(v[2], (POINT3D{2, 2, 2}));
    // The first vertex passes, since 2 + big rounds back to big; big + big in the second one
    // overflows.
    EXPECT_EQ(ErrorOf([&] { mt::TranslateStrip(v, {big, 0, 0}); }), 6);
    std::vector<POINT3D> r{{0, big, big}};
    // The new z is big * sin 45 + big * cos 45, about 1.41 * big.
    EXPECT_EQ(ErrorOf([&] { mt::RotateStrip(r, 45, 0, 0); }), 6);
}
