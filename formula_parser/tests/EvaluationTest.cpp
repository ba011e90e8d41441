#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "ParserFixture.h"
#include "calcwright/CDoubleStack.h"
#include "calcwright/Functions.h"
#include "calcwright/RaisedError.h"

namespace calcwright {
namespace {

using test_support::ExpectInfix;
using test_support::FormulaCase;
using test_support::ParserTest;

constexpr ParseErrors kNo = PE_NoError;
constexpr ParseErrors kStack = PE_StackError;

TEST_F(ParserTest, IntegerOperators)
{
    const FormulaCase cases[] = {
        {"7\\2", 3},
        {"-7\\2", -3},
        {"7.5\\2", 4},
        {"2.5\\1", 2},
        {"3.5\\1", 4},
        {"7%3", 1},
        {"-7%3", -1},
        {"7%-3", 1},
        {"6&3", 2},
        {"6|3", 7},
        {"6\xB0"
         "3",
         5},
        {"6^^3", 5},
        {"2.5&3", 2},
        {"-1&255", 255},
        {"x\\0", 0, kNo, kStack},
        {"x%0", 0, kNo, kStack},
        {"2147483648&1", 0, kNo, kStack},
        {"2147483647|0", 2147483647},
    };
    ExpectInfix(m_Parser, cases);
}

TEST_F(ParserTest, PowerAndRoot)
{
    const FormulaCase cases[] = {
        {"9?2", 3},
        {"2^10", 1024},
        {"0^0", 1},
        {"x^2", 4},
        {"x^0.5", std::pow(2.0, 0.5)},
        {"x?0", 0, kNo, kStack},
        {"0^-1", 0, kNo, kStack},
        {"-8?3", 0, kNo, kStack},
        {"(0-8)^(1/3)", 0, kNo, kStack},
        {"10^400", 0, kNo, kStack},
        {"x^y", 8},
        {"y?x", std::pow(3.0, 0.5)},
    };
    ExpectInfix(m_Parser, cases);
}

TEST_F(ParserTest, DivisionAndOverflow)
{
    const FormulaCase cases[] = {
        {"1/0", 0, kNo, kStack},
        {"0/0", 0, kNo, kStack},
        {"x/0", 0, kNo, kStack},
        {"x/(y-3)", 0, kNo, kStack},
        {"1E308", 0},
        {"1/8", 0.125},
        {"x/8", 0.25},
        {"y/6", 0.5},
        {"1e300*1e300", 0},  // the number text 'e300' is 0
    };
    ExpectInfix(m_Parser, cases);
}

TEST_F(ParserTest, Functions)
{
    const FormulaCase cases[] = {
        {"NOT(0)", -1},
        {"NOT(-1)", 0},
        {"NOT(5)", -6},
        {"SGN(-3)", -1},
        {"FIX(-2.7)", -2},
        {"ABS(-x)", 2},
        {"SQR(16)", 4},
        {"LOG(100)", 2},
        {"EXP(1)", 2.718281828459045},
        {"SIN(P)", std::sin(3.1415926535)},
        {"ATN(1)*4", 3.141592653589793},
        {"TAN(x)", std::tan(2.0)},
        {"cos(y)", std::cos(3.0)},
        {"Ln(x)", std::log(2.0)},
        {"SQR(-1)", 0, kNo, kStack},
        {"LN(0)", 0, kNo, kStack},
        {"LOG(-1)", 0, kNo, kStack},
        {"EXP(710)", 0, kNo, kStack},
        {"SQR(x-y)", 0, kNo, kStack},
        {"NOT(x*1000000000)", -2000000001},
        {"NOT(2147483648)", 0, kNo, kStack},
        {"SIN(COS(x))", std::sin(std::cos(2.0))},
    };
    ExpectInfix(m_Parser, cases);
    EXPECT_GT(std::fabs(std::sin(3.1415926535)), 8e-11);
}

// The top value is the result; the values below it are dropped.
TEST_F(ParserTest, LastValueIsTheResult)
{
    const FormulaCase cases[] = {
        {"5x", 2},
        {"1/0x", 0},
        {"x 1", 0} /* the number text "x1" */,
        {"(x+1)(y+1)", 4},
    };
    ExpectInfix(m_Parser, cases);
    EXPECT_EQ(m_Parser.ParsePostfix("1 2 3"), kNo);
    EXPECT_EQ(m_Parser.Execute(), 3);
    // Dropped values are still computed, and their failures count.
    EXPECT_EQ(m_Parser.ParsePostfix("1 0 / x"), kNo);
    EXPECT_EQ(m_Parser.Execute(), 0);
    EXPECT_EQ(m_Parser.LastError(), kStack);
}

TEST_F(ParserTest, VariablesAreReadAtEveryEvaluation)
{
    ASSERT_EQ(m_Parser.ParseInfix("x*y+1"), kNo);
    EXPECT_EQ(m_Parser.Execute(), 7);
    m_Parser.Variables()->SetValue("x", 10);
    EXPECT_EQ(m_Parser.Execute(), 31);
    // Variables added after the parse, with others removed and added around them.
    m_Parser.Variables()->Add("a", 1);
    m_Parser.Variables()->Remove("y");
    m_Parser.Variables()->Add("Y", 5);
    EXPECT_EQ(m_Parser.Execute(), 51);
    m_Parser.Variables()->Clear();
    m_Parser.Variables()->Add("y", 1);
    m_Parser.Variables()->Add("x", -1);
    EXPECT_EQ(m_Parser.Execute(), 0);
    EXPECT_EQ(m_Parser.LastError(), kNo);
}

// A whole table copied or moved into the parser's own is seen, slot order and all.
TEST_F(ParserTest, TableAssignedIntoTheParsersOwnIsSeen)
{
    ASSERT_EQ(m_Parser.ParseInfix("x-y"), kNo);
    EXPECT_EQ(m_Parser.Execute(), -1);

    CVariables swapped;  // the same names in the other order
    swapped.Add("y", 10);
    swapped.Add("x", 0);
    *m_Parser.Variables() = swapped;
    EXPECT_EQ(m_Parser.Execute(), -10);

    CVariables moved;
    moved.Add("x", 7);
    moved.Add("y", 2);
    *m_Parser.Variables() = std::move(moved);
    EXPECT_EQ(m_Parser.Execute(), 5);

    *m_Parser.Variables() = CVariables();  // now empty: x is missing
    EXPECT_EQ(m_Parser.Execute(), 0);
    EXPECT_EQ(m_Parser.LastError(), kStack);
}

TEST_F(ParserTest, VariableAddedAfterParseIsFound)
{
    ASSERT_EQ(m_Parser.ParseInfix("z+x"), kNo);
    m_Parser.Variables()->Add("Z", 4);
    EXPECT_EQ(m_Parser.Execute(), 6);
}

// One failure keeps every later Execute at 0 until the next parse or Reset.
TEST_F(ParserTest, FailedEvaluationStaysFailedUntilParsedAgain)
{
    ASSERT_EQ(m_Parser.ParseInfix("z"), kNo);
    EXPECT_EQ(m_Parser.Execute(), 0);
    EXPECT_EQ(m_Parser.LastError(), kStack);
    m_Parser.Variables()->Add("z", 9);
    EXPECT_EQ(m_Parser.Execute(), 0);
    EXPECT_EQ(m_Parser.LastError(), kStack);
    ASSERT_EQ(m_Parser.ParseInfix("z"), kNo);
    EXPECT_EQ(m_Parser.Execute(), 9);

    ASSERT_EQ(m_Parser.ParseInfix("1/x"), kNo);
    m_Parser.Variables()->SetValue("x", 0);
    EXPECT_EQ(m_Parser.Execute(), 0);
    m_Parser.Variables()->SetValue("x", 4);
    EXPECT_EQ(m_Parser.Execute(), 0);
    EXPECT_EQ(m_Parser.LastError(), kStack);
    m_Parser.Reset();
    EXPECT_EQ(m_Parser.LastError(), kNo);
}

TEST_F(ParserTest, RemovedVariableFailsTheNextEvaluation)
{
    ASSERT_EQ(m_Parser.ParseInfix("x+1"), kNo);
    EXPECT_EQ(m_Parser.Execute(), 3);
    m_Parser.Variables()->Remove("x");
    EXPECT_EQ(m_Parser.Execute(), 0);
    EXPECT_EQ(m_Parser.LastError(), kStack);
}

// After a first Execute, later ones take a shorter road for most programs (one instruction,
// plain arithmetic, arithmetic with function calls); each still sees every change of the
// table, every failure, and results that are not finite but are no failure.
TEST_F(ParserTest, RepeatedEvaluationSeesEveryChange)
{
    constexpr double kInf = std::numeric_limits<double>::infinity();
    for (const char* formula : {"x*y", "x*y*1", "x*y+FIX(y)*0"}) {
        SCOPED_TRACE(formula);
        CVariables& table = *m_Parser.Variables();
        table.Clear();
        table.Add("x", 2);
        table.Add("y", 3);
        ASSERT_EQ(m_Parser.ParseInfix(formula), kNo);
        EXPECT_EQ(m_Parser.Execute(), 6);
        EXPECT_EQ(m_Parser.Execute(), 6);
        table.SetValue("x", -1);
        EXPECT_EQ(m_Parser.Execute(), -3);

        // Slots that move: y removed and added again, then a new table assigned.
        table.Remove("y");
        table.Add("b", 100);
        table.Add("Y", 4);
        EXPECT_EQ(m_Parser.Execute(), -4);
        CVariables other;
        other.Add("y", 5);
        other.Add("x", 7);
        table = other;
        EXPECT_EQ(m_Parser.Execute(), 35);
        EXPECT_EQ(m_Parser.Execute(), 35);

        // A missing variable fails, and the failure stays after it is back.
        table.Remove("x");
        EXPECT_EQ(m_Parser.Execute(), 0);
        table.Add("x", 1);
        EXPECT_EQ(m_Parser.Execute(), 0);
        EXPECT_EQ(m_Parser.LastError(), kStack);

        // A new parse evaluates again; an overflow fails and stays failed.
        ASSERT_EQ(m_Parser.ParseInfix(formula), kNo);
        EXPECT_EQ(m_Parser.Execute(), 5);
        table.SetValue("x", 1e300);
        table.SetValue("y", 1e300);
        EXPECT_EQ(m_Parser.Execute(), 0);
        table.SetValue("x", 1);
        EXPECT_EQ(m_Parser.Execute(), 0);
        EXPECT_EQ(m_Parser.LastError(), kStack);
        m_Parser.Reset();
        EXPECT_EQ(m_Parser.Execute(), 0);
        EXPECT_EQ(m_Parser.LastError(), kStack);
    }

    // A variable or function alone may give infinity or NaN without failing; the next
    // finite value comes out as before.
    m_Parser.Variables()->SetValue("x", kInf);
    for (const char* formula : {"x", "-x", "FIX(x)", "ABS(-x)", "SIN(-x)"}) {
        SCOPED_TRACE(formula);
        ASSERT_EQ(m_Parser.ParseInfix(formula), kNo);
        for (int round = 0; round < 2; ++round) {
            EXPECT_FALSE(std::isfinite(m_Parser.Execute()));
            EXPECT_EQ(m_Parser.LastError(), kNo);
        }
        m_Parser.Variables()->SetValue("x", 0);
        EXPECT_TRUE(std::isfinite(m_Parser.Execute()));
        m_Parser.Variables()->SetValue("x", kInf);
        EXPECT_FALSE(std::isfinite(m_Parser.Execute()));
        EXPECT_EQ(m_Parser.LastError(), kNo);
    }
}

// A formula of one operation, which Execute computes itself once the program has run: the
// results, -0 included, and every failure, met on the first run or on a later one.
TEST_F(ParserTest, OneOperationKeepsEveryRule)
{
    constexpr double kInf = std::numeric_limits<double>::infinity();
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* formula;
        double x, y;
        double value;  // NaN: the evaluation fails
    };
    const Case cases[] = {
        {"x+y", 1, 2, 3},
        {"x-y", 1, 2, -1},
        {"x*y", -1, 0, -0.0},
        {"x/y", 1, 4, 0.25},
        {"x+2", -2, 0, 0},
        {"2-x", 0.5, 0, 1.5},
        {"x*3", 1e-320, 0, 3e-320},
        {"3/x", -0.0, 0, kNaN},
        {"x+y", 1e308, 1e308, kNaN},
        {"x-y", -1e308, 1e308, kNaN},
        {"x*y", 1e200, 1e200, kNaN},
        {"x/y", 0, 0, kNaN},
        {"x-3", kInf, 0, kNaN},
        {"x*y", kNaN, 1, kNaN},
        {"y/x", 1e-310, 1e10, kNaN},
        {"x*2", 1e308, 0, kNaN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula + (" at x = " + std::to_string(c.x) + ", y = " + std::to_string(c.y)));
        // First run, then the same values once more from the inline form.
        for (const bool warm : {false, true}) {
            ASSERT_EQ(m_Parser.ParseInfix(c.formula), kNo);
            m_Parser.Variables()->SetValue("x", warm ? 1 : c.x);
            m_Parser.Variables()->SetValue("y", warm ? 1 : c.y);
            if (warm) {
                ASSERT_TRUE(std::isfinite(m_Parser.Execute()));
                m_Parser.Variables()->SetValue("x", c.x);
                m_Parser.Variables()->SetValue("y", c.y);
            }
            for (int round = 0; round < 2; ++round) {
                const double value = m_Parser.Execute();
                if (std::isnan(c.value)) {
                    EXPECT_EQ(value, 0);
                    EXPECT_EQ(m_Parser.LastError(), kStack);
                } else {
                    EXPECT_EQ(value, c.value);
                    EXPECT_EQ(std::signbit(value), std::signbit(c.value));
                    EXPECT_EQ(m_Parser.LastError(), kNo);
                }
            }
        }
    }
}

// A failing constant part fails every evaluation after each parse.
TEST_F(ParserTest, ConstantFailuresAppearAtEveryParse)
{
    for (const char* formula : {"x+1/0", "SQR(0-1)*x", "x 1 0 / +", "EXP(800)-x"}) {
        for (int round = 0; round < 2; ++round) {
            const bool postfix = std::strchr(formula, ' ') != nullptr;
            ASSERT_EQ(postfix ? m_Parser.ParsePostfix(formula) : m_Parser.ParseInfix(formula), kNo);
            EXPECT_EQ(m_Parser.Execute(), 0) << formula;
            EXPECT_EQ(m_Parser.LastError(), kStack) << formula;
        }
    }
}

// The value storage grows past 1001 values when a program needs that many.
TEST_F(ParserTest, DeepValueStackGrows)
{
    const int values = 3000;
    std::string formula;
    for (int i = 0; i < values; ++i)
        formula += "x 1 + ";
    for (int i = 1; i < values; ++i)
        formula += "+ ";
    ASSERT_EQ(m_Parser.ParsePostfix(formula), kNo);
    EXPECT_EQ(m_Parser.Execute(), 3.0 * values);
    EXPECT_EQ(m_Parser.Execute(), 3.0 * values);
}

// Programs around a depth of 64 values, where a quick run's stack once ended: every one gives
// its value at every run.
TEST_F(ParserTest, ValueStackDepthsAroundSixtyFourValues)
{
    for (int values = 60; values <= 70; ++values) {
        std::string formula;
        for (int i = 0; i < values; ++i)
            formula += "x 1 + ";
        for (int i = 1; i < values; ++i)
            formula += "+ ";
        SCOPED_TRACE(values);
        ASSERT_EQ(m_Parser.ParsePostfix(formula), kNo);
        for (const double x : {2.0, -1.0, 0.5}) {
            m_Parser.Variables()->SetValue("x", x);
            EXPECT_EQ(m_Parser.Execute(), (x + 1) * values);
            EXPECT_EQ(m_Parser.Execute(), (x + 1) * values);
        }
    }
}

// The published list of functions is what the parser reads and both evaluations compute.
TEST(Functions, EveryListedFunctionIsReadAndComputedAsTheStackComputesIt)
{
    ASSERT_FALSE(Functions().empty());
    for (const FunctionInfo& function : Functions()) {
        const std::string name(function.Name);
        SCOPED_TRACE(name);
        EXPECT_FALSE(function.Description.empty());
        for (const double x : {0.5, -3.0, 100.0}) {
            CParser parser;
            parser.Variables()->Add("x");
            parser.Variables()->SetValue("x", x);
            ASSERT_EQ(parser.ParseInfix(name + "(x)"), kNo);
            const double compiled = parser.Execute();
            CDoubleStack stack;
            stack.Push(x);
            double expected = 0;
            try {
                stack.ExecFunct(name);
                expected = stack.Pop();
                EXPECT_EQ(parser.LastError(), kNo);
            } catch (const RaisedError&) {
                EXPECT_EQ(parser.LastError(), kStack);
            }
            EXPECT_EQ(compiled, expected) << x;
        }
    }
}

// Long programs, around the length up to which a build whose compiler does not promise tail
// calls gives a program its quick run: each gives its value and its failures whichever run
// takes it.
TEST_F(ParserTest, LongProgramsKeepEveryRule)
{
    for (const int length : {9998, 9999, 10000, 10001, 60000}) {
        SCOPED_TRACE(length);
        std::string sum = "x";
        for (int i = 0; i < length; ++i)
            sum += "+1";
        ASSERT_EQ(m_Parser.ParseInfix(sum), kNo);
        for (const double x : {0.5, -1e6, 1e308}) {
            m_Parser.Variables()->SetValue("x", x);
            double expected = x;
            for (int i = 0; i < length; ++i)
                expected += 1;
            EXPECT_EQ(m_Parser.Execute(), expected);
            EXPECT_EQ(m_Parser.Execute(), expected);
        }
        m_Parser.Variables()->SetValue("x", std::numeric_limits<double>::quiet_NaN());
        EXPECT_EQ(m_Parser.Execute(), 0);
        EXPECT_EQ(m_Parser.LastError(), kStack);
        ASSERT_EQ(m_Parser.ParseInfix(sum + "*x"), kNo);
        m_Parser.Variables()->SetValue("x", 1e308);
        EXPECT_EQ(m_Parser.Execute(), 0);
        EXPECT_EQ(m_Parser.LastError(), kStack);
    }
}

// Programs of more steps than a quick run takes at once: the value across the ends of its
// segments, a failure in the first step and in the last, and a NaN that is no failure.
TEST_F(ParserTest, ProgramsOfManyStepsKeepEveryRule)
{
    constexpr double kInf = std::numeric_limits<double>::infinity();
    for (const int depth : {9998, 9999, 10000, 10001, 20001, 30000}) {
        SCOPED_TRACE(depth);
        std::string formula;
        for (int i = 0; i < depth; ++i)
            formula += "SIN(";
        formula += "x/y" + std::string(depth, ')') + "/(y-1)";
        ASSERT_EQ(m_Parser.ParseInfix(formula), kNo);
        double expected = 2.0 / 3;
        for (int i = 0; i < depth; ++i)
            expected = std::sin(expected);
        EXPECT_EQ(m_Parser.Execute(), expected / 2);
        EXPECT_EQ(m_Parser.Execute(), expected / 2);

        m_Parser.Variables()->SetValue("y", 0);  // x/0 in the first step
        EXPECT_EQ(m_Parser.Execute(), 0);
        EXPECT_EQ(m_Parser.LastError(), kStack);
        ASSERT_EQ(m_Parser.ParseInfix(formula), kNo);
        m_Parser.Variables()->SetValue("y", 1);  // a division by 0 in the last
        EXPECT_EQ(m_Parser.Execute(), 0);
        EXPECT_EQ(m_Parser.LastError(), kStack);

        m_Parser.Variables()->SetValue("y", 3);

        // SIN(inf) is NaN, which is no failure.
        ASSERT_EQ(m_Parser.ParseInfix(formula.substr(0, formula.find('/')) + std::string(depth, ')')), kNo);
        m_Parser.Variables()->SetValue("x", kInf);
        EXPECT_TRUE(std::isnan(m_Parser.Execute()));
        EXPECT_EQ(m_Parser.LastError(), kNo);
        m_Parser.Variables()->SetValue("x", 2);
        double sines = 2;
        for (int i = 0; i < depth; ++i)
            sines = std::sin(sines);
        EXPECT_EQ(m_Parser.Execute(), sines);
    }
}

// Evaluates a postfix formula item by item on a CDoubleStack, as the published stack
// operations define it; false when anything raised.
bool ReferenceEvaluate(const std::string& formula, double x, double y, double& result)
{
    CDoubleStack stack;
    std::istringstream words(formula);
    try {
        for (std::string word; words >> word;) {
            if (word == "x" || word == "y" || word == "-x" || word == "-y") {
                const double value = word.back() == 'x' ? x : y;
                stack.Push(word[0] == '-' ? -value : value);
            } else if (word.size() > 1 && std::isupper(static_cast<unsigned char>(word[0]))) {
                stack.ExecFunct(word);
            } else if ((word[0] >= '0' && word[0] <= '9') || (word.size() > 1 && word[0] == '-')) {
                stack.Push(std::strtod(word.c_str(), nullptr));
            } else {
                stack.Execute(word);
            }
        }
        result = stack.Pop();
        return true;
    } catch (const RaisedError&) {
        return false;
    }
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b)); }

