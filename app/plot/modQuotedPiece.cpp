/*
 * Joins the pieces of a quote into one string, shortened in the middle when they are too long
 * together. The length is added up first, so a long formula is never copied whole: only its two
 * ends are, each of which may span several pieces.
 */
#include "plot/modQuotedPiece.h"

#include <algorithm>
#include <iterator>

namespace quorvane {

std::string QuotedPieces(std::span<const std::string_view> Pieces)
{
    std::size_t total = 0;
    for (const std::string_view piece : Pieces)
        total += piece.size();
    std::string quote;
    if (total <= kMaxQuotedCharacters) {
        quote.reserve(total);
        for (const std::string_view piece : Pieces)
            quote += piece;
        return quote;
    }
    std::size_t wanted = kQuotedEndCharacters;
    for (const std::string_view piece : Pieces) {
        const std::size_t taken = std::min(wanted, piece.size());
        quote += piece.substr(0, taken);
        wanted -= taken;
    }
    quote += kQuoteEllipsis;
    const std::size_t tailStart = quote.size();
    wanted = kQuotedEndCharacters;
    for (auto piece = std::rbegin(Pieces); piece != std::rend(Pieces) && wanted > 0; ++piece) {
        const std::size_t taken = std::min(wanted, piece->size());
        // Pieces are walked from the last backwards, and each goes in front of the tail so far:
        // with 3 characters wanted from "ab" and "cd", "cd" then "b" gives "bcd".
        quote.insert(tailStart, piece->substr(piece->size() - taken));
        wanted -= taken;
    }
    return quote;
}

std::string QuotedPieces(std::initializer_list<std::string_view> Pieces)
{
    return QuotedPieces(std::span<const std::string_view>(Pieces.begin(), Pieces.size()));
}

std::string QuotedPiece(std::string_view Piece) { return QuotedPieces({Piece}); }

}  // namespace quorvane
