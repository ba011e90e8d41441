#include "shell/modPlatform.h"

#include <filesystem>
#include <system_error>

namespace quorvane {

std::string ProgramFolder()
{
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || !executable.has_parent_path())
        return ".";
    return executable.parent_path().string();
}

bool IsOrdinaryFile(const std::string& Path)
{
    if (Path.empty())
        return false;
    const std::filesystem::path path(Path);
    const std::string name = path.filename().string();
    if (name.empty() || name.front() == '.')
        return false;
    std::error_code error;
    return std::filesystem::is_regular_file(path, error) && !error;
}

}  // namespace quorvane
