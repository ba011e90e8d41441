// ExprTk (../shared/peers/exprtk.hpp), in a file of its own: it takes long to compile.

#include <benchmark/benchmark.h>

#include <string>

#include "Suite.h"
#include "exprtk.hpp"

namespace calcwright_bench {

namespace {

// An expression of Formula over the variables X and Y.
struct Compiled {
    exprtk::symbol_table<double> symbols;
    exprtk::expression<double> expression;

    // The symbol table keeps references to X and Y, so both must outlive this object. Assigning to
    // them changes what the next value() computes, with no new compilation.
    Compiled(const Formula& formula, double& X, double& Y)
    {
        symbols.add_variable("x", X);
        symbols.add_variable("y", Y);
        // The table has to be registered before compiling, or the parser would not know x and y.
        expression.register_symbol_table(symbols);
        exprtk::parser<double> parser;
        if (!parser.compile(formula.exprtk, expression))
            Fail(std::string("ExprTk cannot compile ") + formula.exprtk + ": " + parser.error());
    }
};

void ExprtkPoint(benchmark::State& state, const Formula& formula)
{
    double x = 0;
    double y = 0;
    // Compiled once before the timed loop, so the loop measures evaluation and not parsing.
    Compiled compiled(formula, x, y);
    int i = 0;
    for (auto _ : state) {
        x = kPointsGrid.x[i];
        y = kPointsGrid.y[i];
        Keep(compiled.expression.value());
        // Starts again at the first point after index kPoints - 1, since the loop may run more
        // often than there are points.
        if (++i == kPoints)
            i = 0;
    }
}

}  // namespace

void RegisterExprtk()
{
    for (std::size_t n = 0; n < kSuite.size(); ++n) {
        const Formula& formula = kSuite[n];
        double x = 0;
        double y = 0;
        // This instance serves only the check against the native result; ExprtkPoint compiles its
        // own.
        Compiled compiled(formula, x, y);
        CheckAgainstNative("ExprTk", formula, [&](double X, double Y) {
            x = X;
            y = Y;
            return compiled.expression.value();
        });
        // Names count from 1, so the formula at index 0 becomes "exprtk/1".
        benchmark::RegisterBenchmark(("exprtk/" + std::to_string(n + 1)).c_str(), ExprtkPoint, formula);
    }
}

}  // namespace calcwright_bench
