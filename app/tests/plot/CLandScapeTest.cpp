/*
 * Tests how a grid of heights becomes one line strip of closed five-vertex quads, and how that
 * strip enters and leaves a space. The first tests work on a bare grid: Create sizes it, Fill
 * gives it recognisable heights, and the results of BuildStrip, BuildPieces and DrawnHeightRange
 * are compared with values worked out by hand or from the strip itself. Create has to come first,
 * since it zeroes the heights and fixes the valid indices. The fixture at the end shares a space
 * that already holds three strips, so the landscape's own strip gets handle 3 and a wrong removal
 * would hit a neighbour.
 */
#include "plot/CLandScape.h"
#include "plot/RaisedError.h"
#include "tests/PlotSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

namespace quorvane {
namespace {

using vellumkit::POINT3D;

// A height that tells every grid point apart.
double H(int32_t x, int32_t y) { return 100.0 * x + y + 0.5; }

// Takes its bounds from the grid, so it must run after Create; on a grid of size zero it sets
// nothing.
void Fill(CLandScape& land)
{
    for (int32_t x = 0; x < land.Width(); ++x)
        for (int32_t y = 0; y < land.Height(); ++y)
            land.SetLandData(x, y, H(x, y));
}

// The grid's second index becomes z, while the height takes y: V(1, 8) is {1, 108.5, 8}.
POINT3D V(int32_t x, int32_t y) { return POINT3D{double(x), H(x, y), double(y)}; }

void ExpectVertex(const POINT3D& actual, const POINT3D& expected, size_t index)
{
    // Exact comparison is meant: coordinates are small whole numbers and heights end in .5, which
    // a double holds without rounding.
    EXPECT_EQ(actual.x, expected.x) << "vertex " << index;
    EXPECT_EQ(actual.y, expected.y) << "vertex " << index;
    EXPECT_EQ(actual.z, expected.z) << "vertex " << index;
}

TEST(CLandScapeStrip, HasFiveVerticesPerRowAndPass)
{
    struct Case {
        int32_t width, height;
        size_t vertices;
    };
    // The count is passes x (height - 1) x 5. An even width makes width - 2 passes and an odd one
    // width - 1, so 30 x 30 gives 28 x 29 x 5 = 4060 and 5 x 2 gives 4 x 1 x 5 = 20.
    const Case cases[] = {
        {10, 10, 360},   // 8 passes x 9 rows x 5
        {40, 10, 1710},  // 38 passes
        {10, 40, 1560},  // 8 passes x 39 rows
        {5, 2, 20},      // odd width: 4 passes, every column drawn
        {30, 30, 4060},  // the program's default resolution
    };
    for (const Case& c : cases) {
        CLandScape land;
        land.Create(c.width, c.height);
        Fill(land);
        const std::vector<POINT3D> strip = land.BuildStrip();
        EXPECT_EQ(strip.size(), c.vertices) << c.width << "x" << c.height;
        // No vertex is left unset: every one is a grid point with its own height.
        for (size_t i = 0; i < strip.size(); ++i) {
            // Reads the grid point back from the vertex: x is the column and z the row. H is never
            // 0 on the grid, so a zero-filled vertex would fail the check below.
            const auto x = static_cast<int32_t>(strip[i].x), y = static_cast<int32_t>(strip[i].z);
            ASSERT_EQ(strip[i].y, H(x, y)) << c.width << "x" << c.height << " vertex " << i;
        }
    }
}

TEST(CLandScapeStrip, TenByTenRunsForwardThenBackwardAndSkipsTheLastColumn)
{
    CLandScape land;
    land.Create(10, 10);
    Fill(land);
    const std::vector<POINT3D> strip = land.BuildStrip();
    ASSERT_EQ(strip.size(), 360u);

    // The first quad outlines cell (0, 0); the second starts one row up.
    const POINT3D first[] = {V(0, 0), V(1, 0), V(1, 1), V(0, 1), V(0, 0), V(0, 1)};
    // Five vertices close the first quad on its own start; the sixth is already the start of the
    // quad on cell (0, 1).
    for (size_t i = 0; i < 6; ++i)
        ExpectVertex(strip[i], first[i], i);
    // Vertex 45 opens the backward pass on column 1 at its top row.
    ExpectVertex(strip[45], V(1, 8), 45);
    // The eighth pass is the backward one on column 7; it ends with the cell at row 0, whose fifth
    // vertex returns to (7, 0).
    ExpectVertex(strip.back(), V(7, 0), 359);
    for (const POINT3D& v : strip)
        EXPECT_LT(v.x, 9.0) << "column 9 is never drawn";
}

// The heights stay at zero because just x and z matter here. A step may move one column, move one
// row, or repeat a vertex; a move in both directions at once would draw a diagonal.
TEST(CLandScapeStrip, EveryStepRunsAlongAGridLine)
{
    for (int32_t width : {5, 10, 11}) {
        CLandScape land;
        land.Create(width, 7);
        const std::vector<POINT3D> strip = land.BuildStrip();
        for (size_t i = 1; i < strip.size(); ++i) {
            const double dx = std::abs(strip[i].x - strip[i - 1].x);
            const double dz = std::abs(strip[i].z - strip[i - 1].z);
            EXPECT_TRUE((dx == 1 && dz == 0) || (dx == 0 && dz <= 1))
                << "width " << width << ", step " << i << " cuts across a cell";
        }
    }
}

TEST(CLandScapeStrip, FiveByTwoDrawsEveryColumnInAlternatingPasses)
{
    CLandScape land;
    land.Create(5, 2);
    Fill(land);
    const std::vector<POINT3D> strip = land.BuildStrip();
    ASSERT_EQ(strip.size(), 20u);
    // One quad per pass, on columns 0, 1, 2, 3; the last pass reaches column 4.
    for (int32_t pass = 0; pass < 4; ++pass)
        ExpectVertex(strip[5 * pass], V(pass, 0), 5 * pass);
    // Vertex 16 is the second one of the last quad (15 + 1), on the right side of the cell in
    // column 3.
    EXPECT_EQ(strip[16].x, 4.0);
}

TEST(CLandScapeStrip, TooSmallGridsHaveNoQuad)
{
    // Width 2 is even and leaves 2 - 2 = 0 passes, height 1 leaves no row of cells, and 0 x 0 must
    // not turn into a negative count.
    for (auto [w, h] : {std::pair{2, 10}, std::pair{10, 1}, std::pair{0, 0}}) {
        CLandScape land;
        land.Create(w, h);
        EXPECT_TRUE(land.BuildStrip().empty()) << w << "x" << h;
    }
}

// Failed points cut the strip: the pieces are the strip's quads in order with every quad that
// has a failed corner left out, each piece one run of quads that followed each other.
TEST(CLandScapeStrip, FailedPointsCutTheStripIntoRunsOfTheQuadsLeft)
{
    struct Case {
        int32_t width, height;
        std::vector<std::pair<int32_t, int32_t>> failed;
        size_t pieces;
        const char* what;
    };
    // For the inner point (2, 1) of the 5 x 4 grid, the backward pass on column 1 loses its cells
    // at rows 1 and 0, and the forward pass on column 2 loses rows 0 and 1. Those four quads
    // follow one another, so there is a single gap and two pieces.
    const Case cases[] = {
        {5, 4, {}, 1, "no failed point: the whole strip"},
        {5, 4, {{2, 1}}, 2, "an inner point: its four cells"},
        {5, 4, {{0, 0}}, 1, "a corner: its one cell, at the start"},
        {10, 6, {{9, 0}, {9, 5}}, 1, "the last column of an even width is never drawn"},
        {5, 4, {{1, 0}, {1, 1}, {1, 2}, {1, 3}}, 1, "a whole column: the cells on both sides"},
        {4, 3, {{0, 0}, {3, 2}, {0, 2}, {3, 0}, {1, 1}}, 0, "every cell"},
    };
    for (const Case& c : cases) {
        CLandScape land;
        land.Create(c.width, c.height);
        Fill(land);
        for (const auto& [x, y] : c.failed)
            land.SetFailed(x, y, true);
        // Failed points are counted whether or not the strip reaches them, as with column 9 of the
        // 10 x 6 grid.
        EXPECT_EQ(land.FailedCount(), int32_t(c.failed.size())) << c.what;
        const std::vector<POINT3D> strip = land.BuildStrip();
        std::vector<POINT3D> kept;  // the strip's quads without a failed corner
        for (size_t q = 0; q < strip.size(); q += 5) {
            bool failed = false;
            // Four corners are enough, as the fifth vertex repeats the first.
            for (size_t k = q; k < q + 4; ++k)
                failed = failed || land.Failed(int32_t(strip[k].x), int32_t(strip[k].z));
            if (!failed)
                kept.insert(kept.end(), strip.begin() + std::ptrdiff_t(q), strip.begin() + std::ptrdiff_t(q + 5));
        }
        const std::vector<std::vector<POINT3D>> pieces = land.BuildPieces();
        EXPECT_EQ(pieces.size(), c.pieces) << c.what;
        std::vector<POINT3D> joined;
        for (const std::vector<POINT3D>& piece : pieces) {
            // A cut falls between quads, never inside one; joining the pieces in order must
            // therefore give back exactly the kept quads.
            ASSERT_EQ(piece.size() % 5, 0u) << c.what;
            for (size_t i = 1; i < piece.size(); ++i)  // every step runs along a grid line
                EXPECT_LE(std::abs(piece[i].x - piece[i - 1].x) + std::abs(piece[i].z - piece[i - 1].z), 1.0) << c.what;
            joined.insert(joined.end(), piece.begin(), piece.end());
        }
        ASSERT_EQ(joined.size(), kept.size()) << c.what;
        for (size_t i = 0; i < kept.size(); ++i)
            ExpectVertex(joined[i], kept[i], i);
    }
}

TEST(CLandScapeStrip, DrawnHeightRangeIsThatOfEveryHeightAsTheStripDrawsIt)
{
    const double inf = HUGE_VAL;
    struct Case {
        double scale;
        double set;  // put at grid point (3, 1), the others as H gives them
        bool any;
        double low, high;
    };
    // A negative scale swaps the ends: -2 x H(4, 3) is the low one. With 1e308, H(0, 2) = 2.5
    // already gives a product past the largest double, about 1.8e308, and then no range is
    // reported at all.
    const Case cases[] = {
        {1, H(3, 1), true, H(0, 0), H(4, 3)},
        {-2, H(3, 1), true, -2 * H(4, 3), -2 * H(0, 0)},
        {1, -1e9, true, -1e9, H(4, 3)},
        {1e308, H(3, 1), false, 0, 0},  // a product beyond a double
        {1, inf, false, 0, 0},
        {1, std::nan(""), false, 0, 0},
    };
    for (const Case& c : cases) {
        CLandScape land;
        land.Create(5, 4);
        Fill(land);
        land.SetLandData(3, 1, c.set);
        land.SetHeightScale(c.scale);
        // The 7s are markers: when no range exists, the call has to leave both arguments as they
        // were.
        double low = 7, high = 7;
        ASSERT_EQ(land.DrawnHeightRange(low, high), c.any) << c.scale << " " << c.set;
        if (!c.any) {
            EXPECT_EQ(low, 7);
            EXPECT_EQ(high, 7);
            continue;
        }
        EXPECT_EQ(low, c.low) << c.scale << " " << c.set;
        EXPECT_EQ(high, c.high) << c.scale << " " << c.set;
        // Starting from the opposite infinities lets the first vertex set both ends.
        double strictLow = inf, strictHigh = -inf;
        for (const POINT3D& v : land.BuildStrip()) {
            strictLow = std::min(strictLow, v.y);
            strictHigh = std::max(strictHigh, v.y);
        }
        // An inequality is enough here, because the range covers all grid points while a strip may
        // leave some undrawn.
        EXPECT_LE(low, strictLow) << "the strip's heights lie inside";
        EXPECT_GE(high, strictHigh) << "the strip's heights lie inside";
    }
    CLandScape empty;
    double low = 7, high = 7;
    EXPECT_FALSE(empty.DrawnHeightRange(low, high));
}

TEST(CLandScapeStrip, HeightScaleMultipliesTheDrawnHeightsOnly)
{
    CLandScape land;
    land.Create(5, 4);
    Fill(land);
    // Puts a zero among the heights, which has to stay zero under the scale.
    land.SetLandData(2, 2, 0);
    const std::vector<POINT3D> plain = land.BuildStrip();
    land.SetHeightScale(0.25);
    const std::vector<POINT3D> scaled = land.BuildStrip();
    ASSERT_EQ(scaled.size(), plain.size());
    for (size_t i = 0; i < plain.size(); ++i) {
        EXPECT_EQ(scaled[i].x, plain[i].x);
        EXPECT_EQ(scaled[i].y, plain[i].y * 0.25);
        EXPECT_EQ(scaled[i].z, plain[i].z);
    }
    EXPECT_EQ(land.LandData(1, 1), H(1, 1)) << "the heights themselves stay";
}

TEST(CLandScapeGrid, CreateStartsFromZeroHeights)
{
    CLandScape land;
    land.Create(10, 10);
    land.SetLandData(3, 4, 7.5);
    EXPECT_EQ(land.LandData(3, 4), 7.5);
    // The same size again still counts as a new grid; the 7.5 must not survive.
    land.Create(10, 10);
    EXPECT_EQ(land.LandData(3, 4), 0.0);
}

TEST(CLandScapeGrid, IndicesOutsideTheGridFailWithTheRangeError)
{
    CLandScape land;
    // Succeeding is reported as a failure, and an exception of another type escapes the lambda and
    // fails the test.
    auto expectRange = [](auto&& call, const char* what) {
        try {
            call();
            ADD_FAILURE() << what << " did not fail";
        } catch (const RaisedError& e) {
            EXPECT_EQ(e.Number(), 9) << what;
        }
    };
    expectRange([&] { land.LandData(0, 0); }, "read before Create");
    // Unequal sides expose swapped bounds: column 10 would be accepted if it were checked against
    // the height of 20.
    land.Create(10, 20);
    expectRange([&] { land.SetLandData(10, 0, 1); }, "column past the end");
    expectRange([&] { land.SetLandData(0, 20, 1); }, "row past the end");
    expectRange([&] { land.LandData(-1, 0); }, "negative column");
    EXPECT_EQ(land.LandData(9, 19), 0.0);
    land.Destroy();
    EXPECT_EQ(land.Width(), 0);
    expectRange([&] { land.LandData(0, 0); }, "read after Destroy");
}

// With a space: the strip goes in and comes out again.

class CLandScapeInSpace : public ::testing::Test {
protected:
    // Must be declared before space, whose initialiser calls it; members are initialised in the
    // order of declaration.
    PlotSurface surface;
    std::shared_ptr<vellumkit::CSpace> space = surface.NewSpace();
    CLandScape land;