// The parser's evaluation gives the bits and the failures of the stack's own operations,
// over every shape of operands (constants, variables, negated variables, computed values).
TEST(Evaluation, AgreesWithTheStackOperations)
{
    const char* formulas[] = {
        "x y +",
        "x y -",
        "x y *",
        "x y /",
        "x 3 -",
        "3 x -",
        "x 8 /",
        "x 6 /",
        "x 0.5 /",
        "x 2 ^",
        "x y * 2 ^",
        "-x 2 ^",
        "x y ^",
        "2 x ^",
        "x 3 ^",
        "x 0.5 ^",
        "x y * x -",
        "x y * y /",
        "x y * 2 x * -",
        "0 x y * -",
        "y x y * /",
        "-x x y * -",
        "x y * -y /",
        "x -y *",
        "-x -y +",
        "-x 3 *",
        "3 -x /",
        "x y + y x - * x y * /",
        "x y \\",
        "x y %",
        "x y ?",
        "x y &",
        "x y |",
        "x y \xB0",
        "7 x y + \\",
        "x y + 3 %",
        "x y * 2 ?",
        "x y * x y - &",
        "-x y |",
        "x -y \xB0",
        "2 -x \\",
        "-x 3 %",
        "x SIN",
        "x COS y TAN *",
        "x ATN",
        "x EXP",
        "x LN",
        "x LOG",
        "x SGN",
        "x FIX",
        "x ABS",
        "x SQR",
        "x NOT",
        "-x ABS",
        "x y * EXP y COS *",
        "x x * 1 + LN x y * ABS SQR +",
        "1 x + x x * 2 / + x x * x * 6 / + y + y y * 2 / + y y * y * 6 / +",
        "x 1E308 *",
        "x 1E-308 *",
        "x 1E-320 /",
        "1 x /",
        "x x -",
        "0 x -",
        // pairs of operations that become one instruction
        "x y * x 3 - /",
        "x y * 3 x / +",
        "x y * x y * y * -",
        "x y + x 0.5 * /",
        "x y - y x / *",
        "x SIN y x + x y * 1E300 * -",
        "y COS x 2 ^ x / +",
        // runs of operations of acc and one constant or variable, which a run takes two at a time
        "x y + x - y *",
        "x y * x / y / x +",
        "x y - 3 * x / 2 - y +",
        "x SIN y * 1E300 * x / 0.5 -",
    };
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double values[] = {0, -0.0, 1, -1, 2, 2.5, -3, 0.1, 7, 1e200, -1e-310, 3e9, inf, -inf, nan};

    CParser parser;
    parser.Variables()->Add("x");
    parser.Variables()->Add("y");
    for (const char* formula : formulas) {
        for (double x : values) {
            for (double y : values) {
                ASSERT_EQ(parser.ParsePostfix(formula), PE_NoError);
                parser.Variables()->SetValue("x", x);
                parser.Variables()->SetValue("y", y);
                double expected = 0;
                const bool ok = ReferenceEvaluate(formula, x, y, expected);
                const double actual = parser.Execute();
                SCOPED_TRACE(std::string(formula) + " x=" + std::to_string(x) + " y=" + std::to_string(y));
                EXPECT_EQ(parser.LastError(), ok ? PE_NoError : PE_StackError);
                EXPECT_TRUE(SameBits(actual, ok ? expected : 0.0)) << actual << " vs " << expected;
            }
        }
    }
}

}  // namespace
}  // namespace calcwright
