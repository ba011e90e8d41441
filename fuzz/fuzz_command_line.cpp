// The command-line text: JoinCommandLine and SplitCommandLine.
//
// Input: arguments separated by 0 bytes (argv[1..], which cannot hold a 0 byte themselves); the
// same bytes with every 0 byte read as a space are also split as a command-line text.
//
// Checks:
// - splitting the join of arguments gives the arguments back, less what the join documents it
//   drops: double quotes, and arguments that are empty (also once their quotes are gone);
// - a split's elements hold no double quote, only the last may be empty, and together they
//   hold exactly the text's characters less the double quotes and the blanks outside quotes;
// - splitting the join of a split gives the split less its empty elements;
// - with an empty text the split is that of the command-line text set at start-up.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "shell/modGlobals.h"

#include "FuzzSupport.h"

namespace {

using namespace quorvane;
using quorvane::fuzz::Check;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Join(const std::vector<std::string>& Arguments)
{
    std::vector<const char*> argv{"quorvane"};
    for (const std::string& argument : Arguments)
        argv.push_back(argument.c_str());
    return JoinCommandLine(static_cast<int>(argv.size()), argv.data());
}

std::string WithoutQuotes(const std::string& Text)
{
    std::string result;
    for (const char c : Text)
        if (c != '"')
            result += c;
    return result;
}

void CheckSplit(const std::string& Text, const std::vector<std::string>& Elements)
{
    std::string kept;
    bool quoted = false;
    for (const char c : Text) {
        if (c == '"')
            quoted = !quoted;
        else if (quoted || !IsBlank(c))
            kept += c;
    }
    std::string joined;
    for (size_t i = 0; i < Elements.size(); ++i) {
        Check(Elements[i].find('"') == std::string::npos, "an element holds no double quote");
        Check(!Elements[i].empty() || i + 1 == Elements.size(), "only the last element may be empty");
        joined += Elements[i];
    }
    Check(joined == kept, "the elements hold the text less its quotes and its blanks outside quotes");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const std::string input(reinterpret_cast<const char*>(Data), Size);

    std::vector<std::string> arguments;
    for (size_t start = 0;;) {
        const size_t zero = input.find('\0', start);
        arguments.push_back(input.substr(start, zero == std::string::npos ? zero : zero - start));
        if (zero == std::string::npos)
            break;
        start = zero + 1;
    }
    std::vector<std::string> expected;
    for (const std::string& argument : arguments)
        if (const std::string kept = WithoutQuotes(argument); !kept.empty())
            expected.push_back(kept);

    SetCommandLineText("");
    const std::string joined = Join(arguments);
    const std::vector<std::string> split = SplitCommandLine(joined);
    CheckSplit(joined, split);
    Check(split == expected, "splitting a join gives the arguments back");

    std::string text = input;
    for (char& c : text)
        if (c == '\0')
            c = ' ';
    const std::vector<std::string> elements = SplitCommandLine(text);
    if (!text.empty())
        CheckSplit(text, elements);
    std::vector<std::string> nonEmpty;
    for (const std::string& element : elements)
        if (!element.empty())
            nonEmpty.push_back(element);
    Check(SplitCommandLine(Join(elements)) == nonEmpty, "splitting the join of a split gives its elements");

    SetCommandLineText(text);
    Check(SplitCommandLine() == elements, "an empty text splits the command-line text");
    SetCommandLineText("");
    return 0;
}