    void SetUp() override
    {
        // Three strips take the lowest slots, as the axes do in the program.
        for (int i = 0; i < 3; ++i)
            space->Add({POINT3D{0, 0, 0}, POINT3D{1, 1, 1}});
        land.SetTarget(space);
        land.Create(10, 10);
    }
};

TEST_F(CLandScapeInSpace, CreateStripReplacesItsPreviousStrip)
{
    // Slots 0 to 2 are taken by SetUp, so 3 is the lowest free one.
    const vellumkit::HANDLE first = land.CreateStrip();
    EXPECT_EQ(first, 3);
    EXPECT_EQ(land.hObject(), 3);
    // The first strip leaves before the second comes in, so the slot is reused.
    EXPECT_EQ(land.CreateStrip(), 3);
    EXPECT_EQ(space->Add({POINT3D{}}), 4) << "only one strip of the landscape is in the space";
}

// With no strip, hObject is 0, which is also the handle of the first strip in this space. Destroy
// has to tell the two apart or it would remove that strip.
TEST_F(CLandScapeInSpace, DestroyRemovesTheStripOnlyWhenThereIsOne)
{
    land.Destroy();  // no strip yet: nothing leaves the space
    EXPECT_NO_THROW(space->Translate(0, POINT3D{1, 0, 0}));
    land.Create(10, 10);
    const vellumkit::HANDLE strip = land.CreateStrip();
    land.Destroy();
    EXPECT_EQ(land.hObject(), 0);
    // Moving a handle whose slot is empty raises the range error, which serves here as proof that
    // the strip has left.
    ExpectRangeError([&] { space->Translate(strip, POINT3D{1, 0, 0}); });
    EXPECT_NO_THROW(space->Translate(2, POINT3D{1, 0, 0}));
}

TEST_F(CLandScapeInSpace, CreateRemovesTheStripAndClearsTheHeights)
{
    land.SetLandData(1, 1, 4);
    const vellumkit::HANDLE strip = land.CreateStrip();
    // No Destroy comes before this: Create itself has to take the old strip out, or it would stay
    // in the space with no handle to reach it.
    land.Create(12, 12);
    EXPECT_EQ(land.hObject(), 0);
    EXPECT_EQ(land.LandData(1, 1), 0.0);
    ExpectRangeError([&] { space->Translate(strip, POINT3D{1, 0, 0}); });
}

TEST_F(CLandScapeInSpace, TooSmallGridAddsNothing)
{
    land.Create(2, 2);
    // The 0 returned here means no strip, although slot 0 is in use; the Add below settles it by
    // getting slot 3.
    EXPECT_EQ(land.CreateStrip(), 0);
    EXPECT_EQ(land.hObject(), 0);
    EXPECT_EQ(space->Add({POINT3D{}}), 3) << "no slot was taken";
}

}  // namespace
}  // namespace quorvane
