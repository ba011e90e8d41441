#pragma once

#include <cmath>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "calcwright/EvaluationFailure.h"
#include "calcwright/RaisedError.h"

// The arithmetic of operators and functions, shared by CDoubleStack and the compiled
// programs so that both give the same bits and fail in the same cases.
namespace calcwright::detail {

// Operators in the order their texts are tested.
enum BinaryOp : uint8_t {
    OP_Add,
    OP_Sub,
    OP_Mul,
    OP_Div,
    OP_IntDiv,
    OP_Mod,
    OP_Pow,
    OP_Root,
    OP_And,
    OP_Or,
    OP_Xor,
    OP_Unknown,
};

// A function of the language: its position in kFunctionTable (below).
using UnaryFn = uint8_t;

// Exact match, letter case included; OP_Unknown / FN_Unknown for any other text.
BinaryOp FindOperator(std::string_view Text) noexcept;
UnaryFn FindFunction(std::string_view Text) noexcept;

// a op b and f(x); raise the arithmetic errors with source "CDoubleStack".
double ApplyOperator(BinaryOp Op, double A, double B);
double ApplyFunction(UnaryFn Fn, double X);
// a op b for an operator other than + - * /, as ApplyOperator takes it, and NaN where it
// raises an error (it gives no NaN otherwise).
double GeneralOperator(BinaryOp Op, double A, double B) noexcept;

// The checked kernels. Each returns false when the result is an error.
// + - * /: a result that is not a finite number is an error.
inline bool AddOk(double a, double b, double& r) noexcept
{
    r = a + b;
    return std::isfinite(r);
}
inline bool SubOk(double a, double b, double& r) noexcept
{
    r = a - b;
    return std::isfinite(r);
}
inline bool MulOk(double a, double b, double& r) noexcept
{
    r = a * b;
    return std::isfinite(r);
}
inline bool DivOk(double a, double b, double& r) noexcept
{
    r = a / b;
    return std::isfinite(r);
}

// Whole powers up to this size, either sign, are taken as products.
inline constexpr int kMaxProductPower = 64;

// Whether b is a whole power that WholePower takes, and which.
inline bool IsProductPower(double b, int& n) noexcept
{
    if (!(b >= -kMaxProductPower && b <= kMaxProductPower))
        return false;  // NaN too
    n = static_cast<int>(b);
    return n == b;
}

// a to the power n (n >= 0) by squaring, the low bits of n first. Each squaring at most
// doubles the relative error, so the product of a normal result is within about 2n units
// in the last place: far inside 1e-12 of the exact power for n <= kMaxProductPower.
inline double PowerProduct(double a, unsigned n) noexcept
{
    // The small powers written out, with the products the loop below forms, in its order.
    switch (n) {
    case 0:
        return 1;
    case 1:
        return a;
    case 2:
        return a * a;
    case 3:
        return a * (a * a);
    case 4: {
        const double square = a * a;
        return square * square;
    }
    default:
        break;
    }
    double result = 1;
    double base = a;
    for (;;) {
        if (n & 1)
            result *= base;
        n >>= 1;
        if (n == 0)
            return result;
        base *= base;
    }
}

// a to the whole power n (|n| <= kMaxProductPower). The product (or its reciprocal) is
// taken when it is a normal number below 2^1023: then std::pow is finite too and agrees to
// about 2n units in the last place. Anything else (0, a result that underflows or
// overflows or is close to doing so, a power of a number that is not finite) is left to
// std::pow, which also decides every failure.
// ProductPowerOk gives the product where it is taken, and false where std::pow decides.
inline bool ProductPowerOk(double a, int n, double& r) noexcept
{
    const double product = PowerProduct(a, static_cast<unsigned>(n < 0 ? -n : n));
    const double size = std::fabs(product);
    if (!(size >= 0x1p-1022 && size < 0x1p1023))
        return false;
    r = n < 0 ? 1 / product : product;
    return true;
}
inline double WholePower(double a, int n) noexcept
{
    double r = 0;
    if (ProductPowerOk(a, n, r)) [[likely]]
        return r;
    return std::pow(a, n);
}

// a to the power b: the square as a product, which is the correctly rounded value; other
// whole powers by WholePower. An error when the power has no finite real value.
inline bool PowOk(double a, double b, double& r) noexcept
{
    int n = 0;
    if (b == 2.0)
        r = a * a;
    else if (IsProductPower(b, n))
        r = WholePower(a, n);
    else
        r = std::pow(a, b);
    return std::isfinite(r);
}

// a to the power b by std::pow, checked as PowOk: what PowOk does for every b other than 2
// and the whole powers it takes as products.
inline bool PowCallOk(double a, double b, double& r) noexcept
{
    r = std::pow(a, b);
    return std::isfinite(r);
}

// a to the whole power n (|n| <= kMaxProductPower), checked as PowOk.
inline bool WholePowerOk(double a, int n, double& r) noexcept
{
    r = WholePower(a, n);
    return std::isfinite(r);
}

inline bool ExpOk(double x, double& r) noexcept
{
    r = std::exp(x);
    return !std::isinf(r);
}
inline bool LnOk(double x, double& r) noexcept
{
    if (x <= 0)
        return false;
    r = std::log(x);
    return true;
}
inline bool LogOk(double x, double& r) noexcept
{
    if (x <= 0)
        return false;
    r = std::log(x) / std::log(10.0);
    return true;
}
inline bool SqrOk(double x, double& r) noexcept
{
    if (x < 0)
        return false;
    r = std::sqrt(x);
    return true;
}
inline double Sgn(double x) noexcept { return x > 0 ? 1.0 : (x < 0 ? -1.0 : 0.0); }

inline bool SinOk(double x, double& r) noexcept { return r = std::sin(x), true; }
inline bool CosOk(double x, double& r) noexcept { return r = std::cos(x), true; }
inline bool TanOk(double x, double& r) noexcept { return r = std::tan(x), true; }
inline bool AtnOk(double x, double& r) noexcept { return r = std::atan(x), true; }
inline bool SgnOk(double x, double& r) noexcept { return r = Sgn(x), true; }
inline bool FixOk(double x, double& r) noexcept { return r = std::trunc(x), true; }
inline bool AbsOk(double x, double& r) noexcept { return r = std::fabs(x), true; }
// The bitwise complement of x rounded to a 32-bit integer (ties to even); an error where the
// rounded value does not fit in 32 bits or x is not a number.
inline bool NotOk(double x, double& r) noexcept
{
    const double rounded = std::nearbyint(x);
    if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0))
        return false;
    r = ~static_cast<int32_t>(rounded);
    return true;
}

