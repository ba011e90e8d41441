// The main window on screens of a device pixel ratio above 1 (2 on the first screen, 1.5 on the
// second: HighDensityTestMain.cpp). The plot area draws at the screen's pixels, as the renderer
// draws a picture of that size; the window's layout, the drag steps and the keys keep their
// logical pixels, and an export and a print keep the plot area's logical size.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <sys/wait.h>

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QListView>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <vellumkit/CSpace.h>
#include <vellumkit/OffscreenWindow.h>
#include <vellumkit/gdi.h>

#include "OpenWindow.h"
#include "PlotSupport.h"
#include "ScriptedDesktop.h"
#include "SharedState.h"
#include "TestFolder.h"
#include "plot/CPlotFunction.h"
#include "plot/modPlot.h"
#include "shell/modMainWindow.h"
#include "shell/modPlotOutput.h"
#include "shell/modStartUp.h"
#include "window/PlotArea.h"
#include "window/dlgMain.h"

namespace quorvane {
namespace {

constexpr const char* kFormula = "x*y+SIN(x)";
constexpr const char* kFinerByHalf = "finer-by-half";  // the second screen, at 1.5

// How many pixels of Picture differ from Shown; -1 for a picture of another size.
int DifferingPixels(const vellumkit::gdi::ImageView& Shown, const QImage& Picture)
{
    // The size test comes first because the loops index both images by the bounds of Shown. The -1
    // also makes a comparison with 0 fail for a null picture, whose width and height are 0.
    if (Picture.width() != Shown.Width || Picture.height() != Shown.Height)
        return -1;
    int differing = 0;
    for (int y = 0; y < Shown.Height; ++y)
        for (int x = 0; x < Shown.Width; ++x)
            differing += (Picture.pixel(x, y) & 0xFFFFFF) != (Shown.At(x, y) & 0xFFFFFF);
    return differing;
}

// The renderer's options for View.
std::vector<std::string> OptionWords(const ViewOptions& View)
{
    std::vector<std::string> words;
    // Pairs each view flag with the renderer's switch for it. A flag missing here would make the
    // renderer draw a different picture from the window, so a new option in ViewOptions needs a
    // row too.
    const std::pair<bool, const char*> options[] = {
        {View.HiddenLines, "--hidden"}, {View.Ticks, "--ticks"}, {View.FitHeights, "--fit-heights"},
        {View.FitPicture, "--fit"},     {View.Holes, "--holes"}, {View.Smooth, "--smooth"}};
    for (const auto& [on, word] : options)
        if (on)
            words.push_back(word);
    return words;
}

// Every strip of the space, slot by slot, with its vertices: what a step moved.
std::vector<std::vector<vellumkit::POINT3D>> AllVertices(const vellumkit::CSpace& Space)
{
    std::vector<std::vector<vellumkit::POINT3D>> strips;
    // HighestSlot is itself a slot, hence the <=. A slot not in use adds an empty strip instead of
    // being skipped, so that index and slot stay equal and two spaces that use different slots
    // compare as different.
    for (vellumkit::HANDLE slot = 0; slot <= Space.HighestSlot(); ++slot)
        strips.push_back(Space.InUse(slot) ? Space.Vertices(slot) : std::vector<vellumkit::POINT3D>{});
    return strips;
}

// One step by a person, and the same step as the plot of ratio 1 takes it (the rule of the
// main window over the same logical pixels) and as the renderer's options give it.
struct PersonStep {
    // One step in three forms that must agree: the input a person gives, the PlotStep applied to
    // the plot of ratio 1, and the renderer's arguments. Changing one form means changing the
    // other two.
    const char* What;
    Qt::Key Key;  // Qt::Key_unknown: a drag
    Qt::KeyboardModifiers Modifiers;
    Qt::MouseButtons Buttons;
    QPoint From, To;
    PlotStep AtRatioOne;
    std::vector<std::string> Renderer;
};

const std::vector<PersonStep>& PersonSteps()
{
    // The drags are given in logical pixels, and StepForDrag takes the end point before the start.
    // From 100,100 to 150,80 is 50 right and 20 up, a fifth of which is the move 10,4,0, with y
    // turned over because screen y grows downwards. The Ctrl drag goes 15 right and 10 up, giving
    // 10 degrees about x and 345, that is 360 - 15, about y.
    static const std::vector<PersonStep> steps = {
        {"keypad 8 turns about x",
         Qt::Key_8,
         Qt::KeypadModifier,
         Qt::NoButton,
         {},
         {},
         StepForKey(VK_NUMPAD8),
         {"--rotate", "10,0,0"}},
        {"a left drag of 50 x 20 logical pixels moves by a fifth",
         Qt::Key_unknown,
         Qt::NoModifier,
         Qt::LeftButton,
         {100, 100},
         {150, 80},
         StepForDrag(PB_Left, 0, 150, 80, 100, 100),
         {"--move", "10,4,0"}},
        {"a right drag moves in z by a quarter",
         Qt::Key_unknown,
         Qt::NoModifier,
         Qt::RightButton,
         {200, 200},
         {230, 190},
         StepForDrag(PB_Right, 0, 230, 190, 200, 200),
         {"--move", "0,0,10"}},
        {"a Ctrl-left drag turns by a degree a logical pixel",
         Qt::Key_unknown,
         Qt::ControlModifier,
         Qt::LeftButton,
         {120, 120},
         {135, 110},
         StepForDrag(PB_Left, MK_Ctrl, 135, 110, 120, 120),
         {"--rotate", "10,345,0"}},
        {"keypad * zooms",
         Qt::Key_Asterisk,
         Qt::KeypadModifier,
         Qt::NoButton,
         {},
         {},
         StepForKey(VK_MULTIPLY),
         {"--zoom", "1.5"}},
    };
    return steps;
}

// The plot of ratio 1: the window's plot made on a plot area of its logical size.
struct LogicalPlot {
    // Area is declared before Plot, so it is built first and destroyed last. The plot is made on
    // it and must not outlive it.
    vellumkit::OffscreenWindow Area{dlgMain::PlotWidth, dlgMain::PlotHeight};
    CPlotFunction Plot;

