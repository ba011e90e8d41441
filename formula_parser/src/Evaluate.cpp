// The evaluators of compiled programs.
//
// CParser::Evaluate runs every program and decides every failure. A program that it alone
// can run (one that fails at every run, or holds a G_ operator or NOT, whose errors are
// raised, or keeps a deep stack of values) has no quick run; every other program gets one
// (ChooseQuickRun), which CParser::Execute calls straight from the caller's code:
// - a program of one instruction, a function of its own that computes that instruction;
// - a program of plain arithmetic (+ - * / in every form, loads, squares, whole powers, SGN,
//   ABS), RunArithmetic, which makes no call on its way;
// - any other, RunWithCalls.
// The quick runs take the program in its quick form (BuildQuickCode): steps that hold their
// handler's address and their operands as pointers, with two or three operations in one step
// wherever they read only variables and constants.
// A quick run hands the program on to Evaluate wherever it meets a failure, or a power that
// std::pow must decide. Evaluating has no effect but its result and LastError, so Evaluate
// then runs the program again from its start and decides.

#include <cmath>
#include <limits>

#include "Arithmetic.h"
#include "Program.h"
#include "calcwright/CParser.h"
#include "calcwright/RaisedError.h"

namespace calcwright {

// One label per instruction code, each ending in a jump straight to the handler of the
// next instruction (threaded dispatch); the whole run is one call. A failure ends the run at
// once (goto fail); CHECKED(kernel call) ends a handler whose step may fail.
#define NEXT goto* kHandlers[(++ip)->m_Code]
#define FAIL_UNLESS(ok)                                                                                                \
    if (!(ok)) [[unlikely]]                                                                                            \
    goto fail
#define CHECKED(ok)                                                                                                    \
    FAIL_UNLESS(ok);                                                                                                   \
    NEXT

#define CALC_LOAD_HANDLERS                                                                                             \
    L_END:                                                                                                             \
    return acc;                                                                                                        \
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
    CHECKED(detail::MulOk(acc, acc, acc));

#define CALC_ARITH_HANDLERS(OP, KERNEL)                                                                                \
    L_##OP##_SS : t = acc;                                                                                             \
    CHECKED(KERNEL(*--sp, t, acc));                                                                                    \
    L_##OP##_RSS : t = *--sp;                                                                                          \
    CHECKED(KERNEL(acc, t, acc));                                                                                      \
    L_##OP##_MC : CHECKED(KERNEL(acc, ip->m_dConst, acc));                                                             \
    L_##OP##_MV : CHECKED(KERNEL(acc, *ip->m_pA, acc));                                                                \
    L_##OP##_CM : CHECKED(KERNEL(ip->m_dConst, acc, acc));                                                             \
    L_##OP##_VM : CHECKED(KERNEL(*ip->m_pA, acc, acc));                                                                \
    L_PUSH_##OP##_VW : * sp++ = acc;                                                                                   \
    CHECKED(KERNEL(*ip->m_pA, *ip->m_pB, acc));                                                                        \
    L_PUSH_##OP##_VC : * sp++ = acc;                                                                                   \
    CHECKED(KERNEL(*ip->m_pA, ip->m_dConst, acc));                                                                     \
    L_PUSH_##OP##_CV : * sp++ = acc;                                                                                   \
    CHECKED(KERNEL(ip->m_dConst, *ip->m_pA, acc));

#define CALC_FUSED_HANDLERS(OUTER, OUTER_KERNEL, INNER, INNER_KERNEL)                                                  \
    L_##OUTER##_M_##INNER##_VW : FAIL_UNLESS(INNER_KERNEL(*ip->m_pA, *ip->m_pB, t));                                   \
    CHECKED(OUTER_KERNEL(acc, t, acc));                                                                                \
    L_##OUTER##_M_##INNER##_VC : FAIL_UNLESS(INNER_KERNEL(*ip->m_pA, ip->m_dConst, t));                                \
    CHECKED(OUTER_KERNEL(acc, t, acc));                                                                                \
    L_##OUTER##_M_##INNER##_CV : FAIL_UNLESS(INNER_KERNEL(ip->m_dConst, *ip->m_pA, t));                                \
    CHECKED(OUTER_KERNEL(acc, t, acc));                                                                                \
    L_##OUTER##_S_##INNER##_MC : FAIL_UNLESS(INNER_KERNEL(acc, ip->m_dConst, t));                                      \
    CHECKED(OUTER_KERNEL(*--sp, t, acc));                                                                              \
    L_##OUTER##_S_##INNER##_MV : FAIL_UNLESS(INNER_KERNEL(acc, *ip->m_pA, t));                                         \
    CHECKED(OUTER_KERNEL(*--sp, t, acc));

#define CALC_REVERSED_HANDLERS(OUTER, OUTER_KERNEL, INNER, INNER_KERNEL)                                               \
    L_##OUTER##_R_##INNER##_VW : FAIL_UNLESS(INNER_KERNEL(*ip->m_pA, *ip->m_pB, t));                                   \
    CHECKED(OUTER_KERNEL(t, acc, acc));                                                                                \
    L_##OUTER##_R_##INNER##_VC : FAIL_UNLESS(INNER_KERNEL(*ip->m_pA, ip->m_dConst, t));                                \
    CHECKED(OUTER_KERNEL(t, acc, acc));                                                                                \
    L_##OUTER##_R_##INNER##_CV : FAIL_UNLESS(INNER_KERNEL(ip->m_dConst, *ip->m_pA, t));                                \
    CHECKED(OUTER_KERNEL(t, acc, acc));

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

// The arithmetic of + - * / in every form.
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
    CHECKED(OUTER_KERNEL(acc, t, acc));
#define CALC_POWER_HANDLERS(POWER_OK)                                                                                  \
    L_POW_MC:                                                                                                          \
    CHECKED(POWER_OK(acc, static_cast<int>(ip->m_dConst), acc));                                                       \
    L_PUSH_POW_VC:                                                                                                     \
    *sp++ = acc;                                                                                                       \
    CHECKED(POWER_OK(*ip->m_pA, static_cast<int>(ip->m_dConst), acc));                                                 \
    CALC_POWER_FUSED_HANDLER(ADD, detail::AddOk, POWER_OK)                                                             \
    CALC_POWER_FUSED_HANDLER(SUB, detail::SubOk, POWER_OK)                                                             \
    CALC_POWER_FUSED_HANDLER(MUL, detail::MulOk, POWER_OK)                                                             \
    CALC_POWER_FUSED_HANDLER(DIV, detail::DivOk, POWER_OK)                                                             \
    L_SUB_R_POW_VC:                                                                                                    \
    FAIL_UNLESS(POWER_OK(*ip->m_pA, static_cast<int>(ip->m_dConst), t));                                               \
    CHECKED(detail::SubOk(t, acc, acc));                                                                               \
    L_DIV_R_POW_VC:                                                                                                    \
    FAIL_UNLESS(POWER_OK(*ip->m_pA, static_cast<int>(ip->m_dConst), t));                                               \
    CHECKED(detail::DivOk(t, acc, acc));

// Any other constant power, by std::pow.
#define CALC_POWER_CALL_HANDLERS                                                                                       \
    L_FPOW_MC:                                                                                                         \
    CHECKED(PowCallOk(acc, ip->m_dConst, acc));                                                                        \
    L_PUSH_FPOW_VC:                                                                                                    \
    *sp++ = acc;                                                                                                       \
    CHECKED(PowCallOk(*ip->m_pA, ip->m_dConst, acc));

// A function of acc, and the same of a variable loaded as a new top value.
#define CALC_FUNCTION_HANDLERS(NAME, ...)                                                                              \
    L_PUSHV_##NAME : * sp++ = acc;                                                                                     \
    acc = *ip->m_pA;                                                                                                   \
    L_FN_##NAME : __VA_ARGS__;                                                                                         \
    NEXT;

#define CALC_LABEL(name) &&L_##name,

namespace detail {

// The quick form of a program (BuildQuickCode) is a list of steps, each the address of its
// handler in the run it was built for and up to four operands as pointers: a variable's
// value, or a constant of the program. So one handler serves a variable and a constant
// alike, and two or three operations that read only such operands are one step:
//   PUSH_i_PP            push acc; acc = A i B
//   o_M_i_PP             acc = acc o (A i B)          o_R_i_PP   acc = (A i B) o acc
//   o_S_i_MP             acc = S o (acc i A)
//   PUSH_i_o_P           push acc; acc = (A i B) o C  PUSH_i_Ro_P   push acc; acc = C o (A i B)
//   o_M_i_j_PPP          acc = acc o ((A i B) j C)
//   PUSH_i_o_j_PPPP      push acc; acc = (A i B) o (C j D)
// for every choice of + - * / as i, j and o; the rest as the instructions they come from.
// clang-format off
#define CALC_Q_EACH1(M, X) M(X, ADD) M(X, SUB) M(X, MUL) M(X, DIV)
#define CALC_Q_EACH2(M, X, A) M(X, A, ADD) M(X, A, SUB) M(X, A, MUL) M(X, A, DIV)
#define CALC_Q_EACH3(M, X, A, B) M(X, A, B, ADD) M(X, A, B, SUB) M(X, A, B, MUL) M(X, A, B, DIV)
#define CALC_Q_ARITH(X, OP) X(Q_##OP##_SS) X(Q_##OP##_RSS) X(Q_##OP##_M_P) X(Q_##OP##_R_P) X(Q_PUSH_##OP##_PP)
#define CALC_Q_POWER(X, OP) X(Q_##OP##_M_POW_PP)
#define CALC_Q_PAIR(X, O, I) X(Q_##O##_M_##I##_PP) X(Q_##O##_S_##I##_MP) X(Q_##O##_R_##I##_PP)
#define CALC_Q_PAIRS(X, O) CALC_Q_EACH2(CALC_Q_PAIR, X, O)
#define CALC_Q_PUSH_PAIR(X, I, O) X(Q_PUSH_##I##_##O##_P) X(Q_PUSH_##I##_R##O##_P)
#define CALC_Q_PUSH_PAIRS(X, I) CALC_Q_EACH2(CALC_Q_PUSH_PAIR, X, I)
#define CALC_Q_TRIPLE(X, O, I, J) X(Q_##O##_M_##I##_##J##_PPP)
#define CALC_Q_TRIPLES_OF(X, O, I) CALC_Q_EACH3(CALC_Q_TRIPLE, X, O, I)
#define CALC_Q_TRIPLES(X, O) CALC_Q_EACH2(CALC_Q_TRIPLES_OF, X, O)
#define CALC_Q_PUSH_TRIPLE(X, I, O, J) X(Q_PUSH_##I##_##O##_##J##_PPPP)
#define CALC_Q_PUSH_TRIPLES_OF(X, I, O) CALC_Q_EACH3(CALC_Q_PUSH_TRIPLE, X, I, O)
#define CALC_Q_PUSH_TRIPLES(X, I) CALC_Q_EACH2(CALC_Q_PUSH_TRIPLES_OF, X, I)
#define CALC_Q_FUNCTION(X, NAME) X(Q_FN_##NAME) X(Q_PUSHV_##NAME)
#define CALC_Q_FUNCTIONS(M, X) \
    M(X, SIN) M(X, COS) M(X, TAN) M(X, ATN) M(X, EXP) M(X, LN) M(X, LOG) M(X, SGN) M(X, FIX) M(X, ABS) M(X, SQR)
#define CALC_QUICK_OPS(X) \
    X(Q_END) X(Q_PUSH_P) X(Q_PUSH_NP) X(Q_SQUARE_M) X(Q_POW_M) X(Q_PUSH_POW_PP) X(Q_FPOW_M) X(Q_PUSH_FPOW_PP) \
    X(Q_SUB_R_POW_PP) X(Q_DIV_R_POW_PP) \
    CALC_Q_EACH1(CALC_Q_ARITH, X) CALC_Q_EACH1(CALC_Q_POWER, X) CALC_Q_EACH1(CALC_Q_PAIRS, X) \
    CALC_Q_EACH1(CALC_Q_PUSH_PAIRS, X) CALC_Q_EACH1(CALC_Q_TRIPLES, X) CALC_Q_EACH1(CALC_Q_PUSH_TRIPLES, X) \
    CALC_Q_FUNCTIONS(CALC_Q_FUNCTION, X)
// clang-format on

enum QuickOp : uint16_t {
#define CALC_Q_ENUM(name) name,
    CALC_QUICK_OPS(CALC_Q_ENUM)
#undef CALC_Q_ENUM
        QUICK_OP_COUNT
};

// The blocks of QuickOp that BuildQuickCode indexes by operator (+ - * / as 0 to 3).
static_assert(Q_SUB_SS - Q_ADD_SS == 5 && Q_ADD_M_POW_PP == Q_ADD_SS + 20);
static_assert(Q_ADD_M_ADD_PP == Q_ADD_M_POW_PP + 4 && Q_SUB_M_ADD_PP - Q_ADD_M_ADD_PP == 12);
static_assert(Q_PUSH_ADD_ADD_P == Q_ADD_M_ADD_PP + 48 && Q_PUSH_SUB_ADD_P - Q_PUSH_ADD_ADD_P == 8);
static_assert(Q_ADD_M_ADD_ADD_PPP == Q_PUSH_ADD_ADD_P + 32 && Q_SUB_M_ADD_ADD_PPP - Q_ADD_M_ADD_ADD_PPP == 16);
static_assert(Q_PUSH_ADD_ADD_ADD_PPPP == Q_ADD_M_ADD_ADD_PPP + 64);
static_assert(Q_PUSH_SUB_ADD_ADD_PPPP - Q_PUSH_ADD_ADD_ADD_PPPP == 16 && Q_FN_SIN == Q_PUSH_ADD_ADD_ADD_PPPP + 64);
static_assert(Q_FN_COS - Q_FN_SIN == 2 && Q_PUSHV_SIN == Q_FN_SIN + 1);

// Access for the quick runs to the parser they run for.
struct QuickAccess {
    static const QuickStep* Code(const CParser& Parser) noexcept { return Parser.m_pQuickCode; }
    // The full evaluation, which decides whatever a quick run hands on.
    static double HandOn(CParser& Parser) noexcept { return Parser.Evaluate(); }
};

namespace {

// The value stack of a quick run lives in its frame; a deeper program has none.
constexpr int kQuickDepth = 64;

// A run is asked for its table of handlers with a parser that has no quick code: by QuickOp,
// then the same for the last step before END.
const void* const* g_pArithmeticHandlers = nullptr;
const void* const* g_pCallHandlers = nullptr;

#define CALC_Q_LABEL(name) &&L_##name,
#define CALC_Q_LAST_LABEL(name) &&E_##name,
#define CALC_Q_NEXT goto*(++ip)->m_pHandler
// The end of a run: acc, or the hand-on where a result of + - * / was not finite (below).
#define CALC_Q_FINISH                                                                                                  \
    {                                                                                                                  \
        const double result = acc - (s - s);                                                                           \
        if (!std::isnan(result)) [[likely]]                                                                            \
            return result;                                                                                             \
        return QuickAccess::HandOn(parser);                                                                            \
    }
// A step's handler, L_NAME, and the same as the last step before END, E_NAME, which ends the
// run itself instead of dispatching END.
#define CALC_Q_STEP(NAME, ...)                                                                                         \
    L_##NAME : __VA_ARGS__;                                                                                            \
    CALC_Q_NEXT;                                                                                                       \
    E_##NAME : __VA_ARGS__;                                                                                            \
    CALC_Q_FINISH
#define CALC_Q_SYM(OP) CALC_Q_SYM_##OP
#define CALC_Q_SYM_ADD +
#define CALC_Q_SYM_SUB -
#define CALC_Q_SYM_MUL *
#define CALC_Q_SYM_DIV /
#define CALC_Q_A (*ip->m_pA)
#define CALC_Q_B (*ip->m_pB)
#define CALC_Q_C (*ip->m_pC)
#define CALC_Q_D (*ip->m_pD)

// The results of + - * / are not tested one by one: each step adds them to the sum s, and
// the run's result acc - (s - s) is acc, -0 included, while s is finite, and NaN once it is
// not. Any result that was not finite makes s so (a sum that overflows while every result is
// finite hands on as well, and Evaluate then finds no failure), so one test at the end finds
// every failure of them. acc may still be infinite where no operation made it (a variable
// loaded last, ABS or FIX of it), as in Evaluate.
// clang-format off
#define CALC_Q_ARITH_HANDLERS(X, OP) \
    CALC_Q_STEP(Q_##OP##_SS, acc = *--sp CALC_Q_SYM(OP) acc; s += acc) \
    CALC_Q_STEP(Q_##OP##_RSS, acc = acc CALC_Q_SYM(OP) *--sp; s += acc) \
    CALC_Q_STEP(Q_##OP##_M_P, acc = acc CALC_Q_SYM(OP) CALC_Q_A; s += acc) \
    CALC_Q_STEP(Q_##OP##_R_P, acc = CALC_Q_A CALC_Q_SYM(OP) acc; s += acc) \
    CALC_Q_STEP(Q_PUSH_##OP##_PP, *sp++ = acc; acc = CALC_Q_A CALC_Q_SYM(OP) CALC_Q_B; s += acc)
#define CALC_Q_PAIR_HANDLERS(X, O, I) \
    CALC_Q_STEP(Q_##O##_M_##I##_PP, t = CALC_Q_A CALC_Q_SYM(I) CALC_Q_B; acc = acc CALC_Q_SYM(O) t; s += t + acc) \
    CALC_Q_STEP(Q_##O##_S_##I##_MP, t = acc CALC_Q_SYM(I) CALC_Q_A; acc = *--sp CALC_Q_SYM(O) t; s += t + acc) \
    CALC_Q_STEP(Q_##O##_R_##I##_PP, t = CALC_Q_A CALC_Q_SYM(I) CALC_Q_B; acc = t CALC_Q_SYM(O) acc; s += t + acc)
#define CALC_Q_PAIRS_HANDLERS(X, O) CALC_Q_EACH2(CALC_Q_PAIR_HANDLERS, X, O)
#define CALC_Q_PUSH_PAIR_HANDLERS(X, I, O) \
    CALC_Q_STEP(Q_PUSH_##I##_##O##_P, *sp++ = acc; t = CALC_Q_A CALC_Q_SYM(I) CALC_Q_B; acc = t CALC_Q_SYM(O) CALC_Q_C; \
    s += t + acc) \
    CALC_Q_STEP(Q_PUSH_##I##_R##O##_P, *sp++ = acc; t = CALC_Q_A CALC_Q_SYM(I) CALC_Q_B; acc = CALC_Q_C CALC_Q_SYM(O) t; \
    s += t + acc)
#define CALC_Q_PUSH_PAIRS_HANDLERS(X, I) CALC_Q_EACH2(CALC_Q_PUSH_PAIR_HANDLERS, X, I)
#define CALC_Q_TRIPLE_HANDLER(X, O, I, J) \
    CALC_Q_STEP(Q_##O##_M_##I##_##J##_PPP, t = CALC_Q_A CALC_Q_SYM(I) CALC_Q_B; u = t CALC_Q_SYM(J) CALC_Q_C; \
    acc = acc CALC_Q_SYM(O) u; s += (t + u) + acc)
#define CALC_Q_TRIPLES_OF_HANDLERS(X, O, I) CALC_Q_EACH3(CALC_Q_TRIPLE_HANDLER, X, O, I)
#define CALC_Q_TRIPLES_HANDLERS(X, O) CALC_Q_EACH2(CALC_Q_TRIPLES_OF_HANDLERS, X, O)
#define CALC_Q_PUSH_TRIPLE_HANDLER(X, I, O, J) \
    CALC_Q_STEP(Q_PUSH_##I##_##O##_##J##_PPPP, *sp++ = acc; t = CALC_Q_A CALC_Q_SYM(I) CALC_Q_B; \
    u = CALC_Q_C CALC_Q_SYM(J) CALC_Q_D; acc = t CALC_Q_SYM(O) u; s += (t + u) + acc)
#define CALC_Q_PUSH_TRIPLES_OF_HANDLERS(X, I, O) CALC_Q_EACH3(CALC_Q_PUSH_TRIPLE_HANDLER, X, I, O)
#define CALC_Q_PUSH_TRIPLES_HANDLERS(X, I) CALC_Q_EACH2(CALC_Q_PUSH_TRIPLES_OF_HANDLERS, X, I)
#define CALC_Q_POWER_HANDLER(POWER_OK, OP) \
    CALC_Q_STEP(Q_##OP##_M_POW_PP, FAIL_UNLESS(POWER_OK(CALC_Q_A, static_cast<int>(CALC_Q_B), t)); \
    acc = acc CALC_Q_SYM(OP) t; s += acc)

// The handlers of both runs, but for the functions that call the library. POWER_OK is
// WholePowerOk, or ProductPowerOk where a power that std::pow must decide is handed on.
#define CALC_Q_COMMON_HANDLERS(POWER_OK) \
    L_Q_END: E_Q_END: CALC_Q_FINISH; \
    CALC_Q_STEP(Q_PUSH_P, *sp++ = acc; acc = CALC_Q_A) \
    CALC_Q_STEP(Q_PUSH_NP, *sp++ = acc; acc = -CALC_Q_A) \
    CALC_Q_STEP(Q_SQUARE_M, acc = acc * acc; s += acc) \
    CALC_Q_STEP(Q_POW_M, FAIL_UNLESS(POWER_OK(acc, static_cast<int>(CALC_Q_A), acc))) \
    CALC_Q_STEP(Q_PUSH_POW_PP, *sp++ = acc; FAIL_UNLESS(POWER_OK(CALC_Q_A, static_cast<int>(CALC_Q_B), acc))) \
    CALC_Q_STEP(Q_SUB_R_POW_PP, FAIL_UNLESS(POWER_OK(CALC_Q_A, static_cast<int>(CALC_Q_B), t)); \
    acc = t - acc; s += acc) \
    CALC_Q_STEP(Q_DIV_R_POW_PP, FAIL_UNLESS(POWER_OK(CALC_Q_A, static_cast<int>(CALC_Q_B), t)); \
    acc = t / acc; s += acc) \
    CALC_Q_EACH1(CALC_Q_POWER_HANDLER, POWER_OK) \
    CALC_Q_EACH1(CALC_Q_ARITH_HANDLERS, _) CALC_Q_EACH1(CALC_Q_PAIRS_HANDLERS, _) \
    CALC_Q_EACH1(CALC_Q_PUSH_PAIRS_HANDLERS, _) CALC_Q_EACH1(CALC_Q_TRIPLES_HANDLERS, _) \
    CALC_Q_EACH1(CALC_Q_PUSH_TRIPLES_HANDLERS, _) \
    CALC_Q_FUNCTION_HANDLERS(SGN, acc = Sgn(acc)) \
    CALC_Q_FUNCTION_HANDLERS(ABS, acc = std::fabs(acc))
// clang-format on

// A function of acc, and the same of a variable loaded as a new top value.
#define CALC_Q_FUNCTION_HANDLERS(NAME, ...)                                                                            \
    L_Q_PUSHV_##NAME : * sp++ = acc;                                                                                   \
    acc = CALC_Q_A;                                                                                                    \
    L_Q_FN_##NAME : __VA_ARGS__;                                                                                       \
    CALC_Q_NEXT;                                                                                                       \
    E_Q_PUSHV_##NAME : * sp++ = acc;                                                                                   \
    acc = CALC_Q_A;                                                                                                    \
    E_Q_FN_##NAME : __VA_ARGS__;                                                                                       \
    CALC_Q_FINISH;

// Labels of the codes a run never meets.
#define CALC_Q_NEVER(NAME) L_Q_PUSHV_##NAME : L_Q_FN_##NAME : E_Q_PUSHV_##NAME : E_Q_FN_##NAME:

// The start of a run: its table, or when asked for that, only the table.
#define CALC_Q_START(TABLE_OUT)                                                                                        \
    static const void* const kHandlers[] = {CALC_QUICK_OPS(CALC_Q_LABEL) CALC_QUICK_OPS(CALC_Q_LAST_LABEL)};           \
    const QuickStep* ip = QuickAccess::Code(parser);                                                                   \
    if (ip == nullptr) [[unlikely]] {                                                                                  \
        TABLE_OUT = kHandlers;                                                                                         \
        return 0;                                                                                                      \
    }                                                                                                                  \
    double stack[kQuickDepth];                                                                                         \
    double* sp = stack;                                                                                                \
    double acc = 0;                                                                                                    \
    double t = 0;                                                                                                      \
    double u = 0;                                                                                                      \
    double s = 0;                                                                                                      \
    goto * ip->m_pHandler

double RunArithmetic(CParser& parser) noexcept
{
    CALC_Q_START(g_pArithmeticHandlers);

    CALC_Q_COMMON_HANDLERS(ProductPowerOk)

    // Never reached: a program of such codes runs through RunWithCalls.
L_Q_FPOW_M:
L_Q_PUSH_FPOW_PP:
E_Q_FPOW_M:
E_Q_PUSH_FPOW_PP:
    CALC_Q_NEVER(SIN)
    CALC_Q_NEVER(COS)
    CALC_Q_NEVER(TAN)
    CALC_Q_NEVER(ATN)
    CALC_Q_NEVER(EXP)
    CALC_Q_NEVER(LN)
    CALC_Q_NEVER(LOG)
    CALC_Q_NEVER(FIX)
    CALC_Q_NEVER(SQR)
fail:
    return QuickAccess::HandOn(parser);
}

double RunWithCalls(CParser& parser) noexcept
{
    CALC_Q_START(g_pCallHandlers);

    CALC_Q_COMMON_HANDLERS(WholePowerOk)

    CALC_Q_STEP(Q_FPOW_M, acc = std::pow(acc, CALC_Q_A); s += acc)
    CALC_Q_STEP(Q_PUSH_FPOW_PP, *sp++ = acc; acc = std::pow(CALC_Q_A, CALC_Q_B); s += acc)

    CALC_Q_FUNCTION_HANDLERS(SIN, acc = std::sin(acc))
    CALC_Q_FUNCTION_HANDLERS(COS, acc = std::cos(acc))
    CALC_Q_FUNCTION_HANDLERS(TAN, acc = std::tan(acc))
    CALC_Q_FUNCTION_HANDLERS(ATN, acc = std::atan(acc))
    CALC_Q_FUNCTION_HANDLERS(EXP, FAIL_UNLESS(ExpOk(acc, acc)))
    CALC_Q_FUNCTION_HANDLERS(LN, FAIL_UNLESS(LnOk(acc, acc)))
    CALC_Q_FUNCTION_HANDLERS(LOG, FAIL_UNLESS(LogOk(acc, acc)))
    CALC_Q_FUNCTION_HANDLERS(FIX, acc = std::trunc(acc))
    CALC_Q_FUNCTION_HANDLERS(SQR, FAIL_UNLESS(SqrOk(acc, acc)))

fail:
    return QuickAccess::HandOn(parser);
}

// The table of handlers of Run, asked for once (which may raise std::bad_alloc); nullptr for
// any other run.
const void* const* HandlersOf(QuickRun run)
{
    static const void* const* const arithmetic = [] {
        CParser probe;
        RunArithmetic(probe);
        return g_pArithmeticHandlers;
    }();
    static const void* const* const calls = [] {
        CParser probe;
        RunWithCalls(probe);
        return g_pCallHandlers;
    }();
    if (run == RunArithmetic)
        return arithmetic;
    return run == RunWithCalls ? calls : nullptr;
}

// Whether R is finite: R - R is 0 then, and NaN for an infinity or NaN (a test of one
// subtraction, which std::isfinite takes two instructions more for).
inline bool Finite(double r) noexcept
{
    const double zero = r - r;
    return zero == zero;
}

// A program of one instruction: a function of its own computes it, and the check of
// + - * / and of the checked functions is one test of the result.
#define CALC_SINGLE(CODE, RESULT, OK)                                                                                  \
    case CODE:                                                                                                         \
        return [](CParser& parser) noexcept -> double {                                                                \
            const QuickStep* const ip = QuickAccess::Code(parser);                                                     \
            double r = 0;                                                                                              \
            if (OK) [[likely]]                                                                                         \
                return RESULT;                                                                                         \
            return QuickAccess::HandOn(parser);                                                                        \
        }
#define CALC_SINGLE_PLAIN(CODE, RESULT) CALC_SINGLE(CODE, RESULT, (static_cast<void>(r), true))
#define CALC_SINGLE_FINITE(CODE, EXPRESSION) CALC_SINGLE(CODE, r, Finite(r = (EXPRESSION)))
#define CALC_SINGLE_ARITH(OP)                                                                                          \
    CALC_SINGLE_FINITE(PUSH_##OP##_VW, CALC_Q_A CALC_Q_SYM(OP) CALC_Q_B);                                              \
    CALC_SINGLE_FINITE(PUSH_##OP##_VC, CALC_Q_A CALC_Q_SYM(OP) CALC_Q_B);                                              \
    CALC_SINGLE_FINITE(PUSH_##OP##_CV, CALC_Q_A CALC_Q_SYM(OP) CALC_Q_B)
#define CALC_SINGLE_CHECKED(CODE, KERNEL) CALC_SINGLE(CODE, r, KERNEL(CALC_Q_A, r))

QuickRun SingleRun(const Instruction& instruction) noexcept
{
    switch (instruction.m_Code) {
        CALC_SINGLE_PLAIN(PUSH_C, CALC_Q_A);
        CALC_SINGLE_PLAIN(PUSH_V, CALC_Q_A);
        CALC_SINGLE_PLAIN(PUSH_NV, -CALC_Q_A);
        CALC_SINGLE(PUSH_POW_VC, r, ProductPowerOk(CALC_Q_A, static_cast<int>(CALC_Q_B), r));
        CALC_SINGLE_FINITE(PUSH_FPOW_VC, std::pow(CALC_Q_A, CALC_Q_B));
        CALC_SINGLE_ARITH(ADD);
        CALC_SINGLE_ARITH(SUB);
        CALC_SINGLE_ARITH(MUL);
        CALC_SINGLE_ARITH(DIV);
        CALC_SINGLE_PLAIN(PUSHV_SIN, std::sin(CALC_Q_A));
        CALC_SINGLE_PLAIN(PUSHV_COS, std::cos(CALC_Q_A));
        CALC_SINGLE_PLAIN(PUSHV_TAN, std::tan(CALC_Q_A));
        CALC_SINGLE_PLAIN(PUSHV_ATN, std::atan(CALC_Q_A));
        CALC_SINGLE_CHECKED(PUSHV_EXP, ExpOk);
        CALC_SINGLE_CHECKED(PUSHV_LN, LnOk);
        CALC_SINGLE_CHECKED(PUSHV_LOG, LogOk);
        CALC_SINGLE_PLAIN(PUSHV_SGN, Sgn(CALC_Q_A));
        CALC_SINGLE_PLAIN(PUSHV_FIX, std::trunc(CALC_Q_A));
        CALC_SINGLE_PLAIN(PUSHV_ABS, std::fabs(CALC_Q_A));
        CALC_SINGLE_CHECKED(PUSHV_SQR, SqrOk);
    default:
        return nullptr;
    }
}

#undef CALC_SINGLE_CHECKED
#undef CALC_SINGLE_ARITH
#undef CALC_SINGLE_FINITE
#undef CALC_SINGLE_PLAIN
#undef CALC_SINGLE

// An instruction's operands as the quick form takes them.
const double* ConstantOf(const Instruction& in) noexcept { return &in.m_dConst; }
// The two of a PUSH_op_ or op_M_ / op_R_ form: VW, VC or CV (Form 0, 1, 2).
void TwoOperands(const Instruction& in, int form, const double*& a, const double*& b) noexcept
{
    a = form == 2 ? ConstantOf(in) : in.m_pA;
    b = form == 0 ? in.m_pB : (form == 1 ? ConstantOf(in) : in.m_pA);
}

// What an instruction of + - * / is, from the layout of the codes.
struct ArithForm {
    enum Family : uint8_t { None, Plain, Fused, Reversed } m_Family = None;
    int m_lOp = 0;     // Plain: the operator; Fused, Reversed: the outer one
    int m_lInner = 0;  // Fused, Reversed: the inner operator (4: a whole power, Reversed only)
    int m_lForm = 0;   // Plain: SS RSS MC MV CM VM PUSH_VW PUSH_VC PUSH_CV (0 to 8); Fused: M_VW M_VC M_CV
                       // S_MC S_MV (0 to 4); Reversed: VW VC CV (0 to 2)
};
static_assert(SUB_SS - ADD_SS == 9 && PUSH_DIV_CV == ADD_SS + 35);
static_assert(SUB_M_ADD_VW - ADD_M_ADD_VW == 20 && ADD_M_SUB_VW - ADD_M_ADD_VW == 5 &&
              DIV_S_DIV_MV == ADD_M_ADD_VW + 79);
static_assert(SUB_R_SUB_VW - SUB_R_ADD_VW == 3 && SUB_R_POW_VC == SUB_R_ADD_VW + 12 &&
              DIV_R_POW_VC == DIV_R_ADD_VW + 12);

ArithForm Decode(uint8_t code) noexcept
{
    ArithForm form;
    if (code >= ADD_SS && code <= PUSH_DIV_CV) {
        form.m_Family = ArithForm::Plain;
        form.m_lOp = (code - ADD_SS) / 9;
        form.m_lForm = (code - ADD_SS) % 9;
    } else if (code >= ADD_M_ADD_VW && code <= DIV_S_DIV_MV) {
        form.m_Family = ArithForm::Fused;
        form.m_lOp = (code - ADD_M_ADD_VW) / 20;
        form.m_lInner = (code - ADD_M_ADD_VW) / 5 % 4;
        form.m_lForm = (code - ADD_M_ADD_VW) % 5;
    } else if ((code >= SUB_R_ADD_VW && code <= SUB_R_POW_VC) || (code >= DIV_R_ADD_VW && code <= DIV_R_POW_VC)) {
        const int first = code >= DIV_R_ADD_VW ? DIV_R_ADD_VW : SUB_R_ADD_VW;
        form.m_Family = ArithForm::Reversed;
        form.m_lOp = first == DIV_R_ADD_VW ? 3 : 1;
        form.m_lInner = (code - first) / 3;
        form.m_lForm = (code - first) % 3;
    }
    return form;
}

QuickOp Op(int base, int index) noexcept { return static_cast<QuickOp>(base + index); }

// The step of one instruction, decoded as Form (without fusing it with the next).
QuickOp StepOf(const Instruction& in, const ArithForm& form, QuickStep& step) noexcept
{
    switch (form.m_Family) {
    case ArithForm::Plain:
        switch (form.m_lForm) {
        case 0:
            return Op(Q_ADD_SS, 5 * form.m_lOp);
        case 1:
            return Op(Q_ADD_RSS, 5 * form.m_lOp);
        case 2:
        case 3:
            step.m_pA = form.m_lForm == 2 ? ConstantOf(in) : in.m_pA;
            return Op(Q_ADD_M_P, 5 * form.m_lOp);
        case 4:
        case 5:
            step.m_pA = form.m_lForm == 4 ? ConstantOf(in) : in.m_pA;
            return Op(Q_ADD_R_P, 5 * form.m_lOp);
        default:
            TwoOperands(in, form.m_lForm - 6, step.m_pA, step.m_pB);
            return Op(Q_PUSH_ADD_PP, 5 * form.m_lOp);
        }
    case ArithForm::Fused:
        if (form.m_lForm >= 3) {
            step.m_pA = form.m_lForm == 3 ? ConstantOf(in) : in.m_pA;
            return Op(Q_ADD_S_ADD_MP, 3 * (4 * form.m_lOp + form.m_lInner));
        }
        TwoOperands(in, form.m_lForm, step.m_pA, step.m_pB);
        return Op(Q_ADD_M_ADD_PP, 3 * (4 * form.m_lOp + form.m_lInner));
    case ArithForm::Reversed:
        if (form.m_lInner == 4) {
            step.m_pA = in.m_pA;
            step.m_pB = ConstantOf(in);
            return form.m_lOp == 3 ? Q_DIV_R_POW_PP : Q_SUB_R_POW_PP;
        }
        TwoOperands(in, form.m_lForm, step.m_pA, step.m_pB);
        return Op(Q_ADD_R_ADD_PP, 3 * (4 * form.m_lOp + form.m_lInner));
    case ArithForm::None:
        break;
    }
    step.m_pA = in.m_pA;
    switch (in.m_Code) {
    case PUSH_C:
        step.m_pA = ConstantOf(in);
        return Q_PUSH_P;
    case PUSH_V:
        return Q_PUSH_P;
    case PUSH_NV:
        return Q_PUSH_NP;
    case SQUARE_M:
        return Q_SQUARE_M;
    case POW_MC:
        step.m_pA = ConstantOf(in);
        return Q_POW_M;
    case FPOW_MC:
        step.m_pA = ConstantOf(in);
        return Q_FPOW_M;
    case PUSH_POW_VC:
        step.m_pB = ConstantOf(in);
        return Q_PUSH_POW_PP;
    case PUSH_FPOW_VC:
        step.m_pB = ConstantOf(in);
        return Q_PUSH_FPOW_PP;
    case ADD_M_POW_VC:
    case SUB_M_POW_VC:
    case MUL_M_POW_VC:
    case DIV_M_POW_VC:
        step.m_pB = ConstantOf(in);
        return Op(Q_ADD_M_POW_PP, in.m_Code - ADD_M_POW_VC);
#define CALC_Q_FUNCTION_STEP(X, NAME)                                                                                  \
    case FN_##NAME:                                                                                                    \
        return Q_FN_##NAME;                                                                                            \
    case PUSHV_##NAME:                                                                                                 \
        return Q_PUSHV_##NAME;
        CALC_Q_FUNCTIONS(CALC_Q_FUNCTION_STEP, _)
#undef CALC_Q_FUNCTION_STEP
    default:
        return Q_END;  // END; a program with any other code has no quick run
    }
}

// The one step of a PUSH_i_ instruction (inner operator I, its operands in Step) and Next:
// true when they fuse.
bool FusePush(int i, const Instruction& next, QuickStep& step, QuickOp& op) noexcept
{
    const ArithForm form = Decode(next.m_Code);
    if (form.m_Family == ArithForm::Plain && form.m_lForm >= 2 && form.m_lForm <= 5) {
        // push; acc = (A i B) o C, or C o (A i B); + and * give the same bits in either order.
        const bool reversed = form.m_lForm >= 4 && (form.m_lOp == 1 || form.m_lOp == 3);
        step.m_pC = form.m_lForm == 2 || form.m_lForm == 4 ? ConstantOf(next) : next.m_pA;
        op = Op(Q_PUSH_ADD_ADD_P, 2 * (4 * i + form.m_lOp) + (reversed ? 1 : 0));
        return true;
    }
    if (form.m_Family == ArithForm::Fused) {
        if (form.m_lForm >= 3) {
            // push; acc = (A i B); acc = S o (acc j C): the pushed value comes straight back.
            step.m_pC = form.m_lForm == 3 ? ConstantOf(next) : next.m_pA;
            op = Op(Q_ADD_M_ADD_ADD_PPP, 16 * form.m_lOp + 4 * i + form.m_lInner);
        } else {
            TwoOperands(next, form.m_lForm, step.m_pC, step.m_pD);
            op = Op(Q_PUSH_ADD_ADD_ADD_PPPP, 16 * i + 4 * form.m_lOp + form.m_lInner);
        }
        return true;
    }
    return false;
}

// The form in which Execute computes Program itself.
QuickForm QuickFormOf(const Program& program) noexcept
{
    const ArithForm form = Decode(program.Code()->m_Code);
    if (program.Size() != 2 || form.m_Family != ArithForm::Plain || form.m_lForm < 6)
        return QuickForm::Run;
    static_assert(static_cast<int>(QuickForm::Div) - static_cast<int>(QuickForm::Add) == 3);
    return static_cast<QuickForm>(static_cast<int>(QuickForm::Add) + form.m_lOp);
}

}  // namespace

QuickRun ChooseQuickRun(const std::vector<Instruction>& Code, int MaxDepth) noexcept
{
    if (MaxDepth > kQuickDepth)
        return nullptr;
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

void BuildQuickCode(const std::vector<Instruction>& Code, QuickRun Run, std::vector<QuickStep>& Steps)
{
    const void* const* const handlers = HandlersOf(Run);
    Steps.clear();
    QuickOp last = Q_END;
    for (std::size_t i = 0; i < Code.size(); ++i) {
        QuickStep step;
        const ArithForm form = Decode(Code[i].m_Code);
        QuickOp op = StepOf(Code[i], form, step);
        if (handlers != nullptr && form.m_Family == ArithForm::Plain && form.m_lForm >= 6 && i + 1 < Code.size() &&
            FusePush(form.m_lOp, Code[i + 1], step, op))
            ++i;
        step.m_pHandler = handlers != nullptr ? handlers[op] : nullptr;
        Steps.push_back(step);
        if (op != Q_END)
            last = op;
    }
    // The step before END ends the run.
    if (handlers != nullptr && Steps.size() >= 2)
        Steps[Steps.size() - 2].m_pHandler = handlers[QUICK_OP_COUNT + last];
}

}  // namespace detail

double CParser::ExecuteSlow()
{
    if (m_LastError != PE_NoError)
        return 0;
    detail::Program* const program = m_Program.get();
    if (program != nullptr && program->Quick() != nullptr && program->Bound(*m_Variables)) {
        m_pQuick = program->Quick();
        m_pQuickCode = program->QuickCode();
        m_QuickForm = detail::QuickFormOf(*program);
        m_pQuickA = m_pQuickCode->m_pA;
        m_pQuickB = m_pQuickCode->m_pB;
        m_lQuickGeneration = m_Variables->m_lGeneration;
    }
    return Evaluate();
}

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
#undef CHECKED
#undef FAIL_UNLESS
#undef NEXT

}  // namespace calcwright
