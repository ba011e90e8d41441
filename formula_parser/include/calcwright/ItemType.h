#pragma once

#include <cstdint>

namespace calcwright {

// The kind of one token of a formula or one item of a parsed program. Brackets occur only
// among infix tokens, never in a program.
enum ItemType : int32_t {
    IT_Number = 0,
    IT_Variable = 1,
    IT_Operator = 2,
    IT_Function = 3,
    IT_OpenBracket = 4,
    IT_CloseBracket = 5,
};

}  // namespace calcwright
