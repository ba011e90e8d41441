#include "Program.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>
#include <iterator>
#include <string_view>

#include "Arithmetic.h"
#include "StackStorage.h"
#include "Text1252.h"
#include "calcwright/CVariables.h"
#include "calcwright/RaisedError.h"

namespace calcwright::detail {

namespace {

// Operator texts in BinaryOp order, as formulas write them.
constexpr std::string_view kOperatorTexts[] = {"+", "-", "*", "/", "\\", "%", "^", "?", "&", "|", "\xB0"};
static_assert(std::size(kOperatorTexts) == OP_Unknown);

bool IsArithmetic(uint8_t op) { return op <= OP_Div; }

// The function Name names in any letter case, as FindFunction finds its upper-case name.
UnaryFn FunctionNamed(std::string_view name)
{
    constexpr std::size_t kLongestName = 8;
    static_assert(std::all_of(std::begin(kFunctionTable), std::end(kFunctionTable),
                              [](const FunctionEntry& entry) { return entry.Name.size() <= kLongestName; }),
                  "every function's name fits");
    if (name.size() > kLongestName)
        return FN_Unknown;
    char upper[kLongestName];
    for (std::size_t i = 0; i < name.size(); ++i)
        upper[i] = Upper1252(name[i]);
    return FindFunction(std::string_view(upper, name.size()));
}

bool IsCommutative(uint8_t op) { return op == OP_Add || op == OP_Mul; }

const CodeInfo& Decode(uint8_t code) { return kCodes[code]; }

// The mark of an instruction's old place after EmitCombine moved it: the code of FAIL, which
// no instruction of a program that compiles has.
constexpr uint8_t kMovedAway = CodeOf(Shape::Fail);

// The forms in which an operator takes its operands, as the compiler chooses them; each is a
// shape of + - * / and, but for the PUSH_ forms, of the other operators (G_).
enum Form : uint8_t { F_SS, F_RSS, F_MC, F_MV, F_CM, F_VM, F_PUSH_VW, F_PUSH_VC, F_PUSH_CV };

uint8_t FormCode(uint8_t op, Form form)
{
    constexpr Shape kArithmetic[] = {Shape::SS, Shape::RSS,    Shape::MC,     Shape::MV,    Shape::CM,
                                     Shape::VM, Shape::PushVW, Shape::PushVC, Shape::PushCV};
    constexpr Shape kGeneral[] = {Shape::GSS, Shape::GRSS, Shape::GMC, Shape::GMV, Shape::GCM, Shape::GVM};
    assert((IsArithmetic(op) || form <= F_VM) && (!IsCommutative(op) || (form != F_CM && form != F_VM)) &&
           "an instruction that exists");
    return CodeOf(IsArithmetic(op) ? kArithmetic[form] : kGeneral[form], op);
}

// Turns Inner, the last instruction of a value, into the one instruction for acc = S outer
// (that value): where Inner makes the value from constants and variables alone (a PUSH_ form
// of + - * / or a whole power of a variable) or from acc and one of them (op_MC, op_MV).
// PushOnly allows the first kind alone. False, and Inner unchanged, where no such form exists.
bool Fuse(Instruction& inner, uint8_t outer, bool pushOnly)
{
    const CodeInfo& code = Decode(inner.m_Code);
    const uint8_t op = code.Does.First;
    Shape fused = Shape::Count;
    switch (code.Is) {
    case Shape::PushPowVC:
        inner.m_Code = CodeOf(Shape::MPowVC, outer);
        return true;
    case Shape::PushVW:
        fused = Shape::MPairVW;
        break;
    case Shape::PushVC:
        fused = Shape::MPairVC;
        break;
    case Shape::PushCV:
        fused = Shape::MPairCV;
        break;
    case Shape::MC:
        fused = pushOnly ? Shape::Count : Shape::SPairMC;
        break;
    case Shape::MV:
        fused = pushOnly ? Shape::Count : Shape::SPairMV;
        break;
    default:
        break;
    }
    if (fused == Shape::Count)
        return false;
    inner.m_Code = CodeOf(fused, outer, op);
    return true;
}

// The reciprocal of C when multiplying by it gives exactly the bits of dividing by C: C is
// a power of two whose reciprocal is a normal double.
bool ExactReciprocal(double c, double& reciprocal)
{
    if (!std::isfinite(c) || c == 0)
        return false;
    int exponent = 0;
    const double mantissa = std::frexp(c, &exponent);
    if (std::fabs(mantissa) != 0.5)
        return false;
    if (1 - exponent < -1022 || 1 - exponent > 1023)
        return false;
    reciprocal = std::ldexp(mantissa > 0 ? 2.0 : -2.0, -exponent);
    return true;
}

// Turns Inner, an instruction that makes a value from constants and variables alone (a PUSH_
// form of + - * / or a whole power of a variable), into the one instruction for acc = (that
// value) outer acc, outer - or /. False, and Inner unchanged, where it is no such instruction.
bool FuseReversed(Instruction& inner, uint8_t outer)
{
    const CodeInfo& code = Decode(inner.m_Code);
    switch (code.Is) {
    case Shape::PushPowVC:
        inner.m_Code = CodeOf(Shape::RPowVC, outer);
        return true;
    case Shape::PushVW:
        inner.m_Code = CodeOf(Shape::RPairVW, outer, code.Does.First);
        return true;
    case Shape::PushVC:
        inner.m_Code = CodeOf(Shape::RPairVC, outer, code.Does.First);
        return true;
    case Shape::PushCV:
        inner.m_Code = CodeOf(Shape::RPairCV, outer, code.Does.First);
        return true;
    default:
        return false;
    }
}

}  // namespace

std::string CodeName(uint8_t Code)
{
    const CodeInfo& code = Decode(Code);
    const ShapeInfo& shape = InfoOf(code.Is);
    const BodyInfo sets = InfoOf(shape.Does);
    const OpSet setOf[] = {sets.First, sets.Second};
    const uint8_t opOf[] = {code.Does.First, code.Does.Second};
    std::string name;
    int next = 0;
    for (const char c : shape.Name) {
        if (c != '@') {
            name += c;
            continue;
        }
        const uint8_t op = opOf[next];
        name += setOf[next] == OpSet::Function ? kFunctionTable[op].Name : kArithmeticNames[op];
        ++next;
    }
    return name;
}

Program::Program(const FormItems& Items)
{
    Compile(Items, nullptr);
    Complete();
}

Program::Program(const FormItems& Tokens, const std::vector<std::size_t>& Order)
{
    Compile(Tokens, &Order);
    Complete();
}

void Program::Complete()
{
    if (m_bAlwaysFails) {
        m_Code.clear();
        m_VarNames.clear();
        Emit(CodeOf(Shape::Fail));
    } else {
        Emit(CodeOf(Shape::End));
    }
    assert(m_lMaxDepth >= 0 && "the largest depth reached, which starts at 0");
    m_Stack.assign(std::max(kInitialStackEntries, static_cast<std::size_t>(m_lMaxDepth) + 1), 0.0);
}

uint16_t Program::VariableIndex(std::string_view name)
{
    const auto found = std::find(m_VarNames.begin(), m_VarNames.end(), name);
    if (found != m_VarNames.end())
        return static_cast<uint16_t>(found - m_VarNames.begin());
    m_VarNames.emplace_back(name);
    assert(m_VarNames.size() <= 256 && "a variable's name is one character, so no index reaches kNoVariable");
    return static_cast<uint16_t>(m_VarNames.size() - 1);
}

void Program::Emit(uint8_t code, double constant, uint16_t varA, uint16_t varB)
{
    Instruction instruction;
    instruction.m_Code = code;
    instruction.m_dConst = constant;
    instruction.m_VarA = varA;
    instruction.m_VarB = varB;
    m_Code.push_back(instruction);
}

void Program::Grow(int delta)
{
    m_lDepth += delta;
    assert(m_lDepth >= 1 && "a value is dropped only where two computed values become one");
    m_lMaxDepth = std::max(m_lMaxDepth, m_lDepth);
}

// S op acc for two computed values, the left one's code from LeftStart, the right one's
// from RightStart to the end. When the right one is made by its last instruction from
// constants and variables alone, or from acc and one of them, the two become one
// instruction. A left one made by one instruction alone moves behind the right one and
// becomes one with the operation there: + and * take their operands in either order with
// the same bits, - and / have forms of their own for it.
void Program::EmitCombine(uint8_t op, std::size_t leftStart, std::size_t rightStart)
{
    Grow(-1);
    if (!IsArithmetic(op)) {
        Emit(FormCode(op, F_SS));
        return;
    }
    if (Fuse(m_Code.back(), op, false))
        return;
    if (rightStart == leftStart + 1) {
        Instruction left = m_Code[leftStart];
        if (IsCommutative(op) ? Fuse(left, op, true) : FuseReversed(left, op)) {
            // The right one's code works on the value stack relative to its top, so it runs
            // the same one place lower. The left one's old place is dropped at the end of
            // Compile: taking it out here would move all the code after it, once for every
            // bracket of "x*y+(x*y+(...))".
            m_Code[leftStart].m_Code = kMovedAway;
            ++m_lMovedAway;
            m_Code.push_back(left);
            return;
        }
    }
    Emit(FormCode(op, F_SS));
}

// Turns a constant or variable into a computed value on top of the stack.
void Program::Load(Operand& operand)
{
    const std::size_t start = m_Code.size();
    switch (operand.m_Kind) {
    case Kind::Const:
        Emit(CodeOf(Shape::PushC), operand.m_dConst);
        break;
    case Kind::Var:
        Emit(CodeOf(Shape::PushV), 0, operand.m_Var);
        break;
    case Kind::NegVar:
        Emit(CodeOf(Shape::PushNV), 0, operand.m_Var);
        break;
    case Kind::Computed:
        return;
    }
    operand.m_Kind = Kind::Computed;
    operand.m_lStart = start;
    Grow(1);
}

bool Program::CompileOperator(uint8_t op, Operand a, Operand b, Operand& result)
{
    result = Operand{};
    // The code of a computed a comes first, then that of b, then what this adds.
    result.m_lStart = a.m_Kind == Kind::Computed ? a.m_lStart : b.m_Kind == Kind::Computed ? b.m_lStart : m_Code.size();
    if (a.m_Kind == Kind::Const && b.m_Kind == Kind::Const) {
        try {
            result.m_Kind = Kind::Const;
            result.m_dConst = ApplyOperator(static_cast<BinaryOp>(op), a.m_dConst, b.m_dConst);
            return true;
        } catch (const RaisedError&) {
            return false;
        }
    }
    double inverse = 0;
    if (op == OP_Root && b.m_Kind == Kind::Const && DivOk(1.0, b.m_dConst, inverse)) {
        // The root is taken as the power 1 / b (ApplyOperator): the same arithmetic.
        op = OP_Pow;
        b.m_dConst = inverse;
    }
    if (op == OP_Pow && b.m_Kind == Kind::Const && b.m_dConst == 2.0) {
        // PowOk squares by multiplying, so this is the same arithmetic and the same check.
        if (a.m_Kind == Kind::Var) {
            Emit(CodeOf(Shape::PushVW, OP_Mul), 0, a.m_Var, a.m_Var);
            Grow(1);
        } else {
            Load(a);
            Emit(CodeOf(Shape::SquareM));
        }
        return true;
    }
    int power = 0;
    if (op == OP_Pow && b.m_Kind == Kind::Const && IsProductPower(b.m_dConst, power)) {
        // PowOk takes such powers by WholePower: the same arithmetic and the same check.
        if (a.m_Kind == Kind::Var) {
            Emit(CodeOf(Shape::PushPowVC), power, a.m_Var);
            Grow(1);
        } else {
            Load(a);
            Emit(CodeOf(Shape::PowMC), power);
        }
        return true;
    }
    if (op == OP_Pow && b.m_Kind == Kind::Const) {
        // PowOk takes any other constant power by std::pow: the same call and check.
        if (a.m_Kind == Kind::Var) {
            Emit(CodeOf(Shape::PushFPowVC), b.m_dConst, a.m_Var);
            Grow(1);
        } else {
            Load(a);
            Emit(CodeOf(Shape::FPowMC), b.m_dConst);
        }
        return true;
    }
    double reciprocal = 0;
    if (op == OP_Div && b.m_Kind == Kind::Const && ExactReciprocal(b.m_dConst, reciprocal)) {
        op = OP_Mul;
        b.m_dConst = reciprocal;
    }

    const bool generic = !IsArithmetic(op);
    auto emit = [&](Form form, double constant = 0, uint16_t varA = kNoVariable, uint16_t varB = kNoVariable) {
        Emit(FormCode(op, form), constant, varA, varB);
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
            EmitCombine(op, a.m_lStart, b.m_lStart);
            break;
        case Kind::Const:
            emit(F_MC, b.m_dConst);
            break;
        case Kind::Var:
            emit(F_MV, 0, b.m_Var);
            break;
        case Kind::NegVar:
            Load(b);
            EmitCombine(op, a.m_lStart, b.m_lStart);
            break;
        }
        return true;
    }

