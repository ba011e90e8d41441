#include "calcwright/CParser.h"

#include <array>
#include <string_view>
#include <vector>

#include "FormItem.h"
#include "NumericText.h"
#include "Program.h"
#include "Text1252.h"

namespace calcwright {

namespace {

using detail::FormItem;
using detail::FormItems;

// Operator levels for infix formulas: a higher level binds tighter; "\xB0" is the
// exclusive or of Windows-1252.
constexpr std::array<std::string_view, 4> kOperatorLevels = {
    "+-",      // 0: add, subtract
    "*/\\%",   // 1: multiply, divide, integer division, remainder
    "^?",      // 2: power, root
    "&|\xB0",  // 3: bitwise and, or, exclusive or
};
// The four levels joined in level order.
constexpr std::string_view kOperatorString = "+-*/\\%^?&|\xB0";

constexpr double kConstantP = 3.1415926535;
constexpr double kConstantE = 2.718;

bool IsOperatorChar(char ch) { return kOperatorString.find(ch) != std::string_view::npos; }

bool IsDigitOrPoint(char ch) { return (ch >= '0' && ch <= '9') || ch == '.'; }

int OperatorLevel(char op)
{
    for (std::size_t level = 0; level < kOperatorLevels.size(); ++level) {
        if (kOperatorLevels[level].find(op) != std::string_view::npos)
            return static_cast<int>(level);
    }
    return 4;
}

// One left-to-right pass over non-overlapping occurrences of From.
std::string ReplaceAll(const std::string& text, std::string_view from, std::string_view to)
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

std::string ReplaceDoubledOperators(const std::string& text)
{
    std::string result = ReplaceAll(text, "&&", "&");
    result = ReplaceAll(result, "||", "|");
    return ReplaceAll(result, "^^", "\xB0");
}

// "P" and "E" (either case) are constants; any other one-character name is a variable.
FormItem ResolveName(std::string_view name)
{
    FormItem item;
    const char upper = detail::Upper1252(name[0]);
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
FormItem ResolveSignedName(char sign, std::string_view name)
{
    FormItem item = ResolveName(name);
    if (sign == '-') {
        item.m_dValue = -item.m_dValue;
        item.m_bNegated = item.m_ItemType == IT_Variable;
    }
    return item;
}

FormItem MakeItem(ItemType type, std::string_view op = {})
{
    FormItem item;
    item.m_ItemType = type;
    item.m_sOp = op;
    return item;
}

// Reads an infix text one character at a time into tokens; the first rule that fits
// applies. "Ended" is set after anything that can end an operand (a number, a name, ")"),
// which tells an operator sign from the sign of an operand. Returns false at a name it
// cannot place or a number beyond the range of a double; the tokens before it stay.
bool TokenizeInfix(const std::string& text, FormItems& tokens)
{
    // At most one token per character and the blank item: sized once, the list is not copied
    // as it grows.
    tokens.reserve(text.size() + 1);
    std::string pending;
    bool ended = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        const bool atEnd = i + 1 == text.size();
        const char next = atEnd ? '\0' : text[i + 1];

        // 1. Digits and points gather into a number text that ends before the next other
        //    character.
        if (IsDigitOrPoint(ch)) {
            pending += ch;
            if (!atEnd && IsDigitOrPoint(next)) {
                ended = true;
                continue;
            }
            FormItem number;
            if (!detail::NumericValue(pending, number.m_dValue))
                return false;
            tokens.push_back(number);
            pending.clear();
            ended = true;
            continue;
        }
        // 2. A sign where no operand has ended is the sign of the next operand; of several
        //    signs in a row the last counts.
        if ((ch == '+' || ch == '-') && !ended) {
            pending.assign(1, ch);
            continue;
        }
        // 3.-5. Operators and brackets; a pending sign stays for the next operand.
        if (IsOperatorChar(ch)) {
            tokens.push_back(MakeItem(IT_Operator, std::string_view(text).substr(i, 1)));
            ended = false;
            continue;
        }
        if (ch == '(') {
            tokens.push_back(MakeItem(IT_OpenBracket));
            ended = false;
            continue;
        }
        if (ch == ')') {
            tokens.push_back(MakeItem(IT_CloseBracket));
            ended = true;
            continue;
        }
        // 6. Any other character gathers into a name that ends before an operator, a
        //    bracket or the end of the text.
        pending += ch;
        if (!atEnd && !IsOperatorChar(next) && next != '(' && next != ')') {
            ended = true;
            continue;
        }
        // The name's characters stand together, ending at I; a sign in front may not.
        const std::string_view name = std::string_view(text).substr(i + 1 - pending.size(), pending.size());
        if (pending.size() == 2 && (pending[0] == '+' || pending[0] == '-')) {
            tokens.push_back(ResolveSignedName(pending[0], name.substr(1)));
        } else if (next == '(' && pending.size() >= 2) {
            // A sign in front of a function name stays part of the name, which then names no
            // function.
            const bool signedName = pending[0] == '+' || pending[0] == '-';
            tokens.push_back(MakeItem(IT_Function, signedName ? std::string_view() : name));
        } else if (pending.size() == 1) {
            tokens.push_back(ResolveName(name));
        } else {
            return false;
        }
        pending.clear();
        ended = true;
    }
    return true;
}

// Puts infix tokens (ending with the blank item) in postfix order: the program is the
// tokens at the indices returned, in their order.
//
// Each group (the whole formula or the inside of one bracket pair) has its own operators
// waiting, its own last level and its own pending function. An operator of a level below
// the last level outputs every waiting operator of its group, one of the same level
// outputs only the top one; then it waits itself. Groups are kept in a list rather than
// by recursion, so the depth of brackets is limited only by memory.
std::vector<std::size_t> InfixToPostfix(const FormItems& tokens)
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

// Splits at every occurrence of the delimiter; an empty text gives no tokens and an empty
// delimiter one token.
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

std::size_t CountPostfixTokens(std::string_view text, std::string_view delimiter)
{
    std::size_t count = 0;
    ForEachPostfixToken(text, delimiter, [&](std::string_view) { return ++count, true; });
    return count;
}

// Fills one program item per postfix token by the first rule that fits. Returns false
// for a number beyond the range of a double. The tokens are read in place and the program is
// sized once, so a long formula costs its items and nothing more.
bool TokenizePostfix(const std::string& text, const std::string& delimiter, FormItems& program)
{
    program.reserve(program.size() + CountPostfixTokens(text, delimiter));
    return ForEachPostfixToken(text, delimiter, [&](std::string_view token) {
        if (detail::IsPostfixNumber(token)) {
            FormItem number;
            if (!detail::NumericValue(token, number.m_dValue))
                return false;
            program.push_back(number);
        } else if (kOperatorString.find(token) != std::string_view::npos) {
            // Any contiguous piece of the operator string, the empty token included.
            program.push_back(MakeItem(IT_Operator, token));
        } else if (token.size() == 2 && (token[0] == '+' || token[0] == '-')) {
            program.push_back(ResolveSignedName(token[0], token.substr(1)));
        } else if (token.size() == 1) {
            program.push_back(ResolveName(token));
        } else {
            program.push_back(MakeItem(IT_Function, token));
        }
        return true;
    });
}

std::string PreparePostfix(const std::string& formula, const std::string& delimiter)
{
    std::string text = ReplaceDoubledOperators(formula);
    text = ReplaceAll(text, delimiter + delimiter, delimiter);
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    const std::size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

std::string PrepareInfix(const std::string& formula)
{
    std::string text;
    text.reserve(formula.size());
    for (char ch : formula) {
        if (ch != ' ')
            text += ch;
    }
    return ReplaceDoubledOperators(text);
}

}  // namespace

CParser::CParser() : m_Variables(std::make_shared<CVariables>()) {}

CParser::~CParser() = default;

ParseErrors CParser::ParseInfix(const std::string& Formula)
{
    m_LastError = PE_NoError;
    ForgetQuickRun();
    // The same text makes the same program: parsing a formula again to clear a failed
    // evaluation, once per failed point of a plot, costs a comparison of the texts.
    if (m_Program && m_Program->IsParseOf(Formula, false, {}))
        return m_LastError;
    m_Program.reset();
    const std::string text = PrepareInfix(Formula);  // the tokens' text
    FormItems tokens;
    if (!TokenizeInfix(text, tokens)) {
        // The tokens before the fault would make a program, but a parser in this state
        // never evaluates it: only a new parse or Reset clears the error.
        m_LastError = PE_InvalidTerm;
        return m_LastError;
    }
    tokens.emplace_back();  // the blank item that ends the list
    m_Program = std::make_unique<detail::Program>(tokens, InfixToPostfix(tokens));
    m_Program->SetParseOf(Formula, false, {});
    return m_LastError;
}

ParseErrors CParser::ParsePostfix(const std::string& Formula, const std::string& Delimiter)
{
    m_LastError = PE_NoError;
    ForgetQuickRun();
    if (m_Program && m_Program->IsParseOf(Formula, true, Delimiter))
        return m_LastError;
    m_Program.reset();
    const std::string text = PreparePostfix(Formula, Delimiter);  // the items' text
    FormItems program;
    if (!TokenizePostfix(text, Delimiter, program)) {
        m_LastError = PE_InvalidTerm;
        return m_LastError;
    }
    m_Program = std::make_unique<detail::Program>(program);
    m_Program->SetParseOf(Formula, true, Delimiter);
    return m_LastError;
}

void CParser::Reset()
{
    m_Program.reset();
    ForgetQuickRun();
    m_LastError = PE_NoError;
}

}  // namespace calcwright
