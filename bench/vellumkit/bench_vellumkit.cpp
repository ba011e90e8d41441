// The program's interactive step for its largest mesh (a strip of 7,410
// vertices from the 40 x 40 grid, plus the three axes) on a 457 x 455 plot,
// beside two references that draw the same projected points after a fill of
// an image of the same size:
//   BM_QPainterPolyline   QPainter::drawPolyline with a cosmetic one-pixel pen
//   BM_PlainLineStepping  a plain integer line-stepping (Bresenham) loop
// Run with --benchmark_repetitions=5 --benchmark_report_aggregates_only=true.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPolygon>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "MeshStrip.h"
#include "vellumkit/CConstructors.h"
#include "vellumkit/CDraw.h"
#include "vellumkit/CSpace.h"
#include "vellumkit/OffscreenWindow.h"
#include "vellumkit/gdi.h"

using namespace vellumkit;

namespace {

// Times the drawing library on one fixed scene, a mesh strip and three axis lines. Each benchmark
// builds its own Plot before its timed loop, so set-up is not measured. The library benchmarks
// call the plot's space and surface, either for the full turn, clear, render and flip or for a
// part of it. The two reference benchmarks take only the projected points from the plot and draw
// them into an image of their own.
constexpr int32_t kWidth = 457;
constexpr int32_t kHeight = 455;
constexpr int32_t kGrid = 40;
constexpr OLE_COLOR kWire = 0xFFFFFF;
constexpr OLE_COLOR kBack = 0x000000;

// The members depend on their order: surface is built on window and space on surface, and they are
// destroyed in reverse.
struct Plot {
    OffscreenWindow window{kWidth, kHeight};
    std::shared_ptr<CDraw> surface = CConstructors::NewCDraw(window);
    std::shared_ptr<CSpace> space = CConstructors::NewCSpace(surface, kWire);
    std::vector<HANDLE> strips;

    Plot()
    {
        space->SetViewPort(CConstructors::MakeRect(-50, 50, 50, -50));
        strips.push_back(space->Add({{-1000, 0, 0}, {1000, 0, 0}}));
        strips.push_back(space->Add({{0, -1000, 0}, {0, 1000, 0}}));
        strips.push_back(space->Add({{0, 0, -1000}, {0, 0, 1000}}));
        const HANDLE mesh = space->Add(MeshStrip(kGrid));
        space->Translate(mesh, CConstructors::MakeVertex(-kGrid / 2, 0, -kGrid / 2));
        // strips ends up as the mesh followed by the three axes, so strips.front() is the mesh
        // handle that BM_InteractiveStep checks.
        strips.insert(strips.begin(), mesh);  // the plot turns the mesh first
        space->Stretch(mesh, 1.5);
        space->Rotate(mesh, 20, 30, 0);
    }

