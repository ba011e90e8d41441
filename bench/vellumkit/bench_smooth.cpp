// Smooth lines against the aliased ones and against cairo, on the same points at 457 x 455:
//   Mesh40     the 40 x 40 landscape strip (7,410 vertices, one polyline) and the three axes
//   Hidden40   the strip's 1,482 cells, each filled and outlined (the hidden-lines picture)
//   Fine400    a 400 x 400 strip's 158,802 cells of about a pixel, each filled and outlined
//   Step40     the window's whole step at 40 x 40: turn, clear, render, flip
// Each draws on a cleared image per iteration: the layer's context in SM_ALIASED or SM_SMOOTH
// (Polyline / Polygon), or a cairo image surface (stroke per polyline, fill and stroke per
// cell, line width 1, butt ends, mitred joints, even-odd fills).
// Run with --benchmark_repetitions=5 --benchmark_report_aggregates_only=true.
#include <benchmark/benchmark.h>

#include <cairo.h>

#include <cmath>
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

constexpr int32_t kWidth = 457;
constexpr int32_t kHeight = 455;
constexpr OLE_COLOR kWire = 0xFFFFFF;
constexpr OLE_COLOR kBack = 0x000000;
constexpr OLE_COLOR kCell = 0x402010;

// The program's view of the strip (as bench_vellumkit's plot), with the three axes.
struct Plot {
    OffscreenWindow window{kWidth, kHeight};
    std::shared_ptr<CDraw> surface = CConstructors::NewCDraw(window);
    std::shared_ptr<CSpace> space = CConstructors::NewCSpace(surface, kWire);
    std::vector<HANDLE> strips;

    explicit Plot(int32_t grid)
    {
        space->SetViewPort(CConstructors::MakeRect(-50, 50, 50, -50));
        const HANDLE mesh = space->Add(MeshStrip(grid));
        space->Translate(mesh, CConstructors::MakeVertex(-20, 0, -20));
        space->Stretch(mesh, 1.5);
        space->Rotate(mesh, 20, 30, 0);
        strips.push_back(mesh);
        strips.push_back(space->Add({{-1000, 0, 0}, {1000, 0, 0}}));
        strips.push_back(space->Add({{0, -1000, 0}, {0, 1000, 0}}));
        strips.push_back(space->Add({{0, 0, -1000}, {0, 0, 1000}}));
    }

    std::vector<std::vector<POINTAPI>> Lines() const
    {
        std::vector<std::vector<POINTAPI>> out;
        for (const HANDLE h : strips)
            out.push_back(space->Points(h));
        return out;
    }
    // The mesh's cells: the first four of each five points of the strip.
    std::vector<std::vector<POINTAPI>> Cells() const
    {
        const std::vector<POINTAPI>& points = space->Points(strips.front());
        std::vector<std::vector<POINTAPI>> out;
        for (size_t i = 0; i + 4 < points.size(); i += 5)
            out.emplace_back(points.begin() + std::ptrdiff_t(i), points.begin() + std::ptrdiff_t(i + 4));
        return out;
    }
};

const Plot& PlotOf(int32_t grid)
{
    static const Plot coarse(40);
    static const Plot fine(400);
    return grid == 40 ? coarse : fine;
}

// A memory context on a bitmap of the picture's size with the wire pen and the cell brush.
struct Canvas {
    hDC dc = gdi::CreateCompatibleDC(0);
    gdi::HBITMAP bitmap = gdi::CreateCompatibleBitmap(dc, kWidth, kHeight);
    gdi::HBITMAP original = gdi::SelectObject(dc, bitmap);
    gdi::HPEN pen = gdi::CreatePen(PS_SOLID, 1, kWire);
    gdi::HBRUSH brush = gdi::CreateSolidBrush(kCell);
    gdi::HBRUSH back = gdi::CreateSolidBrush(kBack);

    explicit Canvas(int32_t mode)
    {
        gdi::SelectObject(dc, pen);
        gdi::SelectObject(dc, brush);
        gdi::SetSmoothingMode(dc, mode);
    }
    ~Canvas()
    {
        gdi::SelectObject(dc, original);
        gdi::SelectObject(dc, gdi::GetStockObject(gdi::BLACK_PEN));
        gdi::SelectObject(dc, gdi::GetStockObject(gdi::WHITE_BRUSH));
        for (const gdi::HGDIOBJ object : {gdi::HGDIOBJ(bitmap), pen, brush, back})
            gdi::DeleteObject(object);
        gdi::DeleteDC(dc);
    }
    void Clear() const
    {
        const RECT all{0, 0, kWidth, kHeight};
        gdi::FillRect(dc, &all, back);
    }
};

void Lines(benchmark::State& state, int32_t mode)
{
    const auto lines = PlotOf(40).Lines();
    const Canvas canvas(mode);
    for (auto _ : state) {
        canvas.Clear();
        for (const auto& line : lines)
            gdi::Polyline(canvas.dc, line.data(), static_cast<int32_t>(line.size()));
        benchmark::DoNotOptimize(gdi::ContextPixels(canvas.dc).Pixels);
    }
}

