/*
 * Reads numbers out of text and judges whether a token is one. NumericValue pulls characters
 * through SkippingReader, then either sums up a radix integer itself or gathers a plain literal
 * for strtod_l. IsPostfixNumber is a separate, stricter scan that computes no value: "1 2" reads
 * as 12 in the first but is no number to the second.
 */
#include "NumericText.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <locale.h>
#include <stdlib.h>
#include <string>

namespace calcwright::detail {

namespace {

bool IsSkipped(char ch) noexcept { return ch == ' ' || ch == '\t' || ch == '\n'; }

bool IsDigit(char ch) noexcept { return ch >= '0' && ch <= '9'; }

// Reads characters of a text with blanks, tabs and line feeds left out.
class SkippingReader {
public:
    // Keeps a view, so the text must outlive the reader.
    explicit SkippingReader(std::string_view text) : m_Text(text) {}

    // The next character that is not skipped, or '\0' at the end.
    char Peek()
    {
        while (m_lPos < m_Text.size() && IsSkipped(m_Text[m_lPos]))
            ++m_lPos;
        return m_lPos < m_Text.size() ? m_Text[m_lPos] : '\0';
    }
    // Call Peek first: it moves m_lPos onto the character it returns, and this steps past it.
    void Next() { ++m_lPos; }

private:
    std::string_view m_Text;
    std::size_t m_lPos = 0;
};

int DigitValue(char ch, int radix) noexcept
{
    // 99 lies above both radixes in use, so other characters give -1, as '8' does in octal.
    int value = 99;
    if (ch >= '0' && ch <= '9')
        value = ch - '0';
    else if (ch >= 'a' && ch <= 'f')
        value = ch - 'a' + 10;
    else if (ch >= 'A' && ch <= 'F')
        value = ch - 'A' + 10;
    return value < radix ? value : -1;
}

// '&H' / '&O' integers; the reader stands behind the prefix.
bool ReadRadixInteger(SkippingReader& reader, int radix, double& value)
{
    uint64_t number = 0;
    for (int digit; (digit = DigitValue(reader.Peek(), radix)) >= 0; reader.Next()) {
        number = number * static_cast<uint64_t>(radix) + static_cast<uint64_t>(digit);
        // Testing after each digit keeps number within 32 bits before the next multiplication, so
        // the 64-bit sum cannot wrap.
        if (number > 0xFFFFFFFFull)
            return false;
    }
    // Bit 31 alone decides the sign: &H80000000 gives -2147483648, while &HFFFF stays 65535.
    value = static_cast<double>(static_cast<int32_t>(static_cast<uint32_t>(number)));
    return true;
}

locale_t CLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return locale;
}

}  // namespace

bool NumericValue(std::string_view Text, double& Value)
{
    SkippingReader reader(Text);
    if (reader.Peek() == '&') {
        reader.Next();
        const char kind = reader.Peek();
        if (kind == 'H' || kind == 'h') {
            reader.Next();
            return ReadRadixInteger(reader, 16, Value);
        }
        if (kind == 'O' || kind == 'o') {
            reader.Next();
            return ReadRadixInteger(reader, 8, Value);
        }
        // An '&' with no known radix letter counts as text without digits: 0, and no failure.
        Value = 0;
        return true;
    }

    // Gather what was read into a clean literal and let the C library round it.
    std::string literal;
    if (reader.Peek() == '+' || reader.Peek() == '-') {
        literal += reader.Peek();
        reader.Next();
    }
    bool seenPoint = false;
    int digits = 0;
    for (char ch = reader.Peek();; ch = reader.Peek()) {
        if (IsDigit(ch)) {
            ++digits;
        } else if (ch == '.' && !seenPoint) {
            seenPoint = true;
        } else {
            break;
        }
        literal += ch;
        reader.Next();
    }
    if (digits == 0) {
        Value = 0;
        return true;
    }
    const char marker = reader.Peek();
    if (marker == 'E' || marker == 'e' || marker == 'D' || marker == 'd') {
        reader.Next();
        // strtod knows no 'D' marker, so either letter becomes "e". The exponent is kept apart
        // until a digit is seen: "2E+" leaves the literal "2".
        std::string exponent = "e";
        if (reader.Peek() == '+' || reader.Peek() == '-') {
            exponent += reader.Peek();
            reader.Next();
        }
        bool exponentDigits = false;
        for (; IsDigit(reader.Peek()); reader.Next()) {
            exponent += reader.Peek();
            exponentDigits = true;
        }
        if (exponentDigits)
            literal += exponent;
    }

    // strtod sets errno but does not reset it. ERANGE can also mean a tiny result, hence the test
    // for infinity: "1E400" fails, "1E-400" gives 0.
    errno = 0;
    Value = strtod_l(literal.c_str(), nullptr, CLocale());
    return !(errno == ERANGE && std::isinf(Value));
}

bool IsPostfixNumber(std::string_view Token) noexcept
{
    // A line feed is not blank here, so it makes the token fail.
    auto blank = [](char ch) { return ch == ' ' || ch == '\t'; };
    std::size_t pos = 0;
    std::size_t end = Token.size();
    while (pos < end && blank(Token[pos]))
        ++pos;
    while (end > pos && blank(Token[end - 1]))
        --end;
    if (pos < end && (Token[pos] == '+' || Token[pos] == '-'))
        ++pos;

    int digits = 0;
    bool seenPoint = false;
    for (; pos < end; ++pos) {
        if (IsDigit(Token[pos])) {
            ++digits;
        } else if (Token[pos] == '.' && !seenPoint) {
            seenPoint = true;
        } else {
            break;
        }
    }
    if (digits == 0)
        return false;
    if (pos < end && (Token[pos] == 'E' || Token[pos] == 'e' || Token[pos] == 'D' || Token[pos] == 'd')) {
        ++pos;
        if (pos < end && (Token[pos] == '+' || Token[pos] == '-'))
            ++pos;
        int exponentDigits = 0;
        for (; pos < end && IsDigit(Token[pos]); ++pos)
            ++exponentDigits;
        // "1E" is refused here, though NumericValue reads it as 1.
        if (exponentDigits == 0)
            return false;
    }
    // Anything that stopped the scan early, such as the second point of "1.2.3", leaves pos short
    // of end.
    return pos == end;
}

}  // namespace calcwright::detail
