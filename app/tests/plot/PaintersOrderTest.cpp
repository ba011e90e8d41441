// The painter's order of the plot's hidden-line pictures.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

#include <vellumkit/CConstructors.h>
#include <vellumkit/CSpace.h>
#include <vellumkit/OffscreenWindow.h>

#include "plot/PaintersOrder.h"

namespace {

using quorvane::FarthestFirst;
using quorvane::PaintersOrder;
using quorvane::PaintersPicture;
using vellumkit::POINT3D;

// The reference: a stable sort from the largest depth down.
std::vector<uint32_t> Reference(const std::vector<double>& depths)
{
    std::vector<uint32_t> order(depths.size());
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return depths[a] > depths[b]; });
    return order;
}

TEST(PaintersOrder, FarthestFirstIsAStableOrderFromTheLargestDepth)
{
    const double big = std::numeric_limits<double>::max(), tiny = std::numeric_limits<double>::denorm_min();
    const std::vector<std::vector<double>> cases = {
        {},
        {3},
        {1, 2, 3},
        {-1, -3, -2},
        {0.0, -0.0, 0.0, -0.0},  // equal: their order stays
        {2, -2, 2, -2, 0},
        {big, -big, tiny, -tiny, 0, 1e-300, -1e300},
        {1.0, std::nextafter(1.0, 2.0), std::nextafter(1.0, 0.0)},
    };
    for (const std::vector<double>& depths : cases)
        EXPECT_EQ(FarthestFirst(depths), Reference(depths)) << depths.size() << " depths";

    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> wide(-1e6, 1e6);
    std::vector<double> depths(20000);
    for (double& d : depths)
        d = std::round(wide(random)) / 8;  // many ties
    EXPECT_EQ(FarthestFirst(depths), Reference(depths));
}

// A 2 x 2 grid of cells as the landscape strips it (V(c,r), V(c+1,r), V(c+1,r+1), V(c,r+1),
// V(c,r)), rows deeper one after the other, and one axis along the depth.
TEST(PaintersOrder, CellsAndPiecesOfLinesComeFromTheFarthest)
{
    vellumkit::OffscreenWindow area(100, 100);
    auto drawing = vellumkit::CConstructors::NewCDraw(area);
    auto space = vellumkit::CConstructors::NewCSpace(drawing, 0xFFFFFF);
    space->SetViewPort(vellumkit::CConstructors::MakeRect(-5, 5, 5, -5));
    std::vector<POINT3D> strip;
    for (const auto& [c, r] : {std::pair{0, 0}, std::pair{0, 1}, std::pair{1, 1}, std::pair{1, 0}})
        for (const auto& [dc, dr] :
             {std::pair{0, 0}, std::pair{1, 0}, std::pair{1, 1}, std::pair{0, 1}, std::pair{0, 0}})
            strip.push_back(POINT3D{double(c + dc) - 1, 0, double(r + dr) - 1});
    const vellumkit::HANDLE mesh = space->Add(strip);
    space->Add(std::vector<POINT3D>{{0, 0.5, -2}, {0, 0.5, 2}});

    const PaintersPicture picture = PaintersOrder(*space, mesh, 100, 100);
    int cells = 0, pieces = 0;
    for (const PaintersPicture::Item& item : picture.items)
        (item.cell ? cells : pieces) += 1;
    EXPECT_EQ(cells, 4);
    EXPECT_EQ(pieces, 4) << "a line four units long, cut into pieces one cell edge long";
    // Depths: the cells of row 1 (0.5) before those of row 0 (-0.5), each row in strip order;
    // the pieces at 1.5, 0.5, -0.5, -1.5 take their places, the first of equals first.
    const std::vector<vellumkit::POINTAPI> rowOne = space->Project({{-1, 0, 0}, {0, 0, 0}, {0, 0, 1}, {-1, 0, 1}});
    ASSERT_EQ(picture.items.size(), 8u);
    EXPECT_FALSE(picture.items[0].cell);
    EXPECT_TRUE(picture.items[1].cell);
    const auto* first = picture.points.data() + picture.items[1].first;
    EXPECT_EQ(std::vector<vellumkit::POINTAPI>(first, first + 4), rowOne);
    std::vector<bool> kinds;
    for (const PaintersPicture::Item& item : picture.items)
        kinds.push_back(item.cell);
    EXPECT_EQ(kinds, (std::vector<bool>{false, true, true, false, true, true, false, false}));
}

}  // namespace
