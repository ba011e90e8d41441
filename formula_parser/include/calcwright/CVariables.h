#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace calcwright {

class CParser;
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
        const double* const value = OneCharValue(VarName);
        return value != nullptr ? *value : ValueSlow(VarName);
    }
    void SetValue(std::string_view VarName, double RHS)
    {
        // Written once per variable and sample point, so a one-character name is found
        // here without a call or a search.
        if (double* const value = OneCharValue(VarName)) [[likely]] {
            *value = RHS;
            return;
        }
        SetValueSlow(VarName, RHS);
    }

private:
    friend class CParser;  // compares m_lGeneration on every Execute
    friend class detail::Program;

    struct Slot {
        std::string m_sKey;  // the name folded to upper case
        bool m_bLive = false;
    };

    // Tables up to this many slots are searched by a scan, larger ones through m_Index.
    static constexpr std::size_t kScanLimit = 8;
    static constexpr std::size_t kNotFound = static_cast<std::size_t>(-1);

    // The value of a live variable with a one-character name, by m_OneChar; nullptr for any
    // other name (which may still be present).
    double* OneCharValue(std::string_view VarName) const noexcept
    {
        return VarName.size() == 1 ? m_OneChar[static_cast<unsigned char>(VarName[0])] : nullptr;
    }
    // Points every character that names the one-character variable of Key, in either
    // letter case, at Value (nullptr to forget it).
    void MarkOneChar(const std::string& Key, double* Value) noexcept;
    // Points m_OneChar at the values of the live one-character variables, as they are stored
    // now.
    void PointOneChars() noexcept;

    double ValueSlow(std::string_view VarName) const;
    void SetValueSlow(std::string_view VarName, double RHS);

    // The slot of a live variable, or kNotFound.
    std::size_t Find(std::string_view VarName) const;

    // A number no table state has had before, in any table of the process; never 0.
    static uint64_t NextGeneration() noexcept;

    // Slots keep their place while variables are only written, so a compiled formula may
    // hold pointers to their values; every Add, Remove, Clear, copy, move and assignment
    // gives m_lGeneration a new number, which tells it to look its variables up again.
    std::vector<Slot> m_Slots;
    std::vector<double> m_Values;                          // by slot: the values, apart so that a write is one store
    std::unordered_map<std::string, std::size_t> m_Index;  // folded key -> slot, live ones only
    // By character: the value of the live variable that this one character names, else
    // nullptr; pointed again whenever m_Values moves.
    std::array<double*, 256> m_OneChar{};
    uint64_t m_lGeneration = NextGeneration();
};

}  // namespace calcwright
