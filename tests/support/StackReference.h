#pragma once
// The plain reference for compiled evaluation: a postfix program run item by item on a
// CDoubleStack, as the parser's stack evaluation does, shared by the randomised test and the
// compiled-versus-stack fuzz target.

#include <optional>

#include <calcwright/CDoubleStack.h>
#include <calcwright/CVariables.h>
#include <calcwright/RaisedError.h>

namespace quorvane_testing {

// Items is a sequence of items with kind (Number, Variable, Operator, Function), number,
// name (the variable's name, or the stack's text of an operator or function) and negated (a
// variable with a sign). Empty when anything raised.
template <typename Items>
std::optional<double> StepByStepValue(const Items& items, const calcwright::CVariables& variables)
{
    using Item = typename Items::value_type;
    calcwright::CDoubleStack stack;
    try {
        for (const Item& item : items) {
            switch (item.kind) {
            case Item::Number:
                stack.Push(item.number);
                break;
            case Item::Variable: {
                const double value = variables.Value(item.name);
                stack.Push(item.negated ? -value : value);
                break;
            }
            case Item::Operator:
                stack.Execute(item.name);
                break;
            case Item::Function:
                stack.ExecFunct(item.name);
                break;
            }
        }
        return stack.Pop();
    } catch (const calcwright::RaisedError&) {
        return std::nullopt;
    }
}

}  // namespace quorvane_testing
