#include "plot/modFormulaHints.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include <calcwright/Readings.h>

#include "shell/modCodePage.h"

namespace quorvane {

namespace {

using calcwright::FormulaText;
using calcwright::Reading;
using calcwright::Token;

constexpr std::size_t npos = std::string::npos;

bool IsSign(char c) { return c == '+' || c == '-'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsDigitOrPoint(char c) { return IsDigit(c) || c == '.'; }

// A hint as it is shown: UTF-8, with the formula's control characters escaped.
std::string HintText(const std::string& line) { return PrintableText(Utf8FromAnsi(line)); }

std::string Quoted(std::initializer_list<std::string_view> pieces) { return QuotedPieces(pieces); }

// A hint and where its piece of the formula starts, for the order of the text.
struct Hint {
    std::size_t at;
    std::string text;
};

// The hints of a formula as they are found: the first kMaxFormulaHints are kept and the others
// only counted, so that a formula with a million such places costs no more than its length.
class HintList {
public:
    // Make gives the line in Windows-1252; it is called only for a line that is kept.
    template <class Make>
    void Add(std::size_t at, Make&& make)
    {
        if (m_Hints.size() < kMaxFormulaHints)
            m_Hints.push_back({at, HintText(make())});
        else
            ++m_More;
    }

    // The lines in the order of the text; the last says how many more there are.
    std::vector<std::string> Lines()
    {
        std::stable_sort(m_Hints.begin(), m_Hints.end(), [](const Hint& a, const Hint& b) { return a.at < b.at; });
        if (m_More > 0) {
            m_Hints.resize(kMaxFormulaHints - 1);
            m_Hints.push_back({0, "and " + std::to_string(m_More + 1) + " more hints"});
        }
        std::vector<std::string> lines;
        for (Hint& hint : m_Hints)
            lines.push_back(std::move(hint.text));
        return lines;
    }

private:
    std::vector<Hint> m_Hints;
    std::size_t m_More = 0;
};

const std::string kUnknownPasses = "an unknown function passes its argument through";

std::string UnknownFunctionAdvice(std::string_view name)
{
    return Quoted({name}) + " is no function the evaluator knows, and " + kUnknownPasses;
}

std::string Suggestion(std::string_view alias, std::string_view args)
{
    if (alias.empty())
        return "; the functions are " + FunctionList();
    return "; write " + Quoted({alias, args});
}

// "2.5" and -3 as the decimal "0.0025"; Mantissa holds digits and at most one ".".
std::string DecimalText(std::string_view mantissa, int exponent)
{
    std::string digits;
    std::size_t point = npos;
    for (char c : mantissa) {
        if (c == '.')
            point = digits.size();
        else
            digits += c;
    }
    if (point == npos)
        point = digits.size();
    const long shifted = static_cast<long>(point) + exponent;
    std::string text;
    if (shifted <= 0)
        text = "0." + std::string(static_cast<std::size_t>(-shifted), '0') + digits;
    else if (static_cast<std::size_t>(shifted) >= digits.size())
        text = digits + std::string(static_cast<std::size_t>(shifted) - digits.size(), '0');
    else
        text = digits.substr(0, static_cast<std::size_t>(shifted)) + "." +
               digits.substr(static_cast<std::size_t>(shifted));
    if (text.find('.') != npos) {
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == '.')
            text.pop_back();
    }
    std::size_t zeros = 0;
    while (zeros + 1 < text.size() && text[zeros] == '0' && text[zeros + 1] != '.')
        ++zeros;
    return text.erase(0, zeros);
}

bool OnlyDigits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return IsDigit(c); });
}

bool IsOperandText(calcwright::TokenKind kind)
{
    return kind == calcwright::TK_Number || kind == calcwright::TK_Name || kind == calcwright::TK_Function ||
           kind == calcwright::TK_Invalid;
}

