#pragma once

#include <string_view>

namespace calcwright::detail {

// The numeric value of a text, as both tokenizers take it:
// - blanks, tabs and line feeds are skipped wherever they stand;
// - then an optional sign, the longest run of decimal digits holding at most one ".", and
//   optionally an exponent ('E' or 'D' in either case, an optional sign, digits);
// - reading stops at the first character that does not fit; no digit read gives 0;
// - '&H' and '&O' start a hexadecimal or octal integer of at most 32 bits, taken as two's
//   complement ('&HFFFFFFFF' is -1).
// "." is the decimal point whatever the locale. Returns false, with Value unspecified, when
// the number lies beyond the range of a double (or a '&H'/'&O' integer beyond 32 bits);
// numbers too small for a double become 0 or the nearest tiny value.
bool NumericValue(std::string_view Text, double& Value);

// Whether a whole postfix token is a number: spaces and tabs around it, an optional sign,
// decimal digits with at most one ".", at least one digit, and optionally an exponent
// ('E' or 'D' in either case, an optional sign, at least one digit). Nothing else (no
// grouping separators, currency signs, '&H'/'&O' prefixes or decimal comma).
bool IsPostfixNumber(std::string_view Token) noexcept;

}  // namespace calcwright::detail
