#include "plot/modFormulaHints.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

#include <calcwright/CParser.h>
#include <calcwright/Functions.h>

#include "shell/modCodePage.h"

namespace quorvane {

namespace {

// The language's terms besides its functions, which come from the parser library.
constexpr FormulaTerm kOtherTerms[] = {
    {FK_Constant, "P", "", -1, "3.1415926535, near pi (ATN(1)*4 is pi in full)"},
    {FK_Constant, "E", "", -1, "2.718, near e (EXP(1) is e in full)"},
    {FK_Operator, "&", "&&", 3, "bitwise and of the operands rounded to 32-bit integers: 6&3 is 2"},
    {FK_Operator, "|", "||", 3, "bitwise or of the operands rounded to 32-bit integers: 6|3 is 7"},
    {FK_Operator, "\xB0", "^^", 3, "bitwise exclusive or of the operands rounded to 32-bit integers: 6^^3 is 5"},
    {FK_Operator, "^", "", 2, "power: 2^10 is 1024; a negative base takes only whole powers"},
    {FK_Operator, "?", "", 2, "root: 9?2 is 3, the square root of 9, and 8?3 is 2; -8?3 fails"},
    {FK_Operator, "*", "", 1, "multiplication"},
    {FK_Operator, "/", "", 1, "division"},
    {FK_Operator, "\\", "", 1,
     "integer division of the operands rounded to 32-bit integers, cut towards zero: 7\\2 is 3, -7\\2 is -3"},
    {FK_Operator, "%", "", 1, "remainder of that division, with the sign of the left operand: 7%3 is 1, -7%3 is -1"},
    {FK_Operator, "+", "", 0, "addition"},
    {FK_Operator, "-", "", 0, "subtraction"},
};

// The functions in the library's order, then the other terms.
const std::vector<FormulaTerm>& Terms()
{
    static const std::vector<FormulaTerm> terms = [] {
        std::vector<FormulaTerm> all;
        for (const calcwright::FunctionInfo& function : calcwright::Functions())
            all.push_back({FK_Function, function.Name, "", -1, function.Description});
        all.insert(all.end(), std::begin(kOtherTerms), std::end(kOtherTerms));
        return all;
    }();
    return terms;
}

constexpr std::size_t npos = std::string::npos;

// The points at which a formula is tried in either notation.
constexpr std::array<std::pair<double, double>, 4> kCheckPoints = {{{0.5, 1.5}, {2, 3}, {-1.5, 2.5}, {3.5, -0.5}}};

const std::string& OperatorCharacters()
{
    static const std::string characters = [] {
        std::string text;
        for (const FormulaTerm& term : Terms())
            if (term.Kind == FK_Operator)
                text += term.Name;
        return text;
    }();
    return characters;
}

// "SIN COS TAN ATN EXP LN LOG SGN FIX ABS SQR NOT"
const std::string& FunctionList()
{
    static const std::string list = [] {
        std::string text;
        for (const FormulaTerm& term : Terms())
            if (term.Kind == FK_Function)
                text += (text.empty() ? "" : " ") + std::string(term.Name);
        return text;
    }();
    return list;
}

// Names from other languages for functions the evaluator has under another name.
struct Alias {
    std::string_view name;
    std::string_view function;
};
constexpr Alias kAliases[] = {
    {"SQRT", "SQR"}, {"ATAN", "ATN"}, {"ARCTAN", "ATN"}, {"SIGN", "SGN"}, {"INT", "FIX"}, {"TRUNC", "FIX"},
};

bool IsSign(char c) { return c == '+' || c == '-'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsDigitOrPoint(char c) { return IsDigit(c) || c == '.'; }
bool IsOperator(char c) { return OperatorCharacters().find(c) != std::string::npos; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsBracket(char c) { return c == '(' || c == ')'; }
// A character the infix tokenizer puts into a number or a name.
bool IsNameCharacter(char c) { return !IsOperator(c) && !IsBracket(c); }

int32_t LevelOf(char op)
{
    for (const FormulaTerm& term : Terms())
        if (term.Kind == FK_Operator && term.Name.size() == 1 && term.Name[0] == op)
            return term.Level;
    return 4;
}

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
    for (const FormulaTerm& term : Terms())
        if (term.Kind == FK_Function && upper == term.Name)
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

// A hint as it is shown: UTF-8, with the formula's control characters escaped.
std::string HintText(const std::string& line) { return PrintableText(Utf8FromAnsi(line)); }

// Pieces of the formula (and the characters put between them) as one quote of a hint, as
// QuotedPiece shows their text joined. Only the characters shown are copied, so that a hint
// about a bracket of a million characters costs no more than one about a short one.
std::string Quoted(std::initializer_list<std::string_view> pieces)
{
    std::size_t total = 0;
    for (const std::string_view piece : pieces)
        total += piece.size();
    std::string quote;
    if (total <= kMaxQuotedCharacters) {
        quote.reserve(total);
        for (const std::string_view piece : pieces)
            quote += piece;
        return quote;
    }
    std::size_t wanted = kQuotedEndCharacters;
    for (const std::string_view piece : pieces) {
        const std::size_t taken = std::min(wanted, piece.size());
        quote += piece.substr(0, taken);
        wanted -= taken;
    }
    quote += kQuoteEllipsis;
    const std::size_t tailStart = quote.size();
    wanted = kQuotedEndCharacters;
    for (auto piece = std::rbegin(pieces); piece != std::rend(pieces) && wanted > 0; ++piece) {
        const std::size_t taken = std::min(wanted, piece->size());
        quote.insert(tailStart, piece->substr(piece->size() - taken));
        wanted -= taken;
    }
    return quote;
}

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

// The infix text as the parser tokenizes it: blanks removed, doubled operators replaced; and
// for every character its index in the formula given.
struct InfixText {
    std::string text;
    std::vector<std::size_t> origin;
};

void ReplaceInPlace(InfixText& prepared, std::string_view from, char to)
{
    if (prepared.text.find(from) == npos)
        return;
    InfixText result;
    result.text.reserve(prepared.text.size());
    result.origin.reserve(prepared.origin.size());
    for (std::size_t i = 0; i < prepared.text.size();) {
        if (prepared.text.compare(i, from.size(), from) == 0) {
            result.text += to;
            result.origin.push_back(prepared.origin[i]);
            i += from.size();
        } else {
            result.text += prepared.text[i];
            result.origin.push_back(prepared.origin[i]);
            ++i;
        }
    }
    prepared = std::move(result);
}

InfixText PrepareInfix(std::string_view formula)
{
    InfixText prepared;
    prepared.text.reserve(formula.size());
    prepared.origin.reserve(formula.size());
    for (std::size_t i = 0; i < formula.size(); ++i)
        if (formula[i] != ' ') {
            prepared.text += formula[i];
            prepared.origin.push_back(i);
        }
    ReplaceInPlace(prepared, "&&", '&');
    ReplaceInPlace(prepared, "||", '|');
    ReplaceInPlace(prepared, "^^", '\xB0');
    return prepared;
}

// The brackets of a text that holds no ")" closing no "(": for every "(" the index just past
// the ")" that closes it, the end of the text when none does (the parser closes open brackets
// at the end); for every ")" the index of its "(".
class Brackets {
public:
    explicit Brackets(const std::string& text) : m_Match(text.size(), npos), m_Size(text.size())
    {
        std::vector<std::size_t> open;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '(') {
                open.push_back(i);
            } else if (text[i] == ')' && !open.empty()) {
                m_Match[open.back()] = i + 1;
                m_Match[i] = open.back();
                open.pop_back();
            }
        }
        for (std::size_t at : open)
            m_Match[at] = m_Size;
    }

    std::size_t End(std::size_t open) const { return m_Match[open]; }
    std::size_t Open(std::size_t close) const { return m_Match[close]; }

private:
    std::vector<std::size_t> m_Match;
    std::size_t m_Size;
};

// The end of the operand that starts at From: its signs, then a bracket, or a number or name
// and, for a function, its bracket.
std::size_t OperandEnd(const std::string& text, const Brackets& brackets, std::size_t from)
{
    std::size_t i = from;
    while (i < text.size() && IsSign(text[i]))
        ++i;
    if (i < text.size() && text[i] == '(')
        return brackets.End(i);
    const std::size_t name = i;
    while (i < text.size() && IsNameCharacter(text[i]))
        ++i;
    if (i > name && i < text.size() && text[i] == '(')
        return brackets.End(i);
    return i == name ? from : i;
}

// The start of the operand that ends at To: a bracket with the function name in front of it,
// or a number or name.
std::size_t OperandStart(const std::string& text, const Brackets& brackets, std::size_t to)
{
    std::size_t i = to;
    if (i > 0 && text[i - 1] == ')')
        i = brackets.Open(i - 1);
    while (i > 0 && IsNameCharacter(text[i - 1]))
        --i;
    return i;
}

const std::string kUnknownPasses = "an unknown function passes its argument through";

std::string UnknownFunctionAdvice(std::string_view name)
{
    return Quoted({name}) + " is no function the evaluator knows, and " + kUnknownPasses;
}

// "-1*F(x)" where the product binds as the negated call would; in brackets after operators that
// bind tighter than "*" or take the product's left side apart ("/", "\", "%").
std::string NegatedCall(const std::string& text, std::size_t runStart, std::string_view name, std::string_view args)
{
    const bool bare = runStart == 0 || std::string_view("(+-*").find(text[runStart - 1]) != npos;
    return bare ? Quoted({"-1*", name, args}) : Quoted({"(-1*", name, args, ")"});
}

// Infix: a pass over the text that follows the parser's tokenizer rule by rule and keeps
// track of where a sign of an operand came from and where it went.
class InfixLint {
public:
    InfixLint(std::string text, HintList& hints) : m_Text(std::move(text)), m_Brackets(m_Text), m_Hints(hints) {}