// An infix formula as the parser read it: its text and tokens, and where the formula ends (at a
// ")" that ends it, or the end of the text). Positions are those of the read text.
class ReadFormula {
public:
    ReadFormula(FormulaText text, std::size_t end)
        : m_Read(std::move(text)), m_Text(m_Read.Text), m_lEnd(end), m_NameCharacter(m_Text.size(), false),
          m_Match(end, npos)
    {
        for (const Token& token : m_Read.Tokens) {
            if (IsOperandText(token.Kind))
                std::fill(m_NameCharacter.begin() + static_cast<std::ptrdiff_t>(token.Start),
                          m_NameCharacter.begin() + static_cast<std::ptrdiff_t>(token.End), true);
        }
        // For every "(" before the end the index just past the ")" that closes it, the end when
        // none does (the parser closes open brackets at the end); for every ")" its "(".
        std::vector<std::size_t> open;
        for (const Token& token : m_Read.Tokens) {
            if (token.Start >= end)
                break;
            if (token.Kind == calcwright::TK_OpenBracket) {
                open.push_back(token.Start);
            } else if (token.Kind == calcwright::TK_CloseBracket && !open.empty()) {
                m_Match[open.back()] = token.Start + 1;
                m_Match[token.Start] = open.back();
                open.pop_back();
            }
        }
        for (std::size_t at : open)
            m_Match[at] = end;
    }

    const std::string& Text() const { return m_Text; }
    const std::vector<Token>& Tokens() const { return m_Read.Tokens; }
    std::size_t End() const { return m_lEnd; }
    // The read text's index of a position of the formula as given.
    std::size_t At(std::size_t position) const
    {
        return static_cast<std::size_t>(std::lower_bound(m_Read.Origin.begin(), m_Read.Origin.end(), position) -
                                        m_Read.Origin.begin());
    }
    std::size_t EndAt(std::size_t position) const { return At(position - 1) + 1; }
    std::size_t Origin(std::size_t at) const { return m_Read.Origin[at]; }

    std::size_t BracketEnd(std::size_t open) const { return m_Match[open]; }
    std::size_t BracketOpen(std::size_t close) const { return m_Match[close]; }
    bool IsNameCharacter(std::size_t at) const { return m_NameCharacter[at]; }
    std::string_view View(std::size_t from, std::size_t to) const
    {
        return std::string_view(m_Text).substr(from, to - from);
    }
    // The index of the token that starts at Start.
    std::size_t TokenAt(std::size_t start) const
    {
        const auto found = std::lower_bound(m_Read.Tokens.begin(), m_Read.Tokens.end(), start,
                                            [](const Token& token, std::size_t at) { return token.Start < at; });
        return static_cast<std::size_t>(found - m_Read.Tokens.begin());
    }

    // The end of the operand that starts at From: its signs, then a bracket, or a number or name
    // and, for a function, its bracket.
    std::size_t OperandEnd(std::size_t from) const
    {
        std::size_t i = from;
        while (i < m_lEnd && IsSign(m_Text[i]))
            ++i;
        if (i < m_lEnd && m_Text[i] == '(')
            return BracketEnd(i);
        const std::size_t name = i;
        while (i < m_lEnd && IsNameCharacter(i))
            ++i;
        if (i > name && i < m_lEnd && m_Text[i] == '(')
            return BracketEnd(i);
        return i == name ? from : i;
    }

    // The start of the operand that ends at To: a bracket with the function name in front of it,
    // or a number or name.
    std::size_t OperandStart(std::size_t to) const
    {
        std::size_t i = to;
        if (i > 0 && m_Text[i - 1] == ')')
            i = BracketOpen(i - 1);
        while (i > 0 && IsNameCharacter(i - 1))
            --i;
        return i;
    }

    // The start of the number or name that ends at To (To itself when none does).
    std::size_t NameStart(std::size_t to) const
    {
        std::size_t i = to;
        while (i > 0 && IsNameCharacter(i - 1))
            --i;
        return i;
    }

    // Where a token's text starts: with its sign where the sign stands right in front of it.
    static std::size_t StartOf(const Token& token)
    {
        return token.Sign != calcwright::kNoPosition && token.Sign + 1 == token.Start ? token.Sign : token.Start;
    }

private:
    FormulaText m_Read;
    const std::string& m_Text;
    std::size_t m_lEnd;
    std::vector<bool> m_NameCharacter;  // the characters of numbers and names
    std::vector<std::size_t> m_Match;
};

// ---- signs and function names ------------------------------------------------------------------

// The hints of the readings of signs and function names, in the order the parser made them.
class SignHints {
public:
    SignHints(const ReadFormula& read, HintList& hints) : m_Read(read), m_Text(read.Text()), m_Hints(hints) {}

