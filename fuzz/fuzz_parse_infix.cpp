// Infix parsing and evaluation of arbitrary formulas.
//
// Input: the value of x, a line end, the value of y, a line end, then the formula (any bytes).
// A value that does not read as a number (std::from_chars: "2.5", "-1e308", "inf", "nan") is 0;
// an input with fewer than two line ends is the formula alone, with x = 2 and y = 3.
//
// Checks what CParser promises for every formula: the parse gives PE_NoError or PE_InvalidTerm
// and LastError says the same; a failed parse or evaluation gives 0; a second Execute gives the
// same bits and error (the run leaves nothing behind); Reset drops the program but keeps the
// variables; parsing the same text again gives the same outcome as the first time.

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
    double x = 2, y = 3;
    std::string formula(input);
    const size_t first = input.find('\n');
    const size_t second = first == std::string_view::npos ? first : input.find('\n', first + 1);
    if (second != std::string_view::npos) {
        x = NumberOr0(input.substr(0, first));
        y = NumberOr0(input.substr(first + 1, second - first - 1));
        formula = std::string(input.substr(second + 1));
    }

    CParser parser;
    parser.Variables()->Add("x", x);
    parser.Variables()->Add("y", y);

    quorvane::fuzz::CheckParseAndEvaluate(parser, x, y, [&] { return parser.ParseInfix(formula); });
    return 0;
}
