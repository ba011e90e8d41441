#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace calcwright {

// A last-in-first-out stack of texts. Storage starts with 1001 entries and grows by 1001
// whenever a push finds it full; only Clear gives memory back.
class CStringStack {
public:
    CStringStack();

    // Empties the stack and returns the storage to 1001 entries.
    void Clear();
    // Stores a copy of Item on top.
    void Push(const std::string& Item);
    // Removes the top text and returns it; raises ERR_LIBRARY, "Cannot pop from empty stack."
    // when empty.
    std::string Pop();
    // The top text; raises ERR_LIBRARY, "Cannot peek from empty stack." when empty.
    std::string Peek() const;
    int32_t Count() const noexcept { return m_lCount; }

private:
    std::vector<std::string> m_Items;
    int32_t m_lCount = 0;
};

}  // namespace calcwright
