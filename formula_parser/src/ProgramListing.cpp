/*
 * Null-checks the parser's program pointer before asking it for the listing.
 */
#include "ProgramListing.h"

#include "Program.h"

namespace calcwright::detail {

std::string ProgramListing(const CParser& Parser)
{
    return Parser.m_Program ? Parser.m_Program->Listing() : std::string();
}

}  // namespace calcwright::detail