    void Run()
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
                return;  // an invalid term: the parser stops here
            }
        }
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

    std::size_t BracketEnd(std::size_t open) const { return m_Brackets.End(open); }

    bool StartsGroup(std::size_t runStart) const { return runStart == 0 || m_Text[runStart - 1] == '('; }

    bool OnlyBetween(std::size_t from, std::size_t to, char c) const
    {
        for (std::size_t i = from; i < to; ++i)
            if (m_Text[i] != c)
                return false;
        return true;
    }

    std::string_view View(std::size_t from, std::size_t to) const
    {
        return std::string_view(m_Text).substr(from, to - from);
    }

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
            } else if (m_Sign->tracked && m_Sign->ch == '-' && i < BracketEnd(m_Sign->open)) {
                // "-(-x)": the sign inside takes the place of the one in front of the bracket.
                Report(m_Sign->runStart, [&] {
                    const std::string_view bracket = View(m_Sign->open, BracketEnd(m_Sign->open));
                    return Quoted({View(m_Sign->runStart, m_Sign->open), bracket}) + " is read as " +
                           Quoted({bracket}) +
                           ": a sign in front of \"(\" goes to the first number or name inside, and the "
                           "sign there takes its place; write " +
                           NegatedBracket(m_Sign->runStart, bracket);
                });
            }
        }
        m_Pending.assign(1, ch);
        m_Sign = Sign{runStart, i, ch};
    }

    std::string NegatedBracket(std::size_t runStart, std::string_view bracket) const
    {
        return StartsGroup(runStart) ? Quoted({"0-", bracket}) : Quoted({"(0-", bracket, ")"});
    }

    // The number or name ending at Last is complete.
    void OperandEnds(std::size_t last)
    {
        if (m_Joined && m_Joined->tracked && m_Joined->ch == '-') {
            if (m_Joined->open == npos) {
                PowerBase(m_Joined->at + 1, last + 1, false);
            } else {
                const std::size_t end = BracketEnd(m_Joined->open);
                // "-(2)" and "-((x))" are what they mean: the operand is all the bracket holds.
                const bool alone = OnlyBetween(m_Joined->open, m_JoinAt, '(') && OnlyBetween(last + 1, end, ')');
                if (m_JoinAt < end && !alone) {
                    Report(m_Joined->runStart, [&] {
                        const std::string_view bracket = View(m_Joined->open, end);
                        const std::size_t at = m_JoinAt - m_Joined->open;
                        return Quoted({View(m_Joined->runStart, m_Joined->open), bracket}) + " is read as " +
                               Quoted({bracket.substr(0, at), "-", bracket.substr(at)}) +
                               ": a sign in front of \"(\" goes only to the first number or name inside; write " +
                               NegatedBracket(m_Joined->runStart, bracket);
                    });
                } else if (m_JoinAt < end) {
                    PowerBase(m_Joined->open, end, true);
                }
            }
        }
        Done();
    }

    // "-x^2", "-(x)^2": the joined sign's operand, from Base to BaseEnd, is the base of a power
    // or a root, which the sign goes to before the power is taken. Only where nothing before
    // the sign takes the operand first (a power's exponent, a bitwise operand).
    void PowerBase(std::size_t base, std::size_t baseEnd, bool bracket)
    {
        const Sign& sign = *m_Joined;
        const std::string& t = m_Text;
        if (sign.runStart != sign.at || baseEnd >= t.size() || (t[baseEnd] != '^' && t[baseEnd] != '?'))
            return;
        if (sign.runStart > 0 && std::string_view("(+-*/\\%").find(t[sign.runStart - 1]) == npos)
            return;
        const std::size_t exponentEnd = OperandEnd(t, m_Brackets, baseEnd + 1);
        if (exponentEnd == baseEnd + 1)
            return;  // no exponent: the evaluation fails
        Report(sign.runStart, [&] {
            const std::string_view operand = View(base, exponentEnd);
            // "-(x)^2": the sign goes into the bracket, onto the operand.
            const std::string reading = bracket ? Quoted({View(base, m_JoinAt), "-", View(m_JoinAt, exponentEnd)})
                                                : Quoted({"(-", View(base, baseEnd), ")", View(baseEnd, exponentEnd)});
            return Quoted({"-", operand}) + " is read as " + reading + ": a sign in front of the base of \"" +
                   t[baseEnd] + "\" goes to the base alone, before the " + (t[baseEnd] == '^' ? "power" : "root") +
                   "; write " + NegatedBracket(sign.runStart, operand);
        });
    }

    // The name ending at I stands in front of "(": a function call.
    void FunctionEnds(std::size_t i)
    {
        const bool signedName = IsSign(m_Pending[0]);
        const std::size_t nameStart = signedName ? m_JoinAt : m_NameStart;
        const std::string_view name = View(nameStart, i + 1);
        const std::size_t argsEnd = BracketEnd(i + 1);
        const std::string_view args = View(i + 1, argsEnd);
        const bool known = IsKnownFunction(name);
        const std::string_view alias = AliasOf(name);
        const auto unknown = [&] {
            return Quoted({name, args}) + " is read as " + Quoted({args}) + ": " + UnknownFunctionAdvice(name) +
                   Suggestion(alias, args);
        };

        if (signedName && m_Joined && m_Joined->tracked && m_Joined->open != npos) {
            // "-(SIN(x)+1)": the sign goes into the bracket and onto the name.
            Report(m_Joined->runStart, [&] {
                const std::string_view bracket = View(m_Joined->open, BracketEnd(m_Joined->open));
                const std::string reading =
                    Quoted({bracket.substr(0, nameStart - m_Joined->open), bracket.substr(i + 1 - m_Joined->open)});
                return Quoted({View(m_Joined->runStart, m_Joined->open), bracket}) + " is read as " + reading +
                       ": a sign in front of \"(\" joins the function name inside, and " +
                       Quoted({std::string_view(&m_Joined->ch, 1), name}) + " names no function, so " + kUnknownPasses +
                       "; write " +
                       (m_Joined->ch == '-' ? NegatedBracket(m_Joined->runStart, bracket) : Quoted({bracket}));
            });
            if (!known)
                Report(nameStart, unknown);
        } else if (signedName && m_Joined && m_Joined->tracked) {
            const char sign = m_Joined->ch;
            const std::size_t runStart = m_Joined->runStart;
            Report(runStart, [&] {
                const std::string written = Quoted({View(runStart, argsEnd)}) + " is read as " + Quoted({args}) + ": ";
                if (known) {
                    return written + "with the sign in front, " + Quoted({std::string_view(&sign, 1), name}) +
                           " names no function, and " + kUnknownPasses + "; write " +
                           (sign == '-' ? NegatedCall(m_Text, runStart, name, args) : Quoted({name, args}));
                }
                std::string advice = UnknownFunctionAdvice(name);
                if (alias.empty()) {
                    advice += "; the functions are " + FunctionList();
                } else {
                    advice +=
                        "; write " + (sign == '-' ? NegatedCall(m_Text, runStart, alias, args) : Quoted({alias, args}));
                }
                return written + advice;
            });
        } else if (!signedName && !known) {
            Report(nameStart, unknown);
        }
        Done();
    }

    static std::string Suggestion(std::string_view alias, std::string_view args)
    {
        if (alias.empty())
            return "; the functions are " + FunctionList();
        return "; write " + Quoted({alias, args});
    }

    void Done()
    {
        m_Pending.clear();
        m_Joined.reset();
    }

    template <class Make>
    void Report(std::size_t at, Make&& make)
    {
        m_Hints.Add(at, std::forward<Make>(make));
    }

    std::string m_Text;
    Brackets m_Brackets;
    std::string m_Pending;         // the parser's number or name text so far
    std::optional<Sign> m_Sign;    // a sign that is all of m_Pending
    std::optional<Sign> m_Joined;  // the sign m_Pending starts with
    std::size_t m_JoinAt = 0;      // where its operand starts
    std::size_t m_NameStart = 0;   // where an unsigned name starts
    HintList& m_Hints;
};

