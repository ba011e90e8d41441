#pragma once
// modOtherNotation: whether a formula was written in the notation not selected: it looks like
// the other notation, cannot be computed in the one selected at any of a few points (x, y), and
// can at one of them in the other.

#include <cstdint>
#include <string>
#include <string_view>

#include <calcwright/Readings.h>

namespace quorvane {

// Where the hints are shown, which decides how the hint of a formula in the other notation
// names the switch: the window's settings ("Settings: Use Postfix Notation") or the
// renderer's option ("--postfix").
enum HintsFor : int32_t {
    HF_Window = 0,
    HF_Renderer = 1,
};

// Postfix selected: Tokens are the formula's postfix tokens (split at blanks). Looks like
// infix: an operator between operands ("x*y", "x * y") or a function's bracket ("SIN(x)").
// The formula is parsed and evaluated only where it looks so.
bool WrittenInInfix(std::string_view Formula, const calcwright::FormulaText& Tokens);
// Infix selected; Parses: whether the formula parses in infix. Looks like postfix:
// blank-separated numbers, names, operators and functions, each operator and function after
// its operands, ending with one value ("x y *", "2 x SIN +").
bool WrittenInPostfix(std::string_view Formula, bool Parses);

// The hint that stands alone for a formula written in the other notation.
std::string OtherNotationHint(bool Postfix, HintsFor Where);

}  // namespace quorvane