    void Add(const Reading& r)
    {
        switch (r.Kind) {
        case calcwright::RK_SignReplaced:
            SignReplaced(m_Read.At(r.Start), m_Read.At(r.Position), m_Read.At(r.Mark));
            break;
        case calcwright::RK_SignToFirstTerm:
            SignToFirstTerm(m_Read.At(r.Start), m_Read.At(r.Position), m_Read.At(r.Mark), m_Read.EndAt(r.End));
            break;
        case calcwright::RK_SignToBase: {
            const std::size_t at = m_Read.At(r.Position);
            if (m_Text[at] == '-')
                PowerBase(m_Read.At(r.Start), at, at + 1, at + 1, m_Read.EndAt(r.End), false);
            break;
        }
        case calcwright::RK_SignToName:
            SignToName(m_Read.At(r.Start), m_Read.At(r.Position), m_Read.At(r.Mark), m_Read.EndAt(r.End));
            break;
        case calcwright::RK_UnknownName: {
            const std::size_t name = m_Read.At(r.Mark);
            Unknown(name, m_Read.EndAt(r.End));
            break;
        }
        default:
            break;
        }
    }

private:
    std::string_view View(std::size_t from, std::size_t to) const { return m_Read.View(from, to); }

    bool StartsGroup(std::size_t runStart) const { return runStart == 0 || m_Text[runStart - 1] == '('; }

    bool OnlyBetween(std::size_t from, std::size_t to, char c) const
    {
        for (std::size_t i = from; i < to; ++i)
            if (m_Text[i] != c)
                return false;
        return true;
    }

    std::string NegatedBracket(std::size_t runStart, std::string_view bracket) const
    {
        return StartsGroup(runStart) ? Quoted({"0-", bracket}) : Quoted({"(0-", bracket, ")"});
    }

    // "-1*F(x)" where the product binds as the negated call would; in brackets after operators
    // that bind tighter than "*" or take the product's left side apart ("/", "\", "%").
    std::string NegatedCall(std::size_t runStart, std::string_view name, std::string_view args) const
    {
        const bool bare = runStart == 0 || std::string_view("(+-*").find(m_Text[runStart - 1]) != npos;
        return bare ? Quoted({"-1*", name, args}) : Quoted({"(-1*", name, args, ")"});
    }

    // "-(-x)": the sign inside takes the place of the one in front of the bracket.
    void SignReplaced(std::size_t runStart, std::size_t at, std::size_t)
    {
        if (m_Text[at] != '-')
            return;
        const std::size_t open = at + 1;
        m_Hints.Add(runStart, [&] {
            const std::string_view bracket = View(open, m_Read.BracketEnd(open));
            return Quoted({View(runStart, open), bracket}) + " is read as " + Quoted({bracket}) +
                   ": a sign in front of \"(\" goes to the first number or name inside, and the "
                   "sign there takes its place; write " +
                   NegatedBracket(runStart, bracket);
        });
    }

    void SignToFirstTerm(std::size_t runStart, std::size_t at, std::size_t term, std::size_t termEnd)
    {
        const std::size_t open = at + 1;
        const std::size_t end = m_Read.BracketEnd(open);
        const char sign = m_Text[at];
        if (m_Read.Tokens()[m_Read.TokenAt(term)].Kind == calcwright::TK_Function) {
            // "-(SIN(x)+1)": the sign goes into the bracket and onto the name.
            m_Hints.Add(runStart, [&] {
                const std::string_view bracket = View(open, end);
                const std::string reading = Quoted({bracket.substr(0, term - open), bracket.substr(termEnd - open)});
                return Quoted({View(runStart, open), bracket}) + " is read as " + reading +
                       ": a sign in front of \"(\" joins the function name inside, and " +
                       Quoted({std::string_view(&sign, 1), View(term, termEnd)}) + " names no function, so " +
                       kUnknownPasses + "; write " +
                       (sign == '-' ? NegatedBracket(runStart, bracket) : Quoted({bracket}));
            });
            if (!IsKnownFunction(View(term, termEnd)))
                Unknown(term, termEnd);
            return;
        }
        if (sign != '-')
            return;
        // "-(2)" and "-((x))" are what they mean: the operand is all the bracket holds.
        const bool alone = OnlyBetween(open, term, '(') && OnlyBetween(termEnd, end, ')');
        if (term < end && !alone) {
            m_Hints.Add(runStart, [&] {
                const std::string_view bracket = View(open, end);
                const std::size_t inside = term - open;
                return Quoted({View(runStart, open), bracket}) + " is read as " +
                       Quoted({bracket.substr(0, inside), "-", bracket.substr(inside)}) +
                       ": a sign in front of \"(\" goes only to the first number or name inside; write " +
                       NegatedBracket(runStart, bracket);
            });
        } else if (term < end) {
            PowerBase(runStart, at, term, open, end, true);
        }
    }

