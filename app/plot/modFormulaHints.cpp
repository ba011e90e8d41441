#include "plot/modFormulaHints.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include <calcwright/CParser.h>
#include <calcwright/EvaluationFailure.h>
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

// ---- rewrites ------------------------------------------------------------------------------------

// A piece of a rewrite: Text as it stands, or the read text from From to To (with the rewrites
// inside it made).
struct Piece {
    std::string Text;
    std::size_t From = npos;
    std::size_t To = npos;

    bool IsSpan() const { return From != npos; }
};
Piece Literal(std::string text) { return {std::move(text)}; }
Piece Span(std::size_t from, std::size_t to) { return {{}, from, to}; }
using Pieces = std::vector<Piece>;

// One place a hint mends: the read text from From to To (empty: an insertion at From) replaced.
struct Edit {
    std::size_t From;
    std::size_t To;
    Pieces By;
};

bool operator==(const Piece& a, const Piece& b) { return a.Text == b.Text && a.From == b.From && a.To == b.To; }

// The pieces as a hint shows them, of the read text Text.
std::string Shown(std::string_view text, const Pieces& pieces)
{
    std::vector<std::string_view> views;
    views.reserve(pieces.size());
    for (const Piece& piece : pieces)
        views.push_back(piece.IsSpan() ? text.substr(piece.From, piece.To - piece.From) : std::string_view(piece.Text));
    return QuotedPieces(std::span<const std::string_view>(views));
}

// Places of the read text in the formula as given: where the character at At starts, and where
// the read text before To ends (blanks after it left out, a doubled operator taken whole).
class FormulaPlaces {
public:
    FormulaPlaces(std::string_view formula, const std::vector<std::size_t>& origin)
        : m_Formula(formula), m_Origin(origin)
    {
    }
    std::size_t Start(std::size_t at) const { return at < m_Origin.size() ? m_Origin[at] : m_Formula.size(); }
    std::size_t End(std::size_t to) const
    {
        std::size_t end = Start(to);
        if (to == 0)
            return end;
        const std::size_t last = m_Origin[to - 1];
        while (end > last + 1 && m_Formula[end - 1] == ' ')
            --end;
        return end;
    }
    std::string_view Between(std::size_t from, std::size_t to) const { return m_Formula.substr(from, to - from); }
    std::size_t Size() const { return m_Formula.size(); }

private:
    std::string_view m_Formula;
    const std::vector<std::size_t>& m_Origin;
};

// Edits nest at most this deep in a rewrite; a formula that nests them deeper gets none.
constexpr std::size_t kMaxEditDepth = 64;

// The formula as given with the edits made: an edit inside another lies in one of its spans,
// and is made there. Empty when two edits cross, or nest too deep.
class Rewriter {
public:
    Rewriter(std::string_view formula, const std::vector<std::size_t>& origin, std::vector<Edit> edits)
        : m_Places(formula, origin), m_Edits(std::move(edits))
    {
    }

    std::string Text()
    {
        if (m_Edits.empty())
            return {};
        // Insertions before the edits that start where they stand, outer edits before inner ones.
        std::stable_sort(m_Edits.begin(), m_Edits.end(), [](const Edit& a, const Edit& b) {
            if (a.From != b.From)
                return a.From < b.From;
            if ((a.From == a.To) != (b.From == b.To))
                return a.From == a.To;
            return a.To > b.To;
        });
        m_Edits.erase(
            std::unique(m_Edits.begin(), m_Edits.end(),
                        [](const Edit& a, const Edit& b) { return a.From == b.From && a.To == b.To && a.By == b.By; }),
            m_Edits.end());
        m_Inner.assign(m_Edits.size(), {});
        std::vector<std::size_t> roots;
        std::vector<std::size_t> open;
        for (std::size_t i = 0; i < m_Edits.size(); ++i) {
            const Edit& edit = m_Edits[i];
            while (!open.empty() && m_Edits[open.back()].To <= edit.From)
                open.pop_back();
            if (open.empty()) {
                roots.push_back(i);
            } else {
                if (!InSpan(m_Edits[open.back()], edit) || open.size() >= kMaxEditDepth)
                    return {};
                m_Inner[open.back()].push_back(i);
            }
            open.push_back(i);
        }
        std::string text;
        Emit(0, m_Places.Size(), roots, text);
        return text;
    }

private:
    static bool InSpan(const Edit& outer, const Edit& inner)
    {
        for (const Piece& piece : outer.By)
            if (piece.IsSpan() && piece.From <= inner.From && inner.To <= piece.To &&
                (inner.From < inner.To || (piece.From < inner.From && inner.From < piece.To)))
                return true;
        return false;
    }

    // The formula from Start to End (places in the formula as given), with the edits Edits made.
    void Emit(std::size_t start, std::size_t end, const std::vector<std::size_t>& edits, std::string& text) const
    {
        std::size_t at = start;
        for (const std::size_t k : edits) {
            const Edit& edit = m_Edits[k];
            const bool insertion = edit.From == edit.To;
            const std::size_t from = std::max(at, insertion ? m_Places.End(edit.From) : m_Places.Start(edit.From));
            text += m_Places.Between(at, from);
            for (const Piece& piece : edit.By) {
                if (!piece.IsSpan()) {
                    text += piece.Text;
                    continue;
                }
                std::vector<std::size_t> inside;
                for (const std::size_t inner : m_Inner[k])
                    if (piece.From <= m_Edits[inner].From && m_Edits[inner].To <= piece.To)
                        inside.push_back(inner);
                if (piece.From < piece.To)
                    Emit(m_Places.Start(piece.From), m_Places.End(piece.To), inside, text);
            }
            at = insertion ? from : std::max(from, m_Places.End(edit.To));
        }
        text += m_Places.Between(at, std::max(at, end));
    }