// ---- the infix tokens, for the hints that look at operands and operators --------------------

enum TokenKind : int32_t { TK_Number, TK_Name, TK_Function, TK_Operator, TK_Open, TK_Close };

// One token of the parser's tokenizer; an operand's text runs from Start to End, with its sign
// when the sign stands right in front of it.
struct Token {
    TokenKind kind;
    std::size_t start;
    std::size_t end;
};

// The tokens of a text that parses, by the parser's rules.
std::vector<Token> InfixTokens(const std::string& t)
{
    std::vector<Token> tokens;
    tokens.reserve(t.size());  // at most one a character
    std::string pending;
    std::size_t pendingStart = 0;
    bool ended = false;
    const auto append = [&](std::size_t i) {
        if (pending.empty() || (pending.size() == 1 && IsSign(pending[0]) && pendingStart + 1 != i))
            pendingStart = i;  // a sign that stands elsewhere ("-(x") is not part of the text
        pending += t[i];
    };
    for (std::size_t i = 0; i < t.size(); ++i) {
        const char ch = t[i];
        const bool atEnd = i + 1 == t.size();
        const char next = atEnd ? '\0' : t[i + 1];
        if (IsDigitOrPoint(ch)) {
            append(i);
            ended = true;
            if (!atEnd && IsDigitOrPoint(next))
                continue;
            tokens.push_back({TK_Number, pendingStart, i + 1});
            pending.clear();
        } else if (IsSign(ch) && !ended) {
            pending.assign(1, ch);
            pendingStart = i;
        } else if (IsOperator(ch)) {
            tokens.push_back({TK_Operator, i, i + 1});
            ended = false;
        } else if (ch == '(') {
            tokens.push_back({TK_Open, i, i + 1});
            ended = false;
        } else if (ch == ')') {
            tokens.push_back({TK_Close, i, i + 1});
            ended = true;
        } else {
            append(i);
            ended = true;
            if (!atEnd && !IsOperator(next) && !IsBracket(next))
                continue;
            if ((pending.size() == 2 && IsSign(pending[0])) || pending.size() == 1)
                tokens.push_back({TK_Name, pendingStart, i + 1});
            else if (next == '(')
                tokens.push_back({TK_Function, pendingStart, i + 1});
            else
                return tokens;  // an invalid term
            pending.clear();
        }
    }
    return tokens;
}

