/*
 * Keeps platform handles in a growing table and gives callers the slot index in their place.
 * Removed slots are reused, lowest first, so an index kept after Remove may later name another
 * object. Dropping entries does not destroy the platform objects.
 */
#include "vellumkit/CObjectsGDI.h"

#include "vellumkit/RaisedError.h"

namespace vellumkit {

namespace {
constexpr int32_t kGrowth = 1000;
}

CObjectsGDI::CObjectsGDI() { Clear(); }

CObjectsGDI::~CObjectsGDI() { Clear(); }

void CObjectsGDI::Clear() { m_Slots.assign(kGrowth + 1, HandleSlot{0, false}); }

HANDLE CObjectsGDI::FindFreeSlot()
{
    for (size_t i = 0; i < m_Slots.size(); ++i)
        if (!m_Slots[i].InUse)
            return static_cast<HANDLE>(i);
    // With slots 0 to 1000 taken, returns 1001 and grows the table to 2001 slots.
    const auto first = static_cast<HANDLE>(m_Slots.size());
    m_Slots.resize(m_Slots.size() + kGrowth, HandleSlot{0, false});
    return first;
}

HANDLE CObjectsGDI::Add(int32_t Item)
{
    const HANDLE index = FindFreeSlot();
    m_Slots[index] = HandleSlot{Item, true};
    return index;
}

int32_t CObjectsGDI::Item(HANDLE Index) const
{
    if (Index < 0)
        throw RaisedError::Range("CObjectsGDI");
    if (static_cast<size_t>(Index) >= m_Slots.size())
        return 0;
    const HandleSlot& slot = m_Slots[Index];
    return slot.InUse ? slot.Handle : 0;
}

void CObjectsGDI::Remove(HANDLE Index)
{
    if (Index < 0)
        throw RaisedError::Range("CObjectsGDI");
    if (static_cast<size_t>(Index) >= m_Slots.size())
        return;
    m_Slots[Index].InUse = false;
}

// Highest slot index, not the number in use: 1000 after Clear.
int32_t CObjectsGDI::Count() const { return static_cast<int32_t>(m_Slots.size()) - 1; }

}  // namespace vellumkit
