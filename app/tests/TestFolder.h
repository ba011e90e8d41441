#pragma once
// TestFolder: a fresh, empty folder of its own for one test, removed with everything in it
// when the object goes. Tests run as parallel processes, so no two share a folder.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace quorvane {

class TestFolder {
public:
    TestFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "quorvane-shell-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot create a test folder");
        m_Path = pattern;
    }
    ~TestFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_Path, ignored);
    }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    const std::string& Path() const { return m_Path; }
    std::string operator/(const std::string& Name) const { return m_Path + "/" + Name; }

    // Writes Bytes as the whole content of the file Name and returns its path.
    std::string Write(const std::string& Name, const std::string& Bytes) const
    {
        const std::string path = *this / Name;
        std::ofstream(path, std::ios::binary | std::ios::trunc) << Bytes;
        return path;
    }

private:
    std::string m_Path;
};

// The whole content of a file as bytes; empty when it cannot be read.
inline std::string ReadBytes(const std::string& Path)
{
    std::ifstream in(Path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace quorvane
