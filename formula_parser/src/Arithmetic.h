#pragma once

#include <cmath>
#include <cstdint>
#include <string_view>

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

// Functions in the order their names are tested.
enum UnaryFn : uint8_t {
    FN_Sin,
    FN_Cos,
    FN_Tan,
    FN_Atn,
    FN_Exp,
    FN_Ln,
    FN_Log,
    FN_Sgn,
    FN_Fix,
    FN_Abs,
    FN_Sqr,
    FN_Not,
    FN_Unknown,
};

// Exact match, letter case included; OP_Unknown / FN_Unknown for any other text.
BinaryOp FindOperator(std::string_view Text) noexcept;
UnaryFn FindFunction(std::string_view Text) noexcept;

// a op b and f(x); raise the arithmetic errors with source "CDoubleStack".
double ApplyOperator(BinaryOp Op, double A, double B);
double ApplyFunction(UnaryFn Fn, double X);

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

// a to the power b; the square as a product, which is the correctly rounded value.
// An error when the power has no finite real value.
inline bool PowOk(double a, double b, double& r) noexcept
{
    r = b == 2.0 ? a * a : std::pow(a, b);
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

}  // namespace calcwright::detail
