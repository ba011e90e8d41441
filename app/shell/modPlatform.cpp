#include "shell/modPlatform.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

std::string WriteWholeFile(const std::string& Path, const std::vector<uint8_t>& Bytes)
{
    struct stat existing {};
    if (::stat(Path.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode))
        return "not an ordinary file";
    const std::string target = ResolvedPath(Path);
    const std::string staging = MakeStagingFile(target);
    if (staging.empty())
        return std::strerror(errno);
    std::FILE* file = std::fopen(staging.c_str(), "wb");
    const bool written = file != nullptr && std::fwrite(Bytes.data(), 1, Bytes.size(), file) == Bytes.size();
    const int writeError = errno;
    const bool closed = file != nullptr && std::fclose(file) == 0;
    if (!written || !closed) {
        ::unlink(staging.c_str());
        return std::strerror(writeError != 0 ? writeError : EIO);
    }
    if (!ReplaceWithStaged(staging, target))
        return std::strerror(errno);
    return {};
}

}  // namespace quorvane
