#include "shell/modCodePage.h"

#include <array>
#include <cstdint>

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

char ByteFromUnit(char16_t Unit)
{
    if (Unit < 0x80 || (Unit >= 0xA0 && Unit <= 0xFF))
        return static_cast<char>(Unit);
    for (std::size_t i = 0; i < kHighControls.size(); ++i)
        if (kHighControls[i] == Unit)
            return static_cast<char>(0x80 + i);
    return '?';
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
        bytes += ByteFromUnit(Text[i]);
    }
    return bytes;
}

}  // namespace quorvane
