/*
 * Checks the lines FormulaHints returns for a formula, as exact text and against the calcwright
 * parser. Two tables drive this: one gives the meant value at x = 2, y = 3 as a number, the other
 * as a C++ function tried at several points. The tests cut a hint into quoted piece, reading and
 * rewrite, put these back into the formula and evaluate the result. The wording of a hint is
 * therefore also a format that is split here. Further tests cover formulas without hints, failing
 * formulas, the cap on lines and huge inputs; the last one compares the FormulaFunctions table
 * with the parser.
 */
#include "ParsedValue.h"
#include "plot/modFormulaHints.h"

#include <gtest/gtest.h>

#include <calcwright/CParser.h>
#include <calcwright/Functions.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "DeepInputSupport.h"

namespace quorvane {
namespace {

// Marks "no value": a LintCase without a number to check, a meaning outside its domain, or an
// operation that fails in Apply. NaN compares unequal even to itself, so code that looks for it
// must use std::isnan, not ==.
constexpr double kNotMeant = std::numeric_limits<double>::quiet_NaN();

// One formula with the complete list of lines it must draw, in order. An empty list says the
// formula must draw none. A meant of kNotMeant switches off the check of the rewrite but not the
// check of the reading.
struct LintCase {
    const char* formula;
    bool postfix;
    std::vector<std::string> warnings;
    double meant;  // the usual notation's value at x = 2, y = 3, which the rewrite must give
};

// The shared middle part of a warning. It opens with ": ", where the tests end the reading, and
// closes with "; write ", where they start the rewrite, so both separators must stay as they are.
const std::string kSignBracket = ": a sign in front of \"(\" goes only to the first number or name inside; write ";
// The variant for a bracket that already starts with a sign. The outer sign is lost there: -(-x)
// is read as (-x), which is -2 at x = 2, while 2 was meant.
const std::string kSignLost = ": a sign in front of \"(\" goes to the first number or name inside, and the sign "
                              "there takes its place; write ";
const std::string kPasses = "an unknown function passes its argument through";
// The names of the parser's functions, in its order.
std::vector<std::string> FunctionNames()
{
    std::vector<std::string> names;
    // Copies each name into a string of its own, so the result can be extended and compared by
    // value. The order is kept, because the last test compares this list with the table's order.
    for (const calcwright::FunctionInfo& function : calcwright::Functions())
        names.emplace_back(function.Name);
    return names;
}

// Built once at start-up by a lambda called on the spot. It ends the warning for an unknown name
// that has no known replacement, such as FOO, where the line lists the functions instead of giving
// a rewrite.
const std::string kFunctions = [] {
    std::string text = "; the functions are";
    for (const std::string& name : FunctionNames())
        text += " " + name;
    return text;
}();

// The table is a local static, built at the first call. The test bodies make that call after
// start-up, so kFunctions and the other strings defined at namespace scope are already filled in
// when the lines are put together.
const std::vector<LintCase>& Cases()
{
    // As a worked entry, x*-(2+3) is read as x*(-2+3), which is 2 at x = 2, while -10 was meant.
    // The rewrite is (0-(2+3)) with outer brackets because an operator stands before it; at the
    // start of a formula 0-(2+3) is enough.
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
         {"SINH(x) is read as (x): SINH is no function the evaluator knows, and " + kPasses +
          "; write (EXP(x)-1/EXP(x))/2"},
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
         {"-SINH takes its argument unchanged: SINH is no function the evaluator knows, and " + kPasses +
          "; write x EXP 1 x EXP / - 2 / -1 * for x -SINH"},
         kNotMeant},
    };
    return cases;
}

// Ends each line with a line break, so a failed comparison prints the lists as readable text. An
// empty list gives "", which is how other tests express that a formula draws no hint.
std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// Computes the formula at x = 2, y = 3 with a parser of its own, so no variable or error carries
// over from an earlier call. Errors are reported as test failures, but a value is still returned.
double Evaluate(const std::string& formula, bool postfix = false)
{
    calcwright::CParser parser;
    parser.Variables()->Add("x", 2);
    parser.Variables()->Add("y", 3);
    const calcwright::ParseErrors code = postfix ? parser.ParsePostfix(formula) : parser.ParseInfix(formula);
    EXPECT_EQ(code, calcwright::PE_NoError) << formula;
    const double value = parser.Execute();
    // LastError has to be asked after Execute: a formula can parse and still fail when it is
    // computed, for instance in a division by zero.
    EXPECT_EQ(parser.LastError(), calcwright::PE_NoError) << formula;
    return value;
}

// Removes spaces but not tabs. Warnings quote the formula without its blanks: for "COS(x) * - ( y
// + 1 )" the quoted piece is "-(y+1)", which would not be found in the formula as typed.
std::string WithoutBlanks(std::string text)
{
    std::erase(text, ' ');
    return text;
}

// Text with the first Piece replaced by By.
std::string Replaced(std::string text, const std::string& piece, const std::string& by)
{
    const auto at = text.find(piece);
    // EXPECT rather than ASSERT, since the ASSERT macros return without a value and cannot stand
    // in a function that returns a string. A missing piece is reported, and the text goes back
    // unchanged.
    EXPECT_NE(at, std::string::npos) << piece << " in " << text;
    return at == std::string::npos ? text : text.replace(at, piece.size(), by);
}

TEST(FormulaHints, WarnsWhereTheLanguageReadsOtherwiseThanUsual)
{
    // Compares whole lines, their number and their order. The later tests take the texts in the
    // table as given, so this comparison is what ties them to the output of FormulaHints.
    for (const LintCase& c : Cases())
        EXPECT_EQ(Joined(FormulaHints(c.formula, c.postfix)), Joined(c.warnings)) << c.formula;
}

