/*
 * Checks the conversions between Windows-1252 bytes, UTF-16 and UTF-8, and the escaping that makes
 * text printable. Tables of literal bytes fix single cases, while strings holding all 256 byte
 * values check round trips and that no control character is left. Two rules recur: a character
 * without a byte becomes a question mark, whereas bytes that are not UTF-8 are kept by
 * AnsiFromUtf8 and escaped by PrintableText.
 */
#include <gtest/gtest.h>

#include <optional>

#include <string>

#include "shell/modCodePage.h"

namespace quorvane {
namespace {

TEST(CodePage, AnsiBytesMapToTheirUnicodeCharacters)
{
    struct Case {
        std::string Ansi;
        std::u16string Utf16;
    };
    // Each row is checked in both directions, so it must be reversible. The five undefined bytes
    // map to the control characters of the same number, and the text with a 0 byte needs its
    // length given, since a plain literal would end there.
    const Case cases[] = {
        {"z = x*y", u"z = x*y"},
        {"\xB0", u"\u00B0"},  // degree sign, same number
        {"\xE9\xFF", u"\u00E9\u00FF"},
        {"\x80\x9F", u"\u20AC\u0178"},                                // euro sign and Y with diaeresis
        {"\x81\x8D\x8F\x90\x9D", u"\u0081\u008D\u008F\u0090\u009D"},  // undefined bytes
        {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf16FromAnsi(c.Ansi), c.Utf16);
        EXPECT_EQ(AnsiFromUtf16(c.Utf16), c.Ansi);
    }
}

TEST(CodePage, EveryByteSurvivesTheRoundTrip)
{
    std::string all;
    // The counter is an int because an 8-bit one could not reach 256 and end the loop.
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    EXPECT_EQ(AnsiFromUtf16(Utf16FromAnsi(all)), all);
}

TEST(CodePage, CharactersOutsideTheCodePageBecomeQuestionMarks)
{
    EXPECT_EQ(AnsiFromUtf16(u"\u0100\u4E2D"), "??");
    EXPECT_EQ(AnsiFromUtf16(u"a\U0001F600b"), "a?b");            // a surrogate pair is one character
    EXPECT_EQ(AnsiFromUtf16(std::u16string(u"\xD800x")), "?x");  // a lone surrogate
    // Byte 0x85 is the ellipsis, U+2026, so U+0085 has nowhere to go, unlike U+0081, whose byte is
    // undefined and stands for it.
    EXPECT_EQ(AnsiFromUtf16(u"\u0085"), "?");                    // a control with no byte of its own
}

TEST(CodePage, Utf8TextBecomesWindows1252)
{
    struct Case {
        const char* Utf8;
        const char* Ansi;
        const char* Why;
    } const cases[] = {
        {"x*y", "x*y", "ASCII is unchanged"},
        {"x\xC2\xB0y", "x\xB0y", "the exclusive-or operator"},
        {"\xE2\x82\xAC", "\x80", "the euro sign"},
        {"\xE2\x88\x9A", "?", "no form in the code page"},
        {"\xF0\x9F\x98\x80", "?", "a four-byte character is one question mark"},
        {"a\xB0", "a\xB0", "not UTF-8: kept as it is"},
        {"\xE2\x82", "\xE2\x82", "a cut sequence is kept byte by byte"},
    };
    // Text that is already Windows-1252 normally fails as UTF-8 and so comes through unchanged, as
    // "a\xB0" does.
    for (const Case& c : cases)
        EXPECT_EQ(AnsiFromUtf8(c.Utf8), c.Ansi) << c.Why;
}

TEST(CodePage, EveryByteSurvivesUtf8AndBack)
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    EXPECT_EQ(AnsiFromUtf8(Utf8FromAnsi(all)), all);
    EXPECT_EQ(Utf8FromAnsi("x\xB0y\x80"), "x\u00B0y\u20AC");
}

TEST(CodePage, CharactersOutsideTheCodePageAreFoundInUtf8)
{
    const struct {
        const char* Utf8;
        // The first character without a byte, or nullopt if there is none. An encoded surrogate is
        // reported by its number, ED A0 80 as 0xD800, although IsUtf8 rejects those bytes; a stray
        // 0xFF is not reported.
        std::optional<char32_t> Outside;
    } cases[] = {
        {"x*y\u00B0SIN(x)\u20AC", std::nullopt},  // ° and € have bytes
        {"x*\u221Ay", char32_t{0x221A}},
        {"x+\U0001F600", char32_t{0x1F600}},
        {"x\xFFy", std::nullopt},            // not UTF-8: the byte is kept as it is
        {"\xED\xA0\x80", char32_t{0xD800}},  // an encoded surrogate
    };
    for (const auto& c : cases)
        EXPECT_EQ(FirstCharacterOutsideCodePageInUtf8(c.Utf8), c.Outside) << c.Utf8;
}

TEST(CodePage, WellFormedUtf8IsTold)
{
    // The accepted row of boundaries holds U+0080, U+07FF, U+0800, U+FFFF, U+10000 and U+10FFFF.
    // The overlong rows sit just below them: E0 9F BF would spell U+07FF in three bytes.
    const struct {
        std::string Text;
        bool Utf8;
        const char* Why;
    } cases[] = {
        {"", true, "empty"},
        {std::string("x\0y", 3), true, "a 0 byte is U+0000"},
        {"\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF", true, "the ends of each length"},
        {"\xED\x9F\xBF\xEE\x80\x80", true, "around the surrogates"},
        {"\x80", false, "a stray continuation byte"},
        {"\xC0\xAF", false, "overlong /"},
        {"\xC1\xBF", false, "overlong, two bytes"},
        {"\xE0\x9F\xBF", false, "overlong, three bytes"},
        {"\xF0\x8F\xBF\xBF", false, "overlong, four bytes"},
        {"\xED\xA0\x80", false, "an encoded surrogate"},
        {"\xF4\x90\x80\x80", false, "beyond U+10FFFF"},
        {"\xF5\x80\x80\x80", false, "no such lead byte"},
        {"x\xE2\x82", false, "cut at the end"},
        {"\xE2\x82x", false, "cut by an ASCII byte"},
        {"x*\xE9", false, "Windows-1252, not UTF-8"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsUtf8(c.Text), c.Utf8) << c.Why;
}

TEST(CodePage, PrintableTextEscapesEveryControlCharacter)
{
    const struct {
        std::string Text;
        std::string Printable;
    } cases[] = {
        {"x*y+SIN(x)", "x*y+SIN(x)"},
        {"x\x1B[31my\x07", "x\\x1B[31my\\x07"},
        {"a\tb\nc\rd", "a\\x09b\\x0Ac\\x0Dd"},
        {std::string("\0\x1F\x7F", 3), "\\x00\\x1F\\x7F"},
        {"\xC2\x85x\xC2\x9B", "\\u0085x\\u009B"},  // C1: NEL, CSI
        {"\xC2\xA0\xC2\xB0\xE2\x82\xAC\xE2\x88\x9A\xF0\x9F\x98\x80",
         "\xC2\xA0\xC2\xB0\xE2\x82\xAC\xE2\x88\x9A\xF0\x9F\x98\x80"},
        {"x*\xE9", "x*\\xE9"},                // not UTF-8: byte by byte
        {"\xE2\x82", "\\xE2\\x82"},           // a cut sequence
        {"\xC0\x9B", "\\xC0\\x9B"},           // an overlong CSI stays escaped
        {"\xED\xA0\x80", "\\xED\\xA0\\x80"},  // a surrogate
        {"\xFF\xC2\x85\xFE", "\\xFF\\u0085\\xFE"},
        {"a\\x1Bb \\ c", "a\\x1Bb \\ c"},  // a backslash is kept
    };
    for (const auto& c : cases)
        EXPECT_EQ(PrintableText(c.Text), c.Printable) << c.Printable;
}

// Whatever the bytes, the result is UTF-8 without a control character, and its own
// PrintableText.
TEST(CodePage, PrintableTextHasNoControlCharacterLeft)
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    // C2 80 to C2 9F are the UTF-8 forms of the controls U+0080 to U+009F.
    for (int b = 0x80; b < 0xA0; ++b)
        all += std::string("\xC2") + static_cast<char>(b);
    // Appends the encoded form of everything so far, so that malformed bytes and well-formed
    // characters both occur.
    all += Utf8FromAnsi(all);
    const std::string printable = PrintableText(all);
    EXPECT_TRUE(IsUtf8(printable));
    for (std::size_t i = 0; i < printable.size(); ++i) {
        const auto byte = static_cast<unsigned char>(printable[i]);
        EXPECT_FALSE(byte < 0x20 || byte == 0x7F) << "at " << i;
        // C2 is a lead byte and never a continuation byte in UTF-8, so finding it here means a
        // two-byte character starts.
        if (byte == 0xC2 && i + 1 < printable.size()) {
            const auto next = static_cast<unsigned char>(printable[i + 1]);
            EXPECT_FALSE(next >= 0x80 && next <= 0x9F) << "a C1 control at " << i;
        }
    }
    // Holds because the escapes are plain ASCII and their backslashes are not escaped again.
    EXPECT_EQ(PrintableText(printable), printable);
}

}  // namespace
}  // namespace quorvane
