/*
 * Turns operator and function texts into numeric codes and computes with those codes, raising a
 * numbered error where there is no valid result. FindOperator and FindFunction come first: the
 * code they give is a position in a table, which ApplyOperator and ApplyFunction then take. The
 * kernels of Arithmetic.h do the floating-point work and report only success or failure; the cause
 * of a failure is worked out afterwards from the operands. GeneralOperator is the route for
 * callers that want NaN instead of an exception.
 */
#include "Arithmetic.h"

#include <array>
#include <limits>

#include "Rounding.h"
#include "calcwright/Functions.h"
#include "calcwright/RaisedError.h"

namespace calcwright::detail {

namespace {

constexpr const char* kSource = "CDoubleStack";

// Operator texts in BinaryOp order; "\xB0" is the exclusive or of Windows-1252.
constexpr std::array<std::string_view, OP_Unknown> kOperators = {
    "+", "-", "*", "/", "\\", "%", "^", "?", "&", "|", "\xB0",
};

[[noreturn]] void Raise(int32_t number)
{
    switch (number) {
    case ERR_DIVISION_BY_ZERO:
        throw RaisedError(number, kSource, "Division by zero");
    case ERR_OVERFLOW:
        throw RaisedError(number, kSource, "Overflow");
    default:
        throw RaisedError(number, kSource, "Invalid procedure call or argument");
    }
}

// Why a / b has no finite value: a non-zero number over zero, or anything else (0 / 0,
// overflow, an operand that is not finite).
[[noreturn]] void RaiseDivision(double a, double b)
{
    // a == a is false only for NaN, so NaN / 0 counts as overflow, while 5 / 0 is a division by
    // zero.
    Raise(b == 0 && a == a && a != 0 ? ERR_DIVISION_BY_ZERO : ERR_OVERFLOW);
}

// Called only after PowOk has failed, to name the cause: 0 ^ -1 is a division by zero, -8 ^ 0.5 an
// invalid argument, 10 ^ 400 an overflow.
[[noreturn]] void RaisePower(double a, double b)
{
    if (a == 0 && b < 0)
        Raise(ERR_DIVISION_BY_ZERO);
    if (a < 0 && std::isfinite(b) && b != std::trunc(b))
        Raise(ERR_INVALID_ARGUMENT);
    Raise(ERR_OVERFLOW);
}

double IntegerOperator(BinaryOp op, double a, double b)
{
    // Both operands become 32-bit integers before the operator is looked at, so the zero tests
    // below see the converted divisor.
    const int32_t A = RoundToLong(a, kSource);
    const int32_t B = RoundToLong(b, kSource);
    switch (op) {
    case OP_IntDiv:
        if (B == 0)
            Raise(ERR_DIVISION_BY_ZERO);
        // The one quotient that leaves the 32-bit range.
        if (A == std::numeric_limits<int32_t>::min() && B == -1)
            Raise(ERR_OVERFLOW);
        return A / B;
    case OP_Mod:
        if (B == 0)
            Raise(ERR_DIVISION_BY_ZERO);
        if (B == -1)
            return 0;  // also spares the machine's trap on the minimum over -1
        // The remainder takes the sign of A: -7 % 3 is -1.
        return A % B;
    case OP_And:
        return A & B;
    case OP_Or:
        return A | B;
    default:
        return A ^ B;
    }
}

}  // namespace

BinaryOp FindOperator(std::string_view Text) noexcept
{
    for (std::size_t i = 0; i < kOperators.size(); ++i) {
        if (kOperators[i] == Text)
            return static_cast<BinaryOp>(i);
    }
    return OP_Unknown;
}

UnaryFn FindFunction(std::string_view Text) noexcept
{
    for (std::size_t i = 0; i < std::size(kFunctionTable); ++i) {
        if (kFunctionTable[i].Name == Text)
            return static_cast<UnaryFn>(i);
    }
    return FN_Unknown;
}

double ApplyOperator(BinaryOp Op, double A, double B)
{
    double r = 0;
    switch (Op) {
    case OP_Add:
        if (!AddOk(A, B, r))
            Raise(ERR_OVERFLOW);
        return r;
    case OP_Sub:
        if (!SubOk(A, B, r))
            Raise(ERR_OVERFLOW);
        return r;
    case OP_Mul:
        if (!MulOk(A, B, r))
            Raise(ERR_OVERFLOW);
        return r;
    case OP_Div:
        if (!DivOk(A, B, r))
            RaiseDivision(A, B);
        return r;
    case OP_Pow:
        if (!PowOk(A, B, r))
            RaisePower(A, B);
        return r;
    case OP_Root: {
        // The b-th root is a to the power 1 / b.
        double inverse = 0;
        // 1 / B is checked first, so a zeroth root raises a division by zero. With A = -8 and B =
        // 3 the exponent is a fraction, which PowOk rejects for a negative base.
        if (!DivOk(1.0, B, inverse))
            RaiseDivision(1.0, B);
        if (!PowOk(A, inverse, r))
            RaisePower(A, inverse);
        return r;
    }
    case OP_IntDiv:
    case OP_Mod:
    case OP_And:
    case OP_Or:
    case OP_Xor:
        return IntegerOperator(Op, A, B);
    case OP_Unknown:
        break;
    }
    // An unknown operator gives its right operand unchanged.
    return B;
}

double GeneralOperator(BinaryOp Op, double A, double B) noexcept
{
    try {
        return ApplyOperator(Op, A, B);
    } catch (const RaisedError&) {
        // Only RaisedError is turned into NaN; any other exception would end the process, since
        // the function is noexcept.
        return std::numeric_limits<double>::quiet_NaN();
    }
}

double ApplyFunction(UnaryFn Fn, double X)
{
    // This test must precede the table access, because FN_Unknown is one past the last entry.
    if (Fn >= FN_Unknown)
        return X;
    double r = 0;
    if (!kFunctionTable[Fn].Kernel(X, r))
        Raise(kFunctionTable[Fn].Error);
    return r;
}

}  // namespace calcwright::detail

namespace calcwright {

std::span<const FunctionInfo> Functions() noexcept
{
    // Built at compile time with static storage, so the returned span stays valid.
    static constexpr auto kInfos = [] {
        std::array<FunctionInfo, std::size(detail::kFunctionTable)> infos{};
        for (std::size_t i = 0; i < infos.size(); ++i)
            infos[i] = {detail::kFunctionTable[i].Name, detail::kFunctionTable[i].Description};
        return infos;
    }();
    return kInfos;
}

}  // namespace calcwright
