#include "Rounding.h"

#include <cmath>

#include "calcwright/RaisedError.h"

namespace calcwright::detail {

int32_t RoundToLong(double Value, const char* Source)
{
    // nearbyint follows the current rounding mode, which is to-nearest-even unless a caller
    // changed it; roundeven would be exact but is not in C++20.
    const double rounded = std::nearbyint(Value);
    if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0)) {
        throw RaisedError(ERR_OVERFLOW, Source, "Overflow");
    }
    return static_cast<int32_t>(rounded);
}

}  // namespace calcwright::detail