    // a is a constant or variable below the computed b. + and * give the same bits in
    // either order, and their acc-first forms pair with what comes next.
    const bool commutative = IsCommutative(op);
    switch (a.m_Kind) {
    case Kind::Const:
        emit(commutative ? F_MC : F_CM, a.m_dConst);
        break;
    case Kind::Var:
        emit(commutative ? F_MV : F_VM, 0, a.m_Var);
        break;
    default:
        Load(a);  // now on top, b below it
        emit(F_RSS);
        Grow(-1);
        break;
    }
    return true;
}

bool Program::CompileFunction(uint8_t fn, Operand x, Operand& result)
{
    result = Operand{};
    result.m_lStart = x.m_Kind == Kind::Computed ? x.m_lStart : m_Code.size();
    if (x.m_Kind == Kind::Const) {
        try {
            result.m_Kind = Kind::Const;
            result.m_dConst = ApplyFunction(fn, x.m_dConst);
            return true;
        } catch (const RaisedError&) {
            return false;
        }
    }
    if (x.m_Kind == Kind::Var) {
        Emit(CodeOf(Shape::PushVFn, fn), 0, x.m_Var);
        Grow(1);
    } else {
        Load(x);
        Emit(CodeOf(Shape::Fn, fn));
    }
    return true;
}

