#pragma once

#include <string_view>
#include <vector>

#include "calcwright/ItemType.h"

namespace calcwright::detail {

// One token of a formula or one item of a parsed program. A new item is blank: a number 0.
// Its text is a piece of the formula text it was read from, which must outlive it: an item
// holds no text of its own, so a long formula's items cost no allocation each.
struct FormItem {
    ItemType m_ItemType = IT_Number;
    bool m_bNegated = false;  // a variable to be negated ("-x")
    double m_dValue = 0;
    // The operator, the function name in the letter case written (empty for a name with a
    // sign in front, which names no function), or the variable's one-character name.
    std::string_view m_sOp;
};

// Token lists end with one blank item that is not content; programs carry no such item.
using FormItems = std::vector<FormItem>;

}  // namespace calcwright::detail
