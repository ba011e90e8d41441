// Conversion of floating values to 32-bit integers: nearest, halves to even,
// the overflow error when the result does not fit.
#pragma once

#include <cstdint>

#include "vellumkit/RaisedError.h"

namespace vellumkit {

// False when Value (NaN included) does not round into 32 bits.
inline bool TryNearest(double Value, int32_t& Result)
{
    if (!(Value > -2147483649.0 && Value < 2147483648.0))
        return false;  // NaN too
    // Adding and taking away 1.5 x 2^52 leaves the integer nearest to Value,
    // halves to even (the default rounding mode), without a library call.
    constexpr double kShift = 6755399441055744.0;
    const double r = (Value + kShift) - kShift;
    if (r < -2147483648.0 || r > 2147483647.0)
        return false;
    Result = static_cast<int32_t>(r);
    return true;
}

// Fails with error 6, from Source, when Value does not round into 32 bits.
inline int32_t Nearest(double Value, const char* Source)
{
    int32_t result;
    if (!TryNearest(Value, result))
        throw RaisedError::Overflow(Source);
    return result;
}

}  // namespace vellumkit