    LogicalPlot(const PlotLook& Look, const std::string& Formula)
    {
        MakePlot(Plot, PlotSettings{Look}, Area, Formula);
        Plot.Render();
    }
};

// The main window over a scripted desktop, with its settings in a folder of its own.
class HighDensityTest : public OpenWindowTest {
protected:
    // The view points at the window's own pixels and is fetched anew at each call. A test that
    // needs the picture after a later draw has to take a copy.
    vellumkit::gdi::ImageView Shown() { return vellumkit::gdi::FrontImage(Plot()->WindowHandle()); }

    // Plots Formula with View, the keys going to the list so that they turn the picture.
    void ShowPlot(const std::string& Formula, const ViewOptions& View)
    {
        // Starts from the current look and replaces just the view options, so the other settings
        // stay. The look is set before ShowFunction so that the plot is made with it.
        PlotLook look = Plotter().Look();
        look.View = View;
        Plotter().SetLook(look);
        Window().ShowFunction(Formula);
        QWidget* list = Window().findChild<QListView*>(QStringLiteral("lvwCollection"));
        // Focus depends on the window system making the window active, which happens in its own
        // time. The loop asks up to 100 times, waiting at most 50 ms for activation in each round,
        // and stops as soon as the list has the focus.
        for (int attempt = 0; attempt < 100 && !list->hasFocus(); ++attempt) {
            Window().activateWindow();
            if (QTest::qWaitForWindowActive(&Window(), 50))
                list->setFocus(Qt::OtherFocusReason);
            QApplication::processEvents();
        }
        // Without the focus the key steps would not reach the list. ASSERT_TRUE returns without a
        // value, so this helper has to stay void.
        ASSERT_TRUE(list->hasFocus());
    }

    // The step as a person takes it: a key to the window, or a press and one move over the plot.
    void Take(const PersonStep& Step)
    {
        if (Step.Key != Qt::Key_unknown) {
            // The key goes to the native window, not straight to a widget, so that Qt passes it on
            // by focus as it does for a real key press.
            QTest::keyClick(Window().windowHandle(), Step.Key, Step.Modifiers);
            return;
        }
        // A press event names the button that went down apart from the set of buttons held, so the
        // single button is derived from Buttons here. A move changes no button and is sent with
        // Qt::NoButton.
        const Qt::MouseButton first = Step.Buttons & Qt::LeftButton ? Qt::LeftButton : Qt::RightButton;
        QMouseEvent press(QEvent::MouseButtonPress, Step.From, Plot()->mapToGlobal(Step.From), first, Step.Buttons,
                          Step.Modifiers);
        // sendEvent handles the event before it returns, so the plot has taken the step by the
        // time the caller compares pictures.
        QApplication::sendEvent(Plot(), &press);
        QMouseEvent move(QEvent::MouseMove, Step.To, Plot()->mapToGlobal(Step.To), Qt::NoButton, Step.Buttons,
                         Step.Modifiers);
        QApplication::sendEvent(Plot(), &move);
    }