bool EndsOperand(TokenKind kind) { return kind == TK_Number || kind == TK_Name || kind == TK_Close; }
bool StartsOperand(TokenKind kind)
{
    return kind == TK_Number || kind == TK_Name || kind == TK_Function || kind == TK_Open;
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

// The hints that look at the tokens of a text that parses and holds no ")" closing no "(":
// operands side by side, exponent notation, and an operator that takes all before it.
class TokenLint {
public:
    TokenLint(const std::string& text, HintList& hints)
        : m_Text(text), m_Brackets(text), m_Tokens(InfixTokens(text)), m_Hints(hints)
    {
    }

    void Run()
    {
        SideBySide();
        Levels();
    }

private:
    std::string_view View(std::size_t from, std::size_t to) const
    {
        return std::string_view(m_Text).substr(from, to - from);
    }
    std::string TokenText(std::size_t k) const { return std::string(View(m_Tokens[k].start, m_Tokens[k].end)); }
    bool Adjacent(std::size_t k) const { return k + 1 < m_Tokens.size() && m_Tokens[k].end == m_Tokens[k + 1].start; }

    // "1e5", "2.5e-3": the number at K with an exponent, and the index past it; 0 when none.
    std::size_t Exponent(std::size_t k, std::string& mantissa, int& exponent) const
    {
        if (m_Tokens[k].kind != TK_Number || !Adjacent(k))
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
        if (m_Tokens[k + 1].kind == TK_Number && after.size() >= 2 && (after[0] == 'e' || after[0] == 'E') &&
            OnlyDigits(std::string_view(after).substr(1))) {
            digits = after.substr(1);
            end = m_Tokens[k + 1].end;
        } else if (m_Tokens[k + 1].kind == TK_Name && (after == "e" || after == "E") && Adjacent(k + 1) &&
                   IsSign(m_Text[m_Tokens[k + 2].start]) && m_Tokens[k + 2].kind == TK_Operator && Adjacent(k + 2) &&
                   m_Tokens[k + 3].kind == TK_Number && OnlyDigits(TokenText(k + 3))) {
            negative = m_Text[m_Tokens[k + 2].start] == '-';
            digits = TokenText(k + 3);
            end = m_Tokens[k + 3].end;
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
        if (m_Tokens[k].kind != TK_Close)
            return m_Tokens[k].start;
        return OperandStart(m_Text, m_Brackets, m_Tokens[k].end);
    }

    // The operand that starts with token K, to its last character.
    std::size_t RightOperandEnd(std::size_t k) const
    {
        const Token& token = m_Tokens[k];
        if (token.kind == TK_Open)
            return m_Brackets.End(token.start);
        if (token.kind == TK_Function)
            return m_Brackets.End(token.end);
        return token.end;
    }

    void SideBySide()
    {
        for (std::size_t k = 0; k + 1 < m_Tokens.size(); ++k) {
            std::string mantissa;
            int exponent = 0;
            if (const std::size_t end = Exponent(k, mantissa, exponent)) {
                const std::size_t start = m_Tokens[k].end - mantissa.size();
                Report(start, [&] {
                    const std::string value = exponent >= -30 && exponent <= 30
                                                  ? DecimalText(mantissa, exponent)
                                                  : "(" + mantissa + "*10^" + std::to_string(exponent) + ")";
                    return Quoted({View(start, end)}) +
                           " is no number: the formula language has no exponent notation, and "
                           "reads " +
                           Quoted({View(m_Tokens[k].end, end)}) + " apart from " + Quoted({mantissa}) + "; write " +
                           Quoted({value});
                });
                while (k + 1 < m_Tokens.size() && m_Tokens[k + 1].start < end)
                    ++k;
                continue;
            }
            if (!EndsOperand(m_Tokens[k].kind) || !StartsOperand(m_Tokens[k + 1].kind))
                continue;
            const std::size_t start = LeftOperandStart(k);
            Report(start, [&] {
                const std::string_view left = View(start, m_Tokens[k].end);
                const std::string_view right = View(m_Tokens[k + 1].start, RightOperandEnd(k + 1));
                return Quoted({left, right}) + " has no operator between " + Quoted({left}) + " and " +
                       Quoted({right}) +
                       ": operands side by side are not multiplied, and all but the last value are dropped; write " +
                       Quoted({left, "*", right});
            });
        }
    }

    // The parser's rule for the order of operators, group by group: an operator of a lower
    // level than the one pushed last outputs every operator of its group, also those of a
    // still lower level. Where such an operator waits, the first time in a group, the
    // formula is read otherwise than the usual order.
    void Levels()
    {
        struct Waiting {
            int32_t level;
            char op;
            std::size_t end;  // just past the operator
        };
        struct Group {
            std::size_t start;
            std::vector<Waiting> stack;
            int32_t last = -1;
            bool found = false;
            bool open = false;      // found, and the end of the usual operand not met yet
            int32_t keptLevel = 0;  // the waiting operator the usual order would keep
            std::size_t keptEnd = 0;
            std::size_t takes = 0;  // the operator that takes all before it
            char tighter = 0;       // the operator pushed before it
        };
        std::vector<Group> groups(1, Group{0, {}});
        const auto finish = [&](Group& g, std::size_t end) {
            if (!g.open)
                return;
            g.open = false;
            Report(g.start, [&] {
                return Quoted({View(g.start, end)}) + " is read as " +
                       Quoted({"(", View(g.start, g.takes), ")", View(g.takes, end)}) +
                       ": an operator after a tighter one (\"" + m_Text[g.takes] + "\" after \"" + g.tighter +
                       "\") takes all before it as its left side; write " +
                       Quoted({View(g.start, g.keptEnd), "(", View(g.keptEnd, end), ")"});
            });
        };
        for (const Token& token : m_Tokens) {
            if (token.kind == TK_Open) {
                groups.push_back(Group{token.end, {}});
                continue;
            }
            if (token.kind == TK_Close) {
                finish(groups.back(), token.start);
                if (groups.size() > 1)
                    groups.pop_back();
                continue;
            }
            if (token.kind != TK_Operator)
                continue;
            Group& g = groups.back();
            const char op = m_Text[token.start];
            const int32_t level = LevelOf(op);
            if (g.open && level <= g.keptLevel)
                finish(g, token.start);
            if (level < g.last) {
                if (!g.found) {
                    for (auto it = g.stack.rbegin(); it != g.stack.rend(); ++it) {
                        if (it->level < level) {
                            // "0-x^2*3" is (0-x^2)*3, the same as 0-(x^2*3): a product taken
                            // of a sum or difference with 0 keeps its value.
                            if (it->end == g.start + 2 && m_Text[g.start] == '0' && level == 1)
                                break;
                            g.found = g.open = true;
                            g.keptLevel = it->level;
                            g.keptEnd = it->end;
                            g.takes = token.start;
                            g.tighter = g.stack.back().op;
                            break;
                        }
                    }
                }
                g.stack.clear();
            } else if (level == g.last) {
                g.stack.pop_back();
            }
            g.stack.push_back({level, op, token.end});
            g.last = level;
        }
        while (!groups.empty()) {
            finish(groups.back(), m_Text.size());
            groups.pop_back();
        }
    }

    template <class Make>
    void Report(std::size_t at, Make&& make)
    {
        m_Hints.Add(at, std::forward<Make>(make));
    }

    const std::string& m_Text;
    Brackets m_Brackets;
    std::vector<Token> m_Tokens;
    HintList& m_Hints;
};

// ---- the brackets the parser closes or leaves out -------------------------------------------

// "the \")\" at character 7": a position in the formula given, from 1.
std::string CharacterAt(const InfixText& prepared, std::size_t at)
{
    return "character " + std::to_string(prepared.origin[at] + 1);
}

// The index of the first ")" that closes no "(": the parser ends the formula there.
std::size_t StrayBracket(const std::string& text)
{
    std::size_t depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '(') {
            ++depth;
        } else if (text[i] == ')') {
            if (depth == 0)
                return i;
            --depth;
        }
    }
    return npos;
}

