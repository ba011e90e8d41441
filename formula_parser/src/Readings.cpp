#include "calcwright/Readings.h"

#include <optional>
#include <string>

#include "FormItem.h"
#include "Text1252.h"
#include "Tokenizer.h"
#include "calcwright/Functions.h"

namespace calcwright {

namespace {

using detail::FormItems;

bool IsKnownFunction(std::string_view name)
{
    for (const FunctionInfo& function : Functions()) {
        if (function.Name.size() != name.size())
            continue;
        std::size_t i = 0;
        while (i < name.size() && detail::Upper1252(name[i]) == function.Name[i])
            ++i;
        if (i == name.size())
            return true;
    }
    return false;
}

// ReplaceAll (Tokenizer.h) on a text that knows where each character came from: a replacement
// takes the positions of the characters it replaces, from the first on.
void ReplaceAll(FormulaText& text, std::string_view from, std::string_view to)
{
    if (from.empty() || text.Text.find(from) == std::string::npos)
        return;
    FormulaText result;
    result.Text.reserve(text.Text.size());
    result.Origin.reserve(text.Origin.size());
    std::size_t pos = 0;
    for (std::size_t found; (found = text.Text.find(from, pos)) != std::string::npos;) {
        result.Text.append(text.Text, pos, found - pos);
        result.Origin.insert(result.Origin.end(), text.Origin.begin() + static_cast<std::ptrdiff_t>(pos),
                             text.Origin.begin() + static_cast<std::ptrdiff_t>(found));
        for (std::size_t k = 0; k < to.size(); ++k) {
            result.Text += to[k];
            result.Origin.push_back(text.Origin[found + (k < from.size() ? k : from.size() - 1)]);
        }
        pos = found + from.size();
    }
    result.Text.append(text.Text, pos, std::string::npos);
    result.Origin.insert(result.Origin.end(), text.Origin.begin() + static_cast<std::ptrdiff_t>(pos),
                         text.Origin.end());
    text.Text = std::move(result.Text);
    text.Origin = std::move(result.Origin);
}

void ReplaceDoubledOperators(FormulaText& text)
{
    for (const auto& [from, to] : detail::kDoubledOperators)
        ReplaceAll(text, from, to);
}

// PrepareInfix with the origin of every character.
FormulaText InfixText(std::string_view formula)
{
    FormulaText text;
    text.Text.reserve(formula.size());
    text.Origin.reserve(formula.size());
    for (std::size_t i = 0; i < formula.size(); ++i) {
        if (formula[i] != ' ') {
            text.Text += formula[i];
            text.Origin.push_back(i);
        }
    }
    ReplaceDoubledOperators(text);
    return text;
}

// PreparePostfix with the origin of every character.
FormulaText PostfixText(std::string_view formula, std::string_view delimiter)
{
    FormulaText text;
    text.Text = formula;
    text.Origin.resize(formula.size());
    for (std::size_t i = 0; i < formula.size(); ++i)
        text.Origin[i] = i;
    ReplaceDoubledOperators(text);
    ReplaceAll(text, std::string(delimiter) + std::string(delimiter), delimiter);
    const std::size_t first = text.Text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    const std::size_t last = text.Text.find_last_not_of(' ');
    text.Text = text.Text.substr(first, last - first + 1);
    text.Origin.assign(text.Origin.begin() + static_cast<std::ptrdiff_t>(first),
                       text.Origin.begin() + static_cast<std::ptrdiff_t>(last + 1));
    return text;
}

bool EndsOperand(TokenKind kind) { return kind == TK_Number || kind == TK_Name || kind == TK_CloseBracket; }
bool StartsOperand(TokenKind kind)
{
    return kind == TK_Number || kind == TK_Name || kind == TK_Function || kind == TK_OpenBracket;
}

// The reader of the tokenizer and the conversion (Tokenizer.h) that keeps the tokens and makes
// the readings, in indices of the read text until Finish.
//
// A sign waits for its operand from where it stands; of a run of signs the last counts, and a
// run goes on across "(" only right after the sign. While nothing but "(" and signs follow it
// the sign is followed ("tracked"); an operator or ")" first means its operand is missing.
class InfixReader {
public:
    static constexpr bool kGoesOn = true;

    InfixReader(const std::string& text, std::vector<Token>& tokens, std::vector<Reading>& readings)
        : m_Text(text), m_Tokens(tokens), m_Readings(readings)
    {
        m_Tokens.reserve(text.size());
    }

