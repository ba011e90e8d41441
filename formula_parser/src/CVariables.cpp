/*
 * Maps names, without regard to case, to doubles held in slots. m_Slots and m_Values run parallel,
 * and m_Index leads from an upper-cased key to its slot number. m_OneChar holds pointers straight
 * into m_Values, so whatever moves that storage must rebuild the table. A change to the set of
 * names also draws a new generation number, which tells holders of value pointers that theirs may
 * be stale.
 */
#include "calcwright/CVariables.h"

#include <atomic>

#include "Text1252.h"
#include "calcwright/RaisedError.h"

namespace calcwright {

namespace {

constexpr const char* kSource = "CVariables";

[[noreturn, gnu::cold, gnu::noinline]] void RaiseMissing()
{
    throw RaisedError(ERR_LIBRARY, kSource, "No variable of that name exists.");
}

[[noreturn, gnu::cold, gnu::noinline]] void RaisePresent()
{
    throw RaisedError(ERR_LIBRARY, kSource, "A variable of that name already exists.");
}

// key must be upper-cased already, as Add stores it; folding name here one character at a time
// spares a temporary string.
bool SameName(const std::string& key, std::string_view name) noexcept
{
    if (key.size() != name.size())
        return false;
    for (std::size_t i = 0; i < key.size(); ++i) {
        if (key[i] != detail::Upper1252(name[i]))
            return false;
    }
    return true;
}

}  // namespace

uint64_t CVariables::NextGeneration() noexcept
{
    // One counter serves all objects, so no two draws are equal. Relaxed order is enough: the
    // numbers must differ, not order other memory.
    static std::atomic<uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

CVariables::CVariables() = default;

CVariables::CVariables(const CVariables& Other)
    : m_Slots(Other.m_Slots), m_Values(Other.m_Values), m_Index(Other.m_Index)
{
    PointOneChars();
}

CVariables::CVariables(CVariables&& Other) noexcept
    : m_Slots(std::move(Other.m_Slots)), m_Values(std::move(Other.m_Values)), m_Index(std::move(Other.m_Index))
{
    PointOneChars();
    Other.m_Slots.clear();
    Other.m_Values.clear();
    Other.m_Index.clear();
    // Other's table still points into storage this object now owns; with no slots left, this call
    // sets it to nulls.
    Other.PointOneChars();
    Other.m_lGeneration = NextGeneration();
}

CVariables& CVariables::operator=(const CVariables& Other)
{
    if (this != &Other) {
        m_Slots = Other.m_Slots;
        m_Values = Other.m_Values;
        m_Index = Other.m_Index;
        PointOneChars();
        m_lGeneration = NextGeneration();
    }
    return *this;
}

CVariables& CVariables::operator=(CVariables&& Other) noexcept
{
    // Without this test, moving an object onto itself would empty it.
    if (this != &Other) {
        m_Slots = std::move(Other.m_Slots);
        m_Values = std::move(Other.m_Values);
        m_Index = std::move(Other.m_Index);
        PointOneChars();
        Other.m_Slots.clear();
        Other.m_Values.clear();
        Other.m_Index.clear();
        Other.PointOneChars();
        m_lGeneration = NextGeneration();
        Other.m_lGeneration = NextGeneration();
    }
    return *this;
}

std::size_t CVariables::Find(std::string_view VarName) const
{
    // Dead slots count towards the limit too. Add and Remove keep m_Index current even while names
    // are scanned, so crossing the limit needs no rebuild.
    if (m_Slots.size() <= kScanLimit) {
        for (std::size_t index = 0; index < m_Slots.size(); ++index) {
            if (m_Slots[index].m_bLive && SameName(m_Slots[index].m_sKey, VarName))
                return index;
        }
        return kNotFound;
    }
    const auto found = m_Index.find(detail::ToUpper1252(VarName));
    return found == m_Index.end() ? kNotFound : found->second;
}

void CVariables::Add(std::string_view VarName, double Value)
{
    if (Find(VarName) != kNotFound)
        RaisePresent();
    std::string key = detail::ToUpper1252(VarName);
    std::size_t index = 0;
    // Takes the first slot freed by Remove: with 0 and 2 live and 1 dead, the new variable gets 1.
    while (index < m_Slots.size() && m_Slots[index].m_bLive)
        ++index;
    const double* const stored = m_Values.data();
    if (index == m_Slots.size()) {
        m_Slots.emplace_back();
        m_Values.emplace_back();
    }
    Slot& slot = m_Slots[index];
    slot.m_sKey = key;
    slot.m_bLive = true;
    m_Values[index] = Value;
    // If growth moved the values, all table pointers are stale. The slot is filled in before this
    // so that the rebuild includes it.
    if (m_Values.data() != stored)
        PointOneChars();
    else
        MarkOneChar(key, &m_Values[index]);
    m_Index.emplace(std::move(key), index);
    m_lGeneration = NextGeneration();
}

void CVariables::Remove(std::string_view VarName)
{
    const std::size_t index = Find(VarName);
    if (index == kNotFound)
        RaiseMissing();
    Slot& slot = m_Slots[index];
    // These two calls need the key, so it is cleared after them. The slot itself stays, which
    // keeps the other variables' indexes and addresses valid.
    m_Index.erase(slot.m_sKey);
    MarkOneChar(slot.m_sKey, nullptr);
    slot.m_bLive = false;
    slot.m_sKey.clear();
    m_lGeneration = NextGeneration();
}

void CVariables::Clear()
{
    m_Slots.clear();
    m_Values.clear();
    m_Index.clear();
    PointOneChars();
    m_lGeneration = NextGeneration();
}

void CVariables::MarkOneChar(const std::string& Key, double* Value) noexcept
{
    if (Key.size() != 1)
        return;
    // Key "X" fills the entries of both 'x' and 'X', so reading the table needs no folding.
    for (std::size_t ch = 0; ch < m_OneChar.size(); ++ch) {
        if (detail::Upper1252(static_cast<char>(ch)) == Key[0])
            m_OneChar[ch] = Value;
    }
}

void CVariables::PointOneChars() noexcept
{
    m_OneChar.fill(nullptr);
    for (std::size_t index = 0; index < m_Slots.size(); ++index) {
        if (m_Slots[index].m_bLive)
            MarkOneChar(m_Slots[index].m_sKey, &m_Values[index]);
    }
}

double CVariables::ValueSlow(std::string_view VarName) const
{
    const std::size_t index = Find(VarName);
    if (index == kNotFound)
        RaiseMissing();
    return m_Values[index];
}

void CVariables::SetValueSlow(std::string_view VarName, double RHS)
{
    const std::size_t index = Find(VarName);
    if (index == kNotFound)
        RaiseMissing();
    // The address is unchanged, so pointers to it stay good and no new generation is drawn.
    m_Values[index] = RHS;
}

}  // namespace calcwright
