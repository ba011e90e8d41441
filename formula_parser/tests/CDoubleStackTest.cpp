/*
 * Checks CDoubleStack both as a plain last-in-first-out store of doubles and as a calculator
 * working on its own top values. Execute takes an operator name and uses the two top values,
 * ExecFunct takes a function name and uses one, and both return the result they leave on top.
 * Table-driven tests build a fresh stack per row, so rows do not influence one another. Computed
 * values are compared exactly, without a tolerance.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "TestSupport.h"
#include "calcwright/CDoubleStack.h"

namespace calcwright {
namespace {

using test_support::ExpectRaised;

constexpr int32_t kLibrary = ERR_LIBRARY;

TEST(CDoubleStack, PopsInReverseOrderOfPushes)
{
    CDoubleStack stack;
    stack.Push(1);
    stack.Push(2);
    stack.Push(3);
    EXPECT_EQ(stack.Count(), 3);
    EXPECT_EQ(stack.Pop(), 3);
    EXPECT_EQ(stack.Pop(), 2);
    EXPECT_EQ(stack.Pop(), 1);
    EXPECT_EQ(stack.Count(), 0);
}

TEST(CDoubleStack, PeekLeavesTheTopInPlace)
{
    CDoubleStack stack;
    stack.Push(5);
    EXPECT_EQ(stack.Peek(), 5);
    EXPECT_EQ(stack.Peek(), 5);
    EXPECT_EQ(stack.Count(), 1);
}

TEST(CDoubleStack, PopOnEmptyStackRaisesAndLeavesItUsable)
{
    CDoubleStack stack;
    ExpectRaised([&] { stack.Pop(); }, kLibrary, "CDoubleStack", "Cannot pop from empty stack.");
    EXPECT_EQ(stack.Count(), 0);
    stack.Push(7);
    EXPECT_EQ(stack.Pop(), 7);
}

TEST(CDoubleStack, ClearEmptiesSoPeekRaises)
{
    CDoubleStack stack;
    stack.Push(1);
    stack.Push(2);
    stack.Clear();
    EXPECT_EQ(stack.Count(), 0);
    ExpectRaised([&] { stack.Peek(); }, kLibrary, "CDoubleStack", "Cannot peek from empty stack.");
}

// The storage grows by 1001 entries when a push finds it full; no value may be lost at the
// boundaries, and a cleared stack grows again the same way.
TEST(CDoubleStack, KeepsEveryValueAcrossStorageGrowth)
{
    // The counts sit on both sides of the boundaries: 1001 values fill the new storage, push 1002
    // enlarges it to 1001 + 1001 = 2002, and push 2003 enlarges it again; 5000 needs several
    // growths in a row.
    for (int count : {1000, 1001, 1002, 2002, 2003, 5000}) {
        CDoubleStack stack;
        for (int round = 0; round < 2; ++round) {
            for (int i = 0; i < count; ++i)
                stack.Push(i * 0.5);
            ASSERT_EQ(stack.Count(), count);
            for (int i = count - 1; i >= 0; --i)
                ASSERT_EQ(stack.Pop(), i * 0.5) << count;
            // Round two must start from a stack cleared while it still held a value, not one
            // merely popped empty.
            stack.Push(-1);
            stack.Clear();
        }
    }
}

TEST(CDoubleStack, ExecuteReplacesTheTwoTopValues)
{
    CDoubleStack stack;
    stack.Push(7);
    stack.Push(2);
    // The top is the right operand: 2 is popped first, then 7, giving 7 - 2 = 5.
    EXPECT_EQ(stack.Execute("-"), 5);
    EXPECT_EQ(stack.Count(), 1);
    // The 5 is popped as b; the missing a fails and the 5 is lost.
    ExpectRaised([&] { stack.Execute("+"); }, kLibrary, "CDoubleStack", "Cannot pop from empty stack.");
    EXPECT_EQ(stack.Count(), 0);
}

TEST(CDoubleStack, UnknownNamesChangeNothingButPeek)
{
    CDoubleStack stack;
    stack.Push(1);
    EXPECT_EQ(stack.ExecFunct("sin"), 1);  // names are matched with their letter case
    EXPECT_EQ(stack.Execute("+-"), 1);
    EXPECT_EQ(stack.Execute(""), 1);
    EXPECT_EQ(stack.Count(), 1);
    stack.Clear();
    // With nothing to peek at, an unknown name raises the peek error, not the pop error a known
    // operator gives.
    ExpectRaised([&] { stack.Execute("#"); }, kLibrary, "CDoubleStack", "Cannot peek from empty stack.");
    ExpectRaised([&] { stack.ExecFunct("XYZ"); }, kLibrary, "CDoubleStack", "Cannot peek from empty stack.");
}

struct OperatorCase {
    double a;
    const char* op;
    double b;
    double expected;
};

TEST(CDoubleStack, OperatorsComputeTheirValues)
{
    const double intMin = std::numeric_limits<int32_t>::min();
    const OperatorCase cases[] = {
        {7, "+", 2, 9},
        {7, "-", 2, 5},
        {7, "*", 2, 14},
        {7, "/", 2, 3.5},
        // integer division and remainder truncate toward zero after rounding to even
        {7, "\\", 2, 3},
        {-7, "\\", 2, -3},
        {7.5, "\\", 2, 4},
        {2.5, "\\", 1, 2},
        {3.5, "\\", 1, 4},
        {7, "%", 3, 1},
        {-7, "%", 3, -1},
        {7, "%", -3, 1},
        {intMin, "%", -1, 0},
        {9, "^", 0.5, 3},
        {2, "^", 10, 1024},
        {0, "^", 0, 1},
        {-2, "^", 3, -8},
        {3, "^", 2, 9},
        {9, "?", 2, 3},
        {27, "?", 3, 3},
        {-8, "?", -1, -0.125},
        {6, "&", 3, 2},
        {6, "|", 3, 7},
        {6, "\xB0", 3, 5},
        {2.5, "&", 3, 2},
        {-1, "&", 255, 255},
        // results that underflow are fine
        {1e-300, "*", 1e-300, 0},
        {1e-300, "/", 1e300, 0},
    };
    for (const OperatorCase& c : cases) {
        CDoubleStack stack;
        stack.Push(c.a);
        stack.Push(c.b);
        EXPECT_EQ(stack.Execute(c.op), c.expected) << c.a << ' ' << c.op << ' ' << c.b;
        EXPECT_EQ(stack.Count(), 1);
    }
}

struct ErrorCase {
    double a;
    const char* op;
    double b;
    int32_t number;
};

// After an arithmetic error both operands are gone and nothing is pushed.
TEST(CDoubleStack, OperatorErrorsConsumeBothOperands)
{
    const double inf = std::numeric_limits<double>::infinity();
    // 0 / 0 counts as overflow, unlike 1 / 0. Integer operators round before they check: 0.4
    // becomes the divisor 0, and 2147483647.5 ties to the even 2147483648, one above the int32_t
    // maximum. The lowest int32_t divided by -1 would be 2147483648 too. A root of -8 raises even
    // for degree 3, though -2 cubed is -8.
    const ErrorCase cases[] = {
        {1, "/", 0, ERR_DIVISION_BY_ZERO},
        {-1, "/", 0, ERR_DIVISION_BY_ZERO},
        {0, "/", 0, ERR_OVERFLOW},
        {1e308, "*", 10, ERR_OVERFLOW},
        {1e308, "+", 1e308, ERR_OVERFLOW},
        {-1e308, "-", 1e308, ERR_OVERFLOW},
        {inf, "+", 1, ERR_OVERFLOW},
        {7, "\\", 0, ERR_DIVISION_BY_ZERO},
        {7, "%", 0.4, ERR_DIVISION_BY_ZERO},
        {std::numeric_limits<int32_t>::min(), "\\", -1, ERR_OVERFLOW},
        {2147483648.0, "&", 1, ERR_OVERFLOW},
        {1, "|", -2147483649.0, ERR_OVERFLOW},
        {2147483647.5, "\xB0", 1, ERR_OVERFLOW},
        {0, "^", -1, ERR_DIVISION_BY_ZERO},
        {-8, "^", 0.5, ERR_INVALID_ARGUMENT},
        {10, "^", 400, ERR_OVERFLOW},
        {2, "?", 0, ERR_DIVISION_BY_ZERO},
        {-8, "?", 3, ERR_INVALID_ARGUMENT},
    };
    for (const ErrorCase& c : cases) {
        CDoubleStack stack;
        // The 42 below the operands shows whether an operator popped too much or left a partial
        // result behind.
        stack.Push(42);
        stack.Push(c.a);
        stack.Push(c.b);
        try {
            stack.Execute(c.op);
            ADD_FAILURE() << c.a << ' ' << c.op << ' ' << c.b << " raised nothing";
        } catch (const RaisedError& error) {
            EXPECT_EQ(error.Number(), c.number) << c.a << ' ' << c.op << ' ' << c.b;
            EXPECT_EQ(error.Source(), "CDoubleStack");
        }
        EXPECT_EQ(stack.Count(), 1);
        EXPECT_EQ(stack.Peek(), 42);
    }
}

struct FunctionCase {
    const char* name;
    double x;
    double expected;
};

TEST(CDoubleStack, FunctionsComputeTheirValues)
{
    // LOG of 1000 is expected just below 3, which is what LN(1000) / LN(10) gives in doubles; a
    // routine returning exactly 3 would fail. NOT rounds to even before flipping the bits: 2.5
    // becomes 2 and gives -3, 3.5 becomes 4 and gives -5.
    const FunctionCase cases[] = {
        {"SIN", 0, 0},
        {"COS", 0, 1},
        {"TAN", 0, 0},
        {"ATN", 1, 0.7853981633974483},
        {"EXP", 1, 2.718281828459045},
        {"LN", 1, 0},
        {"LOG", 100, 2},
        {"LOG", 1000, 2.9999999999999996},
        {"SGN", -3, -1},
        {"SGN", 0, 0},
        {"SGN", 0.1, 1},
        {"FIX", -2.7, -2},
        {"FIX", 2.7, 2},
        {"FIX", 1e20, 1e20},
        {"ABS", -2, 2},
        {"SQR", 16, 4},
        {"SQR", 0, 0},
        {"NOT", 0, -1},
        {"NOT", -1, 0},
        {"NOT", 5, -6},
        {"NOT", 2.5, -3},
        {"NOT", 3.5, -5},
        {"EXP", -1000, 0},
    };
    for (const FunctionCase& c : cases) {
        CDoubleStack stack;
        stack.Push(c.x);
        EXPECT_EQ(stack.ExecFunct(c.name), c.expected) << c.name << '(' << c.x << ')';
        EXPECT_EQ(stack.Count(), 1);
    }
}

TEST(CDoubleStack, FunctionErrorsConsumeTheArgument)
{
    // EXP(710) exceeds the largest double, about 1.8E308, while a logarithm of 0 counts as an
    // invalid argument, not as minus infinity.
    const struct {
        const char* name;
        double x;
        int32_t number;
    } cases[] = {
        {"SQR", -1, ERR_INVALID_ARGUMENT},   {"LN", 0, ERR_INVALID_ARGUMENT},  {"LN", -1, ERR_INVALID_ARGUMENT},
        {"LOG", -1, ERR_INVALID_ARGUMENT},   {"LOG", 0, ERR_INVALID_ARGUMENT}, {"EXP", 710, ERR_OVERFLOW},
        {"NOT", 2147483648.0, ERR_OVERFLOW},
    };
    for (const auto& c : cases) {
        CDoubleStack stack;
        stack.Push(c.x);
        try {
            stack.ExecFunct(c.name);
            ADD_FAILURE() << c.name << '(' << c.x << ") raised nothing";
        } catch (const RaisedError& error) {
            EXPECT_EQ(error.Number(), c.number) << c.name << '(' << c.x << ')';
        }
        EXPECT_EQ(stack.Count(), 0);
    }
}

}  // namespace
}  // namespace calcwright