// The functions of the language, in the order their names are tested. The parser, both
// evaluators and the library's published list (calcwright/Functions.h) all read this table,
// so a new function is one line here (and its kernel above).
struct FunctionEntry {
    std::string_view Name;                         // as formulas write it, letter case included
    std::string_view Description;                  // what it gives, for the program's hints and help
    bool (*Kernel)(double X, double& R) noexcept;  // f(x) in R; false where it is an error
    int32_t Error;                                 // the error raised where Kernel fails
    FailureCause Cause;                            // why, for LastExecuteFailure
};
inline constexpr FunctionEntry kFunctionTable[] = {
    {"SIN", "sine, x in radians", SinOk, 0, FC_None},
    {"COS", "cosine, x in radians", CosOk, 0, FC_None},
    {"TAN", "tangent, x in radians", TanOk, 0, FC_None},
    {"ATN", "arctangent, in radians from -pi/2 to pi/2", AtnOk, 0, FC_None},
    {"EXP", "e in full raised to x; fails above about 709.78", ExpOk, ERR_OVERFLOW, FC_Overflow},
    {"LN", "natural logarithm; fails for x <= 0", LnOk, ERR_INVALID_ARGUMENT, FC_NotPositive},
    {"LOG", "logarithm to base 10; fails for x <= 0", LogOk, ERR_INVALID_ARGUMENT, FC_NotPositive},
    {"SGN", "-1, 0 or 1 by the sign of x", SgnOk, 0, FC_None},
    {"FIX", "x cut towards zero: FIX(-2.7) is -2", FixOk, 0, FC_None},
    {"ABS", "absolute value", AbsOk, 0, FC_None},
    {"SQR", "square root; fails for x < 0", SqrOk, ERR_INVALID_ARGUMENT, FC_Negative},
    {"NOT", "bitwise complement of x rounded to a 32-bit integer: NOT(5) is -6, NOT(0) is -1", NotOk, ERR_OVERFLOW,
     FC_Outside32Bits},
};
inline constexpr UnaryFn FN_Unknown = static_cast<UnaryFn>(std::size(kFunctionTable));

}  // namespace calcwright::detail
