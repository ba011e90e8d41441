// The window's step against the core step, for the same plot:
// - window: a keypad-8 key press sent to the real dlgMain's platform window, through the
//   window's key handling (turn, render, flip) to the focused list, and the plot area's paint
//   of its front image;
// - core: the same turn, render and flip on an off-screen plot area, with no widget at all;
// - window with view options: the window's step at 40 x 40 with hidden lines alone, with the
//   first five view options on, with all nine on, and with Smooth Lines alone, against the
//   plain window step of the same run;
// - window at a device pixel ratio of 2: the plain step at 40 x 40 with the window on a screen
//   of ratio 2, its plot drawn at 914 x 910 pixels, against the plain step of the same run.
// Run on Qt's offscreen platform with two screens, of ratio 1 (where the window starts) and of
// ratio 2 (TwoScreens.json), at 30 x 30 and 40 x 40 samples.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include <QApplication>
#include <QGuiApplication>
#include <QListView>
#include <QScreen>
#include <QTest>

#include <vellumkit/OffscreenWindow.h>

#include "plot/CPlotFunction.h"
#include "plot/modPlot.h"
#include "WindowBench.h"
#include "shell/modGlobals.h"
#include "window/PlotArea.h"
#include "window/dlgMain.h"

namespace {

constexpr const char* kFormula = "x*y+SIN(x)";

// The view options of BM_WindowKeypad8View's second argument.
enum BenchView : int64_t { BV_Plain, BV_HiddenLines, BV_AllFive, BV_AllNine, BV_Smooth };

quorvane::ViewOptions ViewFor(int64_t Which)
{
    quorvane::ViewOptions view;
    if (Which == BV_HiddenLines)
        view.HiddenLines = true;
    else if (Which == BV_AllFive)
        view = quorvane::ViewOptions{true, true, true, true, true};
    else if (Which == BV_AllNine)
        view = quorvane::ViewOptions{true, true, true, true, true, true, true, true, true};
    else if (Which == BV_Smooth)
        view.Smooth = true;
    return view;
}

// Moves Window onto a screen of the device pixel ratio Ratio and waits until its plot area has
// taken it; false when there is no such screen.
bool MoveToRatio(QWidget& Window, const quorvane::PlotArea& Area, double Ratio)
{
    if (Area.PixelRatio() == Ratio)
        return true;
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->devicePixelRatio() == Ratio) {
            Window.move(screen->geometry().topLeft() + QPoint(50, 50));
            return QTest::qWaitFor([&] { return Area.PixelRatio() == Ratio; }, 5000);
        }
    return false;
}

// The window at Resolution with View as given on a screen of Ratio, the plot built, the list
// focused; then one keypad-8 step per iteration.
void RunWindowKeypad8(benchmark::State& state, int32_t Resolution, const quorvane::ViewOptions& View, double Ratio = 1)
{
    quorvane_bench::QuietDesktop desktop;
    quorvane::dlgMain window(desktop, "/nonexistent-settings-folder");
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowExposed(&window))
        state.SkipWithError("the window was not shown");
    auto* area = window.findChild<quorvane::PlotArea*>(QStringLiteral("picPlot"));
    if (!MoveToRatio(window, *area, Ratio))
        state.SkipWithError("no screen of that device pixel ratio");
    quorvane::CPlotFunction& plot = window.Plotter();
    quorvane::PlotLook look = plot.Look();  // start-up found no settings and left every option off
    look.View = View;
    plot.SetLook(look);
    plot.SetResX(Resolution);
    plot.SetResY(Resolution);
    plot.SetFormula(kFormula);
    window.Repaint();
    auto* list = window.findChild<QListView*>(QStringLiteral("lvwCollection"));
    list->setFocus();
    QApplication::processEvents();

    for (auto _ : state) {
        QTest::keyClick(window.windowHandle(), Qt::Key_8, Qt::KeypadModifier);
        area->repaint();  // the paint that the repaint callback asked for, now
    }
}

void BM_WindowKeypad8(benchmark::State& state)
{
    RunWindowKeypad8(state, static_cast<int32_t>(state.range(0)), ViewFor(BV_Plain));
}
BENCHMARK(BM_WindowKeypad8)->Arg(30)->Arg(40)->Unit(benchmark::kMicrosecond);

// Arguments: the resolution and the view options (BenchView).
void BM_WindowKeypad8View(benchmark::State& state)
{
    RunWindowKeypad8(state, static_cast<int32_t>(state.range(0)), ViewFor(state.range(1)));
}
BENCHMARK(BM_WindowKeypad8View)
    ->Args({40, BV_HiddenLines})
    ->Args({40, BV_AllFive})
    ->Args({40, BV_AllNine})
    ->Args({40, BV_Smooth})
    ->ArgNames({"res", "view"})
    ->Unit(benchmark::kMicrosecond);

// Arguments: the resolution and the device pixel ratio.
void BM_WindowKeypad8Ratio(benchmark::State& state)
{
    RunWindowKeypad8(state, static_cast<int32_t>(state.range(0)), ViewFor(BV_Plain),
                     static_cast<double>(state.range(1)));
}
BENCHMARK(BM_WindowKeypad8Ratio)->Args({40, 2})->ArgNames({"res", "ratio"})->Unit(benchmark::kMicrosecond);

void BM_CoreStep(benchmark::State& state)
{
    const auto resolution = static_cast<int32_t>(state.range(0));
    vellumkit::OffscreenWindow area(quorvane::dlgMain::PlotWidth, quorvane::dlgMain::PlotHeight);
    quorvane::CPlotFunction plot;
    quorvane::PlotSettings settings;
    settings.ResX = settings.ResY = resolution;
    quorvane::MakePlot(plot, settings, area, kFormula);

    for (auto _ : state) {
        quorvane::RotatePlot(plot, 10, 0, 0);
        plot.Render();
        benchmark::DoNotOptimize(area.FrontImage().Pixels);
    }
}
BENCHMARK(BM_CoreStep)->Arg(30)->Arg(40)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char* argv[])
{
    return quorvane_bench::RunWindowBenchmarks(argc, argv, "offscreen:configfile=" QUORVANE_BENCH_TWO_SCREENS);
}
