// Colour by height: the colour map, the mesh's colours, the colour bar, and the pictures and
// files the plot draws with them.

#include "plot/CPlotFunction.h"
#include "plot/ColourBar.h"
#include "plot/ColourMap.h"
#include "plot/HeightColours.h"
#include "plot/PlotLines.h"
#include "plot/modPlot.h"
#include "render/RenderPlot.h"

#include "SvgReading.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <QImage>

#include <vellumkit/CConstructors.h>
#include <vellumkit/LabelText.h>
#include <vellumkit/OffscreenWindow.h>
#include <vellumkit/PictureEncoders.h>
#include <vellumkit/gdi.h>

namespace quorvane {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kMax = std::numeric_limits<double>::max();

// 0x00BBGGRR as "#RRGGBB".
std::string Hex(uint32_t colour)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
    return text;
}

// A pixel of a picture (0xFFRRGGBB) as 0x00BBGGRR.
uint32_t Colour(uint32_t pixel) { return ((pixel >> 16) & 0xFF) | (pixel & 0xFF00) | ((pixel & 0xFF) << 16); }

// --- The colour map ------------------------------------------------------------------------

TEST(ColourMap, EntriesAreViridisAsPublished)
{
    // Entry i is matplotlib's _viridis_data[i], each channel round(v * 255).
    const struct {
        int32_t index;
        const char* colour;
    } entries[] = {
        {0, "#440154"},   {32, "#472D7B"},  {64, "#3B528B"},  {96, "#2C728E"},  {127, "#21908D"},
        {128, "#21918C"}, {160, "#28AE80"}, {192, "#5EC962"}, {224, "#ADDC30"}, {255, "#FDE725"},
    };
    for (const auto& e : entries)
        EXPECT_EQ(Hex(ColourMapColour(e.index)), e.colour) << e.index;
    EXPECT_EQ(ColourMapColour(-5), ColourMapColour(0)) << "clamped";
    EXPECT_EQ(ColourMapColour(300), ColourMapColour(255)) << "clamped";

    // Every entry: a hash of the whole table as rounded from the published floats, so that no
    // entry can be off; and green never falls from one entry to the next.
    uint64_t hash = 0;
    for (int32_t i = 0; i < kColourMapSize; ++i) {
        const uint32_t c = ColourMapColour(i);
        hash = (hash * 31 + ((c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF))) % 1000000007;
        if (i > 0) {
            EXPECT_LE((ColourMapColour(i - 1) >> 8) & 0xFF, (c >> 8) & 0xFF) << i;
        }
    }
    EXPECT_EQ(hash, 654563181u);
}

TEST(ColourMap, AHeightTakesTheEntryOfItsPlaceInTheRange)
{
    const struct {
        double t;
        int32_t index;
    } places[] = {
        {0, 0},
        {-1, 0},
        {-kInf, 0},
        {std::nextafter(1.0 / 256, 0.0), 0},
        {1.0 / 256, 1},
        {0.25, 64},
        {0.5, kColourMapMiddle},  // #21918C, the middle
        {std::nextafter(0.5, 0.0), 127},
        {0.999, 255},
        {1, 255},
        {2, 255},
        {kInf, 255},
        {kNaN, kColourMapMiddle},
    };
    for (const auto& p : places) {
        EXPECT_EQ(ColourMapIndex(p.t), p.index) << p.t;
        EXPECT_EQ(HeightColour(p.t), ColourMapColour(p.index)) << p.t;
    }
    EXPECT_EQ(Hex(HeightColour(0)), "#440154");
    EXPECT_EQ(Hex(HeightColour(0.5)), "#21918C");
    EXPECT_EQ(Hex(HeightColour(1)), "#FDE725");

    const struct {
        double height, low, high;
        int32_t index;
    } heights[] = {
        {-10, -10, 10, 0},
        {10, -10, 10, 255},
        {0, -10, 10, kColourMapMiddle},
        {5, -10, 10, 192},
        {-20, -10, 10, 0},  // beyond an end: that end's entry
        {kInf, -10, 10, 255},
        {-kInf, -10, 10, 0},
        {kNaN, -10, 10, kColourMapMiddle},
        {3, 3, 3, kColourMapMiddle},  // a flat surface: the middle
        {0, -kMax, kMax, kColourMapMiddle},
        {kMax, -kMax, kMax, 255},
        {-kMax / 2, -kMax, kMax, 64},
    };
    for (const auto& h : heights)
        EXPECT_EQ(ColourMapIndex(h.height, h.low, h.high), h.index) << h.height << " in " << h.low << ".." << h.high;
}

