// tinyexpr (../shared/peers/tinyexpr.c), built with its default options.

#include <benchmark/benchmark.h>

#include <string>

#include "Suite.h"
#include "tinyexpr.h"

namespace calcwright_bench {

namespace {

// An expression of Formula over the variables X and Y.
struct Compiled {
    // Ties the names x and y to the caller's variables by address. The compiled tree reads through
    // these addresses at each evaluation, so X and Y must outlive it.
    te_variable variables[2];
    te_expr* expression = nullptr;

    Compiled(const Formula& formula, double& X, double& Y)
        : variables{{"x", &X, TE_VARIABLE, nullptr}, {"y", &Y, TE_VARIABLE, nullptr}}
    {
        int error = 0;
        // On a syntax error te_compile returns null and puts the position of the error into error,
        // which the failure message reports.
        expression = te_compile(formula.tinyexpr, variables, 2, &error);
        if (expression == nullptr)
            Fail(std::string("tinyexpr cannot compile ") + formula.tinyexpr + " at " + std::to_string(error));
    }
    ~Compiled() { te_free(expression); }
    // The object owns the tree and frees it in its destructor; a copy would free the same tree a
    // second time.
    Compiled(const Compiled&) = delete;
    Compiled& operator=(const Compiled&) = delete;
};

void TinyexprPoint(benchmark::State& state, const Formula& formula)
{
    double x = 0;
    double y = 0;
    Compiled compiled(formula, x, y);
    int i = 0;
    for (auto _ : state) {
        // Writing x and y is all it takes to move to the next point: te_eval reads them through
        // the bound addresses, and the tree stays as compiled.
        x = kPointsGrid.x[i];
        y = kPointsGrid.y[i];
        Keep(te_eval(compiled.expression));
        if (++i == kPoints)
            i = 0;
    }
}

}  // namespace

void RegisterTinyexpr()
{
    for (std::size_t n = 0; n < kSuite.size(); ++n) {
        const Formula& formula = kSuite[n];
        double x = 0;
        double y = 0;
        // Compiled here for the check only and freed at the end of each pass; the benchmark builds
        // its own tree when it runs.
        Compiled compiled(formula, x, y);
        CheckAgainstNative("tinyexpr", formula, [&](double X, double Y) {
            x = X;
            y = Y;
            return te_eval(compiled.expression);
        });
        benchmark::RegisterBenchmark(("tinyexpr/" + std::to_string(n + 1)).c_str(), TinyexprPoint, formula);
    }
}

}  // namespace calcwright_bench