    // "-x^2", "-(x)^2": the operand of the sign at At, from Base to BaseEnd (its first term
    // starting at Term), is the base of a power or a root, which the sign goes to before the
    // power is taken. Only where nothing before the sign takes the operand first (a power's
    // exponent, a bitwise operand).
    void PowerBase(std::size_t runStart, std::size_t at, std::size_t term, std::size_t base, std::size_t baseEnd,
                   bool bracket)
    {
        const std::string& t = m_Text;
        if (runStart != at || baseEnd >= m_Read.End() || (t[baseEnd] != '^' && t[baseEnd] != '?'))
            return;
        if (runStart > 0 && std::string_view("(+-*/\\%").find(t[runStart - 1]) == npos)
            return;
        const std::size_t exponentEnd = m_Read.OperandEnd(baseEnd + 1);
        if (exponentEnd == baseEnd + 1)
            return;  // no exponent: the evaluation fails
        m_Hints.Add(runStart, [&] {
            const std::string_view operand = View(base, exponentEnd);
            // "-(x)^2": the sign goes into the bracket, onto the operand.
            const std::string reading = bracket ? Quoted({View(base, term), "-", View(term, exponentEnd)})
                                                : Quoted({"(-", View(base, baseEnd), ")", View(baseEnd, exponentEnd)});
            return Quoted({"-", operand}) + " is read as " + reading + ": a sign in front of the base of \"" +
                   t[baseEnd] + "\" goes to the base alone, before the " + (t[baseEnd] == '^' ? "power" : "root") +
                   "; write " + NegatedBracket(runStart, operand);
        });
    }

    // "-SIN(x)": with the sign in front, the name names no function.
    void SignToName(std::size_t runStart, std::size_t at, std::size_t nameStart, std::size_t nameEnd)
    {
        const std::string_view name = View(nameStart, nameEnd);
        const std::size_t argsEnd = m_Read.BracketEnd(nameEnd);
        const std::string_view args = View(nameEnd, argsEnd);
        const char sign = m_Text[at];
        m_Hints.Add(runStart, [&] {
            const std::string written = Quoted({View(runStart, argsEnd)}) + " is read as " + Quoted({args}) + ": ";
            if (IsKnownFunction(name)) {
                return written + "with the sign in front, " + Quoted({std::string_view(&sign, 1), name}) +
                       " names no function, and " + kUnknownPasses + "; write " +
                       (sign == '-' ? NegatedCall(runStart, name, args) : Quoted({name, args}));
            }
            const std::string_view alias = FunctionAlias(name);
            std::string advice = UnknownFunctionAdvice(name);
            if (alias.empty()) {
                advice += "; the functions are " + FunctionList();
            } else {
                advice += "; write " + (sign == '-' ? NegatedCall(runStart, alias, args) : Quoted({alias, args}));
            }
            return written + advice;
        });
    }

    void Unknown(std::size_t nameStart, std::size_t nameEnd)
    {
        m_Hints.Add(nameStart, [&] {
            const std::string_view name = View(nameStart, nameEnd);
            const std::string_view args = View(nameEnd, m_Read.BracketEnd(nameEnd));
            return Quoted({name, args}) + " is read as " + Quoted({args}) + ": " + UnknownFunctionAdvice(name) +
                   Suggestion(FunctionAlias(name), args);
        });
    }

    const ReadFormula& m_Read;
    const std::string& m_Text;
    HintList& m_Hints;
};

// ---- operands side by side and exponent notation ----------------------------------------------

class SideBySideHints {
public:
    SideBySideHints(const ReadFormula& read, HintList& hints)
        : m_Read(read), m_Tokens(read.Tokens()), m_Text(read.Text()), m_Hints(hints)
    {
    }