void StrayBracketHint(const InfixText& prepared, std::size_t stray, HintList& hints)
{
    hints.Add(stray, [&] {
        const std::string& text = prepared.text;
        // The formula without the brackets that close nothing.
        std::string without;
        std::size_t depth = 0;
        for (char c : text) {
            if (c == ')' && depth == 0)
                continue;
            depth += c == '(' ? 1 : 0;
            depth -= c == ')' ? 1 : 0;
            without += c;
        }
        const std::string_view reading = std::string_view(text).substr(0, stray);
        const std::string_view after = std::string_view(text).substr(stray + 1);
        // Before the bracket only signs, which no operand takes: the formula has no program.
        const bool nothing = reading.find_first_not_of("+-") == npos;
        std::string line = Quoted({text}) + (nothing ? " computes nothing" : " is read as " + Quoted({reading})) +
                           ": the \")\" at " + CharacterAt(prepared, stray) +
                           " closes no \"(\", so the formula ends there";
        if (!after.empty())
            line += ", and " + Quoted({after}) + " after it is left out; add the \"(\" it closes, or";
        else
            line += ";";
        line += without.empty() ? " leave it out" : " write " + Quoted({without});
        return line;
    });
}

void UnclosedBracketHint(const InfixText& prepared, const std::string& text, HintList& hints)
{
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '(')
            open.push_back(i);
        else if (text[i] == ')' && !open.empty())
            open.pop_back();
    }
    if (open.empty())
        return;
    std::size_t start = open.front();
    while (start > 0 && IsNameCharacter(text[start - 1]))
        --start;
    // A "(" that is the last token, but for signs waiting for an operand, holds the number 0.
    const std::size_t last = text.find_last_not_of("+-");
    const std::string zero = last != npos && text[last] == '(' ? "0" : "";
    hints.Add(start, [&] {
        const std::string_view piece = std::string_view(text).substr(start);
        const std::string closing(open.size(), ')');
        std::string line = Quoted({piece}) + " is read as " + Quoted({piece, zero, closing}) + ": ";
        if (open.size() == 1)
            line += "the \"(\" at " + CharacterAt(prepared, open.front()) +
                    " is not closed, so the formula closes it at its end";
        else
            line += std::to_string(open.size()) + " brackets are not closed, the first at " +
                    CharacterAt(prepared, open.front()) + ", so the formula closes them at its end";
        return line;
    });
}