void Cells(benchmark::State& state, int32_t grid, int32_t mode)
{
    const auto cells = PlotOf(grid).Cells();
    const Canvas canvas(mode);
    for (auto _ : state) {
        canvas.Clear();
        for (const auto& cell : cells)
            gdi::Polygon(canvas.dc, cell.data(), 4);
        benchmark::DoNotOptimize(gdi::ContextPixels(canvas.dc).Pixels);
    }
    state.counters["cells"] = double(cells.size());
}

// Cairo on an image surface of the picture's size.
struct CairoCanvas {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    cairo_t* cairo = cairo_create(surface);
    CairoCanvas()
    {
        cairo_set_line_width(cairo, 1.0);
        cairo_set_line_cap(cairo, CAIRO_LINE_CAP_BUTT);
        cairo_set_line_join(cairo, CAIRO_LINE_JOIN_MITER);
        cairo_set_fill_rule(cairo, CAIRO_FILL_RULE_EVEN_ODD);
    }
    ~CairoCanvas()
    {
        cairo_destroy(cairo);
        cairo_surface_destroy(surface);
    }
    CairoCanvas(const CairoCanvas&) = delete;
    CairoCanvas& operator=(const CairoCanvas&) = delete;
    void Colour(OLE_COLOR c) const
    {
        cairo_set_source_rgb(cairo, (c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, ((c >> 16) & 0xFF) / 255.0);
    }
    void Clear() const
    {
        Colour(kBack);
        cairo_paint(cairo);
    }
    void Path(const std::vector<POINTAPI>& points, double shift) const
    {
        cairo_new_path(cairo);
        for (const POINTAPI& p : points)
            cairo_line_to(cairo, p.x + shift, p.y + shift);
    }
};

void BM_Mesh40Aliased(benchmark::State& state) { Lines(state, gdi::SM_ALIASED); }
void BM_Mesh40Smooth(benchmark::State& state) { Lines(state, gdi::SM_SMOOTH); }
void BM_Mesh40Cairo(benchmark::State& state)
{
    const auto lines = PlotOf(40).Lines();
    const CairoCanvas canvas;
    for (auto _ : state) {
        canvas.Clear();
        canvas.Colour(kWire);
        for (const auto& line : lines) {
            canvas.Path(line, 0.5);
            cairo_stroke(canvas.cairo);
        }
        cairo_surface_flush(canvas.surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(canvas.surface));
    }
}
BENCHMARK(BM_Mesh40Aliased)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Mesh40Smooth)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Mesh40Cairo)->Unit(benchmark::kMicrosecond);

void CairoCells(benchmark::State& state, int32_t grid)
{
    const auto cells = PlotOf(grid).Cells();
    const CairoCanvas canvas;
    for (auto _ : state) {
        canvas.Clear();
        for (const auto& cell : cells) {
            canvas.Path(cell, 0.0);
            cairo_close_path(canvas.cairo);
            canvas.Colour(kCell);
            cairo_fill(canvas.cairo);
            canvas.Path(cell, 0.5);
            cairo_close_path(canvas.cairo);
            canvas.Colour(kWire);
            cairo_stroke(canvas.cairo);
        }
        cairo_surface_flush(canvas.surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(canvas.surface));
    }
    state.counters["cells"] = double(cells.size());
}

void BM_Hidden40Aliased(benchmark::State& state) { Cells(state, 40, gdi::SM_ALIASED); }
void BM_Hidden40Smooth(benchmark::State& state) { Cells(state, 40, gdi::SM_SMOOTH); }
void BM_Hidden40Cairo(benchmark::State& state) { CairoCells(state, 40); }
BENCHMARK(BM_Hidden40Aliased)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Hidden40Smooth)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Hidden40Cairo)->Unit(benchmark::kMicrosecond);

void BM_Fine400Aliased(benchmark::State& state) { Cells(state, 400, gdi::SM_ALIASED); }
void BM_Fine400Smooth(benchmark::State& state) { Cells(state, 400, gdi::SM_SMOOTH); }
void BM_Fine400Cairo(benchmark::State& state) { CairoCells(state, 400); }
BENCHMARK(BM_Fine400Aliased)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fine400Smooth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fine400Cairo)->Unit(benchmark::kMillisecond);

// The window's step (as bench_vellumkit's BM_InteractiveStep) in either mode.
void Step(benchmark::State& state, int32_t mode)
{
    Plot plot(40);
    gdi::SetSmoothingMode(plot.surface->DC(), mode);
    for (auto _ : state) {
        for (const HANDLE h : plot.strips)
            plot.space->Rotate(h, 0, 10, 0);
        plot.surface->Clear(kBack);
        plot.space->Render();
        plot.surface->Flip();
        benchmark::DoNotOptimize(plot.window.FrontImage().Pixels);
    }
}
void BM_Step40Aliased(benchmark::State& state) { Step(state, gdi::SM_ALIASED); }
void BM_Step40Smooth(benchmark::State& state) { Step(state, gdi::SM_SMOOTH); }
BENCHMARK(BM_Step40Aliased)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Step40Smooth)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
