// The plot's view options (modGlobals' View) as the window and the renderer draw them through
// CPlotFunction.

#include "plot/CPlotFunction.h"
#include "plot/modPlot.h"
#include "render/RenderPlot.h"
#include "shell/modGlobals.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include <vellumkit/CConstructors.h>
#include <vellumkit/OffscreenWindow.h>

namespace quorvane {
namespace {

using render::RenderOptions;
using render::Transform;

// The shared settings put back to their defaults around each test.
class PlotViewTest : public ::testing::Test {
protected:
    // The settings are globals that WindowPlot assigns and does not put back, so Reset runs before
    // a test, against what earlier code left, and after it, for the tests that follow.
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset()
    {
        LineColour = DefaultLineColour;
        BackColour = DefaultBackColour;
        Notation = NT_Infix;
        View = ViewOptions{};
    }
};

// What quorvane-render writes for options, as a Windows bitmap.
std::vector<uint8_t> Rendered(RenderOptions options)
{
    // The format is set here whatever the request says, because the bytes are compared with
    // BmpBytes of the window's snapshot. options is a copy, so the caller's request keeps its own
    // format.
    options.format = render::PF_Bmp;
    std::ostringstream err;
    std::vector<uint8_t> bytes;
    // What DrawPicture returns and what it writes to err are dropped, so the hidden-line test
    // first asserts that bytes came back.
    render::DrawPicture(options, err, bytes);
    return bytes;
}

// The window's plot for the same request, set up in the main window's order with the shared
// settings of the request and view, built and turned as the program's keys would.
struct WindowPlot {
    // Declared before plot, so that it is destroyed after the plot that draws on it.
    vellumkit::OffscreenWindow area;
    CPlotFunction plot;

    WindowPlot(const RenderOptions& options, const ViewOptions& view) : area(options.width, options.height)
    {
        LineColour = options.lineColour;
        BackColour = options.backColour;
        View = view;
        plot.SetResX(options.resX);
        plot.SetResY(options.resY);
        plot.Initialise(area);
        ForgetAxes();
        CreateAxes(*plot.m_Space);
        plot.m_Space->SetViewPort(vellumkit::CConstructors::MakeRect(options.viewLeft, options.viewTop,
                                                                     options.viewRight, options.viewBottom));
        // Resolution, view port and limits are set before SetFormula, which builds the mesh from
        // them; the turns come after it because they act on the built grid.
        plot.SetRenderLimits(options.minX, options.maxX, options.minY, options.maxY);
        plot.SetFormula(options.formula);
        // The kind of t is not read, so a request given to WindowPlot may hold rotations only.
        for (const Transform& t : options.transforms)
            RotatePlot(*plot.m_Space, plot.hGrid(), t.alpha, t.beta, t.gamma);
    }

    // Renders anew at each call, so a change of View between two calls shows in the second; the
    // hidden-line test relies on that.
    std::vector<uint8_t> Shown()
    {
        plot.Render();
        return area.Snapshot().BmpBytes();
    }
};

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
    ViewCase coloured{Request("x+y", {Turn(0, 10, 0)}), "other colours, 20 x 20, another view port"};
    coloured.options.lineColour = 0x00FF00;
    coloured.options.backColour = 0x402010;
    coloured.options.resX = coloured.options.resY = 20;
    // A view port 60 wide and 60 high with its centre at (0, 10), not at the origin: a plot that
    // kept the default -50 to 50 would differ in scale and in place.
    coloured.options.viewLeft = -30;
    coloured.options.viewTop = 40;
    coloured.options.viewRight = 30;
    coloured.options.viewBottom = -20;
    cases.push_back(coloured);
    return cases;
}

TEST_F(PlotViewTest, HiddenLinesInTheWindowEqualTheRendererAfterDisplayAndAfterATurn)
{
    for (ViewCase& c : ViewCases()) {
        c.options.hidden = true;
        const std::vector<uint8_t> rendered = Rendered(c.options);
        ASSERT_FALSE(rendered.empty()) << c.what;
        ViewOptions view;
        view.HiddenLines = true;
        // The constructor copies view into the global View, and it is this global, not the local
        // view, that is switched to see-through further down.
        WindowPlot window(c.options, view);
        EXPECT_EQ(window.Shown(), rendered) << c.what;
        // Equal bytes alone would not tell that hidden lines were drawn by their own path; the
        // items left in the picture do, and a see-through Render must empty them again.
        EXPECT_FALSE(window.plot.HiddenLinePicture().items.empty()) << c.what;

        // The same plot see-through is the renderer's picture without --hidden.
        View.HiddenLines = false;
        c.options.hidden = false;
        EXPECT_EQ(window.Shown(), Rendered(c.options)) << c.what;
        EXPECT_TRUE(window.plot.HiddenLinePicture().items.empty()) << c.what;
    }
}

TEST_F(PlotViewTest, FitPictureFitsTheViewPortAtEachRebuildAndNotAfterATurn)
{
    RenderOptions options = Request("SIN(x)*COS(y)*5");
    ViewOptions view;
    view.FitPicture = true;
    WindowPlot window(options, view);
    CPlotFunction& plot = window.plot;
    vellumkit::RECT expected = kDefaultViewPort;
    {
        // The mesh as the default view port projects it.
        const vellumkit::RECT fitted = plot.m_Space->ViewPort();
        // The fit is measured from the points as the current view port projects them, so the
        // default one is set for the measuring and the fitted one is put back for the drawing
        // below.
        plot.m_Space->SetViewPort(kDefaultViewPort);
        ASSERT_TRUE(FitViewPort(plot.m_Space->Points(plot.hGrid()), options.width, options.height, expected));
        EXPECT_EQ(fitted, expected);
        // Were the fit equal to the default, the checks on it would pass without any fitting.
        EXPECT_NE(fitted, kDefaultViewPort);
        plot.m_Space->SetViewPort(fitted);
    }
    // The renderer's --fit without transforms draws the same picture.
    options.fit = true;
    EXPECT_EQ(window.Shown(), Rendered(options));

    RotatePlot(*plot.m_Space, plot.hGrid(), 30, 0, 0);
    StretchPlot(*plot.m_Space, plot.hGrid(), 2);
    EXPECT_EQ(plot.m_Space->ViewPort(), expected) << "turning and zooming do not refit";

    plot.SetFormula("x*y");
    EXPECT_NE(plot.m_Space->ViewPort(), expected) << "a rebuild fits again";

    View.FitPicture = false;
    // The fit of the last rebuild is still in the space, so the default is set by hand first; the
    // rebuild then has to leave it as it is.
    plot.m_Space->SetViewPort(kDefaultViewPort);
    plot.SetFormula("x");
    EXPECT_EQ(plot.m_Space->ViewPort(), kDefaultViewPort) << "off: the view port is left alone";
}

}  // namespace
}  // namespace quorvane