TEST(ColourMap, EdgesAreSixTenthsOfEachChannel)
{
    const struct {
        uint32_t colour, shade;
    } cases[] = {
        {0xFFFFFF, 0x999999},                        // 153
        {0x000000, 0x000000}, {0x540144, 0x320129},  // #440154: 68 -> 41, 1 -> 1, 84 -> 50
        {0x25E7FD, 0x168B98},                        // #FDE725: 253 -> 152, 231 -> 139, 37 -> 22
        {0x030201, 0x020101},                        // 0.6, 1.2, 1.8
    };
    for (const auto& c : cases)
        EXPECT_EQ(Hex(EdgeShade(c.colour)), Hex(c.shade)) << Hex(c.colour);
}

// --- The colour bar ------------------------------------------------------------------------

TEST(ColourBar, MarksAreThreeToSixMultiplesOfAOneTwoFiveStep)
{
    const struct {
        double low, high;
        std::vector<double> values;
    } cases[] = {
        {-1, 1, {-1, -0.5, 0, 0.5, 1}},
        {-0.98, 0.98, {-0.5, 0, 0.5}},
        {0, 10, {0, 2, 4, 6, 8, 10}},
        {0, 12, {0, 5, 10}},
        {2, 14, {4, 6, 8, 10, 12, 14}},  // 5 gives two: the seven of 2 less the end tick nearest its end
        {0.0586, 49.9, {10, 20, 30, 40}},
        {10, 0, {0, 2, 4, 6, 8, 10}},  // either order
        {-0.2, 0.98, {-0.2, 0, 0.2, 0.4, 0.6, 0.8}},
        {3, 3, {3}},  // flat: its one value
        {0, kInf, {}},
        {kNaN, 1, {}},
    };
    for (const auto& c : cases) {
        const std::vector<double> values = ColourBarTicks(c.low, c.high).Values;
        ASSERT_EQ(values.size(), c.values.size()) << c.low << ".." << c.high;
        for (std::size_t i = 0; i < values.size(); ++i)
            EXPECT_NEAR(values[i], c.values[i], 1e-12) << c.low << ".." << c.high;
    }

    // Any range: three to six, a step apart, the step 1, 2 or 5 times a power of ten, all inside.
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> exponent(-300, 300), unit(-1, 1);
    for (int n = 0; n < 20000; ++n) {
        const double scale = std::pow(10.0, exponent(random));
        const double a = unit(random) * scale, b = unit(random) * scale;
        if (a == b)
            continue;
        const TickScale ticks = ColourBarTicks(a, b);
        const double low = std::min(a, b), high = std::max(a, b);
        ASSERT_GE(ticks.Values.size(), 3u) << a << ".." << b;
        ASSERT_LE(ticks.Values.size(), 6u) << a << ".." << b;
        const double mantissa = ticks.Step / std::pow(10.0, std::floor(std::log10(ticks.Step) + 1e-9));
        EXPECT_TRUE(std::abs(mantissa - 1) < 1e-9 || std::abs(mantissa - 2) < 1e-9 || std::abs(mantissa - 5) < 1e-9)
            << ticks.Step;
        for (std::size_t i = 0; i < ticks.Values.size(); ++i) {
            EXPECT_GE(ticks.Values[i], low - ticks.Step * 1e-6) << a << ".." << b;
            EXPECT_LE(ticks.Values[i], high + ticks.Step * 1e-6) << a << ".." << b;
            if (i > 0) {
                EXPECT_NEAR(ticks.Values[i] - ticks.Values[i - 1], ticks.Step, ticks.Step * 1e-6);
            }
        }
    }
}

