#pragma once
// The formulas of the comparison, each in the syntax of every engine, and the grid they are
// evaluated on.

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace calcwright_bench {

struct Formula {
    const char* calcwright;  // infix, as the user types it
    const char* exprtk;      // ExprTk and muparser read -x^2 as -(x^2)
    const char* muparser;    // natural logarithm ln, base 10 log10
    const char* tinyexpr;    // natural logarithm ln, base 10 log
    double (*native)(double x, double y);
};

inline double Log10(double v) { return std::log(v) / std::log(10.0); }

// 1 to 11 are the formulas the evaluator was first measured on; 12 and up were written
// afterwards, as formulas a user might type, and were not looked at while tuning.
inline constexpr std::array<Formula, 24> kSuite = {{
    {"x*y", "x*y", "x*y", "x*y", [](double x, double y) { return x * y; }},
    {"x*y+SIN(x)", "x*y+sin(x)", "x*y+sin(x)", "x*y+sin(x)", [](double x, double y) { return x * y + std::sin(x); }},
    {"SIN(x)^2+COS(y)^2", "sin(x)^2+cos(y)^2", "sin(x)^2+cos(y)^2", "sin(x)^2+cos(y)^2",
     [](double x, double y) { return std::sin(x) * std::sin(x) + std::cos(y) * std::cos(y); }},
    {"(x+1)*(y-1)/(x*x+y*y+1)", "(x+1)*(y-1)/(x*x+y*y+1)", "(x+1)*(y-1)/(x*x+y*y+1)", "(x+1)*(y-1)/(x*x+y*y+1)",
     [](double x, double y) { return (x + 1) * (y - 1) / (x * x + y * y + 1); }},
    {"EXP(0-(x*x+y*y)/8)*COS(x*y)", "exp(0-(x*x+y*y)/8)*cos(x*y)", "exp(0-(x*x+y*y)/8)*cos(x*y)",
     "exp(0-(x*x+y*y)/8)*cos(x*y)",
     [](double x, double y) { return std::exp(0 - (x * x + y * y) / 8) * std::cos(x * y); }},
    {"SQR(ABS(x*y))+LN(x*x+1)", "sqrt(abs(x*y))+log(x*x+1)", "sqrt(abs(x*y))+ln(x*x+1)", "sqrt(abs(x*y))+ln(x*x+1)",
     [](double x, double y) { return std::sqrt(std::fabs(x * y)) + std::log(x * x + 1); }},
    {"1+x+x*x/2+x*x*x/6+y+y*y/2+y*y*y/6", "1+x+x*x/2+x*x*x/6+y+y*y/2+y*y*y/6", "1+x+x*x/2+x*x*x/6+y+y*y/2+y*y*y/6",
     "1+x+x*x/2+x*x*x/6+y+y*y/2+y*y*y/6",
     [](double x, double y) { return 1 + x + x * x / 2 + x * x * x / 6 + y + y * y / 2 + y * y * y / 6; }},
    {"2.5*x*x*x-1.5*x*y+0.75*y*y-3", "2.5*x*x*x-1.5*x*y+0.75*y*y-3", "2.5*x*x*x-1.5*x*y+0.75*y*y-3",
     "2.5*x*x*x-1.5*x*y+0.75*y*y-3",
     [](double x, double y) { return 2.5 * x * x * x - 1.5 * x * y + 0.75 * y * y - 3; }},
    {"x^2+y^3-x*y^2", "x^2+y^3-x*y^2", "x^2+y^3-x*y^2", "x^2+y^3-x*y^2",
     [](double x, double y) { return x * x + y * y * y - x * (y * y); }},
    {"ABS(x)^1.5+ABS(y)^0.5", "abs(x)^1.5+abs(y)^0.5", "abs(x)^1.5+abs(y)^0.5", "abs(x)^1.5+abs(y)^0.5",
     [](double x, double y) { return std::pow(std::fabs(x), 1.5) + std::pow(std::fabs(y), 0.5); }},
    {"0-x^2+0.5*y^2", "0-x^2+0.5*y^2", "0-x^2+0.5*y^2", "0-x^2+0.5*y^2",
     [](double x, double y) { return 0 - x * x + 0.5 * (y * y); }},

    {"x^3-3*x*y^2", "x^3-3*x*y^2", "x^3-3*x*y^2", "x^3-3*x*y^2",
     [](double x, double y) { return x * x * x - 3 * x * (y * y); }},
    {"(x*x+y-11)^2+(x+y*y-7)^2", "(x*x+y-11)^2+(x+y*y-7)^2", "(x*x+y-11)^2+(x+y*y-7)^2", "(x*x+y-11)^2+(x+y*y-7)^2",
     [](double x, double y) {
         const double a = x * x + y - 11, b = x + y * y - 7;
         return a * a + b * b;
     }},
    {"COS(SQR(x*x+y*y))", "cos(sqrt(x*x+y*y))", "cos(sqrt(x*x+y*y))", "cos(sqrt(x*x+y*y))",
     [](double x, double y) { return std::cos(std::sqrt(x * x + y * y)); }},
    {"ATN(y/(x+0.5))*2", "atan(y/(x+0.5))*2", "atan(y/(x+0.5))*2", "atan(y/(x+0.5))*2",
     [](double x, double y) { return std::atan(y / (x + 0.5)) * 2; }},
    {"x^5*0.01-0.02*y^4+x*y", "x^5*0.01-0.02*y^4+x*y", "x^5*0.01-0.02*y^4+x*y", "x^5*0.01-0.02*y^4+x*y",
     [](double x, double y) { return x * x * x * x * x * 0.01 - 0.02 * (y * y * y * y) + x * y; }},
    {"LOG(x*x+y*y+1)", "log10(x*x+y*y+1)", "log10(x*x+y*y+1)", "log(x*x+y*y+1)",
     [](double x, double y) { return Log10(x * x + y * y + 1); }},
    {"x/(1+ABS(y))+y/(1+ABS(x))", "x/(1+abs(y))+y/(1+abs(x))", "x/(1+abs(y))+y/(1+abs(x))", "x/(1+abs(y))+y/(1+abs(x))",
     [](double x, double y) { return x / (1 + std::fabs(y)) + y / (1 + std::fabs(x)); }},
    {"SIN(x)*COS(y)*EXP(-x*x/10)", "sin(x)*cos(y)*exp(-x*x/10)", "sin(x)*cos(y)*exp(-x*x/10)",
     "sin(x)*cos(y)*exp(-x*x/10)",
     [](double x, double y) { return std::sin(x) * std::cos(y) * std::exp(-x * x / 10); }},
    {"TAN(x/6)*y-y/8", "tan(x/6)*y-y/8", "tan(x/6)*y-y/8", "tan(x/6)*y-y/8",
     [](double x, double y) { return std::tan(x / 6) * y - y / 8; }},
    {"(x-y)*(x+y)/10", "(x-y)*(x+y)/10", "(x-y)*(x+y)/10", "(x-y)*(x+y)/10",
     [](double x, double y) { return (x - y) * (x + y) / 10; }},
    {"1/(1+x^2)+y^-2", "1/(1+x^2)+y^(-2)", "1/(1+x^2)+y^(-2)", "1/(1+x^2)+y^(-2)",
     [](double x, double y) { return 1 / (1 + x * x) + 1 / (y * y); }},
    {"EXP(SIN(x)+COS(y))", "exp(sin(x)+cos(y))", "exp(sin(x)+cos(y))", "exp(sin(x)+cos(y))",
     [](double x, double y) { return std::exp(std::sin(x) + std::cos(y)); }},
    {"x*y*(x-y)*(x+y)", "x*y*(x-y)*(x+y)", "x*y*(x-y)*(x+y)", "x*y*(x-y)*(x+y)",
     [](double x, double y) { return x * y * (x - y) * (x + y); }},
}};

inline constexpr int kGrid = 40;
inline constexpr int kPoints = kGrid * kGrid;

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
inline const Grid kPointsGrid;

// Makes the compiler compute Value and keep it. (benchmark::DoNotOptimize on a modifiable
// double may, with GCC and benchmark 1.7, drop the value it should keep.)
inline void Keep(double value) { asm volatile("" : : "x"(value) : "memory"); }

[[noreturn]] inline void Fail(const std::string& message)
{
    std::fprintf(stderr, "bench_calcwright: %s\n", message.c_str());
    std::exit(1);
}

// Stops the program unless Value(x, y) agrees with the native formula on every grid point.
template <typename Evaluate>
void CheckAgainstNative(const char* engine, const Formula& formula, Evaluate&& value)
{
    for (int i = 0; i < kPoints; ++i) {
        const double x = kPointsGrid.x[i];
        const double y = kPointsGrid.y[i];
        const double expected = formula.native(x, y);
        const double actual = value(x, y);
        if (!(std::fabs(actual - expected) <= 1e-12 * std::max(1.0, std::fabs(expected)))) {
            Fail(std::string(engine) + " disagrees with native code on " + formula.calcwright +
                 " at x = " + std::to_string(x) + ", y = " + std::to_string(y));
        }
    }
}

// The peers kept in files of their own, each built only where the peer is found; each
// checks itself against native code and registers <name>/<formula number>.
void RegisterExprtk();
void RegisterTinyexpr();

}  // namespace calcwright_bench
