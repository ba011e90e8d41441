/*
 * Fixes the values and memory layout that code passing these records and constants to drawing
 * calls relies on: record sizes, constructor defaults, the numbers behind the enumerations, and
 * rounding to 32-bit integers. The tests share no state and can run in any order. Larger groups of
 * values sit in tables of input and expected result that a loop walks through.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "Rounding.h"
#include "vellumkit/CConstructors.h"
#include "vellumkit/CEnums.h"
#include "vellumkit/Types.h"

using namespace vellumkit;

TEST(Records, SequencesOfRecordsAreContiguousWithoutPadding)
{
    std::vector<POINT3D> vertices(7);
    std::vector<POINTAPI> points(5);
    // Measures the byte distance across the whole array, so padding inside or between elements
    // would show: 7 vertices of three 8-byte doubles take 168 bytes.
    EXPECT_EQ(reinterpret_cast<const char*>(vertices.data() + 7) - reinterpret_cast<const char*>(vertices.data()),
              24 * 7);
    EXPECT_EQ(reinterpret_cast<const char*>(points.data() + 5) - reinterpret_cast<const char*>(points.data()), 8 * 5);
    EXPECT_EQ(sizeof(RECT), 16u);
    EXPECT_EQ(sizeof(LOGBRUSH), 12u);
}

TEST(Records, MakeVertexDefaultsMissingCoordinatesToZero)
{
    EXPECT_EQ(CConstructors::MakeVertex(), (POINT3D{0, 0, 0}));
    EXPECT_EQ(CConstructors::MakeVertex(1), (POINT3D{1, 0, 0}));
    EXPECT_EQ(CConstructors::MakeVertex(1, 2, 3), (POINT3D{1, 2, 3}));
}

TEST(Records, MakeRectKeepsInvertedRectanglesAsGiven)
{
    EXPECT_EQ(CConstructors::MakeRect(), (RECT{0, 0, 0, 0}));
    const RECT r = CConstructors::MakeRect(-50, 50, 50, -50);
    // Left to right is ascending but top 50 lies above bottom -50 in value; the edges are neither
    // swapped nor sorted.
    EXPECT_EQ(r.Left, -50);
    EXPECT_EQ(r.Top, 50);
    EXPECT_EQ(r.Right, 50);
    EXPECT_EQ(r.Bottom, -50);
}

TEST(Records, NullHandleIsZero)
{
    EXPECT_EQ(CEnums::NULL_HANDLE(), 0);
    EXPECT_EQ(CEnums::NULL_HANDLE(), 0);
}

TEST(Records, EnumerationsCarryThePlatformValues)
{
    struct Case {
        int32_t value;
        int32_t expected;
    };
    // Some names share a value, such as BS_HOLLOW and BS_NULL, so code cannot tell them apart.
    const Case cases[] = {
        {PS_SOLID, 0},
        {PS_DASHDOTDOT, 4},
        {PS_NULL, 5},
        {PS_INSIDEFRAME, 6},
        {BS_HOLLOW, 1},
        {BS_NULL, 1},
        {BS_HATCHED, 2},
        {BS_DIBPATTERN, 5},
        {BS_DIBPATTERN8X8, 8},
        {HS_DIAGCROSS, 5},
        {FW_ULTRALIGHT, 200},
        {FW_REGULAR, 400},
        {FW_DEMIBOLD, 600},
        {FW_BLACK, 900},
        {GD_VERICALLY, 1},
        {OEM_CHARSET, 255},
        {OUT_PS_ONLY_PRECIS, 10},
        {CLIP_MASK, 15},
        {CLIP_EMBEDDED, 128},
        {ANTIALIASED_QUALITY, 4},
        {False, 0},
        {True, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value, c.expected);
    EXPECT_EQ(SRCCOPY, 0x00CC0020u);
}

TEST(Rounding, RoundsHalvesToEvenAndFailsOutside32Bits)
{
    struct Case {
        double value;
        int32_t expected;
    };
    // Ties go to the even neighbour: 142.5 drops to 142 while 143.5 rises to 144. The range is
    // checked on the rounded value, so -2147483648.5 still passes, because its even neighbour is
    // the lowest 32-bit integer.
    const Case cases[] = {
        {142.5, 142},
        {143.5, 144},
        {-2.5, -2},
        {-3.5, -4},
        {2.4999, 2},
        {0.5, 0},
        {-0.5, 0},
        {2147483647.0, 2147483647},
        {2147483647.4, 2147483647},
        {-2147483648.5, -2147483648},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Nearest(c.value, "test"), c.expected) << c.value;

    // The first value is a tie whose even neighbour is 2147483648, one too many, although
    // 2147483647.4 above still fits.
    for (const double bad : {2147483647.5, 2147483648.0, -2147483648.6, 1e300, -1e300,
                             std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        try {
            Nearest(bad, "test");
            // Reached when nothing was raised; it records a failure without stopping, so the
            // remaining values are still tried.
            ADD_FAILURE() << bad << " should not round into 32 bits";
        } catch (const RaisedError& e) {
            EXPECT_EQ(e.Number(), 6);
        }
    }
}