    // The side-by-side reading of the tokens K and K + 1, in the order of the text.
    void Add(std::size_t k)
    {
        if (k < m_lSkipTo)
            return;
        std::string mantissa;
        int exponent = 0;
        if (const std::size_t end = Exponent(k, mantissa, exponent)) {
            const std::size_t start = m_Tokens[k].End - mantissa.size();
            m_Hints.Add(start, [&] {
                const std::string value = exponent >= -30 && exponent <= 30
                                              ? DecimalText(mantissa, exponent)
                                              : "(" + mantissa + "*10^" + std::to_string(exponent) + ")";
                return Quoted({View(start, end)}) +
                       " is no number: the formula language has no exponent notation, and "
                       "reads " +
                       Quoted({View(m_Tokens[k].End, end)}) + " apart from " + Quoted({mantissa}) + "; write " +
                       Quoted({value});
            });
            while (k + 1 < m_Tokens.size() && ReadFormula::StartOf(m_Tokens[k + 1]) < end)
                ++k;
            m_lSkipTo = k + 1;
            return;
        }
        const std::size_t start = LeftOperandStart(k);
        m_Hints.Add(start, [&] {
            const std::string_view left = View(start, m_Tokens[k].End);
            const std::string_view right = View(ReadFormula::StartOf(m_Tokens[k + 1]), RightOperandEnd(k + 1));
            return Quoted({left, right}) + " has no operator between " + Quoted({left}) + " and " + Quoted({right}) +
                   ": operands side by side are not multiplied, and all but the last value are dropped; write " +
                   Quoted({left, "*", right});
        });
    }

private:
    std::string_view View(std::size_t from, std::size_t to) const { return m_Read.View(from, to); }
    std::string TokenText(std::size_t k) const
    {
        return std::string(View(ReadFormula::StartOf(m_Tokens[k]), m_Tokens[k].End));
    }
    bool Adjacent(std::size_t k) const
    {
        return k + 1 < m_Tokens.size() && m_Tokens[k].End == ReadFormula::StartOf(m_Tokens[k + 1]);
    }

    // "1e5", "2.5e-3": the number at K with an exponent, and the index past it; 0 when none.
    std::size_t Exponent(std::size_t k, std::string& mantissa, int& exponent) const
    {
        if (m_Tokens[k].Kind != calcwright::TK_Number || !Adjacent(k))
            return 0;
        std::string number = TokenText(k);
        if (IsSign(number[0]))
            number.erase(0, 1);
        if (std::count(number.begin(), number.end(), '.') > 1 || !std::any_of(number.begin(), number.end(), IsDigit) ||
            !std::all_of(number.begin(), number.end(), IsDigitOrPoint))
            return 0;
        const std::string after = TokenText(k + 1);
        std::string digits;
        std::size_t end = 0;
        bool negative = false;
        const auto kind = [&](std::size_t at) { return m_Tokens[at].Kind; };
        if (kind(k + 1) == calcwright::TK_Number && after.size() >= 2 && (after[0] == 'e' || after[0] == 'E') &&
            OnlyDigits(std::string_view(after).substr(1))) {
            digits = after.substr(1);
            end = m_Tokens[k + 1].End;
        } else if (kind(k + 1) == calcwright::TK_Name && (after == "e" || after == "E") && Adjacent(k + 1) &&
                   IsSign(m_Text[m_Tokens[k + 2].Start]) && kind(k + 2) == calcwright::TK_Operator && Adjacent(k + 2) &&
                   kind(k + 3) == calcwright::TK_Number && OnlyDigits(TokenText(k + 3))) {
            negative = m_Text[m_Tokens[k + 2].Start] == '-';
            digits = TokenText(k + 3);
            end = m_Tokens[k + 3].End;
        } else {
            return 0;
        }
        if (digits.size() > 3)
            return 0;
        mantissa = number;
        exponent = (negative ? -1 : 1) * std::stoi(digits);
        return end;
    }

    // The operand that ends with token K, from its first character.
    std::size_t LeftOperandStart(std::size_t k) const
    {
        if (m_Tokens[k].Kind != calcwright::TK_CloseBracket)
            return ReadFormula::StartOf(m_Tokens[k]);
        return m_Read.OperandStart(m_Tokens[k].End);
    }

