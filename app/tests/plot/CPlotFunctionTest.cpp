/*
 * Drives a whole plot from formula to picture on an off-screen area and checks what each stage
 * leaves behind. SetFormula parses and samples the formula into the landscape's heights, puts the
 * mesh strip into the space moved to the centre, and makes the axes afresh; Render then draws what
 * the space holds. The resolution and line colour are set before Initialise, and CreateAxes
 * follows it so that the axes take slots 0 to 2 and the mesh slot 3. Parser trouble arrives
 * through the Error callback, while failures of the space reach the caller as exceptions.
 */
#include "plot/CPlotFunction.h"
#include "plot/modPlot.h"
#include "shell/modGlobals.h"
#include "tests/PlotSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <vellumkit/CConstructors.h>
#include <vellumkit/RaisedError.h>
#include <vellumkit/gdi.h>

namespace quorvane {
namespace {

using vellumkit::POINT3D;

// Holds the callback's two arguments in the order in which they arrive.
struct ErrorEvent {
    std::string source, description;
};

// A plot on an off-screen plot area, initialised as the main window does it, with its Error
// events collected.
class PlotFunctionTest : public ::testing::Test {
protected:
    // Declared before the plot that is initialised on it, so it is destroyed after the plot.
    vellumkit::OffscreenWindow area{457, 455};
    CPlotFunction plot;
    std::vector<ErrorEvent> errors;

    void SetUp() override
    {
        plot.Error = [this](const std::string& s, const std::string& d) { errors.push_back({s, d}); };
    }

    // Not part of SetUp, because some tests need a plot that is not yet initialised, or a look set
    // beforehand.
    void Initialise(int32_t res = 30)
    {
        plot.SetResX(res);
        plot.SetResY(res);
        plot.Initialise(area);
        plot.CreateAxes();
    }

    // The height as sampled, by column and row, before any centring or move of the mesh.
    double Height(int32_t x, int32_t y) const { return plot.Landscape()->LandData(x, y); }

