#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Tokenizer.h"
#include "calcwright/CParser.h"
#include "calcwright/Readings.h"

namespace calcwright {
namespace {

constexpr const char* kKindNames[] = {"SignToBase", "SignToFirstTerm", "SignReplaced", "SignToName", "UnknownName",
                                      "SideBySide", "TakesAll",        "ClosedAtEnd",  "EndedEarly", "FailedTerm"};

std::string Text(std::size_t position) { return position == kNoPosition ? "-" : std::to_string(position); }

// "Kind Position Start End Mark", readings separated by "; ".
std::string Listed(const std::vector<Reading>& readings)
{
    std::string text;
    for (const Reading& r : readings) {
        text += text.empty() ? "" : "; ";
        text += std::string(kKindNames[r.Kind]) + " " + Text(r.Position) + " " + Text(r.Start) + " " + Text(r.End) +
                " " + Text(r.Mark);
    }
    return text;
}

struct ReadingCase {
    const char* formula;
    ParseErrors result;
    const char* readings;
};

// Positions count the characters of the formula as given, from 0, blanks included; a doubled
// operator stands at its first character.
TEST(Readings, TellWhereTheParserReadsOtherwiseThanTheUsualNotation)
{
    const ReadingCase cases[] = {
        // what it says: no readings
        {"x*y+SIN(x)", PE_NoError, ""},
        {"2*-x", PE_NoError, ""},
        {"(-x)^2", PE_NoError, ""},
        {"", PE_NoError, ""},
        // a sign and the base of a power or root
        {"-x^2", PE_NoError, "SignToBase 0 0 2 -"},
        {"x - - y ^ 2", PE_NoError, "SignToBase 4 4 7 -"},
        {"--x?2", PE_NoError, "SignToBase 1 0 3 -"},
        {"-*x^2", PE_NoError, ""},  // across an operator: the operand is missing
        // a sign in front of "("
        {"-(2+3)", PE_NoError, "SignToFirstTerm 0 0 3 2"},
        {"+(x)", PE_NoError, "SignToFirstTerm 0 0 3 2"},
        {"-((2)+3)", PE_NoError, "SignToFirstTerm 0 0 4 3"},
        {"- ( y + 1 )", PE_NoError, "SignToFirstTerm 0 0 5 4"},
        {"-(-x)", PE_NoError, "SignReplaced 0 0 - 2"},
        {"-(SIN(x)+1)", PE_NoError, "SignToFirstTerm 0 0 5 2"},
        // function names
        {"-SIN(x)", PE_NoError, "SignToName 0 0 4 1"},
        {"x/-ABS(x)", PE_NoError, "SignToName 2 2 6 3"},
        {"SINH(x)", PE_NoError, "UnknownName 0 - 4 0"},
        {"sin(x)+Ln(y)", PE_NoError, ""},
        // operands side by side, also where an exponent was meant
        {"2x", PE_NoError, "SideBySide 1 - - 0"},
        {"(x+1)(y-1)", PE_NoError, "SideBySide 5 - - 4"},
        {"1e5", PE_NoError, "SideBySide 1 - - 0"},
        // an operator that takes all before it, in the formula and in brackets
        {"1+x^2*3", PE_NoError, "TakesAll 5 0 4 1"},
        {"1+2&&3*4", PE_NoError, "TakesAll 6 0 4 1"},
        {"(1+x^2*3)*(2-y^2/4)", PE_NoError, "TakesAll 6 1 5 2; TakesAll 16 11 15 12"},
        {"x*y+x^2*3", PE_NoError, "TakesAll 7 0 6 3"},
        {"2*3^2+1", PE_NoError, ""},
        // brackets closed at the end, innermost first
        {"SIN ( x", PE_NoError, "ClosedAtEnd 4 - - -"},
        {"((x", PE_NoError, "ClosedAtEnd 1 - - -; ClosedAtEnd 0 - - -"},
        {"(1+x^2*3", PE_NoError, "TakesAll 6 1 5 2; ClosedAtEnd 0 - - -"},
        // a ")" that ends the formula; nothing after it is read
        {"x ^^ y) + 1", PE_NoError, "EndedEarly 6 - - -"},
        {"-)-(2+3)", PE_NoError, "EndedEarly 1 - - -"},
        {"2x)3y", PE_NoError, "SideBySide 1 - - 0; EndedEarly 2 - - -"},
        // the term where the parse fails, and nothing after it
        {"x y", PE_InvalidTerm, "FailedTerm 0 - 3 0"},
        {"-SIN(x)+pi*SINH(x)", PE_InvalidTerm, "SignToName 0 0 4 1; FailedTerm 8 - 10 8"},
        {"-ab", PE_InvalidTerm, "FailedTerm 1 - 3 1"},
    };
    for (const ReadingCase& c : cases) {
        std::vector<Reading> readings;
        EXPECT_EQ(ReadInfix(c.formula, readings), c.result) << c.formula;
        EXPECT_EQ(Listed(readings), c.readings) << c.formula;
    }
}

// The readings' parse gives what CParser::ParseInfix gives, for formulas that parse or not.
TEST(Readings, ParseAsTheParserDoes)
{
    const std::string formulas[] = {"1+2*3",
                                    "x y",
                                    "xy",
                                    "ab+1",
                                    "-ab",
                                    "-a",
                                    "SIN)x",
                                    "PI",
                                    "1e5",
                                    ")",
                                    "((1+2",
                                    "1&&&2",
                                    "2*(",
                                    "$",
                                    "-SIN(",
                                    "5x",
                                    "x2",
                                    ".5",
                                    "(" + std::string(400, '9') + ")"};
    for (const std::string& formula : formulas) {
        CParser parser;
        std::vector<Reading> readings;
        EXPECT_EQ(ReadInfix(formula, readings), parser.ParseInfix(formula)) << formula;
    }
}

// Long and deep formulas are read in their length; each place gets its reading.
TEST(Readings, LongFormulasGetEveryReading)
{
    constexpr std::size_t kDepth = 100000;
    std::string negated;
    for (std::size_t i = 0; i < kDepth; ++i)
        negated += "-(";
    negated += "x" + std::string(kDepth, ')');
    std::vector<Reading> readings;
    ASSERT_EQ(ReadInfix(negated, readings), PE_NoError);
    // Each sign inside takes the place of the one before; the last goes to x.
    ASSERT_EQ(readings.size(), kDepth);
    const std::string last = std::to_string(2 * kDepth - 2);
    EXPECT_EQ(Listed({readings[kDepth - 2]}),
              "SignReplaced " + std::to_string(2 * kDepth - 4) + " " + std::to_string(2 * kDepth - 4) + " - " + last);
    EXPECT_EQ(Listed({readings.back()}), "SignToFirstTerm " + last + " " + last + " " + std::to_string(2 * kDepth + 1) +
                                             " " + std::to_string(2 * kDepth));

    std::string sum;
    for (std::size_t i = 0; i < kDepth; ++i)
        sum += "x + ";
    sum += "x^2*3";
    ASSERT_EQ(ReadInfix(sum, readings), PE_NoError);
    const std::size_t at = 4 * kDepth;
    EXPECT_EQ(Listed(readings),
              "TakesAll " + std::to_string(at + 3) + " 0 " + std::to_string(at + 2) + " " + std::to_string(at - 2));

    ASSERT_EQ(ReadInfix(std::string(kDepth, '(') + "x", readings), PE_NoError);
    EXPECT_EQ(readings.size(), kDepth);
    EXPECT_EQ(Listed({readings.back()}), "ClosedAtEnd 0 - - -");
}

struct TokenCase {
    const char* formula;
    const char* text;     // the read text
    const char* tokens;   // kind letter, start and end (and sign) of each token in the read text
    const char* origins;  // the position in the formula of each character of the text
};

std::string Listed(const FormulaText& read)
{
    std::string text;
    for (const Token& token : read.Tokens) {
        text += text.empty() ? "" : " ";
        text += std::string(1, "NnFo()!"[token.Kind]) + std::to_string(token.Start) + "-" + std::to_string(token.End);
        if (token.Sign != kNoPosition)
            text += "s" + std::to_string(token.Sign);
    }
    return text;
}

std::string Origins(const FormulaText& read)
{
    std::string text;
    for (std::size_t at : read.Origin)
        text += (text.empty() ? "" : " ") + std::to_string(at);
    return text;
}

// N number, n one-character name, F function, o operator, ( ), ! a name the parser cannot place.
TEST(Readings, InfixTokensAreTheParsersTokensOverTheWholeText)
{
    const TokenCase cases[] = {
        {"x && -2", "x&-2", "n0-1 o1-2 N3-4s2", "0 2 5 6"},
        {"-(x)", "-(x)", "(1-2 n2-3s0 )3-4", "0 1 2 3"},
        {"SINH(y)^^3",
         "SINH(y)\xB0"
         "3",
         "F0-4 (4-5 n5-6 )6-7 o7-8 N8-9", "0 1 2 3 4 5 6 7 9"},
        {"pi*x", "pi*x", "!0-2 o2-3 n3-4", "0 1 2 3"},
        {"1e5", "1e5", "N0-1 N1-3", "0 1 2"},
        {"&&&&", "&&", "o0-1 o1-2", "0 2"},
    };
    for (const TokenCase& c : cases) {
        const FormulaText read = TokenizeInfix(c.formula);
        EXPECT_EQ(read.Text, detail::PrepareInfix(c.formula)) << c.formula;
        EXPECT_EQ(read.Text, c.text) << c.formula;
        EXPECT_EQ(Listed(read), c.tokens) << c.formula;
        EXPECT_EQ(Origins(read), c.origins) << c.formula;
    }
}

TEST(Readings, PostfixTokensAreTheParsersTokens)
{
    const TokenCase cases[] = {
        {" 1   2 +- sin ", "1  2 +- sin", "N0-1 o2-2 N3-4 o5-7 F8-11", "1 2 4 5 6 7 8 9 10 11 12"},
        {"x -x ^^ **", "x -x \xB0 **", "n0-1 n2-4 o5-6 F7-9", "0 1 2 3 4 5 7 8 9"},
        {"   ", "", "", ""},
    };
    for (const TokenCase& c : cases) {
        const FormulaText read = TokenizePostfix(c.formula, " ");
        EXPECT_EQ(read.Text, detail::PreparePostfix(c.formula, " ")) << c.formula;
        EXPECT_EQ(read.Text, c.text) << c.formula;
        EXPECT_EQ(Listed(read), c.tokens) << c.formula;
        EXPECT_EQ(Origins(read), c.origins) << c.formula;
    }
}

}  // namespace
}  // namespace calcwright
