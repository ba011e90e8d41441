/*
 * Checks the conversions between Windows-1252 bytes, UTF-16 and UTF-8. Tables pin single mappings,
 * and round trips over all 256 byte values show that nothing is lost from bytes to Unicode and
 * back. Characters without a byte become question marks, while input that is not UTF-8 keeps its
 * bytes.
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
    // The undefined bytes map to the code points of the same number, so they too convert back. The
    // last row gives its length because a plain literal would end at the NUL.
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
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    EXPECT_EQ(AnsiFromUtf16(Utf16FromAnsi(all)), all);
}

TEST(CodePage, CharactersOutsideTheCodePageBecomeQuestionMarks)
{
    EXPECT_EQ(AnsiFromUtf16(u"\u0100\u4E2D"), "??");
    EXPECT_EQ(AnsiFromUtf16(u"a\U0001F600b"), "a?b");            // a surrogate pair is one character
    EXPECT_EQ(AnsiFromUtf16(std::u16string(u"\xD800x")), "?x");  // a lone surrogate
    // Byte 0x85 stands for U+2026, which leaves U+0085 without a byte, unlike U+0081, whose byte
    // is undefined.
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
    for (const Case& c : cases)
        EXPECT_EQ(AnsiFromUtf8(c.Utf8), c.Ansi) << c.Why;
}

TEST(CodePage, EveryByteSurvivesUtf8AndBack)
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    EXPECT_EQ(AnsiFromUtf8(Utf8FromAnsi(all)), all);
    // The round trip alone would also pass if Utf8FromAnsi returned its input, because
    // AnsiFromUtf8 keeps text that is not UTF-8; this fixed result rules that out.
    EXPECT_EQ(Utf8FromAnsi("x\xB0y\x80"), "x\u00B0y\u20AC");
}

TEST(CodePage, CharactersOutsideTheCodePageAreFoundInUtf8)
{
    // The bytes ED A0 80 give 0xD000 + 0x20 * 0x40 = 0xD800, which is reported as a character,
    // whereas FF can begin no sequence and is not.
    const struct {
        const char* Utf8;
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

}  // namespace
}  // namespace quorvane
