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
// - Add raises an error when the name is already present; Remove, Value and SetValue raise
//   one when it is missing (number RaisedError::kLibraryError, source "CVariables").
// - Writing never creates a variable; only Add does.
class CVariables {
public:
    CVariables();

    // Creates VarName with Value; the existing value stays when the name is present.
    void Add(std::string_view VarName, double Value = 0);
    void Remove(std::string_view VarName);
    // Removes every variable.
    void Clear();
    double Value(std::string_view VarName) const;
    void SetValue(std::string_view VarName, double RHS);

private:
    friend class detail::Program;

    struct Slot {
        std::string m_sKey; // the name folded to upper case
        double m_dValue = 0;
        bool m_bLive = false;
    };

    // The slot of a live variable, or nullptr.
    const Slot* Find(std::string_view VarName) const;
    Slot* Find(std::string_view VarName);

    // Slots keep their place while variables are only written, so a compiled formula may
    // hold pointers to their values; every Add, Remove and Clear bumps m_lGeneration,
    // which tells it to look its variables up again.
    std::vector<Slot> m_Slots;
    std::unordered_map<std::string, std::size_t> m_Index; // folded key -> slot, live ones only
    uint64_t m_lGeneration = 1;
};

} // namespace calcwright
