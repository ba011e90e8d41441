// Every function and operator of the formula language, computed by the parser at points on
// both sides of each edge of its domain and compared with the value <cmath> (or the C++
// integer arithmetic) gives for it, written out row by row. The library's own kernels are
// never called here: a function that computes the wrong thing, or accepts a point its domain
// leaves out, fails its rows whichever evaluator runs it.
//
// Each row runs through
// - ParseInfix of the plain formula ('SIN(x)', 'x^y'), evaluated twice: the first Execute
//   sets the program's quick run up and decides every failure in full, the second takes the
//   quick run;
// - the same formula after a first run at x = y = 1, so that the quick run meets the point
//   itself and must notice where it fails;
// - ParseInfix of the formula with computed operands and a lower-case function name
//   ('sin(x*1)', '(x*1)^(y*1)'), which compiles to other steps; x*1 is x exactly;
// - ParsePostfix of the formula ('x SIN', 'x y ^');
// - CDoubleStack's Execute or ExecFunct, the evaluator of a single operation.
// Values are compared bit for bit (so the sign of a zero counts) unless a row states a
// tolerance in units in the last place.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <iomanip>
#include <limits>
#include <numbers>
#include <span>
#include <sstream>
#include <string>
#include <string_view>

#include "calcwright/CDoubleStack.h"
#include "calcwright/CParser.h"
#include "calcwright/Functions.h"
#include "calcwright/RaisedError.h"