    // These are the vertices after centring and later moves. Once the mesh is removed, its slot
    // gives an empty list. Before the first build hGrid is 0, so this would read the strip in slot
    // 0, an axis.
    std::vector<POINT3D> Mesh() const { return plot.m_Space->Vertices(plot.hGrid()); }
    std::vector<POINT3D> AxisX() const { return plot.m_Space->Vertices(plot.Axes().hAxisX); }
};

TEST_F(PlotFunctionTest, FreshPlotHasTenByTenOverMinusFiveToFive)
{
    EXPECT_EQ(plot.ResX(), 10);
    EXPECT_EQ(plot.ResY(), 10);
    EXPECT_EQ(plot.m_dMinX, -5);
    EXPECT_EQ(plot.m_dMaxX, 5);
    EXPECT_EQ(plot.m_dMinY, -5);
    EXPECT_EQ(plot.m_dMaxY, 5);
    EXPECT_EQ(plot.hGrid(), 0);
    EXPECT_EQ(plot.Formula(), "");
}

TEST_F(PlotFunctionTest, ResolutionIsMadeEvenAndClampedToTenToForty)
{
    // Odd values go down to the even one below, so 31 gives 30, and the result is held within 10
    // to 40. The last entry is the lowest int32_t, written as a difference because 2147483648 does
    // not fit an int.
    const std::pair<int32_t, int32_t> cases[] = {
        {9, 10}, {10, 10}, {31, 30}, {40, 40}, {41, 40}, {100, 40}, {-3, 10}, {-2147483647 - 1, 10},
    };
    for (auto [set, expected] : cases) {
        plot.SetResX(set);
        plot.SetResY(set);
        EXPECT_EQ(plot.ResX(), expected) << "ResX " << set;
        EXPECT_EQ(plot.ResY(), expected) << "ResY " << set;
    }
}

TEST_F(PlotFunctionTest, FormulaIsIgnoredBeforeInitialise)
{
    // The formula is dropped, not kept for later: it stays empty and no event is raised.
    plot.SetFormula("x*y");
    EXPECT_EQ(plot.Formula(), "");
    EXPECT_TRUE(errors.empty());
}

TEST_F(PlotFunctionTest, InitialiseMakesTheSpaceInTheLineColourWithThePlotViewPort)
{
    // The look has to be set first, since the space takes its line colour when Initialise makes
    // it.
    plot.SetLook(PlotLook{.LineColour = 0x00FF00, .View = {}});
    Initialise();
    EXPECT_EQ(plot.m_Space->Colour(), 0x00FF00u);
    EXPECT_EQ(plot.m_Space->ViewPort(), (vellumkit::RECT{-50, 50, 50, -50}));
    EXPECT_EQ(plot.m_Drawing->Width(), 457);
    EXPECT_EQ(plot.Landscape()->Width(), 30);
}

TEST_F(PlotFunctionTest, SumSamplesFromMinusTenToTenAndIsCentred)
{
    Initialise(30);
    plot.SetFormula("x+y");
    EXPECT_TRUE(errors.empty());
    EXPECT_DOUBLE_EQ(Height(0, 0), -10);
    EXPECT_DOUBLE_EQ(Height(29, 29), 10);
    // Thirty samples span 29 intervals, so neighbours lie 10 / 29 apart and the last sample falls
    // on the upper limit of 5.
    EXPECT_DOUBLE_EQ(Height(1, 0) - Height(0, 0), 10.0 / 29);
    EXPECT_DOUBLE_EQ(Height(0, 1) - Height(0, 0), 10.0 / 29);
    // The strip starts at grid point (0, 0), moved by (-15, 0, -15).
    const std::vector<POINT3D> mesh = Mesh();
    // Five vertices for each of 29 rows in 28 passes; the even width leaves the last column
    // undrawn.
    ASSERT_EQ(mesh.size(), 5u * 29 * 28);
    EXPECT_DOUBLE_EQ(mesh[0].x, -15);
    EXPECT_DOUBLE_EQ(mesh[0].y, -10);
    EXPECT_DOUBLE_EQ(mesh[0].z, -15);
    EXPECT_EQ(plot.hGrid(), 3) << "the axes hold slots 0 to 2";
}

// The mesh as built and then moved to the centre, the way CSpace::Translate moves it.
std::vector<POINT3D> MovedBy(std::vector<POINT3D> strip, const POINT3D& by)
{
    for (POINT3D& v : strip)
        v = POINT3D{v.x + by.x, v.y + by.y, v.z + by.z};
    return strip;
}

// Comparing bytes tells -0 from +0, which == treats as equal. It relies on POINT3D having no
// padding between its coordinates.
bool SameBits(const std::vector<POINT3D>& a, const std::vector<POINT3D>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(POINT3D)) == 0;
}

TEST_F(PlotFunctionTest, TheMeshHasTheVerticesAndPointsOfTheStripBuiltThenMoved)
{
    // Heights of -0 (which a move turns into +0), scaled heights, odd sizes of the centre.
    struct Case {
        const char* formula;
        int32_t resX, resY;
        bool fitHeights;
    };
    const Case cases[] = {
        {"x*y+SIN(x)", 40, 40, false},
        {"-0*x", 30, 30, false},
        {"x*x-y", 10, 24, true},
        {"1E300*x", 12, 12, false},
    };
    for (const Case& c : cases) {
        // A new plot for each case keeps slots, heights and look of the previous case out of the
        // result.
        CPlotFunction fresh;
        fresh.SetLook(PlotLook{.View = ViewOptions{.FitHeights = c.fitHeights}});
        fresh.SetResX(c.resX);
        fresh.SetResY(c.resY);
        fresh.Initialise(area);
        fresh.CreateAxes();
        // Turns an exception into false, so that a formula whose mesh cannot be projected is
        // checked below instead of ending the test.
        const bool built = [&] {
            try {
                fresh.SetFormula(c.formula);
                return true;
            } catch (const vellumkit::RaisedError&) {
                return false;
            }
        }();
        // Resolutions are even, so the halving is exact: 10 x 24 gives a centre move of (-5, 0,
        // -12).
        const POINT3D centre{double(-c.resX / 2), 0, double(-c.resY / 2)};
        // BuildStrip still returns the unmoved strip after the build, so the expected mesh can be
        // worked out separately from the one in the space.
        const std::vector<POINT3D> moved = MovedBy(fresh.Landscape()->BuildStrip(), centre);
        if (!built) {
            // Heights beyond any picture: the strip as built does not project.
            EXPECT_THROW(fresh.m_Space->Project(fresh.Landscape()->BuildStrip()), vellumkit::RaisedError) << c.formula;
            continue;
        }
        const vellumkit::HANDLE mesh = fresh.hGrid();
        EXPECT_TRUE(SameBits(fresh.m_Space->Vertices(mesh), moved)) << c.formula;
        // The stored points must match a projection of the moved vertices, not of the strip as
        // first built.
        EXPECT_EQ(fresh.m_Space->Points(mesh), fresh.m_Space->Project(moved)) << c.formula;
    }
}

TEST_F(PlotFunctionTest, AMeshThatProjectsOnlyBuiltOrOnlyMovedFailsAsBuildingThenMovingDoes)
{
    // A view port one unit wide, far to the side, where the picture's edge at 32 bits cuts
    // between the strip as built and the strip moved to the centre, on either side.
    plot.SetResX(20);
    plot.SetResY(20);
    plot.Initialise(area);
    plot.CreateAxes();  // slots 0 to 2, so that the mesh's handle is not NULL_HANDLE
    const std::string formula = "x*y+SIN(x)";
    plot.SetFormula(formula);
    // Both strips are taken from a normal build first; they differ by the centring move of (-10,
    // 0, -10).
    const std::vector<POINT3D> built = plot.Landscape()->BuildStrip();
    const std::vector<POINT3D> moved = Mesh();
    plot.SetFormula("");  // the mesh leaves the space, and so do the axes that the rebuild made
    for (const vellumkit::HANDLE axis : {plot.Axes().hAxisX, plot.Axes().hAxisY, plot.Axes().hAxisZ})
        plot.m_Space->Remove(axis);

    // A second space on the same drawing tries out view ports, so the search leaves the plot's own
    // space alone.
    const auto probe = vellumkit::CConstructors::NewCSpace(plot.m_Drawing);
    const auto projects = [&](const std::vector<POINT3D>& strip) {
        try {
            probe->Project(strip);
            return true;
        } catch (const vellumkit::RaisedError&) {
            return false;
        }
    };
    const auto viewPort = [](int32_t left) { return vellumkit::CConstructors::MakeRect(left, 50, left + 1, -50); };
    // Left of the picture at -2^31 / 457 the moved strip, further left, goes out first; right of
    // it at 2^31 / 457 the strip as built does.
    for (const bool builtFits : {true, false}) {
        // One world unit is 457 pixels wide here, and 2^31 / 457 is about 4699089, so the search
        // starts beside the edge. A view port far to the right pushes the strips to the left,
        // hence the opposite signs.
        const int32_t around = builtFits ? 4699090 : -4699090;
        int32_t left = 0;
        // A left of 0 stands for not found; the searched range never includes 0 itself.
        for (int32_t l = around - 300; l <= around + 300 && left == 0; ++l) {
            probe->SetViewPort(viewPort(l));
            // Accepts a view port only if exactly one of the two strips projects, and it is the
            // wanted one.
            if (projects(built) == builtFits && projects(moved) == !builtFits)
                left = l;
        }
        ASSERT_NE(left, 0) << "no view port between the two, built fits: " << builtFits;
        probe->SetViewPort(viewPort(left));
        plot.m_Space->SetViewPort(viewPort(left));
        EXPECT_THROW(plot.SetFormula(formula), vellumkit::RaisedError);
        const vellumkit::HANDLE mesh = plot.Landscape()->hObject();
        if (builtFits) {
            // Added as built, moved, and left with the points it had before the move.
            ASSERT_TRUE(plot.m_Space->InUse(mesh));
            EXPECT_EQ(plot.hGrid(), mesh);
            EXPECT_TRUE(SameBits(plot.m_Space->Vertices(mesh), moved));
            // Vertices and points disagree at this stage: the move was stored, but projecting its
            // result failed.
            EXPECT_EQ(plot.m_Space->Points(mesh), probe->Project(built));
            // Empties the space again, so that the second round can take any slot in use as a sign
            // that the mesh was added.
            plot.m_Space->Remove(mesh);
        } else {
            // Never added.
            for (int32_t slot = 0; slot <= plot.m_Space->HighestSlot(); ++slot)
                EXPECT_FALSE(plot.m_Space->InUse(slot)) << slot;
        }
    }
}

TEST_F(PlotFunctionTest, ParseErrorRaisesOneEventAndGivesAFlatMeshWithAxes)
{
    Initialise(30);
    plot.SetFormula("x y");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].source, "CPlotFunction::Parser::Parse");
    EXPECT_EQ(errors[0].description, "Error in function: Function contains invalid term.");
    for (const POINT3D& v : Mesh())
        ASSERT_EQ(v.y, 0.0);
    EXPECT_EQ(AxisX().size(), 2u);

    // Created after the build, so the calls counted are those of Render.
    vellumkit::gdi::ScopedRecorder recorder;
    plot.Render();
    EXPECT_EQ(recorder.Calls("Polyline").size(), 4u) << "three axes and the mesh";
}