    // The pixels quorvane-render writes for Formula at Size ("914x910") with Arguments.
    QImage Rendered(const std::string& Size, const std::vector<std::string>& Arguments,
                    const std::string& Formula = kFormula)
    {
        // The same file name serves for every call. That works because the QImage returned below
        // has been read into memory and no longer depends on the file.
        const std::string file = Folder / "rendered.bmp";
        // The single quotes keep the shell from expanding the * and reading the brackets in a
        // formula such as x*y+SIN(x). An argument that itself held a single quote would end the
        // quoting early.
        std::string command = std::string("'") + QUORVANE_RENDER_PATH + "' -o '" + file + "' --size " + Size;
        for (const std::string& argument : Arguments)
            command += " '" + argument + "'";
        command += " -- '" + Formula + "' 2>/dev/null";
        // std::system returns a wait status, not the exit code, so it is taken apart with the wait
        // macros. The renderer's error output is discarded, which is why the message shows the
        // command to run by hand.
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
        return QImage(QString::fromStdString(file));
    }

    // Moves the window onto the screen of that name and waits for the plot area to take its ratio.
    bool MoveToScreen(const char* Name, double Ratio)
    {
        // An unknown screen name moves nothing; the wait below then runs out after 5 seconds and
        // gives false, unless the plot area already has that ratio.
        for (QScreen* screen : QGuiApplication::screens())
            if (screen->name() == QLatin1String(Name))
                Window().move(screen->geometry().topLeft() + QPoint(100, 100));
        // The new ratio arrives through events after the move, so it is waited for. Comparing
        // doubles with == is exact here, since 1.5 and 2 have exact binary forms.
        return QTest::qWaitFor([&] { return Plot()->PixelRatio() == Ratio; }, 5000);
    }
};

// --- The plot area's pixels ----------------------------------------------------------------------

TEST(PlotAreaPixels, AreTheLogicalOnesTimesTheRatioRoundedUpToCoverTheArea)
{
    struct Case {
        int32_t Logical;
        double Ratio;
        int32_t Device;
    };
    // Rounding up means the device pixels cover the logical area: 457 x 1.5 = 685.5 gives 686, and
    // 1 x 0.5 gives 1 and not 0. The ratio just above 2 has a product a hair over 914, which a
    // bare ceiling would turn into 915.
    const Case cases[] = {
        {457, 1, 457},    {457, 2, 914},
        {455, 2, 910},    {457, 2.0000000000000004, 914},  // the last bits of a whole product do not add a pixel
        {457, 1.5, 686},                                   // 685.5
        {455, 1.5, 683},                                   // 682.5
        {457, 1.25, 572},                                  // 571.25
        {455, 1.75, 797},                                  // 796.25
        {1, 0.5, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlotArea::DevicePixels(c.Logical, c.Ratio), c.Device) << c.Logical << " at " << c.Ratio;
}

TEST_F(HighDensityTest, LayoutStaysInLogicalPixelsWhileThePlotAreaHasTheScreensPixels)
{
    // The numbers below hold at ratio 2, so the test stops here on any other. The 457 x 455 plot
    // area then has 914 x 910 pixels, while its geometry and the window's size stay logical.
    ASSERT_EQ(Window().devicePixelRatioF(), 2);
    EXPECT_EQ(Window().size(), QSize(764, 531));
    EXPECT_EQ(Plot()->geometry(), QRect(294, 64, 457, 455));
    EXPECT_EQ(Plot()->InnerWidth(), 914);
    EXPECT_EQ(Plot()->InnerHeight(), 910);
    const vellumkit::gdi::ImageSize front = vellumkit::gdi::FrontImageSize(Plot()->WindowHandle());
    EXPECT_EQ(front.Width, 914);
    EXPECT_EQ(front.Height, 910);
    // The drawing surface must have the same device size as the front image, or the picture would
    // be scaled on its way to the screen.
    EXPECT_EQ(Plotter().m_Drawing->Width(), 914);
    EXPECT_EQ(Plotter().m_Drawing->Height(), 910);
    EXPECT_EQ(Plotter().PictureWidth(), 457) << "exported and printed at the logical size";
    EXPECT_EQ(Plotter().PictureHeight(), 455);
}

TEST_F(HighDensityTest, PaintPutsTheFrontImageOnTheScreenPixelForPixel)
{
    ShowPlot(kFormula, ViewOptions{});
    // grab paints the widget into a pixmap of the window's pixel ratio, so the image has 914 x 910
    // pixels. A paint that scaled the picture from logical size would blur it and show up as
    // differing pixels.
    const QImage screen = Plot()->grab().toImage();
    ASSERT_EQ(screen.size(), QSize(914, 910));
    EXPECT_EQ(DifferingPixels(Shown(), screen), 0);
}

// --- The picture at the screen's pixels ------------------------------------------------------------

struct NamedView {
    const char* Name;
    ViewOptions View;
    // The default lets most rows name just a view; a row with a third value brings its own
    // formula.
    const char* Formula = kFormula;
};

// GoogleTest finds this by the type of its argument and uses it when it prints the parameter.
// Without it the value would appear as raw bytes.
void PrintTo(const NamedView& View, std::ostream* Out) { *Out << View.Name; }

ViewOptions HiddenLines()
{
    ViewOptions view;
    view.HiddenLines = true;
    return view;
}

ViewOptions Scale()
{
    ViewOptions view;
    view.Ticks = true;
    return view;
}

ViewOptions Smooth()
{
    ViewOptions view;
    view.Smooth = true;
    return view;
}

// The parameter comes through WithParamInterface because the fixture already has a base class that
// is not parameterised.
class HighDensityViewTest : public HighDensityTest, public ::testing::WithParamInterface<NamedView> {};

// The last argument names the tests after the view instead of an index. These names must be unique
// within the suite and hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Views, HighDensityViewTest,
                         ::testing::Values(NamedView{"Plain", ViewOptions{}}, NamedView{"HiddenLines", HiddenLines()},
                                           NamedView{"Scale", Scale()}, NamedView{"Smooth", Smooth()}),
                         [](const ::testing::TestParamInfo<NamedView>& Info) { return std::string(Info.param.Name); });

TEST_P(HighDensityViewTest, PictureIsTheRenderersAtTheScreensPixelsAndStepsMoveAsAtRatioOne)
{
    const ViewOptions& view = GetParam().View;
    ShowPlot(kFormula, view);
    std::vector<std::string> arguments = OptionWords(view);
    // Checked before any step and fatal, because if the first picture already differs the
    // comparisons after the steps say nothing about the steps.
    ASSERT_EQ(DifferingPixels(Shown(), Rendered("914x910", arguments)), 0) << "as displayed";

    PlotLook look = Plotter().Look();
    LogicalPlot logical(look, kFormula);
    // The arguments pile up because the renderer starts afresh at each run and has to replay the
    // steps so far: after the second step it gets --rotate 10,0,0 and then --move 10,4,0. The
    // vertices show that the window moved the surface as at ratio 1, the pixels that it drew the
    // result at 914 x 910.
    for (const PersonStep& step : PersonSteps()) {
        Take(step);
        ApplyStep(logical.Plot, step.AtRatioOne);
        arguments.insert(arguments.end(), step.Renderer.begin(), step.Renderer.end());
        EXPECT_EQ(AllVertices(*Plotter().m_Space), AllVertices(*logical.Plot.m_Space)) << step.What;
        EXPECT_EQ(DifferingPixels(Shown(), Rendered("914x910", arguments)), 0) << step.What;
    }
}

// --- Export and printing keep the logical size -------------------------------------------------

class HighDensityExportTest : public HighDensityTest, public ::testing::WithParamInterface<NamedView> {
protected:
    // The bytes the window exports in Format, through the toolbar, and those of the plot of ratio
    // 1 as SavePlotPicture writes them.
    std::string Exported(const std::string& Name)
    {
        // The answer to the save dialog has to be queued before the action is triggered. The
        // export is done when trigger returns, so the file can be read at once.
        Desktop.SaveFileAnswers.push_back(Folder / Name);
        QAction* action = Window().findChild<QAction*>(QStringLiteral("EXPORT"));
        action->trigger();
        return ReadBytes(Folder / Name);
    }
};

// Sets the five flags other than Smooth, which stays at its default.
ViewOptions AllFive()
{
    ViewOptions view;
    view.HiddenLines = view.Ticks = view.FitHeights = view.FitPicture = view.Holes = true;
    return view;
}

ViewOptions Fitted()
{
    ViewOptions view;
    view.FitPicture = true;
    return view;
}

INSTANTIATE_TEST_SUITE_P(Views, HighDensityExportTest,
                         ::testing::Values(NamedView{"Plain", ViewOptions{}}, NamedView{"HiddenLines", HiddenLines()},
                                           NamedView{"Scale", Scale()}, NamedView{"Smooth", Smooth()},
                                           // fitted to a view port 64 units high at 914 x 910, 65 at 457 x 455
                                           NamedView{"Fitted", Fitted(), "x*y"}, NamedView{"AllFive", AllFive()}),
                         [](const ::testing::TestParamInfo<NamedView>& Info) { return std::string(Info.param.Name); });

TEST_P(HighDensityExportTest, WritesTheBytesOfRatioOneAndLeavesThePlotAsShown)
{
    const ViewOptions& view = GetParam().View;
    const std::string formula = GetParam().Formula;
    ShowPlot(formula, view);
    LogicalPlot logical(Plotter().Look(), formula);
    // A premise for the fitted views: if both sizes gave the same view port, the test would pass
    // even with an export that used the window's own fit.
    if (view.FitPicture) {
        ASSERT_NE(Plotter().m_Space->ViewPort(), logical.Plot.m_Space->ViewPort())
            << "fitted to other pixels: a view port of its own for the export";
    }
    // Both plots take the same steps in the same order, so the export is compared on a moved and
    // turned plot and not just on a fresh one.
    for (const PersonStep& step : PersonSteps()) {
        Take(step);
        ApplyStep(logical.Plot, step.AtRatioOne);
    }
    // This QImage constructor wraps the pixels without owning them. The copy is what keeps the
    // picture from before the exports, since the window may draw into its buffer again.
    const QImage before = QImage(reinterpret_cast<const uchar*>(Shown().Pixels), Shown().Width, Shown().Height,
                                 Shown().BytesPerLine, QImage::Format_RGB32)
                              .copy();
    // State that drawing at another size could overwrite, saved before the exports and compared
    // after them.
    const vellumkit::RECT viewPort = Plotter().m_Space->ViewPort();
    const PaintersPicture painters = Plotter().HiddenLinePicture();
    const std::vector<PlacedLabel> labels = Plotter().TickLabels();

    for (const char* name : {"plot.bmp", "plot.png", "plot.svg", "plot.pdf"}) {
        const std::string shown = Exported(name);
        // An empty string from SavePlotPicture stands for success. The logical- prefix keeps its
        // file apart from the window's, as both go into the same folder.
        ASSERT_EQ(SavePlotPicture(logical.Plot, Folder / ("logical-" + std::string(name))), "") << name;
        EXPECT_EQ(shown, ReadBytes(Folder / ("logical-" + std::string(name)))) << name;
    }
    // Equal bytes alone would not show which size was written, so the bitmap's size is checked to
    // be the logical one and not 914 x 910.
    EXPECT_EQ(QImage(QString::fromStdString(Folder / "plot.bmp")).size(), QSize(457, 455));

    // The window goes on as it was: its picture, its view port, what its last render drew, and
    // the next step at the screen's pixels.
    EXPECT_EQ(DifferingPixels(Shown(), before), 0);
    EXPECT_EQ(Plotter().m_Space->ViewPort(), viewPort);
    EXPECT_EQ(Plotter().HiddenLinePicture().points, painters.points);
    EXPECT_EQ(Plotter().TickLabels(), labels);
    // One more step after the exports shows that the plot still takes input and draws at the
    // screen's pixels, not at the size of the export.
    Take(PersonSteps().front());
    ApplyStep(logical.Plot, PersonSteps().front().AtRatioOne);
    EXPECT_EQ(AllVertices(*Plotter().m_Space), AllVertices(*logical.Plot.m_Space));
    if (!view.FitPicture) {  // the renderer fits its picture again after the turns
        std::vector<std::string> arguments = OptionWords(view);
        for (const PersonStep& step : PersonSteps())
            arguments.insert(arguments.end(), step.Renderer.begin(), step.Renderer.end());
        // The repeated first step goes last, as the window took it. Order matters, because a turn
        // before a move gives another result than a move before a turn.
        arguments.insert(arguments.end(), PersonSteps().front().Renderer.begin(), PersonSteps().front().Renderer.end());
        EXPECT_EQ(DifferingPixels(Shown(), Rendered("914x910", arguments, formula)), 0)
            << "drawn at the screen's pixels";
    }
}

TEST_F(HighDensityTest, PrintPlacesTheLogicalSizeCopiedFromTheScreensPixels)
{
    ShowPlot(kFormula, ViewOptions{});
    struct Transfer {
        int32_t Left = 0, Top = 0, Width = 0, Height = 0, SourceWidth = 0, SourceHeight = 0;
        QImage Source;
    };
    // The printer keeps the block transfer's rectangles and the pixels of its source.
    struct KeepingPrinter final : Printer {
        // The result lives in the test and not in the printer, because the printer is handed over
        // in a unique_ptr and may be destroyed before the test looks at what was printed.
        Transfer* Kept;
        explicit KeepingPrinter(Transfer* Into) : Kept(Into) {}
        void Print(const std::string&) override {}
        void SetCurrentX(double) override {}
        void SetCurrentY(double) override {}
        void SetFont(const std::string&, double) override {}
        bool StretchBlt(int32_t DestLeft, int32_t DestTop, int32_t DestWidth, int32_t DestHeight, int32_t Source,
                        int32_t SrcLeft, int32_t SrcTop, int32_t SrcWidth, int32_t SrcHeight) override
        {
            EXPECT_EQ(SrcLeft, 0);
            EXPECT_EQ(SrcTop, 0);
            // The source is a view of pixels owned elsewhere, so the image made from it below is
            // copied to last beyond this call.
            const vellumkit::gdi::ImageView pixels = vellumkit::gdi::ContextPixels(Source);
            *Kept = Transfer{DestLeft,
                             DestTop,
                             DestWidth,
                             DestHeight,
                             SrcWidth,
                             SrcHeight,
                             QImage(reinterpret_cast<const uchar*>(pixels.Pixels), pixels.Width, pixels.Height,
                                    pixels.BytesPerLine, QImage::Format_RGB32)
                                 .copy()};
            return true;
        }
        // A twip is 1/1440 inch, so 2.4 twips a pixel stands for a printer of 1440 / 2.4 = 600
        // pixels an inch.
        double TwipsPerPixelX() const override { return 2.4; }
        double TwipsPerPixelY() const override { return 2.4; }
        void EndDoc() override {}
    };
    Transfer transfer;
    // The dialog's answer and the printer factory are both in place before the action is
    // triggered, since printing asks for them while trigger runs.
    Desktop.PrintAnswers.push_back(true);
    Desktop.MakePrinter = [&] { return std::unique_ptr<Printer>(std::make_unique<KeepingPrinter>(&transfer)); };
    Window().findChild<QAction*>(QStringLiteral("PRINT"))->trigger();
    // 457 x 2.4 = 1096.8 and 455 x 2.4 = 1092 printer pixels, as at ratio 1.
    EXPECT_EQ(transfer.Left, 10);
    EXPECT_EQ(transfer.Top, 120);
    EXPECT_EQ(transfer.Width, 1097);
    EXPECT_EQ(transfer.Height, 1092);
    // The source rectangle is in device pixels while the destination came from the logical size.
    // The paper thus gets the size it has at ratio 1, filled from a picture with twice the pixels
    // each way.
    EXPECT_EQ(transfer.SourceWidth, 914);
    EXPECT_EQ(transfer.SourceHeight, 910);
    EXPECT_EQ(DifferingPixels(Shown(), transfer.Source), 0);
}

// --- Another screen, another ratio ------------------------------------------------------------

TEST_F(HighDensityTest, MovingToAScreenOfAnotherRatioDrawsTheSamePlotAtItsPixels)
{
    ShowPlot(kFormula, Scale());
    std::vector<std::string> arguments = OptionWords(Scale());
    LogicalPlot logical(Plotter().Look(), kFormula);
    for (const PersonStep& step : PersonSteps()) {
        Take(step);
        ApplyStep(logical.Plot, step.AtRatioOne);
        arguments.insert(arguments.end(), step.Renderer.begin(), step.Renderer.end());
    }
    // Taken before the window moves, so that the comparison below shows the change of ratio left
    // the surface's position alone.
    const auto vertices = AllVertices(*Plotter().m_Space);

    ASSERT_TRUE(MoveToScreen(kFinerByHalf, 1.5));
    EXPECT_EQ(Plot()->size(), QSize(457, 455));
    // 457 x 1.5 = 685.5 and 455 x 1.5 = 682.5, both rounded up.
    EXPECT_EQ(Plotter().m_Drawing->Width(), 686);
    EXPECT_EQ(Plotter().m_Drawing->Height(), 683);
    EXPECT_EQ(AllVertices(*Plotter().m_Space), vertices) << "moves and turns stay";
    // The renderer replays all the steps at the new size, so this also fails if the window merely
    // stretched its old picture.
    EXPECT_EQ(DifferingPixels(Shown(), Rendered("686x683", arguments)), 0);
    EXPECT_EQ(DifferingPixels(Shown(), Plot()->grab().toImage()), 0) << "the picture as painted";
    // A step there is the step of ratio 1, and an export the picture of ratio 1.
    Take(PersonSteps().front());
    ApplyStep(logical.Plot, PersonSteps().front().AtRatioOne);
    arguments.insert(arguments.end(), PersonSteps().front().Renderer.begin(), PersonSteps().front().Renderer.end());
    EXPECT_EQ(AllVertices(*Plotter().m_Space), AllVertices(*logical.Plot.m_Space));
    EXPECT_EQ(DifferingPixels(Shown(), Rendered("686x683", arguments)), 0);
    Desktop.SaveFileAnswers.push_back(Folder / "plot.png");
    Window().findChild<QAction*>(QStringLiteral("EXPORT"))->trigger();
    ASSERT_EQ(SavePlotPicture(logical.Plot, Folder / "logical.png"), "");
    EXPECT_EQ(ReadBytes(Folder / "plot.png"), ReadBytes(Folder / "logical.png"));

    // Going back tests the change in the other direction. The arguments now include the step taken
    // on the second screen, so the plot has to bring that step along.
    ASSERT_TRUE(MoveToScreen("fine", 2));
    EXPECT_EQ(Plotter().m_Drawing->Width(), 914);
    EXPECT_EQ(DifferingPixels(Shown(), Rendered("914x910", arguments)), 0);
}

TEST_F(HighDensityTest, AnotherRatioBeforeAnyPlotKeepsTheBackgroundUntilTheFirstDisplay)
{
    // Read as a value before the move, since the front image may be replaced when the plot area
    // takes its new size.
    const uint32_t background = vellumkit::gdi::FrontImage(Plot()->WindowHandle()).At(0, 0);
    ASSERT_TRUE(MoveToScreen(kFinerByHalf, 1.5));
    // With no function shown yet there is nothing to draw again. The surface still takes its new
    // size, and the first display then has to match the renderer at 686 x 683.
    EXPECT_FALSE(Plot()->DrawnOn());
    EXPECT_EQ(Plotter().m_Drawing->Width(), 686);
    EXPECT_EQ(vellumkit::gdi::FrontImage(Plot()->WindowHandle()).At(0, 0), background);
    ShowPlot(kFormula, ViewOptions{});
    EXPECT_EQ(DifferingPixels(Shown(), Rendered("686x683", {})), 0);
}

// --- The plot on a surface of other pixels ------------------------------------------------------------

TEST(PlotOnOtherPixels, ResizedPlotDrawsAsOneMadeAtThatSizeAndKeepsItsMoves)
{
    PlotLook look;
    look.View = Scale();
    // Made at the logical size, turned, then bound to finer pixels; and made on them at once.
    LogicalPlot resized(look, kFormula);
    // The turn comes before Resize for this plot and after the making for the other one. Equal
    // results mean that Resize keeps the turn and works out the points again for the new surface.
    RotatePlot(resized.Plot, 20, 10, 0);
    vellumkit::OffscreenWindow finer(914, 910);
    resized.Plot.Resize(finer);
    vellumkit::OffscreenWindow other(914, 910);
    CPlotFunction made;
    MakePlot(made, PlotSettings{look}, other, kFormula);
    RotatePlot(made, 20, 10, 0);

    // The vertices are compared first and the projected points after them, so a failure tells a
    // lost move from a wrong projection. The slots are walked up to and including the highest.
    EXPECT_EQ(AllVertices(*resized.Plot.m_Space), AllVertices(*made.m_Space));
    for (vellumkit::HANDLE slot = 0; slot <= made.m_Space->HighestSlot(); ++slot)
        EXPECT_EQ(resized.Plot.m_Space->Points(slot), made.m_Space->Points(slot)) << slot;
    resized.Plot.Render();
    made.Render();
    const QImage picture(reinterpret_cast<const uchar*>(other.FrontImage().Pixels), 914, 910,
                         other.FrontImage().BytesPerLine, QImage::Format_RGB32);
    EXPECT_EQ(DifferingPixels(finer.FrontImage(), picture), 0);
    EXPECT_EQ(resized.Plot.TickLabels(), made.TickLabels());
}

TEST(PlotOnOtherPixels, PictureAtItsPictureSizeIsThePlotOfThatSizeAndTheWindowKeepsItsOwn)
{
    // A plot on finer pixels drawn at the logical size, against the plot of the logical size.
    vellumkit::OffscreenWindow finer(914, 910);
    CPlotFunction plot;
    // The picture size is set before the plot is made. It differs from the surface's 914 x 910,
    // and DrawAtPictureSize switches to it.
    plot.SetPictureSize(457, 455);
    PlotLook look;
    // These options include FitPicture, so the view port depends on the size drawn at and has to
    // be fitted anew for 457 x 455.
    look.View = AllFive();
    MakePlot(plot, PlotSettings{look}, finer, kFormula);
    RotatePlot(plot, 10, 20, 0);
    plot.Render();
    // Copied, because it has to show later that drawing at the picture size did not touch this
    // buffer.
    const QImage shown = QImage(reinterpret_cast<const uchar*>(finer.FrontImage().Pixels), 914, 910,
                                finer.FrontImage().BytesPerLine, QImage::Format_RGB32)
                             .copy();
    LogicalPlot logical(look, kFormula);
    RotatePlot(logical.Plot, 10, 20, 0);
    logical.Plot.Render();
    const QImage expected(reinterpret_cast<const uchar*>(logical.Area.FrontImage().Pixels), 457, 455,
                          logical.Area.FrontImage().BytesPerLine, QImage::Format_RGB32);

    // Counts the calls of the callback. Were it not called, the expectations inside it would be
    // skipped without a failure, so the count is checked afterwards.
    int drawn = 0;
    plot.DrawAtPictureSize([&] {
        ++drawn;
        EXPECT_EQ(plot.m_Space->ViewPort(), logical.Plot.m_Space->ViewPort()) << "the fit of the picture size";
        for (vellumkit::HANDLE slot = 0; slot <= plot.m_Space->HighestSlot(); ++slot)
            EXPECT_EQ(plot.m_Space->Points(slot), logical.Plot.m_Space->Points(slot)) << slot;
        // A bitmap of the logical size is selected into the plot's own context, so that Render
        // draws into it and the back buffer keeps its picture.
        const vellumkit::hDC context = plot.m_Drawing->DC();
        const vellumkit::gdi::HBITMAP bitmap = vellumkit::gdi::CreateCompatibleBitmap(context, 457, 455);
        const vellumkit::gdi::HGDIOBJ previous = vellumkit::gdi::SelectObject(context, bitmap);
        plot.Render();
        EXPECT_EQ(DifferingPixels(vellumkit::gdi::ContextPixels(context), expected), 0);
        EXPECT_EQ(plot.TickLabels(), logical.Plot.TickLabels());
        // The old bitmap must be selected again before the new one is deleted: GDI does not delete
        // a bitmap still selected into a context, and the plot needs its back buffer for later
        // draws.
        vellumkit::gdi::SelectObject(context, previous);
        vellumkit::gdi::DeleteObject(bitmap);
    });
    EXPECT_EQ(drawn, 1);
    EXPECT_EQ(DifferingPixels(finer.FrontImage(), shown), 0) << "the window was left alone";
    // Reads the context once its own bitmap is back in place, which also shows that the callback
    // restored it.
    EXPECT_EQ(DifferingPixels(vellumkit::gdi::ContextPixels(plot.m_Drawing->DC()), shown), 0)
        << "and so was the back buffer";
    // Back on the finer pixels: the same points as before.
    vellumkit::OffscreenWindow again(914, 910);
    CPlotFunction made;
    MakePlot(made, PlotSettings{look}, again, kFormula);
    RotatePlot(made, 10, 20, 0);
    // The plot is held against one made afresh at 914 x 910 and turned alike. This catches a view
    // port or points left at the picture size, which the pixel checks above would miss because
    // nothing has been drawn since.
    EXPECT_EQ(plot.m_Space->ViewPort(), made.m_Space->ViewPort());
    for (vellumkit::HANDLE slot = 0; slot <= made.m_Space->HighestSlot(); ++slot)
        EXPECT_EQ(plot.m_Space->Points(slot), made.m_Space->Points(slot)) << slot;
}

}  // namespace
}  // namespace quorvane