// ---- spellings of other languages, in formulas that parse or not -----------------------------

// "**" for a power, and "pi" for the constant P. Pi for the whole text, which the tokenizer
// reads to its end; Power for the part the parser converts.
void SpellingHints(const std::string& text, bool power, bool pi, HintList& hints)
{
    const Brackets brackets(text);
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (power && text[i] == '*' && text[i + 1] == '*') {
            const std::size_t start = OperandStart(text, brackets, i);
            const std::size_t end = OperandEnd(text, brackets, i + 2);
            const std::string reason = "two multiplications in a row, and the second lacks an operand; write ";
            if (start == i || end == i + 2)
                hints.Add(i, [&] { return "** is no power: it is " + reason + "^"; });
            else
                hints.Add(start, [&] {
                    const std::string_view all(text);
                    return Quoted({all.substr(start, end - start)}) + " is no power: \"**\" is " + reason +
                           Quoted({all.substr(start, i - start), "^", all.substr(i + 2, end - i - 2)});
                });
            ++i;
            continue;
        }
        if (!pi || (text[i] != 'p' && text[i] != 'P') || (text[i + 1] != 'i' && text[i + 1] != 'I'))
            continue;
        const bool alone =
            (i == 0 || IsOperator(text[i - 1]) || IsBracket(text[i - 1]) || IsDigitOrPoint(text[i - 1])) &&
            (i + 2 == text.size() || IsOperator(text[i + 2]) || text[i + 2] == ')');
        if (alone)
            hints.Add(i, [&] {
                return text.substr(i, 2) + " is no constant: a name of two or more letters is a function and must be "
                                           "followed by \"(\", so the formula does not parse; write P (3.1415926535)";
            });
    }
}