    void Gathers(std::size_t i, const std::string& pending)
    {
        if (pending.empty()) {
            m_lStart = i;
            m_lSign = kNoPosition;
        } else if (pending.size() == 1 && m_Sign) {
            // The first character after a sign alone: the signed operand starts here.
            m_Joined = m_Sign;
            m_lJoinAt = i;
            m_Sign.reset();
            m_lStart = i;
            m_lSign = m_Joined->m_lAt;
        }
    }

    void NumberEnds(std::size_t i, bool ok)
    {
        Add(TK_Number, m_lStart, i + 1, m_lSign);
        if (ok)
            OperandEnds(i);
        else
            Fails(i);
        m_Joined.reset();
    }

    void NameEnds(std::size_t i, const std::string& pending, int kind)
    {
        if (kind == 0) {
            Add(TK_Name, m_lStart, i + 1, m_lSign);
            OperandEnds(i);
        } else if (kind == 1) {
            Add(TK_Function, m_lStart, i + 1, m_lSign);
            FunctionEnds(i, pending);
        } else {
            Add(TK_Invalid, m_lStart, i + 1, m_lSign);
            Fails(i);
        }
        m_Joined.reset();
    }

    void SignWaits(std::size_t i)
    {
        std::size_t runStart = i;
        if (m_Sign) {
            if (m_Sign->m_lOpen == kNoPosition)
                runStart = m_Sign->m_lRunStart;
            else if (m_Sign->m_bTracked)
                Record({RK_SignReplaced, m_Sign->m_lAt, m_Sign->m_lRunStart, kNoPosition, i});
        }
        m_Sign = Sign{runStart, i};
    }

    void Operator(std::size_t i)
    {
        Untrack();
        Add(TK_Operator, i, i + 1, kNoPosition);
    }

    void Open(std::size_t i)
    {
        if (m_Sign && m_Sign->m_lOpen == kNoPosition) {
            if (i == m_Sign->m_lAt + 1)
                m_Sign->m_lOpen = i;
            else
                m_Sign->m_bTracked = false;
        }
        Add(TK_OpenBracket, i, i + 1, kNoPosition);
    }

    void Close(std::size_t i)
    {
        Untrack();
        Add(TK_CloseBracket, i, i + 1, kNoPosition);
    }

    // The conversion, by token indices.
    void Opens(std::size_t token) { m_Groups.push_back(token); }

    void GroupEnds(std::size_t token, bool inner)
    {
        if (inner) {
            if (token >= m_Tokens.size())
                m_Readings.push_back({RK_ClosedAtEnd, m_Tokens[m_Groups.back()].Start});
            m_Groups.pop_back();
        } else if (token < m_Tokens.size()) {
            m_lEndedAt = m_Tokens[token].Start;
            m_Readings.push_back({RK_EndedEarly, m_lEndedAt});
        }
    }

    void TakesAll(std::size_t op, std::size_t kept, std::size_t tighter)
    {
        const std::size_t groupStart = m_Groups.empty() ? 0 : m_Tokens[m_Groups.back()].Start + 1;
        m_Readings.push_back(
            {RK_TakesAllBefore, m_Tokens[op].Start, groupStart, m_Tokens[tighter].End, m_Tokens[kept].Start});
    }

    // Leaves out what the formula reads after a ")" that ends it and turns the positions into
    // positions of the formula as given.
    void Finish(const std::vector<std::size_t>& origin)
    {
        if (m_lEndedAt != kNoPosition) {
            const std::size_t end = m_lEndedAt;
            std::erase_if(m_Readings, [end](const Reading& r) {
                return r.Kind != RK_EndedEarly &&
                       ((r.Position != kNoPosition && r.Position >= end) || (r.End != kNoPosition && r.End > end) ||
                        (r.Mark != kNoPosition && r.Mark >= end));
            });
        }
        for (Reading& r : m_Readings) {
            for (std::size_t* at : {&r.Position, &r.Start, &r.Mark}) {
                if (*at != kNoPosition)
                    *at = origin[*at];
            }
            if (r.End != kNoPosition)
                r.End = origin[r.End - 1] + 1;
        }
    }

private:
    struct Sign {
        std::size_t m_lRunStart;
        std::size_t m_lAt;
        std::size_t m_lOpen = kNoPosition;  // the "(" right after it
        bool m_bTracked = true;
    };

