#pragma once
// OptionWords: the words of the renderer's option table and of the texts that name its options,
// for the tests of the options and of their documentation.

#include <string>
#include <string_view>
#include <vector>

#include "render/RenderOptions.h"

namespace quorvane::render {

// The words of text split at separator, at line ends too (and at tabs for a blank).
inline std::vector<std::string> Words(std::string_view text, char separator = ' ')
{
    std::vector<std::string> words;
    std::string word;
    for (char c : std::string(text) + separator) {
        if (c == separator || c == '\n' || (separator == ' ' && c == '\t')) {
            if (!word.empty())
                words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    return words;
}

// Text without the blanks and tabs at its ends.
inline std::string Trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

// Every name of the option: its short name (if any) and its name.
inline std::vector<std::string> NamesOf(const RenderOption& option)
{
    std::vector<std::string> names;
    if (option.shortName != nullptr)
        names.emplace_back(option.shortName);
    names.emplace_back(option.name);
    return names;
}

}  // namespace quorvane::render
