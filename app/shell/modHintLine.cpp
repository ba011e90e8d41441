/*
 * Puts evaluation failures, clamped resolutions and drawing errors into single lines of plain
 * words, and lists those that have something to say. FailureText builds the detailed sentence from
 * the failed operation; EvaluationStopText and FailedPointsText wrap it, and fall back on the
 * parse error's text when it comes back empty. Throughout, an empty string means there is nothing
 * to report, and callers test for it instead of a separate flag. Names and formulas are converted
 * from the Windows code page to UTF-8 before they join a sentence.
 */
#include "shell/modHintLine.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include <calcwright/EvaluationFailure.h>

#include "plot/modFormulaHints.h"
#include "plot/modFormulaTerms.h"
#include "shell/modCodePage.h"

namespace quorvane {

namespace {

// Error texts are placed inside parentheses in the middle of a sentence, where their own full stop
// would end it too early. Just one point is removed, and an empty text stays empty.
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

// Text to "1.2e-7": the exponent without its "+" and leading zeros.
std::string ExponentForm(double value)
{
    // One digit after the point gives two significant digits, and the longest result, such as
    // -1.8e+308, fits the buffer easily.
    char text[48];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, 1);
    std::string shown(text, result.ptr);  // "-1.2e-07"
    const std::size_t e = shown.find('e');
    std::string mantissa = shown.substr(0, e);
    if (mantissa.ends_with(".0"))
        mantissa.resize(mantissa.size() - 2);
    std::string exponent = shown.substr(e + 1);
    const bool negative = exponent[0] == '-';
    // Strips the sign together with the leading zeros, which is why the sign is read beforehand:
    // "-07" becomes "7" and gets its minus back below, while "+15" becomes "15". An exponent of
    // only zeros is erased completely, and the return line then supplies a single 0.
    exponent.erase(0, exponent.find_first_not_of("+-0"));
    return mantissa + "e" + (negative ? "-" : "") + (exponent.empty() ? "0" : exponent);
}

// "LN", or an operator or a name that is no function in quotes: "\"/\"", "\"SINH\"", in UTF-8.
std::string OperationName(const std::string& name)
{
    const std::string shown = PrintableText(Utf8FromAnsi(QuotedPiece(name)));
    return IsKnownFunction(name) ? shown : "\"" + shown + "\"";
}

// Why an operation failed, in plain words.
std::string WhyText(const calcwright::EvaluationFailure& failure)
{
    const std::string& name = failure.Name;
    // The second operand is the divisor or the degree of the root. The 0 used when there is no
    // second operand keeps the access within bounds.
    const double right = failure.Operands.size() > 1 ? failure.Operands[1] : 0;
    // The operator "?" is the root. It shares its failure causes with other operators, so several
    // cases below choose their wording by this flag.
    const bool root = name == "?";
    switch (failure.Cause) {
    case calcwright::FC_NotPositive:
        return "a logarithm needs a number above 0";
    case calcwright::FC_Negative:
        return "a square root needs a number of at least 0";
    case calcwright::FC_DivisionByZero:
        if (root)
            return "there is no root of degree 0";
        if (name == "/")
            return "a division needs a divisor other than 0";
        if (right == 0)
            return "an integer division needs a divisor other than 0";
        // The divisor itself is not 0 here, yet it became 0 when rounded to an integer, as 0.3
        // does. Saying only that it must not be 0 would puzzle a user who sees 0.3 in the same
        // message.
        return "the divisor rounds to 0, and an integer division needs one other than 0";
    case calcwright::FC_ZeroByZero:
        return "0 divided by 0 has no value";
    case calcwright::FC_ZeroToNegative:
        return root ? "0 has no root of a negative degree" : "0 has no negative power";
    case calcwright::FC_NegativeToFraction:
        // Shows the power actually used: a degree of 3 gives 1/3, which OperandText shortens to
        // 0.33.
        if (root)
            return "the root is the power 1/degree, " + OperandText(1 / right) +
                   " here, and a negative number has only whole powers";
        return "a negative number has only whole powers";
    case calcwright::FC_Overflow:
        if (root)
            return "the root is the power 1/degree, and 1/degree or the result is beyond the range of numbers, "
                   "-1.8e308 to 1.8e308";
        return "the result is beyond the range of numbers, -1.8e308 to 1.8e308";
    // Two situations share this cause: an operand that does not fit in 32 bits, and a quotient
    // that does not. Dividing -2147483648 by -1 gives 2147483648, one past the largest 32-bit
    // integer, although both operands fit.
    case calcwright::FC_Outside32Bits:
        if (name == "\\" && failure.Operands.size() == 2 && failure.Operands[0] == -2147483648.0)
            return "the quotient 2147483648 is beyond the 32-bit integers, which end at 2147483647";
        return (name == "NOT" ? std::string("NOT") : std::string("an integer operator")) +
               " takes numbers that round to -2147483648 to 2147483647";
    default:
        return {};
    }
}

}  // namespace

