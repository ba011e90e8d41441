// Postfix parsing and evaluation of arbitrary formulas with an arbitrary delimiter.
//
// Input: the delimiter (empty when the input starts with a line end), a line end, the value of
// x, a line end, the value of y, a line end, then the formula (any bytes). A value that does
// not read as a number (std::from_chars) is 0; an input with fewer than three line ends is the
// formula alone, with the delimiter " ", x = 2 and y = 3.
//
// Checks what CParser promises: the parse gives PE_NoError or PE_InvalidTerm (the only parse
// error of postfix text) and LastError says the same; a failure gives 0; evaluating again, and
// parsing the same text again after Reset, give the same bits and error.

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include <calcwright/CParser.h>

#include "FuzzSupport.h"
#include "ParserChecks.h"

namespace {

using namespace calcwright;
using quorvane::fuzz::NumberOr0;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const std::string_view input(reinterpret_cast<const char*>(Data), Size);
    std::string delimiter = " ";
    double x = 2, y = 3;
    std::string formula(input);
    size_t ends[3];
    size_t from = 0;
    int found = 0;
    for (; found < 3; ++found) {
        ends[found] = input.find('\n', from);
        if (ends[found] == std::string_view::npos)
            break;
        from = ends[found] + 1;
    }
    if (found == 3) {
        delimiter = std::string(input.substr(0, ends[0]));
        x = NumberOr0(input.substr(ends[0] + 1, ends[1] - ends[0] - 1));
        y = NumberOr0(input.substr(ends[1] + 1, ends[2] - ends[1] - 1));
        formula = std::string(input.substr(ends[2] + 1));
    }

    CParser parser;
    parser.Variables()->Add("x", x);
    parser.Variables()->Add("y", y);

    quorvane::fuzz::CheckParseAndEvaluate(parser, x, y, [&] { return parser.ParsePostfix(formula, delimiter); });
    return 0;
}
