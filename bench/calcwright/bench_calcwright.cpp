// Evaluation speed of Calcwright against its peers (ExprTk, tinyexpr, muparser) and
// hand-written C++, per sample point of a 40 x 40 grid over -5..5, as the plot function
// takes it: write "x" and "y" by name, then Execute.
//
//   bench_calcwright --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
//
// Benchmarks are named <engine>/<formula number>; the number is the row of kSuite (Suite.h).

#include <benchmark/benchmark.h>
#include <muParser.h>

#include <cstdio>
#include <string>
#include <utility>

#include "Suite.h"
#include "calcwright/CParser.h"

namespace calcwright_bench {

namespace {

void PrepareCalcwright(calcwright::CParser& parser, const Formula& formula)
{
    parser.Variables()->Add("x");
    parser.Variables()->Add("y");
    if (parser.ParseInfix(formula.calcwright) != calcwright::PE_NoError)
        Fail(std::string("cannot parse ") + formula.calcwright);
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

void CheckCalcwright(const Formula& formula)
{
    calcwright::CParser parser;
    PrepareCalcwright(parser, formula);
    CheckAgainstNative("Calcwright", formula, [&](double x, double y) {
        parser.Variables()->SetValue("x", x);
        parser.Variables()->SetValue("y", y);
        return parser.Execute();
    });
}

void CheckMuparser(const Formula& formula)
{
    double x = 0;
    double y = 0;
    mu::Parser peer;
    peer.DefineVar("x", &x);
    peer.DefineVar("y", &y);
    peer.SetExpr(formula.muparser);
    CheckAgainstNative("muparser", formula, [&](double X, double Y) {
        x = X;
        y = Y;
        return peer.Eval();
    });
}

}  // namespace

}  // namespace calcwright_bench

int main(int argc, char** argv)
{
    using namespace calcwright_bench;
    // Every engine must agree with native code on every grid point before anything is timed.
    for (std::size_t n = 0; n < kSuite.size(); ++n) {
        const Formula& formula = kSuite[n];
        CheckCalcwright(formula);
        CheckMuparser(formula);
        const std::string suffix = "/" + std::to_string(n + 1);
        benchmark::RegisterBenchmark(("calcwright" + suffix).c_str(), CalcwrightPoint, formula);
        benchmark::RegisterBenchmark(("calcwright_execute" + suffix).c_str(), CalcwrightExecute, formula);
        benchmark::RegisterBenchmark(("muparser" + suffix).c_str(), MuparserPoint, formula);
    }
#ifdef CALCWRIGHT_BENCH_EXPRTK
    RegisterExprtk();
#endif
#ifdef CALCWRIGHT_BENCH_TINYEXPR
    RegisterTinyexpr();
#endif
    RegisterNative(std::make_index_sequence<kSuite.size()>());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
