/*
 * Decides whether a formula was written in the notation that is not selected, in two stages. A
 * cheap look at the text and its tokens comes first; only a formula that passes it is parsed and
 * evaluated at the check points in both notations as needed. The look alone may be wrong, so the
 * evaluation settles it: the selected notation must fail at every point and the other succeed at
 * one or more. The hint's wording is made separately and relies on the caller having asked first.
 */
#include "plot/modOtherNotation.h"

#include <algorithm>
#include <array>
#include <utility>

#include <calcwright/CParser.h>

#include "plot/modFormulaTerms.h"

namespace quorvane {

namespace {

// The points at which a formula is tried in either notation.
constexpr std::array<std::pair<double, double>, 4> kCheckPoints = {{{0.5, 1.5}, {2, 3}, {-1.5, 2.5}, {3.5, -0.5}}};

bool IsSign(char c) { return c == '+' || c == '-'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsBracket(char c) { return c == '(' || c == ')'; }
bool IsNameCharacter(char c) { return !IsOperatorCharacter(c) && !IsBracket(c); }

// How many of the check points the formula computes without an error; -1 when it does not
// parse. One parse: the parser keeps the program of a text parsed again.
int ComputedPoints(const std::string& formula, bool postfix)
{
    calcwright::CParser parser;
    parser.Variables()->Add("x", 0);
    parser.Variables()->Add("y", 0);
    int computed = 0;
    for (const auto& [x, y] : kCheckPoints) {
        if ((postfix ? parser.ParsePostfix(formula, " ") : parser.ParseInfix(formula)) != calcwright::PE_NoError)
            return -1;
        parser.Variables()->SetValue("x", x);
        parser.Variables()->SetValue("y", y);
        parser.Execute();
        computed += parser.LastError() == calcwright::PE_NoError ? 1 : 0;
    }
    return computed;
}

// The result is a view into text.Text, so it must not outlive text; End is one past the token's
// last character.
std::string_view TextOf(const calcwright::FormulaText& text, const calcwright::Token& token)
{
    return std::string_view(text.Text).substr(token.Start, token.End - token.Start);
}

// Follows the number of values a postfix evaluation would hold, without computing any. For "2 x
// SIN +" the depth goes 1, 2, 2, 1 and the last piece is an operation, so it passes; "x y" ends at
// 2 and does not.
bool LooksLikePostfix(const calcwright::FormulaText& text)
{
    std::size_t count = 0;
    for (const calcwright::Token& token : text.Tokens)
        count += token.End > token.Start ? 1 : 0;
    if (count < 2)
        return false;
    std::size_t depth = 0;
    bool operation = false;
    for (const calcwright::Token& token : text.Tokens) {
        const std::string_view piece = TextOf(text, token);
        if (piece.empty())
            continue;  // two blanks in a row
        // Reset for each piece, so that after the loop it speaks of the last nonempty piece alone.
        operation = false;
        switch (token.Kind) {
        case calcwright::TK_Number:
            if (piece.find('\t') != std::string_view::npos)
                return false;  // a number only without tabs
            ++depth;
            break;
        case calcwright::TK_Name:
            // Turns away a lone bracket and pairs such as "x)" or "x+", but lets a signed name
            // such as "-x" count as a value.
            if ((piece.size() == 1 && IsBracket(piece[0])) || (piece.size() == 2 && !IsNameCharacter(piece[1])))
                return false;
            ++depth;
            break;
        case calcwright::TK_Operator:
            // An operator needs two values and leaves one in their place, hence the depth falls by
            // one.
            if (piece.size() != 1 || depth < 2)
                return false;
            --depth;
            operation = true;
            break;
        default: {  // a function
            // A function replaces one value by another, so the depth stays. A sign in front is
            // skipped, and a bracket inside, as in "SIN(x)", rules postfix out.
            const std::size_t name = IsSign(piece[0]) ? 1 : 0;
            if (depth < 1 || !IsLetter(piece[name]) || !std::all_of(piece.begin() + name, piece.end(), IsNameCharacter))
                return false;
            operation = true;
            break;
        }
        }
    }
    return depth == 1 && operation;
}

bool LooksLikeInfix(const calcwright::FormulaText& text)
{
    const std::string& t = text.Text;
    const auto endsOperand = [](char c) { return c != ' ' && c != '(' && !IsOperatorCharacter(c); };
    // A sign may start an operand, so "x*-y" counts as infix at the "*".
    const auto startsOperand = [](char c) { return c != ' ' && c != ')' && (!IsOperatorCharacter(c) || IsSign(c)); };
    // Written as i + 1 < size because size - 1 would wrap around for an empty text.
    for (std::size_t i = 1; i + 1 < t.size(); ++i)
        if (IsOperatorCharacter(t[i]) && endsOperand(t[i - 1]) && startsOperand(t[i + 1]))
            return true;
    for (std::size_t i = 1; i < t.size(); ++i)
        if (t[i] == '(' && IsLetter(t[i - 1]))
            return true;
    std::vector<std::string_view> pieces;
    for (const calcwright::Token& token : text.Tokens)
        if (token.End > token.Start)
            pieces.push_back(TextOf(text, token));
    const auto isOperator = [](std::string_view piece) { return piece.size() == 1 && IsOperatorCharacter(piece[0]); };
    // Finds operators set off by blanks, as in "x * y". The next piece must not be an operator
    // itself, or the "*" in "x y z * +" would pass, since "+" can also start an operand.
    for (std::size_t k = 1; k + 1 < pieces.size(); ++k)
        if (isOperator(pieces[k]) && endsOperand(pieces[k - 1].back()) && startsOperand(pieces[k + 1][0]) &&
            !isOperator(pieces[k + 1]))
            return true;
    return false;
}

}  // namespace

// The evaluation is needed because valid postfix can look like infix: in "x y * 2 +" the "*"
// stands between "y" and "2", but the formula computes in postfix and so is refused here.
bool WrittenInInfix(std::string_view Formula, const calcwright::FormulaText& Tokens)
{
    if (!LooksLikeInfix(Tokens))
        return false;
    const std::string formula(Formula);
    return ComputedPoints(formula, true) == 0 && ComputedPoints(formula, false) > 0;
}

bool WrittenInPostfix(std::string_view Formula, bool Parses)
{
    // Blank-separated tokens need a blank.
    if (Formula.find(' ') == std::string_view::npos || !LooksLikePostfix(calcwright::TokenizePostfix(Formula, " ")))
        return false;
    const std::string formula(Formula);
    // A formula known not to parse in infix has failed there already, so only the postfix trial is
    // run for it.
    return (!Parses || ComputedPoints(formula, false) == 0) && ComputedPoints(formula, true) > 0;
}

// Postfix is the notation selected, not the one the formula seems to be in, so the advice names
// the opposite choice.
std::string OtherNotationHint(bool Postfix, HintsFor Where)
{
    const std::string head = Postfix ? "the formula looks like infix notation, which the postfix notation selected "
                                       "cannot compute; "
                                     : "the formula looks like postfix notation, which the infix notation selected "
                                       "cannot compute; ";
    if (Where == HF_Renderer)
        return head + (Postfix ? "leave out --postfix" : "give --postfix");
    return head + (Postfix ? "choose Settings: Use Infix Notation" : "choose Settings: Use Postfix Notation");
}

}  // namespace quorvane
