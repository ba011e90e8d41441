#pragma once

#include <cstdint>

namespace calcwright {

// The outcome of a parse, a Reset or an evaluation, as CParser::LastError reports it.
enum ParseErrors : int32_t {
    PE_NoError = 0,              // parse succeeded; also the state after Reset
    PE_MissingLeftBracket = 1,   // declared for callers; Calcwright never reports it
    PE_MissingRightBracket = 2,  // declared for callers; Calcwright never reports it
    PE_InvalidTerm = 3,          // ParseInfix met a name it cannot place
    PE_StackError = 4,           // an evaluation failed
};

}  // namespace calcwright
