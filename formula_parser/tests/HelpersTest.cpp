/*
 * Checks the helpers that round a double to 32 bits and that read or recognise numbers in text.
 * NumericValue accepts a numeric prefix and gives 0 when there is none, while IsPostfixNumber
 * demands that the whole text be one number.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "NumericText.h"
#include "Rounding.h"
#include "calcwright/RaisedError.h"

namespace calcwright {
namespace {

TEST(Rounding, RoundsHalfToEven)
{
    // The tie rule also decides the lower limit: -2147483648.5 goes to the even -2147483648 and so
    // still fits.
    const struct {
        double value;
        int32_t expected;
    } cases[] = {
        {2.5, 2},
        {3.5, 4},
        {-2.5, -2},
        {-3.5, -4},
        {0.5, 0},
        {1.5, 2},
        {2.4, 2},
        {-2.6, -3},
        {2147483647.4, 2147483647},
        {-2147483648.5, -2147483648},
        {-0.0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(detail::RoundToLong(c.value, "T"), c.expected) << c.value;
}

TEST(Rounding, FailsWithOverflowOutside32Bits)
{
    // 2147483647.5 is a tie whose even neighbour is 2147483648, one past the largest result, so it
    // must overflow although 2147483647.4 does not.
    for (double value : {2147483647.5, 2147483648.0, -2147483649.0, 1e300, std::numeric_limits<double>::quiet_NaN(),
                         std::numeric_limits<double>::infinity()}) {
        try {
            detail::RoundToLong(value, "T");
            // Reached only if nothing was thrown; without it a silent return would pass.
            ADD_FAILURE() << value << " did not overflow";
        } catch (const RaisedError& error) {
            EXPECT_EQ(error.Number(), ERR_OVERFLOW);
            EXPECT_EQ(error.Source(), "T");
        }
    }
}

TEST(NumericText, ReadsTheLongestNumberAtTheStart)
{
    // Blanks are skipped even between digits ("3e 2" is 300), an exponent without digits is
    // dropped, and eight hex digits wrap to a signed 32-bit value.
    const struct {
        const char* text;
        double expected;
    } cases[] = {
        {"1.2.3", 1.2}, {".5", 0.5},  {"5.", 5},     {"-.5", -0.5},      {"..5", 0},         {"x2", 0},
        {"", 0},        {"-", 0},     {"+7", 7},     {"1 2", 12},        {"\t2", 2},         {" 1\n5 ", 15},
        {"1e5", 1e5},   {"1D2", 100}, {"2d-1", 0.2}, {"1E", 1},          {"1E+", 1},         {"3e 2", 300},
        {"12abc", 12},  {"e5", 0},    {"&HFF", 255}, {"&hff", 255},      {"&HFFFFFFFF", -1}, {"&O17", 15},
        {"&H", 0},      {"&X1", 0},   {"0.1", 0.1},  {"00012.50", 12.5},
    };
    for (const auto& c : cases) {
        // No case expects -99, so a call that leaves the result unwritten is caught.
        double value = -99;
        EXPECT_TRUE(detail::NumericValue(c.text, value)) << c.text;
        EXPECT_EQ(value, c.expected) << '"' << c.text << '"';
    }
}

TEST(NumericText, ReportsNumbersBeyondTheDoubleRange)
{
    double value = 0;
    EXPECT_FALSE(detail::NumericValue("1" + std::string(309, '0'), value));
    EXPECT_FALSE(detail::NumericValue("-1E309", value));
    // Nine hex digits exceed 32 bits, which fails even though a double could hold the value.
    EXPECT_FALSE(detail::NumericValue("&H100000000", value));
    // Underflow, unlike overflow, succeeds and yields 0.
    EXPECT_TRUE(detail::NumericValue("1E-400", value));
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(detail::NumericValue("4.9E-324", value));
    EXPECT_GT(value, 0);
}

TEST(NumericText, PostfixNumberTest)
{
    for (const char* text : {"1", "-1", "+1", "1.", ".5", "1.5e3", "1E-3", "2D2", " 7 ", "\t7", "007"}) {
        EXPECT_TRUE(detail::IsPostfixNumber(text)) << text;
    }
    // NumericValue reads "1 2" as 12 and "1.2.3" as 1.2, but here both are rejected.
    for (const char* text : {"", " ", ".", "-", "1.2.3", "1e", "1e+", "&H10", "1,5", "1 2", "$1", "1,000", "x", "e5",
                             "1e5x", "--1", "1-"}) {
        EXPECT_FALSE(detail::IsPostfixNumber(text)) << text;
    }
}

}  // namespace
}  // namespace calcwright
