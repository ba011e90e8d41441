/*
 * Checks the warnings of LintFormula against what the calcwright parser computes. One table of
 * cases feeds two tests: the first compares the warning texts to the letter, the second cuts the
 * piece, its reading and the proposed rewrite out of those same texts and evaluates the formula
 * with each of them put in. The wording of an expected warning is therefore also data, and its
 * separators must stay as the second test looks for them. The remaining tests compare the function
 * names the lint knows with those the evaluator knows, and check how special characters of a
 * formula are shown.
 */
#include "render/RenderLint.h"

#include <gtest/gtest.h>

#include <calcwright/CParser.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace quorvane::render {
namespace {

// Marks a case whose meant value is not checked. NaN equals nothing, itself included, so the mark
// must be tested with std::isnan and not with ==.
constexpr double kNotMeant = std::numeric_limits<double>::quiet_NaN();

// One formula with the complete list of warnings it must draw, in order; an empty list demands
// that the lint stays silent.
struct LintCase {
    const char* formula;
    bool postfix;
    std::vector<std::string> warnings;
    double meant;  // the usual notation's value at x = 2, y = 3, which the rewrite must give
};

// Both sign texts start with ": " because the second test takes the first ": " after "is read as"
// for the end of the reading, and end with "; write " because the rewrite follows there, up to the
// end of the line.
const std::string kSignBracket = ": a sign in front of \"(\" goes only to the first number or name inside; write ";
const std::string kSignLost = ": a sign in front of \"(\" goes to the first number or name inside, and the sign "
                              "there takes its place; write ";
const std::string kPasses = "an unknown function passes its argument through";
const std::string kFunctions = "; the functions are SIN COS TAN ATN EXP LN LOG SGN FIX ABS SQR NOT";

const std::vector<LintCase>& Cases()
{
    // Take -(2+3): the parser gives the sign to the 2 alone and gets 1, while the usual notation
    // means -5. The rewrite 0-(2+3) will do when it stands alone, but after an operator it needs
    // brackets of its own: at x = 2, x*0-(2+3) is -5, and only x*(0-(2+3)) is the -10 that was
    // meant. -(x) draws no warning, since a sign that reaches the only name inside changes
    // nothing.
    static const std::vector<LintCase> cases = {
        // what the formula means as written
        {"x*y+SIN(x)", false, {}, kNotMeant},
        {"x-(2+3)", false, {}, kNotMeant},
        {"0-(2+3)", false, {}, kNotMeant},
        {"-1*SIN(x)", false, {}, kNotMeant},
        {"SIN(-x)", false, {}, kNotMeant},
        {"2*-x", false, {}, kNotMeant},
        {"sin(x)+Ln(y)", false, {}, kNotMeant},
        {"-(x)", false, {}, kNotMeant},
        {"-((2))*x", false, {}, kNotMeant},
        {"x y * SIN", true, {}, kNotMeant},
        {"x -x +", true, {}, kNotMeant},
        // a sign in front of "("
        {"-(2+3)", false, {"-(2+3) is read as (-2+3)" + kSignBracket + "0-(2+3)"}, -5},
        {"EXP(-(x^2+y^2))",
         false,
         {"-(x^2+y^2) is read as (-x^2+y^2)" + kSignBracket + "0-(x^2+y^2)"},
         std::exp(-13.0)},
        {"x*-(2+3)", false, {"-(2+3) is read as (-2+3)" + kSignBracket + "(0-(2+3))"}, -10},
        {"COS(x) * - ( y + 1 )", false, {"-(y+1) is read as (-y+1)" + kSignBracket + "(0-(y+1))"}, -4 * std::cos(2.0)},
        {"-((2)+3)", false, {"-((2)+3) is read as ((-2)+3)" + kSignBracket + "0-((2)+3)"}, -5},
        {"-(-x)", false, {"-(-x) is read as (-x)" + kSignLost + "0-(-x)"}, 2},
        {"-(+x)", false, {"-(+x) is read as (+x)" + kSignLost + "0-(+x)"}, -2},
        {"-(SIN(x)+1)",
         false,
         {"-(SIN(x)+1) is read as ((x)+1): a sign in front of \"(\" joins the function name inside, and -SIN "
          "names no function, so " +
          kPasses + "; write 0-(SIN(x)+1)"},
         -(std::sin(2.0) + 1)},
        {"+(SIN(x))",
         false,
         {"+(SIN(x)) is read as ((x)): a sign in front of \"(\" joins the function name inside, and +SIN "
          "names no function, so " +
          kPasses + "; write (SIN(x))"},
         std::sin(2.0)},
        // a sign in front of a function name
        {"-SIN(x)",
         false,
         {"-SIN(x) is read as (x): with the sign in front, -SIN names no function, and " + kPasses +
          "; write -1*SIN(x)"},
         -std::sin(2.0)},
        {"y+SIN(x)*-COS(y)",
         false,
         {"-COS(y) is read as (y): with the sign in front, -COS names no function, and " + kPasses +
          "; write -1*COS(y)"},
         3 - std::sin(2.0) * std::cos(3.0)},
        {"x/-SIN(x)",
         false,
         {"-SIN(x) is read as (x): with the sign in front, -SIN names no function, and " + kPasses +
          "; write (-1*SIN(x))"},
         -2 / std::sin(2.0)},
        {"+ABS(x-y)",
         false,
         {"+ABS(x-y) is read as (x-y): with the sign in front, +ABS names no function, and " + kPasses +
          "; write ABS(x-y)"},
         1},
        {"x -SIN",
         true,
         {"-SIN takes its argument unchanged: with the sign in front, -SIN names no function, and " + kPasses +
          "; write SIN -1 *"},
         kNotMeant},
        // a function name the evaluator does not know
        {"SINH(x)",
         false,
         {"SINH(x) is read as (x): SINH is no function the evaluator knows, and " + kPasses + kFunctions},
         kNotMeant},
        {"sqrt(x*y)",
         false,
         {"sqrt(x*y) is read as (x*y): sqrt is no function the evaluator knows, and " + kPasses + "; write SQR(x*y)"},
         std::sqrt(6.0)},
        {"-ATAN(x)",
         false,
         {"-ATAN(x) is read as (x): ATAN is no function the evaluator knows, and " + kPasses + "; write -1*ATN(x)"},
         -std::atan(2.0)},
        {"-(FOO(x))",
         false,
         {"-(FOO(x)) is read as ((x)): a sign in front of \"(\" joins the function name inside, and -FOO "
          "names no function, so " +
              kPasses + "; write 0-(FOO(x))",
          "FOO(x) is read as (x): FOO is no function the evaluator knows, and " + kPasses + kFunctions},
         kNotMeant},
        {"x sqrt",
         true,
         {"sqrt takes its argument unchanged: sqrt is no function the evaluator knows, and " + kPasses + "; write SQR"},
         kNotMeant},
        {"x -SINH",
         true,
         {"-SINH takes its argument unchanged: SINH is no function the evaluator knows, and " + kPasses + kFunctions},
         kNotMeant},
    };
    return cases;
}

// Ends each line with a line feed, so no warnings give an empty text, and one comparison of two
// texts shows a missing, extra or changed warning at once.
std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// Computes at x = 2 and y = 3, the point for which the table's meant values are worked out; change
// one and the other must follow. A parser error fails the test but does not stop it, so the value
// then returned has no meaning.
double Evaluate(const std::string& formula, bool postfix = false)
{
    calcwright::CParser parser;
    parser.Variables()->Add("x", 2);
    parser.Variables()->Add("y", 3);
    const calcwright::ParseErrors code = postfix ? parser.ParsePostfix(formula) : parser.ParseInfix(formula);
    EXPECT_EQ(code, calcwright::PE_NoError) << formula;
    const double value = parser.Execute();
    EXPECT_EQ(parser.LastError(), calcwright::PE_NoError) << formula;
    return value;
}

// A warning quotes its piece without the formula's blanks: "COS(x) * - ( y + 1 )" is reported as
// -(y+1). The piece can be found in the formula only after they are taken out there too.
std::string WithoutBlanks(std::string text)
{
    std::erase(text, ' ');
    return text;
}

// Text with the first Piece replaced by By.
std::string Replaced(std::string text, const std::string& piece, const std::string& by)
{
    const auto at = text.find(piece);
    EXPECT_NE(at, std::string::npos) << piece << " in " << text;
    // A piece that is not found has already failed the test above; returning the text as it is
    // keeps replace from throwing on npos.
    return at == std::string::npos ? text : text.replace(at, piece.size(), by);
}

TEST(RenderLint, WarnsWhereTheLanguageReadsOtherwiseThanUsual)
{
    for (const LintCase& c : Cases())
        EXPECT_EQ(Joined(LintFormula(c.formula, c.postfix)), Joined(c.warnings)) << c.formula;
}

// For every infix warning "PIECE is read as READING: ...; write REWRITE": the formula with
// READING in place of PIECE computes what the formula computes, and with REWRITE in place of
// it what the usual notation means; the rewritten formula draws no warning.
TEST(RenderLint, ReadingsAreWhatTheParserComputesAndRewritesWhatWasMeant)
{
    for (const LintCase& c : Cases()) {
        // Postfix warnings say "takes its argument unchanged" and quote no reading. With two
        // warnings, as for -(FOO(x)), putting in one reading would not account for the other.
        if (c.postfix || c.warnings.size() != 1)
            continue;
        const std::string formula = WithoutBlanks(c.formula);
        const std::string& line = c.warnings[0];
        const auto readAt = line.find(" is read as ");
        const auto reasonAt = line.find(": ", readAt);
        ASSERT_NE(readAt, std::string::npos) << line;
        const std::string piece = line.substr(0, readAt);
        // " is read as " has 12 characters. In "-(2+3) is read as (-2+3): a sign" readAt is 6 and
        // reasonAt 24, so the reading starts at 18 and is 24 - 6 - 12 = 6 characters long.
        const std::string reading = line.substr(readAt + 12, reasonAt - readAt - 12);
        EXPECT_DOUBLE_EQ(Evaluate(Replaced(formula, piece, reading)), Evaluate(formula)) << c.formula;

        // Not every warning proposes a rewrite: the one for SINH ends with the list of functions
        // instead, and then only its reading can be checked.
        const auto writeAt = line.rfind("; write ");
        if (std::isnan(c.meant) || writeAt == std::string::npos)
            continue;
        const std::string rewritten = Replaced(formula, piece, line.substr(writeAt + 8));
        EXPECT_DOUBLE_EQ(Evaluate(rewritten), c.meant) << rewritten;
        EXPECT_TRUE(LintFormula(rewritten, false).empty()) << rewritten;
    }
}

// The lint takes a name for a function exactly when the evaluator does something with it:
// an unknown name hands its argument on unchanged.
TEST(RenderLint, KnowsTheFunctionsTheEvaluatorKnows)
{
    // Beside the twelve names stand other spellings of case, longer names that contain a known
    // one, such as SINH and LOGN, and SI, which is only the start of one. A lint that compared
    // beginnings would fail on these.
    for (const char* name : {"SIN", "COS", "TAN", "ATN", "EXP",  "LN",   "LOG",  "SGN", "FIX", "ABS",
                             "SQR", "NOT", "sin", "Sqr", "SINH", "SQRT", "ATAN", "FOO", "SI",  "LOGN"}) {
        const std::string formula = std::string(name) + "(x)";
        calcwright::CParser parser;
        // The argument must be one that no known function hands back. 0 would not do, since
        // SIN(0), ABS(0) and SQR(0) are 0 again and would look like unknown names.
        parser.Variables()->Add("x", -0.5);
        ASSERT_EQ(parser.ParseInfix(formula), calcwright::PE_NoError) << formula;
        const double value = parser.Execute();
        // An error counts as doing something, as for the logarithm of a negative number. The exact
        // comparison is meant: an argument passed through is the same double.
        const bool passedThrough = parser.LastError() == calcwright::PE_NoError && value == -0.5;
        EXPECT_EQ(!LintFormula(formula, false).empty(), passedThrough) << formula;
        EXPECT_EQ(!LintFormula("x " + std::string(name), true).empty(), passedThrough) << name;
    }
}

TEST(RenderLint, ShowsTheFormulaInUtf8AndStopsAtAnInvalidTerm)
{
    // "^^" is read as the exclusive or, "\xB0" in Windows-1252: U+00B0 in the warning.
    const std::vector<std::string> lines = LintFormula("FOO(x^^y)", false);
    ASSERT_EQ(lines.size(), 1u);
    // Searching backwards from position 0 can match only at 0, so this asks whether the line
    // starts with the text. U+00B0 is the two bytes C2 B0 in UTF-8.
    EXPECT_EQ(lines[0].rfind("FOO(x\xC2\xB0y) is read as (x\xC2\xB0y): ", 0), 0u) << lines[0];
    // SINH alone would draw a warning, so the empty result shows that nothing behind the invalid
    // term is looked at.
    EXPECT_TRUE(LintFormula("xy+SINH(x)", false).empty()) << "the parser gives up at xy";
}

// A warning quotes the formula with its control characters escaped; the Windows-1252 bytes
// that stand for C1 controls (81, 8D, 8F, 90, 9D) are escaped as those.
TEST(RenderLint, ShowsTheFormulasControlCharactersEscaped)
{
    const struct {
        const char* formula;
        bool postfix;
        const char* start;
    } cases[] = {
        {"FOO\x1B(x)", false, "FOO\\x1B(x) is read as (x): FOO\\x1B is no function"},
        {"-SIN\x07\t(x)", false, "-SIN\\x07\\x09(x) is read as (x): SIN\\x07\\x09 is no function"},
        {"x -SIN\x7F", true, "-SIN\\x7F takes its argument unchanged: SIN\\x7F is no function"},
        {"FOO\x81\x85(x)", false, "FOO\\u0081\xE2\x80\xA6(x) is read as (x)"},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> lines = LintFormula(c.formula, c.postfix);
        ASSERT_EQ(lines.size(), 1u) << c.start;
        EXPECT_EQ(lines[0].rfind(c.start, 0), 0u) << lines[0];
    }
}

}  // namespace
}  // namespace quorvane::render
