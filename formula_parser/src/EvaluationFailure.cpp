// Why an evaluation failed: the program's items evaluated again one at a time, as CDoubleStack
// takes them (the library's rules, not its compiled runs), up to the first that fails.
// The compiled runs (Evaluate.cpp) fail exactly where this walk does, since constant parts are
// computed with the same arithmetic (Arithmetic.h) and every item of a straight-line program is
// evaluated; the walk costs a parse of the formula and one pass over its items, only when asked.

#include "calcwright/EvaluationFailure.h"

#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Arithmetic.h"
#include "FormItem.h"
#include "Program.h"
#include "Text1252.h"
#include "Tokenizer.h"
#include "calcwright/CParser.h"
#include "calcwright/CVariables.h"
#include "calcwright/RaisedError.h"

namespace calcwright {

namespace {

using detail::BinaryOp;
using detail::FormItem;
using detail::FormItems;

// The items of the program that Program was compiled from, in their order; their texts point
// into Text, which the caller keeps.
FormItems ProgramItems(const detail::Program& program, std::string& text)
{
    FormItems items;
    if (program.Postfix()) {
        text = detail::PreparePostfix(program.Formula(), program.Delimiter());
        detail::TokenizePostfix(text, program.Delimiter(), items, [](std::string_view, int) {});
        return items;
    }
    text = detail::PrepareInfix(program.Formula());
    FormItems tokens;
    detail::NoReader reader;
    if (!detail::TokenizeInfix(text, tokens, reader))
        return items;  // a program is made only of a formula that parses
    tokens.emplace_back();
    for (const std::size_t k : detail::InfixToPostfix(tokens, reader))
        items.push_back(tokens[k]);
    return items;
}

// Whether Value rounds (ties to even) outside the 32-bit integers, as the integer operators take it.
bool Outside32Bits(double value)
{
    const double rounded = std::nearbyint(value);
    return !(rounded >= -2147483648.0 && rounded <= 2147483647.0);
}

// Why a ^ b has no finite real value.
FailureCause PowerCause(double a, double b)
{
    if (a == 0 && b < 0)
        return FC_ZeroToNegative;
    if (a < 0 && std::isfinite(b) && b != std::trunc(b))
        return FC_NegativeToFraction;
    return FC_Overflow;
}

// Why a op b failed, by the rules ApplyOperator raises its errors by.
FailureCause OperatorCause(BinaryOp op, double a, double b)
{
    switch (op) {
    case detail::OP_Div:
        if (b == 0)
            return a == 0 ? FC_ZeroByZero : FC_DivisionByZero;
        return FC_Overflow;
    case detail::OP_Pow:
        return PowerCause(a, b);
    case detail::OP_Root:
        if (b == 0)
            return FC_DivisionByZero;
        if (!std::isfinite(1 / b))
            return FC_Overflow;
        return PowerCause(a, 1 / b);
    case detail::OP_IntDiv:
    case detail::OP_Mod:
        if (Outside32Bits(a) || Outside32Bits(b))
            return FC_Outside32Bits;
        if (std::nearbyint(b) == 0)
            return FC_DivisionByZero;
        return FC_Outside32Bits;  // the quotient of -2147483648 by -1
    case detail::OP_And:
    case detail::OP_Or:
    case detail::OP_Xor:
        return FC_Outside32Bits;
    default:
        return FC_Overflow;
    }
}

EvaluationFailure Failure(EvaluationFailureKind kind, std::string_view name, std::vector<double> operands = {})
{
    EvaluationFailure failure;
    failure.Kind = kind;
    failure.Name = name;
    failure.Operands = std::move(operands);
    return failure;
}

// Takes the top value off Stack into Value; false when there is none.
bool Pop(std::vector<double>& stack, double& value)
{
    if (stack.empty())
        return false;
    value = stack.back();
    stack.pop_back();
    return true;
}

EvaluationFailure FirstFailure(const FormItems& items, const CVariables& variables)
{
    std::vector<double> stack;
    for (const FormItem& item : items) {
        switch (item.m_ItemType) {
        case IT_Number:
            stack.push_back(item.m_dValue);
            break;
        case IT_Variable: {
            // A negated variable is named by its last character ("-x" in postfix).
            const std::string_view name = item.m_bNegated ? item.m_sOp.substr(item.m_sOp.size() - 1) : item.m_sOp;
            double value = 0;
            try {
                value = variables.Value(name);
            } catch (const RaisedError&) {
                return Failure(EF_MissingVariable, name);
            }
            stack.push_back(item.m_bNegated ? -value : value);
            break;
        }
        case IT_Operator: {
            const BinaryOp op = detail::FindOperator(item.m_sOp);
            if (op == detail::OP_Unknown) {
                // Changes nothing, but peeks at the top value.
                if (stack.empty())
                    return Failure(EF_MissingOperand, item.m_sOp);
                break;
            }
            double a = 0, b = 0;
            if (!Pop(stack, b))
                return Failure(EF_MissingOperand, item.m_sOp);
            if (!Pop(stack, a))
                return Failure(EF_MissingOperand, item.m_sOp, {b});
            try {
                stack.push_back(detail::ApplyOperator(op, a, b));
            } catch (const RaisedError& error) {
                EvaluationFailure failure = Failure(EF_Operation, item.m_sOp, {a, b});
                failure.Cause = OperatorCause(op, a, b);
                failure.Number = error.Number();
                return failure;
            }
            break;
        }
        case IT_Function: {
            // Names in any letter case, as the compiler finds them; a signed name ("-SIN") has
            // no text and names no function.
            std::string upper(item.m_sOp);
            for (char& c : upper)
                c = detail::Upper1252(c);
            const detail::UnaryFn fn = detail::FindFunction(upper);
            if (fn == detail::FN_Unknown) {
                if (stack.empty())
                    return Failure(EF_MissingOperand, item.m_sOp);
                break;
            }
            double x = 0;
            if (!Pop(stack, x))
                return Failure(EF_MissingOperand, upper);
            try {
                stack.push_back(detail::ApplyFunction(fn, x));
            } catch (const RaisedError& error) {
                EvaluationFailure failure = Failure(EF_Operation, upper, {x});
                failure.Cause = detail::kFunctionTable[fn].Cause;
                failure.Number = error.Number();
                return failure;
            }
            break;
        }
        default:
            break;
        }
    }
    if (stack.empty())
        return Failure(EF_NoValue, {});
    return {};
}

}  // namespace

EvaluationFailure LastExecuteFailure(const CParser& Parser)
{
    if (Parser.m_LastError != PE_StackError)
        return {};
    if (!Parser.m_Program)
        return Failure(EF_NoValue, {});
    std::string text;
    const FormItems items = ProgramItems(*Parser.m_Program, text);
    return FirstFailure(items, *Parser.m_Variables);
}

}  // namespace calcwright
