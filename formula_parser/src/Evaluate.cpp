// The evaluators of compiled programs.
//
// CParser::Evaluate runs every program and decides every failure. A program that it alone
// can run (one that fails at every run, or holds a G_ operator or NOT, whose errors are
// raised) has no quick run; every other program gets one (ChooseQuickRun), which CParser::
// Execute calls straight from the caller's code:
// - a program of one instruction, a function of its own that computes that instruction;
// - a program of plain arithmetic (+ - * / in every form, loads, squares, whole powers, SGN,
//   ABS), RunArithmetic: without a call on its way it needs no saved registers and no frame,
//   which is most of the cost of a short formula;
// - any other, RunWithCalls.
// A quick run returns NaN wherever it meets a failure, or a power that std::pow must decide.
// Evaluating has no effect but its result and LastError, so Execute then has Evaluate run
// the program again from its start and decide.

#include <cmath>
#include <limits>

#include "Arithmetic.h"
#include "Program.h"
#include "calcwright/CParser.h"
#include "calcwright/RaisedError.h"

namespace calcwright {

// One label per instruction code, each ending in a jump straight to the handler of the
// next instruction (threaded dispatch); the whole run is one call. A failure ends the run at
// once (goto fail). The result r of + - * / is checked by CALC_CHECK(kernel call, r), which
// each evaluator defines: Evaluate stops at once, a quick run keeps the sum of all such
// results and hands the run on at its end when that sum is not finite (CALC_RESULT), which
// spares a test and a branch at every operation.
#define NEXT goto* kHandlers[(++ip)->m_Code]
#define FAIL_UNLESS(ok)                                                                                                \
    if (!(ok)) [[unlikely]]                                                                                            \
    goto fail
#define CHECKED(call, r)                                                                                               \
    CALC_CHECK(call, r);                                                                                               \
    NEXT
#define ALWAYS_CHECKED(ok)                                                                                             \
    FAIL_UNLESS(ok);                                                                                                   \
    NEXT

#define CALC_LOAD_HANDLERS                                                                                             \
    L_END:                                                                                                             \
    return CALC_RESULT(acc);                                                                                           \
    L_PUSH_C:                                                                                                          \
    *sp++ = acc;                                                                                                       \
    acc = ip->m_dConst;                                                                                                \
    NEXT;                                                                                                              \
    L_PUSH_V:                                                                                                          \
    *sp++ = acc;                                                                                                       \
    acc = *ip->m_pA;                                                                                                   \
    NEXT;                                                                                                              \
    L_PUSH_NV:                                                                                                         \
    *sp++ = acc;                                                                                                       \
    acc = -*ip->m_pA;                                                                                                  \
    NEXT;                                                                                                              \
    L_SQUARE_M:                                                                                                        \
    CHECKED(detail::MulOk(acc, acc, acc), acc);

#define CALC_ARITH_HANDLERS(OP, KERNEL)                                                                                \
    L_##OP##_SS : t = acc;                                                                                             \
    CHECKED(KERNEL(*--sp, t, acc), acc);                                                                               \
    L_##OP##_RSS : t = *--sp;                                                                                          \
    CHECKED(KERNEL(acc, t, acc), acc);                                                                                 \
    L_##OP##_MC : CHECKED(KERNEL(acc, ip->m_dConst, acc), acc);                                                        \
    L_##OP##_MV : CHECKED(KERNEL(acc, *ip->m_pA, acc), acc);                                                           \
    L_##OP##_CM : CHECKED(KERNEL(ip->m_dConst, acc, acc), acc);                                                        \
    L_##OP##_VM : CHECKED(KERNEL(*ip->m_pA, acc, acc), acc);                                                           \
    L_PUSH_##OP##_VW : * sp++ = acc;                                                                                   \
    CHECKED(KERNEL(*ip->m_pA, *ip->m_pB, acc), acc);                                                                   \
    L_PUSH_##OP##_VC : * sp++ = acc;                                                                                   \
    CHECKED(KERNEL(*ip->m_pA, ip->m_dConst, acc), acc);                                                                \
    L_PUSH_##OP##_CV : * sp++ = acc;                                                                                   \
    CHECKED(KERNEL(ip->m_dConst, *ip->m_pA, acc), acc);

#define CALC_FUSED_HANDLERS(OUTER, OUTER_KERNEL, INNER, INNER_KERNEL)                                                  \
    L_##OUTER##_M_##INNER##_VW : CALC_CHECK(INNER_KERNEL(*ip->m_pA, *ip->m_pB, t), t);                                 \
    CHECKED(OUTER_KERNEL(acc, t, acc), acc);                                                                           \
    L_##OUTER##_M_##INNER##_VC : CALC_CHECK(INNER_KERNEL(*ip->m_pA, ip->m_dConst, t), t);                              \
    CHECKED(OUTER_KERNEL(acc, t, acc), acc);                                                                           \
    L_##OUTER##_M_##INNER##_CV : CALC_CHECK(INNER_KERNEL(ip->m_dConst, *ip->m_pA, t), t);                              \
    CHECKED(OUTER_KERNEL(acc, t, acc), acc);                                                                           \
    L_##OUTER##_S_##INNER##_MC : CALC_CHECK(INNER_KERNEL(acc, ip->m_dConst, t), t);                                    \
    CHECKED(OUTER_KERNEL(*--sp, t, acc), acc);                                                                         \
    L_##OUTER##_S_##INNER##_MV : CALC_CHECK(INNER_KERNEL(acc, *ip->m_pA, t), t);                                       \
    CHECKED(OUTER_KERNEL(*--sp, t, acc), acc);

#define CALC_REVERSED_HANDLERS(OUTER, OUTER_KERNEL, INNER, INNER_KERNEL)                                               \
    L_##OUTER##_R_##INNER##_VW : CALC_CHECK(INNER_KERNEL(*ip->m_pA, *ip->m_pB, t), t);                                 \
    CHECKED(OUTER_KERNEL(t, acc, acc), acc);                                                                           \
    L_##OUTER##_R_##INNER##_VC : CALC_CHECK(INNER_KERNEL(*ip->m_pA, ip->m_dConst, t), t);                              \
    CHECKED(OUTER_KERNEL(t, acc, acc), acc);                                                                           \
    L_##OUTER##_R_##INNER##_CV : CALC_CHECK(INNER_KERNEL(ip->m_dConst, *ip->m_pA, t), t);                              \
    CHECKED(OUTER_KERNEL(t, acc, acc), acc);

#define CALC_REVERSED_OUTER_HANDLERS(OUTER, OUTER_KERNEL)                                                              \
    CALC_REVERSED_HANDLERS(OUTER, OUTER_KERNEL, ADD, detail::AddOk)                                                    \
    CALC_REVERSED_HANDLERS(OUTER, OUTER_KERNEL, SUB, detail::SubOk)                                                    \
    CALC_REVERSED_HANDLERS(OUTER, OUTER_KERNEL, MUL, detail::MulOk)                                                    \
    CALC_REVERSED_HANDLERS(OUTER, OUTER_KERNEL, DIV, detail::DivOk)

#define CALC_FUSED_OUTER_HANDLERS(OUTER, OUTER_KERNEL)                                                                 \
    CALC_FUSED_HANDLERS(OUTER, OUTER_KERNEL, ADD, detail::AddOk)                                                       \
    CALC_FUSED_HANDLERS(OUTER, OUTER_KERNEL, SUB, detail::SubOk)                                                       \
    CALC_FUSED_HANDLERS(OUTER, OUTER_KERNEL, MUL, detail::MulOk)                                                       \
    CALC_FUSED_HANDLERS(OUTER, OUTER_KERNEL, DIV, detail::DivOk)

// The arithmetic of + - * / in every form, shared by both evaluators.
#define CALC_ARITHMETIC_HANDLERS                                                                                       \
    CALC_ARITH_HANDLERS(ADD, detail::AddOk)                                                                            \
    CALC_ARITH_HANDLERS(SUB, detail::SubOk)                                                                            \
    CALC_ARITH_HANDLERS(MUL, detail::MulOk)                                                                            \
    CALC_ARITH_HANDLERS(DIV, detail::DivOk)                                                                            \
    CALC_FUSED_OUTER_HANDLERS(ADD, detail::AddOk)                                                                      \
    CALC_FUSED_OUTER_HANDLERS(SUB, detail::SubOk)                                                                      \
    CALC_FUSED_OUTER_HANDLERS(MUL, detail::MulOk)                                                                      \
    CALC_FUSED_OUTER_HANDLERS(DIV, detail::DivOk)                                                                      \
    CALC_REVERSED_OUTER_HANDLERS(SUB, detail::SubOk)                                                                   \
    CALC_REVERSED_OUTER_HANDLERS(DIV, detail::DivOk)

// Whole powers, alone and as the right operand of + - * /. POWER_OK is WholePowerOk, or
// ProductPowerOk where a power that std::pow must decide is handed on.
#define CALC_POWER_FUSED_HANDLER(OUTER, OUTER_KERNEL, POWER_OK)                                                        \
    L_##OUTER##_M_POW_VC : FAIL_UNLESS(POWER_OK(*ip->m_pA, static_cast<int>(ip->m_dConst), t));                        \
    CHECKED(OUTER_KERNEL(acc, t, acc), acc);
#define CALC_POWER_HANDLERS(POWER_OK)                                                                                  \
    L_POW_MC:                                                                                                          \
    ALWAYS_CHECKED(POWER_OK(acc, static_cast<int>(ip->m_dConst), acc));                                                \
    L_PUSH_POW_VC:                                                                                                     \
    *sp++ = acc;                                                                                                       \
    ALWAYS_CHECKED(POWER_OK(*ip->m_pA, static_cast<int>(ip->m_dConst), acc));                                          \
    CALC_POWER_FUSED_HANDLER(ADD, detail::AddOk, POWER_OK)                                                             \
    CALC_POWER_FUSED_HANDLER(SUB, detail::SubOk, POWER_OK)                                                             \
    CALC_POWER_FUSED_HANDLER(MUL, detail::MulOk, POWER_OK)                                                             \
    CALC_POWER_FUSED_HANDLER(DIV, detail::DivOk, POWER_OK)                                                             \
    L_SUB_R_POW_VC:                                                                                                    \
    FAIL_UNLESS(POWER_OK(*ip->m_pA, static_cast<int>(ip->m_dConst), t));                                               \
    CHECKED(detail::SubOk(t, acc, acc), acc);                                                                          \
    L_DIV_R_POW_VC:                                                                                                    \
    FAIL_UNLESS(POWER_OK(*ip->m_pA, static_cast<int>(ip->m_dConst), t));                                               \
    CHECKED(detail::DivOk(t, acc, acc), acc);

// Any other constant power, by std::pow.
#define CALC_POWER_CALL_HANDLERS                                                                                       \
    L_FPOW_MC:                                                                                                         \
    CHECKED(PowCallOk(acc, ip->m_dConst, acc), acc);                                                                   \
    L_PUSH_FPOW_VC:                                                                                                    \
    *sp++ = acc;                                                                                                       \
    CHECKED(PowCallOk(*ip->m_pA, ip->m_dConst, acc), acc);

// A function of acc, and the same of a variable loaded as a new top value.
#define CALC_FUNCTION_HANDLERS(NAME, ...)                                                                              \
    L_PUSHV_##NAME : * sp++ = acc;                                                                                     \
    acc = *ip->m_pA;                                                                                                   \
    L_FN_##NAME : __VA_ARGS__;                                                                                         \
    NEXT;

// Labels of the codes a quick run leaves to Evaluate.
#define CALC_HAND_ON(NAME) L_PUSHV_##NAME : L_FN_##NAME:

#define CALC_LABEL(name) &&L_##name,

// A quick run's checks: see NEXT. A sum that is not finite hands on; one that overflows while
// every result is finite hands on too, and Evaluate then finds no failure. acc - (s - s) is
// acc, -0 included, while s is finite, and NaN once it is not. acc may then be infinite only
// where no check has seen it (a variable loaded last, ABS or FIX of it), as in Evaluate.
#define CALC_CHECK(call, r)                                                                                            \
    static_cast<void>(call);                                                                                           \
    s += r
#define CALC_RESULT(value) ((value) - (s - s))

namespace detail {

namespace {

constexpr double kHandOn = std::numeric_limits<double>::quiet_NaN();

double RunArithmetic(const Instruction* ip, double* sp) noexcept
{
    static const void* const kHandlers[] = {CALC_CODES(CALC_LABEL)};

    double acc = 0;
    double t = 0;
    double s = 0;
    goto* kHandlers[ip->m_Code];

    CALC_LOAD_HANDLERS
    CALC_POWER_HANDLERS(ProductPowerOk)
    CALC_ARITHMETIC_HANDLERS
    CALC_FUNCTION_HANDLERS(SGN, acc = Sgn(acc))
    CALC_FUNCTION_HANDLERS(ABS, acc = std::fabs(acc))

    // Never reached: a program of such codes runs through RunWithCalls or Evaluate.
L_FAIL:
L_FPOW_MC:
L_PUSH_FPOW_VC:
L_G_SS:
L_G_RSS:
L_G_MC:
L_G_MV:
L_G_CM:
L_G_VM:
    CALC_HAND_ON(SIN)
    CALC_HAND_ON(COS)
    CALC_HAND_ON(TAN)
    CALC_HAND_ON(ATN)
    CALC_HAND_ON(EXP)
    CALC_HAND_ON(LN)
    CALC_HAND_ON(LOG)
    CALC_HAND_ON(FIX)
    CALC_HAND_ON(SQR)
    CALC_HAND_ON(NOT)
fail:
    return kHandOn;
}

double RunWithCalls(const Instruction* ip, double* sp) noexcept
{
    static const void* const kHandlers[] = {CALC_CODES(CALC_LABEL)};

    double acc = 0;
    double t = 0;
    double s = 0;
    goto* kHandlers[ip->m_Code];

    CALC_LOAD_HANDLERS
    CALC_POWER_HANDLERS(WholePowerOk)
    CALC_POWER_CALL_HANDLERS
    CALC_ARITHMETIC_HANDLERS

    CALC_FUNCTION_HANDLERS(SIN, acc = std::sin(acc))
    CALC_FUNCTION_HANDLERS(COS, acc = std::cos(acc))
    CALC_FUNCTION_HANDLERS(TAN, acc = std::tan(acc))
    CALC_FUNCTION_HANDLERS(ATN, acc = std::atan(acc))
    CALC_FUNCTION_HANDLERS(EXP, FAIL_UNLESS(ExpOk(acc, acc)))
    CALC_FUNCTION_HANDLERS(LN, FAIL_UNLESS(LnOk(acc, acc)))
    CALC_FUNCTION_HANDLERS(LOG, FAIL_UNLESS(LogOk(acc, acc)))
    CALC_FUNCTION_HANDLERS(SGN, acc = Sgn(acc))
    CALC_FUNCTION_HANDLERS(FIX, acc = std::trunc(acc))
    CALC_FUNCTION_HANDLERS(ABS, acc = std::fabs(acc))
    CALC_FUNCTION_HANDLERS(SQR, FAIL_UNLESS(SqrOk(acc, acc)))

    // Never reached: a program of such codes has no quick run.
L_FAIL:
L_G_SS:
L_G_RSS:
L_G_MC:
L_G_MV:
L_G_CM:
L_G_VM:
    CALC_HAND_ON(NOT)
fail:
    return kHandOn;
}

// R itself where it is finite, -0 included, and NaN where it is not.
inline double NaNUnlessFinite(double r) noexcept { return r - (r - r); }

// A program of one instruction: the instruction's result is the program's, so the check of
// + - * / is the NaN that hands it on.
#define CALC_SINGLE(CODE, ...)                                                                                         \
    case CODE:                                                                                                         \
        return [](const Instruction* ip, double*) noexcept -> double { __VA_ARGS__; }
#define CALC_SINGLE_ARITH(OP, SIGN)                                                                                    \
    CALC_SINGLE(PUSH_##OP##_VW, return NaNUnlessFinite(*ip->m_pA SIGN * ip->m_pB));                                    \
    CALC_SINGLE(PUSH_##OP##_VC, return NaNUnlessFinite(*ip->m_pA SIGN ip->m_dConst));                                  \
    CALC_SINGLE(PUSH_##OP##_CV, return NaNUnlessFinite(ip->m_dConst SIGN * ip->m_pA))
#define CALC_SINGLE_CHECKED(CODE, KERNEL) CALC_SINGLE(CODE, double r = 0; return KERNEL(*ip->m_pA, r) ? r : kHandOn)

QuickRun SingleRun(const Instruction& instruction) noexcept
{
    switch (instruction.m_Code) {
        CALC_SINGLE(PUSH_C, return ip->m_dConst);
        CALC_SINGLE(PUSH_V, return *ip->m_pA);
        CALC_SINGLE(PUSH_NV, return -*ip->m_pA);
        CALC_SINGLE(PUSH_POW_VC, double r = 0;
                    return ProductPowerOk(*ip->m_pA, static_cast<int>(ip->m_dConst), r) ? r : kHandOn);
        CALC_SINGLE(PUSH_FPOW_VC, return NaNUnlessFinite(std::pow(*ip->m_pA, ip->m_dConst)));
        CALC_SINGLE_ARITH(ADD, +);
        CALC_SINGLE_ARITH(SUB, -);
        CALC_SINGLE_ARITH(MUL, *);
        CALC_SINGLE_ARITH(DIV, /);
        CALC_SINGLE(PUSHV_SIN, return std::sin(*ip->m_pA));
        CALC_SINGLE(PUSHV_COS, return std::cos(*ip->m_pA));
        CALC_SINGLE(PUSHV_TAN, return std::tan(*ip->m_pA));
        CALC_SINGLE(PUSHV_ATN, return std::atan(*ip->m_pA));
        CALC_SINGLE_CHECKED(PUSHV_EXP, ExpOk);
        CALC_SINGLE_CHECKED(PUSHV_LN, LnOk);
        CALC_SINGLE_CHECKED(PUSHV_LOG, LogOk);
        CALC_SINGLE(PUSHV_SGN, return Sgn(*ip->m_pA));
        CALC_SINGLE(PUSHV_FIX, return std::trunc(*ip->m_pA));
        CALC_SINGLE(PUSHV_ABS, return std::fabs(*ip->m_pA));
        CALC_SINGLE_CHECKED(PUSHV_SQR, SqrOk);
    default:
        return nullptr;
    }
}

#undef CALC_SINGLE_CHECKED
#undef CALC_SINGLE_ARITH
#undef CALC_SINGLE

}  // namespace

QuickRun ChooseQuickRun(const std::vector<Instruction>& Code) noexcept
{
    bool calls = false;
    for (const Instruction& instruction : Code) {
        const uint8_t code = instruction.m_Code;
        if (code == FAIL || (code >= G_SS && code <= G_VM) || code == FN_NOT || code == PUSHV_NOT)
            return nullptr;
        calls = calls || !IsArithmeticCode(code);
    }
    if (Code.size() == 2) {
        if (const QuickRun single = SingleRun(Code.front()))
            return single;
    }
    return calls ? RunWithCalls : RunArithmetic;
}

}  // namespace detail

double CParser::ExecuteSlow()
{
    if (m_LastError != PE_NoError)
        return 0;
    detail::Program* const program = m_Program.get();
    if (program != nullptr && program->Quick() != nullptr && program->Bound(*m_Variables)) {
        m_pQuick = program->Quick();
        m_pQuickCode = program->Code();
        m_pQuickStack = program->Stack();
        m_lQuickGeneration = m_Variables->m_lGeneration;
    }
    return Evaluate();
}

// Evaluate's checks stop at the first failure.
#undef CALC_RESULT
#undef CALC_CHECK
#define CALC_CHECK(call, r) FAIL_UNLESS(call)
#define CALC_RESULT(value) (value)

double CParser::Evaluate()
{
    static const void* const kHandlers[] = {CALC_CODES(CALC_LABEL)};

    using namespace detail;
    Program* const program = m_Program.get();
    if (program == nullptr || !program->Bound(*m_Variables)) {
        m_LastError = PE_StackError;
        ForgetQuickRun();
        return 0;
    }

    const Program::Instruction* ip = program->Code();
    double* sp = program->Stack();
    double acc = 0;
    double t = 0;

    try {
        goto* kHandlers[ip->m_Code];

        CALC_LOAD_HANDLERS
    L_FAIL:
        goto fail;
        CALC_POWER_HANDLERS(WholePowerOk)
        CALC_POWER_CALL_HANDLERS
        CALC_ARITHMETIC_HANDLERS

    // The other operators raise their errors from the shared arithmetic.
    L_G_SS:
        t = acc;
        acc = ApplyOperator(static_cast<BinaryOp>(ip->m_Aux), *--sp, t);
        NEXT;
    L_G_RSS:
        t = *--sp;
        acc = ApplyOperator(static_cast<BinaryOp>(ip->m_Aux), acc, t);
        NEXT;
    L_G_MC:
        acc = ApplyOperator(static_cast<BinaryOp>(ip->m_Aux), acc, ip->m_dConst);
        NEXT;
    L_G_MV:
        acc = ApplyOperator(static_cast<BinaryOp>(ip->m_Aux), acc, *ip->m_pA);
        NEXT;
    L_G_CM:
        acc = ApplyOperator(static_cast<BinaryOp>(ip->m_Aux), ip->m_dConst, acc);
        NEXT;
    L_G_VM:
        acc = ApplyOperator(static_cast<BinaryOp>(ip->m_Aux), *ip->m_pA, acc);
        NEXT;

        CALC_FUNCTION_HANDLERS(SIN, acc = std::sin(acc))
        CALC_FUNCTION_HANDLERS(COS, acc = std::cos(acc))
        CALC_FUNCTION_HANDLERS(TAN, acc = std::tan(acc))
        CALC_FUNCTION_HANDLERS(ATN, acc = std::atan(acc))
        CALC_FUNCTION_HANDLERS(EXP, FAIL_UNLESS(ExpOk(acc, acc)))
        CALC_FUNCTION_HANDLERS(LN, FAIL_UNLESS(LnOk(acc, acc)))
        CALC_FUNCTION_HANDLERS(LOG, FAIL_UNLESS(LogOk(acc, acc)))
        CALC_FUNCTION_HANDLERS(SGN, acc = Sgn(acc))
        CALC_FUNCTION_HANDLERS(FIX, acc = std::trunc(acc))
        CALC_FUNCTION_HANDLERS(ABS, acc = std::fabs(acc))
        CALC_FUNCTION_HANDLERS(SQR, FAIL_UNLESS(SqrOk(acc, acc)))
        CALC_FUNCTION_HANDLERS(NOT, acc = ApplyFunction(FN_Not, acc))

    fail:;
    } catch (const RaisedError&) {
    }
    m_LastError = PE_StackError;
    ForgetQuickRun();
    return 0;
}

#undef CALC_LABEL
#undef CALC_HAND_ON
#undef CALC_FUNCTION_HANDLERS
#undef CALC_POWER_CALL_HANDLERS
#undef CALC_POWER_HANDLERS
#undef CALC_POWER_FUSED_HANDLER
#undef CALC_ARITHMETIC_HANDLERS
#undef CALC_FUSED_OUTER_HANDLERS
#undef CALC_REVERSED_OUTER_HANDLERS
#undef CALC_REVERSED_HANDLERS
#undef CALC_FUSED_HANDLERS
#undef CALC_ARITH_HANDLERS
#undef CALC_LOAD_HANDLERS
#undef CALC_RESULT
#undef CALC_CHECK
#undef ALWAYS_CHECKED
#undef CHECKED
#undef FAIL_UNLESS
#undef NEXT

}  // namespace calcwright
