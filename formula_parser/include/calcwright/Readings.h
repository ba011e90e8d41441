#pragma once
// The parser's own account of how it read a formula: its tokens, and the places where it read
// the formula otherwise than the usual notation would. CParser never records any of this;
// these functions parse for the readings alone and build no program.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "calcwright/ParseErrors.h"

namespace calcwright {

// A position that is none.
inline constexpr std::size_t kNoPosition = static_cast<std::size_t>(-1);

// The kinds of tokens, as the tokenizers tell them apart.
enum TokenKind : int32_t {
    TK_Number = 0,        // digits and points ("1.5", also "e5" after a name: no exponent notation)
    TK_Name = 1,          // a one-character name: a variable, or the constant P or E
    TK_Function = 2,      // a name followed by "(" in infix; in postfix any other token
    TK_Operator = 3,      // one operator character; in postfix any piece of the operator string
    TK_OpenBracket = 4,   // "(" (infix only)
    TK_CloseBracket = 5,  // ")" (infix only)
    TK_Invalid = 6,       // a name of two or more characters without "(": the infix parse fails there
};

// One token. Start and End index the read text (FormulaText::Text): its own characters run from
// Start to just before End; Sign is where its sign stands (infix: the sign in front of the
// operand, which need not be right before Start, as in "-(x"), or kNoPosition.
struct Token {
    TokenKind Kind;
    std::size_t Start;
    std::size_t End;
    std::size_t Sign;
};

// A formula as a tokenizer reads it.
struct FormulaText {
    // Infix: the formula with blanks left out and "&&", "||", "^^" taken as "&", "|", "\xB0".
    // Postfix: doubled delimiters taken as one, "&&", "||", "^^" as in infix, blanks trimmed.
    std::string Text;
    std::vector<std::size_t> Origin;  // for every character of Text its position in the formula
    std::vector<Token> Tokens;        // in the order of the text
};

// The tokens of an infix formula by the parser's rules. Where the parser stops (at a name it
// cannot place, a TK_Invalid token, or a number beyond the range of a double), this goes on
// as if the token had been read, so the tokens cover the whole text.
FormulaText TokenizeInfix(std::string_view Formula);
// The tokens of a postfix formula split at Delimiter, by the parser's rules; an empty token
// (two delimiters in a row) is a TK_Operator with Start == End.
FormulaText TokenizePostfix(std::string_view Formula, std::string_view Delimiter = " ");

// The kinds of readings. Positions of a reading are in the formula as given (from 0, blanks
// and doubled operators counted); "End" is just past the piece's last character.
enum ReadingKind : int32_t {
    // A sign right in front of the base of "^" or "?" goes to the base alone ("-x^2" is
    // "(-x)^2"): Position the sign, Start the first sign of its run ("+-x"), End the base's end.
    RK_SignToBase = 0,
    // A sign in front of "(" goes to the first number or name inside ("-(2+3)" is "(-2+3)"):
    // Position the sign ("(" right after it), Start the first sign of its run, Mark the first
    // term inside (a function name takes the sign into its name), End that term's end.
    RK_SignToFirstTerm = 1,
    // A sign inside a "(" takes the place of the one in front of it ("-(-x)" is "(-x)"):
    // Position the sign in front, Start its run's first sign, Mark the sign inside.
    RK_SignReplaced = 2,
    // A sign right in front of a function name joins the name, which then names no function
    // ("-SIN(x)" is "(x)"): Position the sign, Start its run's first sign, Mark and End the name.
    RK_SignToName = 3,
    // A function name the evaluator does not know passes its argument through ("SINH(x)" is
    // "(x)"): Mark and End the name (without a sign: a signed name is RK_SignToName).
    RK_UnknownName = 4,
    // Two operands side by side, the first value dropped ("2x"): Position the first token of
    // the second operand, Mark the last token of the first.
    RK_SideBySide = 5,
    // An operator of a lower level than the one before it takes everything before it in its
    // bracket as its left side, although an operator of a still lower level waits there
    // ("1+x^2*3" is "(1+x^2)*3"): Position the operator, Start the first character of its
    // bracket's inside (or of the formula), Mark the waiting operator of the lower level
    // nearest to it, End just past the operator before it (the tighter one).
    RK_TakesAllBefore = 6,
    // A "(" the formula closes at its end: Position the "(". One reading each, innermost first.
    RK_ClosedAtEnd = 7,
    // A ")" that closes no "(" ends the formula; what follows is left out: Position the ")".
    RK_EndedEarly = 8,
    // The term where the parse fails: Mark and End the term (a sign in front not included).
    RK_FailedTerm = 9,
};

struct Reading {
    ReadingKind Kind;
    std::size_t Position = kNoPosition;
    std::size_t Start = kNoPosition;
    std::size_t End = kNoPosition;
    std::size_t Mark = kNoPosition;
};

// Parses an infix formula as CParser::ParseInfix does and returns the same code, with the
// readings in Readings (replaced, in the order they are made). A formula that fails to parse
// has one RK_FailedTerm and the sign and name readings before it; the readings of operators
// and brackets are made only for a formula that parses, and stop at a ")" that ends it.
// Signs are read only where nothing but "(" and other signs stands between a sign and its
// operand (across an operator the operand is missing, and the evaluation fails).
ParseErrors ReadInfix(std::string_view Formula, std::vector<Reading>& Readings, FormulaText* Tokens = nullptr);

}  // namespace calcwright