TEST(ColourBar, StandsAtTheRightEdgeAndScalesWithThePicture)
{
    const struct {
        int32_t width, height;
        int32_t left, top, right, bottom, tick;
    } cases[] = {
        {457, 455, 436, 68, 448, 387, 4},         // 12 wide, its frame 8 in from the edge
        {1600, 1600, 1529, 240, 1571, 1360, 14},  // 42 wide, 28 in
        {100, 100, 93, 15, 97, 85, 2},            // the narrowest: 4 wide, 2 in
        {800, 300, 786, 45, 794, 255, 3},         // by the smaller side: 8 wide, 5 in
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const ColourBar bar = ColourBarOf(c.width, c.height, -1, 1);
        ASSERT_FALSE(bar.Empty());
        EXPECT_EQ(bar.Left, c.left);
        EXPECT_EQ(bar.Top, c.top);
        EXPECT_EQ(bar.Right, c.right);
        EXPECT_EQ(bar.Bottom, c.bottom);
        EXPECT_EQ(bar.TickLength, c.tick);
        // The bands cover the strip from the top down, each row in the entry of its centre.
        ASSERT_FALSE(bar.Bands.empty());
        const double rows = bar.Bottom - bar.Top;
        EXPECT_EQ(bar.Bands.front().Top, bar.Top);
        EXPECT_EQ(bar.Bands.front().Index, ColourMapIndex(1 - 0.5 / rows));
        EXPECT_EQ(bar.Bands.back().Bottom, bar.Bottom);
        EXPECT_EQ(bar.Bands.back().Index, ColourMapIndex(0.5 / rows));
        for (std::size_t i = 1; i < bar.Bands.size(); ++i) {
            EXPECT_EQ(bar.Bands[i].Top, bar.Bands[i - 1].Bottom);
            EXPECT_LT(bar.Bands[i].Index, bar.Bands[i - 1].Index);
        }
        // -1 at the bottom row, 1 at the top, 0 half-way.
        ASSERT_EQ(bar.Marks.size(), 5u);
        EXPECT_EQ(bar.Marks.front().Row, bar.Bottom - 1);
        EXPECT_EQ(bar.Marks.back().Row, bar.Top);
        EXPECT_EQ(bar.Marks[2].Row, bar.Bottom - 1 - (bar.Bottom - bar.Top) / 2);
        EXPECT_EQ(bar.Marks[2].Text, "0");
        EXPECT_EQ(bar.Marks[1].Text, "-0.5");
    }
    EXPECT_TRUE(ColourBarOf(8, 8, 0, 1).Empty()) << "no room";
}

// --- The mesh's colours ----------------------------------------------------------------------

// A plot of the program's size with the options given, built from Formula.
struct ColourPlot {
    vellumkit::OffscreenWindow area;
    CPlotFunction plot;

    ColourPlot(const std::string& Formula, const ViewOptions& View, int32_t Res = 30, int32_t Width = 457,
               int32_t Height = 455)
        : area(Width, Height)
    {
        PlotSettings settings;
        settings.Look.View = View;
        settings.ResX = settings.ResY = Res;
        MakePlot(plot, settings, area, Formula);
    }
    vellumkit::gdi::ImageView Shown()
    {
        plot.Render();
        return area.FrontImage();
    }
};

ViewOptions Coloured(bool Hidden = false, bool Ticks = false)
{
    ViewOptions view;
    view.Colour = true;
    view.HiddenLines = Hidden;
    view.Ticks = Ticks;
    return view;
}

// The sampled height of each cell of the mesh, strip by strip, as the mean of its corners.
std::vector<std::vector<double>> CellHeights(const CLandScape& land)
{
    std::vector<std::vector<double>> heights;
    for (const std::vector<uint32_t>& piece : land.PieceGridPoints()) {
        heights.emplace_back();
        for (std::size_t c = 0; c + 5 <= piece.size(); c += 5) {
            double sum = 0;
            for (std::size_t k = 0; k < 4; ++k)
                sum += land.LandData(int32_t(piece[c + k] / uint32_t(land.Height())),
                                     int32_t(piece[c + k] % uint32_t(land.Height())));
            heights.back().push_back(sum / 4);
        }
    }
    return heights;
}

const char* const kFormulas[] = {"x+y", "x*y", "SIN(x)*COS(y)", "x^2+y^2", "EXP(0-(x^2+y^2))", "0-y"};