TEST_F(PlotFunctionTest, LogarithmGoesFlatFromTheFirstSampleOfColumnFifteen)
{
    Initialise(30);
    plot.SetFormula("LN(-x)");
    EXPECT_TRUE(errors.empty()) << "an evaluation failure is no event";
    // Column 14 lies at x = -5 + 140 / 29, about -0.17, and still has a logarithm; column 15 lies
    // at about +0.17, where -x is negative.
    for (int32_t i = 0; i < 15; ++i) {
        const double x = -5 + i * (10.0 / 29);
        for (int32_t j = 0; j < 30; ++j)
            ASSERT_DOUBLE_EQ(Height(i, j), std::log(-x)) << i << "," << j;
    }
    for (int32_t i = 15; i < 30; ++i)
        for (int32_t j = 0; j < 30; ++j)
            ASSERT_EQ(Height(i, j), 0.0) << i << "," << j;
}

TEST_F(PlotFunctionTest, EmptyFormulaBeforeAnyMeshRemovesNothing)
{
    Initialise();
    // There is no mesh and hGrid is 0, the slot of an axis; removing by that handle would take the
    // axis away, so all three are checked.
    plot.SetFormula("");
    for (vellumkit::HANDLE axis : {plot.Axes().hAxisX, plot.Axes().hAxisY, plot.Axes().hAxisZ})
        EXPECT_EQ(plot.m_Space->Vertices(axis).size(), 2u);

    vellumkit::gdi::ScopedRecorder recorder;
    plot.Render();
    EXPECT_TRUE(recorder.Calls("Polyline").empty()) << "nothing is drawn before the first build";
}

