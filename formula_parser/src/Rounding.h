#pragma once

#include <cstdint>

namespace calcwright::detail {

// Rounds to the nearest integer, ties to the even one (2.5 -> 2, -2.5 -> -2, 3.5 -> 4).
// Raises the overflow error (source Source) when the result does not fit in 32 bits or
// Value is not a number.
int32_t RoundToLong(double Value, const char* Source);

}  // namespace calcwright::detail
