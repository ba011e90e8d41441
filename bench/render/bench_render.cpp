// The plot's steps at the renderer's sizes: a rebuild (parse, sample, mesh, centre, axes) at
// 40 x 40, the render step, and the picture encoders; beside them the same sampling and strip
// written as plain native code, for the ratio.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include <vellumkit/CConstructors.h>
#include <vellumkit/CSpace.h>
#include <vellumkit/OffscreenWindow.h>

#include "plot/CLandScape.h"
#include "plot/CPlotFunction.h"
#include "plot/modPlot.h"
#include "plot/PlotSettings.h"

namespace {

using quorvane::CPlotFunction;

constexpr const char* kFormula = "x*y+SIN(x)";

struct Plot {
    vellumkit::OffscreenWindow area{457, 455};
    CPlotFunction plot;

    explicit Plot(int32_t res, const quorvane::ViewOptions& view = {})
    {
        quorvane::PlotSettings settings;
        settings.Look.View = view;
        settings.ResX = settings.ResY = res;
        quorvane::MakePlot(plot, settings, area);
    }
};

void BM_Rebuild40(benchmark::State& state)
{
    Plot p(40);
    for (auto _ : state) {
        p.plot.SetFormula(kFormula);
        benchmark::DoNotOptimize(p.plot.hGrid());
    }
}
BENCHMARK(BM_Rebuild40);

// The same work without the parser, the landscape object and the space's bookkeeping: sample
// the function natively, build the strip, project it.
void BM_NativeRebuild40(benchmark::State& state)
{
    vellumkit::OffscreenWindow area(457, 455);
    auto drawing = vellumkit::CConstructors::NewCDraw(area);
    auto space = vellumkit::CConstructors::NewCSpace(drawing);
    space->SetViewPort(vellumkit::CConstructors::MakeRect(-50, 50, 50, -50));
    quorvane::CLandScape land;
    land.SetTarget(space);
    land.Create(40, 40);
    for (auto _ : state) {
        const double d = 10.0 / 39;
        for (int32_t i = 0; i < 40; ++i)
            for (int32_t j = 0; j < 40; ++j) {
                const double x = -5 + i * d, y = -5 + j * d;
                land.SetLandData(i, j, x * y + std::sin(x));
            }
        benchmark::DoNotOptimize(land.CreateStrip());
    }
}
BENCHMARK(BM_NativeRebuild40);

void BM_Render40(benchmark::State& state)
{
    Plot p(40);
    p.plot.SetFormula(kFormula);
    for (auto _ : state)
        p.plot.Render();
}
BENCHMARK(BM_Render40);

// One keypad step of the window at 40 x 40 (a turn of 10 degrees about x, then the render),
// with the view options off (0), hidden lines alone (1) and all five on (2).
void BM_TurnStep40(benchmark::State& state)
{
    quorvane::ViewOptions view;
    if (state.range(0) >= 1)
        view.HiddenLines = true;
    if (state.range(0) >= 2)
        view = quorvane::ViewOptions{true, true, true, true, true};
    Plot p(40, view);
    p.plot.SetFormula(kFormula);
    for (auto _ : state) {
        quorvane::RotatePlot(p.plot, 10, 0, 0);
        p.plot.Render();
    }
}
BENCHMARK(BM_TurnStep40)->Arg(0)->Arg(1)->Arg(2);

// Writing the finished picture as file bytes, by the picture's encoder Encode.
template <std::vector<uint8_t> (vellumkit::gdi::Picture::*Encode)() const>
void BM_Encode(benchmark::State& state)
{
    Plot p(40);
    p.plot.SetFormula(kFormula);
    p.plot.Render();
    for (auto _ : state) {
        const vellumkit::gdi::Picture picture = p.area.Snapshot();
        benchmark::DoNotOptimize((picture.*Encode)());
    }
}
BENCHMARK(BM_Encode<&vellumkit::gdi::Picture::PngBytes>)->Name("BM_EncodePng");
BENCHMARK(BM_Encode<&vellumkit::gdi::Picture::BmpBytes>)->Name("BM_EncodeBmp");

}  // namespace

BENCHMARK_MAIN();