    std::vector<std::vector<POINTAPI>> Points() const
    {
        std::vector<std::vector<POINTAPI>> out;
        // Goes by slot number, with HighestSlot included, so the lines come in slot order and not
        // in the order of strips. Slots without points are left out.
        for (HANDLE h = 0; h <= space->HighestSlot(); ++h)
            if (!space->Points(h).empty())
                out.push_back(space->Points(h));
        return out;
    }
};

void BM_InteractiveStep(benchmark::State& state)
{
    Plot plot;
    // An error set before the loop makes the loop run no iterations, so a mesh of another size
    // gives no timing.
    if (plot.space->Vertices(plot.strips.front()).size() != 7410)
        state.SkipWithError("mesh size");
    // The angles are not reset between iterations, so each one turns the strips from where the
    // last left them.
    for (auto _ : state) {
        for (const HANDLE h : plot.strips)
            plot.space->Rotate(h, 0, 10, 0);
        plot.surface->Clear(kBack);
        plot.space->Render();
        plot.surface->Flip();
        benchmark::DoNotOptimize(plot.window.FrontImage().Pixels);
    }
}
BENCHMARK(BM_InteractiveStep)->Unit(benchmark::kMicrosecond);

void BM_QPainterPolyline(benchmark::State& state)
{
    // Projection and the conversion to QPolygon happen once here, leaving the fill, the painter's
    // set-up and the lines in the timed part.
    const Plot plot;
    std::vector<QPolygon> lines;
    for (const auto& points : plot.Points()) {
        QPolygon line;
        for (const POINTAPI& p : points)
            line.append(QPoint(p.x, p.y));
        lines.push_back(line);
    }
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    QPen pen(QColor(255, 255, 255));
    pen.setCosmetic(true);
    pen.setWidth(1);
    for (auto _ : state) {
        image.fill(0xFF000000u);
        QPainter painter(&image);
        painter.setPen(pen);
        for (const QPolygon& line : lines)
            painter.drawPolyline(line);
        // Painting has to end before the image's bits are read.
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_QPainterPolyline)->Unit(benchmark::kMicrosecond);

// Leaving out the end pixel lets consecutive segments share a joint that is written once. From
// (0,0) to (3,1), err starts at 3 - 1 = 2 and the pixels set are (0,0), (1,0) and (2,1).
void PlainLine(uint32_t* bits, int w, int h, int x0, int y0, int x1, int y1, uint32_t colour)
{
    const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        if (x0 == x1 && y0 == y1)
            break;  // the last pixel is not drawn
        // Clipping is per pixel: points outside are stepped through but not written, so bits needs
        // to hold just w * h values.
        if (x0 >= 0 && x0 < w && y0 >= 0 && y0 < h)
            bits[y0 * w + x0] = colour;
        // Taken once so that both tests see the same error; when both hold, the step is diagonal.
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

void BM_PlainLineStepping(benchmark::State& state)
{
    const Plot plot;
    const auto lines = plot.Points();
    std::vector<uint32_t> image(size_t(kWidth) * kHeight);
    for (auto _ : state) {
        std::fill(image.begin(), image.end(), 0xFF000000u);
        // Writing i + 1 < size() keeps an empty line from wrapping round the unsigned size.
        for (const auto& line : lines)
            for (size_t i = 0; i + 1 < line.size(); ++i)
                PlainLine(image.data(), kWidth, kHeight, line[i].x, line[i].y, line[i + 1].x, line[i + 1].y,
                          0xFFFFFFFFu);
        benchmark::DoNotOptimize(image.data());
    }
}
BENCHMARK(BM_PlainLineStepping)->Unit(benchmark::kMicrosecond);

// The parts of the step, to see where the time goes.
void BM_StepTransformOnly(benchmark::State& state)
{
    Plot plot;
    for (auto _ : state)
        for (const HANDLE h : plot.strips)
            plot.space->Rotate(h, 0, 10, 0);
}
BENCHMARK(BM_StepTransformOnly)->Unit(benchmark::kMicrosecond);

// Nothing is turned here, so each iteration draws the same picture.
void BM_StepClearRenderFlip(benchmark::State& state)
{
    Plot plot;
    for (auto _ : state) {
        plot.surface->Clear(kBack);
        plot.space->Render();
        plot.surface->Flip();
    }
}
BENCHMARK(BM_StepClearRenderFlip)->Unit(benchmark::kMicrosecond);

// Writing the finished plot as the headless renderer and the export do.
void BM_PictureAsPng(benchmark::State& state)
{
    Plot plot;
    plot.surface->Clear(kBack);
    plot.space->Render();
    plot.surface->Flip();
    // Taken once after the flip, so the loop times only the encoding.
    const gdi::Picture picture = plot.window.Snapshot();
    size_t bytes = 0;
    for (auto _ : state)
        bytes = picture.PngBytes().size();
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_PictureAsPng)->Unit(benchmark::kMicrosecond);

void BM_PictureAsBmp(benchmark::State& state)
{
    Plot plot;
    plot.surface->Clear(kBack);
    plot.space->Render();
    plot.surface->Flip();
    const gdi::Picture picture = plot.window.Snapshot();
    for (auto _ : state)
        benchmark::DoNotOptimize(picture.BmpBytes().size());
}
BENCHMARK(BM_PictureAsBmp)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
