// The renderer's work for one picture, inside the process (no start-up): DrawPicture from the
// options to the PNG bytes, plain at 40 x 40 and with --fine --hidden at 80 x 80 and 160 x 160,
// and with --hidden at 40 x 40 through the oblique projection and through --camera.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <sstream>
#include <vector>

#include "render/RenderPlot.h"

namespace {

using quorvane::render::RenderOptions;

void BM_Picture(benchmark::State& state, int32_t res, bool hidden, bool camera)
{
    RenderOptions options;
    options.formula = "x*y+SIN(x)";
    options.resX = options.resY = res;
    options.fine = res > 40;
    options.hidden = hidden;
    options.camera = camera;
    for (auto _ : state) {
        std::ostringstream err;
        std::vector<uint8_t> bytes;
        quorvane::render::DrawPicture(options, err, bytes);
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK_CAPTURE(BM_Picture, plain40, 40, false, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Picture, hidden80, 80, true, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Picture, hidden160, 160, true, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Picture, hidden40, 40, true, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Picture, camera_hidden40, 40, true, true)->Unit(benchmark::kMillisecond);

}  // namespace

// The process keeps the memory its pictures free, as quorvane-render's does.
int main(int argc, char** argv)
{
    quorvane::render::RetainFreedMemory();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
