#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace calcwright::detail {

constexpr std::array<char, 256> MakeUpper1252Table()
{
    std::array<char, 256> table{};
    for (int i = 0; i < 256; ++i) {
        int upper = i;
        if (i >= 'a' && i <= 'z')
            upper = i - 0x20;
        // Latin letters with accents: U+00E0..U+00FE map to U+00C0..U+00DE, but U+00F7
        // is the division sign and U+00DF (sharp s) has no one-character upper case.
        if (i >= 0xE0 && i <= 0xFE && i != 0xF7)
            upper = i - 0x20;
        if (i == 0x9A)
            upper = 0x8A;  // s caron
        if (i == 0x9C)
            upper = 0x8C;  // oe
        if (i == 0x9E)
            upper = 0x8E;  // z caron
        if (i == 0xFF)
            upper = 0x9F;  // y diaeresis
        table[static_cast<std::size_t>(i)] = static_cast<char>(upper);
    }
    return table;
}

inline constexpr std::array<char, 256> kUpper1252 = MakeUpper1252Table();

// Upper case of one Windows-1252 character; characters without an upper-case form stay.
inline char Upper1252(char Ch) noexcept { return kUpper1252[static_cast<uint8_t>(Ch)]; }

std::string ToUpper1252(std::string_view Text);

}  // namespace calcwright::detail