TEST(ColourByHeight, AHigherCellNeverTakesALowerEntry)
{
    for (const char* formula : kFormulas) {
        SCOPED_TRACE(formula);
        ColourPlot c(formula, Coloured(true));
        c.Shown();
        const HeightColouring& colouring = c.plot.MeshColouring();
        const std::vector<std::vector<double>> heights = CellHeights(*c.plot.Landscape());
        ASSERT_EQ(colouring.Cells.size(), heights.size());
        std::vector<std::pair<double, int>> cells;  // height, entry
        for (std::size_t s = 0; s < heights.size(); ++s) {
            ASSERT_EQ(colouring.Cells[s].size(), heights[s].size());
            for (std::size_t i = 0; i < heights[s].size(); ++i)
                cells.emplace_back(heights[s][i], colouring.Cells[s][i]);
        }
        std::sort(cells.begin(), cells.end());
        for (std::size_t i = 1; i < cells.size(); ++i)
            ASSERT_LE(cells[i - 1].second, cells[i].second) << cells[i - 1].first << " and " << cells[i].first;
        // The range spans the map: the lowest and highest cells come near its ends.
        EXPECT_LT(cells.front().second, 40);
        EXPECT_GT(cells.back().second, 215);

        // The painter's order draws each cell in its entry: the same entries, item for cell.
        std::multiset<int> drawn, worked;
        for (const PaintersPicture::Item& item : c.plot.HiddenLinePicture().items)
            if (item.cell)
                drawn.insert(item.colour);
        for (const auto& cell : cells)
            worked.insert(cell.second);
        EXPECT_EQ(drawn, worked);
    }

    // A flat surface takes the middle everywhere.
    ColourPlot flat("3", Coloured(true));
    flat.Shown();
    for (const std::vector<uint8_t>& cells : flat.plot.MeshColouring().Cells)
        for (const uint8_t entry : cells)
            ASSERT_EQ(entry, kColourMapMiddle);
}

TEST(ColourByHeight, EachGridEdgeIsDrawnOnceInTheEntryOfItsEndsMeanHeight)
{
    for (const int32_t res : {10, 30, 40}) {
        for (const char* formula : kFormulas) {
            SCOPED_TRACE(std::string(formula) + " at " + std::to_string(res));
            ColourPlot c(formula, Coloured(), res);
            c.Shown();
            const HeightColouring& colouring = c.plot.MeshColouring();
            const CLandScape& land = *c.plot.Landscape();
            const std::vector<std::vector<uint32_t>> points = land.PieceGridPoints();
            double low = 0, high = 0;
            ASSERT_TRUE(land.SampledHeightRange(low, high));
            const auto height = [&](uint32_t p) {
                return land.LandData(int32_t(p / uint32_t(res)), int32_t(p % uint32_t(res)));
            };
            std::set<std::pair<uint32_t, uint32_t>> edges;
            int previous = -1;
            for (const HeightColouring::Run& run : colouring.Runs) {
                ASSERT_GE(run.Count, 2u);
                EXPECT_GE(run.Index, previous) << "by entry, from the lowest";
                previous = run.Index;
                for (uint32_t k = run.First; k + 1 < run.First + run.Count; ++k) {
                    const uint32_t a = points[run.Strip][k], b = points[run.Strip][k + 1];
                    EXPECT_TRUE(edges.insert({std::min(a, b), std::max(a, b)}).second) << "drawn twice";
                    EXPECT_EQ(run.Index, ColourMapIndex(height(a) / 2 + height(b) / 2, low, high));
                }
            }
            // Columns 0 to res - 2 take part (the last of an even grid does not): their edges
            // along y, and those along x between them.
            const std::size_t columns = std::size_t(res) - 1;
            EXPECT_EQ(edges.size(), columns * std::size_t(res - 1) + (columns - 1) * std::size_t(res));
        }
    }
}

TEST(ColourByHeight, TurnsAndMovesDoNotRecolour)
{
    ColourPlot c("SIN(x)*COS(y)", Coloured(true, true));
    c.Shown();
    const std::vector<std::vector<uint8_t>> cells = c.plot.MeshColouring().Cells;
    const std::size_t runs = c.plot.MeshColouring().Runs.size();
    const auto marks = c.plot.DrawnColourBar().Marks.size();
    RotatePlot(c.plot, 20, 30, 0);
    StretchPlot(c.plot, 1.5);
    TranslatePlot(c.plot, vellumkit::POINT3D{3, -2, 1});
    c.Shown();
    EXPECT_EQ(c.plot.MeshColouring().Cells, cells);
    EXPECT_EQ(c.plot.MeshColouring().Runs.size(), runs);
    EXPECT_EQ(c.plot.DrawnColourBar().Marks.size(), marks);

    // A new formula recolours, in the same slots.
    c.plot.SetFormula("0-SIN(x)*COS(y)");
    c.Shown();
    EXPECT_NE(c.plot.MeshColouring().Cells, cells);
}

