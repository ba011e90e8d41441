#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "FormItem.h"
#include "calcwright/CParser.h"
#include "calcwright/CVariables.h"

namespace calcwright::detail {

// Instruction codes of compiled programs. acc is the accumulator (the top value), S the
// value below it on the value stack, C the instruction's constant, V and W its variables.
// PUSH_ codes first move acc onto the value stack. For each of + - * / (op):
//   op_SS  acc = S op acc              op_RSS  acc = acc op S
//   op_MC  acc = acc op C              op_MV   acc = acc op V
//   op_CM  acc = C op acc              op_VM   acc = V op acc
//   PUSH_op_VW, _VC, _CV               acc = V op W, V op C, C op V
// and for each pair of them (outer, inner), one instruction for two:
//   outer_M_inner_VW, _VC, _CV         acc = acc outer (V inner W), ...
//   outer_S_inner_MC, _MV              acc = S outer (acc inner C), S outer (acc inner V)
// and for outer - and /, the other order:
//   outer_R_inner_VW, _VC, _CV         acc = (V inner W) outer acc, ...
// SQUARE_M is acc = acc * acc; POW_MC and PUSH_POW_VC raise acc or V to a whole power C
// other than 2 (WholePower), outer_M_POW_VC is acc = acc outer V ^ C for such a power
// (SUB_R_POW_VC and DIV_R_POW_VC: V ^ C outer acc);
// FPOW_MC and PUSH_FPOW_VC raise acc or V to any other constant power (std::pow). G_ codes are the plain forms for the
// other operators (the operator in m_Aux); FN_ apply a function to acc, PUSHV_ to a variable loaded as a new top value.
// One instruction family a line reads better than a list packed to the column limit.
// clang-format off
#define CALC_ARITH_CODES(X, OP) \
    X(OP##_SS) X(OP##_RSS) X(OP##_MC) X(OP##_MV) X(OP##_CM) X(OP##_VM) \
    X(PUSH_##OP##_VW) X(PUSH_##OP##_VC) X(PUSH_##OP##_CV)
#define CALC_FUSED_CODES(X, OUTER, INNER) \
    X(OUTER##_M_##INNER##_VW) X(OUTER##_M_##INNER##_VC) X(OUTER##_M_##INNER##_CV) \
    X(OUTER##_S_##INNER##_MC) X(OUTER##_S_##INNER##_MV)
#define CALC_REVERSED_CODES(X, OUTER, INNER) \
    X(OUTER##_R_##INNER##_VW) X(OUTER##_R_##INNER##_VC) X(OUTER##_R_##INNER##_CV)
#define CALC_REVERSED_OUTER_CODES(X, OUTER) \
    CALC_REVERSED_CODES(X, OUTER, ADD) CALC_REVERSED_CODES(X, OUTER, SUB) \
    CALC_REVERSED_CODES(X, OUTER, MUL) CALC_REVERSED_CODES(X, OUTER, DIV) X(OUTER##_R_POW_VC)
#define CALC_FUSED_OUTER_CODES(X, OUTER) \
    CALC_FUSED_CODES(X, OUTER, ADD) CALC_FUSED_CODES(X, OUTER, SUB) \
    CALC_FUSED_CODES(X, OUTER, MUL) CALC_FUSED_CODES(X, OUTER, DIV)
#define CALC_CODES(X) \
    X(END) X(FAIL) X(PUSH_C) X(PUSH_V) X(PUSH_NV) X(SQUARE_M) X(POW_MC) X(PUSH_POW_VC) \
    CALC_ARITH_CODES(X, ADD) CALC_ARITH_CODES(X, SUB) \
    CALC_ARITH_CODES(X, MUL) CALC_ARITH_CODES(X, DIV) \
    X(G_SS) X(G_RSS) X(G_MC) X(G_MV) X(G_CM) X(G_VM) \
    X(FN_SIN) X(FN_COS) X(FN_TAN) X(FN_ATN) X(FN_EXP) X(FN_LN) X(FN_LOG) X(FN_SGN) \
    X(FN_FIX) X(FN_ABS) X(FN_SQR) X(FN_NOT) \
    X(PUSHV_SIN) X(PUSHV_COS) X(PUSHV_TAN) X(PUSHV_ATN) X(PUSHV_EXP) X(PUSHV_LN) \
    X(PUSHV_LOG) X(PUSHV_SGN) X(PUSHV_FIX) X(PUSHV_ABS) X(PUSHV_SQR) X(PUSHV_NOT) \
    CALC_FUSED_OUTER_CODES(X, ADD) CALC_FUSED_OUTER_CODES(X, SUB) \
    CALC_FUSED_OUTER_CODES(X, MUL) CALC_FUSED_OUTER_CODES(X, DIV) \
    X(ADD_M_POW_VC) X(SUB_M_POW_VC) X(MUL_M_POW_VC) X(DIV_M_POW_VC) \
    CALC_REVERSED_OUTER_CODES(X, SUB) CALC_REVERSED_OUTER_CODES(X, DIV) \
    X(FPOW_MC) X(PUSH_FPOW_VC)
// clang-format on

enum Code : uint8_t {
#define CALC_ENUM(name) name,
    CALC_CODES(CALC_ENUM)
#undef CALC_ENUM
        CODE_COUNT
};
static_assert(CODE_COUNT <= 256, "codes must fit in a byte");

// The name of each code as the listing shows it, indexed by code.
inline constexpr const char* kCodeNames[] = {
#define CALC_NAME(name) #name,
    CALC_CODES(CALC_NAME)
#undef CALC_NAME
};
static_assert(std::size(kCodeNames) == CODE_COUNT, "every code has a name");

// Whether Code is one of + - * / in any form, a load, a square or whole power, SGN or ABS:
// the instructions whose work needs no library call (END included, FAIL not).
inline bool IsArithmeticCode(uint8_t Code) noexcept
{
    return Code == END || (Code >= PUSH_C && Code <= PUSH_DIV_CV) || (Code >= ADD_M_ADD_VW && Code <= DIV_R_POW_VC) ||
           Code == FN_SGN || Code == FN_ABS || Code == PUSHV_SGN || Code == PUSHV_ABS;
}

inline constexpr uint16_t kNoVariable = 0xFFFF;

// One instruction of a compiled program.
struct Instruction {
    uint8_t m_Code = 0;
    uint8_t m_Aux = 0;  // the operator of a G_ instruction
    uint16_t m_VarA = kNoVariable;
    uint16_t m_VarB = kNoVariable;
    double m_dConst = 0;
    const double* m_pA = nullptr;
    const double* m_pB = nullptr;
};

// The quick evaluation of Code (QuickRun), or nullptr for a program that only the full
// evaluation runs: one that fails at every run, or holds an operator other than + - * /
// with no instruction of its own, or NOT, or keeps more than a quick run's stack of values
// (MaxDepth). Defined with the evaluator (Evaluate.cpp).
QuickRun ChooseQuickRun(const std::vector<Instruction>& Code, int MaxDepth) noexcept;
// Rewrites Steps as the quick form of Code, bound as Code is, for Run (a QuickRun that
// ChooseQuickRun gave for Code).
void BuildQuickCode(const std::vector<Instruction>& Code, QuickRun Run, std::vector<QuickStep>& Steps);

// A postfix program compiled for repeated evaluation (the evaluators are in Evaluate.cpp).
//
// Compiling walks the items once with the depth of the value stack, which a straight-line
// program fixes in advance, so a missing operand is known before any run. Constant parts
// are computed once with the same arithmetic as at run time; one that fails, or a missing
// operand, makes a program that fails at every run. The rest becomes a short list of
// instructions on an accumulator and a value stack, with constants and variables folded
// into the instructions that use them.
//
// Variables are looked up by name on the first run and again after any Add, Remove or
// Clear of the table; their values are read at every run.
class Program {
public:
    static constexpr uint16_t kNoVariable = detail::kNoVariable;
    using Instruction = detail::Instruction;

    explicit Program(const FormItems& Items);

    // Whether the instructions point at the current slots of Variables, looking the
    // variables up again if the table changed; false when one is missing.
    bool Bound(const CVariables& Variables) { return m_lBoundGeneration == Variables.m_lGeneration || Bind(Variables); }
    // Whether the instructions point at the slots of this table as it is now.
    bool BoundTo(const CVariables& Variables) const noexcept { return m_lBoundGeneration == Variables.m_lGeneration; }
    // The program's quick evaluation (ChooseQuickRun), or nullptr.
    QuickRun Quick() const noexcept { return m_pQuick; }
    const Instruction* Code() const noexcept { return m_Code.data(); }
    // The number of instructions, END included.
    std::size_t Size() const noexcept { return m_Code.size(); }
    // The quick form of the program as last bound (BuildQuickCode), for Quick().
    const QuickStep* QuickCode() const noexcept { return m_QuickCode.data(); }
    // The value storage, large enough for the program.
    double* Stack() noexcept { return m_Stack.data(); }

    // The instructions one to a line: the code's name, then its operands in the order the
    // operation takes them (a G_ instruction's operator first), separated by spaces.
    // Constants are in the shortest decimal that reads back to the same double, variables
    // by their names as written in the formula.
    std::string Listing() const;

private:
    enum class Kind : uint8_t { Const, Var, NegVar, Computed };
    // One value of the stack as the compiler sees it: a constant or variable not yet
    // loaded, or a value computed at run time (acc or the value stack).
    struct Operand {
        Kind m_Kind = Kind::Computed;
        double m_dConst = 0;
        uint16_t m_Var = kNoVariable;
        std::size_t m_lStart = 0;  // Computed: the index of the first instruction that makes it
    };

    void Compile(const FormItems& items);
    uint16_t VariableIndex(const std::string& name);
    void Emit(uint8_t code, double constant = 0, uint16_t varA = kNoVariable, uint16_t varB = kNoVariable,
              uint8_t aux = 0);
    void EmitCombine(uint8_t op, std::size_t leftStart, std::size_t rightStart);
    void Load(Operand& operand);
    bool CompileOperator(uint8_t op, Operand a, Operand b, Operand& result);
    bool CompileFunction(uint8_t fn, Operand x, Operand& result);
    void Grow(int delta);
    bool Bind(const CVariables& variables);

    std::vector<Instruction> m_Code;
    std::vector<QuickStep> m_QuickCode;  // for m_pQuick, rebuilt at every Bind
    std::vector<std::string> m_VarNames;
    std::vector<double> m_Stack;
    int m_lDepth = 0;  // computed values while compiling
    int m_lMaxDepth = 0;
    bool m_bAlwaysFails = false;
    QuickRun m_pQuick = nullptr;
    uint64_t m_lBoundGeneration = 0;  // 0: never bound
};

}  // namespace calcwright::detail
