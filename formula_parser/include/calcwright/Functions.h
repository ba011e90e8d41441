#pragma once

#include <span>
#include <string_view>

namespace calcwright {

// A function of the formula language: its name as formulas write it (letter case included,
// followed by its bracketed argument in infix) and what it gives.
struct FunctionInfo {
    std::string_view Name;
    std::string_view Description;
};

// Every function the parser reads and the evaluators compute, in the order their names are
// tested. The texts live as long as the library.
std::span<const FunctionInfo> Functions() noexcept;

}  // namespace calcwright