// For every infix warning "PIECE is read as READING: ...; write REWRITE": the formula with
// READING in place of PIECE computes what the formula computes, and with REWRITE in place of
// it what the usual notation means; the rewritten formula draws no warning.
TEST(FormulaHints, ReadingsAreWhatTheParserComputesAndRewritesWhatWasMeant)
{
    for (const LintCase& c : Cases()) {
        // Swapping one piece corrects the whole formula if that piece is its one misreading, so
        // entries with several warnings are left out. Entries without a warning have nothing to
        // swap, and postfix warnings carry no "is read as" part.
        if (c.postfix || c.warnings.size() != 1)
            continue;
        const std::string formula = WithoutBlanks(c.formula);
        const std::string& line = c.warnings[0];
        const auto readAt = line.find(" is read as ");
        // The search begins at the reading, so a ": " further to the left cannot be taken for its
        // end. If no reading was found, this search starts past the end and finds nothing either,
        // and the next line stops the test.
        const auto reasonAt = line.find(": ", readAt);
        ASSERT_NE(readAt, std::string::npos) << line;
        const std::string piece = line.substr(0, readAt);
        // 12 is the length of " is read as ". In "-(2+3) is read as (-2+3): ..." readAt is 6 and
        // reasonAt is 24, so the reading is the 6 characters from position 18, "(-2+3)".
        const std::string reading = line.substr(readAt + 12, reasonAt - readAt - 12);
        // Shows that the warning tells the truth about the parser: for -(2+3) both sides compute
        // 1, not the -5 that was meant.
        EXPECT_DOUBLE_EQ(Evaluate(Replaced(formula, piece, reading)), Evaluate(formula)) << c.formula;

        // Searches from the right because the rewrite is the last part of the line. The 8 added
        // further down is the length of "; write ".
        const auto writeAt = line.rfind("; write ");
        if (std::isnan(c.meant) || writeAt == std::string::npos)
            continue;
        const std::string rewritten = Replaced(formula, piece, line.substr(writeAt + 8));
        // The rewrite alone goes in place of the piece, so it must also hold within its
        // surroundings. For x/-SIN(x) the result is x/(-1*SIN(x)), and without the outer brackets
        // the division would end before the product.
        EXPECT_DOUBLE_EQ(Evaluate(rewritten), c.meant) << rewritten;
        // Following the advice must not lead to the next warning, so the corrected formula has to
        // come back with an empty list.
        EXPECT_TRUE(FormulaHints(rewritten, false).empty()) << rewritten;
    }
}

// The hints take a name for a function exactly when the evaluator does something with it:
// an unknown name hands its argument on unchanged.
TEST(FormulaHints, KnowsTheFunctionsTheEvaluatorKnows)
{
    std::vector<std::string> names = FunctionNames();
    // Adds known names in other letter cases and names that are unknown. SI is the beginning of
    // SIN, and LOGN starts with LOG, so a comparison that looked at part of a name would show up
    // here.
    names.insert(names.end(), {"sin", "Sqr", "SINH", "SQRT", "ATAN", "FOO", "SI", "LOGN"});
    for (const std::string& name : names) {
        const std::string formula = name + "(x)";
        calcwright::CParser parser;
        // A negative fraction, because a known function must not return its argument here. At 0.5
        // ABS would do so and look like an unknown name; at -0.5 it gives 0.5.
        parser.Variables()->Add("x", -0.5);
        ASSERT_EQ(parser.ParseInfix(formula), calcwright::PE_NoError) << formula;
        const double value = parser.Execute();
        // An unknown name is recognised by the result: the evaluation succeeds and the value is
        // exactly -0.5. A known function that fails at -0.5 is not counted as passing its argument
        // through, thanks to the check of the error.
        const bool passedThrough = parser.LastError() == calcwright::PE_NoError && value == -0.5;
        EXPECT_EQ(!FormulaHints(formula, false).empty(), passedThrough) << formula;
        // The same name in postfix notation must get the same verdict, so the two notations cannot
        // differ in which functions they know.
        EXPECT_EQ(!FormulaHints("x " + std::string(name), true).empty(), passedThrough) << name;
    }
}

TEST(FormulaHints, ShowsTheFormulaInUtf8AndStopsAtAnInvalidTerm)
{
    // "^^" is read as the exclusive or, "\xB0" in Windows-1252: U+00B0 in the warning.
    const std::vector<std::string> lines = FormulaHints("FOO(x^^y)", false);
    ASSERT_EQ(lines.size(), 1u);
    // rfind with position 0 can match at the start alone, so this checks how the line begins and
    // leaves the rest open. The single Windows-1252 byte B0 must appear as the two UTF-8 bytes C2
    // B0.
    EXPECT_EQ(lines[0].rfind("FOO(x\xC2\xB0y) is read as (x\xC2\xB0y): ", 0), 0u) << lines[0];
    const std::vector<std::string> failed = FormulaHints("xy+SINH(x)", false);
    ASSERT_EQ(failed.size(), 1u) << "the parser gives up at xy: no hint of SINH";
    EXPECT_EQ(failed[0].rfind("xy+SINH(x) does not parse at character 1 (\"xy\"): ", 0), 0u) << failed[0];
}

// A warning quotes the formula with its control characters escaped; the Windows-1252 bytes
// that stand for C1 controls (81, 8D, 8F, 90, 9D) are escaped as those.
TEST(FormulaHints, ShowsTheFormulasControlCharactersEscaped)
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
        const std::vector<std::string> lines = FormulaHints(c.formula, c.postfix);
        // ASSERT, as the next line reads lines[0], which does not exist in an empty list.
        ASSERT_EQ(lines.size(), 1u) << c.start;
        EXPECT_EQ(lines[0].rfind(c.start, 0), 0u) << lines[0];
    }
}

// ---- the hints checked at several points against the parser --------------------------------

const auto& kPoints = kCheckPoints;

// Gives the formula's value at one point, or nothing where it does not parse or its evaluation
// fails. Unlike Evaluate it reports no test failure, so tests can also ask for formulas that must
// fail.
std::optional<double> ValueAt(const std::string& formula, bool postfix, double x, double y)
{
    return ParsedValueAt(formula, postfix, x, y);
}

// Two failures count as the same result, and a failure differs from every value. Otherwise the
// tolerance is relative: two values near 1000 may be about 1e-9 apart. It absorbs rounding where
// the C++ meaning calculates in another order than the parser, as -x*x*y does for 0-x^2*y.
bool Same(std::optional<double> a, std::optional<double> b)
{
    if (!a || !b)
        return !a && !b;
    return *a == *b || std::abs(*a - *b) <= 1e-12 * std::max(std::abs(*a), std::abs(*b));
}

// What a formula was meant to compute; NaN where that fails too.
using Meaning = double (*)(double x, double y);

// Turns NaN into "no value", the form in which ValueAt reports a failure. So -sqrt(x) at a
// negative x agrees with a formula whose evaluation fails there, and Same can compare the two.
std::optional<double> Meant(Meaning meant, double x, double y)
{
    const double value = meant(x, y);
    return std::isnan(value) ? std::nullopt : std::optional<double>(value);
}

// The language's own values for P and E, with the digits it uses. The full pi would not do: it
// differs from 3.1415926535 by about 3e-11 of its value, more than the 1e-12 that Same allows.
constexpr double kP = 3.1415926535;
constexpr double kE = 2.718;

