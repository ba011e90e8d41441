#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace calcwright {

// A last-in-first-out stack of doubles, and the place where operators and functions are
// applied to the values on its top. Storage starts with 1001 entries and grows by 1001
// whenever a push finds it full; only Clear gives memory back.
//
// Failures are RaisedError: the stack's own ones (number ERR_LIBRARY, source
// "CDoubleStack", "Cannot pop from empty stack.") and the arithmetic ones: ERR_DIVISION_BY_ZERO
// (11), ERR_OVERFLOW (6, also for zero divided by zero) and ERR_INVALID_ARGUMENT (5).
class CDoubleStack {
public:
    CDoubleStack();

    // Empties the stack and returns the storage to 1001 entries.
    void Clear();
    void Push(double Item);
    // Removes the top value and returns it; raises ERR_LIBRARY, "Cannot pop from empty stack."
    // when empty.
    double Pop();
    // The top value; raises ERR_LIBRARY, "Cannot peek from empty stack." when empty.
    double Peek() const;
    int32_t Count() const noexcept { return m_lCount; }

    // Applies one of the operators + - * / \ % ^ ? & | and "\xB0" (exclusive or) to the two
    // top values (b on top, a below it), replaces them by a op b and returns the new top.
    // Any other text changes nothing and returns the top value.
    // - A missing operand raises "Cannot pop from empty stack."; the operand already popped
    //   is lost. After an arithmetic error both operands are gone and nothing is pushed.
    double Execute(const std::string& Operator);
    // Applies one of SIN COS TAN ATN EXP LN LOG SGN FIX ABS SQR NOT (exact spelling, upper
    // case) to the top value and returns the new top. Any other text changes nothing and
    // returns the top value.
    double ExecFunct(const std::string& Funct);

private:
    std::vector<double> m_Items;
    int32_t m_lCount = 0;
};

}  // namespace calcwright
