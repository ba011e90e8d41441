#pragma once
// What the fuzz targets share: a check that stops the process with a message when a property
// does not hold, and a temporary folder of the process's own for the targets that go through
// files.

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>

namespace quorvane::fuzz {

// Stops the process, so that the fuzzer keeps the input, when Holds is false.
inline void Check(bool Holds, const char* What)
{
    if (Holds)
        return;
    std::fprintf(stderr, "fuzz check failed: %s\n", What);
    std::fflush(stderr);
    std::abort();
}

// The folder is made on first use (mkdtemp, so parallel processes never share one) and
// removed with its contents when the process exits normally.
inline const std::string& TempFolder()
{
    struct Folder {
        std::string path;
        Folder()
        {
            path = (std::filesystem::temp_directory_path() / "quorvane-fuzz-XXXXXX").string();
            Check(::mkdtemp(path.data()) != nullptr, "a temporary folder can be made");
        }
        ~Folder()
        {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    static const Folder folder;
    return folder.path;
}

inline std::string TempPath(const std::string& Name) { return TempFolder() + "/" + Name; }

inline void WriteBytes(const std::string& Path, const std::string& Bytes)
{
    std::ofstream out(Path, std::ios::binary | std::ios::trunc);
    out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
    out.close();
    Check(static_cast<bool>(out), "the input file can be written");
}

inline std::string ReadBytes(const std::string& Path)
{
    std::ifstream in(Path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Removes every file and folder inside the temporary folder, keeping the folder.
inline void EmptyTempFolder()
{
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(TempFolder(), ignored))
        std::filesystem::remove_all(entry.path(), ignored);
}

// True when A and B are the same double to the bit (NaNs and signed zeros included).
inline bool SameBits(double A, double B) { return std::memcmp(&A, &B, sizeof A) == 0; }

// Text as a double (std::from_chars, so "inf" and "nan" too); 0 for anything else.
inline double NumberOr0(std::string_view Text)
{
    double value = 0;
    const auto [end, error] = std::from_chars(Text.data(), Text.data() + Text.size(), value);
    return error == std::errc() && end == Text.data() + Text.size() ? value : 0;
}

// A value as the tree's XML reader gives it back from a file: runs of white space as one
// blank, none at the ends.
inline std::string AsReadBack(std::string_view Value)
{
    const auto isWhiteSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    std::string text;
    for (const char c : Value) {
        if (!isWhiteSpace(c))
            text += c;
        else if (!text.empty() && text.back() != ' ')
            text += ' ';
    }
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

}  // namespace quorvane::fuzz
