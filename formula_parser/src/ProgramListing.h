#pragma once

#include <string>

#include "calcwright/CParser.h"

namespace calcwright::detail {

// The listing (Program::Listing) of the program Parser holds, or an empty text when it
// holds none: after an invalid term, a Reset, or before the first parse.
std::string ProgramListing(const CParser& Parser);

}  // namespace calcwright::detail