    // The operand that starts with token K, to its last character.
    std::size_t RightOperandEnd(std::size_t k) const
    {
        const Token& token = m_Tokens[k];
        if (token.Kind == calcwright::TK_OpenBracket)
            return m_Read.BracketEnd(token.Start);
        if (token.Kind == calcwright::TK_Function)
            return m_Read.BracketEnd(token.End);
        return token.End;
    }

    const ReadFormula& m_Read;
    const std::vector<Token>& m_Tokens;
    const std::string& m_Text;
    HintList& m_Hints;
    std::size_t m_lSkipTo = 0;  // the pairs from a token before it belong to an exponent told
};

// ---- operators that take all before them --------------------------------------------------------

// The parser's readings of operators that take everything before them in their bracket, the
// first of each bracket told (but not "0-x^2*3", which keeps its value), up to where the
// usual order would have ended the operand.
void TakesAllHints(const ReadFormula& read, const std::vector<Reading>& readings, HintList& hints)
{
    struct Takes {
        std::size_t at;     // the operator
        std::size_t start;  // its group's first character
        std::size_t kept;   // the waiting operator the usual order keeps
        std::size_t tighter;
    };
    std::vector<Takes> takes;
    for (const Reading& r : readings)
        if (r.Kind == calcwright::RK_TakesAllBefore)
            takes.push_back({read.At(r.Position), read.At(r.Start), read.At(r.Mark), read.EndAt(r.End) - 1});

    const std::string& text = read.Text();
    struct Group {
        std::size_t start;
        bool found = false;
        bool open = false;
        int32_t keptLevel = 0;
        std::size_t keptEnd = 0;
        std::size_t takes = 0;
        char tighter = 0;
    };
    std::vector<Group> groups(1, Group{0});
    const auto finish = [&](Group& g, std::size_t end) {
        if (!g.open)
            return;
        g.open = false;
        hints.Add(g.start, [&] {
            return Quoted({read.View(g.start, end)}) + " is read as " +
                   Quoted({"(", read.View(g.start, g.takes), ")", read.View(g.takes, end)}) +
                   ": an operator after a tighter one (\"" + text[g.takes] + "\" after \"" + g.tighter +
                   "\") takes all before it as its left side; write " +
                   Quoted({read.View(g.start, g.keptEnd), "(", read.View(g.keptEnd, end), ")"});
        });
    };
    std::size_t next = 0;
    for (const Token& token : read.Tokens()) {
        if (token.Start >= read.End())
            break;
        if (token.Kind == calcwright::TK_OpenBracket) {
            groups.push_back(Group{token.End});
            continue;
        }
        if (token.Kind == calcwright::TK_CloseBracket) {
            finish(groups.back(), token.Start);
            if (groups.size() > 1)
                groups.pop_back();
            continue;
        }
        if (token.Kind != calcwright::TK_Operator)
            continue;
        Group& g = groups.back();
        const int32_t level = OperatorLevel(text[token.Start]);
        if (g.open && level <= g.keptLevel)
            finish(g, token.Start);
        if (next < takes.size() && takes[next].at == token.Start) {
            const Takes& t = takes[next++];
            // "0-x^2*3" is (0-x^2)*3, the same as 0-(x^2*3): a product taken of a sum or
            // difference with 0 keeps its value.
            const bool keepsValue = t.kept + 1 == g.start + 2 && text[g.start] == '0' && level == 1;
            if (!g.found && !keepsValue) {
                g.found = g.open = true;
                g.keptLevel = OperatorLevel(text[t.kept]);
                g.keptEnd = t.kept + 1;
                g.takes = token.Start;
                g.tighter = text[t.tighter];
            }
        }
    }
    while (!groups.empty()) {
        finish(groups.back(), read.End());
        groups.pop_back();
    }
}

// ---- the brackets the parser closes or leaves out -------------------------------------------

// "character 7": a position in the formula given, from 1.
std::string CharacterAt(std::size_t position) { return "character " + std::to_string(position + 1); }

