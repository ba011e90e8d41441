/*
 * Checks the sentences that tell the user why a plot is incomplete or altered. A SampleFailure,
 * written by hand, made by FailureAt or recorded by a real sweep, goes into the text functions,
 * and the whole sentence is compared. With the details of the failed operation the sentence names
 * operation, operands and reason; without them it falls back on the parser's general message. The
 * last tests cover the resolution, the advice on drawing errors and the order in which HintLine
 * joins its parts.
 */
#include <gtest/gtest.h>

#include <calcwright/CParser.h>
#include <calcwright/EvaluationFailure.h>

#include <string>
#include <vector>

#include "shell/modHintLine.h"
#include "tests/PlotSupport.h"

namespace quorvane {
namespace {

TEST(HintLine, EvaluationStopSaysWhereWhyAndWhatIsDrawn)
{
    // The failure is given without the details that FailureAt adds as a last field, so the text
    // can only quote the formula and the general message of the error code.
    const CPlotFunction::SampleFailure failure{0, 0, -5.0, -5.0, calcwright::PE_StackError};
    EXPECT_EQ(EvaluationStopText("LN(x)", failure),
              "LN(x) stops at x = -5, y = -5 (Function contains stack error); later points are drawn at 0");
    const CPlotFunction::SampleFailure later{17, 3, 0.17241379310344818, -4.3, calcwright::PE_InvalidTerm};
    // The formula arrives in Windows-1252: its byte B0 comes out as C2 B0, and the escape
    // character as \x1B.
    EXPECT_EQ(EvaluationStopText("LN(0-x)\x1B\xB0", later),
              "LN(0-x)\\x1B\xC2\xB0 stops at x = 0.17241379310344818, y = -4.3 (Function contains invalid term); "
              "later points are drawn at 0")
        << "the formula in UTF-8, its control characters escaped, the numbers exact";
}

TEST(HintLine, FailedPointsLeftOutAreCountedWithTheFirstOne)
{
    const CPlotFunction::SampleFailure first{0, 0, -5.0, -5.0, calcwright::PE_StackError};
    // The count is passed in and not derived from the failure, which describes the first point
    // alone.
    EXPECT_EQ(FailedPointsText("LN(x)", first, 465),
              "LN(x) fails at 465 points, the first at x = -5, y = -5 (Function contains stack error); "
              "they are left out");
    const CPlotFunction::SampleFailure one{15, 15, 0.0, 0.0, calcwright::PE_StackError};
    EXPECT_EQ(
        FailedPointsText("1/(x*y)\x1B", one, 1),
        "1/(x*y)\\x1B fails at 1 point, the first at x = 0, y = 0 (Function contains stack error); it is left out")
        << "one point in the singular, control characters escaped";
}

TEST(HintLine, LongFormulasAreQuotedByTheirEnds)
{
    const CPlotFunction::SampleFailure failure{0, 0, -5.0, -5.0, calcwright::PE_StackError};
    // Over a million characters, of which the sentence keeps the first 48 and the last 48. "LN(x)"
    // and 43 plus signs make the front, 47 plus signs and the control character the end. That
    // character counts as one although it shows as four, so the cut never splits an escape.
    const std::string sum = "LN(x)" + std::string(1 << 20, '+') + "\x1B";
    const std::string shown = "LN(x)" + std::string(43, '+') + "\u2026" + std::string(47, '+') + "\\x1B";
    EXPECT_EQ(EvaluationStopText(sum, failure),
              shown + " stops at x = -5, y = -5 (Function contains stack error); later points are drawn at 0");
    EXPECT_EQ(FailedPointsText(sum, failure, 2),
              shown + " fails at 2 points, the first at x = -5, y = -5 (Function contains stack error); they are left "
                      "out");
    // Exactly 100 characters, the longest formula that is still quoted whole.
    const std::string hundred = "x" + std::string(99, '+');
    EXPECT_EQ(EvaluationStopText(hundred, failure).rfind(hundred + " stops", 0), 0u) << "whole up to 100 characters";
}

// The first failure of Formula at (X, Y), as the plot records it.
CPlotFunction::SampleFailure FailureAt(const std::string& formula, bool postfix, double x, double y)
{
    calcwright::CParser parser;
    // Only x and y are defined, which is why a formula with z can be parsed and then fails when it
    // is executed.
    parser.Variables()->Add("x", x);
    parser.Variables()->Add("y", y);
    // The parse has to succeed, as the failures of interest arise in Execute. EXPECT is used
    // because the ASSERT form returns without a value and cannot stand in a function that returns
    // one.
    EXPECT_EQ(postfix ? parser.ParsePostfix(formula) : parser.ParseInfix(formula), calcwright::PE_NoError) << formula;
    parser.Execute();
    // The two zeros fill the sample's indices, which mean nothing outside a sweep. The failure's
    // details must be read after Execute, from the same parser.
    return {0, 0, x, y, parser.LastError(), calcwright::LastExecuteFailure(parser)};
}

TEST(HintLine, FailureSaysWhichOperationFailedWithWhichOperandsAndWhy)
{
    // Each row names a formula, the point it is evaluated at and the sentence expected. The
    // operands are the values computed at that point: LN(x*y) at -5 and 0.1724 fails on -0.86, not
    // on x or y. Where an operator can fail in several ways, a row stands for each reason tested,
    // such as 1/x and x/y at 0, which differ in the dividend.
    const struct {
        const char* formula;
        // Postfix notation allows formulas with too few operands, such as a lone SIN or "+ 1", to
        // reach the evaluator.
        bool postfix;
        // The sentence writes these in another form than the operands: 1e300 is "1e300" as an
        // operand but "1e+300" as a coordinate, and 3e9 is "3000000000" beside "3e+09".
        double x, y;
        // Empty for a formula that does not fail, as LN(x) at 1. Limits are worked out from the
        // operands: -2147483648 divided by -1 is 2147483648, one more than a 32-bit integer holds,
        // and the divisor 0.4 is rejected because it rounds to 0.
        const char* said;
    } cases[] = {
        // functions
        {"LN(x*y)", false, -5, 0.17241379310344818,
         "LN of -0.86 at x = -5, y = 0.17241379310344818 fails (a logarithm needs a number above 0)"},
        {"LOG(x)", false, 0, 1, "LOG of 0 at x = 0, y = 1 fails (a logarithm needs a number above 0)"},
        {"SQR(x*y)", false, -5, 5, "SQR of -25 at x = -5, y = 5 fails (a square root needs a number of at least 0)"},
        {"EXP(x*200)", false, 5, 0,
         "EXP of 1000 at x = 5, y = 0 fails (the result is beyond the range of numbers, -1.8e308 to 1.8e308)"},
        {"NOT(x*1000000000)", false, 3, 0,
         "NOT of 3000000000 at x = 3, y = 0 fails (NOT takes numbers that round to -2147483648 to 2147483647)"},
        {"x SQR", true, -4, 0, "SQR of -4 at x = -4, y = 0 fails (a square root needs a number of at least 0)"},
        // + - * /
        {"1/x", false, 0, 0, "\"/\" of 1 and 0 at x = 0, y = 0 fails (a division needs a divisor other than 0)"},
        {"x/y", false, 0, 0, "\"/\" of 0 and 0 at x = 0, y = 0 fails (0 divided by 0 has no value)"},
        {"x*y", false, 1e300, 1e300,
         "\"*\" of 1e300 and 1e300 at x = 1e+300, y = 1e+300 fails (the result is beyond the range of numbers, "
         "-1.8e308 to 1.8e308)"},
        // powers and roots
        {"x^y", false, -8, 0.5,
         "\"^\" of -8 and 0.5 at x = -8, y = 0.5 fails (a negative number has only whole powers)"},
        {"x^y", false, 0, -1, "\"^\" of 0 and -1 at x = 0, y = -1 fails (0 has no negative power)"},
        {"x^y", false, 10, 400,
         "\"^\" of 10 and 400 at x = 10, y = 400 fails (the result is beyond the range of numbers, -1.8e308 to "
         "1.8e308)"},
        {"x?y", false, 8, 0, "\"?\" of 8 and 0 at x = 8, y = 0 fails (there is no root of degree 0)"},
        {"x?3", false, -8, 0,
         "\"?\" of -8 and 3 at x = -8, y = 0 fails (the root is the power 1/degree, 0.33 here, and a negative number "
         "has only whole powers)"},
        {"x?y", false, 0, -2, "\"?\" of 0 and -2 at x = 0, y = -2 fails (0 has no root of a negative degree)"},
        // the integer operators
        {"x\\y", false, 7, 0,
         "\"\\\" of 7 and 0 at x = 7, y = 0 fails (an integer division needs a divisor other than 0)"},
        {"x%y", false, 7, 0.4,
         "\"%\" of 7 and 0.4 at x = 7, y = 0.4 fails (the divisor rounds to 0, and an integer division needs one "
         "other than 0)"},
        {"x&y", false, 3e9, 1,
         "\"&\" of 3000000000 and 1 at x = 3e+09, y = 1 fails (an integer operator takes numbers that round to "
         "-2147483648 to 2147483647)"},
        {"x^^y", false, 1, -3e9,
         "\"\xC2\xB0\" of 1 and -3000000000 at x = 1, y = -3e+09 fails (an integer operator takes numbers that "
         "round to -2147483648 to 2147483647)"},
        {"x\\y", false, -2147483648.0, -1,
         "\"\\\" of -2147483648 and -1 at x = -2147483648, y = -1 fails (the quotient 2147483648 is beyond the 32-bit "
         "integers, which end at 2147483647)"},
        // what else stops an evaluation
        {"x-", false, 2, 0, "\"-\" of 2 at x = 2, y = 0 fails (it takes two operands, and the formula gives it one)"},
        {"+ 1", true, 2, 0,
         "\"+\" of nothing at x = 2, y = 0 fails (it takes two operands, and the formula gives it none)"},
        {"SIN", true, 2, 0,
         "SIN of nothing at x = 2, y = 0 fails (it takes an operand, and the formula gives it none)"},
        {"SINH", true, 2, 0,
         "\"SINH\" of nothing at x = 2, y = 0 fails (it is no function the evaluator knows, and finds no value to pass "
         "on)"},
        {"+-", true, 2, 0,
         "\"+-\" of nothing at x = 2, y = 0 fails (it is no operator, and finds no value to pass on)"},
        {"z*x", false, 2, 0, "z at x = 2, y = 0 fails (there is no variable z; the variables are x and y)"},
        {")", false, 2, 0, "the formula at x = 2, y = 0 fails (it computes no value)"},
        {"LN(x)", false, 1, 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FailureText(FailureAt(c.formula, c.postfix, c.x, c.y)), c.said) << c.formula;
}

// A failing operand shows with two decimals, or two significant digits where that would drop
// them, so that it never reads as 0 or loses its sign.
TEST(HintLine, OperandsAreShownByTheirRule)
{
    // Trailing zeros are dropped, so 2.999 rounds to 3.00 and shows as "3". Below 0.1 two
    // significant digits take over: 0.0012345 shows as "0.0012", where two decimals would give 0.
    // Exponents are used for the very small, as 1.2e-5, and from 1e15 up. Just under that,
    // 999999999999999.9 shows .88, since the nearest double ends in .875. Negative zero loses its
    // sign.
    const struct {
        double value;
        const char* shown;
    } cases[] = {
        {-0.86206896551724144, "-0.86"},
        {-25, "-25"},
        {3.5, "3.5"},
        {2.999, "3"},
        {123456.789, "123456.79"},
        {0.1, "0.1"},
        {0.09999, "0.1"},
        {-0.05, "-0.05"},
        {0.0012345, "0.0012"},
        {0.0001, "0.0001"},
        {0, "0"},
        {-0.0, "0"},
        {-0.000012, "-1.2e-5"},
        {1.2e-7, "1.2e-7"},
        {-1e-300, "-1e-300"},
        {1e15, "1e15"},
        {999999999999999.9, "999999999999999.88"},
        {1.7976931348623157e308, "1.8e308"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OperandText(c.value), c.shown) << c.value;
}

// The window's texts of a real sweep: the stop, and with failed points left out their count.
TEST(HintLine, StopAndFailedPointsSayWhatFailed)
{
    // The default look stops at the first failure. At x = -5 the product is positive for negative
    // y, so the first failing sample is the first positive y, 0.1724, with the product -0.86.
    ProgramPlot stops;
    stops.Plot.SetFormula("LN(x*y)");
    // The failure is optional and is dereferenced below, so its absence must end the test here.
    ASSERT_TRUE(stops.Plot.FirstFailedSample());
    EXPECT_EQ(EvaluationStopText("LN(x*y)", *stops.Plot.FirstFailedSample()),
              "LN of -0.86 at x = -5, y = 0.1724137931034484 fails (a logarithm needs a number above 0); later points "
              "are drawn at 0");

    PlotLook look;
    // With holes on, the sweep goes on past a failure and counts them. The 450 are the 15 negative
    // x values times 30 y values.
    look.View.Holes = true;
    ProgramPlot holes(look);
    holes.Plot.SetFormula("LN(x)");
    ASSERT_TRUE(holes.Plot.FirstFailedSample());
    EXPECT_EQ(FailedPointsText("LN(x)", *holes.Plot.FirstFailedSample(), holes.Plot.FailedSampleCount()),
              "LN of -5 at x = -5, y = -5 fails (a logarithm needs a number above 0), the first of 450 points where "
              "LN(x) fails; they are left out");
    // The quoted formula and the evaluated one are separate arguments: the control character is
    // only in the text shown, while the failure comes from the plain formula.
    EXPECT_EQ(FailedPointsText("1/(x*y)\x1B", FailureAt("1/(x*y)", false, 0, 0), 1),
              "\"/\" of 1 and 0 at x = 0, y = 0 fails (a division needs a divisor other than 0), the one point where "
              "1/(x*y)\\x1B fails; it is left out")
        << "one point in the singular, control characters escaped";
}

TEST(HintLine, ResolutionIsToldOnlyWhenItWasOutsideTheRange)
{
    // The message depends on whether the asked value lies within 10 to Max, not on whether it
    // differs from the drawn one: 31 drawn as 30 says nothing, 50 drawn as 40 does. Width and
    // height are judged separately, and two messages are joined by a semicolon.
    const struct {
        int32_t AskedX, AskedY, DrawnX, DrawnY, Max;
        const char* Said;
    } cases[] = {
        {30, 30, 30, 30, 40, ""},
        {31, 17, 30, 16, 40, ""},  // odd values become the even ones below, as always
        {50, 30, 40, 30, 40, "width 50 is outside 10 to 40; drawn with 40"},
        {30, 7, 30, 10, 40, "height 7 is outside 10 to 40; drawn with 10"},
        {-3, 2147483647, 10, 40, 40,
         "width -3 is outside 10 to 40; drawn with 10; height 2147483647 is outside 10 to 40; drawn with 40"},
        {500, 30, 400, 30, 400, "width 500 is outside 10 to 400; drawn with 400"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClampedResolutionText(c.AskedX, c.AskedY, c.DrawnX, c.DrawnY, c.Max), c.Said)
            << c.AskedX << " x " << c.AskedY;
}

TEST(HintLine, DrawingFailuresAreExplainedWithWhatToTry)
{
    // Only key phrases are looked for, so the rest of the advice can be reworded without breaking
    // the test.
    EXPECT_NE(DrawingFailureAdvice("CSpace", "Overflow").find("too large to draw"), std::string::npos);
    EXPECT_NE(DrawingFailureAdvice("CSpace", "Overflow").find("smaller x and y limits"), std::string::npos);
    EXPECT_NE(DrawingFailureAdvice("CSpace:SetViewPort", "Division by zero").find("Left = Right"), std::string::npos);
    EXPECT_EQ(DrawingFailureAdvice("CPlotFunction::Parser::Parse", "Error in function: Left bracket is missing."), "")
        << "a parse error's box says it all";
    // An error without special advice gives an empty text, which Parts then leaves out.
    EXPECT_EQ(DrawingFailureAdvice("CSpace", "Subscript out of range"), "");
}

TEST(HintLine, PartsComeInTheirOrderWithoutTheEmptyOnes)
{
    HintLine line;
    EXPECT_TRUE(line.Parts().empty());
    // The fields are filled in another order than they are expected in, so the result shows that
    // Parts sets the order.
    line.DrawingFailure = "d";
    line.Resolution = "c";
    // Empty entries are dropped inside this list too, so two of the three hints remain.
    line.FormulaHints = {"b1", "", "b2"};
    line.EvaluationStop = "a";
    EXPECT_EQ(line.Parts(), (std::vector<std::string>{"b1", "b2", "a", "c", "d"}))
        << "the hints first: a line cut to fit starts with what is wrong";
}

}  // namespace
}  // namespace quorvane
