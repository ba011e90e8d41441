// The hints a new user's first formulas get, and the rewrite of the whole formula that the
// window's Use button puts into the formula box: each rewrite is parsed and computed by the
// parser and compared with what the formula was meant to compute, by <cmath>.

#include <gtest/gtest.h>

#include <calcwright/CParser.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ParsedValue.h"
#include "DeepInputSupport.h"
#include "plot/modFormulaHints.h"

namespace quorvane {
namespace {

// Runs tables of formulas through FormulaHints and WholeFormulaRewrite and compares the returned
// text character for character. Matching text does not show that a rewrite is right as
// mathematics, so rows with a rewrite also carry a Meaning, a C++ function for the intended value;
// ValueAt evaluates the rewrite with the parser and SameValue compares the two numbers.
// FirstFormulas feeds two tests, the first checking texts and the second values, while the later
// tests bring their own inputs, among them rows that must get no rewrite and generated formulas of
// great length or depth. The tests share only constants, so they can run alone or in any order.
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
// These are the digits the hint text quotes for P, not the full value of pi. The two differ by
// about 9e-11, a relative error near 3e-11, which is more than the 1e-12 that SameValue allows, so
// a meaning written with full pi would fail for P*x.
constexpr double kP = 3.1415926535;

// A number as the bitwise operators take it: rounded, ties to even.
int32_t Whole(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

// The points come from an included header and are unpacked as x and y pairs. A meaning in the
// tables has to hold at each of them, so one that is undefined somewhere, such as a logarithm at x
// of 0 or less, must return kNone there.
const auto& kPoints = kCheckPoints;

// An empty result stands for a formula without a value at this point, and SameValue matches it
// against a NaN meaning.
std::optional<double> ValueAt(const std::string& formula, bool postfix, double x, double y)
{
    return ParsedValueAt(formula, postfix, x, y);
}

// What was meant at (x, y), NaN where that has no value either.
using Meaning = double (*)(double x, double y);

// The computed side marks a missing value by an empty optional and the meant side by NaN, so the
// two conventions have to be brought together before any arithmetic.
bool SameValue(std::optional<double> computed, double meant)
{
    // Once either side lacks a value, the result is true only if both do. For LOG(x) at x = -1 the
    // meaning is NaN, so an empty result passes and any number fails; an empty result where a
    // number was meant fails too. After this line the optional can be dereferenced.
    if (std::isnan(meant) || !computed)
        return std::isnan(meant) && !computed;
    // Equality is tried first because two equal infinities differ by NaN, which would fail the
    // second test. The tolerance is relative to the larger magnitude and has no absolute part:
    // around 1000 it allows 1e-9, but for a meant 0 a computed 1e-17 fails, since the allowance is
    // then only 1e-29.
    return *computed == meant || std::abs(*computed - meant) <= 1e-12 * std::max(std::abs(*computed), std::abs(meant));
}

// Turns a list of hints into one text, so that a failed comparison prints whole lines. Each line
// ends in a newline and an empty list gives "", which is how the tests below express that there
// are no hints.
std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// These strings are built from one another at start-up, in the order they are written here.
// kPasses has to stay above kUnknown, and kNoTwo above kTakesComma, or the later one would read a
// string that is not yet constructed.
const std::string kPasses = "an unknown function passes its argument through";
const std::string kUnknown = " is no function the evaluator knows, and " + kPasses + "; write ";
const std::string kNoTwo = "the language has no functions of two arguments";
// Ends right before the position, which the row adds itself: in pow(x,2) the comma is character 6,
// counted from 1.
const std::string kTakesComma = " does not mean what it says: " + kNoTwo + ", and takes the \",\" at character ";
const std::string kLog = "LOG is the logarithm to base 10 here; for the natural one write LN(\u2026)";
// Stands between the piece as typed and its replacement, so one row can use it twice, for x**2 and
// for y**2.
const std::string kTwoTimes = " is no power: \"**\" is two multiplications in a row, and the second lacks an operand; "
                              "write ";
const std::string kFloorNote = " (the same for x of at least 0 and for whole x; where x is negative and not whole, FIX "
                               "goes up, not down: floor(-1.5) is -2, FIX(-1.5) is -1)";
const std::string kIntNote = " (FIX cuts towards zero, as int does in C and Python; where x is negative and not whole, "
                             "INT of BASIC and floor go down instead: INT(-1.5) is -2 there, FIX(-1.5) is -1)";
// The hints take the formula from here, while the rewrite column spells it out again as a literal.
// A change to the expected form has to be made in both places.
const std::string kTanh = "(EXP(x)-1/EXP(x))/(EXP(x)+1/EXP(x))";

// A row has either both a rewrite and a meaning or neither. The first test checks this pairing,
// and the second relies on it when it skips rows.
struct MendCase {
    const char* formula;
    // Applies to the formula and to its rewrite alike: a rewrite stays in the notation of its
    // formula and is evaluated in it.
    bool postfix;
    // The order counts as well, because the lists are compared joined: x**2+y**2 expects the hint
    // for x**2 before the one for y**2.
    std::vector<std::string> hints;  // exactly, in UTF-8
    const char* rewrite;             // of the whole formula; "" where the hint line offers none
    Meaning meant;                   // what the rewrite computes; nullptr without one
};

// The formulas a user of other plotters types first, and more.
const std::vector<MendCase>& FirstFormulas()
{
    // Built on the first call, which comes from inside a test, when the strings it joins already
    // exist. The lambdas must not capture anything, or they would not convert to the plain
    // function pointer in Meaning. Rewrites leave out brackets where reading from left to right
    // gives the same value: for 2*max(x,y) at (3, 5), 2*(3+5+2)/2 is 10, twice the larger number.
    // In front of a power they are needed, hence the outer pair in the rewrite of tanh(x)^2.
    static const std::vector<MendCase> cases = {
        {"sin(x)*cos(y)", false, {}, "", nullptr},
        {"exp(-(x^2+y^2))",
         false,
         {"-(x^2+y^2) is read as (-x^2+y^2): a sign in front of \"(\" goes only to the first number or name inside; "
          "write 0-(x^2+y^2)"},
         "exp(0-(x^2+y^2))",
         [](double x, double y) { return std::exp(-(x * x + y * y)); }},
        {"sqrt(x^2+y^2)",
         false,
         {"sqrt(x^2+y^2) is read as (x^2+y^2): sqrt" + kUnknown + "SQR(x^2+y^2)"},
         "SQR(x^2+y^2)",
         [](double x, double y) { return std::hypot(x, y); }},
        {"log(x*y)", false, {kLog}, "", nullptr},
        {"tanh(x)",
         false,
         {"tanh(x) is read as (x): tanh" + kUnknown + kTanh},
         "(EXP(x)-1/EXP(x))/(EXP(x)+1/EXP(x))",
         [](double x, double) { return std::tanh(x); }},
        {"max(x,y)",
         false,
         {"max(x,y) does not parse at character 6 (\",\"): " + kNoTwo +
          "; write (x+y+ABS(x-y))/2 (the larger of the two)"},
         "(x+y+ABS(x-y))/2",
         [](double x, double y) { return std::max(x, y); }},
        {"min(x,y)",
         false,
         {"min(x,y) does not parse at character 6 (\",\"): " + kNoTwo +
          "; write (x+y-ABS(x-y))/2 (the smaller of the two)"},
         "(x+y-ABS(x-y))/2",
         [](double x, double y) { return std::min(x, y); }},
        {"x**2+y**2",
         false,
         {"x**2" + kTwoTimes + "x^2", "y**2" + kTwoTimes + "y^2"},
         "x^2+y^2",
         [](double x, double y) { return x * x + y * y; }},
        {"sin(pi*x)",
         false,
         {"pi is no constant: a name of two or more letters is a function and must be followed by \"(\", so the "
          "formula does not parse; write P (3.1415926535)"},
         "sin(P*x)",
         [](double x, double) { return std::sin(kP * x); }},
        {"log10(x)",
         false,
         {"log10(x) is read as (x): log10" + kUnknown + "LOG(x)"},
         "LOG(x)",
         [](double x, double) { return x > 0 ? std::log10(x) : kNone; }},
        {"log2(x)",
         false,
         {"log2(x) is read as (x): log2" + kUnknown + "LOG(x)/LOG(2)"},
         "LOG(x)/LOG(2)",
         [](double x, double) { return x > 0 ? std::log2(x) : kNone; }},
        {"ln(x)", false, {}, "", nullptr},
        {"pow(x,2)",
         false,
         {"pow(x,2)" + kTakesComma + "6 as part of a number or name; write x^2"},
         "x^2",
         [](double x, double) { return x * x; }},
        {"pow(x+1,y)",
         false,
         {"pow(x+1,y) does not parse at character 8 (\",\"): " + kNoTwo + "; write (x+1)^y"},
         "(x+1)^y",
         [](double x, double y) { return std::pow(x + 1, y); }},
        // FIX is what int means in C and Python; floor goes down where FIX goes up (below).
        {"floor(x)",
         false,
         {"floor(x) is read as (x): floor" + kUnknown + "FIX(x)" + kFloorNote},
         "FIX(x)",
         [](double x, double) { return std::trunc(x); }},
        {"int(x)",
         false,
         {"int(x) is read as (x): int" + kUnknown + "FIX(x)" + kIntNote},
         "FIX(x)",
         [](double x, double) { return std::trunc(x); }},
        {"sinh(x)",
         false,
         {"sinh(x) is read as (x): sinh" + kUnknown + "(EXP(x)-1/EXP(x))/2"},
         "(EXP(x)-1/EXP(x))/2",
         [](double x, double) { return std::sinh(x); }},
        {"cosh(x)",
         false,
         {"cosh(x) is read as (x): cosh" + kUnknown + "(EXP(x)+1/EXP(x))/2"},
         "(EXP(x)+1/EXP(x))/2",
         [](double x, double) { return std::cosh(x); }},
        {"LN(x)", false, {}, "", nullptr},
        {"SQR(x)", false, {}, "", nullptr},
        {"1/x", false, {}, "", nullptr},
        {"x^2+y^2", false, {}, "", nullptr},
        {"-x^2+y^2",
         false,
         {"-x^2 is read as (-x)^2: a sign in front of the base of \"^\" goes to the base alone, before the power; "
          "write 0-x^2"},
         "0-x^2+y^2",
         [](double x, double y) { return -x * x + y * y; }},
        {"2*max(x,y)",
         false,
         {"2*max(x,y) does not parse at character 8 (\",\"): " + kNoTwo +
          "; write 2*(x+y+ABS(x-y))/2 (the larger of the two)"},
         "2*(x+y+ABS(x-y))/2",
         [](double x, double y) { return 2 * std::max(x, y); }},
        {"-tanh(x)",
         false,
         {"-tanh(x) is read as (x): tanh" + kUnknown + "-1*(" + kTanh + ")"},
         "-1*((EXP(x)-1/EXP(x))/(EXP(x)+1/EXP(x)))",
         [](double x, double) { return -std::tanh(x); }},
        {"tanh(x)^2",
         false,
         {"tanh(x) is read as (x): tanh" + kUnknown + "(" + kTanh + ")"},
         "((EXP(x)-1/EXP(x))/(EXP(x)+1/EXP(x)))^2",
         [](double x, double) { return std::tanh(x) * std::tanh(x); }},
        {"atan2(y,x)", false, {"atan2(y,x) does not parse at character 8 (\",\"): " + kNoTwo}, "", nullptr},
        {"z = x*y",
         false,
         {"z=x*y does not parse at character 3 (\"=\"): the language has no \"=\": the formula is what stands after "
          "\"z =\"; write x*y"},
         "x*y",
         [](double x, double y) { return x * y; }},
        {"sin x",
         false,
         {"sinx does not parse at character 1 (\"sinx\"): a function takes its argument in brackets right after its "
          "name; write sin(x)"},
         "sin (x)",
         [](double x, double) { return std::sin(x); }},
        {"xy",
         false,
         {"xy does not parse at character 1 (\"xy\"): variables and constants have one letter, and side by side they "
          "are not multiplied; write x*y"},
         "x*y",
         [](double x, double y) { return x * y; }},
        {"x sqrt",
         true,
         {"sqrt takes its argument unchanged: sqrt" + kUnknown + "SQR"},
         "x SQR",
         [](double x, double) { return x >= 0 ? std::sqrt(x) : kNone; }},
        {"x tanh",
         true,
         {"tanh takes its argument unchanged: tanh" + kUnknown + "x EXP 1 x EXP / - x EXP 1 x EXP / + / for x tanh"},
         "x EXP 1 x EXP / - x EXP 1 x EXP / + /",
         [](double x, double) { return std::tanh(x); }},
        {"x y * -sinh",
         true,
         {"-sinh takes its argument unchanged: sinh" + kUnknown + "x y * EXP 1 x y * EXP / - 2 / -1 * for x y * -sinh"},
         "x y * EXP 1 x y * EXP / - 2 / -1 *",
         [](double x, double y) { return -std::sinh(x * y); }},
        {"x log", true, {kLog}, "", nullptr},
    };
    return cases;
}

// Uses only non-fatal checks, so one run reports the mismatches of all rows, each with its formula
// and notation from the trace.
TEST(FormulaMends, FirstFormulasGetTheirHintsAndRewrites)
{
    for (const MendCase& c : FirstFormulas()) {
        SCOPED_TRACE(std::string(c.formula) + (c.postfix ? " in postfix" : ""));
        EXPECT_EQ(Joined(FormulaHints(c.formula, c.postfix)), Joined(c.hints));
        EXPECT_EQ(WholeFormulaRewrite(c.formula, c.postfix), c.rewrite);
        // Guards the next test: a row with a rewrite but no meaning would be skipped there without
        // notice, and its values would go unchecked.
        EXPECT_EQ(std::string(c.rewrite).empty(), c.meant == nullptr);
    }
}

// Each rewrite computes what the formula was meant to, by the parser at every point, and is a
// formula the hints have nothing to say about.
TEST(FormulaMends, RewritesComputeWhatWasMeant)
{
    for (const MendCase& c : FirstFormulas()) {
        // These rows have an empty rewrite, so there is nothing to evaluate, and calling the null
        // pointer below would crash.
        if (c.meant == nullptr)
            continue;
        SCOPED_TRACE(c.rewrite);
        for (const auto& [x, y] : kPoints)
            EXPECT_TRUE(SameValue(ValueAt(c.rewrite, c.postfix, x, y), c.meant(x, y))) << "at " << x << ", " << y;
        // Someone who accepts a rewrite should not be offered another one for it. This also
        // requires that LOG(x), the rewrite of log10(x), draws no remark, although log(x*y) in
        // lower case gets the one about base 10.
        EXPECT_EQ(Joined(FormulaHints(c.rewrite, c.postfix)), "");
    }
}

// FIX, which floor(x) becomes, is floor where the hint says so, and goes up elsewhere.
TEST(FormulaMends, FloorsRewriteAgreesWhereTheHintSays)
{
    const std::string rewrite = WholeFormulaRewrite("floor(x)", false);
    // Covers whole and fractional numbers on both sides of zero. All of them are exact in binary,
    // so the comparisons below can use == without a tolerance.
    for (const double x : {2.0, 0.5, 3.0, 0.0, -2.0, -1.25, -2.5, -1.5}) {
        const std::optional<double> value = ValueAt(rewrite, false, x, 0);
        // Has to be fatal, because the lines below dereference the value.
        ASSERT_TRUE(value) << x;
        const bool agrees = x >= 0 || x == std::floor(x);
        // Checks both directions: equal where the hint promises it, and different elsewhere. At
        // -2.5 floor gives -3 and FIX gives -2, so equality there would be a failure too.
        EXPECT_EQ(*value == std::floor(x), agrees) << x;
        // Fixes the size of the difference: where the two part, cutting towards zero lands exactly
        // one above floor. At -1.25 that is -1 against -2.
        EXPECT_EQ(*value, agrees ? std::floor(x) : std::floor(x) + 1) << x;
    }
}

// A row without the wording of its hints, for formulas where only the rewrite matters. Both
// rewrite and meant must be set, since the loop calls meant without testing it for null.
struct RewriteCase {
    const char* formula;
    bool postfix;
    const char* rewrite;
    Meaning meant;
};

// Every hint that rewrites its piece of the formula, one or more of them, and nested.
TEST(FormulaMends, EveryHintThatRewritesMendsTheWholeFormula)
{
    // Many rows are about brackets. A mended piece needs them where its neighbours would regroup
    // it: x*-(y+1) at (2, 3) should be -8, and 2*(0-(3+1)) is, while 2*0-(3+1) would be -4. In
    // max(x,y)*max(y,x) only the first factor gets an outer pair, because the trailing /2 still
    // divides the whole product: at (1, 3) it computes 3*6/2 = 9. When pieces are nested, the
    // inner one is mended first and its result is copied to each place where the outer rewrite
    // repeats the argument, as in max(x,min(y,1)).
    const RewriteCase cases[] = {
        // signs
        {"-(2+x)", false, "0-(2+x)", [](double x, double) { return -(2 + x); }},
        {"x*-(y+1)", false, "x*(0-(y+1))", [](double x, double y) { return -x * (y + 1); }},
        {"-(-x)", false, "0-(-x)", [](double x, double) { return x; }},
        {"-(SIN(x)+1)", false, "0-(SIN(x)+1)", [](double x, double) { return -(std::sin(x) + 1); }},
        {"-x^2", false, "0-x^2", [](double x, double) { return -x * x; }},
        {"-SIN(x)", false, "-1*SIN(x)", [](double x, double) { return -std::sin(x); }},
        {"x/-SIN(x)", false, "x/(-1*SIN(x))", [](double x, double) { return -x / std::sin(x); }},
        {"+ABS(x-y)", false, "ABS(x-y)", [](double x, double y) { return std::abs(x - y); }},
        // other names of functions
        {"-ATAN(x)", false, "-1*ATN(x)", [](double x, double) { return -std::atan(x); }},
        {"sqrt(x*x+1)", false, "SQR(x*x+1)", [](double x, double) { return std::sqrt(x * x + 1); }},
        {"log2(x)*log10(y)", false, "(LOG(x)/LOG(2))*LOG(y)",
         [](double x, double y) { return x > 0 && y > 0 ? std::log2(x) * std::log10(y) : kNone; }},
        {"1+pow(x,2)*3", false, "1+(x^2)*3", [](double x, double) { return 1 + 3 * x * x; }},
        {"x-max(x,y)", false, "x-(x+y+ABS(x-y))/2", [](double x, double y) { return x - std::max(x, y); }},
        {"-max(x,y)", false, "-1*((x+y+ABS(x-y))/2)", [](double x, double y) { return -std::max(x, y); }},
        {"max(-x,y)", false, "(-x+y+ABS(-x-y))/2", [](double x, double y) { return std::max(-x, y); }},
        {"pow(2,x)", false, "2^x", [](double x, double) { return std::pow(2, x); }},
        // operands side by side, numbers, operators and brackets
        {"2x", false, "2*x", [](double x, double) { return 2 * x; }},
        {"2 x+1", false, "2* x+1", [](double x, double) { return 2 * x + 1; }},
        {"(x+1)(y-1)", false, "(x+1)*(y-1)", [](double x, double y) { return (x + 1) * (y - 1); }},
        {"1e5*x", false, "100000*x", [](double x, double) { return 1e5 * x; }},
        {"1+x^2*3", false, "1+(x^2*3)", [](double x, double) { return 1 + 3 * x * x; }},
        {"SIN(x))*2", false, "SIN(x)*2", [](double x, double) { return 2 * std::sin(x); }},
        {")x", false, "x", [](double x, double) { return x; }},
        {"x**2", false, "x^2", [](double x, double) { return x * x; }},
        {"pi*x", false, "P*x", [](double x, double) { return kP * x; }},
        // where the parse fails
        {"sin[x]+{y}", false, "sin(x)+(y)", [](double x, double y) { return std::sin(x) + y; }},
        {"SQR(x y)", false, "SQR(x* y)", [](double x, double y) { return x * y >= 0 ? std::sqrt(x * y) : kNone; }},
        // several, and nested
        {"-x^2+sqrt(y*y)", false, "0-x^2+SQR(y*y)", [](double x, double y) { return -x * x + std::abs(y); }},
        {"sqrt(sqrt(x*x))", false, "SQR(SQR(x*x))", [](double x, double) { return std::sqrt(std::abs(x)); }},
        {"tanh(sqrt(x*x))", false, "(EXP(SQR(x*x))-1/EXP(SQR(x*x)))/(EXP(SQR(x*x))+1/EXP(SQR(x*x)))",
         [](double x, double) { return std::tanh(std::abs(x)); }},
        {"max(x,min(y,1))", false, "(x+((y+1-ABS(y-1))/2)+ABS(x-((y+1-ABS(y-1))/2)))/2",
         [](double x, double y) { return std::max(x, std::min(y, 1.0)); }},
        {"max(x,y)*max(y,x)", false, "((x+y+ABS(x-y))/2)*(y+x+ABS(y-x))/2",
         [](double x, double y) { return std::max(x, y) * std::max(x, y); }},
        // blanks and doubled operators stay as written
        {"  sqrt( x * y ) + 1", false, "  SQR( x * y ) + 1",
         [](double x, double y) { return x * y >= 0 ? std::sqrt(x * y) + 1 : kNone; }},
        {"sqrt(x&&3)", false, "SQR(x&&3)", [](double x, double) { return std::sqrt(Whole(x) & 3); }},
        // postfix
        {"x 2 **", true, "x 2 ^", [](double x, double) { return x * x; }},
        {"pi x *", true, "P x *", [](double x, double) { return kP * x; }},
        {"x -Pi *", true, "x -P *", [](double x, double) { return -kP * x; }},
        {"x -SIN", true, "x SIN -1 *", [](double x, double) { return -std::sin(x); }},
        {"x y * floor", true, "x y * FIX", [](double x, double y) { return std::trunc(x * y); }},
        {"x sqrt tanh", true, "x SQR EXP 1 x SQR EXP / - x SQR EXP 1 x SQR EXP / + /",
         [](double x, double) { return x >= 0 ? std::tanh(std::sqrt(x)) : kNone; }},
        {"x  log2", true, "x  LOG 2 LOG /", [](double x, double) { return x > 0 ? std::log2(x) : kNone; }},
    };
    for (const RewriteCase& c : cases) {
        SCOPED_TRACE(std::string(c.formula) + (c.postfix ? " in postfix" : ""));
        // A row belongs here only if its formula draws at least one hint; the wording is left to
        // the other tests. Being fatal, a failure here ends the whole test, so the rows after it
        // are not run.
        ASSERT_FALSE(FormulaHints(c.formula, c.postfix).empty());
        // Compares blanks as well, so text outside the mended piece has to survive unchanged, such
        // as the two leading blanks before sqrt.
        EXPECT_EQ(WholeFormulaRewrite(c.formula, c.postfix), c.rewrite);
        for (const auto& [x, y] : kPoints)
            EXPECT_TRUE(SameValue(ValueAt(c.rewrite, c.postfix, x, y), c.meant(x, y))) << "at " << x << ", " << y;
    }
}

// No rewrite where the hints say what happens without a rewrite of the whole formula, where the
// other notation is meant, and where a rewrite would still be no whole formula.
TEST(FormulaMends, NoRewriteWhereTheLineOffersNone)
{
    // The rows fall into several groups: valid formulas that need no change, formulas in the other
    // notation such as "x y *" read as infix, calls with the wrong number of arguments such as
    // max(x), and input that stays broken after a partial mend. For xy*, putting a * between the
    // letters would still leave the last operator without an operand.
    const struct {
        const char* formula;
        bool postfix;
    } cases[] = {
        {"x*y", false},        {"", false},           {"   ", false},      {"SIN(x", false},  {"FOO(x)", false},
        {"log(x)", false},     {"atan2(y,x)", false}, {"SIN(x,y)", false}, {"x y *", false},  {"x*y", true},
        {")", false},          {"x***2", false},      {"xy*", false},      {"x FOO", true},   {"x y", true},
        {"SQR(x-100)", false}, {"ln(x)", false},      {"x log", true},     {"max(x)", false}, {"max(x,y,1)", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WholeFormulaRewrite(c.formula, c.postfix), "") << c.formula << (c.postfix ? " in postfix" : "");
}

// Where the parse fails, the hint names the character, shows the formula around it and says what
// the language expects there.
TEST(FormulaMends, ParseFailuresSayWhereAndWhatTheLanguageExpects)
{
    // Positions count the characters as typed, from 1, although the formula is shown without its
    // blanks. In "x = y" the sign is reported at character 3, while in the displayed x=y it stands
    // second. A replacement is suggested only where one can be formed: xyx+1 becomes x*y*x+1, but
    // ab+1 gets just the explanation, as a and b are not variables.
    const struct {
        const char* formula;
        const char* hint;
    } cases[] = {
        {"x$y", "x$y does not parse at character 2 (\"$\"): the language has no \"$\"; its operators are + - * / \\ % "
                "^ ? & | ^^"},
        {"x = y", "x=y does not parse at character 3 (\"=\"): the language has no \"=\": the formula is what stands "
                  "after \"x =\"; write y"},
        {"y==x", "y==x does not parse at character 2 (\"=\"): the language has no \"=\" and no comparisons"},
        {"SIN)x", "SIN)x does not parse at character 1 (\"SIN\"): a function takes its argument in brackets right "
                  "after its name: SIN(\u2026)"},
        {"ab+1", "ab+1 does not parse at character 1 (\"ab\"): a name of two or more letters is a function and needs "
                 "its argument in brackets right after it; the variables are x and y, the constants P and E"},
        {"x,y", "x,y does not parse at character 2 (\",\"): the language has no functions of two arguments, and writes "
                "a decimal point as \".\""},
        {"xyx+1", "xyx+1 does not parse at character 1 (\"xyx\"): variables and constants have one letter, and side by "
                  "side they are not multiplied; write x*y*x+1"},
    };
    // The single newline added here means that exactly one hint is expected; a second one would
    // make the texts differ.
    for (const auto& c : cases)
        EXPECT_EQ(Joined(FormulaHints(c.formula, false)), std::string(c.hint) + "\n") << c.formula;

    // A long formula is shown around the character, the characters counted as given.
    const std::string sum(300, '+');
    // Puts the $ at character 303: x is 1, the plus signs fill 2 to 301, and y is 302.
    const std::vector<std::string> hints = FormulaHints("x" + sum + "y$" + sum + "x", false);
    // Fatal, so that hints[0] is not read from an empty list.
    ASSERT_EQ(hints.size(), 1u);
    // The excerpt holds 96 characters between the two ellipses: 48 before the $, which are 47 plus
    // signs and y, then the $ itself and 47 after it. The position still refers to the whole
    // formula, not to the excerpt.
    EXPECT_EQ(hints[0], "\u2026" + std::string(47, '+') + "y$" + std::string(47, '+') +
                            "\u2026 does not parse at character 303 (\"$\"): the language has no \"$\"; its operators "
                            "are + - * / \\ % ^ ? & | ^^");
}

// A long formula is rewritten whole, in its length; one that nests its rewrites too deep gets
// none, on a small stack.
TEST(FormulaMends, LongAndDeepFormulasAreRewrittenInTheirLength)
{
    // With little stack, a rewriter that recursed once per term or per bracket would run out of it
    // on the inputs below, so the test checks the use of stack as well as the text.
    quorvane_testing::RunOnSmallStack([] {
        constexpr std::size_t kCount = 100000;
        std::string products, meant;
        for (std::size_t i = 0; i < kCount; ++i) {
            products += "2x+";
            meant += "2*x+";
        }
        // All 100000 places where 2 and x stand side by side must be mended, not just a leading
        // part: 300001 characters go in and 400001 come out.
        EXPECT_EQ(WholeFormulaRewrite(products + "1", false), meant + "1") << "beyond the hints kept, every one";

        std::string roots;
        for (std::size_t i = 0; i < kCount; ++i)
            roots += "sqrt(";
        roots += "x" + std::string(kCount, ')');
        // The brackets balance and each sqrt could be replaced on its own, but at this depth the
        // answer must be the empty string, not a formula mended only in part.
        EXPECT_EQ(WholeFormulaRewrite(roots, false), "");

        // The counterpart to the deep case: 64 levels must still be rewritten. Together the two
        // only bound the permitted depth between 64 and 100000 and leave the exact limit open.
        std::string shallow;
        for (int i = 0; i < 64; ++i)
            shallow += "sqrt(";
        std::string rewritten = shallow;
        // Builds the expected text separately from the code under test. The search resumes at the
        // spot just replaced, and it moves on because SQR does not contain the lower-case sqrt;
        // after the last one, find returns npos and the loop ends.
        for (std::size_t at = 0; (at = rewritten.find("sqrt", at)) != std::string::npos;)
            rewritten.replace(at, 4, "SQR");
        // The x and the closing brackets are added after the replacement on both sides, since only
        // the function names may change.
        EXPECT_EQ(WholeFormulaRewrite(shallow + "x" + std::string(64, ')'), false),
                  rewritten + "x" + std::string(64, ')'));
    });
}

}  // namespace
}  // namespace quorvane
