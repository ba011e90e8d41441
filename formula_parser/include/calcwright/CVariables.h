#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace calcwright {

namespace detail {
class Program;
}

// A table of named numeric variables. Names are matched without regard to letter case
// (Windows-1252 letters), so 'X' finds the variable added as "x".
//
// - Add raises ERR_LIBRARY, "A variable of that name already exists." when the name is already
//   present; Remove, Value and SetValue raise ERR_LIBRARY, "No variable of that name exists."
//   when it is missing (source "CVariables").
// - Writing never creates a variable; only Add does.
class CVariables {
public:
    CVariables();
    // A copied or moved table, and a table assigned to, count as changed for every formula
    // compiled against them.
    CVariables(const CVariables& Other);
    CVariables(CVariables&& Other) noexcept;
    CVariables& operator=(const CVariables& Other);
    CVariables& operator=(CVariables&& Other) noexcept;

    // Creates VarName with Value; the existing value stays when the name is present.
    void Add(std::string_view VarName, double Value = 0);
    void Remove(std::string_view VarName);
    // Removes every variable.
    void Clear();
    double Value(std::string_view VarName) const
    {
        const Slot* slot = FindShort(VarName);
        return slot != nullptr ? slot->m_dValue : ValueSlow(VarName);
    }
    void SetValue(std::string_view VarName, double RHS)
    {
        // Written once per variable and sample point, so short names of small tables are
        // found here without a call.
        if (Slot* slot = FindShort(VarName)) {
            slot->m_dValue = RHS;
            return;
        }
        SetValueSlow(VarName, RHS);
    }

private:
    friend class detail::Program;

    struct Slot {
        std::string m_sKey;        // the name folded to upper case
        uint64_t m_lShortKey = 0;  // ShortKey of the name; 0 for other names and free slots
        double m_dValue = 0;
        bool m_bLive = false;
    };

    // Tables up to this many slots are searched by a scan, larger ones through m_Index.
    static constexpr std::size_t kScanLimit = 8;

    // A name of 1 to 7 ASCII characters packed with its length, letters in upper case;
    // 0 for any other name. Equal keys mean names equal without regard to case, and such a
    // name never matches a name with other characters.
    static constexpr uint64_t ShortKey(std::string_view VarName) noexcept
    {
        if (VarName.empty() || VarName.size() > 7)
            return 0;
        uint64_t key = VarName.size();
        for (std::size_t i = 0; i < VarName.size(); ++i) {
            uint64_t ch = static_cast<unsigned char>(VarName[i]);
            if (ch >= 0x80)
                return 0;
            if (ch >= 'a' && ch <= 'z')
                ch -= 0x20;
            key |= ch << (8 * (i + 1));
        }
        return key;
    }

    // The slot of a short-named variable of a small table, or nullptr when the quick
    // search cannot tell (the name may still be present).
    Slot* FindShort(std::string_view VarName) const noexcept
    {
        const uint64_t key = ShortKey(VarName);
        if (key == 0 || m_Slots.size() > kScanLimit)
            return nullptr;
        for (const Slot& slot : m_Slots) {
            if (slot.m_lShortKey == key)
                return const_cast<Slot*>(&slot);
        }
        return nullptr;
    }

    double ValueSlow(std::string_view VarName) const;
    void SetValueSlow(std::string_view VarName, double RHS);

    // The slot of a live variable, or nullptr.
    const Slot* Find(std::string_view VarName) const;
    Slot* Find(std::string_view VarName);

    // A number no table state has had before, in any table of the process.
    static uint64_t NextGeneration() noexcept;

    // Slots keep their place while variables are only written, so a compiled formula may
    // hold pointers to their values; every Add, Remove, Clear, copy, move and assignment
    // gives m_lGeneration a new number, which tells it to look its variables up again.
    std::vector<Slot> m_Slots;
    std::unordered_map<std::string, std::size_t> m_Index;  // folded key -> slot, live ones only
    uint64_t m_lGeneration = NextGeneration();
};

}  // namespace calcwright