void EndedEarlyHint(const ReadFormula& read, std::size_t position, HintList& hints)
{
    const std::size_t stray = read.At(position);
    hints.Add(stray, [&] {
        const std::string& text = read.Text();
        // The formula without the brackets that close nothing.
        std::vector<bool> left(text.size(), false);
        std::size_t depth = 0;
        for (const Token& token : read.Tokens()) {
            if (token.Kind == calcwright::TK_OpenBracket)
                ++depth;
            else if (token.Kind == calcwright::TK_CloseBracket && depth == 0)
                left[token.Start] = true;
            else if (token.Kind == calcwright::TK_CloseBracket)
                --depth;
        }
        std::string without;
        for (std::size_t i = 0; i < text.size(); ++i)
            if (!left[i])
                without += text[i];
        const std::string_view reading = read.View(0, stray);
        const std::string_view after = std::string_view(text).substr(stray + 1);
        // Before the bracket no token, only signs, which no operand takes: the formula has no
        // program.
        const bool nothing = read.Tokens().front().Start == stray;
        std::string line = Quoted({text}) + (nothing ? " computes nothing" : " is read as " + Quoted({reading})) +
                           ": the \")\" at " + CharacterAt(position) + " closes no \"(\", so the formula ends there";
        if (!after.empty())
            line += ", and " + Quoted({after}) + " after it is left out; add the \"(\" it closes, or";
        else
            line += ";";
        line += without.empty() ? " leave it out" : " write " + Quoted({without});
        return line;
    });
}

// Opened: the positions of the "(" the formula closes at its end.
void ClosedAtEndHint(const ReadFormula& read, const std::vector<std::size_t>& opened, HintList& hints)
{
    const std::size_t first = *std::min_element(opened.begin(), opened.end());
    const std::size_t start = read.NameStart(read.At(first));
    // A "(" that is the last token holds the number 0.
    const std::string zero = read.Tokens().back().Kind == calcwright::TK_OpenBracket ? "0" : "";
    hints.Add(start, [&] {
        const std::string_view piece = read.View(start, read.Text().size());
        const std::string closing(opened.size(), ')');
        std::string line = Quoted({piece}) + " is read as " + Quoted({piece, zero, closing}) + ": ";
        if (opened.size() == 1)
            line += "the \"(\" at " + CharacterAt(first) + " is not closed, so the formula closes it at its end";
        else
            line += std::to_string(opened.size()) + " brackets are not closed, the first at " + CharacterAt(first) +
                    ", so the formula closes them at its end";
        return line;
    });
}

// ---- spellings of other languages, in formulas that parse or not -----------------------------

// "**" for a power, before the formula's end, and "pi" for the constant P, anywhere.
void SpellingHints(const ReadFormula& read, HintList& hints)
{
    const std::vector<Token>& tokens = read.Tokens();
    const std::string& text = read.Text();
    const auto isStar = [&](std::size_t k) {
        return tokens[k].Kind == calcwright::TK_Operator && text[tokens[k].Start] == '*';
    };
    for (std::size_t k = 0; k + 1 < tokens.size() && tokens[k + 1].Start < read.End(); ++k) {
        if (!isStar(k) || !isStar(k + 1) || tokens[k + 1].Start != tokens[k].End)
            continue;
        const std::size_t i = tokens[k].Start;
        const std::size_t start = read.OperandStart(i);
        const std::size_t end = read.OperandEnd(i + 2);
        const std::string reason = "two multiplications in a row, and the second lacks an operand; write ";
        if (start == i || end == i + 2)
            hints.Add(i, [&] { return "** is no power: it is " + reason + "^"; });
        else
            hints.Add(start, [&] {
                return Quoted({read.View(start, end)}) + " is no power: \"**\" is " + reason +
                       Quoted({read.View(start, i), "^", read.View(i + 2, end)});
            });
        ++k;
    }
    for (const Token& token : tokens) {
        if (token.Kind != calcwright::TK_Invalid || token.End - token.Start != 2)
            continue;
        const std::size_t i = token.Start;
        if ((text[i] == 'p' || text[i] == 'P') && (text[i + 1] == 'i' || text[i + 1] == 'I'))
            hints.Add(i, [&] {
                return text.substr(i, 2) + " is no constant: a name of two or more letters is a function and must be "
                                           "followed by \"(\", so the formula does not parse; write P (3.1415926535)";
            });
    }
}

// ---- postfix ---------------------------------------------------------------------------------