TEST_F(PlotFunctionTest, EmptyFormulaRemovesExactlyTheMesh)
{
    Initialise();
    plot.SetFormula("x*y");
    const vellumkit::HANDLE mesh = plot.hGrid();
    ASSERT_FALSE(Mesh().empty());

    plot.SetFormula("");
    // The slot is empty although the handle still names it, so code that uses hGrid must check
    // that the slot is in use.
    EXPECT_EQ(plot.hGrid(), mesh) << "the handle is kept";
    EXPECT_TRUE(Mesh().empty());
    EXPECT_EQ(AxisX().size(), 2u);
    vellumkit::gdi::ScopedRecorder recorder;
    plot.Render();
    EXPECT_EQ(recorder.Calls("Polyline").size(), 3u) << "the axes stay on screen";
}

TEST_F(PlotFunctionTest, LimitsAreTakenInTheOrderGiven)
{
    Initialise(30);
    plot.SetFormula("x");
    // The first limit belongs to column 0 even when it is the larger. Here the spacing is -10 /
    // 29, and x runs from 5 down to -5. The call rebuilds the mesh at once.
    plot.SetRenderLimits(5, -5, -5, 5);
    EXPECT_EQ(plot.m_dMinX, 5);
    EXPECT_DOUBLE_EQ(Height(0, 0), 5);
    EXPECT_DOUBLE_EQ(Height(29, 0), -5);

    plot.SetRenderLimits(2, 2, -5, 5);  // one x for every column
    for (int32_t i = 0; i < 30; ++i)
        EXPECT_EQ(Height(i, 7), 2.0);
    // Mesh positions come from grid indices, not from x values, so equal limits do not collapse
    // the mesh.
    EXPECT_DOUBLE_EQ(Mesh()[0].x, -15) << "built and centred as usual";
    EXPECT_TRUE(errors.empty());
}

