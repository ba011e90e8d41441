#pragma once
// modNumbers: numbers as the settings dialog reads them from its text boxes and writes them
// back.

#include <cstdint>
#include <string>
#include <string_view>

namespace quorvane {

// The number at the start of Text:
// - blanks, tabs and line feeds are ignored wherever they stand ("2 5" reads as 25);
// - then the longest leading part of the form: an optional sign, digits with at most one point,
//   an optional exponent of E or D (either case) with an optional sign and digits;
// - a text without such a part reads as 0 ("abc", "", "-"); "1,5" reads as 1.
// A number beyond the range of a double reads as the largest double of its sign.
double NumberFromBoxText(std::string_view Text);

// Value rounded to the nearest whole number, halves to the even one (10.5 -> 10, 11.5 -> 12).
// A value beyond 32 bits gives the nearest 32-bit value (NaN gives 0): the dialog never fails.
int32_t WholeNumber(double Value);

// The decimal text of a limit: at most 15 significant digits, a point as the separator, no
// trailing zeros, exponent form below 1E-4 and from 1E+15 ("-5", "0.1", "1E-05", "1E+15").
std::string DecimalText(double Value);

// A count in digits grouped by thousands, as the program's messages write counts: 4000000 as
// "4,000,000".
std::string GroupedNumber(std::uintmax_t Value);

}  // namespace quorvane