// ---- postfix ---------------------------------------------------------------------------------

// Postfix: the tokens that name no function (two or more characters starting with a letter,
// after an optional sign), "**" and "pi".
void LintPostfix(std::string_view formula, HintList& hints)
{
    std::string text = ReplaceAll(ReplaceDoubledOperators(formula), "  ", " ");
    const std::size_t first = text.find_first_not_of(' ');
    if (first == npos)
        return;
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);

    std::size_t pos = 0;
    for (;;) {
        const std::size_t found = text.find(' ', pos);
        const std::string token = text.substr(pos, found == npos ? npos : found - pos);
        const bool signedName = !token.empty() && IsSign(token[0]);
        const std::string name = signedName ? token.substr(1) : token;
        if (token == "**") {
            hints.Add(pos, [&] {
                return "** takes its argument unchanged: \"**\" is no operator (the power is ^), and " +
                       kUnknownPasses + "; write ^";
            });
        } else if (Upper(name) == "PI") {
            hints.Add(pos, [&] {
                return token + " takes its argument unchanged: " + name +
                       " is no constant but a function name the evaluator does not know; write " +
                       (signedName ? token.substr(0, 1) : "") + "P (3.1415926535)";
            });
        } else if (token.size() >= 2 && !name.empty() && IsLetter(name[0]) && !(signedName && name.size() == 1)) {
            const std::string_view alias = AliasOf(name);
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
        if (found == npos)
            return;
        pos = found + 1;
    }
}

// ---- the other notation ------------------------------------------------------------------------

// How many of the check points the formula computes without an error; -1 when it does not
// parse.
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

std::vector<std::string> BlankSeparated(std::string_view formula)
{
    std::vector<std::string> tokens;
    const std::string text = ReplaceDoubledOperators(formula);
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t end = std::min(text.find(' ', pos), text.size());
        if (end > pos)
            tokens.push_back(text.substr(pos, end - pos));
        pos = end + 1;
    }
    return tokens;
}