TEST_F(PlotFunctionTest, PostfixNotationIsReadAtEveryRebuild)
{
    Initialise(10);
    // Changing the look after Initialise is enough, as the notation is looked up when a formula is
    // built.
    plot.SetLook(PlotLook{.Notation = NT_Postfix, .View = {}});
    plot.SetFormula("x y +");
    EXPECT_TRUE(errors.empty());
    EXPECT_DOUBLE_EQ(Height(9, 9), 10);
    plot.SetLook(PlotLook{.Notation = NT_Infix, .View = {}});
    plot.SetFormula("x y +");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].source, "CPlotFunction::Parser::Parse");
}

TEST_F(PlotFunctionTest, SamplingOverflowRaisesTheExecuteEventAndKeepsEarlierHeights)
{
    Initialise(10);
    plot.SetFormula("1");
    // The difference of the limits is 2e308, past the largest double of about 1.8e308. The heights
    // of 1 from the first formula make it visible that sampling stopped before overwriting them.
    plot.SetRenderLimits(-1e308, 1e308, -5, 5);  // the spacing leaves the range of a double
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].source, "CPlotFunction::Parser::Execute");
    EXPECT_EQ(errors[0].description, "Error in function: ");
    EXPECT_EQ(Height(5, 5), 1.0) << "the sweep never got there";
    EXPECT_FALSE(Mesh().empty()) << "the rebuild goes on";
}

TEST_F(PlotFunctionTest, ResolutionChangeEmptiesTheGridWithoutRebuilding)
{
    Initialise(10);
    plot.SetFormula("1");
    // Kept beforehand to look into the old slot after the change. The formula stays, but the grid
    // is zero and the slot empty until a new build.
    const vellumkit::HANDLE mesh = plot.hGrid();
    plot.SetResX(10);  // unchanged value: still made afresh
    EXPECT_EQ(plot.Landscape()->LandData(3, 3), 0.0);
    EXPECT_TRUE(plot.m_Space->Vertices(mesh).empty());
    EXPECT_EQ(plot.Formula(), "1");
}

TEST_F(PlotFunctionTest, RebuildPutsTheAxesBackWhateverTurnedThem)
{
    Initialise();
    plot.SetFormula("x*y");
    // Rotation and stretch also act on the axes. The check that they really moved keeps the
    // comparison after the rebuild from passing by accident.
    RotatePlot(plot, 30, 40, 50);
    StretchPlot(plot, 2);
    ASSERT_NE(AxisX()[1], (POINT3D{1000, 0, 0}));
    plot.SetFormula("x*y");
    EXPECT_EQ(AxisX(), (std::vector<POINT3D>{{-1000, 0, 0}, {1000, 0, 0}}));
    EXPECT_EQ(plot.m_Space->Vertices(plot.Axes().hAxisZ), (std::vector<POINT3D>{{0, 0, -1000}, {0, 0, 1000}}));
}

TEST_F(PlotFunctionTest, RenderClearsWithTheBackColourAndShowsIt)
{
    plot.SetLook(PlotLook{.BackColour = 0x0000FF, .View = {}});  // red
    Initialise();
    plot.Render();
    // Colours go in with red in the lowest byte, while image pixels hold alpha, red, green and
    // blue from the top, so 0x0000FF reads back as 0xFFFF0000.
    EXPECT_EQ(area.FrontImage().At(10, 10), 0xFFFF0000u);

    plot.SetFormula("0");
    plot.SetLook(PlotLook{
        .LineColour = 0, .BackColour = 0x0000FF, .View = {}});  // the wires' colour is read only when the space is made
    plot.Render();
    // The x axis runs through the middle of the picture in white.
    EXPECT_EQ(area.FrontImage().At(100, 228), 0xFFFFFFFFu);
}

