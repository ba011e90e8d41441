/*
 * Folds a copy byte by byte, so length and input stay unchanged.
 */
#include "Text1252.h"

namespace calcwright::detail {

std::string ToUpper1252(std::string_view Text)
{
    std::string upper(Text);
    for (char& ch : upper)
        ch = Upper1252(ch);
    return upper;
}

}  // namespace calcwright::detail