// Without hidden lines a pen is selected once per entry the mesh takes (and once or twice for the
// line colour), the pens made once per plot: a later Render makes none.
TEST(ColourByHeight, APenIsSelectedOncePerEntryAndMadeOncePerPlot)
{
    ColourPlot c("x*y", Coloured());
    c.Shown();
    std::set<int> entries;
    for (const HeightColouring::Run& run : c.plot.MeshColouring().Runs)
        entries.insert(run.Index);
    RotatePlot(c.plot, 10, 0, 0);
    std::vector<vellumkit::gdi::RecordedCall> calls;
    {
        vellumkit::gdi::ScopedRecorder recorder;
        c.plot.Render();
        calls = vellumkit::gdi::StopRecording();
    }
    std::size_t selects = 0, pens = 0, lines = 0;
    for (const vellumkit::gdi::RecordedCall& call : calls) {
        selects += call.Name == "SelectObject";
        pens += call.Name == "CreatePen";
        lines += call.Name == "Polyline";
    }
    EXPECT_EQ(pens, 0u);
    EXPECT_LE(selects, entries.size() + 3);
    EXPECT_EQ(lines, c.plot.MeshColouring().Runs.size() + 3) << "the runs and the three axes";
}

TEST(ColourByHeight, FailedPointsStayHoles)
{
    for (const bool hidden : {false, true}) {
        SCOPED_TRACE(hidden ? "hidden lines" : "see-through");
        ViewOptions view = Coloured(hidden);
        view.Holes = true;
        ColourPlot c("LN(x)+SQR(y)", view);  // fails for x < 0 or y < 0: three quarters
        ASSERT_GT(c.plot.Landscape()->FailedCount(), 0);
        const vellumkit::gdi::ImageView coloured = c.Shown();
        const HeightColouring& colouring = c.plot.MeshColouring();
        const CLandScape& land = *c.plot.Landscape();
        const auto failed = [&](uint32_t p) {
            return land.Failed(int32_t(p / uint32_t(land.Height())), int32_t(p % uint32_t(land.Height())));
        };
        const std::vector<std::vector<uint32_t>> points = land.PieceGridPoints();
        // Only cells and edges without a failed corner are coloured.
        std::size_t cells = 0;
        for (std::size_t s = 0; s < points.size(); ++s) {
            cells += colouring.Cells[s].size();
            for (const uint32_t p : points[s])
                ASSERT_FALSE(failed(p));
        }
        int32_t whole = 0;  // the quads the strip walks (columns 0 to 28) with no failed corner
        for (int32_t x = 0; x + 2 < land.Width(); ++x)
            for (int32_t y = 0; y + 1 < land.Height(); ++y)
                whole += !land.Failed(x, y) && !land.Failed(x + 1, y) && !land.Failed(x, y + 1) &&
                         !land.Failed(x + 1, y + 1);
        EXPECT_EQ(cells, std::size_t(whole));

        // No pixel is drawn where the plain picture of the same holes leaves the background.
        ViewOptions plainView = view;
        plainView.Colour = false;
        plainView.HiddenLines = false;
        ColourPlot plain("LN(x)+SQR(y)", plainView);
        const vellumkit::gdi::ImageView lines = plain.Shown();
        int32_t outside = 0, drawn = 0;
        for (int32_t y = 0; y < coloured.Height; ++y)
            for (int32_t x = 0; x < coloured.Width; ++x) {
                const bool lit = (coloured.At(x, y) & 0xFFFFFF) != 0;
                drawn += lit;
                // Cells hide what lies behind them, so compare the mesh's outline: its pixels
                // lie where the plain mesh has lines or inside the cells they enclose.
                if (!hidden)
                    outside += lit && (lines.At(x, y) & 0xFFFFFF) == 0;
            }
        EXPECT_EQ(outside, 0);
        EXPECT_GT(drawn, 1000);
    }
}

