// The SVG picture and the fitted view port of quorvane-render, without running it.

#include "SvgReading.h"
#include "plot/modPlot.h"
#include "render/RenderPlot.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <string>
#include <vector>

namespace quorvane::render {
namespace {

using vellumkit::POINTAPI;
using vellumkit::RECT;

TEST(RenderSvg, IsAWellFormedDocumentOfThePictureSize)
{
    const SvgDocument s = ReadSvg(SvgPicture(200, 100, 0x0080FF, 0x301F20, {}));
    EXPECT_TRUE(s.wellFormed);
    EXPECT_EQ(s.width, "200");
    EXPECT_EQ(s.height, "100");
    EXPECT_EQ(s.viewBox, "0 0 200 100");
    EXPECT_EQ(s.background, "#201F30") << "0x00BBGGRR as #RRGGBB";
    EXPECT_TRUE(s.paths.empty());
}

TEST(RenderSvg, DrawsEachStripAsOnePathThroughThePixelCentres)
{
    const std::vector<std::vector<POINTAPI>> strips = {{{0, 0}, {10, 5}}, {{-3, 7}, {4, -2}, {4, 9}}, {{1, 1}}};
    const SvgDocument s = ReadSvg(SvgPicture(20, 20, 0x0080FF, 0, strips));
    ASSERT_TRUE(s.wellFormed);
    ASSERT_EQ(s.paths.size(), 3u);
    EXPECT_EQ(s.paths[0], "M0.5 0.5 L10.5 5.5");
    EXPECT_EQ(s.paths[1], "M-2.5 7.5 L4.5 -1.5 L4.5 9.5");
    EXPECT_EQ(s.paths[2], "M1.5 1.5") << "one point: no segment";
    for (const QString& stroke : s.strokes)
        EXPECT_EQ(stroke, "#FF8000");
}

TEST(RenderSvg, EmptyStripsAreLeftOut)
{
    const SvgDocument s = ReadSvg(SvgPicture(5, 5, 0, 0, {{}, {{1, 2}, {3, 4}}}));
    ASSERT_TRUE(s.wellFormed);
    EXPECT_EQ(s.paths.size(), 1u);
}

TEST(RenderFit, MapsTheExtentWithItsMarginOntoThePicture)
{
    // Through (-50, 50, 50, -50) on 100 x 100 pixels a pixel is one unit: x from -30 to 10,
    // y from 20 down to -20, centred at (-10, 0); 40 units plus 5 % on each side is 44.
    RECT viewPort{-50, 50, 50, -50};
    ASSERT_TRUE(FitViewPort({{20, 30}, {60, 70}, {40, 50}}, 100, 100, viewPort));
    EXPECT_EQ(viewPort, (RECT{-32, 22, 12, -22}));
}

TEST(RenderFit, KeepsTheAspectOfThePicture)
{
    // A picture twice as wide as high: the wide extent sets the scale, the height follows.
    RECT viewPort{-50, 50, 50, -50};
    ASSERT_TRUE(FitViewPort({{0, 50}, {100, 50}}, 100, 50, viewPort));
    EXPECT_LT(viewPort.Left, viewPort.Right);
    EXPECT_GT(viewPort.Top, viewPort.Bottom);
    EXPECT_EQ(viewPort.Right - viewPort.Left, 110);
    EXPECT_EQ(viewPort.Top - viewPort.Bottom, 55);
}

TEST(RenderFit, GivesAtLeastOneUnitAndRefusesNoPoints)
{
    RECT viewPort{-50, 50, 50, -50};
    ASSERT_TRUE(FitViewPort({{50, 50}}, 100, 100, viewPort));
    EXPECT_EQ(viewPort.Right - viewPort.Left, 1);
    EXPECT_EQ(viewPort.Top - viewPort.Bottom, 1);

    RECT untouched{-50, 50, 50, -50};
    EXPECT_FALSE(FitViewPort({}, 100, 100, untouched));
    EXPECT_EQ(untouched, (RECT{-50, 50, 50, -50}));
    EXPECT_FALSE(FitViewPort({{-2000000000, 0}, {2000000000, 0}}, 1, 1, untouched)) << "beyond whole numbers";
    EXPECT_EQ(untouched, (RECT{-50, 50, 50, -50}));
}

}  // namespace
}  // namespace quorvane::render