    FormulaPlaces m_Places;
    std::vector<Edit> m_Edits;
    std::vector<std::vector<std::size_t>> m_Inner;  // by edit: the edits right inside it
};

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

    // The rewrite a hint offers, made whether or not its line is kept.
    void Mend(std::size_t from, std::size_t to, Pieces by) { m_Edits.push_back({from, to, std::move(by)}); }
    std::vector<Edit> TakeEdits() { return std::move(m_Edits); }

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
    std::vector<Edit> m_Edits;
};

const std::string kUnknownPasses = "an unknown function passes its argument through";

std::string UnknownFunctionAdvice(std::string_view name)
{
    return Quoted({name}) + " is no function the evaluator knows, and " + kUnknownPasses;
}

// ---- how a rewrite fits where it stands ---------------------------------------------------------

bool IsCallNameCharacter(char c) { return !IsOperatorCharacter(c) && c != '(' && c != ')' && c != ','; }

// The level of a rewrite's outermost operator (outside its brackets), 4 where it has none.
int32_t TopLevel(std::string_view rewrite)
{
    int32_t level = 4;
    std::size_t depth = 0;
    for (const char c : rewrite) {
        if (c == '(')
            ++depth;
        else if (c == ')' && depth > 0)
            --depth;
        else if (depth == 0 && IsOperatorCharacter(c))
            level = std::min(level, OperatorLevel(c));
    }
    return level;
}

// Whether a rewrite whose outermost operator has Level takes the place of the read text from
// From to To without brackets: where the operators on either side take it whole, whatever
// stands further off (an operator after a tighter one would take all before it).
bool StandsBare(std::string_view text, std::size_t from, std::size_t to, int32_t level)
{
    if (level >= 4)
        return true;
    const char before = from == 0 ? '(' : text[from - 1];
    const char after = to >= text.size() ? ')' : text[to];
    // "2*(a)/2" is (2*(a))/2: a product or quotient of its own takes "*" in front of it.
    const bool left = before == '(' || ((before == '+' || before == '-' || before == '*') && level >= 1) ||
                      (before == '/' && level >= 2);
    const bool right = after == ')' || after == '+' || after == '-';
    return left && right;
}

Pieces Bracketed(Pieces pieces)
{
    pieces.insert(pieces.begin(), Literal("("));
    pieces.push_back(Literal(")"));
    return pieces;
}

// Pattern with "@" and "#" replaced by the first and second of Arguments.
Pieces Expanded(std::string_view pattern, const std::vector<Pieces>& arguments)
{
    Pieces pieces;
    std::string literal;
    for (const char c : pattern) {
        if (c != '@' && c != '#') {
            literal += c;
            continue;
        }
        if (!literal.empty())
            pieces.push_back(Literal(std::move(literal)));
        literal.clear();
        const Pieces& argument = arguments[c == '@' ? 0 : std::min<std::size_t>(1, arguments.size() - 1)];
        pieces.insert(pieces.end(), argument.begin(), argument.end());
    }
    if (!literal.empty())
        pieces.push_back(Literal(std::move(literal)));
    return pieces;
}

// The rewrite of a call of another tool's function of one argument, its bracket from Open to End
// (past its ")", or the formula's end where the formula closes it); none for a function of two
// arguments.
std::optional<Pieces> OneArgumentCall(const OtherFunction* function, std::size_t open, std::size_t end, bool closed)
{
    if (function == nullptr || function->Arguments != 1)
        return std::nullopt;
    Pieces argument{Span(open, end)};
    if (!closed)
        argument.push_back(Literal(")"));
    return Expanded(function->Infix, {argument});
}

// Rewrite, made by Pattern, in place of the read text from From to To: in brackets where the
// operators around would take it apart.
Pieces InPlace(std::string_view text, std::size_t from, std::size_t to, std::string_view pattern, Pieces rewrite)
{
    return StandsBare(text, from, to, TopLevel(pattern)) ? rewrite : Bracketed(std::move(rewrite));
}

