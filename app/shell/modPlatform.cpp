#include "shell/modPlatform.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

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

std::string ResolvedPath(const std::string& Path)
{
    char* resolved = ::realpath(Path.c_str(), nullptr);
    if (resolved == nullptr)
        return Path;
    std::string result(resolved);
    std::free(resolved);
    return result;
}

std::string MakeStagingFile(const std::string& Target)
{
    std::string staging = Target + ".XXXXXX";
    const int fd = ::mkstemp(staging.data());
    if (fd < 0)
        return {};
    ::close(fd);
    return staging;
}

bool ReplaceWithStaged(const std::string& Staging, const std::string& Target)
{
    mode_t mode = 0;
    struct stat existing {};
    if (::stat(Target.c_str(), &existing) == 0) {
        mode = existing.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::chmod(Staging.c_str(), mode);
    if (::rename(Staging.c_str(), Target.c_str()) == 0)
        return true;
    ::unlink(Staging.c_str());
    return false;
}

}  // namespace quorvane