    void Add(TokenKind kind, std::size_t start, std::size_t end, std::size_t sign)
    {
        if (!m_Tokens.empty() && EndsOperand(m_Tokens.back().Kind) && StartsOperand(kind))
            Record({RK_SideBySide, start, kNoPosition, kNoPosition, m_Tokens.back().Start});
        m_Tokens.push_back({kind, start, end, sign});
    }

    void Record(const Reading& reading)
    {
        if (!m_bFailed)
            m_Readings.push_back(reading);
    }

    void Untrack()
    {
        if (m_Sign)
            m_Sign->m_bTracked = false;
    }

    void Fails(std::size_t last)
    {
        Record({RK_FailedTerm, m_lStart, kNoPosition, last + 1, m_lStart});
        m_bFailed = true;
    }

    // The number or name ending at Last is complete.
    void OperandEnds(std::size_t last)
    {
        if (!m_Joined || !m_Joined->m_bTracked)
            return;
        if (m_Joined->m_lOpen != kNoPosition) {
            Record({RK_SignToFirstTerm, m_Joined->m_lAt, m_Joined->m_lRunStart, last + 1, m_lJoinAt});
        } else if (last + 1 < m_Text.size() && (m_Text[last + 1] == '^' || m_Text[last + 1] == '?')) {
            Record({RK_SignToBase, m_Joined->m_lAt, m_Joined->m_lRunStart, last + 1});
        }
    }

    // The name ending at I stands in front of "(".
    void FunctionEnds(std::size_t i, const std::string& pending)
    {
        const bool signedName = detail::IsSignChar(pending[0]);
        if (!signedName) {
            if (!IsKnownFunction(std::string_view(m_Text).substr(m_lStart, i + 1 - m_lStart)))
                Record({RK_UnknownName, m_lStart, kNoPosition, i + 1, m_lStart});
            return;
        }
        if (!m_Joined || !m_Joined->m_bTracked)
            return;
        const ReadingKind kind = m_Joined->m_lOpen != kNoPosition ? RK_SignToFirstTerm : RK_SignToName;
        Record({kind, m_Joined->m_lAt, m_Joined->m_lRunStart, i + 1, m_lJoinAt});
    }

    const std::string& m_Text;
    std::vector<Token>& m_Tokens;
    std::vector<Reading>& m_Readings;
    std::optional<Sign> m_Sign;    // a sign that is all of the pending text
    std::optional<Sign> m_Joined;  // the sign the pending text starts with
    std::size_t m_lJoinAt = 0;     // where its operand starts
    std::size_t m_lStart = 0;      // where the pending text's own characters start
    std::size_t m_lSign = kNoPosition;
    bool m_bFailed = false;
    std::vector<std::size_t> m_Groups;  // the "(" of each open group, as token indices
    std::size_t m_lEndedAt = kNoPosition;
};

// Tokenizes Text's formula; with Convert, a formula that parses is converted too.
bool Read(FormulaText& text, std::vector<Reading>& readings, bool convert)
{
    readings.clear();
    text.Tokens.clear();
    FormItems items;
    InfixReader reader(text.Text, text.Tokens, readings);
    const bool parses = detail::TokenizeInfix(text.Text, items, reader);
    if (parses && convert) {
        items.emplace_back();
        detail::InfixToPostfix(items, reader);
    }
    reader.Finish(text.Origin);
    return parses;
}

}  // namespace

FormulaText TokenizeInfix(std::string_view Formula)
{
    FormulaText text = InfixText(Formula);
    std::vector<Reading> readings;
    Read(text, readings, false);
    return text;
}

FormulaText TokenizePostfix(std::string_view Formula, std::string_view Delimiter)
{
    FormulaText text = PostfixText(Formula, Delimiter);
    FormItems items;
    static constexpr TokenKind kKinds[] = {TK_Number, TK_Name, TK_Function, TK_Operator};
    detail::TokenizePostfix(
        text.Text, std::string(Delimiter), items,
        [&](std::string_view token, int kind) {
            const auto start = static_cast<std::size_t>(token.data() - text.Text.data());
            text.Tokens.push_back({kKinds[kind], start, start + token.size(), kNoPosition});
        },
        true);
    return text;
}

ParseErrors ReadInfix(std::string_view Formula, std::vector<Reading>& Readings, FormulaText* Tokens)
{
    FormulaText text = InfixText(Formula);
    const bool parses = Read(text, Readings, true);
    if (Tokens)
        *Tokens = std::move(text);
    return parses ? PE_NoError : PE_InvalidTerm;
}

}  // namespace calcwright