namespace calcwright {
namespace {

constexpr double kMax = std::numeric_limits<double>::max();
constexpr double kSmallestNormal = std::numeric_limits<double>::min();
constexpr double kTiny = std::numeric_limits<double>::denorm_min();
constexpr double kInf = std::numeric_limits<double>::infinity();
// The formula language's constants: the doubles nearest to these decimals.
constexpr double kP = 3.1415926535;
constexpr double kE = 2.718;

// The numbers CDoubleStack raises: overflow (also 0 / 0) and division by zero are the
// system's own numbers; the invalid argument's number is the library's choice.
constexpr int32_t kOverflow = 6;
constexpr int32_t kDivisionByZero = 11;
constexpr int32_t kInvalidArgument = ERR_INVALID_ARGUMENT;

// The 32-bit edge of the integer operators and NOT: the last values that still round into
// the range, and the first ones that do not.
const double kLastBelowTopTie = std::nextafter(2147483647.5, 0.0);         // rounds to 2147483647
const double kFirstBelowBottomTie = std::nextafter(-2147483648.5, -kInf);  // rounds to -2147483649
// EXP's edge: e to this is the largest finite result; e to the next double is beyond.
const double kLargestExp = std::log(kMax);
const double kFirstOverflowingExp = std::nextafter(std::log(kMax), kInf);

// What a row expects: a value (within ulps units in the last place, 0 meaning bit for bit),
// or a failure, which CParser gives as 0 with PE_StackError and CDoubleStack raises with
// error.
struct Outcome {
    bool fails = false;
    double value = 0;
    int32_t error = 0;
    int ulps = 0;
};

Outcome Is(double value) { return {false, value, 0, 0}; }
Outcome Near(double value, int ulps) { return {false, value, 0, ulps}; }
Outcome Fails(int32_t error) { return {true, 0, error, 0}; }

struct FunctionRow {
    std::string_view name;
    double x;
    Outcome expected;
};

struct OperatorRow {
    std::string_view name;  // as formulas write it: one of the eleven or "&&", "||", "^^"
    double a;
    double b;
    Outcome expected;
};

// A sign in front of a variable, or a constant alone.
struct OperandRow {
    std::string_view formula;
    double x;
    Outcome expected;
};

// Functions, grouped by function, in the library's order.
const FunctionRow kFunctionRows[] = {
    {"SIN", 0.0, Is(std::sin(0.0))},
    {"SIN", -0.0, Is(std::sin(-0.0))},
    {"SIN", 0.5, Is(std::sin(0.5))},
    {"SIN", -1.0, Is(std::sin(-1.0))},
    {"SIN", kP, Is(std::sin(kP))},  // about 8.98e-11: P is not pi
    {"SIN", 1e22, Is(std::sin(1e22))},
    {"SIN", -1e300, Is(std::sin(-1e300))},
    {"SIN", kMax, Is(std::sin(kMax))},
    {"SIN", kTiny, Is(std::sin(kTiny))},
    {"SIN", kSmallestNormal, Is(std::sin(kSmallestNormal))},

    {"COS", 0.0, Is(std::cos(0.0))},
    {"COS", -0.0, Is(std::cos(-0.0))},
    {"COS", 1.0, Is(std::cos(1.0))},
    {"COS", -2.5, Is(std::cos(-2.5))},
    {"COS", kP, Is(std::cos(kP))},
    {"COS", 1e22, Is(std::cos(1e22))},
    {"COS", kMax, Is(std::cos(kMax))},
    {"COS", kTiny, Is(std::cos(kTiny))},

    {"TAN", 0.0, Is(std::tan(0.0))},
    {"TAN", -0.0, Is(std::tan(-0.0))},
    {"TAN", 1.0, Is(std::tan(1.0))},
    {"TAN", std::numbers::pi / 2, Is(std::tan(std::numbers::pi / 2))},  // about 1.6e16, not an error
    {"TAN", -std::numbers::pi / 2, Is(std::tan(-std::numbers::pi / 2))},
    {"TAN", 1e300, Is(std::tan(1e300))},
    {"TAN", kMax, Is(std::tan(kMax))},
    {"TAN", kTiny, Is(std::tan(kTiny))},

    {"ATN", 0.0, Is(std::atan(0.0))},
    {"ATN", -0.0, Is(std::atan(-0.0))},
    {"ATN", 1.0, Is(std::atan(1.0))},
    {"ATN", -1.0, Is(std::atan(-1.0))},
    {"ATN", 1e300, Is(std::atan(1e300))},
    {"ATN", -kMax, Is(std::atan(-kMax))},
    {"ATN", kTiny, Is(std::atan(kTiny))},
    {"ATN", 1e-300, Is(std::atan(1e-300))},

    {"EXP", 0.0, Is(std::exp(0.0))},
    {"EXP", -0.0, Is(std::exp(-0.0))},
    {"EXP", 1.0, Is(std::exp(1.0))},
    {"EXP", -1.0, Is(std::exp(-1.0))},
    {"EXP", 0.5, Is(std::exp(0.5))},
    {"EXP", kTiny, Is(std::exp(kTiny))},
    {"EXP", kLargestExp, Is(std::exp(kLargestExp))},
    {"EXP", kFirstOverflowingExp, Fails(kOverflow)},
    {"EXP", 710.0, Fails(kOverflow)},
    {"EXP", kMax, Fails(kOverflow)},
    {"EXP", -745.0, Is(std::exp(-745.0))},  // the smallest subnormal
    {"EXP", -746.0, Is(std::exp(-746.0))},  // underflows to 0, which is no error
    {"EXP", -kMax, Is(std::exp(-kMax))},

    {"LN", -kMax, Fails(kInvalidArgument)},
    {"LN", -1.0, Fails(kInvalidArgument)},
    {"LN", -kTiny, Fails(kInvalidArgument)},
    {"LN", -0.0, Fails(kInvalidArgument)},
    {"LN", 0.0, Fails(kInvalidArgument)},
    {"LN", kTiny, Is(std::log(kTiny))},
    {"LN", kSmallestNormal, Is(std::log(kSmallestNormal))},
    {"LN", kE, Is(std::log(kE))},  // 0.99989631572895..., not 1
    {"LN", 1.0, Is(std::log(1.0))},
    {"LN", kMax, Is(std::log(kMax))},

    // LOG is the quotient of two natural logarithms, not log10: LOG(1000) is 2.9999999999999996.
    {"LOG", -1.0, Fails(kInvalidArgument)},
    {"LOG", -kTiny, Fails(kInvalidArgument)},
    {"LOG", -0.0, Fails(kInvalidArgument)},
    {"LOG", 0.0, Fails(kInvalidArgument)},
    {"LOG", kTiny, Is(std::log(kTiny) / std::log(10.0))},
    {"LOG", 1.0, Is(std::log(1.0) / std::log(10.0))},
    {"LOG", 100.0, Is(std::log(100.0) / std::log(10.0))},
    {"LOG", 1000.0, Is(std::log(1000.0) / std::log(10.0))},
    {"LOG", kMax, Is(std::log(kMax) / std::log(10.0))},

    // SGN has no <cmath> counterpart; its three values are written out (a zero of either sign gives 0).
    {"SGN", -kMax, Is(-1.0)},
    {"SGN", -1.0, Is(-1.0)},
    {"SGN", -kTiny, Is(-1.0)},
    {"SGN", -0.0, Is(0.0)},
    {"SGN", 0.0, Is(0.0)},
    {"SGN", kTiny, Is(1.0)},
    {"SGN", 2.5, Is(1.0)},
    {"SGN", kMax, Is(1.0)},

    {"FIX", -2.7, Is(std::trunc(-2.7))},
    {"FIX", 2.7, Is(std::trunc(2.7))},
    {"FIX", -0.5, Is(std::trunc(-0.5))},  // -0
    {"FIX", 0.5, Is(std::trunc(0.5))},
    {"FIX", -0.0, Is(std::trunc(-0.0))},
    {"FIX", kTiny, Is(std::trunc(kTiny))},
    {"FIX", 2147483648.5, Is(std::trunc(2147483648.5))},  // no 32-bit limit
    {"FIX", 4503599627370495.5, Is(std::trunc(4503599627370495.5))},
    {"FIX", 1e300, Is(std::trunc(1e300))},
    {"FIX", -kMax, Is(std::trunc(-kMax))},

    {"ABS", -2.0, Is(std::fabs(-2.0))},
    {"ABS", 2.0, Is(std::fabs(2.0))},
    {"ABS", -0.0, Is(std::fabs(-0.0))},
    {"ABS", 0.0, Is(std::fabs(0.0))},
    {"ABS", -kTiny, Is(std::fabs(-kTiny))},
    {"ABS", -kMax, Is(std::fabs(-kMax))},

    {"SQR", -kMax, Fails(kInvalidArgument)},
    {"SQR", -1.0, Fails(kInvalidArgument)},
    {"SQR", -0.25, Fails(kInvalidArgument)},
    {"SQR", -1e-300, Fails(kInvalidArgument)},
    {"SQR", -kTiny, Fails(kInvalidArgument)},
    {"SQR", -0.0, Is(std::sqrt(-0.0))},  // -0 is not below 0: its root is -0
    {"SQR", 0.0, Is(std::sqrt(0.0))},
    {"SQR", kTiny, Is(std::sqrt(kTiny))},
    {"SQR", 1e-300, Is(std::sqrt(1e-300))},
    {"SQR", 2.0, Is(std::sqrt(2.0))},
    {"SQR", 16.0, Is(std::sqrt(16.0))},
    {"SQR", kMax, Is(std::sqrt(kMax))},

    // NOT of the operand rounded to the nearest integer, ties to the even one.
    {"NOT", 0.0, Is(~0)},
    {"NOT", -0.0, Is(~0)},
    {"NOT", -1.0, Is(~-1)},
    {"NOT", 5.0, Is(~5)},
    {"NOT", 0.5, Is(~0)},
    {"NOT", 1.5, Is(~2)},
    {"NOT", 2.5, Is(~2)},
    {"NOT", 3.5, Is(~4)},
    {"NOT", -2.5, Is(~-2)},
    {"NOT", -3.5, Is(~-4)},
    {"NOT", 2147483647.0, Is(~2147483647)},
    {"NOT", kLastBelowTopTie, Is(~2147483647)},
    {"NOT", 2147483647.5, Fails(kOverflow)},
    {"NOT", 2147483648.0, Fails(kOverflow)},
    {"NOT", -2147483648.0, Is(~(-2147483647 - 1))},
    {"NOT", -2147483648.5, Is(~(-2147483647 - 1))},
    {"NOT", kFirstBelowBottomTie, Fails(kOverflow)},
    {"NOT", kMax, Fails(kOverflow)},
    {"NOT", -kMax, Fails(kOverflow)},
};

// The integer operators' expected values use C++ int32_t arithmetic on the operands as they
// round (written out), whose / truncates and whose % takes the dividend's sign as the
// language does; std::trunc and std::fmod would give -0 where the integer result is 0.
constexpr int32_t kInt32Min = -2147483647 - 1;

const OperatorRow kOperatorRows[] = {
    {"+", 1.5, 2.25, Is(1.5 + 2.25)},
    {"+", 0.1, 0.2, Is(0.1 + 0.2)},
    {"+", -0.0, -0.0, Is(-0.0 + -0.0)},
    {"+", -0.0, 0.0, Is(-0.0 + 0.0)},
    {"+", kTiny, -kTiny, Is(kTiny + -kTiny)},
    {"+", kMax, -kMax, Is(kMax + -kMax)},
    {"+", kMax, std::ldexp(1.0, 969), Is(kMax + std::ldexp(1.0, 969))},  // rounds back to kMax
    {"+", kMax, std::ldexp(1.0, 970), Fails(kOverflow)},                 // the tie rounds up to infinity
    {"+", kMax, kMax, Fails(kOverflow)},
    {"+", -kMax, -kMax, Fails(kOverflow)},

    {"-", 5.0, 7.0, Is(5.0 - 7.0)},
    {"-", 1.0, 1e-17, Is(1.0 - 1e-17)},
    {"-", -0.0, 0.0, Is(-0.0 - 0.0)},
    {"-", 0.0, 0.0, Is(0.0 - 0.0)},
    {"-", kTiny, kTiny, Is(kTiny - kTiny)},
    {"-", -kMax, kMax, Fails(kOverflow)},
    {"-", kMax, -kMax, Fails(kOverflow)},

    {"*", 1.5, -4.0, Is(1.5 * -4.0)},
    {"*", -0.0, 5.0, Is(-0.0 * 5.0)},
    {"*", 0.0, kMax, Is(0.0 * kMax)},
    {"*", 1e154, 1e154, Is(1e154 * 1e154)},
    {"*", 1e-300, 1e-300, Is(1e-300 * 1e-300)},  // underflows to 0, which is no error
    {"*", kTiny, 0.5, Is(kTiny * 0.5)},
    {"*", kTiny, -0.5, Is(kTiny * -0.5)},  // -0
    {"*", kMax, 2.0, Fails(kOverflow)},
    {"*", kMax, -1.0000000000000002, Fails(kOverflow)},

    {"/", 1.0, 3.0, Is(1.0 / 3.0)},
    {"/", -1.0, 3.0, Is(-1.0 / 3.0)},
    {"/", 0.0, 5.0, Is(0.0 / 5.0)},
    {"/", 0.0, -5.0, Is(0.0 / -5.0)},  // -0
    {"/", kMax, kMax, Is(kMax / kMax)},
    {"/", kTiny, 2.0, Is(kTiny / 2.0)},
    {"/", kTiny, kMax, Is(kTiny / kMax)},
    {"/", 1.0, kSmallestNormal, Is(1.0 / kSmallestNormal)},
    {"/", 1.0, kTiny, Fails(kOverflow)},
    {"/", kMax, 0.5, Fails(kOverflow)},
    {"/", 1.0, 0.0, Fails(kDivisionByZero)},
    {"/", -1.0, 0.0, Fails(kDivisionByZero)},
    {"/", 1.0, -0.0, Fails(kDivisionByZero)},
    {"/", kTiny, 0.0, Fails(kDivisionByZero)},
    {"/", 0.0, 0.0, Fails(kOverflow)},
    {"/", -0.0, 0.0, Fails(kOverflow)},

    {"\\", 7.0, 2.0, Is(7 / 2)},
    {"\\", -7.0, 2.0, Is(-7 / 2)},
    {"\\", 7.0, -2.0, Is(7 / -2)},
    {"\\", -1.0, 2.0, Is(-1 / 2)},  // 0, not -0
    {"\\", 7.5, 2.0, Is(8 / 2)},
    {"\\", 0.5, 1.0, Is(0 / 1)},
    {"\\", 1.5, 1.0, Is(2 / 1)},
    {"\\", 2.5, 1.0, Is(2 / 1)},
    {"\\", 3.5, 1.0, Is(4 / 1)},
    {"\\", -2.5, 1.0, Is(-2 / 1)},
    {"\\", -3.5, 1.0, Is(-4 / 1)},
    {"\\", 7.0, 1.5, Is(7 / 2)},
    {"\\", 7.0, std::nextafter(0.5, 1.0), Is(7 / 1)},
    {"\\", 7.0, 0.5, Fails(kDivisionByZero)},  // 0.5 ties to 0
    {"\\", 7.0, -0.5, Fails(kDivisionByZero)},
    {"\\", 7.0, 0.0, Fails(kDivisionByZero)},
    {"\\", 2147483647.0, 1.0, Is(2147483647 / 1)},
    {"\\", kLastBelowTopTie, 1.0, Is(2147483647 / 1)},
    {"\\", 2147483647.5, 1.0, Fails(kOverflow)},
    {"\\", 2147483648.0, 1.0, Fails(kOverflow)},
    {"\\", -2147483648.0, 2.0, Is(kInt32Min / 2)},
    {"\\", -2147483648.5, 1.0, Is(kInt32Min / 1)},
    {"\\", kFirstBelowBottomTie, 1.0, Fails(kOverflow)},
    {"\\", 1.0, 2147483647.5, Fails(kOverflow)},
    {"\\", 2147483648.0, 0.0, Fails(kOverflow)},  // the dividend is converted first
    {"\\", kMax, 1.0, Fails(kOverflow)},

    {"%", 7.0, 3.0, Is(7 % 3)},
    {"%", -7.0, 3.0, Is(-7 % 3)},
    {"%", 7.0, -3.0, Is(7 % -3)},
    {"%", -7.0, -3.0, Is(-7 % -3)},
    {"%", -6.0, 3.0, Is(-6 % 3)},  // 0, not -0
    {"%", 5.5, 4.0, Is(6 % 4)},
    {"%", 2.5, 2.0, Is(2 % 2)},
    {"%", 7.0, 2.5, Is(7 % 2)},
    {"%", 7.0, 0.5, Fails(kDivisionByZero)},
    {"%", 7.0, 0.0, Fails(kDivisionByZero)},
    {"%", 2147483647.0, 2.0, Is(2147483647 % 2)},
    {"%", -2147483648.0, 3.0, Is(kInt32Min % 3)},
    {"%", -2147483648.0, -1.0, Is(0)},  // the remainder of a quotient beyond 32 bits
    {"%", 2147483647.5, 2.0, Fails(kOverflow)},
    {"%", 2.0, kFirstBelowBottomTie, Fails(kOverflow)},
    {"%", kMax, 2.0, Fails(kOverflow)},

    // "^" takes whole powers up to 64 as products of the base, which may differ from the
    // correctly rounded std::pow by about 2 units in the last place per factor; those rows
    // allow 2n. A square is one product, the correctly rounded value.
    {"^", 2.0, 10.0, Is(std::pow(2.0, 10.0))},
    {"^", 2.0, 0.5, Is(std::pow(2.0, 0.5))},
    {"^", 2.0, -1.0, Is(std::pow(2.0, -1.0))},
    {"^", 1.1, 2.0, Is(std::pow(1.1, 2.0))},
    {"^", 1.1, 7.0, Near(std::pow(1.1, 7.0), 14)},
    {"^", 1.1, -7.0, Near(std::pow(1.1, -7.0), 14)},
    {"^", 1.1, 64.0, Near(std::pow(1.1, 64.0), 128)},
    {"^", 1.1, 65.0, Is(std::pow(1.1, 65.0))},
    {"^", 0.0, 0.0, Is(std::pow(0.0, 0.0))},
    {"^", -0.0, 0.0, Is(std::pow(-0.0, 0.0))},
    {"^", 0.0, 0.5, Is(std::pow(0.0, 0.5))},
    {"^", 0.0, 3.0, Is(std::pow(0.0, 3.0))},
    {"^", -0.0, 3.0, Is(std::pow(-0.0, 3.0))},  // -0
    {"^", 0.0, -1.0, Fails(kDivisionByZero)},
    {"^", -0.0, -1.0, Fails(kDivisionByZero)},
    {"^", 0.0, -0.5, Fails(kDivisionByZero)},
    {"^", -8.0, 3.0, Is(std::pow(-8.0, 3.0))},
    {"^", -8.0, 1.0 / 3.0, Fails(kInvalidArgument)},
    {"^", -2.0, 0.5, Fails(kInvalidArgument)},
    {"^", -2.0, -0.5, Fails(kInvalidArgument)},
    {"^", -kTiny, 0.5, Fails(kInvalidArgument)},
    {"^", -1.0, kMax, Is(std::pow(-1.0, kMax))},  // kMax is a whole (even) number
    {"^", 1.0, 1e300, Is(std::pow(1.0, 1e300))},
    {"^", 10.0, 308.0, Is(std::pow(10.0, 308.0))},
    {"^", 10.0, 309.0, Fails(kOverflow)},
    {"^", 2.0, 1023.0, Is(std::pow(2.0, 1023.0))},
    {"^", 2.0, 1024.0, Fails(kOverflow)},
    {"^", -2.0, 1023.0, Is(std::pow(-2.0, 1023.0))},
    {"^", -2.0, 1024.0, Fails(kOverflow)},
    {"^", 2.0, -1074.0, Is(std::pow(2.0, -1074.0))},
    {"^", 2.0, -1075.0, Is(std::pow(2.0, -1075.0))},  // underflows to 0, which is no error
    {"^", 0.5, -1074.0, Fails(kOverflow)},
    {"^", kTiny, -1.0, Fails(kOverflow)},
    {"^", 1e154, 2.0, Is(std::pow(1e154, 2.0))},
    {"^", kMax, 1.0, Is(std::pow(kMax, 1.0))},
    {"^", kMax, 2.0, Fails(kOverflow)},
    {"^", kMax, 0.5, Is(std::pow(kMax, 0.5))},

    // a ? b is a to the power 1 / b; where 1 / b is 2, a square (see "^").
    {"?", 9.0, 2.0, Is(std::pow(9.0, 1.0 / 2.0))},
    {"?", 2.0, 3.0, Is(std::pow(2.0, 1.0 / 3.0))},
    {"?", 27.0, 3.0, Is(std::pow(27.0, 1.0 / 3.0))},
    {"?", 16.0, 4.0, Is(std::pow(16.0, 1.0 / 4.0))},
    {"?", kTiny, 2.0, Is(std::pow(kTiny, 1.0 / 2.0))},
    {"?", 0.0, 2.0, Is(std::pow(0.0, 1.0 / 2.0))},
    {"?", -8.0, 1.0, Is(std::pow(-8.0, 1.0 / 1.0))},
    {"?", -8.0, -1.0, Is(std::pow(-8.0, 1.0 / -1.0))},
    {"?", -4.0, 0.5, Is(std::pow(-4.0, 1.0 / 0.5))},
    {"?", 1e154, 0.5, Is(std::pow(1e154, 1.0 / 0.5))},
    {"?", -8.0, 3.0, Fails(kInvalidArgument)},  // no odd root of a negative number
    {"?", -kTiny, 2.0, Fails(kInvalidArgument)},
    {"?", 2.0, 0.0, Fails(kDivisionByZero)},
    {"?", 2.0, -0.0, Fails(kDivisionByZero)},
    {"?", 0.0, 0.0, Fails(kDivisionByZero)},
    {"?", 0.0, -2.0, Fails(kDivisionByZero)},  // 0 to the power -0.5
    {"?", 2.0, kTiny, Fails(kOverflow)},       // 1 / b is beyond the double range
    {"?", 2.0, 1.0 / 1024.0, Fails(kOverflow)},
    {"?", kMax, 0.5, Fails(kOverflow)},

    {"&", 6.0, 3.0, Is(6 & 3)},
    {"&", 2.5, 3.0, Is(2 & 3)},
    {"&", 3.5, 7.0, Is(4 & 7)},
    {"&", -0.5, -1.0, Is(0 & -1)},
    {"&", -1.0, 255.0, Is(-1 & 255)},
    {"&", -2147483648.0, -1.0, Is(kInt32Min & -1)},
    {"&", 2147483647.0, -2147483648.0, Is(2147483647 & kInt32Min)},
    {"&", 1.0, -2147483648.5, Is(1 & kInt32Min)},
    {"&", kLastBelowTopTie, 1.0, Is(2147483647 & 1)},
    {"&", 2147483647.5, 1.0, Fails(kOverflow)},
    {"&", 2147483648.0, 1.0, Fails(kOverflow)},
    {"&", kFirstBelowBottomTie, 1.0, Fails(kOverflow)},
    {"&", 1.0, kMax, Fails(kOverflow)},

    {"|", 6.0, 3.0, Is(6 | 3)},
    {"|", 0.5, 1.5, Is(0 | 2)},
    {"|", -2147483648.0, 2147483647.0, Is(kInt32Min | 2147483647)},
    {"|", 2147483648.0, 0.0, Fails(kOverflow)},
    {"|", 0.0, -2147483649.0, Fails(kOverflow)},

    {"\xB0", 6.0, 3.0, Is(6 ^ 3)},
    {"\xB0", 3.5, 2.5, Is(4 ^ 2)},
    {"\xB0", -1.0, 2147483647.0, Is(-1 ^ 2147483647)},
    {"\xB0", -2147483648.5, -1.0, Is(kInt32Min ^ -1)},
    {"\xB0", 2147483647.5, 0.0, Fails(kOverflow)},
    {"\xB0", 0.0, kFirstBelowBottomTie, Fails(kOverflow)},

    // The alternate spellings, read as the operators they stand for.
    {"&&", 6.0, 3.0, Is(6 & 3)},
    {"&&", 2147483648.0, 1.0, Fails(kOverflow)},
    {"||", 6.0, 3.0, Is(6 | 3)},
    {"||", 2147483648.0, 1.0, Fails(kOverflow)},
    {"^^", 6.0, 3.0, Is(6 ^ 3)},
    {"^^", 2147483647.5, 0.0, Fails(kOverflow)},
};

// Signs in front of a variable, and the constants: x is the variable's value.
const OperandRow kOperandRows[] = {
    {"-x", 2.0, Is(-2.0)},     {"-x", 0.0, Is(-0.0)}, {"-x", -0.0, Is(0.0)},  {"-x", kMax, Is(-kMax)},
    {"-x", -kTiny, Is(kTiny)}, {"+x", 2.0, Is(2.0)},  {"+x", -0.0, Is(-0.0)}, {"+x", -kMax, Is(-kMax)},
    {"P", 0.0, Is(kP)},        {"p", 0.0, Is(kP)},    {"-P", 0.0, Is(-kP)},   {"E", 0.0, Is(kE)},
    {"e", 0.0, Is(kE)},        {"-e", 0.0, Is(-kE)},
};

// The operators of the language as formulas may write them: the eleven characters of the
// operator table, then the alternate spellings that parsing turns into "&", "|" and "\xB0".
constexpr std::string_view kOperatorChars = "+-*/\\%^?&|\xB0";
constexpr std::string_view kAlternateSpellings[][2] = {{"&&", "&"}, {"||", "|"}, {"^^", "\xB0"}};
// A sign applies to a variable; the constants stand alone.
constexpr std::string_view kOperands[] = {"-x", "+x", "P", "E"};

// The operator CDoubleStack knows for Name.
std::string StackOperator(std::string_view name)
{
    for (const auto& alternate : kAlternateSpellings) {
        if (alternate[0] == name)
            return std::string(alternate[1]);
    }
    return std::string(name);
}

std::string Show(double value)
{
    std::ostringstream out;
    out << std::setprecision(17) << value << " (" << std::hexfloat << value << ")";
    return out.str();
}

// The distance of two finite doubles in units in the last place.
uint64_t UlpDistance(double a, double b)
{
    const auto ordered = [](double d) {
        const int64_t bits = std::bit_cast<int64_t>(d);
        return bits < 0 ? std::numeric_limits<int64_t>::min() - bits : bits;
    };
    const int64_t x = ordered(a);
    const int64_t y = ordered(b);
    return x > y ? static_cast<uint64_t>(x) - static_cast<uint64_t>(y)
                 : static_cast<uint64_t>(y) - static_cast<uint64_t>(x);
}

void ExpectValue(double actual, const Outcome& expected, std::string_view path)
{
    if (expected.ulps == 0) {
        EXPECT_EQ(std::bit_cast<uint64_t>(actual), std::bit_cast<uint64_t>(expected.value))
            << path << ": " << Show(actual) << ", expected " << Show(expected.value);
    } else {
        EXPECT_LE(UlpDistance(actual, expected.value), static_cast<uint64_t>(expected.ulps))
            << path << ": " << Show(actual) << ", expected " << Show(expected.value);
    }
}

// One Execute: the expected value with no error, or 0 with PE_StackError.
void ExpectExecute(CParser& parser, const Outcome& expected, std::string_view path)
{
    const double actual = parser.Execute();
    if (expected.fails) {
        ExpectValue(actual, Is(0.0), path);
        EXPECT_EQ(parser.LastError(), PE_StackError) << path;
    } else {
        ExpectValue(actual, expected, path);
        EXPECT_EQ(parser.LastError(), PE_NoError) << path;
    }
}

// The forms of one row's formula, each parsed and evaluated at (x, y).
struct Formulas {
    std::string infix;
    std::string computedInfix;  // the same with computed operands
    std::string postfix;
};

void ExpectParser(const Formulas& formulas, double x, double y, const Outcome& expected)
{
    const auto makeParser = [](CParser& parser, double xValue, double yValue) {
        parser.Variables()->Add("x", xValue);
        parser.Variables()->Add("y", yValue);
    };
    {
        CParser parser;
        makeParser(parser, x, y);
        ASSERT_EQ(parser.ParseInfix(formulas.infix), PE_NoError) << formulas.infix;
        ExpectExecute(parser, expected, "infix, first Execute");
        ExpectExecute(parser, expected, "infix, second Execute");
    }
    {
        CParser parser;
        makeParser(parser, 1, 1);
        ASSERT_EQ(parser.ParseInfix(formulas.infix), PE_NoError) << formulas.infix;
        parser.Execute();
        ASSERT_EQ(parser.LastError(), PE_NoError) << formulas.infix << " at x = y = 1";
        parser.Variables()->SetValue("x", x);
        parser.Variables()->SetValue("y", y);
        ExpectExecute(parser, expected, "infix, after a run at x = y = 1");
    }
    {
        CParser parser;
        makeParser(parser, x, y);
        ASSERT_EQ(parser.ParseInfix(formulas.computedInfix), PE_NoError) << formulas.computedInfix;
        ExpectExecute(parser, expected, "infix with computed operands '" + formulas.computedInfix + "'");
    }
    {
        CParser parser;
        makeParser(parser, x, y);
        ASSERT_EQ(parser.ParsePostfix(formulas.postfix), PE_NoError) << formulas.postfix;
        ExpectExecute(parser, expected, "postfix '" + formulas.postfix + "'");
    }
}

// Apply works on a new stack and gives the new top; the outcome is Expected's value with one
// value left, or Expected's error with the operands gone.
template <class Apply>
void ExpectStack(Apply apply, const Outcome& expected)
{
    CDoubleStack stack;
    try {
        const double actual = apply(stack);
        if (expected.fails) {
            ADD_FAILURE() << "CDoubleStack gave " << Show(actual) << ", expected error " << expected.error;
            return;
        }
        ExpectValue(actual, expected, "CDoubleStack");
        EXPECT_EQ(stack.Count(), 1);
    } catch (const RaisedError& error) {
        if (!expected.fails) {
            ADD_FAILURE() << "CDoubleStack raised " << error.Number() << " \"" << error.what() << "\", expected "
                          << Show(expected.value);
            return;
        }
        EXPECT_EQ(error.Number(), expected.error) << error.what();
        EXPECT_EQ(error.Source(), "CDoubleStack");
        EXPECT_EQ(stack.Count(), 0);
    }
}

std::string Lower(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

TEST(LanguageAgainstCmath, FunctionsGiveTheCmathValueOrTheErrorOfTheirDomain)
{
    for (const FunctionRow& row : kFunctionRows) {
        const std::string name(row.name);
        SCOPED_TRACE(name + "(" + Show(row.x) + ")");
        ExpectParser({name + "(x)", Lower(name) + "(x*1)", "x " + name}, row.x, 0, row.expected);
        ExpectStack(
            [&](CDoubleStack& stack) {
                stack.Push(row.x);
                return stack.ExecFunct(name);
            },
            row.expected);
    }
}

TEST(LanguageAgainstCmath, OperatorsGiveTheCmathValueOrTheirError)
{
    for (const OperatorRow& row : kOperatorRows) {
        const std::string name(row.name);
        SCOPED_TRACE(Show(row.a) + " " + name + " " + Show(row.b));
        ExpectParser({"x" + name + "y", "(x*1)" + name + "(y*1)", "x y " + name}, row.a, row.b, row.expected);
        ExpectStack(
            [&](CDoubleStack& stack) {
                stack.Push(row.a);
                stack.Push(row.b);
                return stack.Execute(StackOperator(name));
            },
            row.expected);
    }
}

TEST(LanguageAgainstCmath, SignsAndConstantsGiveTheirExactValue)
{
    for (const OperandRow& row : kOperandRows) {
        const std::string formula(row.formula);
        SCOPED_TRACE("'" + formula + "' at x = " + Show(row.x));
        ExpectParser({formula, formula + "*1", formula}, row.x, 0, row.expected);
    }
}

TEST(LanguageAgainstCmath, EveryFunctionOfTheLibraryHasRows)
{
    ASSERT_FALSE(Functions().empty());
    for (const FunctionInfo& function : Functions()) {
        const auto rows = std::count_if(std::begin(kFunctionRows), std::end(kFunctionRows),
                                        [&](const FunctionRow& row) { return row.name == function.Name; });
        EXPECT_GT(rows, 0) << "no rows for " << function.Name;
    }
    // And no row names a function the library does not have.
    for (const FunctionRow& row : kFunctionRows) {
        const auto listed = std::any_of(Functions().begin(), Functions().end(),
                                        [&](const FunctionInfo& function) { return function.Name == row.name; });
        EXPECT_TRUE(listed) << row.name << " is not in calcwright::Functions()";
    }
}

TEST(LanguageAgainstCmath, EveryOperatorOfTheLanguageHasRowsAndParses)
{
    const auto hasRows = [](std::string_view name) {
        return std::any_of(std::begin(kOperatorRows), std::end(kOperatorRows),
                           [&](const OperatorRow& row) { return row.name == name; });
    };
    for (const char op : kOperatorChars) {
        const std::string name(1, op);
        EXPECT_TRUE(hasRows(name)) << "no rows for '" << name << "'";
        CParser parser;
        EXPECT_EQ(parser.ParseInfix("x" + name + "y"), PE_NoError) << name;
    }
    for (const auto& alternate : kAlternateSpellings) {
        EXPECT_TRUE(hasRows(alternate[0])) << "no rows for '" << alternate[0] << "'";
        CParser parser;
        EXPECT_EQ(parser.ParseInfix("x" + std::string(alternate[0]) + "y"), PE_NoError) << alternate[0];
    }
    for (const std::string_view operand : kOperands) {
        const auto rows = std::count_if(std::begin(kOperandRows), std::end(kOperandRows),
                                        [&](const OperandRow& row) { return row.formula == operand; });
        EXPECT_GT(rows, 0) << "no rows for '" << operand << "'";
    }
}

// Between two variables, exactly the eleven operator characters parse; any other character
// (comparisons and logic signs such as "<", "=", "!" included) joins them into one long name,
// which is PE_InvalidTerm. Digits, ".", brackets and the space are left out: the tokenizer
// reads them as numbers, groups or nothing.
TEST(LanguageAgainstCmath, NoOtherCharacterIsAnInfixOperator)
{
    for (int code = 0; code < 256; ++code) {
        const char c = static_cast<char>(code);
        if (std::isdigit(code) || c == '.' || c == '(' || c == ')' || c == ' ')
            continue;
        const bool isOperator = kOperatorChars.find(c) != std::string_view::npos;
        CParser parser;
        parser.Variables()->Add("x");
        parser.Variables()->Add("y");
        const std::string formula{'x', c, 'y'};
        EXPECT_EQ(parser.ParseInfix(formula), isOperator ? PE_NoError : PE_InvalidTerm) << "character " << code;
    }
}

}  // namespace
}  // namespace calcwright
