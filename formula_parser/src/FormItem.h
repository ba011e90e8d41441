#pragma once

#include <string>
#include <vector>

#include "calcwright/ItemType.h"

namespace calcwright::detail {

// One token of a formula or one item of a parsed program. A new item is blank: a number 0.
struct FormItem {
    ItemType m_ItemType = IT_Number;
    double m_dValue = 0;
    // The operator, the upper-case function name, or the variable name as written (with a
    // leading "-" when the variable is to be negated).
    std::string m_sOp;
};

// Token lists end with one blank item that is not content; programs carry no such item.
using FormItems = std::vector<FormItem>;

}  // namespace calcwright::detail
