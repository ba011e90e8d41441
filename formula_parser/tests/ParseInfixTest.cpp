#include <gtest/gtest.h>

#include <cmath>
#include <iterator>

#include "ParserFixture.h"

namespace calcwright {
namespace {

using test_support::ExpectInfix;
using test_support::FormulaCase;
using test_support::ParserTest;

constexpr ParseErrors kNo = PE_NoError;
constexpr ParseErrors kInvalid = PE_InvalidTerm;
constexpr ParseErrors kStack = PE_StackError;

TEST_F(ParserTest, InfixMainPaths)
{
    const FormulaCase cases[] = {
        {"1+2*3", 7},
        {"(x+1)*(y-1)", 6},
        {"sin(x)^2+cos(x)^2", 1},
        {"X*Y", 6},
        {"2 * x + SIN( y )", 4 + std::sin(3.0)},
        {"x/y", 2.0 / 3.0},
    };
    ExpectInfix(m_Parser, cases);
}

// An operator of a lower level than the one pushed last outputs every waiting operator.
TEST_F(ParserTest, InfixLastLevelRule)
{
    const FormulaCase cases[] = {
        {"1+2^3*4", 36}, {"1+x^2*3", 15}, {"2*3^2+1", 19}, {"2^3^2", 64}, {"3-2-1", 0},    {"1-2-3", -4}, {"8/2/2", 2},
        {"1+2*3-4", 3},  {"x^2*3+1", 13}, {"1+2&3", 3},    {"2*3&1", 2},  {"1+6\\4*2", 3}, {"7%4%2", 1},
    };
    ExpectInfix(m_Parser, cases);
}

// A sign binds to the next number or one-character name only, tighter than any operator.
TEST_F(ParserTest, InfixSigns)
{
    const FormulaCase cases[] = {
        {"-2^2", 4},      {"-x^2", 4},
        {"2^-1", 0.5},    {"2*-x", -4},
        {"-3*-3", 9},     {"--5", -5},
        {"-(2+3)", 1},    {"-(-x)", -2},
        {"-SIN(0)+5", 5}, {"-SIN(x)", 2},
        {"x*-+3", 6},     {"+x", 2},
        {"-y-x", -5},     {"(-)+1", 0, kNo, kStack},
        {"-1*SIN(0)", 0}, {"0-x", -2},
    };
    ExpectInfix(m_Parser, cases);
}

TEST_F(ParserTest, InfixConstants)
{
    const FormulaCase cases[] = {
        {"P", 3.1415926535},        {"-P", -3.1415926535}, {"p", 3.1415926535}, {"e", 2.718},         {"E", 2.718},
        {"LN(E)", std::log(2.718)}, {"E(1)", 1},           {"PI", 0, kInvalid}, {"2*P", 6.283185307},
    };
    ExpectInfix(m_Parser, cases);
}

// Digits and points gather into one number text; letters followed by digits do too.
TEST_F(ParserTest, InfixNumberTexts)
{
    const FormulaCase cases[] = {
        {"1.2.3", 1.2},
        {".5", 0.5},
        {"..5", 0},
        {"5.", 5},
        {"1e5", 0},
        {"x2", 0},
        {"P2", 0},
        {"x.5", 0},
        {"5x", 2},
        {"2(3)", 3},
        {"0.1+0.2", 0.30000000000000004},
        {"1\t2", 2},  // a tab is a name character, and the number text "\t2" skips it
    };
    ExpectInfix(m_Parser, cases);
}

// Names of two or more characters not in front of "(" are invalid; the parser then stays
// failed for Execute.
TEST_F(ParserTest, InfixInvalidTerms)
{
    const FormulaCase cases[] = {
        {"x y", 0, kInvalid},   {"xy", 0, kInvalid},   {"ab+1", 0, kInvalid}, {"-ab", 0, kInvalid},
        {"SIN)x", 0, kInvalid}, {"1+PI", 0, kInvalid}, {"x+yz", 0, kInvalid},
    };
    ExpectInfix(m_Parser, cases);
    EXPECT_EQ(m_Parser.Execute(), 0);
    EXPECT_EQ(m_Parser.LastError(), kInvalid);
}

// '&&', '||' and '^^' are read as the operators "&", "|" and exclusive or, in one pass.
TEST_F(ParserTest, InfixDoubledOperators)
{
    const FormulaCase cases[] = {
        {"x&&y", 2},
        {"6||3", 7},
        {"6^^3", 5},
        {"6\xB0"
         "3",
         5},
        {"1&&&2", 0, kNo, kStack},
        {"2^^^3", 0, kNo, kStack},
        {"6 ^ ^ 3", 5},
    };
    ExpectInfix(m_Parser, cases);
}

TEST_F(ParserTest, InfixEmptyAndUnbalanced)
{
    const FormulaCase cases[] = {
        {"", 0},
        {"   ", 0},
        {"-", 0},
        {"2*(", 0},
        {"SIN(", 0},
        {"COS(", 1},
        {"(", 0},
        {"(1+2", 3},
        {"((1+2)*3", 9},
        {"1+2)*3", 3},
        {")", 0, kNo, kStack},
        {"()", 0, kNo, kStack},
        {"(((1)))", 1},
        {"SIN((x))", std::sin(2.0)},
        {"2*SIN(x)+1", 2 * std::sin(2.0) + 1},
        {"()+1", 0, kNo, kStack},
        {"(2)(3)", 3},
    };
    ExpectInfix(m_Parser, cases);
}

TEST_F(ParserTest, InfixMissingOperandsAndVariables)
{
    const FormulaCase cases[] = {
        {"2-", 0, kNo, kStack}, {"x+", 0, kNo, kStack},    {"*", 0, kNo, kStack}, {"z", 0, kNo, kStack},
        {"$", 0, kNo, kStack},  {"x+z*0", 0, kNo, kStack}, {"FOO(x)", 2},         {"FOO()", 0, kNo, kStack},
    };
    ExpectInfix(m_Parser, cases);
}

// Choice of this library: a literal beyond the range of a double is an invalid term.
TEST_F(ParserTest, InfixLiteralBeyondDoubleRangeIsInvalid)
{
    const std::string huge = "1" + std::string(309, '0');
    EXPECT_EQ(m_Parser.ParseInfix(huge), kInvalid);
    EXPECT_EQ(m_Parser.Execute(), 0);
    EXPECT_EQ(m_Parser.ParseInfix("1" + std::string(308, '0')), kNo);
    EXPECT_EQ(m_Parser.Execute(), 1e308);
    EXPECT_EQ(m_Parser.ParseInfix("0." + std::string(400, '0') + "1"), kNo);
    EXPECT_EQ(m_Parser.Execute(), 0);
}

TEST_F(ParserTest, ExecuteWithoutProgramFails)
{
    EXPECT_EQ(m_Parser.LastError(), kNo);
    EXPECT_EQ(m_Parser.Execute(), 0);
    EXPECT_EQ(m_Parser.LastError(), kStack);
}

TEST_F(ParserTest, ResetClearsTheErrorAndDropsTheProgram)
{
    EXPECT_EQ(m_Parser.ParseInfix("xy"), kInvalid);
    m_Parser.Reset();
    EXPECT_EQ(m_Parser.LastError(), kNo);
    EXPECT_EQ(m_Parser.Execute(), 0);
    EXPECT_EQ(m_Parser.LastError(), kStack);
    // The variables stay.
    EXPECT_EQ(m_Parser.Variables()->Value("x"), 2);
}

TEST_F(ParserTest, VariablesIsTheSameTableEveryTime)
{
    EXPECT_EQ(m_Parser.Variables().get(), m_Parser.Variables().get());
    auto table = m_Parser.Variables();
    table->SetValue("x", 10);
    ASSERT_EQ(m_Parser.ParseInfix("x"), kNo);
    EXPECT_EQ(m_Parser.Execute(), 10);
}

TEST_F(ParserTest, ParseReplacesTheWholeProgram)
{
    ASSERT_EQ(m_Parser.ParseInfix("x+1"), kNo);
    ASSERT_EQ(m_Parser.ParseInfix("y"), kNo);
    EXPECT_EQ(m_Parser.Execute(), 3);
}

// Parsing the text of the program again clears a failure and keeps what the program computes;
// the same text in the other notation, or split at another delimiter, is another program.
TEST_F(ParserTest, TheSameTextAgainIsTheSameProgramOnlyInTheSameNotation)
{
    ASSERT_EQ(m_Parser.ParseInfix("1/(x-2)+y"), kNo);
    EXPECT_EQ(m_Parser.Execute(), 0);
    EXPECT_EQ(m_Parser.LastError(), PE_StackError);
    ASSERT_EQ(m_Parser.ParseInfix("1/(x-2)+y"), kNo);
    EXPECT_EQ(m_Parser.LastError(), kNo);
    m_Parser.Variables()->SetValue("x", 4);
    EXPECT_EQ(m_Parser.Execute(), 3.5);

    const struct {
        const char* Formula;
        bool Postfix;
        const char* Delimiter;
        double Value;
    } cases[] = {
        {"2 3", false, "", 23},                         // blanks are left out
        {"2 3", true, " ", 3},                          // the last value
        {"2 3", true, "3", 2},                          // split at "3": "2 " reads as 2
        {"2 3", false, "", 23},                         // infix again
        {"2,3", true, ",", 3},  {"2,3", true, " ", 0},  // one token, "2,3" as a number text: 0
        {"2,3", true, ",", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Formula + std::string(c.Postfix ? " postfix at '" + std::string(c.Delimiter) + "'" : " infix"));
        ASSERT_EQ(c.Postfix ? m_Parser.ParsePostfix(c.Formula, c.Delimiter) : m_Parser.ParseInfix(c.Formula), kNo);
        EXPECT_EQ(m_Parser.Execute(), c.Value);
    }
}

}  // namespace
}  // namespace calcwright
