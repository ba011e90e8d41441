#include "shell/modHintLine.h"

#include <charconv>

#include "plot/modFormulaHints.h"
#include "shell/modCodePage.h"

namespace quorvane {

namespace {

std::string WithoutFinalPoint(std::string Text)
{
    if (!Text.empty() && Text.back() == '.')
        Text.pop_back();
    return Text;
}

constexpr int32_t kMinRes = 10;

// An odd value within the range becomes the even one below it, as a matter of course; only a
// value outside the range is worth a word.
std::string OneClamp(const char* Side, int32_t Asked, int32_t Drawn, int32_t MaxRes)
{
    if (Asked >= kMinRes && Asked <= MaxRes)
        return {};
    return std::string(Side) + " " + std::to_string(Asked) + " is outside " + std::to_string(kMinRes) + " to " +
           std::to_string(MaxRes) + "; drawn with " + std::to_string(Drawn);
}

}  // namespace

std::string NumberText(double Value)
{
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, Value);
    return std::string(text, result.ptr);
}

std::string EvaluationStopText(const std::string& Formula, const CPlotFunction::SampleFailure& Failure)
{
    const std::string reason = WithoutFinalPoint(CPlotFunction::ParseErrorText(Failure.Code));
    return PrintableText(Utf8FromAnsi(QuotedPiece(Formula))) + " stops at x = " + NumberText(Failure.X) +
           ", y = " + NumberText(Failure.Y) + (reason.empty() ? std::string() : " (" + reason + ")") +
           "; later points are drawn at 0";
}

std::string FailedPointsText(const std::string& Formula, const CPlotFunction::SampleFailure& First, int32_t Count)
{
    const std::string reason = WithoutFinalPoint(CPlotFunction::ParseErrorText(First.Code));
    return PrintableText(Utf8FromAnsi(QuotedPiece(Formula))) + " fails at " + std::to_string(Count) +
           (Count == 1 ? " point" : " points") + ", the first at x = " + NumberText(First.X) +
           ", y = " + NumberText(First.Y) + (reason.empty() ? std::string() : " (" + reason + ")") +
           (Count == 1 ? "; it is left out" : "; they are left out");
}

std::string ClampedResolutionText(int32_t AskedX, int32_t AskedY, int32_t DrawnX, int32_t DrawnY, int32_t MaxRes)
{
    const std::string width = OneClamp("width", AskedX, DrawnX, MaxRes);
    const std::string height = OneClamp("height", AskedY, DrawnY, MaxRes);
    if (width.empty() || height.empty())
        return width + height;
    return width + "; " + height;
}

std::string DrawingFailureAdvice(const std::string& Source, const std::string& Description)
{
    if (Source.rfind("CSpace", 0) != 0 && Source.rfind("CDraw", 0) != 0)
        return {};
    if (Description == "Overflow")
        return "the values are too large to draw (the surface or its projection leaves the range the drawing "
               "can hold); try smaller x and y limits, or another formula";
    if (Description == "Division by zero")
        return "the view port has no width or no height (Left = Right, or Top = Bottom); give it two different "
               "values in Settings";
    return {};
}

std::vector<std::string> HintLine::Parts() const
{
    std::vector<std::string> parts;
    if (!EvaluationStop.empty())
        parts.push_back(EvaluationStop);
    for (const std::string& hint : FormulaHints)
        if (!hint.empty())
            parts.push_back(hint);
    if (!Resolution.empty())
        parts.push_back(Resolution);
    if (!DrawingFailure.empty())
        parts.push_back(DrawingFailure);
    return parts;
}

}  // namespace quorvane
