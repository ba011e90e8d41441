/*
 * Checks the conversions between the text of an input box and numbers: reading a double, rounding
 * it to 32 bits and writing it as decimal text. Each test runs a set of values through one
 * function, and the last one feeds the written text back to the reader. Unusable input gives 0,
 * and values beyond the range give its nearest end.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "shell/modNumbers.h"

namespace quorvane {
namespace {

TEST(NumberFromBoxText, TakesTheLongestLeadingNumberIgnoringBlanks)
{
    // Blanks vanish before the number ends, so "1 e 2" is 1e2 = 100, but a comma ends it and "1,5"
    // is 1.
    const struct {
        const char* Text;
        double Value;
    } cases[] = {
        // the examples of the dialog
        {"1,5", 1},
        {"2 5", 25},
        {"abc", 0},
        // blanks, tabs and line feeds anywhere
        {"  -3.25  ", -3.25},
        {"\t1\n0", 10},
        {"- 4", -4},
        {"1 e 2", 100},
        // signs and points
        {"+7", 7},
        {".5", 0.5},
        {"5.", 5},
        {"2.5.3", 2.5},
        {"-", 0},
        {".", 0},
        {"", 0},
        {"--1", 0},
        // exponents: E or D, any case; without digits they are not part of the number
        {"1E3", 1000},
        {"1d3", 1000},
        {"2.5e-2", 0.025},
        {"1E", 1},
        {"1E+", 1},
        {"1Ex", 1},
        {"7D+1", 70},
        // no grouping, no hexadecimal
        {"1'000", 1},
        {"&H10", 0},
        {"0x10", 0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(NumberFromBoxText(c.Text), c.Value) << '"' << c.Text << '"';
}

TEST(NumberFromBoxText, BeyondTheDoubleRangeGivesTheLargestDouble)
{
    EXPECT_EQ(NumberFromBoxText("1E999"), DBL_MAX);
    EXPECT_EQ(NumberFromBoxText("-1D400"), -DBL_MAX);
    // Overflows by its digits alone, without an exponent.
    EXPECT_EQ(NumberFromBoxText(std::string(400, '9')), DBL_MAX);
}

TEST(WholeNumber, RoundsHalvesToEvenAndStaysWithin32Bits)
{
    // 0.49999999999999994 is the largest double below 0.5; adding 0.5 and cutting off would round
    // it up to 1.
    const struct {
        double Value;
        int32_t Whole;
    } cases[] = {
        {10.5, 10},
        {11.5, 12},
        {-2.5, -2},
        {-3.5, -4},
        {0.49999999999999994, 0},
        {35, 35},
        {2147483647.4, 2147483647},
        {2147483648.0, 2147483647},
        {1e300, 2147483647},
        {-2147483648.4, -2147483648},
        {-3e9, std::numeric_limits<int32_t>::min()},
        {std::nan(""), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WholeNumber(c.Value), c.Whole) << c.Value;
}

TEST(DecimalText, FifteenDigitsNoTrailingZerosExponentOutsideTheUsualRange)
{
    // 123456789012345 just fits into fifteen digits, while 1e15 needs sixteen and changes to an
    // exponent. Negative zero loses its sign.
    const struct {
        double Value;
        const char* Text;
    } cases[] = {
        {-5, "-5"},          {5, "5"},
        {0.1, "0.1"},        {2.5, "2.5"},
        {-0.0, "0"},         {1.0 / 3, "0.333333333333333"},
        {0.0001, "0.0001"},  {0.00001, "1E-05"},
        {2.5e-7, "2.5E-07"}, {123456789012345.0, "123456789012345"},
        {1e15, "1E+15"},     {1234567890123456789.0, "1.23456789012346E+18"},
        {1e100, "1E+100"},   {DBL_MAX, "1.79769313486232E+308"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecimalText(c.Value), c.Text) << c.Value;
}

TEST(DecimalText, ReadsBackAsTheSameNumberToFifteenDigits)
{
    // The tolerance grows with the value, since fifteen significant digits can be off by up to
    // 5e-15 of it.
    for (double value : {-5.0, 3.14159265358979, 1e-5, 6.02214076e23, -0.000123})
        EXPECT_NEAR(NumberFromBoxText(DecimalText(value)), value, std::abs(value) * 1e-14) << value;
}

}  // namespace
}  // namespace quorvane
