#include "shell/modPlatform.h"

#include <cerrno>
#include <csignal>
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

bool IsWritableFolder(const std::string& Folder)
{
    return !Folder.empty() && ::access(Folder.c_str(), W_OK | X_OK) == 0;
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

namespace {

constexpr const char* kNotOrdinary = "not an ordinary file";

// Through symbolic links, the file Path names; Path itself when it names nothing yet.
std::string ResolvedPath(const std::string& Path)
{
    char* resolved = ::realpath(Path.c_str(), nullptr);
    if (resolved == nullptr)
        return Path;
    std::string result(resolved);
    std::free(resolved);
    return result;
}

// A new, empty file with a unique name beside Target; empty when none can be made there.
std::string MakeStagingFile(const std::string& Target)
{
    std::string staging = Target + ".XXXXXX";
    const int fd = ::mkstemp(staging.data());
    if (fd < 0)
        return {};
    ::close(fd);
    return staging;
}

// Staging takes the permissions of Target (those of a new file when there is none) and is
// renamed over it. False, with Staging removed, when that fails.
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
    const int error = errno;
    ::unlink(Staging.c_str());
    errno = error;
    return false;
}

std::string ErrorText(int Error) { return std::strerror(Error != 0 ? Error : EIO); }

}  // namespace

std::string ReplaceFile(const std::string& Path, const std::function<bool(const std::string& FileName)>& Write)
{
    struct stat existing {};
    if (::stat(Path.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode))
        return kNotOrdinary;
    const std::string target = ResolvedPath(Path);
    const std::string staging = MakeStagingFile(target);
    if (staging.empty()) {
        errno = 0;
        return Write(target) ? std::string() : ErrorText(errno);
    }
    errno = 0;
    if (!Write(staging)) {
        const int error = errno;
        ::unlink(staging.c_str());
        return ErrorText(error);
    }
    if (!ReplaceWithStaged(staging, target))
        return ErrorText(errno);
    return {};
}

void TreatFileSizeLimitAsWriteFailure() { std::signal(SIGXFSZ, SIG_IGN); }

std::string WriteWholeFile(const std::string& Path, const std::vector<uint8_t>& Bytes)
{
    return ReplaceFile(Path, [&](const std::string& FileName) {
        std::FILE* file = std::fopen(FileName.c_str(), "wb");
        if (file == nullptr)
            return false;
        const bool written = std::fwrite(Bytes.data(), 1, Bytes.size(), file) == Bytes.size();
        const int error = errno;
        const bool closed = std::fclose(file) == 0;
        if (!written)
            errno = error;
        return written && closed;
    });
}

}  // namespace quorvane
