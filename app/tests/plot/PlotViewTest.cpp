// The plot's view options (its look's View) as the window and the renderer draw them through
// CPlotFunction.

#include "plot/CPlotFunction.h"
#include "plot/modPlot.h"
#include "plot/modTicks.h"
#include "render/RenderPlot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <utility>
#include <sstream>
#include <string>
#include <vector>

#include <calcwright/CParser.h>
#include <vellumkit/CConstructors.h>
#include <vellumkit/OffscreenWindow.h>
#include <vellumkit/gdi.h>

namespace quorvane {
namespace {

using render::RenderOptions;
using render::Transform;

// Each plot has its own look: nothing is shared between the tests.
class PlotViewTest : public ::testing::Test {};

// Switches one view option of Plot, as applying the settings does.
void SetViewOption(CPlotFunction& Plot, bool ViewOptions::*Option, bool On)
{
    // The look is read, changed in one field and set again as a whole, so colours, notation and
    // the other view options keep their values. The pointer to member lets one helper serve each
    // bool of ViewOptions.
    PlotLook look = Plot.Look();
    look.View.*Option = On;
    Plot.SetLook(look);
}

// What quorvane-render writes for options, as a Windows bitmap.
std::vector<uint8_t> Rendered(RenderOptions options)
{
    // The format is forced to a bitmap because the result is compared byte for byte with
    // BmpBytes() of the window's snapshot.
    options.format = render::PF_Bmp;
    std::ostringstream err;
    std::vector<uint8_t> bytes;
    // Neither the call's result nor the text in err reaches the caller, so an empty or differing
    // byte vector is the sole sign of trouble.
    render::DrawPicture(options, err, bytes);
    return bytes;
}

// The window's plot for the same request, made as the main window makes it with the colours,
// grid and view port of the request and view, built and turned as the program's keys would.
struct WindowPlot {
    // Declared before plot, which is made on it: members are destroyed in reverse order, so the
    // area outlives the plot.
    vellumkit::OffscreenWindow area;
    CPlotFunction plot;

    // The view options come from view alone. The request's own hidden, holes and fit are not read
    // here, so a test that compares with Rendered() has to set both sides alike.
    WindowPlot(const RenderOptions& options, const ViewOptions& view) : area(options.width, options.height)
    {
        PlotSettings settings;
        settings.Look = PlotLook{options.lineColour, options.backColour, NT_Infix, view};
        settings.ResX = options.resX;
        settings.ResY = options.resY;
        settings.MinX = options.minX;
        settings.MaxX = options.maxX;
        settings.MinY = options.minY;
        settings.MaxY = options.maxY;
        settings.ViewPort = vellumkit::CConstructors::MakeRect(options.viewLeft, options.viewTop, options.viewRight,
                                                               options.viewBottom);
        // The plot is built before it is turned, and the turns follow in the request's order. A
        // transform's kind is not looked at: each is applied as a rotation, so requests should
        // hold only what Turn() makes.
        MakePlot(plot, settings, area, options.formula);
        for (const Transform& t : options.transforms)
            RotatePlot(plot, t.alpha, t.beta, t.gamma);
    }

