#pragma once
// modFormulaHints: the places where the formula language reads a formula otherwise than it
// looks, each with what the formula computes there and how to write what was probably meant,
// made from the parser's own readings (calcwright/Readings.h). The language itself stays as it
// is: stored collections rely on it. The table of the language (modFormulaTerms), the quotes
// (modQuotedPiece) and the other-notation guess (modOtherNotation) have modules of their own.
//
// Infix hints, in the order of the text, each quoting the piece of the formula it is about:
// - a sign in front of "(" goes only to the first number or name inside ("-(2+3)" is
//   "(-2+3)", 1); in front of a function name it joins the name, which then names no function
//   ("-SIN(x)" is "(x)");
// - a sign in front of the base of "^" or "?" goes to the base alone ("-x^2" is "(-x)^2";
//   write "0-x^2");
// - a function name the evaluator does not know passes its argument through ("SINH(x)" is x);
//   other tools' names get their rewrite (modFormulaTerms: OtherFunctionNamed; "SINH(x)" as
//   "(EXP(x)-1/EXP(x))/2", "floor(x)" as "FIX(x)" with where the two differ), also where the
//   letters run into digits ("log10(x)", a number text side by side with its bracket);
// - a call with a "," in its bracket: the language has no functions of two arguments ("max(x,y)"
//   as "(x+y+ABS(x-y))/2", "min" and "pow" alike);
// - an operator that follows a tighter one takes everything before it in its bracket as its
//   left side ("1+x^2*3" is "(1+x^2)*3"; the first such place of each bracket, and not
//   "0-x^2*3", which keeps its value);
// - operands side by side are not multiplied ("2x": all values but the last are dropped);
// - there is no exponent notation ("1e5" is 1 and the number text "e5"; write "100000");
// - a "(" never closed is closed at the end, and a ")" that closes no "(" ends the formula,
//   everything after it left out, each with the character's position (from 1) in the formula
//   as given, blanks included;
// - "**" is two multiplications, not a power, and "pi" is no name ("P" is the constant);
// - "log" in lower case is the logarithm to base 10 here, natural in most tools;
// - where the parse fails: the character, the formula around it and what the language expects
//   there ("xy": one-letter names; "sin x": the function's bracket; "z = ...": no "=").
// Postfix hints: a token that names no function (an unknown name, a sign in front of a
// function's name, "**", "pi"), and "log" in lower case.
// And in either notation: a formula that looks like the other notation (blank-separated
// tokens, each operator after its operands, for postfix; an operator between operands or a
// function's bracket for infix), cannot be computed in the notation selected at any of a few
// points (x, y), and can at one of them in the other; this hint then stands alone.
//
// Which formulas get which hints: the readings (all but "**", "pi" and the other notation)
// describe what the formula computes, so they are given only for a formula that parses
// (ParseInfix without an error; postfix text always parses), and only for its part before a
// ")" that ends it. "**", "pi", "log", calls with a "," and the place where the parse failed are
// the likely cause of a failure ("x**2" stops the evaluation, "pi*x" does not parse), so they are
// given for every formula, whether it parses or not.
//
// A hint that says "write ..." gives the piece's rewrite; WholeFormulaRewrite makes all of them
// at once, in the formula as given (its blanks and doubled operators kept), a rewrite inside the
// piece of another made there ("sqrt(sqrt(x))" is "SQR(SQR(x))").
//
// The formula is read as the parser reads it: blanks dropped in infix, "&&", "||" and "^^"
// taken as "&", "|" and the exclusive or "\xB0". A hint quotes a piece of the formula longer
// than kMaxQuotedCharacters cut in the middle (QuotedPiece), so that its line stays short
// however long the formula is.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "plot/modFormulaTerms.h"
#include "plot/modOtherNotation.h"
#include "plot/modQuotedPiece.h"

namespace quorvane {

// Formula in Windows-1252, as the parser gets it; Postfix for the postfix notation (split at
// blanks), else infix. One line per hint, in UTF-8 with the formula's control characters
// escaped (PrintableText: "\x1B" for ESC), in the order of the text, at most kMaxFormulaHints
// of them (the last then says how many more places there are); none when the formula means
// what it says, and none for an empty formula or one of blanks only.
std::vector<std::string> FormulaHints(std::string_view Formula, bool Postfix, HintsFor Where = HF_Window);

inline constexpr std::size_t kMaxFormulaHints = 20;

// The whole formula rewritten as the hints say it was meant, in Windows-1252, when the hint line offers one
// rewrite of the whole formula; empty when it offers none.
// - None where no hint gives a rewrite (a "(" closed at the end, "log", an unknown name
//   without one, the other notation), where two rewrites cross or nest more than 64 deep, and
//   where the rewrite would still be no whole formula (an operand missing: "x***2").
std::string WholeFormulaRewrite(std::string_view Formula, bool Postfix);

}  // namespace quorvane
