/*
 * Keeps numbers in a vector used as a last-in-first-out stack and computes on its top entries.
 * m_lCount, not the vector's size, marks the top; entries from that index on are spare storage.
 * Operands must be pushed before Execute or ExecFunct, which replace them with the result and also
 * return it.
 */
#include "calcwright/CDoubleStack.h"

#include "Arithmetic.h"
#include "StackStorage.h"
#include "calcwright/RaisedError.h"

namespace calcwright {

namespace {

constexpr const char* kSource = "CDoubleStack";

}  // namespace

CDoubleStack::CDoubleStack() { Clear(); }

void CDoubleStack::Clear()
{
    m_Items.assign(detail::kInitialStackEntries, 0.0);
    // assign alone keeps the capacity of a stack that has grown; this asks for the surplus back.
    m_Items.shrink_to_fit();
    m_lCount = 0;
}

void CDoubleStack::Push(double Item)
{
    if (static_cast<std::size_t>(m_lCount) >= m_Items.size()) {
        m_Items.resize(detail::GrownStackEntries(m_lCount));
    }
    m_Items[static_cast<std::size_t>(m_lCount)] = Item;
    ++m_lCount;
}

double CDoubleStack::Pop()
{
    if (m_lCount == 0) {
        throw RaisedError(ERR_LIBRARY, kSource, "Cannot pop from empty stack.");
    }
    --m_lCount;
    return m_Items[static_cast<std::size_t>(m_lCount)];
}

double CDoubleStack::Peek() const
{
    if (m_lCount == 0) {
        throw RaisedError(ERR_LIBRARY, kSource, "Cannot peek from empty stack.");
    }
    return m_Items[static_cast<std::size_t>(m_lCount) - 1];
}

double CDoubleStack::Execute(const std::string& Operator)
{
    const detail::BinaryOp op = detail::FindOperator(Operator);
    if (op != detail::OP_Unknown) {
        // The right operand lies on top: after pushing 7 and then 2, "-" gives 5.
        const double b = Pop();
        const double a = Pop();
        Push(detail::ApplyOperator(op, a, b));
    }
    // An unknown text leaves the stack as it was, and Peek still raises if it is empty.
    return Peek();
}

double CDoubleStack::ExecFunct(const std::string& Funct)
{
    const detail::UnaryFn fn = detail::FindFunction(Funct);
    if (fn != detail::FN_Unknown) {
        Push(detail::ApplyFunction(fn, Pop()));
    }
    return Peek();
}

}  // namespace calcwright