// The bar is drawn last: each of its pixels is its band's colour, its frame and ticks in the line
// colour, whatever the surface drew there; the axes' labels keep off it, its own follow them.
TEST(ColourByHeight, TheBarCoversTheSurfaceAndCarriesTheScalesLabels)
{
    for (const bool hidden : {false, true}) {
        SCOPED_TRACE(hidden ? "hidden lines" : "see-through");
        ViewOptions view = Coloured(hidden, true);
        view.FitHeights = true;
        ColourPlot c("x+y", view);
        StretchPlot(c.plot, 4);  // the surface reaches under the bar
        const vellumkit::gdi::ImageView shown = c.Shown();
        const ColourBar& bar = c.plot.DrawnColourBar();
        ASSERT_FALSE(bar.Empty());
        // Without the scale the surface lies where the bar stands.
        ViewOptions noBar = view;
        noBar.Ticks = false;
        ColourPlot under("x+y", noBar);
        StretchPlot(under.plot, 4);
        const vellumkit::gdi::ImageView surface = under.Shown();
        int32_t covered = 0;
        for (int32_t y = bar.Top; y < bar.Bottom; ++y)
            for (int32_t x = bar.Left; x < bar.Right; ++x)
                covered += (surface.At(x, y) & 0xFFFFFF) != 0;
        EXPECT_GT(covered, 100);

        const uint32_t line = c.plot.Look().LineColour;
        for (const ColourBar::Band& band : bar.Bands)
            for (int32_t y = band.Top; y < band.Bottom; ++y)
                for (int32_t x = bar.Left; x < bar.Right; ++x)
                    ASSERT_EQ(Colour(shown.At(x, y)), ColourMapColour(band.Index)) << x << "," << y;
        for (int32_t x = bar.Left - 1; x <= bar.Right; ++x) {
            EXPECT_EQ(Colour(shown.At(x, bar.Top - 1)), line);
            EXPECT_EQ(Colour(shown.At(x, bar.Bottom)), line);
        }
        for (int32_t y = bar.Top - 1; y <= bar.Bottom; ++y) {
            EXPECT_EQ(Colour(shown.At(bar.Left - 1, y)), line);
            EXPECT_EQ(Colour(shown.At(bar.Right, y)), line);
        }

        // x + y over -5..5: -10 to 10 in steps of 5, the function's values though the heights are
        // drawn scaled; labels in the scale's face and size, right of them the tick.
        std::vector<std::string> texts;
        for (const ColourBar::Mark& mark : bar.Marks)
            texts.push_back(mark.Text);
        EXPECT_EQ(texts, (std::vector<std::string>{"-10", "-5", "0", "5", "10"}));
        EXPECT_NE(c.plot.HeightScale(), 1);
        const std::vector<PlacedLabel>& labels = c.plot.TickLabels();
        ASSERT_GE(labels.size(), bar.Marks.size());
        const PlacedLabel box = ColourBarBox(bar);
        for (std::size_t i = 0; i < labels.size(); ++i) {
            const bool ofTheBar = i >= labels.size() - bar.Marks.size();
            EXPECT_EQ(labels[i].Face, vellumkit::DrawnFace(vellumkit::LF_Sans));
            EXPECT_EQ(labels[i].Size, labels[i].Face == vellumkit::LF_Sans ? vellumkit::LabelPixelSize(457, 455) : 0);
            if (!ofTheBar) {
                EXPECT_FALSE(LabelsOverlap(labels[i], box)) << labels[i].Text << " of the axes";
                continue;
            }
            const ColourBar::Mark& mark = bar.Marks[i - (labels.size() - bar.Marks.size())];
            EXPECT_EQ(labels[i].Text, mark.Text);
            EXPECT_EQ(labels[i].Left + labels[i].Width, bar.Left - 1 - bar.TickLength - kLabelGap);
            EXPECT_EQ(labels[i].Top, mark.Row - labels[i].Height / 2);
            EXPECT_EQ(Colour(shown.At(bar.Left - 2, mark.Row)), line) << "its tick";
        }
    }

    // Only with the scale, and only coloured.
    ColourPlot noScale("x+y", Coloured(true, false));
    noScale.Shown();
    EXPECT_TRUE(noScale.plot.DrawnColourBar().Empty());
    ViewOptions ticksOnly;
    ticksOnly.Ticks = true;
    ColourPlot plain("x+y", ticksOnly);
    plain.Shown();
    EXPECT_TRUE(plain.plot.DrawnColourBar().Empty());
}

// --- Colour off, the window, the files ------------------------------------------------------

std::vector<uint8_t> Drawn(render::RenderOptions options, render::PictureFormat format)
{
    options.format = format;
    std::ostringstream err;
    std::vector<uint8_t> bytes;
    EXPECT_LE(render::DrawPicture(options, err, bytes), render::ES_FormulaError) << err.str();
    return bytes;
}

