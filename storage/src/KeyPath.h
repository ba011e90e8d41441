#pragma once

// Key paths: keys joined by backslashes ("Settings\Plot\LineColour").

#include <string>
#include <string_view>

namespace scrivory::detail {

inline constexpr char kPathSeparator = '\\';

// Cuts Path at its last backslash into the parent path before it and the last key after it.
// False, with ParentPath empty and LastKey the whole path, when there is no backslash.
bool SplitPath(std::string_view Path, std::string& ParentPath, std::string& LastKey);

// Calls Visit(key) for each key of Path from the first, as the repeated SplitPath of the
// parent path would resolve them. Stops early when Visit returns false; returns false then.
template <class Visitor>
bool ForEachKey(std::string_view Path, Visitor&& Visit)
{
    size_t start = 0;
    for (;;) {
        const size_t end = Path.find(kPathSeparator, start);
        if (!Visit(Path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start)))
            return false;
        if (end == std::string_view::npos)
            return true;
        start = end + 1;
    }
}

}  // namespace scrivory::detail
