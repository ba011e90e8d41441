/*
 * Converts text between Windows-1252, UTF-16 and UTF-8, finds the first character that
 * Windows-1252 can't hold, and escapes control characters for display. One table for bytes 80 to
 * 9F serves both directions, so the byte conversions and the search agree on what has a form. Two
 * UTF-8 decoders sit underneath: a lenient one for conversion and search, and a strict one for
 * validation and escaping. Both return the sequence length, or 0 to let the caller decide what to
 * do with a single byte. The functions share no mutable state and can be called in any order.
 */
#include "shell/modCodePage.h"

#include <array>
#include <cstdint>
#include <cstdio>

namespace quorvane {

namespace {

// Windows-1252 bytes 80 to 9F; the other bytes are the Unicode characters of the same number.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

char16_t UnitFromByte(uint8_t Byte)
{
    if (Byte >= 0x80 && Byte <= 0x9F)
        return kHighControls[Byte - 0x80];
    return Byte;
}

// Must accept exactly the characters that ByteFromCharacter can convert without its "?" fallback.
// U+0080 is refused, because byte 80 stands for U+20AC, while U+0081 is found in the table and
// accepted.
bool HasByte(char32_t Character)
{
    if (Character < 0x80 || (Character >= 0xA0 && Character <= 0xFF))
        return true;
    for (char16_t unit : kHighControls)
        if (unit == Character)
            return true;
    return false;
}

char ByteFromCharacter(char32_t Character)
{
    if (Character < 0x80 || (Character >= 0xA0 && Character <= 0xFF))
        return static_cast<char>(Character);
    // The index gives the byte: U+20AC is entry 0 and becomes 80, U+0178 is entry 31 and becomes
    // 9F.
    for (std::size_t i = 0; i < kHighControls.size(); ++i)
        if (kHighControls[i] == Character)
            return static_cast<char>(0x80 + i);
    return '?';
}

// The length of the UTF-8 sequence that starts at Text[At] and its character; 0 when the
// bytes there are not a complete sequence.
std::size_t DecodeUtf8(std::string_view Text, std::size_t At, char32_t& Character)
{
    // Where char is signed, a byte such as E2 would be negative and pass the test for ASCII below,
    // hence the cast. At must be less than Text.size().
    const auto lead = static_cast<uint8_t>(Text[At]);
    const std::size_t length = lead < 0x80             ? 1
                               : (lead & 0xE0) == 0xC0 ? 2
                               : (lead & 0xF0) == 0xE0 ? 3
                               : (lead & 0xF8) == 0xF0 ? 4
                                                       : 0;
    if (length == 0 || At + length > Text.size())
        return 0;
    // Keeps the payload bits of the lead byte; each continuation byte then adds six. E2 82 AC
    // gives 2, then 82, then 20AC (hex). Character may hold a partial value when 0 is returned
    // later.
    Character = length == 1 ? lead : length == 2 ? (lead & 0x1F) : length == 3 ? (lead & 0x0F) : (lead & 0x07);
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<uint8_t>(Text[At + k]);
        if ((next & 0xC0) != 0x80)
            return 0;
        Character = (Character << 6) | (next & 0x3F);
    }
    return length;
}

// The length of the well-formed UTF-8 sequence that starts at Text[At] and its character; 0
// when the bytes there do not start one (the ranges of the Unicode standard's table of
// well-formed byte sequences).
std::size_t DecodeWellFormedUtf8(std::string_view Text, std::size_t At, char32_t& Character)
{
    const auto lead = static_cast<uint8_t>(Text[At]);
    if (lead < 0x80) {
        Character = lead;
        return 1;
    }
    std::size_t length = 0;
    uint8_t low = 0x80, high = 0xBF;  // the second byte's range; later bytes are 80 to BF
    // C0 and C1 are left out because they could only start overlong forms of characters below 80.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;   // not overlong
        high = lead == 0xED ? 0x9F : 0xBF;  // not a surrogate
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;   // not overlong
        high = lead == 0xF4 ? 0x8F : 0xBF;  // not beyond U+10FFFF
    } else {
        return 0;
    }
    if (At + length > Text.size())
        return 0;
    // The shift yields the payload mask for each length: 1F for 2, 0F for 3, 07 for 4.
    Character = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<uint8_t>(Text[At + k]);
        // Only the second byte has the narrowed range: E0 80 fails as overlong, ED A0 as a
        // surrogate, F4 90 as U+110000.
        if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF))
            return 0;
        Character = (Character << 6) | (next & 0x3F);
    }
    return length;
}

bool IsHighSurrogate(char16_t Unit) { return Unit >= 0xD800 && Unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t Unit) { return Unit >= 0xDC00 && Unit <= 0xDFFF; }

}  // namespace

