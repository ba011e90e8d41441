#pragma once

#include <string>
#include <string_view>

namespace calcwright::detail {

// Upper case of one Windows-1252 character; characters without an upper-case form stay.
char Upper1252(char Ch) noexcept;
std::string ToUpper1252(std::string_view Text);

} // namespace calcwright::detail