render::RenderOptions Request(const std::string& formula, bool colour, bool hidden, bool ticks)
{
    render::RenderOptions options;
    options.formula = formula;
    options.colour = colour;
    options.hidden = hidden;
    options.ticks = ticks;
    options.fit = true;
    render::Transform turn{render::Transform::TK_Rotate};
    turn.alpha = 20;
    turn.beta = 30;
    options.transforms = {turn};
    return options;
}

// The window's plot draws through the same plot as the renderer; switched on after the plot was
// built (as the settings dialog does), the colours are worked out at the next Render.
TEST(ColourByHeight, TheWindowsPictureIsTheRenderersAndColourOffIsThePlainPicture)
{
    for (const bool hidden : {false, true})
        for (const bool ticks : {false, true}) {
            SCOPED_TRACE(std::string(hidden ? "hidden" : "see-through") + (ticks ? ", ticks" : ""));
            const render::RenderOptions options = Request("SIN(x)*COS(y)", true, hidden, ticks);
            PlotSettings settings = render::PlotSettingsOf(options);
            settings.Look.View.Colour = false;
            vellumkit::OffscreenWindow area(options.width, options.height);
            CPlotFunction plot;
            MakePlot(plot, settings, area, options.formula);
            RotatePlot(plot, 20, 30, 0);
            FitPlotToPicture(*plot.m_Space, plot.MeshStrips(), options.width, options.height);
            plot.Render();
            render::RenderOptions off = options;
            off.colour = false;
            EXPECT_EQ(area.Snapshot().BmpBytes(), Drawn(off, render::PF_Bmp)) << "off";
            EXPECT_EQ(plot.ColoursDrawn().mesh, nullptr);
            EXPECT_EQ(plot.ColoursDrawn().bar, nullptr);
            for (const PaintersPicture::Item& item : plot.HiddenLinePicture().items)
                ASSERT_EQ(item.colour, -1);

            PlotLook look = plot.Look();
            look.View.Colour = true;
            plot.SetLook(look);
            plot.Render();
            EXPECT_EQ(area.Snapshot().BmpBytes(), Drawn(options, render::PF_Bmp)) << "on";

            look.View.Colour = false;
            plot.SetLook(look);
            plot.Render();
            EXPECT_EQ(area.Snapshot().BmpBytes(), Drawn(off, render::PF_Bmp)) << "off again";
            EXPECT_EQ(vellumkit::SvgFileBytes(LinePictureOf(
                          DrawnLines{options.width, options.height, plot.Look().LineColour, plot.Look().BackColour,
                                     plot.m_Space.get(), hidden ? &plot.HiddenLinePicture() : nullptr,
                                     ticks ? &plot.TickLabels() : nullptr, plot.ColoursDrawn()})),
                      Drawn(off, render::PF_Svg))
                << "the plain SVG";
        }
}

TEST(ColourByHeight, SvgWritesEachRunsColourAndTheBarAsRectangles)
{
    // See-through: every mesh path in a colour of the map, the axes in the line colour.
    {
        const SvgDocument svg = ReadSvg([] {
            const std::vector<uint8_t> bytes = Drawn(Request("x*y", true, false, true), render::PF_Svg);
            return std::string(bytes.begin(), bytes.end());
        }());
        ASSERT_TRUE(svg.wellFormed);
        std::set<std::string> map;
        for (int32_t i = 0; i < kColourMapSize; ++i)
            map.insert(Hex(ColourMapColour(i)));
        std::size_t mapped = 0, white = 0;
        std::set<std::string> seen;
        for (const QString& stroke : svg.strokes) {
            mapped += map.count(stroke.toStdString());
            white += stroke == "#FFFFFF";
            seen.insert(stroke.toStdString());
        }
        EXPECT_EQ(mapped + white, svg.strokes.size());
        EXPECT_GT(seen.size(), 150u) << "most of the map";
        ColourPlot scale("x*y", Coloured(false, true));
        EXPECT_EQ(white, 3u + scale.plot.Ticks().size()) << "the axes and the ticks of the scale";
        EXPECT_EQ(svg.fills, std::vector<QString>(svg.fills.size(), "none"));
    }
    // Hidden lines: each cell filled in its entry and outlined in its shade; the bar's rectangles
    // as ColourBarRects gives them, after the paths.
    const std::vector<uint8_t> bytes = Drawn(Request("x*y", true, true, true), render::PF_Svg);
    const std::string text(bytes.begin(), bytes.end());
    const SvgDocument svg = ReadSvg(text);
    ASSERT_TRUE(svg.wellFormed);
    std::size_t cells = 0;
    for (std::size_t i = 0; i < svg.paths.size(); ++i) {
        if (svg.fills[i] == "none")
            continue;
        ++cells;
        bool found = false;
        for (int32_t e = 0; e < kColourMapSize && !found; ++e)
            found = svg.fills[i].toStdString() == Hex(ColourMapColour(e)) &&
                    svg.strokes[i].toStdString() == Hex(EdgeShade(ColourMapColour(e)));
        ASSERT_TRUE(found) << svg.fills[i].toStdString() << " " << svg.strokes[i].toStdString();
    }
    EXPECT_EQ(cells, 29u * 28u);
    ColourPlot same("x*y", Coloured(true, true));
    same.Shown();
    const ColourBar& bar = same.plot.DrawnColourBar();
    ASSERT_FALSE(bar.Empty());
    std::string rects;
    for (const vellumkit::LineRect& r : ColourBarRects(bar, 0xFFFFFF))
        rects += "<rect x=\"" + std::to_string(r.Left) + "\" y=\"" + std::to_string(r.Top) + "\" width=\"" +
                 std::to_string(r.Width) + "\" height=\"" + std::to_string(r.Height) + "\" fill=\"" + Hex(r.Colour) +
                 "\"/>\n";
    const std::size_t at = text.find(rects);
    ASSERT_NE(at, std::string::npos);
    EXPECT_GT(at, text.rfind("<path ")) << "over the surface";
    EXPECT_LT(at, text.find("<text ")) << "under the labels";
}

