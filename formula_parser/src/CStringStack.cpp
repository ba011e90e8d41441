/*
 * Keeps a last-in, first-out list of strings in a vector whose size is storage, while m_lCount
 * says how many entries from the front are live.
 */
#include "calcwright/CStringStack.h"

#include "StackStorage.h"
#include "calcwright/RaisedError.h"

namespace calcwright {

namespace {

constexpr const char* kSource = "CStringStack";

}  // namespace

CStringStack::CStringStack() { Clear(); }

void CStringStack::Clear()
{
    m_Items.clear();
    m_Items.resize(detail::kInitialStackEntries);
    m_Items.shrink_to_fit();
    m_lCount = 0;
}

void CStringStack::Push(const std::string& Item)
{
    if (static_cast<std::size_t>(m_lCount) >= m_Items.size()) {
        // The write below needs the new size to exceed m_lCount.
        m_Items.resize(detail::GrownStackEntries(m_lCount));
    }
    m_Items[static_cast<std::size_t>(m_lCount)] = Item;
    ++m_lCount;
}

std::string CStringStack::Pop()
{
    if (m_lCount == 0) {
        throw RaisedError(ERR_LIBRARY, kSource, "Cannot pop from empty stack.");
    }
    // The popped string stays in storage until a later Push overwrites it or Clear destroys it.
    --m_lCount;
    return m_Items[static_cast<std::size_t>(m_lCount)];
}

std::string CStringStack::Peek() const
{
    if (m_lCount == 0) {
        throw RaisedError(ERR_LIBRARY, kSource, "Cannot peek from empty stack.");
    }
    return m_Items[static_cast<std::size_t>(m_lCount) - 1];
}

}  // namespace calcwright