void Program::Compile(const FormItems& items, const std::vector<std::size_t>* order)
{
    const std::size_t count = order ? order->size() : items.size();
    // About one instruction per item: sized once, a long formula's program is not copied as
    // it grows.
    m_Code.reserve(count + 1);
    std::vector<Operand> stack;
    for (std::size_t k = 0; k < count; ++k) {
        const FormItem& item = order ? items[(*order)[k]] : items[k];
        switch (item.m_ItemType) {
        case IT_Number: {
            Operand number;
            number.m_Kind = Kind::Const;
            number.m_dConst = item.m_dValue;
            stack.push_back(number);
            break;
        }
        case IT_Variable: {
            Operand variable;
            variable.m_Kind = item.m_bNegated ? Kind::NegVar : Kind::Var;
            variable.m_Var = VariableIndex(item.m_sOp);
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
            if (op == OP_Unknown)
                break;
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
            const UnaryFn fn = FunctionNamed(item.m_sOp);
            if (stack.empty()) {
                m_bAlwaysFails = true;
                return;
            }
            if (fn == FN_Unknown)
                break;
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
    if (m_lMovedAway > 0)
        std::erase_if(m_Code, [](const Instruction& instruction) { return instruction.m_Code == kMovedAway; });
}

bool Program::Bind(const CVariables& variables)
{
    std::vector<const double*> values(m_VarNames.size());
    for (std::size_t i = 0; i < m_VarNames.size(); ++i) {
        const std::size_t slot = variables.Find(m_VarNames[i]);
        if (slot == CVariables::kNotFound)
            return false;
        values[i] = &variables.m_Values[slot];
    }
    for (Instruction& instruction : m_Code) {
        if (instruction.m_VarA != kNoVariable)
            instruction.m_pA = values[instruction.m_VarA];
        if (instruction.m_VarB != kNoVariable)
            instruction.m_pB = values[instruction.m_VarB];
    }
    if (!m_bAlwaysFails)
        BuildSteps(m_Code, m_QuickCode);
    m_bCheckedStale = true;
    m_lBoundGeneration = variables.m_lGeneration;
    return true;
}

const CheckedStep* Program::CheckedCode()
{
    if (m_bCheckedStale) {
        BuildSteps(m_Code, m_CheckedCode);
        m_bCheckedStale = false;
    }
    return m_CheckedCode.data();
}

std::string Program::Listing() const
{
    std::string text;
    auto constant = [&](double value) {
        char digits[32];
        const std::to_chars_result written = std::to_chars(digits, digits + sizeof digits, value);
        text += ' ';
        text.append(digits, written.ptr);
    };
    auto variable = [&](uint16_t index) {
        text += ' ';
        text += index < m_VarNames.size() ? std::string_view(m_VarNames[index]) : std::string_view("?");
    };
    for (const Instruction& instruction : m_Code) {
        const CodeInfo& code = Decode(instruction.m_Code);
        text += CodeName(instruction.m_Code);
        if (InfoOf(InfoOf(code.Is).Does).First == OpSet::General) {
            text += ' ';
            text += kOperatorTexts[code.Does.First];
        }
        switch (InfoOf(code.Is).Reads) {
        case Operands::None:
            break;
        case Operands::C:
            constant(instruction.m_dConst);
            break;
        case Operands::V:
            variable(instruction.m_VarA);
            break;
        case Operands::VW:
            variable(instruction.m_VarA);
            variable(instruction.m_VarB);
            break;
        case Operands::VC:
            variable(instruction.m_VarA);
            constant(instruction.m_dConst);
            break;
        case Operands::CV:
            constant(instruction.m_dConst);
            variable(instruction.m_VarA);
            break;
        }
        text += '\n';
    }
    return text;
}

}  // namespace calcwright::detail
