#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/modHintLine.h"

namespace quorvane {
namespace {

TEST(HintLine, EvaluationStopSaysWhereWhyAndWhatIsDrawn)
{
    const CPlotFunction::SampleFailure failure{0, 0, -5.0, -5.0, calcwright::PE_StackError};
    EXPECT_EQ(EvaluationStopText("LN(x)", failure),
              "LN(x) stops at x = -5, y = -5 (Function contains stack error); later points are drawn at 0");
    const CPlotFunction::SampleFailure later{17, 3, 0.17241379310344818, -4.3, calcwright::PE_InvalidTerm};
    EXPECT_EQ(EvaluationStopText("LN(0-x)\x1B\xB0", later),
              "LN(0-x)\\x1B\xC2\xB0 stops at x = 0.17241379310344818, y = -4.3 (Function contains invalid term); "
              "later points are drawn at 0")
        << "the formula in UTF-8, its control characters escaped, the numbers exact";
}

TEST(HintLine, FailedPointsLeftOutAreCountedWithTheFirstOne)
{
    const CPlotFunction::SampleFailure first{0, 0, -5.0, -5.0, calcwright::PE_StackError};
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
    const std::string sum = "LN(x)" + std::string(1 << 20, '+') + "\x1B";
    const std::string shown = "LN(x)" + std::string(43, '+') + "\u2026" + std::string(47, '+') + "\\x1B";
    EXPECT_EQ(EvaluationStopText(sum, failure),
              shown + " stops at x = -5, y = -5 (Function contains stack error); later points are drawn at 0");
    EXPECT_EQ(FailedPointsText(sum, failure, 2),
              shown + " fails at 2 points, the first at x = -5, y = -5 (Function contains stack error); they are left "
                      "out");
    const std::string hundred = "x" + std::string(99, '+');
    EXPECT_EQ(EvaluationStopText(hundred, failure).rfind(hundred + " stops", 0), 0u) << "whole up to 100 characters";
}

TEST(HintLine, ResolutionIsToldOnlyWhenItWasOutsideTheRange)
{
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
    EXPECT_NE(DrawingFailureAdvice("CSpace", "Overflow").find("too large to draw"), std::string::npos);
    EXPECT_NE(DrawingFailureAdvice("CSpace", "Overflow").find("smaller x and y limits"), std::string::npos);
    EXPECT_NE(DrawingFailureAdvice("CSpace:SetViewPort", "Division by zero").find("Left = Right"), std::string::npos);
    EXPECT_EQ(DrawingFailureAdvice("CPlotFunction::Parser::Parse", "Error in function: Left bracket is missing."), "")
        << "a parse error's box says it all";
    EXPECT_EQ(DrawingFailureAdvice("CSpace", "Subscript out of range"), "");
}

TEST(HintLine, PartsComeInTheirOrderWithoutTheEmptyOnes)
{
    HintLine line;
    EXPECT_TRUE(line.Parts().empty());
    line.DrawingFailure = "d";
    line.Resolution = "c";
    line.FormulaHints = {"b1", "", "b2"};
    line.EvaluationStop = "a";
    EXPECT_EQ(line.Parts(), (std::vector<std::string>{"a", "b1", "b2", "c", "d"}));
}

}  // namespace
}  // namespace quorvane
