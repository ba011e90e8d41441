#pragma once
// modQuotedPiece: how a hint or message quotes a piece of a formula, so that its line stays
// short however long the formula is.

#include <cstddef>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace quorvane {

// How much of the formula one quote of a hint or message shows.
inline constexpr std::size_t kMaxQuotedCharacters = 100;
inline constexpr std::size_t kQuotedEndCharacters = 48;  // shown at each end of a longer piece
inline constexpr char kQuoteEllipsis = '\x85';           // "\u2026" in Windows-1252

// Piece (Windows-1252) as a hint or message quotes it: whole when it is at most
// kMaxQuotedCharacters long, else its first and last kQuotedEndCharacters characters with the
// ellipsis between them ("x+x+...+x+y" of a million characters as 97).
std::string QuotedPiece(std::string_view Piece);

// Pieces (and the characters put between them) as one quote, as QuotedPiece shows their text
// joined. Only the characters shown are copied, so a quote of a million characters costs no
// more than one of a few.
std::string QuotedPieces(std::initializer_list<std::string_view> Pieces);
std::string QuotedPieces(std::span<const std::string_view> Pieces);

}  // namespace quorvane
