#pragma once
// What the fuzz targets share: a check that stops the process with a message when a property
// does not hold, and a temporary folder of the process's own for the targets that go through
// files.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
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

}  // namespace quorvane::fuzz
