// A growable table that records platform object handles under slot numbers.
// It only records: it never creates or destroys a platform object.
#pragma once

#include <cstdint>
#include <vector>

#include "vellumkit/Types.h"

namespace vellumkit {

class CObjectsGDI {
public:
    // A new table has slots 0 to 1000, all free.
    CObjectsGDI();
    ~CObjectsGDI();

    // Discards all slots and makes slots 0 to 1000 afresh, all free.
    void Clear();
    // Records Item in the lowest free slot, growing the table by 1000 slots when
    // all are in use; returns the slot number.
    HANDLE Add(int32_t Item);
    // The handle in slot Index; 0 for a free slot or an Index above the highest
    // slot. A negative Index fails with error 9.
    int32_t Item(HANDLE Index) const;
    // Frees slot Index; an Index above the highest slot is ignored, a negative
    // one fails with error 9.
    void Remove(HANDLE Index);
    // The number of the highest slot (1000, 2000, ...), not the number in use.
    int32_t Count() const;

private:
    struct HandleSlot {
        int32_t Handle;
        bool InUse;
    };
    HANDLE FindFreeSlot();

    std::vector<HandleSlot> m_Slots;
};

}  // namespace vellumkit
