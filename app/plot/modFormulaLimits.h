#pragma once
// modFormulaLimits: how long a formula the program takes, shared by the window and the
// headless renderer so that both refuse the same formulas.

#include <cstddef>

namespace quorvane {

// The longest formula drawn, in bytes of UTF-8 (for a formula of the ASCII characters, its
// length). The window refuses to add or display a longer one, and the renderer to draw it.
inline constexpr std::size_t kMaxFormulaBytes = 1048576;

}  // namespace quorvane
