#pragma once
// Lint of formulas: the places where the formula language reads a formula differently from
// the usual notation, each with what it computes there and how to write what was probably
// meant.
//
// - A sign in front of "(" does not negate the bracket: it goes to the first number or name
//   inside ("-(2+3)" is "(-2+3)", 1). In front of a function name it joins the name, which then
//   names no function ("-SIN(x)" is "(x)").
// - A function name the evaluator does not know passes its argument through ("SINH(x)" is x).
//
// The formula is read as the parser reads it: blanks dropped, "&&", "||" and "^^" taken as
// "&", "|" and exclusive or. Meant for formulas that parse; for others the warnings stop where
// the parser would.

#include <string>
#include <string_view>
#include <vector>

namespace quorvane::render {

// Formula in Windows-1252, as the parser gets it; Postfix for the postfix notation (split at
// blanks), else infix. One line per warning, in UTF-8 with the formula's control characters
// escaped (PrintableText: "\x1B" for ESC), in the order of the text; none when the formula
// means what it says.
std::vector<std::string> LintFormula(std::string_view Formula, bool Postfix);

}  // namespace quorvane::render