std::string OperandText(double Value)
{
    if (Value == 0)
        return "0";  // -0 too
    const double size = std::fabs(Value);
    // Infinities and NaN go to NumberText because their texts have no exponent for ExponentForm to
    // take apart.
    if (!std::isfinite(Value) || size >= 1e15 || size < 1e-4)
        return std::isfinite(Value) ? ExponentForm(Value) : NumberText(Value);
    // Below 0.1 the number of decimals grows with the leading zeros, so that two significant
    // digits remain. For 0.0012 the logarithm is about -2.9, its floor -3, and 1 + 3 gives 4
    // decimals; for 0.05 the floor is -2, giving 0.050, which is trimmed to 0.05 below.
    const int decimals = size >= 0.1 ? 2 : 1 - static_cast<int>(std::floor(std::log10(size)));
    char text[48];
    const auto result = std::to_chars(text, text + sizeof text, Value, std::chars_format::fixed, decimals);
    std::string shown(text, result.ptr);
    if (shown.find('.') != std::string::npos) {
        // Removes the padding that fixed notation adds: "3.50" becomes "3.5", and "-25.00" becomes
        // "-25." and then loses its point. Without the check for a point, a whole number would
        // lose its own zeros.
        shown.erase(shown.find_last_not_of('0') + 1);
        if (shown.back() == '.')
            shown.pop_back();
    }
    return shown;
}

// Each sentence has the same frame: what failed, the text in "at" with the position and an opening
// parenthesis, then the reason and the closing parenthesis. A new case has to close that
// parenthesis itself. A kind without a case gives the empty text, which sends the callers to their
// fallback wording.
std::string FailureText(const CPlotFunction::SampleFailure& Failure)
{
    const calcwright::EvaluationFailure& failure = Failure.Detail;
    const std::string at = " at x = " + NumberText(Failure.X) + ", y = " + NumberText(Failure.Y) + " fails (";
    std::string operands;
    for (const double operand : failure.Operands)
        operands += (operands.empty() ? "" : " and ") + OperandText(operand);
    switch (failure.Kind) {
    case calcwright::EF_Operation:
        return OperationName(failure.Name) + " of " + operands + at + WhyText(failure) + ")";
    case calcwright::EF_MissingOperand: {
        // The reason starts from the wording for an unknown piece and is replaced when the name
        // turns out to be a one-character operator or a known function. The operator test comes
        // first, and only its wording depends on how many operands were found.
        const bool binary = failure.Name.size() == 1 && IsOperatorCharacter(failure.Name[0]);
        const bool function = IsKnownFunction(failure.Name);
        const bool operatorPiece = failure.Name.find_first_not_of(OperatorCharacters()) == std::string::npos;
        std::string why = operatorPiece ? "it is no operator, and finds no value to pass on"
                                        : "it is no function the evaluator knows, and finds no value to pass on";
        if (binary)
            why = std::string("it takes two operands, and the formula gives it ") +
                  (failure.Operands.empty() ? "none" : "one");
        else if (function)
            why = "it takes an operand, and the formula gives it none";
        return OperationName(failure.Name) + " of " + (operands.empty() ? "nothing" : operands) + at + why + ")";
    }
    case calcwright::EF_MissingVariable: {
        const std::string name = PrintableText(Utf8FromAnsi(QuotedPiece(failure.Name)));
        return name + at + "there is no variable " + name + "; the variables are x and y)";
    }
    case calcwright::EF_NoValue:
        return "the formula" + at + "it computes no value)";
    default:
        return {};
    }
}

std::string NumberText(double Value)
{
    // The longest shortest-form double, such as -2.2250738585072014e-308, has 24 characters, so
    // the conversion cannot run out of room. Unlike printf, to_chars ignores the locale, so the
    // decimal point is always a point.
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, Value);
    return std::string(text, result.ptr);
}

std::string EvaluationStopText(const std::string& Formula, const CPlotFunction::SampleFailure& Failure)
{
    // The detailed sentence already names the failing operation, so the formula is quoted only in
    // the fallback below.
    if (const std::string failed = FailureText(Failure); !failed.empty())
        return failed + "; later points are drawn at 0";
    const std::string reason = WithoutFinalPoint(CPlotFunction::ParseErrorText(Failure.Code));
    return PrintableText(Utf8FromAnsi(QuotedPiece(Formula))) + " stops at x = " + NumberText(Failure.X) +
           ", y = " + NumberText(Failure.Y) + (reason.empty() ? std::string() : " (" + reason + ")") +
           "; later points are drawn at 0";
}

// The position shown belongs to First alone, while Count covers all failed points, First included.
// A Count of 1 switches the noun, the verb and the pronoun to the singular.
std::string FailedPointsText(const std::string& Formula, const CPlotFunction::SampleFailure& First, int32_t Count)
{
    if (const std::string failed = FailureText(First); !failed.empty())
        return failed + ", " +
               (Count == 1 ? std::string("the one point") : "the first of " + std::to_string(Count) + " points") +
               " where " + PrintableText(Utf8FromAnsi(QuotedPiece(Formula))) + " fails; " +
               (Count == 1 ? "it is" : "they are") + " left out";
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
    // With at most one text present, joining them gives that text or nothing, without a stray
    // separator.
    if (width.empty() || height.empty())
        return width + height;
    return width + "; " + height;
}

std::string DrawingFailureAdvice(const std::string& Source, const std::string& Description)
{
    // Both prefixes must match at the very start of Source. Descriptions as general as "Overflow"
    // can also come from code that draws nothing, where this advice would mislead.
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

// Each formula hint becomes a part of its own, while the other members add at most one each.
// Rewrite is not added, so a line with nothing but a rewrite has no parts.
std::vector<std::string> HintLine::Parts() const
{
    // What is wrong first: the hints say it in the formula's terms, the stop where it showed.
    std::vector<std::string> parts;
    for (const std::string& hint : FormulaHints)
        if (!hint.empty())
            parts.push_back(hint);
    if (!EvaluationStop.empty())
        parts.push_back(EvaluationStop);
    if (!Resolution.empty())
        parts.push_back(Resolution);
    if (!DrawingFailure.empty())
        parts.push_back(DrawingFailure);
    return parts;
}

}  // namespace quorvane