// The helpers move the mesh and the axes together.

TEST_F(PlotFunctionTest, HelpersTransformTheMeshAndTheThreeAxes)
{
    Initialise(10);
    plot.SetFormula("0");
    const POINT3D meshStart = Mesh()[0];
    TranslatePlot(plot, POINT3D{1, 2, 3});
    EXPECT_EQ(Mesh()[0], (POINT3D{meshStart.x + 1, meshStart.y + 2, meshStart.z + 3}));
    EXPECT_EQ(AxisX()[0], (POINT3D{-999, 2, 3}));
    EXPECT_EQ(plot.m_Space->Vertices(plot.Axes().hAxisY)[0], (POINT3D{1, -998, 3}));
    EXPECT_EQ(plot.m_Space->Vertices(plot.Axes().hAxisZ)[0], (POINT3D{1, 2, -997}));

    // The stretch works from the origin on the already moved strips: (-999, 2, 3) x 0.5 is
    // (-499.5, 1, 1.5). The order of the two calls therefore matters.
    StretchPlot(plot, 0.5);
    EXPECT_EQ(AxisX()[0], (POINT3D{-499.5, 1, 1.5}));
    EXPECT_DOUBLE_EQ(Mesh()[0].x, (meshStart.x + 1) * 0.5);
}

TEST_F(PlotFunctionTest, HelpersStillMoveTheAxesAfterTheMeshWasRemoved)
{
    Initialise(10);
    plot.SetFormula("x*y");
    plot.SetFormula("");  // the mesh leaves; hGrid still names its slot
    // The helpers must pass over the empty slot and still reach the axes. The move by 5 and then
    // the stretch by 2 give y = 10 and x = -2000.
    EXPECT_NO_THROW(TranslatePlot(plot, POINT3D{0, 5, 0}));
    EXPECT_NO_THROW(RotatePlot(plot, 0, 0, 0));
    EXPECT_NO_THROW(StretchPlot(plot, 2));
    EXPECT_EQ(AxisX()[0], (POINT3D{-2000, 10, 0}));
    EXPECT_TRUE(Mesh().empty());
}

TEST_F(PlotFunctionTest, HelperFailureOfTheArgumentsReachesTheCaller)
{
    Initialise(10);
    plot.SetFormula("x*y");
    // A negative angle that is not a multiple of 360 is refused by the space.
    ExpectRangeError([&] { RotatePlot(plot, -10, 0, 0); });
    // Without the mesh, the axes are the first to receive the angle, so this covers the second way
    // an error can come out of the helper.
    plot.SetFormula("");  // with the mesh gone, the first axis refuses the angle the same way
    ExpectRangeError([&] { RotatePlot(plot, -10, 0, 0); });
}

TEST_F(PlotFunctionTest, HelperFailureOnTheMeshLeavesTheAxesAlone)
{
    Initialise(10);
    plot.SetFormula("x*y");
    // Copied before the call. The mesh is handled ahead of the axes, so its exception ends the
    // helper before an axis is changed.
    const std::vector<POINT3D> axisBefore = AxisX();
    // The mesh turns about x, then refuses the negative second angle; no axis is touched.
    ExpectRangeError([&] { RotatePlot(plot, 0, 0, -5); });
    EXPECT_EQ(AxisX(), axisBefore);
}

TEST_F(PlotFunctionTest, ParseErrorTextsFollowTheParserCodes)
{
    // Codes 1 to 4 have a text; 0 and the values on either side of the range give an empty one
    // instead of failing.
    const std::pair<int32_t, const char*> cases[] = {
        {0, ""},
        {1, "Left bracket is missing."},
        {2, "Right bracket is missing."},
        {3, "Function contains invalid term."},
        {4, "Function contains stack error."},
        {5, ""},
        {-1, ""},
    };
    for (auto [code, text] : cases)
        EXPECT_EQ(CPlotFunction::ParseErrorText(code), text) << code;
}

}  // namespace
}  // namespace quorvane