// "; write SQR(x*y)": the rewrite and what differs, or the language's functions where there is no
// rewrite.
std::string Suggestion(std::string_view text, const std::optional<Pieces>& rewrite, const OtherFunction* function)
{
    if (!rewrite)
        return "; the functions are " + FunctionList();
    std::string line = "; write " + Shown(text, *rewrite);
    if (function != nullptr && !function->Note.empty())
        line += " (" + std::string(function->Note) + ")";
    return line;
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
// Calls of two arguments (TwoArgumentHints) are told apart: Skipped holds their names' starts.
class SignHints {
public:
    SignHints(const ReadFormula& read, HintList& hints, const std::set<std::size_t>& skipped)
        : m_Read(read), m_Text(read.Text()), m_Hints(hints), m_Skipped(skipped)
    {
    }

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

    // Whether the name from NameStart to NameEnd is told of elsewhere: a call of two arguments,
    // or a name the "," of one runs into ("x,max").
    bool Skipped(std::size_t nameStart, std::size_t nameEnd) const
    {
        return m_Skipped.count(nameStart) != 0 || View(nameStart, nameEnd).find(',') != std::string_view::npos;
    }

    // "0-(x+1)" in place of the sign run from RunStart and the operand from Operand to End.
    Pieces NegatedBracket(std::size_t runStart, std::size_t operand, std::size_t end) const
    {
        if (StartsGroup(runStart))
            return {Literal("0-"), Span(operand, end)};
        return {Literal("(0-"), Span(operand, end), Literal(")")};
    }

    // "-1*F(x)" where the product binds as the negated call would; in brackets after operators
    // that bind tighter than "*" or take the product's left side apart ("/", "\", "%"). Call: the
    // call as it is to be written.
    Pieces NegatedCall(std::size_t runStart, Pieces call) const
    {
        const bool bare = runStart == 0 || std::string_view("(+-*").find(m_Text[runStart - 1]) != npos;
        call.insert(call.begin(), Literal(bare ? "-1*" : "(-1*"));
        if (!bare)
            call.push_back(Literal(")"));
        return call;
    }

    // The call of a function of another tool whose name ends at NameEnd, with its bracket.
    std::optional<Pieces> OtherCall(const OtherFunction* function, std::size_t nameEnd) const
    {
        const std::size_t end = m_Read.BracketEnd(nameEnd);
        const bool closed = end > nameEnd + 1 && m_Text[end - 1] == ')' && m_Read.BracketOpen(end - 1) == nameEnd;
        return OneArgumentCall(function, nameEnd, end, closed);
    }

    // "-(-x)": the sign inside takes the place of the one in front of the bracket.
    void SignReplaced(std::size_t runStart, std::size_t at, std::size_t)
    {
        if (m_Text[at] != '-')
            return;
        const std::size_t open = at + 1;
        const std::size_t end = m_Read.BracketEnd(open);
        const Pieces rewrite = NegatedBracket(runStart, open, end);
        m_Hints.Add(runStart, [&] {
            const std::string_view bracket = View(open, end);
            return Quoted({View(runStart, open), bracket}) + " is read as " + Quoted({bracket}) +
                   ": a sign in front of \"(\" goes to the first number or name inside, and the "
                   "sign there takes its place; write " +
                   Shown(m_Text, rewrite);
        });
        m_Hints.Mend(runStart, end, rewrite);
    }

    void SignToFirstTerm(std::size_t runStart, std::size_t at, std::size_t term, std::size_t termEnd)
    {
        const std::size_t open = at + 1;
        const std::size_t end = m_Read.BracketEnd(open);
        const char sign = m_Text[at];
        if (m_Read.Tokens()[m_Read.TokenAt(term)].Kind == calcwright::TK_Function) {
            // "-(SIN(x)+1)": the sign goes into the bracket and onto the name.
            const Pieces rewrite = sign == '-' ? NegatedBracket(runStart, open, end) : Pieces{Span(open, end)};
            m_Hints.Add(runStart, [&] {
                const std::string_view bracket = View(open, end);
                const std::string reading = Quoted({bracket.substr(0, term - open), bracket.substr(termEnd - open)});
                return Quoted({View(runStart, open), bracket}) + " is read as " + reading +
                       ": a sign in front of \"(\" joins the function name inside, and " +
                       Quoted({std::string_view(&sign, 1), View(term, termEnd)}) + " names no function, so " +
                       kUnknownPasses + "; write " + Shown(m_Text, rewrite);
            });
            m_Hints.Mend(runStart, end, rewrite);
            if (!IsKnownFunction(View(term, termEnd)))
                Unknown(term, termEnd);
            return;
        }
        if (sign != '-')
            return;
        // "-(2)" and "-((x))" are what they mean: the operand is all the bracket holds.
        const bool alone = OnlyBetween(open, term, '(') && OnlyBetween(termEnd, end, ')');
        if (term < end && !alone) {
            const Pieces rewrite = NegatedBracket(runStart, open, end);
            m_Hints.Add(runStart, [&] {
                const std::string_view bracket = View(open, end);
                const std::size_t inside = term - open;
                return Quoted({View(runStart, open), bracket}) + " is read as " +
                       Quoted({bracket.substr(0, inside), "-", bracket.substr(inside)}) +
                       ": a sign in front of \"(\" goes only to the first number or name inside; write " +
                       Shown(m_Text, rewrite);
            });
            m_Hints.Mend(runStart, end, rewrite);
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
        const Pieces rewrite = NegatedBracket(runStart, base, exponentEnd);
        m_Hints.Add(runStart, [&] {
            const std::string_view operand = View(base, exponentEnd);
            // "-(x)^2": the sign goes into the bracket, onto the operand.
            const std::string reading = bracket ? Quoted({View(base, term), "-", View(term, exponentEnd)})
                                                : Quoted({"(-", View(base, baseEnd), ")", View(baseEnd, exponentEnd)});
            return Quoted({"-", operand}) + " is read as " + reading + ": a sign in front of the base of \"" +
                   t[baseEnd] + "\" goes to the base alone, before the " + (t[baseEnd] == '^' ? "power" : "root") +
                   "; write " + Shown(m_Text, rewrite);
        });
        m_Hints.Mend(runStart, exponentEnd, rewrite);
    }

    // "-SIN(x)": with the sign in front, the name names no function.
    void SignToName(std::size_t runStart, std::size_t at, std::size_t nameStart, std::size_t nameEnd)
    {
        if (Skipped(nameStart, nameEnd))
            return;
        const std::string_view name = View(nameStart, nameEnd);
        const std::size_t argsEnd = m_Read.BracketEnd(nameEnd);
        const std::string_view args = View(nameEnd, argsEnd);
        const char sign = m_Text[at];
        const bool known = IsKnownFunction(name);
        const OtherFunction* const function = known ? nullptr : OtherFunctionNamed(name);
        std::optional<Pieces> rewrite;
        if (known) {
            rewrite = Pieces{Span(nameStart, argsEnd)};
        } else if (std::optional<Pieces> call = OtherCall(function, nameEnd)) {
            // After "-1*" only a call stands bare.
            if (sign == '-')
                rewrite = TopLevel(function->Infix) >= 4 ? std::move(*call) : Bracketed(std::move(*call));
            else
                rewrite = InPlace(m_Text, runStart, argsEnd, function->Infix, std::move(*call));
        }
        if (rewrite && sign == '-')
            rewrite = NegatedCall(runStart, *rewrite);
        m_Hints.Add(runStart, [&] {
            const std::string written = Quoted({View(runStart, argsEnd)}) + " is read as " + Quoted({args}) + ": ";
            if (known)
                return written + "with the sign in front, " + Quoted({std::string_view(&sign, 1), name}) +
                       " names no function, and " + kUnknownPasses + "; write " + Shown(m_Text, *rewrite);
            return written + UnknownFunctionAdvice(name) + Suggestion(m_Text, rewrite, function);
        });
        if (rewrite)
            m_Hints.Mend(runStart, argsEnd, *rewrite);
    }

public:
    // A function name the evaluator does not know, its bracket right after it.
    void Unknown(std::size_t nameStart, std::size_t nameEnd)
    {
        if (Skipped(nameStart, nameEnd))
            return;
        const std::string_view name = View(nameStart, nameEnd);
        const OtherFunction* const function = OtherFunctionNamed(name);
        const std::size_t argsEnd = m_Read.BracketEnd(nameEnd);
        std::optional<Pieces> rewrite = OtherCall(function, nameEnd);
        if (rewrite)
            rewrite = InPlace(m_Text, nameStart, argsEnd, function->Infix, std::move(*rewrite));
        m_Hints.Add(nameStart, [&] {
            const std::string_view args = View(nameEnd, argsEnd);
            return Quoted({name, args}) + " is read as " + Quoted({args}) + ": " + UnknownFunctionAdvice(name) +
                   Suggestion(m_Text, rewrite, function);
        });
        if (rewrite)
            m_Hints.Mend(nameStart, argsEnd, *rewrite);
    }

    const ReadFormula& m_Read;
    const std::string& m_Text;
    HintList& m_Hints;
    const std::set<std::size_t>& m_Skipped;
};

// ---- operands side by side and exponent notation ----------------------------------------------

class SideBySideHints {
public:
    SideBySideHints(const ReadFormula& read, HintList& hints, SignHints& names)
        : m_Read(read), m_Tokens(read.Tokens()), m_Text(read.Text()), m_Hints(hints), m_Names(names)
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
            const std::string value = exponent >= -30 && exponent <= 30
                                          ? DecimalText(mantissa, exponent)
                                          : "(" + mantissa + "*10^" + std::to_string(exponent) + ")";
            m_Hints.Mend(start, end, {Literal(value)});
            m_Hints.Add(start, [&] {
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
        // A "," in either runs into the other's text: a call of two arguments (TwoArgumentHints).
        if (TokenText(k).find(',') != std::string::npos || TokenText(k + 1).find(',') != std::string::npos)
            return;
        // "log10(x)": letters that run into digits make a number text (0), but name another tool's
        // function.
        const Token& number = m_Tokens[k];
        if (number.Kind == calcwright::TK_Number && number.Sign == calcwright::kNoPosition &&
            !IsDigitOrPoint(m_Text[number.Start]) && m_Tokens[k + 1].Kind == calcwright::TK_OpenBracket &&
            OtherFunctionNamed(View(number.Start, number.End)) != nullptr) {
            m_Names.Unknown(number.Start, number.End);
            return;
        }
        const std::size_t start = LeftOperandStart(k);
        m_Hints.Mend(m_Tokens[k].End, m_Tokens[k].End, {Literal("*")});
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
    SignHints& m_Names;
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
        hints.Mend(g.keptEnd, end, {Literal("("), Span(g.keptEnd, end), Literal(")")});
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
    const std::string& text = read.Text();
    // The formula without the brackets that close nothing.
    std::vector<bool> left(text.size(), false);
    std::size_t depth = 0;
    bool anyKept = false;
    for (const Token& token : read.Tokens()) {
        if (token.Kind == calcwright::TK_OpenBracket) {
            ++depth;
        } else if (token.Kind == calcwright::TK_CloseBracket && depth == 0) {
            left[token.Start] = true;
            continue;
        } else if (token.Kind == calcwright::TK_CloseBracket) {
            --depth;
        }
        anyKept = anyKept || token.End > token.Start;
    }
    std::string without;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!left[i])
            without += text[i];
    for (std::size_t i = 0; anyKept && !without.empty() && i < text.size(); ++i)
        if (left[i])
            hints.Mend(i, i + 1, {});
    hints.Add(stray, [&] {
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

// "log" is natural in most tools, and to base 10 here: said for the name written in lower case.
void LowerCaseLogHints(std::string_view text, const std::vector<Token>& tokens, HintList& hints)
{
    for (const Token& token : tokens) {
        if (token.Kind != calcwright::TK_Function)
            continue;
        std::string_view name = text.substr(token.Start, token.End - token.Start);
        if (!name.empty() && IsSign(name[0]))
            name.remove_prefix(1);
        if (name == "log")
            hints.Add(token.Start, [] {
                return std::string("LOG is the logarithm to base 10 here; for the natural one "
                                   "write LN(") +
                       kQuoteEllipsis + ")";
            });
    }
}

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
        hints.Mend(i, i + 2, {Literal("^")});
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
        if ((text[i] == 'p' || text[i] == 'P') && (text[i + 1] == 'i' || text[i + 1] == 'I')) {
            hints.Mend(i, i + 2, {Literal("P")});
            hints.Add(i, [&] {
                return text.substr(i, 2) + " is no constant: a name of two or more letters is a function and must be "
                                           "followed by \"(\", so the formula does not parse; write P (3.1415926535)";
            });
        }
    }
    LowerCaseLogHints(text, tokens, hints);
}

// ---- calls of two arguments, and formulas that do not parse ----------------------------------

// A call with a "," at the top of its bracket ("max(x,y)"), which the language does not have.
struct TwoArgumentCall {
    std::size_t Name;   // where its name starts (Open where it has none)
    std::size_t Open;   // its "("
    std::size_t Close;  // its ")", or the text's end where none closes it
    std::vector<std::size_t> Commas;
};

// The brackets of a read text: for every "(" the ")" that closes it, and the calls with a "," at
// the top of their brackets, in the order of their names. One pass, however deep they nest.
class Brackets {
public:
    explicit Brackets(const std::string& text) : m_Close(text.size(), npos)
    {
        struct Open {
            std::size_t at;
            std::vector<std::size_t> commas;
        };
        std::vector<Open> open;
        const auto finish = [&](Open& o, std::size_t close) {
            if (o.commas.empty())
                return;
            std::size_t name = o.at;
            while (name > 0 && IsCallNameCharacter(text[name - 1]))
                --name;
            m_Calls.push_back({name, o.at, close, std::move(o.commas)});
        };
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '(') {
                open.push_back({i, {}});
            } else if (text[i] == ',' && !open.empty()) {
                open.back().commas.push_back(i);
            } else if (text[i] == ')' && !open.empty()) {
                m_Close[open.back().at] = i;
                finish(open.back(), i);
                open.pop_back();
            }
        }
        for (; !open.empty(); open.pop_back())
            finish(open.back(), text.size());
        std::sort(m_Calls.begin(), m_Calls.end(),
                  [](const TwoArgumentCall& a, const TwoArgumentCall& b) { return a.Name < b.Name; });
    }

    // The ")" that closes the "(" at Open, npos where none does.
    std::size_t Close(std::size_t open) const { return m_Close[open]; }
    const std::vector<TwoArgumentCall>& Calls() const { return m_Calls; }

private:
    std::vector<std::size_t> m_Close;
    std::vector<TwoArgumentCall> m_Calls;
};

// Whether the read text from From to To is one operand by itself: a number or name (Signed: with
// a sign in front too), or a bracket, or a call, that closes at its end.
bool IsOperand(std::string_view text, std::size_t from, std::size_t to, bool signedToo, const Brackets& brackets)
{
    const auto plain = [&](std::size_t start) {
        for (std::size_t i = start; i < to; ++i)
            if (!IsCallNameCharacter(text[i]))
                return false;
        return start < to;
    };
    if (from >= to)
        return false;
    if (IsSign(text[from]))
        return signedToo && plain(from + 1);
    if (plain(from))
        return true;
    std::size_t open = from;
    while (open < to && IsCallNameCharacter(text[open]))
        ++open;
    return open < to && text[open] == '(' && brackets.Close(open) == to - 1;
}

// Where the parse failed: the term the parser could not place, and the character that names it.
struct ParseFailure {
    bool Failed = false;
    std::size_t TermStart = 0;
    std::size_t TermEnd = 0;
    std::size_t At = 0;  // a "," or other sign of the term, else its start
    bool Told = false;   // by the hint of a call of two arguments
};

bool IsLetterOrDigit(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || IsDigitOrPoint(c); }

ParseFailure FailureOf(const ReadFormula& read, const std::vector<Reading>& readings)
{
    ParseFailure failure;
    for (const Reading& r : readings) {
        if (r.Kind != calcwright::RK_FailedTerm)
            continue;
        failure.Failed = true;
        failure.TermStart = read.At(r.Mark);
        failure.TermEnd = read.EndAt(r.End);
        const std::string_view term = read.View(failure.TermStart, failure.TermEnd);
        std::size_t at = term.find(',');
        if (at == std::string_view::npos)
            at = static_cast<std::size_t>(std::find_if_not(term.begin(), term.end(), IsLetterOrDigit) - term.begin());
        failure.At = failure.TermStart + (at < term.size() ? at : 0);
    }
    return failure;
}

// The read text around At: whole when it is short, else the characters on either side of At.
std::string Around(std::string_view text, std::size_t at)
{
    if (text.size() <= kMaxQuotedCharacters)
        return std::string(text);
    const std::size_t from = at > kQuotedEndCharacters ? at - kQuotedEndCharacters : 0;
    const std::size_t to = std::min(text.size(), at + kQuotedEndCharacters);
    std::string piece;
    if (from > 0)
        piece += kQuoteEllipsis;
    piece += text.substr(from, to - from);
    if (to < text.size())
        piece += kQuoteEllipsis;
    return piece;
}

// Whether Formula parses and makes a whole program: every operator and function finds its
// operands, every name is x or y, and a value is left. Where it fails for the values of x and y
// (a logarithm of a negative number), it is still whole.
bool IsWhole(const std::string& formula, bool postfix)
{
    calcwright::CParser parser;
    parser.Variables()->Add("x", 0.5);
    parser.Variables()->Add("y", 1.5);
    if ((postfix ? parser.ParsePostfix(formula, " ") : parser.ParseInfix(formula)) != calcwright::PE_NoError)
        return false;
    parser.Execute();
    const calcwright::EvaluationFailureKind kind = calcwright::LastExecuteFailure(parser).Kind;
    return kind == calcwright::EF_None || kind == calcwright::EF_Operation;
}

// The read text with Edits made, for a hint that shows it whole.
std::string WholeWith(const std::string& text, std::vector<Edit> edits)
{
    std::vector<std::size_t> origin(text.size());
    for (std::size_t i = 0; i < origin.size(); ++i)
        origin[i] = i;
    return Rewriter(text, origin, std::move(edits)).Text();
}

const std::string kNoTwoArguments = "the language has no functions of two arguments";

// The start of the run of signs right in front of the name at Name (Name where there is none):
// a sign where no operand ends before it.
std::size_t SignRunStart(std::string_view text, std::size_t name)
{
    std::size_t start = name;
    while (start > 0 && IsSign(text[start - 1])) {
        if (start >= 2 && (IsCallNameCharacter(text[start - 2]) || text[start - 2] == ')'))
            break;
        --start;
    }
    return start;
}

// "max(x,y)": the language has no functions of two arguments; for MAX, MIN and POW the rewrite.
// Skipped gets the calls' names, which the other hints leave to these.
void TwoArgumentHints(const ReadFormula& read, const Brackets& brackets, ParseFailure& failure, HintList& hints,
                      std::set<std::size_t>& skipped)
{
    const std::string& text = read.Text();
    for (const TwoArgumentCall& call : brackets.Calls()) {
        if (call.Name >= read.End())
            continue;
        skipped.insert(call.Name);
        const std::string_view name = read.View(call.Name, call.Open);
        const std::size_t end = call.Close < text.size() ? call.Close + 1 : text.size();
        const std::size_t runStart = SignRunStart(text, call.Name);
        const OtherFunction* const function = OtherFunctionNamed(name);
        std::optional<Pieces> rewrite;
        if (function != nullptr && function->Arguments == 2 && call.Commas.size() == 1 &&
            call.Commas[0] > call.Open + 1 && call.Commas[0] + 1 < call.Close) {
            const std::size_t comma = call.Commas[0];
            const bool power = function->Infix.find('^') != std::string_view::npos;
            const auto argument = [&](std::size_t from, std::size_t to, bool signedToo) {
                const Pieces piece{Span(from, to)};
                return IsOperand(text, from, to, signedToo, brackets) ? piece : Bracketed(piece);
            };
            Pieces made = Expanded(function->Infix,
                                   {argument(call.Open + 1, comma, !power), argument(comma + 1, call.Close, true)});
            if (runStart < call.Name && text[call.Name - 1] == '-') {
                // As a negated call: after "-1*" only a call stands bare.
                if (TopLevel(function->Infix) < 4)
                    made = Bracketed(std::move(made));
                const bool bare = runStart == 0 || std::string_view("(+-*").find(text[runStart - 1]) != npos;
                made.insert(made.begin(), Literal(bare ? "-1*" : "(-1*"));
                if (!bare)
                    made.push_back(Literal(")"));
                rewrite = std::move(made);
            } else {
                rewrite = InPlace(text, runStart, end, function->Infix, std::move(made));
            }
            hints.Mend(runStart, end, *rewrite);
        }
        const bool failedHere =
            failure.Failed && std::find(call.Commas.begin(), call.Commas.end(), failure.At) != call.Commas.end();
        failure.Told = failure.Told || failedHere;
        const std::size_t comma = failedHere ? failure.At : call.Commas[0];
        hints.Add(runStart, [&] {
            const std::string character = CharacterAt(read.Origin(comma));
            std::string line;
            if (failedHere)
                line = Around(text, comma) + " does not parse at " + character + " (\",\"): " + kNoTwoArguments;
            else
                line = Quoted({read.View(runStart, end)}) + " does not mean what it says: " + kNoTwoArguments +
                       ", and takes the \",\" at " + character + " as part of a number or name";
            if (!rewrite)
                return line;
            const bool whole = failedHere && text.size() <= kMaxQuotedCharacters;
            line += "; write " + (whole ? WholeWith(text, {{runStart, end, *rewrite}}) : Shown(text, *rewrite));
            if (failedHere && !whole)
                line += " for " + Quoted({read.View(runStart, end)});
            if (!function->Note.empty())
                line += " (" + std::string(function->Note) + ")";
            return line;
        });
    }
}

// The names a formula may hold where a function's bracket is missing: the language's functions
// and other tools' names for them, the longest first.
const std::vector<std::string>& FunctionNames()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (const FormulaTerm& term : FormulaFunctions())
            if (term.Kind == FK_Function)
                all.emplace_back(term.Name);
        for (const OtherFunction& function : OtherFunctions())
            all.emplace_back(function.Name);
        std::stable_sort(all.begin(), all.end(),
                         [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
        return all;
    }();
    return names;
}

// Where the parse failed: the character, the formula around it, and what the language expects
// there (with the rewrite where it is clear what was meant).
void ParseFailureHint(const ReadFormula& read, const ParseFailure& failure, HintList& hints)
{
    if (!failure.Failed)
        return;
    const std::string& text = read.Text();
    const std::size_t start = failure.TermStart;
    const std::size_t end = failure.TermEnd;
    const std::string_view term = read.View(start, end);
    const auto upper = [](std::string_view piece) {
        std::string up(piece);
        for (char& c : up)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
        return up;
    };
    if (upper(term) == "PI")
        return;  // the spelling hint tells it
    const char culprit = text[failure.At];
    const bool oneCharacter = failure.At != start || !IsLetterOrDigit(culprit);
    std::string expects;
    std::vector<Edit> edits;
    if (culprit == ',' && oneCharacter) {
        expects = kNoTwoArguments + ", and writes a decimal point as \".\"";
    } else if (std::all_of(term.begin(), term.end(), IsDigitOrPoint)) {
        expects = "the number is beyond the range of numbers, which ends at about 1.8e308";
    } else if (culprit == '=' && oneCharacter) {
        if (start == 0 && failure.At == 1 && IsLetterOrDigit(text[0]) && !IsDigitOrPoint(text[0]) &&
            text.find('=', 2) == npos) {
            expects = "the language has no \"=\": the formula is what stands after \"" + text.substr(0, 1) + " =\"";
            edits.push_back({0, 2, {}});
        } else {
            expects = "the language has no \"=\" and no comparisons";
        }
    } else if (std::string_view("[]{}").find(culprit) != npos && oneCharacter) {
        expects = "the language's brackets are ( and )";
        for (std::size_t i = 0; i < text.size(); ++i)
            if (std::string_view("[]{}").find(text[i]) != npos)
                edits.push_back({i, i + 1, {Literal(text[i] == '[' || text[i] == '{' ? "(" : ")")}});
    } else if (oneCharacter) {
        expects = "the language has no \"" + std::string(1, culprit) + "\"; its operators are + - * / \\ % ^ ? & | ^^";
    } else if (std::all_of(term.begin(), term.end(),
                           [](char c) { return std::string_view("xXyYpPeE").find(c) != npos; })) {
        expects = "variables and constants have one letter, and side by side they are not multiplied";
        for (std::size_t i = start + 1; i < end; ++i)
            edits.push_back({i, i, {Literal("*")}});
    } else {
        expects = "a name of two or more letters is a function and needs its argument in brackets right after it; the "
                  "variables are x and y, the constants P and E";
        const std::string up = upper(term);
        for (const std::string& function : FunctionNames()) {
            if (!up.starts_with(function))
                continue;
            const std::size_t rest = up.size() - function.size();
            if (rest == 0) {
                expects = "a function takes its argument in brackets right after its name: " + std::string(term) + "(" +
                          kQuoteEllipsis + ")";
            } else if (rest == 1) {
                expects = "a function takes its argument in brackets right after its name";
                edits.push_back({end - 1, end, {Literal("("), Span(end - 1, end), Literal(")")}});
            } else {
                continue;
            }
            break;
        }
    }
    // A rewrite that is still no whole formula mends nothing.
    if (!edits.empty() && !IsWhole(WholeWith(text, edits), false))
        edits.clear();
    for (const Edit& edit : edits)
        hints.Mend(edit.From, edit.To, edit.By);
    hints.Add(start, [&] {
        const std::string shown = oneCharacter ? std::string(1, culprit) : Quoted({term});
        std::string line = Around(text, failure.At) + " does not parse at " + CharacterAt(read.Origin(failure.At)) +
                           " (\"" + shown + "\"): " + expects;
        if (!edits.empty() && text.size() <= kMaxQuotedCharacters)
            line += "; write " + WholeWith(text, edits);
        return line;
    });
}

// ---- postfix ---------------------------------------------------------------------------------

// For every postfix token, the token where the value it takes as its operand starts (a function's
// argument), or npos where it has none. One pass over the tokens, as the stack would take them.
std::vector<std::size_t> PostfixOperandStarts(const FormulaText& read)
{
    std::vector<std::size_t> starts(read.Tokens.size(), npos);
    std::vector<std::size_t> values;  // where each value on the stack starts
    for (std::size_t k = 0; k < read.Tokens.size(); ++k) {
        const Token& t = read.Tokens[k];
        switch (t.Kind) {
        case calcwright::TK_Number:
        case calcwright::TK_Name:
            values.push_back(k);
            break;
        case calcwright::TK_Operator:
            // A piece of the operator string such as "+-", or an empty token, changes nothing.
            if (t.End - t.Start != 1)
                break;
            if (values.size() < 2) {
                values.clear();
                break;
            }
            values.pop_back();
            break;
        default:
            if (!values.empty())
                starts[k] = values.back();
            break;
        }
    }
    return starts;
}

// Postfix: the tokens that name no function (two or more characters starting with a letter,
// after an optional sign), "**" and "pi".
void PostfixHints(const FormulaText& read, HintList& hints)
{
    const std::vector<std::size_t> operands = PostfixOperandStarts(read);
    for (std::size_t k = 0; k < read.Tokens.size(); ++k) {
        const Token& t = read.Tokens[k];
        if (t.Kind != calcwright::TK_Function)
            continue;
        const std::size_t pos = t.Start;
        const std::string token = read.Text.substr(t.Start, t.End - t.Start);
        const bool signedName = IsSign(token[0]);
        const std::string name = signedName ? token.substr(1) : token;
        const auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
        if (token == "**") {
            hints.Mend(t.Start, t.End, {Literal("^")});
            hints.Add(pos, [&] {
                return "** takes its argument unchanged: \"**\" is no operator (the power is ^), and " +
                       kUnknownPasses + "; write ^";
            });
        } else if (name.size() == 2 && (name[0] == 'p' || name[0] == 'P') && (name[1] == 'i' || name[1] == 'I')) {
            const std::string constant = (signedName ? token.substr(0, 1) : "") + "P";
            hints.Mend(t.Start, t.End, {Literal(constant)});
            hints.Add(pos, [&] {
                return token + " takes its argument unchanged: " + name +
                       " is no constant but a function name the evaluator does not know; write " + constant +
                       " (3.1415926535)";
            });
        } else if (!name.empty() && isLetter(name[0])) {
            const std::string head = Quoted({token}) + " takes its argument unchanged: ";
            const std::string negate = signedName && token[0] == '-' ? " -1 *" : "";
            if (IsKnownFunction(name)) {
                if (signedName) {
                    hints.Mend(t.Start, t.End, {Literal(name + negate)});
                    hints.Add(pos, [&] {
                        return head + "with the sign in front, " + Quoted({token}) + " names no function, and " +
                               kUnknownPasses + "; write " + Quoted({name, negate});
                    });
                }
                continue;
            }
            const OtherFunction* const function = OtherFunctionNamed(name);
            std::string advice = "; the functions are " + FunctionList();
            if (function != nullptr && function->Arguments == 1) {
                const std::string_view pattern = function->Postfix;
                const std::string_view after = pattern.substr(pattern.find('@') + 1);
                if (pattern.starts_with("@ ") && after.find('@') == std::string_view::npos) {
                    // The operand stays where it is: the token alone is written otherwise.
                    const std::string written = std::string(after.substr(1)) + negate;
                    hints.Mend(t.Start, t.End, {Literal(written)});
                    advice = "; write " + written;
                } else if (operands[k] != npos) {
                    const std::size_t from = read.Tokens[operands[k]].Start;
                    Pieces rewrite = Expanded(pattern, {{Span(from, read.Tokens[k - 1].End)}});
                    if (!negate.empty())
                        rewrite.push_back(Literal(negate));
                    hints.Mend(from, t.End, rewrite);
                    advice = "; write " + Shown(read.Text, rewrite) + " for " +
                             Quoted({read.Text.substr(from, t.End - from)});
                }
                if (!function->Note.empty() && advice.rfind("; write ", 0) == 0)
                    advice += " (" + std::string(function->Note) + ")";
            }
            hints.Add(pos, [&] { return head + UnknownFunctionAdvice(name) + advice; });
        }
    }
    LowerCaseLogHints(read.Text, read.Tokens, hints);
}

// The hints of a formula, and where each character of its read text stands in the formula as
// given (for the rewrite).
struct Collected {
    HintList Hints;
    std::vector<std::size_t> Origin;
    bool Alone = false;  // the hint of the other notation, which offers no rewrite
};

void InfixHints(std::string_view formula, HintsFor where, Collected& collected)
{
    std::vector<Reading> readings;
    FormulaText text;
    const bool parses = calcwright::ReadInfix(formula, readings, &text) == calcwright::PE_NoError;
    HintList& hints = collected.Hints;
    if (WrittenInPostfix(formula, parses)) {
        hints.Add(0, [&] { return OtherNotationHint(false, where); });
        collected.Alone = true;
        return;
    }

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
    const Brackets brackets(text.Text);
    collected.Origin = text.Origin;
    const ReadFormula read(std::move(text), end);
    ParseFailure failure = FailureOf(read, readings);
    std::set<std::size_t> skipped;
    TwoArgumentHints(read, brackets, failure, hints, skipped);
    SpellingHints(read, hints);
    if (!parses) {
        if (!failure.Told)
            ParseFailureHint(read, failure, hints);
        return;
    }
    // What the formula computes, in the order of the passes: signs and names in the order of
    // the text, then operands side by side, then the operators' order, then the brackets.
    SignHints signs(read, hints, skipped);
    for (const Reading& r : readings)
        signs.Add(r);
    SideBySideHints sideBySide(read, hints, signs);
    for (const Reading& r : readings)
        if (r.Kind == calcwright::RK_SideBySide)
            sideBySide.Add(read.TokenAt(read.At(r.Mark)));
    TakesAllHints(read, readings, hints);
    if (endedAt)
        EndedEarlyHint(read, *endedAt, hints);
    else if (!opened.empty())
        ClosedAtEndHint(read, opened, hints);
}

void Collect(std::string_view formula, bool postfix, HintsFor where, Collected& collected)
{
    if (formula.find_first_not_of(' ') == std::string_view::npos)
        return;
    if (!postfix) {
        InfixHints(formula, where, collected);
        return;
    }
    FormulaText tokens = calcwright::TokenizePostfix(formula, " ");
    if (WrittenInInfix(formula, tokens)) {
        collected.Hints.Add(0, [&] { return OtherNotationHint(true, where); });
        collected.Alone = true;
        return;
    }
    PostfixHints(tokens, collected.Hints);
    collected.Origin = std::move(tokens.Origin);
}

}  // namespace

std::vector<std::string> FormulaHints(std::string_view Formula, bool Postfix, HintsFor Where)
{
    Collected collected;
    Collect(Formula, Postfix, Where, collected);
    return collected.Hints.Lines();
}

std::string WholeFormulaRewrite(std::string_view Formula, bool Postfix)
{
    Collected collected;
    Collect(Formula, Postfix, HF_Window, collected);
    if (collected.Alone)
        return {};
    std::string rewrite = Rewriter(Formula, collected.Origin, collected.Hints.TakeEdits()).Text();
    // What an edit at the start left of the formula's blanks there ("z = x*y" is "x*y").
    const std::size_t blanks = std::min(Formula.find_first_not_of(' '), Formula.size());
    const std::size_t kept = std::min(rewrite.find_first_not_of(' '), rewrite.size());
    if (kept > blanks)
        rewrite.erase(blanks, kept - blanks);
    // The rewrite is offered only where it is a whole formula itself.
    return rewrite.empty() || !IsWhole(rewrite, Postfix) ? std::string() : rewrite;
}

}  // namespace quorvane
