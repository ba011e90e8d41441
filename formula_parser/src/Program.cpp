#include "Program.h"

#include <algorithm>
#include <cmath>

#include "Arithmetic.h"
#include "StackStorage.h"
#include "calcwright/CVariables.h"
#include "calcwright/RaisedError.h"

namespace calcwright::detail {

namespace {

// Instruction codes. Naming: acc is the accumulator (the top value), M a computed value
// (acc), C the instruction's constant, V / W its variables, S the value below acc on the
// value stack. PUSH_ codes first move acc onto the value stack.
// The four arithmetic operators have fused forms:
//   _SS  acc = S op acc          _RSS acc = acc op S
//   _MC  acc = acc op C          _MV  acc = acc op V
//   _CM  acc = C op acc          _VM  acc = V op acc
//   PUSH_ _VW / _VC / _CV        acc = V op W / V op C / C op V
// G_ codes are the same forms for the other operators, named by m_Aux.
#define CALC_ARITH_CODES(X, NAME) \
    X(NAME##_SS) X(NAME##_RSS) X(NAME##_MC) X(NAME##_MV) X(NAME##_CM) X(NAME##_VM) \
    X(PUSH_##NAME##_VW) X(PUSH_##NAME##_VC) X(PUSH_##NAME##_CV)

#define CALC_CODES(X) \
    X(END) X(FAIL) X(PUSH_C) X(PUSH_V) X(PUSH_NV) X(SQUARE_M) \
    CALC_ARITH_CODES(X, ADD) CALC_ARITH_CODES(X, SUB) \
    CALC_ARITH_CODES(X, MUL) CALC_ARITH_CODES(X, DIV) \
    X(G_SS) X(G_RSS) X(G_MC) X(G_MV) X(G_CM) X(G_VM) \
    X(FN_SIN) X(FN_COS) X(FN_TAN) X(FN_ATN) X(FN_EXP) X(FN_LN) X(FN_LOG) X(FN_SGN) \
    X(FN_FIX) X(FN_ABS) X(FN_SQR) X(FN_NOT)

enum Code : uint8_t {
#define CALC_ENUM(name) name,
    CALC_CODES(CALC_ENUM)
#undef CALC_ENUM
};

// The forms of one binary operator, in the order of CALC_ARITH_CODES.
enum Form : uint8_t { F_SS, F_RSS, F_MC, F_MV, F_CM, F_VM, F_PUSH_VW, F_PUSH_VC, F_PUSH_CV };

uint8_t ArithmeticBase(uint8_t op) {
    switch (op) {
    case OP_Add: return ADD_SS;
    case OP_Sub: return SUB_SS;
    case OP_Mul: return MUL_SS;
    case OP_Div: return DIV_SS;
    default: return 0;
    }
}

// The reciprocal of C when multiplying by it gives exactly the bits of dividing by C: C is
// a power of two whose reciprocal is a normal double.
bool ExactReciprocal(double c, double& reciprocal) {
    if (!std::isfinite(c) || c == 0) return false;
    int exponent = 0;
    const double mantissa = std::frexp(c, &exponent);
    if (std::fabs(mantissa) != 0.5) return false;
    if (1 - exponent < -1022 || 1 - exponent > 1023) return false;
    reciprocal = std::ldexp(mantissa > 0 ? 2.0 : -2.0, -exponent);
    return true;
}

} // namespace

Program::Program(const FormItems& Items) {
    Compile(Items);
    if (m_bAlwaysFails) {
        m_Code.clear();
        m_VarNames.clear();
        Emit(FAIL);
    } else {
        Emit(END);
    }
    m_Stack.assign(std::max(kInitialStackEntries, static_cast<std::size_t>(m_lMaxDepth) + 1), 0.0);
}

uint16_t Program::VariableIndex(const std::string& name) {
    const auto found = std::find(m_VarNames.begin(), m_VarNames.end(), name);
    if (found != m_VarNames.end()) return static_cast<uint16_t>(found - m_VarNames.begin());
    m_VarNames.push_back(name);
    return static_cast<uint16_t>(m_VarNames.size() - 1);
}

void Program::Emit(uint8_t code, double constant, uint16_t varA, uint16_t varB, uint8_t aux) {
    Instruction instruction;
    instruction.m_Code = code;
    instruction.m_Aux = aux;
    instruction.m_dConst = constant;
    instruction.m_VarA = varA;
    instruction.m_VarB = varB;
    m_Code.push_back(instruction);
}

void Program::Grow(int delta) {
    m_lDepth += delta;
    m_lMaxDepth = std::max(m_lMaxDepth, m_lDepth);
}

// Turns a constant or variable into a computed value on top of the stack.
void Program::Load(Operand& operand) {
    switch (operand.m_Kind) {
    case Kind::Const: Emit(PUSH_C, operand.m_dConst); break;
    case Kind::Var: Emit(PUSH_V, 0, operand.m_Var); break;
    case Kind::NegVar: Emit(PUSH_NV, 0, operand.m_Var); break;
    case Kind::Computed: return;
    }
    operand.m_Kind = Kind::Computed;
    Grow(1);
}

bool Program::CompileOperator(uint8_t op, Operand a, Operand b, Operand& result) {
    result = Operand{};
    if (a.m_Kind == Kind::Const && b.m_Kind == Kind::Const) {
        try {
            result.m_Kind = Kind::Const;
            result.m_dConst = ApplyOperator(static_cast<BinaryOp>(op), a.m_dConst, b.m_dConst);
            return true;
        } catch (const RaisedError&) {
            return false;
        }
    }
    if (op == OP_Pow && b.m_Kind == Kind::Const && b.m_dConst == 2.0) {
        // PowOk squares by multiplying, so this is the same arithmetic and the same check.
        if (a.m_Kind == Kind::Var) {
            Emit(PUSH_MUL_VW, 0, a.m_Var, a.m_Var);
            Grow(1);
        } else {
            Load(a);
            Emit(SQUARE_M);
        }
        return true;
    }
    double reciprocal = 0;
    if (op == OP_Div && b.m_Kind == Kind::Const && ExactReciprocal(b.m_dConst, reciprocal)) {
        op = OP_Mul;
        b.m_dConst = reciprocal;
    }

    const uint8_t base = ArithmeticBase(op);
    const bool generic = op != OP_Add && op != OP_Sub && op != OP_Mul && op != OP_Div;
    auto emit = [&](Form form, double constant = 0, uint16_t varA = kNoVariable,
                    uint16_t varB = kNoVariable) {
        if (generic) {
            Emit(static_cast<uint8_t>(uint8_t{G_SS} + uint8_t{form}), constant, varA, varB, op);
        } else {
            Emit(static_cast<uint8_t>(base + uint8_t{form}), constant, varA, varB);
        }
    };

    // Both lazy: fused loads where the arithmetic has them, else load the left one.
    if (a.m_Kind != Kind::Computed && b.m_Kind != Kind::Computed) {
        if (!generic && a.m_Kind == Kind::Var && b.m_Kind == Kind::Var) {
            emit(F_PUSH_VW, 0, a.m_Var, b.m_Var);
            Grow(1);
            return true;
        }
        if (!generic && a.m_Kind == Kind::Var && b.m_Kind == Kind::Const) {
            emit(F_PUSH_VC, b.m_dConst, a.m_Var);
            Grow(1);
            return true;
        }
        if (!generic && a.m_Kind == Kind::Const && b.m_Kind == Kind::Var) {
            emit(F_PUSH_CV, a.m_dConst, b.m_Var);
            Grow(1);
            return true;
        }
        Load(a);
    }

    if (a.m_Kind == Kind::Computed) {
        switch (b.m_Kind) {
        case Kind::Computed:
            emit(F_SS);
            Grow(-1);
            break;
        case Kind::Const:
            emit(F_MC, b.m_dConst);
            break;
        case Kind::Var:
            emit(F_MV, 0, b.m_Var);
            break;
        case Kind::NegVar:
            Load(b);
            emit(F_SS);
            Grow(-1);
            break;
        }
        return true;
    }

    // a is a constant or variable below the computed b.
    switch (a.m_Kind) {
    case Kind::Const:
        emit(F_CM, a.m_dConst);
        break;
    case Kind::Var:
        emit(F_VM, 0, a.m_Var);
        break;
    default:
        Load(a); // now on top, b below it
        emit(F_RSS);
        Grow(-1);
        break;
    }
    return true;
}

bool Program::CompileFunction(uint8_t fn, Operand x, Operand& result) {
    result = Operand{};
    if (x.m_Kind == Kind::Const) {
        try {
            result.m_Kind = Kind::Const;
            result.m_dConst = ApplyFunction(static_cast<UnaryFn>(fn), x.m_dConst);
            return true;
        } catch (const RaisedError&) {
            return false;
        }
    }
    Load(x);
    Emit(static_cast<uint8_t>(FN_SIN + fn));
    return true;
}

void Program::Compile(const FormItems& items) {
    std::vector<Operand> stack;
    for (const FormItem& item : items) {
        switch (item.m_ItemType) {
        case IT_Number: {
            Operand number;
            number.m_Kind = Kind::Const;
            number.m_dConst = item.m_dValue;
            stack.push_back(number);
            break;
        }
        case IT_Variable: {
            // "-x" reads the variable named by its last character and negates it.
            const bool negated = !item.m_sOp.empty() && item.m_sOp.front() == '-';
            Operand variable;
            variable.m_Kind = negated ? Kind::NegVar : Kind::Var;
            variable.m_Var = VariableIndex(negated ? item.m_sOp.substr(item.m_sOp.size() - 1)
                                                   : item.m_sOp);
            stack.push_back(variable);
            break;
        }
        case IT_Operator: {
            const BinaryOp op = FindOperator(item.m_sOp);
            // An unknown operator changes nothing but still peeks at the top value.
            const std::size_t needed = op == OP_Unknown ? 1 : 2;
            if (stack.size() < needed) {
                m_bAlwaysFails = true;
                return;
            }
            if (op == OP_Unknown) break;
            const Operand b = stack.back();
            stack.pop_back();
            const Operand a = stack.back();
            stack.pop_back();
            Operand result;
            if (!CompileOperator(op, a, b, result)) {
                m_bAlwaysFails = true;
                return;
            }
            stack.push_back(result);
            break;
        }
        case IT_Function: {
            const UnaryFn fn = FindFunction(item.m_sOp);
            if (stack.empty()) {
                m_bAlwaysFails = true;
                return;
            }
            if (fn == FN_Unknown) break;
            const Operand x = stack.back();
            stack.pop_back();
            Operand result;
            if (!CompileFunction(fn, x, result)) {
                m_bAlwaysFails = true;
                return;
            }
            stack.push_back(result);
            break;
        }
        default:
            break;
        }
    }
    // The top value is the result; constants and variables below it cannot fail (every
    // variable is looked up before a run), computed ones have been checked on the way.
    if (stack.empty()) {
        m_bAlwaysFails = true;
        return;
    }
    Load(stack.back());
}

bool Program::Bind(const CVariables& variables) {
    std::vector<const double*> values(m_VarNames.size());
    for (std::size_t i = 0; i < m_VarNames.size(); ++i) {
        const CVariables::Slot* slot = variables.Find(m_VarNames[i]);
        if (slot == nullptr) return false;
        values[i] = &slot->m_dValue;
    }
    for (Instruction& instruction : m_Code) {
        if (instruction.m_VarA != kNoVariable) instruction.m_pA = values[instruction.m_VarA];
        if (instruction.m_VarB != kNoVariable) instruction.m_pB = values[instruction.m_VarB];
    }
    m_lBoundGeneration = variables.m_lGeneration;
    return true;
}

// The interpreter: one label per code, each ending in a jump straight to the handler of
// the next instruction (threaded dispatch). Every arithmetic result is checked where it
// is made; a failure returns at once.
bool Program::Run(const CVariables& Variables, double& Result) {
    if (m_lBoundGeneration != Variables.m_lGeneration && !Bind(Variables)) return false;
    try {
        return Exec(Result);
    } catch (const RaisedError&) {
        return false;
    }
}

bool Program::Exec(double& result) {
    static const void* const kHandlers[] = {
#define CALC_LABEL(name) &&L_##name,
        CALC_CODES(CALC_LABEL)
#undef CALC_LABEL
    };

    const Instruction* ip = m_Code.data();
    double* sp = m_Stack.data();
    double acc = 0;

#define NEXT goto* kHandlers[(++ip)->m_Code]
#define CHECKED(ok) \
    if (!(ok)) [[unlikely]] return false; \
    NEXT

#define CALC_ARITH_HANDLERS(NAME, KERNEL) \
    L_##NAME##_SS : { const double b = acc; CHECKED(KERNEL(*--sp, b, acc)); } \
    L_##NAME##_RSS : { const double b = *--sp; CHECKED(KERNEL(acc, b, acc)); } \
    L_##NAME##_MC : CHECKED(KERNEL(acc, ip->m_dConst, acc)); \
    L_##NAME##_MV : CHECKED(KERNEL(acc, *ip->m_pA, acc)); \
    L_##NAME##_CM : CHECKED(KERNEL(ip->m_dConst, acc, acc)); \
    L_##NAME##_VM : CHECKED(KERNEL(*ip->m_pA, acc, acc)); \
    L_PUSH_##NAME##_VW : *sp++ = acc; CHECKED(KERNEL(*ip->m_pA, *ip->m_pB, acc)); \
    L_PUSH_##NAME##_VC : *sp++ = acc; CHECKED(KERNEL(*ip->m_pA, ip->m_dConst, acc)); \
    L_PUSH_##NAME##_CV : *sp++ = acc; CHECKED(KERNEL(ip->m_dConst, *ip->m_pA, acc));

    goto* kHandlers[ip->m_Code];

L_END:
    result = acc;
    return true;
L_FAIL:
    return false;
L_PUSH_C:
    *sp++ = acc;
    acc = ip->m_dConst;
    NEXT;
L_PUSH_V:
    *sp++ = acc;
    acc = *ip->m_pA;
    NEXT;
L_PUSH_NV:
    *sp++ = acc;
    acc = -*ip->m_pA;
    NEXT;
L_SQUARE_M:
    CHECKED(MulOk(acc, acc, acc));

    CALC_ARITH_HANDLERS(ADD, AddOk)
    CALC_ARITH_HANDLERS(SUB, SubOk)
    CALC_ARITH_HANDLERS(MUL, MulOk)
    CALC_ARITH_HANDLERS(DIV, DivOk)

L_G_SS : {
    const double b = acc;
    acc = ApplyOperator(static_cast<BinaryOp>(ip->m_Aux), *--sp, b);
    NEXT;
}
L_G_RSS : {
    const double b = *--sp;
    acc = ApplyOperator(static_cast<BinaryOp>(ip->m_Aux), acc, b);
    NEXT;
}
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

L_FN_SIN:
    acc = std::sin(acc);
    NEXT;
L_FN_COS:
    acc = std::cos(acc);
    NEXT;
L_FN_TAN:
    acc = std::tan(acc);
    NEXT;
L_FN_ATN:
    acc = std::atan(acc);
    NEXT;
L_FN_EXP:
    CHECKED(ExpOk(acc, acc));
L_FN_LN:
    CHECKED(LnOk(acc, acc));
L_FN_LOG:
    CHECKED(LogOk(acc, acc));
L_FN_SGN:
    acc = Sgn(acc);
    NEXT;
L_FN_FIX:
    acc = std::trunc(acc);
    NEXT;
L_FN_ABS:
    acc = std::fabs(acc);
    NEXT;
L_FN_SQR:
    CHECKED(SqrOk(acc, acc));
L_FN_NOT:
    acc = ApplyFunction(FN_Not, acc);
    NEXT;

#undef CALC_ARITH_HANDLERS
#undef CHECKED
#undef NEXT
}

} // namespace calcwright::detail