// The PDF draws the same colours as the bitmap: read back by poppler, the bar's bands and the
// inner pixels of the cells (away from every edge) are the bitmap's.
TEST(ColourByHeight, PdfDrawsTheColoursOfTheBitmap)
{
    if (std::system("command -v pdftoppm >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    const render::RenderOptions options = Request("x*y", true, true, true);
    const std::vector<uint8_t> pdf = Drawn(options, render::PF_Pdf);
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("quorvane-colour-pdf-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "in.pdf", std::ios::binary)
        .write(reinterpret_cast<const char*>(pdf.data()), static_cast<std::streamsize>(pdf.size()));
    const std::vector<uint8_t> bmp = Drawn(options, render::PF_Bmp);
    std::ofstream(folder / "in.bmp", std::ios::binary)
        .write(reinterpret_cast<const char*>(bmp.data()), static_cast<std::streamsize>(bmp.size()));
    const std::string command = "pdftoppm -png -r 72 -singlefile '" + (folder / "in.pdf").string() + "' '" +
                                (folder / "out").string() + "' 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const QImage page =
        QImage(QString::fromStdString((folder / "out.png").string())).convertToFormat(QImage::Format_RGB32);
    const QImage bitmap =
        QImage(QString::fromStdString((folder / "in.bmp").string())).convertToFormat(QImage::Format_RGB32);
    std::filesystem::remove_all(folder);
    ASSERT_EQ(page.size(), QSize(457, 455));
    ASSERT_EQ(bitmap.size(), QSize(457, 455));

    const ColourBar bar = ColourBarOf(457, 455, -1, 1);
    for (const ColourBar::Band& band : {bar.Bands.front(), bar.Bands[bar.Bands.size() / 2], bar.Bands.back()})
        EXPECT_EQ(Hex(Colour(page.pixel((bar.Left + bar.Right) / 2, band.Top))), Hex(ColourMapColour(band.Index)));

    std::set<uint32_t> map;
    for (int32_t i = 0; i < kColourMapSize; ++i)
        map.insert(ColourMapColour(i));
    int32_t inner = 0, same = 0;
    for (int32_t y = 2; y + 2 < 455; ++y)
        for (int32_t x = 2; x + 2 < bar.Left - 20; ++x) {
            const QRgb pixel = bitmap.pixel(x, y);
            if (map.count(Colour(pixel)) == 0)
                continue;
            bool alike = true;
            for (int32_t dy = -2; dy <= 2 && alike; ++dy)
                for (int32_t dx = -2; dx <= 2 && alike; ++dx)
                    alike = bitmap.pixel(x + dx, y + dy) == pixel;
            if (!alike)
                continue;
            ++inner;
            same += page.pixel(x, y) == pixel;
        }
    EXPECT_GT(inner, 500);
    EXPECT_GE(same, inner * 99 / 100);
}

}  // namespace
}  // namespace quorvane
