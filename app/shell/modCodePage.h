#pragma once
// modCodePage: conversion between the program's single-byte text (Windows-1252) and UTF-16,
// for the collection header and for the toolkit's strings at the program's edge.

#include <optional>
#include <string>
#include <string_view>

namespace quorvane {

// Every byte becomes one UTF-16 unit. The five bytes that Windows-1252 leaves undefined
// (81, 8D, 8F, 90, 9D) become the control characters of the same number, as on Windows.
std::u16string Utf16FromAnsi(std::string_view Text);

// Every UTF-16 character becomes one byte; a character with no form in Windows-1252, a
// surrogate pair and a lone surrogate each become one "?".
std::string AnsiFromUtf16(std::u16string_view Text);

// UTF-8 text (a command line, a terminal) as Windows-1252: a character with no form in the
// code page becomes "?"; bytes that are not UTF-8 are kept as they are.
std::string AnsiFromUtf8(std::string_view Text);

// Windows-1252 text as UTF-8 (for a terminal or a file name); every character of the code page
// lies below U+10000.
std::string Utf8FromAnsi(std::string_view Text);

// The first character of UTF-8 text that has no form in Windows-1252, read as AnsiFromUtf8
// reads it: a byte that does not start a complete sequence is the byte it is, which always
// has one. Empty when every character has one.
std::optional<char32_t> FirstCharacterOutsideCodePageInUtf8(std::string_view Text);

// The first character of Text that has no form in Windows-1252, as its code point (a
// surrogate pair as the one character it encodes, a lone surrogate as itself); empty when
// every character has one. For text where "?" would change the meaning, such as a formula.
std::optional<char32_t> FirstCharacterOutsideCodePage(std::u16string_view Text);

// "U+221A", "U+1F600": a code point as people look it up.
std::string CodePointName(char32_t Character);

// True when Text is well-formed UTF-8: no stray continuation byte, no cut or overlong
// sequence, no encoded surrogate and nothing beyond U+10FFFF.
bool IsUtf8(std::string_view Text);

// UTF-8 text (a formula, a file name) made safe to show on a terminal: every control character
// becomes an escape, so that no byte of it can move the cursor, ring the bell or change the
// terminal's state, and everything else is kept as it is.
// - C0 controls 00-1F (tab and line break included) and DEL 7F: "\x1B", a backslash, "x" and
//   two upper-case hex digits;
// - C1 controls U+0080-U+009F (C2 80 to C2 9F): "\u0085", a backslash, "u" and four digits;
// - each byte that is not part of well-formed UTF-8 (as IsUtf8): "\xFF", as a C0 control.
// The backslash itself is kept, so the result is its own PrintableText.
std::string PrintableText(std::string_view Utf8);

}  // namespace quorvane
