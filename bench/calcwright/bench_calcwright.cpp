// Evaluation speed of Calcwright against muparser and hand-written C++, per sample point
// of a 40 x 40 grid over -5..5, as the plot function takes it: write "x" and "y" by name,
// then Execute.
//
//   bench_calcwright --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
//
// Benchmarks are named <engine>/<formula number>; the number is the row of kSuite.

#include <benchmark/benchmark.h>
#include <muParser.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "calcwright/CParser.h"

namespace {

struct Formula {
    const char* calcwright;  // infix, as the user types it
    const char* muparser;    // the same formula in muparser's syntax
    double (*native)(double x, double y);
};

constexpr std::array<Formula, 7> kSuite = {{
    {"x*y", "x*y", [](double x, double y) { return x * y; }},
    {"x*y+SIN(x)", "x*y+sin(x)", [](double x, double y) { return x * y + std::sin(x); }},
    {"SIN(x)^2+COS(y)^2", "sin(x)^2+cos(y)^2",
     [](double x, double y) { return std::pow(std::sin(x), 2) + std::pow(std::cos(y), 2); }},
    {"(x+1)*(y-1)/(x*x+y*y+1)", "(x+1)*(y-1)/(x*x+y*y+1)",
     [](double x, double y) { return (x + 1) * (y - 1) / (x * x + y * y + 1); }},
    {"EXP(0-(x*x+y*y)/8)*COS(x*y)", "exp(0-(x*x+y*y)/8)*cos(x*y)",
     [](double x, double y) { return std::exp(0 - (x * x + y * y) / 8) * std::cos(x * y); }},
    {"SQR(ABS(x*y))+LN(x*x+1)", "sqrt(abs(x*y))+ln(x*x+1)",
     [](double x, double y) { return std::sqrt(std::fabs(x * y)) + std::log(x * x + 1); }},
    {"1+x+x*x/2+x*x*x/6+y+y*y/2+y*y*y/6", "1+x+x*x/2+x*x*x/6+y+y*y/2+y*y*y/6",
     [](double x, double y) { return 1 + x + x * x / 2 + x * x * x / 6 + y + y * y / 2 + y * y * y / 6; }},
}};

constexpr int kGrid = 40;
constexpr int kPoints = kGrid * kGrid;

// The grid points row by row, as the plot function visits them.
struct Grid {
    std::array<double, kPoints> x{};
    std::array<double, kPoints> y{};
    Grid()
    {
        for (int i = 0; i < kGrid; ++i) {
            for (int j = 0; j < kGrid; ++j) {
                x[i * kGrid + j] = -5.0 + 10.0 * j / (kGrid - 1);
                y[i * kGrid + j] = -5.0 + 10.0 * i / (kGrid - 1);
            }
        }
    }
};
const Grid kPointsGrid;

// Makes the compiler compute Value and keep it. (benchmark::DoNotOptimize on a modifiable
// double may, with GCC and benchmark 1.7, drop the value it should keep.)
inline void Keep(double value) { asm volatile("" : : "x"(value) : "memory"); }

[[noreturn]] void Fail(const std::string& message)
{
    std::fprintf(stderr, "bench_calcwright: %s\n", message.c_str());
    std::exit(1);
}

void PrepareCalcwright(calcwright::CParser& parser, const Formula& formula)
{
    parser.Variables()->Add("x");
    parser.Variables()->Add("y");
    if (parser.ParseInfix(formula.calcwright) != calcwright::PE_NoError) {
        Fail(std::string("cannot parse ") + formula.calcwright);
    }
}

// Each iteration is one sample point: the reported time is per evaluation.
void CalcwrightPoint(benchmark::State& state, const Formula& formula)
{
    calcwright::CParser parser;
    PrepareCalcwright(parser, formula);
    int i = 0;
    for (auto _ : state) {
        parser.Variables()->SetValue("x", kPointsGrid.x[i]);
        parser.Variables()->SetValue("y", kPointsGrid.y[i]);
        Keep(parser.Execute());
        if (++i == kPoints)
            i = 0;
    }
    if (parser.LastError() != calcwright::PE_NoError)
        Fail(std::string("evaluation failed: ") + formula.calcwright);
}

// Execute alone, with the variables left at one grid point.
void CalcwrightExecute(benchmark::State& state, const Formula& formula)
{
    calcwright::CParser parser;
    PrepareCalcwright(parser, formula);
    parser.Variables()->SetValue("x", kPointsGrid.x[kPoints / 3]);
    parser.Variables()->SetValue("y", kPointsGrid.y[kPoints / 3]);
    for (auto _ : state) {
        Keep(parser.Execute());
    }
    if (parser.LastError() != calcwright::PE_NoError)
        Fail(std::string("evaluation failed: ") + formula.calcwright);
}

void MuparserPoint(benchmark::State& state, const Formula& formula)
{
    double x = 0;
    double y = 0;
    mu::Parser parser;
    parser.DefineVar("x", &x);
    parser.DefineVar("y", &y);
    parser.SetExpr(formula.muparser);
    parser.Eval();  // parses and builds the byte code
    int i = 0;
    for (auto _ : state) {
        x = kPointsGrid.x[i];
        y = kPointsGrid.y[i];
        Keep(parser.Eval());
        if (++i == kPoints)
            i = 0;
    }
}

// The formula compiled into the loop; the grid values change at every point and Keep
// stops the compiler from moving work out of the loop.
template <std::size_t N>
void NativePoint(benchmark::State& state)
{
    constexpr auto native = kSuite[N].native;
    int i = 0;
    for (auto _ : state) {
        Keep(native(kPointsGrid.x[i], kPointsGrid.y[i]));
        if (++i == kPoints)
            i = 0;
    }
}

template <std::size_t... N>
void RegisterNative(std::index_sequence<N...>)
{
    (benchmark::RegisterBenchmark(("native/" + std::to_string(N + 1)).c_str(), NativePoint<N>), ...);
}

// The three engines must agree on every grid point before anything is timed.
void CheckAgreement(const Formula& formula)
{
    calcwright::CParser parser;
    PrepareCalcwright(parser, formula);
    double x = 0;
    double y = 0;
    mu::Parser peer;
    peer.DefineVar("x", &x);
    peer.DefineVar("y", &y);
    peer.SetExpr(formula.muparser);
    for (int i = 0; i < kPoints; ++i) {
        x = kPointsGrid.x[i];
        y = kPointsGrid.y[i];
        parser.Variables()->SetValue("x", x);
        parser.Variables()->SetValue("y", y);
        const double ours = parser.Execute();
        const double theirs = peer.Eval();
        const double native = formula.native(x, y);
        const double tolerance = 1e-12 * std::max(1.0, std::fabs(native));
        if (std::fabs(ours - native) > tolerance || std::fabs(theirs - native) > tolerance) {
            Fail(std::string("engines disagree on ") + formula.calcwright);
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    for (std::size_t n = 0; n < kSuite.size(); ++n) {
        const Formula& formula = kSuite[n];
        CheckAgreement(formula);
        const std::string suffix = "/" + std::to_string(n + 1);
        benchmark::RegisterBenchmark(("calcwright" + suffix).c_str(), CalcwrightPoint, formula);
        benchmark::RegisterBenchmark(("calcwright_execute" + suffix).c_str(), CalcwrightExecute, formula);
        benchmark::RegisterBenchmark(("muparser" + suffix).c_str(), MuparserPoint, formula);
    }
    RegisterNative(std::make_index_sequence<kSuite.size()>());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
