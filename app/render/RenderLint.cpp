#include "render/RenderLint.h"

#include <array>
#include <cstddef>
#include <optional>

#include "shell/modCodePage.h"

namespace quorvane::render {

namespace {

constexpr std::size_t npos = std::string::npos;

// The parser's operator characters; "\xB0" is the exclusive or of Windows-1252.
constexpr std::string_view kOperators = "+-*/\\%^?&|\xB0";

// The functions the evaluator knows, by their upper-case names.
constexpr std::array<std::string_view, 12> kFunctions = {
    "SIN", "COS", "TAN", "ATN", "EXP", "LN", "LOG", "SGN", "FIX", "ABS", "SQR", "NOT",
};
constexpr std::string_view kFunctionList = "SIN COS TAN ATN EXP LN LOG SGN FIX ABS SQR NOT";

// Names from other languages for functions the evaluator has under another name.
struct Alias {
    std::string_view name;
    std::string_view function;
};
constexpr Alias kAliases[] = {
    {"SQRT", "SQR"}, {"ATAN", "ATN"}, {"ARCTAN", "ATN"}, {"SIGN", "SGN"}, {"INT", "FIX"}, {"TRUNC", "FIX"},
};

bool IsSign(char c) { return c == '+' || c == '-'; }
bool IsDigitOrPoint(char c) { return (c >= '0' && c <= '9') || c == '.'; }
bool IsOperator(char c) { return kOperators.find(c) != std::string_view::npos; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

std::string Upper(std::string_view text)
{
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

bool IsKnownFunction(std::string_view name)
{
    const std::string upper = Upper(name);
    for (std::string_view known : kFunctions)
        if (upper == known)
            return true;
    return false;
}

std::string_view AliasOf(std::string_view name)
{
    const std::string upper = Upper(name);
    for (const Alias& alias : kAliases)
        if (upper == alias.name)
            return alias.function;
    return {};
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to)
{
    std::string result;
    std::size_t pos = 0;
    for (std::size_t found; (found = text.find(from, pos)) != std::string_view::npos;) {
        result.append(text, pos, found - pos);
        result.append(to);
        pos = found + from.size();
    }
    result.append(text, pos);
    return result;
}

std::string ReplaceDoubledOperators(std::string_view text)
{
    return ReplaceAll(ReplaceAll(ReplaceAll(text, "&&", "&"), "||", "|"), "^^", "\xB0");
}

// The index just past the ")" that closes the "(" at Open; the end of the text when none does
// (the parser closes open brackets at the end).
std::size_t BracketEnd(const std::string& text, std::size_t open)
{
    int depth = 0;
    for (std::size_t i = open; i < text.size(); ++i) {
        if (text[i] == '(')
            ++depth;
        else if (text[i] == ')' && --depth == 0)
            return i + 1;
    }
    return text.size();
}

// A warning as it is shown: UTF-8, with the formula's control characters escaped.
std::string WarningText(const std::string& line) { return PrintableText(Utf8FromAnsi(line)); }

const std::string kUnknownPasses = "an unknown function passes its argument through";

std::string UnknownFunctionAdvice(std::string_view name)
{
    return std::string(name) + " is no function the evaluator knows, and " + kUnknownPasses;
}

// "-1*F(x)" where the product binds as the negated call would; in brackets after operators that
// bind tighter than "*" or take the product's left side apart ("/", "\", "%").
std::string NegatedCall(const std::string& text, std::size_t runStart, const std::string& call)
{
    const bool bare = runStart == 0 || std::string_view("(+-*").find(text[runStart - 1]) != npos;
    return bare ? "-1*" + call : "(-1*" + call + ")";
}

// Infix: a pass over the text that follows the parser's tokenizer rule by rule and keeps
// track of where a sign of an operand came from and where it went.
class InfixLint {
public:
    explicit InfixLint(std::string text) : m_Text(std::move(text)) {}

    std::vector<std::string> Run()
    {
        const std::string& t = m_Text;
        bool ended = false;  // an operand has just ended: a sign here is an operator
        for (std::size_t i = 0; i < t.size(); ++i) {
            const char ch = t[i];
            const bool atEnd = i + 1 == t.size();
            const char next = atEnd ? '\0' : t[i + 1];

            if (IsDigitOrPoint(ch)) {
                Join(i);
                m_Pending += ch;
                ended = true;
                if (!atEnd && IsDigitOrPoint(next))
                    continue;
                OperandEnds(i);
                continue;
            }
            if (IsSign(ch) && !ended) {
                SignAgain(i, ch);
                continue;
            }
            if (IsOperator(ch) || ch == ')') {
                if (m_Sign)
                    m_Sign->tracked = false;  // a missing operand: the parser's stack error
                ended = ch == ')';
                continue;
            }
            if (ch == '(') {
                if (m_Sign && m_Sign->open == npos) {
                    if (i == m_Sign->at + 1)
                        m_Sign->open = i;
                    else
                        m_Sign->tracked = false;
                }
                ended = false;
                continue;
            }
            // A name character.
            if (m_Pending.empty())
                m_NameStart = i;
            Join(i);
            m_Pending += ch;
            ended = true;
            if (!atEnd && !IsOperator(next) && next != '(' && next != ')')
                continue;
            if (m_Pending.size() == 2 && IsSign(m_Pending[0])) {
                OperandEnds(i);
            } else if (next == '(' && m_Pending.size() >= 2) {
                FunctionEnds(i);
            } else if (m_Pending.size() == 1) {
                OperandEnds(i);
            } else {
                return m_Out;  // an invalid term: the parser stops here
            }
        }
        return m_Out;
    }

private:
    // A sign waiting for its operand: at is where it stands, runStart where its run of signs
    // starts (of several in a row the last counts), open the "(" right after it, if any.
    struct Sign {
        std::size_t runStart;
        std::size_t at;
        char ch;
        std::size_t open = npos;
        bool tracked = true;
    };

    bool StartsGroup(std::size_t runStart) const { return runStart == 0 || m_Text[runStart - 1] == '('; }

    bool OnlyBetween(std::size_t from, std::size_t to, char c) const
    {
        for (std::size_t i = from; i < to; ++i)
            if (m_Text[i] != c)
                return false;
        return true;
    }

    std::string Piece(std::size_t from, std::size_t to) const { return m_Text.substr(from, to - from); }

    // The character at I is the first one added to a waiting sign: the operand starts there.
    void Join(std::size_t i)
    {
        if (!m_Sign || m_Pending.size() != 1)
            return;
        m_Joined = m_Sign;
        m_JoinAt = i;
        m_Sign.reset();
    }

    void SignAgain(std::size_t i, char ch)
    {
        std::size_t runStart = i;
        if (m_Sign) {
            if (m_Sign->open == npos) {
                runStart = m_Sign->runStart;
            } else if (m_Sign->tracked && m_Sign->ch == '-' && i < BracketEnd(m_Text, m_Sign->open)) {
                // "-(-x)": the sign inside takes the place of the one in front of the bracket.
                const std::string bracket = Piece(m_Sign->open, BracketEnd(m_Text, m_Sign->open));
                Report(Piece(m_Sign->runStart, m_Sign->open) + bracket + " is read as " + bracket +
                       ": a sign in front of \"(\" goes to the first number or name inside, and the "
                       "sign there takes its place; write " +
                       NegatedBracket(m_Sign->runStart, bracket));
            }
        }
        m_Pending.assign(1, ch);
        m_Sign = Sign{runStart, i, ch};
    }

    std::string NegatedBracket(std::size_t runStart, const std::string& bracket) const
    {
        return StartsGroup(runStart) ? "0-" + bracket : "(0-" + bracket + ")";
    }

    // The number or name ending at Last is complete.
    void OperandEnds(std::size_t last)
    {
        if (m_Joined && m_Joined->open != npos && m_Joined->tracked && m_Joined->ch == '-') {
            const std::size_t end = BracketEnd(m_Text, m_Joined->open);
            // "-(2)" and "-((x))" are what they mean: the operand is all the bracket holds.
            const bool alone = OnlyBetween(m_Joined->open, m_JoinAt, '(') && OnlyBetween(last + 1, end, ')');
            if (m_JoinAt < end && !alone) {
                const std::string bracket = Piece(m_Joined->open, end);
                const std::size_t at = m_JoinAt - m_Joined->open;
                Report(Piece(m_Joined->runStart, m_Joined->open) + bracket + " is read as " + bracket.substr(0, at) +
                       "-" + bracket.substr(at) +
                       ": a sign in front of \"(\" goes only to the first number or name inside; write " +
                       NegatedBracket(m_Joined->runStart, bracket));
            }
        }
        Done();
    }

    // The name ending at I stands in front of "(": a function call.
    void FunctionEnds(std::size_t i)
    {
        const bool signedName = IsSign(m_Pending[0]);
        const std::size_t nameStart = signedName ? m_JoinAt : m_NameStart;
        const std::string name = Piece(nameStart, i + 1);
        const std::size_t argsEnd = BracketEnd(m_Text, i + 1);
        const std::string args = Piece(i + 1, argsEnd);
        const bool known = IsKnownFunction(name);
        const std::string_view alias = AliasOf(name);

        if (signedName && m_Joined && m_Joined->tracked && m_Joined->open != npos) {
            // "-(SIN(x)+1)": the sign goes into the bracket and onto the name.
            const std::size_t end = BracketEnd(m_Text, m_Joined->open);
            const std::string bracket = Piece(m_Joined->open, end);
            const std::string reading =
                bracket.substr(0, nameStart - m_Joined->open) + bracket.substr(i + 1 - m_Joined->open);
            Report(Piece(m_Joined->runStart, m_Joined->open) + bracket + " is read as " + reading +
                   ": a sign in front of \"(\" joins the function name inside, and " + m_Joined->ch + name +
                   " names no function, so " + kUnknownPasses + "; write " +
                   (m_Joined->ch == '-' ? NegatedBracket(m_Joined->runStart, bracket) : bracket));
            if (!known)
                Report(name + args + " is read as " + args + ": " + UnknownFunctionAdvice(name) +
                       Suggestion(alias, args));
        } else if (signedName && m_Joined && m_Joined->tracked) {
            const std::string written = Piece(m_Joined->runStart, argsEnd);
            const char sign = m_Joined->ch;
            if (known) {
                const std::string call = name + args;
                Report(written + " is read as " + args + ": with the sign in front, " + sign + name +
                       " names no function, and " + kUnknownPasses + "; write " +
                       (sign == '-' ? NegatedCall(m_Text, m_Joined->runStart, call) : call));
            } else {
                std::string advice = UnknownFunctionAdvice(name);
                if (alias.empty()) {
                    advice += "; the functions are " + std::string(kFunctionList);
                } else {
                    const std::string call = std::string(alias) + args;
                    advice += "; write " + (sign == '-' ? NegatedCall(m_Text, m_Joined->runStart, call) : call);
                }
                Report(written + " is read as " + args + ": " + advice);
            }
        } else if (!signedName && !known) {
            Report(name + args + " is read as " + args + ": " + UnknownFunctionAdvice(name) + Suggestion(alias, args));
        }
        Done();
    }

    static std::string Suggestion(std::string_view alias, const std::string& args)
    {
        if (alias.empty())
            return "; the functions are " + std::string(kFunctionList);
        return "; write " + std::string(alias) + args;
    }

    void Done()
    {
        m_Pending.clear();
        m_Joined.reset();
    }

    void Report(const std::string& line) { m_Out.push_back(WarningText(line)); }

    std::string m_Text;
    std::string m_Pending;         // the parser's number or name text so far
    std::optional<Sign> m_Sign;    // a sign that is all of m_Pending
    std::optional<Sign> m_Joined;  // the sign m_Pending starts with
    std::size_t m_JoinAt = 0;      // where its operand starts
    std::size_t m_NameStart = 0;   // where an unsigned name starts
    std::vector<std::string> m_Out;
};

// Postfix: the tokens that are function names (two or more characters starting with a
// letter, after an optional sign).
std::vector<std::string> LintPostfix(std::string_view formula)
{
    std::string text = ReplaceAll(ReplaceDoubledOperators(formula), "  ", " ");
    const std::size_t first = text.find_first_not_of(' ');
    if (first == npos)
        return {};
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);

    std::vector<std::string> out;
    std::size_t pos = 0;
    for (;;) {
        const std::size_t found = text.find(' ', pos);
        const std::string token = text.substr(pos, found == npos ? npos : found - pos);
        const bool signedName = !token.empty() && IsSign(token[0]);
        const std::string name = signedName ? token.substr(1) : token;
        if (token.size() >= 2 && !name.empty() && IsLetter(name[0]) && !(signedName && name.size() == 1)) {
            const std::string_view alias = AliasOf(name);
            const std::string head = token + " takes its argument unchanged: ";
            const std::string negate = signedName && token[0] == '-' ? " -1 *" : "";
            if (!IsKnownFunction(name))
                out.push_back(WarningText(head + UnknownFunctionAdvice(name) +
                                          (alias.empty() ? "; the functions are " + std::string(kFunctionList)
                                                         : "; write " + std::string(alias) + negate)));
            else if (signedName)
                out.push_back(WarningText(head + "with the sign in front, " + token + " names no function, and " +
                                          kUnknownPasses + "; write " + name + negate));
        }
        if (found == npos)
            return out;
        pos = found + 1;
    }
}

}  // namespace

std::vector<std::string> LintFormula(std::string_view Formula, bool Postfix)
{
    if (Postfix)
        return LintPostfix(Formula);
    std::string text;
    for (char c : Formula)
        if (c != ' ')
            text += c;
    return InfixLint(ReplaceDoubledOperators(text)).Run();
}

}  // namespace quorvane::render