std::u16string Utf16FromAnsi(std::string_view Text)
{
    std::u16string units;
    units.reserve(Text.size());
    for (char c : Text)
        units += UnitFromByte(static_cast<uint8_t>(c));
    return units;
}

std::string AnsiFromUtf16(std::u16string_view Text)
{
    std::string bytes;
    bytes.reserve(Text.size());
    for (std::size_t i = 0; i < Text.size(); ++i) {
        // A pair is one character outside the code page: one "?" for both units.
        if (IsHighSurrogate(Text[i]) && i + 1 < Text.size() && IsLowSurrogate(Text[i + 1]))
            ++i;
        // After a pair, i is at the low surrogate, which is not in the table and so gives the
        // single "?".
        bytes += ByteFromCharacter(Text[i]);
    }
    return bytes;
}

std::string AnsiFromUtf8(std::string_view Text)
{
    std::string bytes;
    bytes.reserve(Text.size());
    for (std::size_t i = 0; i < Text.size();) {
        char32_t character = 0;
        const std::size_t length = DecodeUtf8(Text, i, character);
        if (length == 0) {  // not UTF-8: the byte is kept as it is
            bytes += Text[i++];
            continue;
        }
        bytes += ByteFromCharacter(character);
        i += length;
    }
    return bytes;
}

std::optional<char32_t> FirstCharacterOutsideCodePage(std::u16string_view Text)
{
    for (std::size_t i = 0; i < Text.size(); ++i) {
        char32_t character = Text[i];
        if (IsHighSurrogate(Text[i]) && i + 1 < Text.size() && IsLowSurrogate(Text[i + 1])) {
            // Each surrogate carries ten bits: D83D DE00 gives 10000 + F400 + 200 = 1F600 (hex).
            character = 0x10000 + ((char32_t(Text[i]) - 0xD800) << 10) + (char32_t(Text[i + 1]) - 0xDC00);
            ++i;
        }
        if (!HasByte(character))
            return character;
    }
    return std::nullopt;
}

std::string CodePointName(char32_t Character)
{
    // Sixteen bytes hold "U+" with eight hex digits and the terminator, enough for any 32-bit
    // value.
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(Character));
    return text;
}

std::string Utf8FromAnsi(std::string_view Text)
{
    std::string utf8;
    // Only a starting size: a byte from 80 up grows to two or three bytes.
    utf8.reserve(Text.size());
    for (const char16_t unit : Utf16FromAnsi(Text)) {
        if (unit < 0x80) {
            utf8 += static_cast<char>(unit);
        } else if (unit < 0x800) {
            utf8 += static_cast<char>(0xC0 | (unit >> 6));
            utf8 += static_cast<char>(0x80 | (unit & 0x3F));
        } else {
            // Three bytes suffice, since a UTF-16 unit from the table has at most 16 bits: 20AC
            // becomes E2 82 AC.
            utf8 += static_cast<char>(0xE0 | (unit >> 12));
            utf8 += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (unit & 0x3F));
        }
    }
    return utf8;
}

// Has to use the same decoder and step as AnsiFromUtf8; otherwise it could pass text in which that
// function then writes a "?".
std::optional<char32_t> FirstCharacterOutsideCodePageInUtf8(std::string_view Text)
{
    for (std::size_t i = 0; i < Text.size();) {
        char32_t character = 0;
        const std::size_t length = DecodeUtf8(Text, i, character);
        if (length == 0) {  // not UTF-8: the byte is kept as it is
            ++i;
            continue;
        }
        if (!HasByte(character))
            return character;
        i += length;
    }
    return std::nullopt;
}

bool IsUtf8(std::string_view Text)
{
    for (std::size_t i = 0; i < Text.size();) {
        char32_t character = 0;
        const std::size_t length = DecodeWellFormedUtf8(Text, i, character);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

std::string PrintableText(std::string_view Utf8)
{
    std::string text;
    text.reserve(Utf8.size());
    char escape[8];
    for (std::size_t i = 0; i < Utf8.size();) {
        char32_t character = 0;
        const std::size_t length = DecodeWellFormedUtf8(Utf8, i, character);
        // A malformed sequence is escaped one byte at a time and decoding resumes at the next
        // byte, so ED A0 80 becomes "\xED\xA0\x80" and valid text after a bad byte is kept.
        if (length == 0 || character < 0x20 || character == 0x7F) {
            std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned>(static_cast<uint8_t>(Utf8[i])));
            text += escape;
            ++i;
        } else if (character >= 0x80 && character <= 0x9F) {
            std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(character));
            text += escape;
            i += length;
        } else {
            text.append(Utf8, i, length);
            i += length;
        }
    }
    return text;
}

}  // namespace quorvane
