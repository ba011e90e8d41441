#pragma once

#include <cstddef>
#include <cstdint>

namespace calcwright::detail {

// The storage rule of the value stacks: 1001 entries when new or cleared; a push that
// finds them full enlarges them to Count + 1001 entries (highest index Count + 1000).
constexpr std::size_t kInitialStackEntries = 1001;

constexpr std::size_t GrownStackEntries(int32_t count) noexcept { return static_cast<std::size_t>(count) + 1001; }

}  // namespace calcwright::detail
