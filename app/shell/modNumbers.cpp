/*
 * Turns text into numbers and numbers back into text, with no state shared between calls. Parsing
 * strips blanks, copies out the leading number and gives strtod only that part. Malformed text
 * becomes 0, and values out of range are clamped.
 */
#include "shell/modNumbers.h"

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace quorvane {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsIgnored(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

double NumberFromBoxText(std::string_view Text)
{
    std::string packed;
    for (char c : Text)
        if (!IsIgnored(c))
            packed += c;

    // The longest leading number, rewritten for strtod: the exponent letter D becomes E.
    std::string number;
    std::size_t i = 0;
    if (i < packed.size() && (packed[i] == '+' || packed[i] == '-'))
        number += packed[i++];
    bool digits = false;
    // A second point ends the number, so "1.2.3" reads as 1.2.
    bool point = false;
    for (; i < packed.size(); ++i) {
        if (IsDigit(packed[i])) {
            digits = true;
        } else if (packed[i] == '.' && !point) {
            point = true;
        } else {
            break;
        }
        number += packed[i];
    }
    if (!digits)
        return 0;
    // An exponent counts only with at least one digit after its letter and sign.
    if (i < packed.size() && (packed[i] == 'E' || packed[i] == 'e' || packed[i] == 'D' || packed[i] == 'd')) {
        // j scans ahead while number stays untouched: "2E+" finds no digit, so j equals first and
        // the result is 2; "1.5d3" becomes "1.5E3".
        std::size_t j = i + 1;
        std::string exponent = "E";
        if (j < packed.size() && (packed[j] == '+' || packed[j] == '-'))
            exponent += packed[j++];
        const std::size_t first = j;
        for (; j < packed.size() && IsDigit(packed[j]); ++j)
            exponent += packed[j];
        if (j > first)
            number += exponent;
    }
    // strtod follows LC_NUMERIC, as snprintf does in DecimalText, so the point is the separator
    // only while that locale uses one.
    const double value = std::strtod(number.c_str(), nullptr);
    if (std::isinf(value))
        return std::copysign(DBL_MAX, value);
    return value;
}

int32_t WholeNumber(double Value)
{
    // NaN fails both range comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(Value))
        return 0;
    const double rounded = std::nearbyint(Value);  // the default rounding: halves to even
    if (rounded >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (rounded <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(rounded);
}

std::string DecimalText(double Value)
{
    if (Value == 0)
        return "0";  // also for -0
    // The longest result, such as "-1.23456789012345E-308", takes 22 characters plus the
    // terminator.
    char text[32];
    std::snprintf(text, sizeof text, "%.15G", Value);
    return text;
}

std::string GroupedNumber(std::uintmax_t Value)
{
    std::string digits = std::to_string(Value);
    // Working from the right keeps the remaining positions valid: 4000000 gets commas at 4, then
    // 1. The signed index can pass below zero, and stopping at 0 keeps "100" free of a leading
    // comma.
    for (std::ptrdiff_t at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), 1, ',');
    return digits;
}

}  // namespace quorvane