// A number as the postfix notation writes it: "2", "-1.5", "1E3".
bool IsPostfixNumber(std::string_view token)
{
    std::size_t i = IsSign(token[0]) ? 1 : 0;
    const std::size_t digitsStart = i;
    std::size_t digits = 0, points = 0;
    for (; i < token.size() && IsDigitOrPoint(token[i]); ++i)
        (token[i] == '.' ? points : digits) += 1;
    if (digits == 0 || points > 1 || i == digitsStart)
        return false;
    if (i == token.size())
        return true;
    if (std::string_view("eEdD").find(token[i]) == npos)
        return false;
    ++i;
    if (i < token.size() && IsSign(token[i]))
        ++i;
    return OnlyDigits(token.substr(i));
}

// Blank-separated numbers, names, operators and functions, each operator and function after
// its operands, ending with one value: "x y *", "2 x SIN +".
bool LooksLikePostfix(std::string_view formula)
{
    const std::vector<std::string> tokens = BlankSeparated(formula);
    if (tokens.size() < 2)
        return false;
    std::size_t depth = 0;
    bool operation = false;
    for (const std::string& token : tokens) {
        operation = false;
        if (token.size() == 1 && IsBracket(token[0])) {
            return false;
        } else if (IsPostfixNumber(token) || (token.size() == 2 && IsSign(token[0]) && IsNameCharacter(token[1])) ||
                   (token.size() == 1 && !IsOperator(token[0]))) {
            ++depth;
        } else if (token.size() == 1) {  // an operator
            if (depth < 2)
                return false;
            --depth;
            operation = true;
        } else {  // a function
            const std::size_t name = IsSign(token[0]) ? 1 : 0;
            if (depth < 1 || !IsLetter(token[name]) ||
                !std::all_of(token.begin() + static_cast<std::ptrdiff_t>(name), token.end(), IsNameCharacter))
                return false;
            operation = true;
        }
    }
    return depth == 1 && operation;
}

// An operator between operands ("x*y", "x * y") or a function's bracket ("SIN(x)").
bool LooksLikeInfix(std::string_view formula)
{
    const std::string text = ReplaceDoubledOperators(formula);
    const auto endsOperand = [](char c) { return c != ' ' && c != '(' && !IsOperator(c); };
    const auto startsOperand = [](char c) { return c != ' ' && c != ')' && (!IsOperator(c) || IsSign(c)); };
    for (std::size_t i = 1; i + 1 < text.size(); ++i)
        if (IsOperator(text[i]) && endsOperand(text[i - 1]) && startsOperand(text[i + 1]))
            return true;
    for (std::size_t i = 1; i < text.size(); ++i)
        if (text[i] == '(' && IsLetter(text[i - 1]))
            return true;
    const std::vector<std::string> tokens = BlankSeparated(formula);
    for (std::size_t k = 1; k + 1 < tokens.size(); ++k)
        if (tokens[k].size() == 1 && IsOperator(tokens[k][0]) && endsOperand(tokens[k - 1].back()) &&
            startsOperand(tokens[k + 1][0]) && !(tokens[k + 1].size() == 1 && IsOperator(tokens[k + 1][0])))
            return true;
    return false;
}

std::string OtherNotationHint(bool postfix, HintsFor where)
{
    const std::string head = postfix ? "the formula looks like infix notation, which the postfix notation selected "
                                       "cannot compute; "
                                     : "the formula looks like postfix notation, which the infix notation selected "
                                       "cannot compute; ";
    if (where == HF_Renderer)
        return head + (postfix ? "leave out --postfix" : "give --postfix");
    return head + (postfix ? "choose Settings: Use Infix Notation" : "choose Settings: Use Postfix Notation");
}

}  // namespace

std::span<const FormulaTerm> FormulaFunctions() { return Terms(); }

std::string QuotedPiece(std::string_view Piece) { return Quoted({Piece}); }

std::vector<std::string> FormulaHints(std::string_view Formula, bool Postfix, HintsFor Where)
{
    if (Formula.find_first_not_of(' ') == std::string_view::npos)
        return {};
    const std::string formula(Formula);
    HintList hints;
    if (Postfix) {
        if (ComputedPoints(formula, true) == 0 && LooksLikeInfix(formula) && ComputedPoints(formula, false) > 0)
            return {OtherNotationHint(true, Where)};
        LintPostfix(formula, hints);
        return hints.Lines();
    }
    const int computed = ComputedPoints(formula, false);
    if (computed <= 0 && LooksLikePostfix(formula) && ComputedPoints(formula, true) > 0)
        return {OtherNotationHint(false, Where)};

    const InfixText prepared = PrepareInfix(formula);
    const std::size_t stray = StrayBracket(prepared.text);
    const std::string text = prepared.text.substr(0, stray);
    SpellingHints(text, true, false, hints);
    SpellingHints(prepared.text, false, true, hints);
    if (computed >= 0) {
        InfixLint(text, hints).Run();
        TokenLint(text, hints).Run();
        if (stray != npos)
            StrayBracketHint(prepared, stray, hints);
        else
            UnclosedBracketHint(prepared, text, hints);
    }
    return hints.Lines();
}

}  // namespace quorvane