    std::vector<uint8_t> Shown()
    {
        // Drawing again before the snapshot brings in options and turns applied since the last
        // call. Tests also call Shown() first when they go on to read HiddenLinePicture() or
        // TickLabels().
        plot.Render();
        return area.Snapshot().BmpBytes();
    }
};

// Fields not set here keep the defaults of RenderOptions, and both WindowPlot and Rendered() take
// them from the same object.
RenderOptions Request(const std::string& formula, std::vector<Transform> turns = {})
{
    RenderOptions options;
    options.formula = formula;
    options.transforms = std::move(turns);
    return options;
}

Transform Turn(int32_t alpha, int32_t beta, int32_t gamma)
{
    Transform t{Transform::TK_Rotate};
    t.alpha = alpha;
    t.beta = beta;
    t.gamma = gamma;
    return t;
}

// One request and the words that name it in a failure message.
struct ViewCase {
    RenderOptions options;
    const char* what;
};

std::vector<ViewCase> ViewCases()
{
    std::vector<ViewCase> cases = {
        {Request("SIN(x)*COS(y)*5"), "after Display"},
        {Request("SIN(x)*COS(y)*5", {Turn(10, 0, 0)}), "after the keypad's turn about x"},
        {Request("x*y/3", {Turn(0, 350, 0), Turn(0, 0, 20)}), "after two turns"},
        {Request("(x*x-y*y)/4", {Turn(30, 40, 0)}), "a saddle, turned"},
    };
    // This case replaces defaults that the others leave alone, so a setting that reaches only one
    // of the two pictures shows up. The three bytes of the back colour differ, which would reveal
    // red and blue exchanged on one side, and the view port is not centred: from 40 down to -20.
    ViewCase coloured{Request("x+y", {Turn(0, 10, 0)}), "other colours, 20 x 20, another view port"};
    coloured.options.lineColour = 0x00FF00;
    coloured.options.backColour = 0x402010;
    coloured.options.resX = coloured.options.resY = 20;
    coloured.options.viewLeft = -30;
    coloured.options.viewTop = 40;
    coloured.options.viewRight = 30;
    coloured.options.viewBottom = -20;
    cases.push_back(coloured);
    return cases;
}

TEST_F(PlotViewTest, HiddenLinesInTheWindowEqualTheRendererAfterDisplayAndAfterATurn)
{
    // The temporary vector lives as long as the loop, and the reference is not const because the
    // body switches options.hidden on and later off.
    for (ViewCase& c : ViewCases()) {
        c.options.hidden = true;
        const std::vector<uint8_t> rendered = Rendered(c.options);
        // Two empty results would compare equal, so the rendered bytes must exist before they are
        // compared.
        ASSERT_FALSE(rendered.empty()) << c.what;
        ViewOptions view;
        view.HiddenLines = true;
        WindowPlot window(c.options, view);
        EXPECT_EQ(window.Shown(), rendered) << c.what;
        EXPECT_FALSE(window.plot.HiddenLinePicture().items.empty()) << c.what;

        // The same plot see-through is the renderer's picture without --hidden.
        SetViewOption(window.plot, &ViewOptions::HiddenLines, false);
        c.options.hidden = false;
        EXPECT_EQ(window.Shown(), Rendered(c.options)) << c.what;
        EXPECT_TRUE(window.plot.HiddenLinePicture().items.empty()) << c.what;
    }
}

// The expected view port is worked out by hand from the default projection, then followed through
// turning, zooming, rebuilding and switching the option off.
TEST_F(PlotViewTest, FitPictureFitsTheViewPortAtEachRebuildAndNotAfterATurn)
{
    RenderOptions options = Request("SIN(x)*COS(y)*5");
    ViewOptions view;
    view.FitPicture = true;
    WindowPlot window(options, view);
    CPlotFunction& plot = window.plot;
    // FitViewPort() writes its answer here and tells by its result whether it found one.
    vellumkit::RECT expected = kDefaultViewPort;
    {
        // The mesh as the default view port projects it.
        const vellumkit::RECT fitted = plot.m_Space->ViewPort();
        // Building the plot has already fitted the view port, and projected points depend on it.
        // The default is put back while the points are taken, and the fitted one is restored below
        // for the comparison of pictures.
        plot.m_Space->SetViewPort(kDefaultViewPort);
        ASSERT_TRUE(FitViewPort(plot.m_Space->Points(plot.hGrid()), options.width, options.height, expected));
        EXPECT_EQ(fitted, expected);
        // Without this, a fit that did nothing could pass the check above.
        EXPECT_NE(fitted, kDefaultViewPort);
        plot.m_Space->SetViewPort(fitted);
    }
    // The renderer's --fit without transforms draws the same picture.
    options.fit = true;
    EXPECT_EQ(window.Shown(), Rendered(options));

    RotatePlot(plot, 30, 0, 0);
    StretchPlot(plot, 2);
    EXPECT_EQ(plot.m_Space->ViewPort(), expected) << "turning and zooming do not refit";

    // The new surface has another extent: over -5 to 5, x*y reaches 25, where the first formula
    // stays within 5. The same view port therefore cannot be the right fit for both.
    plot.SetFormula("x*y");
    EXPECT_NE(plot.m_Space->ViewPort(), expected) << "a rebuild fits again";

    SetViewOption(plot, &ViewOptions::FitPicture, false);
    // Set by hand, so that the rebuild below starts from a known view port and any refit would be
    // seen against it.
    plot.m_Space->SetViewPort(kDefaultViewPort);
    plot.SetFormula("x");
    EXPECT_EQ(plot.m_Space->ViewPort(), kDefaultViewPort) << "off: the view port is left alone";
}

// The cells (column, row) the mesh's strips outline, read from each quad's first corner.
std::set<std::pair<int32_t, int32_t>> DrawnCells(const CPlotFunction& plot)
{
    // Vertices are centred on the grid: with 10 columns, a first corner at x = -5 gives column -5
    // + 5 = 0. The row comes from z, since y holds the height. This holds only while the plot has
    // not been moved, turned or zoomed.
    std::set<std::pair<int32_t, int32_t>> cells;
    for (const vellumkit::HANDLE strip : plot.MeshStrips()) {
        const std::vector<vellumkit::POINT3D>& v = plot.m_Space->Vertices(strip);
        EXPECT_EQ(v.size() % 5, 0u);
        // Each quad takes five vertices, the first corner being repeated to close it. The
        // condition q + 4 < size keeps the loop within the vector even if the check above has
        // failed.
        for (std::size_t q = 0; q + 4 < v.size(); q += 5)
            cells.insert(
                {int32_t(std::lround(v[q].x)) + plot.ResX() / 2, int32_t(std::lround(v[q].z)) + plot.ResY() / 2});
    }
    return cells;
}

// The cells a resX x resY mesh outlines whose four corners did not fail.
std::set<std::pair<int32_t, int32_t>> CellsWithout(int32_t resX, int32_t resY,
                                                   const std::function<bool(int32_t, int32_t)>& fails)
{
    std::set<std::pair<int32_t, int32_t>> cells;
    // Integer division does the rounding: 10 points give 2 * (9 / 2) = 8 columns of cells, while
    // 11 give 10, which is all of them. Rows are not cut, so a whole 10 x 10 mesh has 8 * 9 = 72
    // cells.
    const int32_t columns = 2 * ((resX - 1) / 2);  // an even grid leaves its last column out
    for (int32_t c = 0; c < columns; ++c)
        for (int32_t r = 0; r + 1 < resY; ++r)
            if (!fails(c, r) && !fails(c + 1, r) && !fails(c + 1, r + 1) && !fails(c, r + 1))
                cells.insert({c, r});
    return cells;
}

// A formula with the points where it fails, given as column and row indices rather than values of
// x and y. The first failure is the first met column by column, with the rows running inside each
// column.
struct HoleCase {
    const char* formula;
    std::function<bool(int32_t, int32_t)> fails;  // on the grid of -5 to 4 in steps of 1
    int32_t failed;
    int32_t firstColumn, firstRow;
};

// LN fails at 0 and SQR does not, hence i <= 5 (6 columns, 60 points) against i < 5 (50 points).
// For 1/(x*y) a column and a row fail and share one point: 10 + 10 - 1 = 19. Its first failure
// lies in column 0, at row 5.
std::vector<HoleCase> HoleCases()
{
    // Column i and row j sit at x = i - 5 and y = j - 5.
    return {
        {"LN(x)", [](int32_t i, int32_t) { return i <= 5; }, 60, 0, 0},
        {"SQR(x)", [](int32_t i, int32_t) { return i < 5; }, 50, 0, 0},
        {"1/(x*y)", [](int32_t i, int32_t j) { return i == 5 || j == 5; }, 19, 0, 5},
        {"LN(x*x+y*y)", [](int32_t i, int32_t j) { return i == 5 && j == 5; }, 1, 5, 5},
    };
}

RenderOptions HoleRequest(const std::string& formula)
{
    RenderOptions options = Request(formula);
    // Ten points from -5 to 4 are exactly 1 apart, so index 5 falls on 0 and the formulas fail
    // just where the cases say. A range of -5 to 5 would step over 0.
    options.resX = options.resY = 10;
    options.minX = options.minY = -5;
    options.maxX = options.maxY = 4;
    return options;
}

TEST_F(PlotViewTest, HolesLeaveOutEveryCellWithAFailedCornerAndCountTheFailedPoints)
{
    for (const HoleCase& c : HoleCases()) {
        ViewOptions view;
        view.Holes = true;
        WindowPlot window(HoleRequest(c.formula), view);
        const CPlotFunction& plot = window.plot;
        EXPECT_EQ(DrawnCells(plot), CellsWithout(10, 10, c.fails)) << c.formula;
        EXPECT_EQ(plot.FailedSampleCount(), c.failed) << c.formula;
        // The optional must hold a value before the next two lines read through it.
        ASSERT_TRUE(plot.FirstFailedSample().has_value()) << c.formula;
        EXPECT_EQ(plot.FirstFailedSample()->Column, c.firstColumn) << c.formula;
        EXPECT_EQ(plot.FirstFailedSample()->Row, c.firstRow) << c.formula;
        // Sampled past the failures: every other point has the formula's value there.
        calcwright::CParser parser;
        parser.Variables()->Add("x", 0);
        parser.Variables()->Add("y", 0);
        ASSERT_EQ(parser.ParseInfix(c.formula), calcwright::PE_NoError);
        for (int32_t i = 0; i < 10; ++i)
            for (int32_t j = 0; j < 10; ++j) {
                EXPECT_EQ(plot.Landscape()->Failed(i, j), c.fails(i, j)) << c.formula << " at " << i << ", " << j;
                parser.Variables()->SetValue("x", i - 5);
                parser.Variables()->SetValue("y", j - 5);
                // Evaluated at failing points too, but the value is compared only where the case
                // expects no failure.
                const double value = parser.Execute();
                if (!c.fails(i, j)) {
                    // Compared exactly, without a tolerance: the plot has to hold the very double
                    // that the parser gives for these whole-number arguments.
                    EXPECT_EQ(plot.Landscape()->LandData(i, j), value) << c.formula << " at " << i << ", " << j;
                } else {
                    // A failed point still has an entry in the landscape, and that entry is 0.
                    // Failed() is what tells it from a true height of 0.
                    EXPECT_EQ(plot.Landscape()->LandData(i, j), 0) << c.formula << " at " << i << ", " << j;
                }
                // The formula is parsed afresh after each point, so the next one does not depend
                // on the state a failed Execute() left.
                parser.ParseInfix(c.formula);
            }

        // Hidden lines fill exactly the cells drawn; the window's picture is the renderer's.
        SetViewOption(window.plot, &ViewOptions::HiddenLines, true);
        RenderOptions options = HoleRequest(c.formula);
        options.hidden = options.holes = true;
        // The picture has to be drawn before HiddenLinePicture() is read below, because the option
        // was switched after the plot was built.
        const std::vector<uint8_t> shown = window.Shown();
        int32_t filled = 0;
        // The picture holds pieces of lines as well as cells. The flag adds 1 for a cell and 0 for
        // a piece.
        for (const PaintersPicture::Item& item : plot.HiddenLinePicture().items)
            filled += item.cell;
        EXPECT_EQ(filled, int32_t(DrawnCells(plot).size())) << c.formula;
        EXPECT_EQ(shown, Rendered(options)) << c.formula;
    }
}

TEST_F(PlotViewTest, WithoutHolesAFailureSticksAndTheMeshIsWhole)
{
    for (const HoleCase& c : HoleCases()) {
        WindowPlot window(HoleRequest(c.formula), ViewOptions{});
        const CPlotFunction& plot = window.plot;
        // A predicate that never fails gives all 72 cells, so a failed corner must not remove any
        // of them here.
        EXPECT_EQ(DrawnCells(plot), CellsWithout(10, 10, [](int32_t, int32_t) { return false; })) << c.formula;
        EXPECT_EQ(plot.MeshStrips().size(), 1u) << c.formula;
        // With holes off the landscape marks no point as failed, although the plot itself still
        // counts the failed samples, as the checks below show.
        EXPECT_EQ(plot.Landscape()->FailedCount(), 0) << c.formula;
        ASSERT_TRUE(plot.FirstFailedSample().has_value()) << c.formula;
        // Column and row become one position in sampling order. For 1/(x*y) the first failure at
        // column 0, row 5 is position 5, which leaves 100 - 5 = 95 failed samples, far more than
        // the 19 points where the formula itself fails.
        const int32_t first = plot.FirstFailedSample()->Column * 10 + plot.FirstFailedSample()->Row;
        EXPECT_EQ(plot.FailedSampleCount(), 100 - first) << c.formula << ": every point from the first failure";
        for (int32_t k = first; k < 100; ++k) {
            EXPECT_EQ(plot.Landscape()->LandData(k / 10, k % 10), 0) << c.formula;
        }
    }
}

TEST_F(PlotViewTest, TheMeshsPiecesMoveAndTurnWithThePlotAndLeaveWithItsFormula)
{
    ViewOptions view;
    view.Holes = true;
    WindowPlot window(HoleRequest("1/(x*y)"), view);
    CPlotFunction& plot = window.plot;
    // A copy of the handles, kept because they are checked again after the plot has dropped its
    // strips.
    const std::vector<vellumkit::HANDLE> strips = plot.MeshStrips();
    // The formula must really split the mesh, or the test would say nothing about several pieces
    // moving together.
    ASSERT_GT(strips.size(), 1u);
    std::vector<std::vector<vellumkit::POINT3D>> before;
    for (const vellumkit::HANDLE h : strips)
        before.push_back(plot.m_Space->Vertices(h));
    TranslatePlot(plot, vellumkit::POINT3D{1, 2, 3});
    for (std::size_t s = 0; s < strips.size(); ++s) {
        const std::vector<vellumkit::POINT3D>& after = plot.m_Space->Vertices(strips[s]);
        // The sizes must agree before the loop indexes both vectors.
        ASSERT_EQ(after.size(), before[s].size());
        for (std::size_t i = 0; i < after.size(); ++i) {
            EXPECT_DOUBLE_EQ(after[i].x, before[s][i].x + 1);
            EXPECT_DOUBLE_EQ(after[i].y, before[s][i].y + 2);
            EXPECT_DOUBLE_EQ(after[i].z, before[s][i].z + 3);
        }
    }

    // An empty formula takes the mesh away. The old handles must then be free in the space, not
    // merely missing from the plot's list.
    plot.SetFormula("");
    for (const vellumkit::HANDLE h : strips) {
        EXPECT_FALSE(plot.m_Space->InUse(h));
    }
    EXPECT_TRUE(plot.CompanionStrips().empty());

    // Every cell failed: no mesh at all, the axes alone.
    plot.SetFormula("LN(0-x*x-1)");
    EXPECT_TRUE(plot.MeshStrips().empty());
    EXPECT_EQ(plot.FailedSampleCount(), 100);
    // No picture is checked; drawing only has to get through without a mesh.
    plot.Render();
    SetViewOption(plot, &ViewOptions::Holes, false);
    // The same formula is set again because Holes acts when the mesh is built, not when the option
    // is switched.
    plot.SetFormula("LN(0-x*x-1)");
    EXPECT_EQ(plot.MeshStrips().size(), 1u) << "holes off: the flat mesh as ever";
}

// The drawn heights: the range of the mesh's vertices along the space's y axis.
std::pair<double, double> DrawnHeights(const CPlotFunction& plot)
{
    // The flag makes the first vertex start the range. Starting from 0 instead would turn a flat
    // surface at 3 into the range 0 to 3. Without strips the result is 0 and 0.
    double low = 0, high = 0;
    bool any = false;
    for (const vellumkit::HANDLE strip : plot.MeshStrips())
        for (const vellumkit::POINT3D& v : plot.m_Space->Vertices(strip)) {
            low = any ? std::min(low, v.y) : v.y;
            high = any ? std::max(high, v.y) : v.y;
            any = true;
        }
    return {low, high};
}

std::vector<std::pair<char, std::string>> TickTexts(const CPlotFunction& plot)
{
    // Strip handles are left out, so the ticks of two separate plots can be compared.
    std::vector<std::pair<char, std::string>> texts;
    for (const CPlotFunction::AxisTick& tick : plot.Ticks())
        texts.push_back({tick.Axis, tick.Text});
    return texts;
}

// Two plots are made for each case, alike but for FitHeights. The scale is checked against the
// sampled range, then the drawn vertices, the labels and the samples themselves.
TEST_F(PlotViewTest, FitHeightsSpansHalfTheGridsLargerSideAndLeavesTheLabelsAlone)
{
    struct Case {
        const char* formula;
        int32_t resX, resY;
        bool holes;
    };
    const Case cases[] = {
        {"x*y/100", 30, 30, false},   {"x+y", 20, 40, false},   {"x*1000000", 10, 10, false},
        {"x/1000000", 40, 10, false}, {"SQR(x)", 10, 10, true},  // x from 5/9: half the grid fails
        {"LN(4-x)", 10, 10, false},  // the last column fails, drawn at 0: 0 belongs to the range
    };
    for (const Case& c : cases) {
        RenderOptions options = Request(c.formula);
        options.resX = c.resX;
        options.resY = c.resY;
        ViewOptions view;
        view.Holes = c.holes;
        view.Ticks = true;
        WindowPlot plain(options, view);
        const std::vector<std::pair<char, std::string>> labels = TickTexts(plain.plot);
        view.FitHeights = true;
        WindowPlot fitted(options, view);
        // The function's own range over the points that did not fail, and as drawn.
        const CLandScape& land = *fitted.plot.Landscape();
        double low = 0, high = 0;
        bool any = false;
        // The range covers all sampled points, including the last column that an even grid does
        // not draw.
        for (int32_t i = 0; i < c.resX; ++i)
            for (int32_t j = 0; j < c.resY; ++j)
                if (!land.Failed(i, j)) {
                    low = any ? std::min(low, land.LandData(i, j)) : land.LandData(i, j);
                    high = any ? std::max(high, land.LandData(i, j)) : land.LandData(i, j);
                    any = true;
                }
        // For x*1000000 on 10 x 10 points the sampled range is 10000000 and half the side is 5, so
        // the scale comes to 0.0000005. On 20 x 40 points the larger side counts, and half of it
        // is 20.
        const double half = std::max(c.resX, c.resY) / 2.0;
        const double scale = fitted.plot.HeightScale();
        EXPECT_NEAR((high - low) * scale, half, half * 1e-12) << c.formula;
        const auto [drawnLow, drawnHigh] = DrawnHeights(fitted.plot);
        EXPECT_GE(drawnLow, low * scale - 1e-9) << c.formula;
        EXPECT_LE(drawnHigh, high * scale + 1e-9) << c.formula;
        // The undrawn last column makes the drawn span smaller than half the side. For x*1000000
        // the vertices end at column 8 of 9, so about 4.44 of 5 is drawn, above the limit of 3.
        EXPECT_GT(drawnHigh - drawnLow, half * 0.6) << c.formula << ": the surface as drawn, bar its last column";
        EXPECT_EQ(TickTexts(fitted.plot), labels) << c.formula << ": the labels keep the function's values";
        // The scale belongs to the drawing: the landscape keeps the function's own values.
        EXPECT_EQ(fitted.plot.Landscape()->LandData(1, 1), plain.plot.Landscape()->LandData(1, 1)) << c.formula;
        for (const CPlotFunction::AxisTick& tick : fitted.plot.Ticks())
            if (tick.Axis == 'z') {
                // The function's z is drawn along the space's y axis, so the tick's height is
                // found in y.
                EXPECT_NEAR(fitted.plot.m_Space->Vertices(tick.Strip)[0].y, tick.Value * fitted.plot.HeightScale(),
                            half * 1e-12)
                    << c.formula << ": a z tick at its value as drawn";
            }
        if (c.holes)
            for (int32_t j = 0; j < c.resY; ++j) {
                // Column 0 lies at x = -5, where SQR fails.
                EXPECT_EQ(fitted.plot.Landscape()->LandData(0, j), 0) << "a failed point keeps its 0";
            }
    }

    // Flat stays flat, at its height.
    for (const char* flat : {"0", "3", "x y"}) {
        ViewOptions view;
        view.FitHeights = true;
        WindowPlot window(Request(flat), view);
        // The range is 0, and no factor could stretch it to half the side. A scale of 1 leaves the
        // height as sampled and avoids dividing by that range.
        EXPECT_EQ(window.plot.HeightScale(), 1) << flat;
        const auto [low, high] = DrawnHeights(window.plot);
        EXPECT_EQ(low, high) << flat;
    }
    // Off: the heights as sampled.
    WindowPlot off(Request("x*y/100"), ViewOptions{});
    EXPECT_EQ(off.plot.HeightScale(), 1);
    // The largest value is at the corner x = y = -5: 25 / 100 = 0.25.
    EXPECT_NEAR(DrawnHeights(off.plot).second, 0.25, 1e-12);
}

// Each label sits at its tick's end as projected now (PlaceLabel of the tick's strip), and its
// pixels are drawn in the line colour; after a turn the labels have followed the ticks.
TEST_F(PlotViewTest, TicksCarryTheFunctionsValuesAndTheirLabelsSitAtTheProjectedEnds)
{
    RenderOptions options = Request("SIN(x)*COS(y)*3");
    options.minX = -2;
    options.maxX = 10;
    options.lineColour = 0x00C0FF;
    ViewOptions view;
    view.Ticks = true;
    view.FitHeights = true;
    WindowPlot window(options, view);
    CPlotFunction& plot = window.plot;
    std::vector<std::string> axes;
    for (const CPlotFunction::AxisTick& tick : plot.Ticks()) {
        const std::vector<vellumkit::POINT3D>& v = plot.m_Space->Vertices(tick.Strip);
        ASSERT_EQ(v.size(), 2u);
        axes.push_back(std::string(1, tick.Axis) + "=" + tick.Text);
        // Back from the grid position to the function's value.
        if (tick.Axis == 'x') {
            // The grid's 30 points run from -15 to 14 in 29 steps. A tick at -0.5 is 14.5 steps
            // in, so its value is -2 + 14.5 * 12 / 29 = 4.
            EXPECT_NEAR(options.minX + (v[0].x + 15) * (options.maxX - options.minX) / 29, tick.Value, 1e-9);
        }
        if (tick.Axis == 'y') {
            // The function's y runs along the space's z axis.
            EXPECT_NEAR(options.minY + (v[0].z + 15) * (options.maxY - options.minY) / 29, tick.Value, 1e-9);
        }
        if (tick.Axis == 'z') {
            EXPECT_NEAR(v[0].y / plot.HeightScale(), tick.Value, 1e-9);
        }
    }
    // Ticks lie on round multiples inside the range, so y starts at -4 although its range starts
    // at -5, and z stops at 2 because the sampled heights stay short of 3.
    EXPECT_EQ(axes, (std::vector<std::string>{"x=-2", "x=0", "x=2", "x=4", "x=6", "x=8", "x=10", "y=-4", "y=-2", "y=0",
                                              "y=2", "y=4", "z=-2", "z=-1", "z=0", "z=1", "z=2"}));
    EXPECT_EQ(plot.CompanionStrips().size(), plot.Ticks().size()) << "the ticks move with the plot";

    // The first pass sees the plot as built and the second sees it after the rotation at the
    // loop's end. The rotation that ends the second pass is not looked at.
    for (int turn = 0; turn < 2; ++turn) {
        // Called for its drawing, which places the labels for the current projection; the bytes
        // are not needed.
        window.Shown();
        const vellumkit::gdi::ImageView image = window.area.FrontImage();
        const std::vector<PlacedLabel>& labels = plot.TickLabels();
        // Three labels must exist before the axis names are read by index.
        ASSERT_GE(labels.size(), 3u) << "turn " << turn;
        EXPECT_EQ(labels[0].Text, "x");
        EXPECT_EQ(labels[1].Text, "y");
        EXPECT_EQ(labels[2].Text, "z");
        int32_t placed = 0;
        for (const CPlotFunction::AxisTick& tick : plot.Ticks()) {
            const std::vector<vellumkit::POINTAPI> ends = plot.m_Space->Project(plot.m_Space->Vertices(tick.Strip));
            const PlacedLabel expected = PlaceLabel(tick.Text, ends[0], ends[1], vellumkit::LF_Sans,
                                                    vellumkit::LabelPixelSize(image.Width, image.Height));
            for (const PlacedLabel& label : labels)
                placed += label == expected;
        }
        // The three axis names and the tick labels found must account for the whole list. A tick
        // may go without a label: there are 17 ticks, but only 8 placed labels are demanded.
        EXPECT_EQ(placed + 3, int32_t(labels.size())) << "turn " << turn << ": every other label is a tick's";
        EXPECT_GE(placed, 8) << "turn " << turn;
        // Each label's box holds its text alone: every pixel the back colour, the line colour or
        // a mix of the two, and some of them not the back colour.
        const uint32_t back = image.At(0, 0) & 0xFFFFFF, line = 0xFFC000u;
        // Each of the three colour bytes has to lie between those of the two colours, whichever is
        // larger. This admits the blended pixels at the edges of the letters.
        const auto between = [&](uint32_t pixel) {
            for (const int shift : {0, 8, 16}) {
                const uint32_t p = (pixel >> shift) & 0xFF, a = (back >> shift) & 0xFF, b = (line >> shift) & 0xFF;
                if (p < std::min(a, b) || p > std::max(a, b))
                    return false;
            }
            return true;
        };
        for (const PlacedLabel& label : labels) {
            EXPECT_EQ(label.Face, vellumkit::LF_Sans) << label.Text;
            int32_t inked = 0;
            // A label's box may reach past the picture, so the loops are cut to the image before
            // pixels are read.
            for (int32_t y = std::max(label.Top, 0); y < std::min(label.Top + label.Height, image.Height); ++y)
                for (int32_t x = std::max(label.Left, 0); x < std::min(label.Left + label.Width, image.Width); ++x) {
                    const uint32_t pixel = image.At(x, y) & 0xFFFFFF;
                    ASSERT_TRUE(between(pixel)) << label.Text << " at " << x << ", " << y;
                    inked += pixel != back;
                }
            EXPECT_GT(inked, 3) << label.Text;
        }
        RotatePlot(plot, 20, 30, 0);
    }

    // Off: no ticks after the next rebuild, no labels at once.
    SetViewOption(plot, &ViewOptions::Ticks, false);
    // One drawing is enough to clear the labels, while the tick strips are checked only after the
    // rebuild that follows.
    plot.Render();
    EXPECT_TRUE(plot.TickLabels().empty());
    plot.SetFormula("x");
    EXPECT_TRUE(plot.Ticks().empty());
    EXPECT_TRUE(plot.CompanionStrips().empty());
}

TEST_F(PlotViewTest, AFormulaThatFailsEverywhereHasNoHeightsToScale)
{
    ViewOptions view;
    view.Ticks = true;
    view.Holes = true;
    WindowPlot holes(HoleRequest("LN(0-x*x-1)"), view);
    for (const CPlotFunction::AxisTick& tick : holes.plot.Ticks()) {
        EXPECT_NE(tick.Axis, 'z') << "no height did not fail";
    }
    // Ticks for x and y must remain. An empty list would also have let the loop above pass without
    // checking anything.
    EXPECT_FALSE(holes.plot.Ticks().empty());
    holes.plot.Render();

    // With holes off the failed points count as heights of 0, so there is a range again, from 0 to
    // 0, and it gets a single z tick.
    view.Holes = false;
    WindowPlot flat(HoleRequest("LN(0-x*x-1)"), view);
    std::vector<std::string> z;
    for (const CPlotFunction::AxisTick& tick : flat.plot.Ticks())
        if (tick.Axis == 'z')
            z.push_back(tick.Text);
    EXPECT_EQ(z, std::vector<std::string>{"0"}) << "the flat mesh at 0";
}

}  // namespace
}  // namespace quorvane