// Rounds to a whole number before the conversion, which alone would cut off the fraction. In the
// default rounding mode a half goes to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. The
// value must fit in 32 bits.
int32_t Whole(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

// Like LintCase, but with a function instead of one number as the meaning, so the comparison runs
// over several points. The flag misread is stated by hand and checked, which also tests the entry
// itself.
struct HintCase {
    const char* formula;  // without blanks: the hints quote the formula as the parser reads it
    bool postfix;
    std::vector<std::string> hints;
    Meaning meant;  // what the rewrite computes; nullptr where a hint gives none
    bool misread;   // the formula computes otherwise than meant somewhere
};

// Follows the reading of a sign before a power: -x^2 is read as (-x)^2, which is 4 at x = 2, while
// -4 was meant.
const std::string kPowerSign =
    ": a sign in front of the base of \"^\" goes to the base alone, before the power; write ";
// Explains why 2x is not a product: of the two values the last one, x, remains and the 2 is
// dropped.
const std::string kSideBySide =
    ": operands side by side are not multiplied, and all but the last value are dropped; write ";
// Follows the pair of operators the warning names. For 1+x^2*3 the "*" takes 1+x^2 as its left
// side, giving 15 at x = 2 instead of 13.
const std::string kTakesAll = " takes all before it as its left side; write ";
const std::string kTwoTimes = " is no power: \"**\" is two multiplications in a row, and the second lacks an operand; "
                              "write ";
// The value in brackets after P is an explanation, not part of the rewrite. Parts cuts the rewrite
// at " (", which leaves P.
const std::string kNoPi = " is no constant: a name of two or more letters is a function and must be followed by "
                          "\"(\", so the formula does not parse; write P (3.1415926535)";
const std::string kNoExponent = " is no number: the formula language has no exponent notation, and reads ";
// This text and the next are complete hints with the wording for the window, the default of
// FormulaHints. They quote no piece and give no rewrite, so the tests treat them separately and do
// not pass them to Parts.
const std::string kLooksPostfix =
    "the formula looks like postfix notation, which the infix notation selected cannot compute; choose Settings: Use "
    "Postfix Notation";
const std::string kLooksInfix =
    "the formula looks like infix notation, which the postfix notation selected cannot compute; choose Settings: Use "
    "Infix Notation";

// Entries need a meaning if their single hint gives a rewrite, since that rewrite is evaluated.
// Those with nullptr either give none or, like 2x+-y^2, hold two misreadings that one replacement
// cannot correct.
const std::vector<HintCase>& HintCases()
{
    // A hint does not imply a wrong value. SIN(-x^3) is read with (-x)^3, which equals -(x^3), so
    // its misread is false although the hint is given. SIN(x)) is false as well, because nothing
    // stands after the stray bracket that could be lost.
    static const std::vector<HintCase> cases = {
        // a sign in front of a power's base
        {"-x^2",
         false,
         {"-x^2 is read as (-x)^2" + kPowerSign + "0-x^2"},
         [](double x, double) { return -x * x; },
         true},
        {"EXP(-x^2-y^2)",
         false,
         {"-x^2 is read as (-x)^2" + kPowerSign + "0-x^2"},
         [](double x, double y) { return std::exp(-x * x - y * y); },
         true},
        {"2*-x^2",
         false,
         {"-x^2 is read as (-x)^2" + kPowerSign + "(0-x^2)"},
         [](double x, double) { return -2 * x * x; },
         true},
        {"y+-x^2",
         false,
         {"-x^2 is read as (-x)^2" + kPowerSign + "(0-x^2)"},
         [](double x, double y) { return y - x * x; },
         true},
        {"x--y^2",
         false,
         {"-y^2 is read as (-y)^2" + kPowerSign + "(0-y^2)"},
         [](double x, double y) { return x + y * y; },
         true},
        {"-x^2*y",
         false,
         {"-x^2 is read as (-x)^2" + kPowerSign + "0-x^2"},
         [](double x, double y) { return -x * x * y; },
         true},
        {"SIN(-x^3)",
         false,
         {"-x^3 is read as (-x)^3" + kPowerSign + "0-x^3"},
         [](double x, double) { return std::sin(-x * x * x); },
         false},
        {"-(x)^2",
         false,
         {"-(x)^2 is read as (-x)^2" + kPowerSign + "0-(x)^2"},
         [](double x, double) { return -x * x; },
         true},
        {"-2^x",
         false,
         {"-2^x is read as (-2)^x" + kPowerSign + "0-2^x"},
         [](double x, double) { return -std::pow(2, x); },
         true},
        {"-x?2",
         false,
         {"-x?2 is read as (-x)?2: a sign in front of the base of \"?\" goes to the base alone, before the root; write "
          "0-x?2"},
         [](double x, double) { return -std::sqrt(x); },
         true},
        // brackets closed at the end or left out
        {"SIN(x",
         false,
         {"SIN(x is read as SIN(x): the \"(\" at character 4 is not closed, so the formula closes it at its end"},
         nullptr,
         false},
        {"((x+1)*(y",
         false,
         {"((x+1)*(y is read as ((x+1)*(y)): 2 brackets are not closed, the first at character 1, so the formula "
          "closes them at its end"},
         nullptr,
         false},
        {"SIN(",
         false,
         {"SIN( is read as SIN(0): the \"(\" at character 4 is not closed, so the formula closes it at its end"},
         nullptr,
         false},
        {"x*(-",
         false,
         {"(- is read as (-0): the \"(\" at character 3 is not closed, so the formula closes it at its end"},
         nullptr,
         false},
        {"-)x",
         false,
         {"-)x computes nothing: the \")\" at character 2 closes no \"(\", so the formula ends there, and x after it "
          "is left out; add the \"(\" it closes, or write -x"},
         [](double x, double) { return -x; },
         true},
        {"SIN(x))",
         false,
         {"SIN(x)) is read as SIN(x): the \")\" at character 7 closes no \"(\", so the formula ends there; write "
          "SIN(x)"},
         [](double x, double) { return std::sin(x); },
         false},
        {"SIN(x))*2",
         false,
         {"SIN(x))*2 is read as SIN(x): the \")\" at character 7 closes no \"(\", so the formula ends there, and *2 "
          "after it is left out; add the \"(\" it closes, or write SIN(x)*2"},
         [](double x, double) { return 2 * std::sin(x); },
         true},
        {"1+x)*y",
         false,
         {"1+x)*y is read as 1+x: the \")\" at character 4 closes no \"(\", so the formula ends there, and *y after it "
          "is left out; add the \"(\" it closes, or write 1+x*y"},
         [](double x, double y) { return 1 + x * y; },
         true},
        {")x",
         false,
         {")x computes nothing: the \")\" at character 1 closes no \"(\", so the formula ends there, and x after it is "
          "left out; add the \"(\" it closes, or write x"},
         [](double x, double) { return x; },
         true},
        // the other notation
        {"xy*",
         false,
         {"xy* does not parse at character 1 (\"xy\"): variables and constants have one letter, and side by side "
          "they are not multiplied"},
         nullptr,
         false},
        {"x y *", false, {kLooksPostfix}, [](double x, double y) { return x * y; }, true},
        {"2 x * y SIN +", false, {kLooksPostfix}, [](double x, double y) { return 2 * x + std::sin(y); }, true},
        {"x LN", false, {kLooksPostfix}, [](double x, double) { return x > 0 ? std::log(x) : kNotMeant; }, true},
        {"x*y/4", true, {kLooksInfix}, [](double x, double y) { return x * y / 4; }, true},
        {"SIN(x)*COS(y)", true, {kLooksInfix}, [](double x, double y) { return std::sin(x) * std::cos(y); }, true},
        {"x * y", true, {kLooksInfix}, [](double x, double y) { return x * y; }, true},
        {"SIN(x", true, {kLooksInfix}, [](double x, double) { return std::sin(x); }, true},
        // spellings of other languages
        {"x**2", false, {"x**2" + kTwoTimes + "x^2"}, [](double x, double) { return x * x; }, true},
        {"(x+y)**2",
         false,
         {"(x+y)**2" + kTwoTimes + "(x+y)^2"},
         [](double x, double y) { return (x + y) * (x + y); },
         true},
        {"pi*x", false, {"pi" + kNoPi}, [](double x, double) { return kP * x; }, true},
        {"2*PI*y", false, {"PI" + kNoPi}, [](double, double y) { return 2 * kP * y; }, true},
        {"x 2 **",
         true,
         {"** takes its argument unchanged: \"**\" is no operator (the power is ^), and " + kPasses + "; write ^"},
         [](double x, double) { return x * x; },
         true},
        {"pi x *",
         true,
         {"pi takes its argument unchanged: pi is no constant but a function name the evaluator does not know; write "
          "P (3.1415926535)"},
         [](double x, double) { return kP * x; },
         true},
        {"x -Pi *",
         true,
         {"-Pi takes its argument unchanged: Pi is no constant but a function name the evaluator does not know; write "
          "-P (3.1415926535)"},
         [](double x, double) { return -kP * x; },
         true},
        {"1e5*x",
         false,
         {"1e5" + kNoExponent + "e5 apart from 1; write 100000"},
         [](double x, double) { return 100000 * x; },
         true},
        {"x*2.5e-3",
         false,
         {"2.5e-3" + kNoExponent + "e-3 apart from 2.5; write 0.0025"},
         [](double x, double) { return 0.0025 * x; },
         true},
        {"2.5E+2-x",
         false,
         {"2.5E+2" + kNoExponent + "E+2 apart from 2.5; write 250"},
         [](double x, double) { return 250 - x; },
         true},
        // operands side by side
        {"2x",
         false,
         {"2x has no operator between 2 and x" + kSideBySide + "2*x"},
         [](double x, double) { return 2 * x; },
         true},
        {"3SIN(x)",
         false,
         {"3SIN(x) has no operator between 3 and SIN(x)" + kSideBySide + "3*SIN(x)"},
         [](double x, double) { return 3 * std::sin(x); },
         true},
        {"(x+1)(y-1)",
         false,
         {"(x+1)(y-1) has no operator between (x+1) and (y-1)" + kSideBySide + "(x+1)*(y-1)"},
         [](double x, double y) { return (x + 1) * (y - 1); },
         true},
        {"x(y+1)",
         false,
         {"x(y+1) has no operator between x and (y+1)" + kSideBySide + "x*(y+1)"},
         [](double x, double y) { return x * (y + 1); },
         true},
        {"E(x)",
         false,
         {"E(x) has no operator between E and (x)" + kSideBySide + "E*(x)"},
         [](double x, double) { return kE * x; },
         true},
        // an operator after a tighter one
        {"1+x^2*3",
         false,
         {"1+x^2*3 is read as (1+x^2)*3: an operator after a tighter one (\"*\" after \"^\")" + kTakesAll +
          "1+(x^2*3)"},
         [](double x, double) { return 1 + 3 * x * x; },
         true},
        {"1-x^2*y",
         false,
         {"1-x^2*y is read as (1-x^2)*y: an operator after a tighter one (\"*\" after \"^\")" + kTakesAll +
          "1-(x^2*y)"},
         [](double x, double y) { return 1 - x * x * y; },
         true},
        {"x*y+x^2*3",
         false,
         {"x*y+x^2*3 is read as (x*y+x^2)*3: an operator after a tighter one (\"*\" after \"^\")" + kTakesAll +
          "x*y+(x^2*3)"},
         [](double x, double y) { return x * y + 3 * x * x; },
         true},
        {"1+2*3^x/3",
         false,
         {"1+2*3^x/3 is read as (1+2*3^x)/3: an operator after a tighter one (\"/\" after \"^\")" + kTakesAll +
          "1+(2*3^x/3)"},
         [](double x, double) { return 1 + 2 * std::pow(3, x) / 3; },
         true},
        {"x+y&3*2",
         false,
         {"x+y&3*2 is read as (x+y&3)*2: an operator after a tighter one (\"*\" after \"&\")" + kTakesAll +
          "x+(y&3*2)"},
         [](double x, double y) { return x + (Whole(y) & 3) * 2; },
         true},
        {"SIN(1+x^2*3)",
         false,
         {"1+x^2*3 is read as (1+x^2)*3: an operator after a tighter one (\"*\" after \"^\")" + kTakesAll +
          "1+(x^2*3)"},
         [](double x, double) { return std::sin(1 + 3 * x * x); },
         true},
        {"(1-x^2*3)/y",
         false,
         {"1-x^2*3 is read as (1-x^2)*3: an operator after a tighter one (\"*\" after \"^\")" + kTakesAll +
          "1-(x^2*3)"},
         [](double x, double y) { return (1 - 3 * x * x) / y; },
         true},
        // several at once, in the order of the text
        {"2x+-y^2",
         false,
         {"2x has no operator between 2 and x" + kSideBySide + "2*x",
          "-y^2 is read as (-y)^2" + kPowerSign + "(0-y^2)"},
         nullptr,
         true},
    };
    return cases;
}

// The parts of a hint: the piece of the formula it quotes, how the parser reads that piece (if
// the hint says), and the rewrite (if it gives one).
struct HintParts {
    std::string piece;
    std::optional<std::string> reading;
    // The replacement for the piece alone, not for the whole formula, and without an explanation
    // in brackets behind it.
    std::optional<std::string> rewrite;
};

// Splits a hint at its fixed phrases. The line must contain at least one of the markers below:
// without one, end stays npos and the call of compare throws std::out_of_range. The lines on the
// other notation have none, so callers must sort them out first.
HintParts Parts(const std::string& line)
{
    HintParts parts;
    // npos is the largest value of its type, so std::min ignores markers that are not found and
    // keeps the leftmost that is. Leftmost matters: "pi takes its argument unchanged: pi is no
    // constant" holds two markers, and the piece ends at the first.
    std::size_t end = std::string::npos;
    for (const char* marker :
         {" is read as ", " computes nothing", " is no ", " has no operator", " takes its argument", " does not parse"})
        end = std::min(end, line.find(marker));
    parts.piece = line.substr(0, end);
    // For "-x^2 is read as (-x)^2: ..." end is 4, the reading starts at 16, and the ": " at 22
    // leaves 6 characters, "(-x)^2". The other markers leave the reading empty.
    if (line.compare(end, 12, " is read as ") == 0)
        parts.reading = line.substr(end + 12, line.find(": ", end) - end - 12);
    // The last " write " counts, which finds both "; write " and "or write ". The rewrite runs
    // from the 7 characters behind it to the next " (" or, if there is none, to the end, because
    // substr shortens a length that is too large. The rewrites hold no blanks, so a bracket of
    // their own, as in 1+(x^2*3), does not cut them.
    if (const auto write = line.rfind(" write "); write != std::string::npos)
        parts.rewrite = line.substr(write + 7, line.find(" (", write + 7) - write - 7);
    return parts;
}

TEST(FormulaHints, SayWhatTheFormulaComputesAndHowToWriteWhatWasMeant)
{
    for (const HintCase& c : HintCases()) {
        const std::vector<std::string> hints = FormulaHints(c.formula, c.postfix);
        EXPECT_EQ(Joined(hints), Joined(c.hints)) << c.formula;
        if (c.meant == nullptr)
            continue;
        // One point with a different value is enough to call the formula misread. Comparing with
        // the stated flag works both ways: it finds a wrong meaning in the table as well as a
        // parser that reads the formula in another way than the hint says.
        bool misread = false;
        for (auto [x, y] : kPoints)
            misread = misread || !Same(ValueAt(c.formula, c.postfix, x, y), Meant(c.meant, x, y));
        EXPECT_EQ(misread, c.misread) << c.formula;
    }
}

// "PIECE is read as READING": the formula with READING in place of PIECE computes what the
// formula computes, at every point; "write REWRITE": with REWRITE in its place, what was meant,
// and the rewritten formula draws no hint. A formula in the other notation computes what was
// meant there, and nothing in the notation selected.
TEST(FormulaHints, ReadingsAndRewritesAreCheckedAgainstTheParser)
{
    for (const HintCase& c : HintCases()) {
        for (const std::string& line : c.hints) {
            // These lines have no piece to replace, so the whole formula is computed in both
            // notations instead. The continue further down also keeps them away from Parts, which
            // cannot split them.
            if (line.rfind("the formula looks like", 0) == 0) {
                for (auto [x, y] : kPoints) {
                    EXPECT_FALSE(ValueAt(c.formula, c.postfix, x, y)) << c.formula;
                    EXPECT_TRUE(Same(ValueAt(c.formula, !c.postfix, x, y), Meant(c.meant, x, y))) << c.formula;
                }
                continue;
            }
            const HintParts parts = Parts(line);
            // The reading is checked even when the formula has several hints, because each
            // describes its own piece and must leave the value as it is. Failures count too: where
            // the formula has no value, its reading must have none.
            if (parts.reading) {
                const std::string read = Replaced(c.formula, parts.piece, *parts.reading);
                for (auto [x, y] : kPoints)
                    EXPECT_TRUE(Same(ValueAt(read, c.postfix, x, y), ValueAt(c.formula, c.postfix, x, y)))
                        << c.formula << " as " << read << " at " << x << ", " << y;
            }
            // With two hints, applying one rewrite still leaves the other misreading in place, so
            // neither the value nor the absence of hints could be expected.
            if (!parts.rewrite || c.hints.size() != 1)
                continue;
            // A single hint with a rewrite needs a meaning in the table. Without this check an
            // incomplete new entry would call a null function pointer below.
            ASSERT_NE(c.meant, nullptr) << c.formula;
            const std::string rewritten = Replaced(c.formula, parts.piece, *parts.rewrite);
            for (auto [x, y] : kPoints)
                EXPECT_TRUE(Same(ValueAt(rewritten, c.postfix, x, y), Meant(c.meant, x, y)))
                    << rewritten << " at " << x << ", " << y;
            // The rewritten formula must be free of all hints, not just of the one it answers, so
            // that a user who follows the advice is done.
            EXPECT_EQ(Joined(FormulaHints(rewritten, c.postfix)), "") << rewritten;
        }
    }
}

// Formulas that mean what they say, in the notation they are written in.
TEST(FormulaHints, OrdinaryFormulasGetNone)
{
    // Many of these are near neighbours of formulas that do draw a hint. 1-x^2*y gets one, but
    // 0-x^2*y does not: with a 0 in front both groupings agree, and at x = 2, y = 3 (0-4)*3 and
    // 0-(4*3) are both -12. Likewise -x*y is the same product wherever the sign goes.
    const char* const infix[] = {
        "x*y",
        "SIN(x)*COS(y)",
        "x^2-y^2",
        "EXP(0-x^2-y^2)",
        "x*y+SIN(x)",
        "x/(1+y*y)",
        "1/(1+x^2+y^2)",
        "SQR(x^2+y^2)",
        "(x+1)*(y-1)",
        "2*x^2+1",
        "x^2*3+1",
        "1+2*3",
        "ATN(y/x)",
        "LN(ABS(x)+1)",
        "SIN(P*x)",
        "E^x",
        "NOT(x)&3",
        "x\\2+y%3",
        "-x*y",
        "-2*x",
        "2*-x",
        "x*-1",
        "2^-x",
        "(-x)^2",
        "0-x^2",
        "x-y^2",
        "-x+y^2",
        "x",
        "-x",
        "(x)",
        "SGN(x)*FIX(y)",
        "x&&y",
        "6^^x",
        "-1*SIN(x)",
        "0-SIN(x)",
        "ln(x)",
        "Log(y)",
        "sin(x)+Ln(y)",
        "y*E",
        "p",
        "e",
        "x^2+y^2",
        " x * y ",
        "SIN ( x ) ",
        "2^3^x",
        "x*(0-x^2)",
        "-(x)*y",
        "1-2-x",
        "x^y*2",
        "(1+x^2)*3",
        "1+(x^2*3)",
        "x*y^2*2",
        "SIN(x)^2+COS(y)^2",
        "COS(x*y)/(1+x*x)",
        "LOG(x)",
        "SQR(x)",
        "x/y",
        "1+2&3",
        "TAN(x)-y",
        "ABS(x)-ABS(y)",
        "0-x^2*y",
        "EXP(0-x^2*3-y)",
        "0+x^2/3",
        "(0-x^2*y)*2",
    };
    for (const char* formula : infix)
        EXPECT_EQ(Joined(FormulaHints(formula, false)), "") << formula;
    // Postfix has rules of its own: a sign belongs to the number or name behind it, as in "-5 abs"
    // and "x -x +", and "1E3 x *" must draw no hint, although infix formulas get one for a number
    // with an exponent.
    const char* const postfix[] = {
        "x y *", "x y * SIN", "x SIN y COS *", "2 x * y SIN +", "x y * 2 -", "-5 abs", "x -x +",
        "x",     "-x",        "1E3 x *",       "x 2 ^",         "x y ^^",    "x LN",   "  x y +  ",
        "2.5",   "P x *",     "x 0.5 ?",       "x y &&",        "x ABS SQR", "e x ^",  "x y - 2 *",
    };
    for (const char* formula : postfix)
        EXPECT_EQ(Joined(FormulaHints(formula, true)), "") << formula;
}

// A formula that does not parse, or whose evaluation fails everywhere, gets only the hints
// that name the likely cause of the failure (the spellings, where the parse failed); none that
// describe what it computes.
TEST(FormulaHints, FailingFormulasGetOnlyTheSpellingHints)
{
    // The starts give the number and the order of the hints as well as their beginnings. An empty
    // list is a claim of its own: z*x fails, but no hint names a cause. In -pi^2 the sign before
    // the power goes unmentioned, because the formula computes nothing that could be described.
    const struct {
        const char* formula;
        std::vector<std::string> starts;
    } cases[] = {
        {"x y", {"xy does not parse at character 1 (\"xy\")"}},
        {"SINH(x)+x y", {"SINH(x)+xy does not parse at character 9 (\"xy\")"}},
        {"-SIN(x)+ab", {"-SIN(x)+ab does not parse at character 9 (\"ab\")"}},
        {"xy^2", {"xy^2 does not parse at character 1 (\"xy\")"}},
        {"z*x", {}},
        {"LN(0-x-10)", {}},
        {"2-", {}},
        {"-pi^2", {"pi is no constant"}},
        {"-SIN(pi)", {"pi is no constant"}},
        {"x)+pi", {"pi is no constant"}},
        {"pi*x**2", {"pi is no constant", "x**2 is no power"}},
        {"x*z**2", {"z**2 is no power"}},
        {"x***2", {"** is no power: it is two multiplications in a row, and the second lacks an operand; write ^"}},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> hints = FormulaHints(c.formula, false);
        // Must stop the test on a difference, since the loop below uses the index of hints for
        // c.starts too. The message prints the hints, as the numbers alone would not show which
        // one is missing or extra.
        ASSERT_EQ(hints.size(), c.starts.size()) << c.formula << ":\n" << Joined(hints);
        for (std::size_t i = 0; i < hints.size(); ++i)
            EXPECT_EQ(hints[i].rfind(c.starts[i], 0), 0u) << c.formula << ": " << hints[i];
    }
}

// The other notation is named only where the selected one fails and the other computes the
// formula.
TEST(FormulaHints, TheOtherNotationOnlyWhereTheSelectedOneFails)
{
    // Cases with named false cover three situations: the selected notation works, as for "x y *"
    // in postfix; neither does, as for "x y * *"; or the formula reads alike in both, as for x
    // alone.
    const struct {
        const char* formula;
        bool postfix;
        bool named;
    } cases[] = {
        {"x LN", false, true},    {"2 3 +", false, true},   {"x y * y *", false, true}, {"-x y -", false, true},
        {"x - y", false, false},  {"2 x", false, false},    {"x y", false, false},      {"x y SINH", false, false},
        {"1 2 +-", false, false}, {"z y *", false, false},  {"x y * *", false, false},  {"x ( *", false, false},
        {"x*y", true, true},      {"x^2", true, true},      {"-x^2", true, true},       {"(x+y)/2", true, true},
        {"x", true, false},       {"-x", true, false},      {"x -y", true, false},      {"x y *", true, false},
        {"x*z", true, false},     {"x*y 1 +", true, false}, {"2 x*y", true, false},     {"x y - 2 *", true, false},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> hints = FormulaHints(c.formula, c.postfix);
        // A formula counts as named if the notation hint is the one line returned, since this hint
        // replaces the others.
        const bool named = hints.size() == 1 && hints[0].rfind("the formula looks like", 0) == 0;
        EXPECT_EQ(named, c.named) << c.formula << (c.postfix ? " in postfix" : " in infix") << ":\n" << Joined(hints);
        // Needed for the cases that expect no such hint: if it came together with other lines,
        // named would be false and the check above would pass.
        for (const std::string& hint : hints) {
            if (hint.rfind("the formula looks like", 0) == 0) {
                EXPECT_EQ(hints.size(), 1u) << c.formula << ": the hint stands alone";
            }
        }
    }
}

// The way to change the notation depends on where the formula was entered. HF_Renderer names the
// option --postfix, to be given or left out; the window wording names an entry in Settings.
TEST(FormulaHints, TheRendererNamesItsOption)
{
    EXPECT_EQ(FormulaHints("x y *", false, HF_Renderer),
              std::vector<std::string>{"the formula looks like postfix notation, which the infix notation selected "
                                       "cannot compute; give --postfix"});
    EXPECT_EQ(FormulaHints("x*y", true, HF_Renderer),
              std::vector<std::string>{"the formula looks like infix notation, which the postfix notation selected "
                                       "cannot compute; leave out --postfix"});
    // Pins the default of the third argument: calls that leave it out, as nearly all in these
    // tests do, get the window wording.
    EXPECT_EQ(FormulaHints("x y *", false), FormulaHints("x y *", false, HF_Window));
}

// A bracket's position counts the characters of the formula as given, blanks and doubled
// operators included, from 1.
TEST(FormulaHints, SayWhereTheBracketIsInTheFormulaAsGiven)
{
    // In "x ^^ y) + 1" the stray bracket is character 7 as typed. Without the blanks, and with ^^
    // read as a single character, it would be the fourth, so the position has to be carried over
    // from the text the user sees.
    const struct {
        const char* formula;
        const char* where;
    } cases[] = {
        {"SIN ( x + y", "the \"(\" at character 5 is not closed"},
        {"  (x", "the \"(\" at character 3 is not closed"},
        {"x ^^ y) + 1", "the \")\" at character 7 closes no \"(\""},
        {"(x && y)) * 2", "the \")\" at character 9 closes no \"(\""},
        {"((x) || (y", "2 brackets are not closed, the first at character 1"},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> hints = FormulaHints(c.formula, false);
        ASSERT_EQ(hints.size(), 1u) << c.formula << ":\n" << Joined(hints);
        // Looks for the phrase anywhere in the line, because the quoted formula stands before it.
        EXPECT_NE(hints[0].find(c.where), std::string::npos) << hints[0];
    }
}

// Thirty pieces of the form 2x would give thirty hints. The list is capped at kMaxFormulaHints
// lines, and the last of these is the count: 19 hints are kept and the line "and 11 more hints"
// stands for the rest.
TEST(FormulaHints, KeepTheFirstAndCountTheRest)
{
    std::string formula;
    for (int i = 0; i < 30; ++i)
        formula += "2x+";
    // Gives the last "+" its right operand. Without it the formula would fail, and failing
    // formulas do not get the hints on operands side by side.
    formula += "1";
    const std::vector<std::string> hints = FormulaHints(formula, false);
    ASSERT_EQ(hints.size(), kMaxFormulaHints);
    // The bound i + 1 leaves out the closing line with the count. It is written as an addition
    // because size() - 1 would wrap around to a huge number for an empty list.
    for (std::size_t i = 0; i + 1 < hints.size(); ++i)
        EXPECT_EQ(hints[i], "2x has no operator between 2 and x" + kSideBySide + "2*x");
    EXPECT_EQ(hints.back(), "and 11 more hints");
    EXPECT_EQ(FormulaHints(std::string(19 * 3, ' ') + "x", false).size(), 0u);
}

// Very long and deeply nested formulas take time in their length, on a small stack.
TEST(FormulaHints, LongAndDeepFormulasAreReadInTheirLength)
{
    // The stack is kept small on purpose: code that called itself once per open bracket would need
    // 200000 nested calls here and run out of it. The checks have to run inside the lambda for the
    // same reason.
    quorvane_testing::RunOnSmallStack([] {
        constexpr std::size_t kDepth = 200000;
        const std::string open = std::string(kDepth, '(') + "x";
        const std::vector<std::string> unclosed = FormulaHints(open, false);
        ASSERT_EQ(unclosed.size(), 1u);
        // The quotes keep the ends of the formula and of its reading.
        EXPECT_EQ(unclosed[0], std::string(48, '(') + "\u2026" + std::string(47, '(') + "x is read as " +
                                   std::string(48, '(') + "\u2026" + std::string(48, ')') + ": " +
                                   std::to_string(kDepth) +
                                   " brackets are not closed, the first at character 1, so the formula closes them at "
                                   "its end");

        std::string negated;
        for (std::size_t i = 0; i < kDepth / 2; ++i)
            negated += "-(";
        negated += "x" + std::string(kDepth / 2, ')');
        const std::vector<std::string> signs = FormulaHints(negated, false);
        ASSERT_EQ(signs.size(), kMaxFormulaHints);
        // Of the 100000 signs, the innermost stands before (x), where it changes nothing and draws
        // no hint. That leaves 99999; 19 are shown and one line counts the other 99980, which is
        // kDepth / 2 - kMaxFormulaHints.
        EXPECT_EQ(signs.back(), "and " + std::to_string(kDepth / 2 - kMaxFormulaHints) + " more hints");

        std::string calls;
        for (std::size_t i = 0; i < kDepth / 4; ++i)
            calls += "SINH(";
        calls += "x" + std::string(kDepth / 4, ')');
        EXPECT_EQ(FormulaHints(calls, false).size(), kMaxFormulaHints);
        // A single number of 200000 digits: here the length lies in one term and not in the
        // nesting. The parser rejects the number, and the hint must give its place, character 3
        // right after "x*", with both quotes shortened.
        const std::vector<std::string> number = FormulaHints("x*" + std::string(kDepth, '1'), false);
        ASSERT_EQ(number.size(), 1u);
        EXPECT_EQ(number[0].rfind("x*" + std::string(48, '1') + "\u2026 does not parse at character 3 (\"" +
                                      std::string(48, '1') + "\u2026" + std::string(48, '1') + "\"): the number is",
                                  0),
                  0u)
            << number[0].substr(0, 300);
    });
}

// A quote of at most kMaxQuotedCharacters characters is whole; a longer one keeps its first and
// last 48 around an ellipsis.
TEST(FormulaHints, QuoteLongPiecesByTheirEnds)
{
    const std::string ones99(99, '1');
    // "11...1x": the operands together are 100 characters, the rewrite 101.
    EXPECT_EQ(FormulaHints(ones99 + "x", false),
              std::vector<std::string>{ones99 + "x has no operator between " + ones99 + " and x" + kSideBySide +
                                       std::string(48, '1') + "\u2026" + std::string(46, '1') + "*x"});
    const std::string ones100(100, '1');
    // One digit more moves the limit. Now the formula of 101 characters is cut too, while its
    // operand of exactly 100 digits is still quoted whole. The rewrite looks the same as before,
    // since a quote shows the two ends and not how much is left out.
    EXPECT_EQ(FormulaHints(ones100 + "x", false),
              std::vector<std::string>{std::string(48, '1') + "\u2026" + std::string(47, '1') +
                                       "x has no operator between " + ones100 + " and x" + kSideBySide +
                                       std::string(48, '1') + "\u2026" + std::string(46, '1') + "*x"});
}

// However long the formula, each line of its hints stays short, and the hints cost time in the
// formula's length.
TEST(FormulaHints, LinesOfHugeFormulasStayShort)
{
    constexpr std::size_t kLength = 1 << 18;
    // Repeats the piece as often as it fits with the tail into kLength characters. With "x+" and
    // "x)" that is 131071 times, 262144 characters in all. The piece must not be empty, or the
    // loop would not end.
    const auto filled = [](const std::string& piece, const std::string& tail) {
        std::string formula;
        while (formula.size() + piece.size() + tail.size() <= kLength)
            formula += piece;
        return formula + tail;
    };
    const struct {
        const char* Name;
        std::string Formula;
        bool Postfix;
        // The expected number of lines, which shows whether the cap was reached: thousands of
        // signs or unknown names fill the list, while a single long bracket gives one hint.
        std::size_t Hints;
    } cases[] = {
        {"signs in front of brackets", filled("-(", "x"), false, kMaxFormulaHints},
        {"unknown functions", filled("SINH(", "x"), false, kMaxFormulaHints},
        {"a sign in front of a long bracket", "-(" + filled("x+", "x)"), false, 1},
        {"a long unknown name side by side", "2" + filled("x", "") + "(x)", false, 2},
        {"a stray bracket", filled("x+", "x)+x"), false, 1},
        {"a long unknown postfix function", "x " + filled("Q", ""), true, 1},
    };
    for (const auto& c : cases) {
        // Names the case in a failure message, since the formula itself is a quarter of a million
        // characters long.
        SCOPED_TRACE(c.Name);
        const std::vector<std::string> hints = FormulaHints(c.Formula, c.Postfix);
        EXPECT_EQ(hints.size(), c.Hints);
        for (const std::string& line : hints)
            EXPECT_LE(line.size(), 1200u) << line.substr(0, 300);
    }
}

// ---- the table of the language ---------------------------------------------------------------

// What the parser computes for a op b, by the arithmetic of the evaluator; NaN where it fails.
double Apply(char op, double a, double b)
{
    // The operators on whole numbers work on these rounded operands, the others on a and b as they
    // are. So 7.6\2 computes 8/2, while 7.6/2 keeps the fraction.
    const int32_t A = Whole(a), B = Whole(b);
    switch (op) {
    case '+':
        return a + b;
    case '-':
        return a - b;
    case '*':
        return a * b;
    case '/':
        return b == 0 ? kNotMeant : a / b;
    case '\\':
        // Tests the rounded divisor, because that is what divides: 0.4 rounds to 0 and fails here,
        // though it is not zero itself. The test must come first, as dividing integers by zero is
        // undefined in C++.
        return B == 0 ? kNotMeant : A / B;
    case '%':
        return B == 0 ? kNotMeant : A % B;
    case '^':
        return std::pow(a, b);
    case '?':
        // The root is a power with the inverse exponent, so 9?2 is 9 to the power 1/2, which is 3.
        // A degree of 0 has no inverse and counts as a failure.
        return b == 0 ? kNotMeant : std::pow(a, 1 / b);
    case '&':
        return A & B;
    case '|':
        return A | B;
    // The single byte as which the parser reads "^^", the exclusive or; 6^^3 is 5.
    case '\xB0':
        return A ^ B;
    default:
        return kNotMeant;
    }
}

TEST(FormulaFunctions, HoldsTheLanguageTheParserReads)
{
    // The two lists are collected in the loop and judged after it: the functions by name and
    // order, the operators by number and then by precedence, pair by pair.
    std::vector<std::string> functions;
    std::vector<const FormulaTerm*> operators;
    // The upper bound for the first operator. Each operator then lowers it to its own level, so a
    // table that is out of order fails at the first entry that binds tighter than the one before
    // it.
    int32_t lastLevel = 4;
    for (const FormulaTerm& term : FormulaFunctions()) {
        const std::string name(term.Name);
        EXPECT_FALSE(term.Meaning.empty()) << name;
        switch (term.Kind) {
        case FK_Function: {
            functions.push_back(name);
            // A known function does something with its argument, in either letter case; an
            // unknown one would pass it on.
            std::string lower = name;
            // The cast to unsigned char is needed because std::tolower is undefined for negative
            // values, and a plain char may be signed.
            for (char& c : lower)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            for (const std::string& spelled : {name, lower}) {
                const std::optional<double> value = ValueAt(spelled + "(x)", false, -0.5, 0);
                // A function may fail at -0.5, as a logarithm does; that also proves it known.
                // Returning -0.5 unchanged is the one result that does not.
                EXPECT_FALSE(value && *value == -0.5) << spelled;
            }
            break;
        }
        case FK_Constant: {
            // The value the meaning starts with, in either letter case.
            const double stated = std::stod(std::string(term.Meaning));
            EXPECT_EQ(ValueAt(name, false, 0, 0), stated) << name;
            // Adding 32 turns an ASCII capital into its small letter, so the names of constants in
            // the table must be single capitals.
            EXPECT_EQ(ValueAt(std::string(1, static_cast<char>(name[0] + 32)), false, 0, 0), stated) << name;
            EXPECT_FALSE(ValueAt(name + "I", false, 0, 0)) << "a name of two letters is no constant";
            break;
        }
        case FK_Operator:
            // Stops the test for a name of another length, because the precedence check at the end
            // uses the first character alone as the operator.
            ASSERT_EQ(term.Name.size(), 1u);
            EXPECT_LE(term.Level, lastLevel) << name << ": in order of precedence, the tightest first";
            lastLevel = term.Level;
            operators.push_back(&term);
            // An operator of two operands, the same in either notation.
            EXPECT_TRUE(ValueAt("6" + name + "3", false, 0, 0)) << name;
            // The operator must fail without its right operand. This tells an operator of two
            // operands from one that would be content with the 6.
            EXPECT_FALSE(ValueAt("6" + name, false, 0, 0)) << name;
            EXPECT_TRUE(Same(ValueAt("6" + name + "3", false, 0, 0), ValueAt("6 3 " + name, true, 0, 0))) << name;
            // An operator may have a second spelling, which must compute the same as the name in
            // the table. An empty text means it has none.
            if (!term.AlsoWritten.empty()) {
                EXPECT_TRUE(Same(ValueAt("6" + std::string(term.AlsoWritten) + "3", false, 0, 0),
                                 ValueAt("6" + name + "3", false, 0, 0)))
                    << term.AlsoWritten;
            }
            break;
        }
        // "7\2 is 3": every example of the meanings is what the parser computes.
        const std::string meaning(term.Meaning);
        // Group 1 is the expression, with room for one pair of brackets as in a function call;
        // group 3 is the number it must give. A full stop after the number is taken along, but
        // std::stod reads "3." as 3.
        const std::regex example("([^ ,:;()]*(\\([^)]*\\))?[^ ,:;]*) is (-?[0-9][0-9.]*)");
        // The iterator refers to the string and the regex without copying them, so both are named
        // variables that outlive the loop. A temporary string made from term.Meaning would be gone
        // after the first expression.
        for (auto it = std::sregex_iterator(meaning.begin(), meaning.end(), example); it != std::sregex_iterator();
             ++it) {
            const std::string text = (*it)[1];
            EXPECT_TRUE(Same(ValueAt(text, false, 0, 0), std::stod((*it)[3]))) << name << ": " << it->str();
        }
    }
    // Checks the names in both directions and in order: a function missing in the table, one too
    // many, or one in another place makes the lists differ.
    EXPECT_EQ(functions, FunctionNames());
    EXPECT_EQ(operators.size(), 11u);

    // The levels: of two operators in a row, the tighter takes its operands first; of one
    // level, the left one. Each pair whose two groupings differ tells.
    int told = 0;
    // Tries every ordered pair of the 11 operators, 121 in all, including each operator with
    // itself, which shows that equal levels group from the left.
    for (const FormulaTerm* first : operators)
        for (const FormulaTerm* second : operators) {
            const char a = first->Name[0], b = second->Name[0];
            // The two possible groupings of 6 a 3 b 2. For "+" and "*" they are (6+3)*2 = 18 and
            // 6+(3*2) = 12, and the tighter "*" on the right makes 12 the expected one. For "-"
            // twice they are 1 and 5, and the equal level makes it 1.
            const double left = Apply(b, Apply(a, 6, 3), 2), right = Apply(a, 6, Apply(b, 3, 2));
            // If both groupings give the same number, as 11 for 6+3+2, the result does not tell
            // which one the parser chose, so the pair is passed over.
            if (std::isnan(left) || std::isnan(right) || left == right)
                continue;
            ++told;
            const std::string formula = std::string("6") + a + "3" + b + "2";
            EXPECT_TRUE(Same(ValueAt(formula, false, 0, 0), second->Level > first->Level ? right : left)) << formula;
        }
    // Guards against a test that passes by skipping: if a change in Apply or in the operands made
    // too many pairs undecided, the checks in the loop would quietly disappear.
    EXPECT_GE(told, 80);
}

}  // namespace
}  // namespace quorvane
