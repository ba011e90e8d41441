#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <string>

#include "ParserFixture.h"

namespace calcwright {
namespace {

using test_support::FormulaCase;
using test_support::ParserTest;

constexpr ParseErrors kNo = PE_NoError;
constexpr ParseErrors kInvalid = PE_InvalidTerm;
constexpr ParseErrors kStack = PE_StackError;

template <std::size_t N>
void ExpectPostfix(CParser& parser, const FormulaCase (&cases)[N], const std::string& delimiter)
{
    test_support::ExpectFormulas(parser, std::begin(cases), std::end(cases),
                                 [&](CParser& p, const char* formula) { return p.ParsePostfix(formula, delimiter); });
}

TEST_F(ParserTest, PostfixWithDefaultDelimiter)
{
    const FormulaCase cases[] = {
        {"x y * 2 -", 4},
        {" 1 2 + ", 3},
        {"1   2 +", 3},
        {"1 2 +-", 2},
        {"2 sin", std::sin(2.0)},
        {"1 2 3", 3},
        {"1E3 2 *", 2000},
        {"2 3 ^^", 1},
        {"-5 abs", 5},
        {"x -x +", 0},
        {"", 0, kNo, kStack},
        {"   ", 0, kNo, kStack},
        {"P", 3.1415926535},
        {"-e", -2.718},
        {"+x", 2},
        {"( x", 0, kNo, kStack},
        {"x &&", 0, kNo, kStack},
        {"1 2 */", 2},
        {"x FOO", 2},
        {"z", 0, kNo, kStack},
        {"2 3 - 4 *", -4},
        {"7 2 \\", 3},
    };
    ExpectPostfix(m_Parser, cases, " ");
    // The delimiter may be omitted.
    EXPECT_EQ(m_Parser.ParsePostfix("x y +"), kNo);
    EXPECT_EQ(m_Parser.Execute(), 5);
}

TEST_F(ParserTest, PostfixWithOtherDelimiters)
{
    const FormulaCase comma[] = {
        {"1,2,+", 3}, {",1,2,+", 0, kNo, kStack}, {"1,,2,+", 3}, {"1,,,2,+", 3}, {" 1 , 2 ,+", 3}, {"x,y,*", 6},
    };
    ExpectPostfix(m_Parser, comma, ",");
    const FormulaCase word[] = {{"1ab2ab+", 3}, {"xabyab-", -1}};
    ExpectPostfix(m_Parser, word, "ab");
}

// An empty delimiter makes the whole text one token.
TEST_F(ParserTest, PostfixWithEmptyDelimiterIsOneToken)
{
    const FormulaCase cases[] = {
        {"5", 5},
        {"x", 2},
        {"1 2 +", 0, kNo, kStack},
        {"", 0, kNo, kStack},
    };
    ExpectPostfix(m_Parser, cases, "");
}

// Accepted as numbers: sign, digits, one ".", an exponent with E or D, blanks around.
// Nothing else: other texts become names or (inert) functions.
TEST_F(ParserTest, PostfixNumericForms)
{
    const FormulaCase cases[] = {
        {"1D3", 1000}, {"2.5e-1", 0.25}, {".5", 0.5}, {"5.", 5},      {"-.5", -0.5}, {"+3", 3},
        {"x 1,5", 2},  {"x &H10", 2},    {"x $5", 2}, {"x 1.2.3", 2}, {"x 1e", 2},
    };
    ExpectPostfix(m_Parser, cases, " ");
    const FormulaCase blanks[] = {{" 2 ,\t3\t,*", 6}};
    ExpectPostfix(m_Parser, blanks, ",");
}

// Choice of this library: a numeric token beyond the range of a double is an invalid term.
TEST_F(ParserTest, PostfixNumberBeyondDoubleRangeIsInvalid)
{
    EXPECT_EQ(m_Parser.ParsePostfix("1E400 1 +"), kInvalid);
    EXPECT_EQ(m_Parser.Execute(), 0);
    EXPECT_EQ(m_Parser.LastError(), kInvalid);
    EXPECT_EQ(m_Parser.ParsePostfix("1E-400 1 +"), kNo);
    EXPECT_EQ(m_Parser.Execute(), 1);
}

}  // namespace
}  // namespace calcwright