// Postfix: the tokens that name no function (two or more characters starting with a letter,
// after an optional sign), "**" and "pi".
void PostfixHints(const FormulaText& read, HintList& hints)
{
    for (const Token& t : read.Tokens) {
        if (t.Kind != calcwright::TK_Function)
            continue;
        const std::size_t pos = t.Start;
        const std::string token = read.Text.substr(t.Start, t.End - t.Start);
        const bool signedName = IsSign(token[0]);
        const std::string name = signedName ? token.substr(1) : token;
        const auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
        if (token == "**") {
            hints.Add(pos, [&] {
                return "** takes its argument unchanged: \"**\" is no operator (the power is ^), and " +
                       kUnknownPasses + "; write ^";
            });
        } else if (name.size() == 2 && (name[0] == 'p' || name[0] == 'P') && (name[1] == 'i' || name[1] == 'I')) {
            hints.Add(pos, [&] {
                return token + " takes its argument unchanged: " + name +
                       " is no constant but a function name the evaluator does not know; write " +
                       (signedName ? token.substr(0, 1) : "") + "P (3.1415926535)";
            });
        } else if (!name.empty() && isLetter(name[0])) {
            const std::string_view alias = FunctionAlias(name);
            const std::string head = Quoted({token}) + " takes its argument unchanged: ";
            const std::string negate = signedName && token[0] == '-' ? " -1 *" : "";
            if (!IsKnownFunction(name))
                hints.Add(pos, [&] {
                    return head + UnknownFunctionAdvice(name) +
                           (alias.empty() ? "; the functions are " + FunctionList()
                                          : "; write " + std::string(alias) + negate);
                });
            else if (signedName)
                hints.Add(pos, [&] {
                    return head + "with the sign in front, " + Quoted({token}) + " names no function, and " +
                           kUnknownPasses + "; write " + Quoted({name, negate});
                });
        }
    }
}

std::vector<std::string> InfixHints(std::string_view formula, HintsFor where)
{
    std::vector<Reading> readings;
    FormulaText text;
    const bool parses = calcwright::ReadInfix(formula, readings, &text) == calcwright::PE_NoError;
    if (WrittenInPostfix(formula, parses))
        return {OtherNotationHint(false, where)};

    std::size_t end = text.Text.size();
    std::optional<std::size_t> endedAt;
    std::vector<std::size_t> opened;
    for (const Reading& r : readings) {
        if (r.Kind == calcwright::RK_EndedEarly)
            endedAt = r.Position;
        else if (r.Kind == calcwright::RK_ClosedAtEnd)
            opened.push_back(r.Position);
    }
    if (!parses) {
        // The spelling hints read the text up to the first ")" that closes no "(".
        std::size_t depth = 0;
        for (const Token& token : text.Tokens) {
            if (token.Kind == calcwright::TK_OpenBracket) {
                ++depth;
            } else if (token.Kind == calcwright::TK_CloseBracket) {
                if (depth == 0) {
                    end = token.Start;
                    break;
                }
                --depth;
            }
        }
    }
    if (endedAt)
        end = static_cast<std::size_t>(std::lower_bound(text.Origin.begin(), text.Origin.end(), *endedAt) -
                                       text.Origin.begin());
    const ReadFormula read(std::move(text), end);
    HintList hints;
    SpellingHints(read, hints);
    if (!parses)
        return hints.Lines();
    // What the formula computes, in the order of the passes: signs and names in the order of
    // the text, then operands side by side, then the operators' order, then the brackets.
    SignHints signs(read, hints);
    for (const Reading& r : readings)
        signs.Add(r);
    SideBySideHints sideBySide(read, hints);
    for (const Reading& r : readings)
        if (r.Kind == calcwright::RK_SideBySide)
            sideBySide.Add(read.TokenAt(read.At(r.Mark)));
    TakesAllHints(read, readings, hints);
    if (endedAt)
        EndedEarlyHint(read, *endedAt, hints);
    else if (!opened.empty())
        ClosedAtEndHint(read, opened, hints);
    return hints.Lines();
}

}  // namespace

std::vector<std::string> FormulaHints(std::string_view Formula, bool Postfix, HintsFor Where)
{
    if (Formula.find_first_not_of(' ') == std::string_view::npos)
        return {};
    if (Postfix) {
        const FormulaText tokens = calcwright::TokenizePostfix(Formula, " ");
        if (WrittenInInfix(Formula, tokens))
            return {OtherNotationHint(true, Where)};
        HintList hints;
        PostfixHints(tokens, hints);
        return hints.Lines();
    }
    return InfixHints(Formula, Where);
}

}  // namespace quorvane
