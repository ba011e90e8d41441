#pragma once
// The tokenizers and the infix conversion, shared by CParser (which builds a program) and the
// readings (Readings.cpp, which tell how a formula was read). Each step takes a reader that
// is told what the step does; CParser's reader, NoReader, does nothing and compiles away.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "FormItem.h"
#include "NumericText.h"
#include "Text1252.h"

namespace calcwright::detail {

// Operator levels for infix formulas: a higher level binds tighter; "\xB0" is the
// exclusive or of Windows-1252.
inline constexpr std::array<std::string_view, 4> kOperatorLevels = {
    "+-",      // 0: add, subtract
    "*/\\%",   // 1: multiply, divide, integer division, remainder
    "^?",      // 2: power, root
    "&|\xB0",  // 3: bitwise and, or, exclusive or
};
// The four levels joined in level order.
inline constexpr std::string_view kOperatorString = "+-*/\\%^?&|\xB0";

inline constexpr double kConstantP = 3.1415926535;
inline constexpr double kConstantE = 2.718;

inline bool IsOperatorChar(char ch) { return kOperatorString.find(ch) != std::string_view::npos; }

inline bool IsDigitOrPoint(char ch) { return (ch >= '0' && ch <= '9') || ch == '.'; }

inline bool IsSignChar(char ch) { return ch == '+' || ch == '-'; }

inline int OperatorLevel(char op)
{
    for (std::size_t level = 0; level < kOperatorLevels.size(); ++level) {
        if (kOperatorLevels[level].find(op) != std::string_view::npos)
            return static_cast<int>(level);
    }
    return 4;
}

// One left-to-right pass over non-overlapping occurrences of From.
inline std::string ReplaceAll(const std::string& text, std::string_view from, std::string_view to)
{
    if (from.empty())
        return text;
    std::string result;
    result.reserve(text.size());
    std::size_t pos = 0;
    for (std::size_t found; (found = text.find(from, pos)) != std::string::npos;) {
        result.append(text, pos, found - pos);
        result.append(to);
        pos = found + from.size();
    }
    result.append(text, pos, std::string::npos);
    return result;
}

// The doubled spellings, each replaced in one pass in this order.
inline constexpr std::array<std::array<std::string_view, 2>, 3> kDoubledOperators = {{
    {"&&", "&"},
    {"||", "|"},
    {"^^", "\xB0"},
}};

inline std::string ReplaceDoubledOperators(const std::string& text)
{
    std::string result = ReplaceAll(text, kDoubledOperators[0][0], kDoubledOperators[0][1]);
    for (std::size_t k = 1; k < kDoubledOperators.size(); ++k)
        result = ReplaceAll(result, kDoubledOperators[k][0], kDoubledOperators[k][1]);
    return result;
}

// The text the postfix tokenizer reads: doubled operators replaced, doubled delimiters taken as
// one in one pass, blanks around trimmed.
inline std::string PreparePostfix(const std::string& formula, const std::string& delimiter)
{
    std::string text = ReplaceDoubledOperators(formula);
    text = ReplaceAll(text, delimiter + delimiter, delimiter);
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    const std::size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

// The text the infix tokenizer reads: blanks removed, doubled operators replaced.
inline std::string PrepareInfix(const std::string& formula)
{
    std::string text;
    text.reserve(formula.size());
    for (char ch : formula) {
        if (ch != ' ')
            text += ch;
    }
    return ReplaceDoubledOperators(text);
}

// "P" and "E" (either case) are constants; any other one-character name is a variable.
inline FormItem ResolveName(std::string_view name)
{
    FormItem item;
    const char upper = Upper1252(name[0]);
    if (upper == 'P') {
        item.m_dValue = kConstantP;
    } else if (upper == 'E') {
        item.m_dValue = kConstantE;
    } else {
        item.m_ItemType = IT_Variable;
        item.m_sOp = name;
    }
    return item;
}

// A sign in front of a one-character name: "-" negates a constant and marks a variable.
inline FormItem ResolveSignedName(char sign, std::string_view name)
{
    FormItem item = ResolveName(name);
    if (sign == '-') {
        item.m_dValue = -item.m_dValue;
        item.m_bNegated = item.m_ItemType == IT_Variable;
    }
    return item;
}

inline FormItem MakeItem(ItemType type, std::string_view op = {})
{
    FormItem item;
    item.m_ItemType = type;
    item.m_sOp = op;
    return item;
}

// What the infix tokenizer tells its reader. I is the index of the character in the text.
// - Gathers(I, Pending): character I is about to join the number or name text Pending;
// - NumberEnds(I, Ok), NameEnds(I, Pending, Kind): the text ending at I is a token
//   (Kind: 0 a one-character name, 1 a function name, 2 a name the parser cannot place);
// - SignWaits(I): the sign at I waits for its operand; Operator(I), Open(I), Close(I).
// kGoesOn: go on past a term that fails, to the end of the text.
// The conversion tells: Opens(Token) for a "(", GroupEnds(Token, Inner) where a group ends on
// the token at Token (a ")" or the blank item), and TakesAll(Operator, Kept, Tighter) where
// an operator outputs every waiting operator of its group although Kept, of a lower level,
// waits among them.
struct NoReader {
    static constexpr bool kGoesOn = false;
    void Gathers(std::size_t, const std::string&) {}
    void NumberEnds(std::size_t, bool) {}
    void NameEnds(std::size_t, const std::string&, int) {}
    void SignWaits(std::size_t) {}
    void Operator(std::size_t) {}
    void Open(std::size_t) {}
    void Close(std::size_t) {}
    void Opens(std::size_t) {}
    void GroupEnds(std::size_t, bool) {}
    void TakesAll(std::size_t, std::size_t, std::size_t) {}
};

// Reads an infix text one character at a time into tokens; the first rule that fits
// applies. "Ended" is set after anything that can end an operand (a number, a name, ")"),
// which tells an operator sign from the sign of an operand. Returns false at a name it
// cannot place or a number beyond the range of a double; the tokens before it stay.
template <class Reader>
bool TokenizeInfix(const std::string& text, FormItems& tokens, Reader& reader)
{
    // At most one token per character and the blank item: sized once, the list is not copied
    // as it grows.
    tokens.reserve(text.size() + 1);
    std::string pending;
    bool ended = false;
    bool failed = false;  // only a reader that goes on gets past a failure
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        const bool atEnd = i + 1 == text.size();
        const char next = atEnd ? '\0' : text[i + 1];

        // 1. Digits and points gather into a number text that ends before the next other
        //    character.
        if (IsDigitOrPoint(ch)) {
            reader.Gathers(i, pending);
            pending += ch;
            if (!atEnd && IsDigitOrPoint(next)) {
                ended = true;
                continue;
            }
            FormItem number;
            const bool ok = NumericValue(pending, number.m_dValue);
            reader.NumberEnds(i, ok);
            if (!ok) {
                if constexpr (!Reader::kGoesOn)
                    return false;
                failed = true;
            }
            tokens.push_back(number);
            pending.clear();
            ended = true;
            continue;
        }
        // 2. A sign where no operand has ended is the sign of the next operand; of several
        //    signs in a row the last counts.
        if ((ch == '+' || ch == '-') && !ended) {
            reader.SignWaits(i);
            pending.assign(1, ch);
            continue;
        }
        // 3.-5. Operators and brackets; a pending sign stays for the next operand.
        if (IsOperatorChar(ch)) {
            reader.Operator(i);
            tokens.push_back(MakeItem(IT_Operator, std::string_view(text).substr(i, 1)));
            ended = false;
            continue;
        }
        if (ch == '(') {
            reader.Open(i);
            tokens.push_back(MakeItem(IT_OpenBracket));
            ended = false;
            continue;
        }
        if (ch == ')') {
            reader.Close(i);
            tokens.push_back(MakeItem(IT_CloseBracket));
            ended = true;
            continue;
        }
        // 6. Any other character gathers into a name that ends before an operator, a
        //    bracket or the end of the text.
        reader.Gathers(i, pending);
        pending += ch;
        if (!atEnd && !IsOperatorChar(next) && next != '(' && next != ')') {
            ended = true;
            continue;
        }
        // The name's characters stand together, ending at I; a sign in front may not.
        const std::string_view name = std::string_view(text).substr(i + 1 - pending.size(), pending.size());
        if (pending.size() == 2 && (pending[0] == '+' || pending[0] == '-')) {
            reader.NameEnds(i, pending, 0);
            tokens.push_back(ResolveSignedName(pending[0], name.substr(1)));
        } else if (next == '(' && pending.size() >= 2) {
            // A sign in front of a function name stays part of the name, which then names no
            // function.
            reader.NameEnds(i, pending, 1);
            const bool signedName = pending[0] == '+' || pending[0] == '-';
            tokens.push_back(MakeItem(IT_Function, signedName ? std::string_view() : name));
        } else if (pending.size() == 1) {
            reader.NameEnds(i, pending, 0);
            tokens.push_back(ResolveName(name));
        } else {
            reader.NameEnds(i, pending, 2);
            if constexpr (!Reader::kGoesOn)
                return false;
            failed = true;
            tokens.push_back(FormItem{});
        }
        pending.clear();
        ended = true;
    }
    return !failed;
}

// Puts infix tokens (ending with the blank item) in postfix order: the program is the
// tokens at the indices returned, in their order.
//
// Each group (the whole formula or the inside of one bracket pair) has its own operators
// waiting, its own last level and its own pending function. An operator of a level below
// the last level outputs every waiting operator of its group, one of the same level
// outputs only the top one; then it waits itself. Groups are kept in a list rather than
// by recursion, so the depth of brackets is limited only by memory.
template <class Reader>
std::vector<std::size_t> InfixToPostfix(const FormItems& tokens, Reader& reader)
{
    struct Group {
        std::size_t m_lOperatorBase;  // first of this group's operators in `waiting`
        int m_lLastLevel = -1;
        std::size_t m_lFunction = 0;  // token index + 1 of the pending function; 0: none
    };

    std::vector<std::size_t> program;
    program.reserve(tokens.size());
    std::vector<std::size_t> waiting;  // operators, as token indices
    std::vector<Group> groups;
    auto outputOperator = [&]() {
        program.push_back(waiting.back());
        waiting.pop_back();
    };
    auto outputGroupOperators = [&]() {
        while (waiting.size() > groups.back().m_lOperatorBase)
            outputOperator();
    };

    const std::size_t blank = tokens.size() - 1;
    std::size_t pos = 0;
    groups.push_back(Group{0});
    for (;;) {
        // Step 1: the current item.
        const FormItem& token = tokens[pos];
        bool groupEnds = false;
        switch (token.m_ItemType) {
        case IT_Number:
            // A group that starts on the blank item takes it as the number 0.
            program.push_back(pos);
            break;
        case IT_Variable:
            program.push_back(pos);
            break;
        case IT_Operator: {
            Group& group = groups.back();
            const int level = OperatorLevel(token.m_sOp[0]);
            if (level < group.m_lLastLevel) {
                if constexpr (!std::is_same_v<Reader, NoReader>) {
                    // The group's waiting operators rise in level from the bottom.
                    for (std::size_t k = waiting.size(); k > group.m_lOperatorBase; --k) {
                        if (OperatorLevel(tokens[waiting[k - 1]].m_sOp[0]) < level) {
                            reader.TakesAll(pos, waiting[k - 1], waiting.back());
                            break;
                        }
                    }
                }
                outputGroupOperators();
            } else if (level == group.m_lLastLevel && waiting.size() > group.m_lOperatorBase) {
                outputOperator();
            }
            waiting.push_back(pos);
            group.m_lLastLevel = level;
            break;
        }
        case IT_Function:
            groups.back().m_lFunction = pos + 1;
            break;
        case IT_OpenBracket:
            reader.Opens(pos);
            // The inner group starts on the next item (there is always one: the blank).
            ++pos;
            groups.push_back(Group{waiting.size()});
            continue;
        case IT_CloseBracket:
            groupEnds = true;
            break;
        }

        // Step 2: move on; the group ends on the blank item. Step 3: a group that ends
        // outputs its waiting operators, and the enclosing group goes on from where the
        // inner one stopped (its ")" or the blank item), first outputting its pending
        // function.
        for (;;) {
            if (!groupEnds) {
                if (pos < blank)
                    ++pos;
                if (pos != blank)
                    break;
            }
            outputGroupOperators();
            groups.pop_back();
            reader.GroupEnds(pos, !groups.empty());
            if (groups.empty())
                return program;
            Group& outer = groups.back();
            if (outer.m_lFunction != 0) {
                program.push_back(outer.m_lFunction - 1);
                outer.m_lFunction = 0;
            }
            groupEnds = false;
        }
    }
}

// Calls visit for each piece of text between delimiters, in order: an empty text has no piece,
// an empty delimiter makes the whole text one piece, and two delimiters in a row an empty one.
template <typename Visit>
bool ForEachPostfixToken(std::string_view text, std::string_view delimiter, Visit&& visit)
{
    if (text.empty())
        return true;
    if (delimiter.empty())
        return visit(text);
    std::size_t pos = 0;
    for (std::size_t found; (found = text.find(delimiter, pos)) != std::string_view::npos;) {
        if (!visit(text.substr(pos, found - pos)))
            return false;
        pos = found + delimiter.size();
    }
    return visit(text.substr(pos));
}

inline std::size_t CountPostfixTokens(std::string_view text, std::string_view delimiter)
{
    std::size_t count = 0;
    ForEachPostfixToken(text, delimiter, [&](std::string_view) { return ++count, true; });
    return count;
}

// Fills one program item per postfix token by the first rule that fits, telling Read the
// kind of each token (TokenKind's numbers: 0 number, 1 name, 2 function, 3 operator). Returns
// false for a number beyond the range of a double, where it stops unless GoesOn. The tokens
// are read in place and the program is sized once, so a long formula costs its items and
// nothing more.
template <typename Read>
bool TokenizePostfix(const std::string& text, const std::string& delimiter, FormItems& program, Read&& read,
                     bool goesOn = false)
{
    bool failed = false;
    program.reserve(program.size() + CountPostfixTokens(text, delimiter));
    return ForEachPostfixToken(text, delimiter,
                               [&](std::string_view token) {
                                   if (IsPostfixNumber(token)) {
                                       read(token, 0);
                                       FormItem number;
                                       if (!NumericValue(token, number.m_dValue)) {
                                           failed = true;
                                           if (!goesOn)
                                               return false;
                                       }
                                       program.push_back(number);
                                   } else if (kOperatorString.find(token) != std::string_view::npos) {
                                       // Any contiguous piece of the operator string, the empty token included.
                                       read(token, 3);
                                       program.push_back(MakeItem(IT_Operator, token));
                                   } else if (token.size() == 2 && (token[0] == '+' || token[0] == '-')) {
                                       read(token, 1);
                                       program.push_back(ResolveSignedName(token[0], token.substr(1)));
                                   } else if (token.size() == 1) {
                                       read(token, 1);
                                       program.push_back(ResolveName(token));
                                   } else {
                                       read(token, 2);
                                       program.push_back(MakeItem(IT_Function, token));
                                   }
                                   return true;
                               }) &&
           !failed;
}

}  // namespace calcwright::detail
