/*
 * Checks the two text conversions behind XML values on plain strings, without files or trees.
 * EscapeXml replaces ampersands, angle brackets and codes above 128. UnescapeXml resolves &amp;
 * and decimal references, leaves text that forms no reference alone, and raises for a malformed
 * one. The last test ties both together over the full byte range.
 */
#include "TreeXml.h"

#include <gtest/gtest.h>

#include "scrivory/RaisedError.h"

namespace scrivory::detail {
namespace {

TEST(EscapeXmlTest, EscapesAmpersandAngleBracketsAndCodesAbove128)
{
    struct Case {
        std::string Text;
        std::string Escaped;
    };
    const Case cases[] = {
        {"a & b", "a &amp; b"},
        {"<tag>", "&#60;tag&#62;"},
        {"\xE9", "&#233;"},
        {"\x81\xFF", "&#129;&#255;"},
        // Code 128 itself, quotes, tabs and line ends stay as they are.
        {"\x80", "\x80"},
        {"\"quoted\" 'single'", "\"quoted\" 'single'"},
        {"tab\there\r\nline", "tab\there\r\nline"},
        {"&#233;", "&amp;#233;"},
        {"", ""},
        {std::string("nul\0!", 5), std::string("nul\0!", 5)},
    };
    // The text is printed on failure because the table rows have no names.
    for (const Case& c : cases)
        EXPECT_EQ(EscapeXml(c.Text), c.Escaped) << c.Text;
}

TEST(UnescapeXmlTest, ResolvesAmpersandAndDecimalReferencesInOnePass)
{
    struct Case {
        std::string Text;
        std::string Plain;
    };
    // After "&#38;amp;" yields "&", reading goes on behind the reference, so the result "&amp;" is
    // not resolved again. Leading zeros are accepted: 065 is 65, "A".
    const Case cases[] = {
        {"a &amp; b", "a & b"},
        {"&#60;tag&#62;", "<tag>"},
        {"&#233;", "\xE9"},
        {"&#0;", std::string(1, '\0')},
        {"&#065;", "A"},
        {"&#255;", "\xFF"},
        // Text produced by a reference is not read again.
        {"&amp;#60;", "&#60;"},
        {"&#38;amp;", "&amp;"},
        // An "&" that starts no reference stands for itself.
        {"&", "&"},
        {"&#", "&#"},
        {"a & b", "a & b"},
        {"&lt;", "&lt;"},
        {"&amp", "&amp"},
        {"&#1234;", "&#1234;"},  // the ";" lies beyond the five characters after "&"
        {"&#12", "&#12"},
        {"x&#", "x&#"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UnescapeXml(c.Text), c.Plain) << c.Text;
}

TEST(UnescapeXmlTest, ReferenceThatIsNoCodeFrom0To255Raises)
{
    // In these texts the ";" lies within five characters of the "&", so they count as references
    // and must be valid; the longer &#1234; stays plain text. 256 is the first code too large, and
    // signs, spaces and hexadecimal digits are refused.
    for (const char* text : {"&#999;", "&#256;", "&#;", "&#-1;", "&#1a;", "&#+5;", "&# 5;", "&#x41;", "ok &#;;"}) {
        SCOPED_TRACE(text);
        try {
            UnescapeXml(text);
            ADD_FAILURE() << "no error raised";
        } catch (const RaisedError& error) {
            EXPECT_EQ(error.Number(), ERR_LIBRARY);
        }
    }
}

TEST(EscapeXmlTest, EveryByteSurvivesEscapingAndUnescaping)
{
    std::string all;
    for (int code = 0; code < 256; ++code)
        all += static_cast<char>(code);
    // The range includes the zero byte, "&" itself and 128, the last code written without a
    // reference.
    EXPECT_EQ(UnescapeXml(EscapeXml(all)), all);
}

}  // namespace
}  // namespace scrivory::detail
