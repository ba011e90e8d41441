#include "shell/modPlatform.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string_view>
#include <system_error>
#include <unordered_map>

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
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
constexpr const char* kReadOnly = "the file is read-only";
constexpr const char* kStagingMark = ".quorvane-";
constexpr std::size_t kStagingRandom = 6;  // the XXXXXX of mkstemp

// A second before this process began: a staging file last changed before it belongs to a
// process that is gone. The file system stamps files from a coarse clock that lags the
// precise one by a few milliseconds, so a file made just after the start may look older than
// the start itself; the second covers that.
const timespec kProcessStart = [] {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    now.tv_sec -= 1;
    return now;
}();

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

std::string ErrorText(int Error) { return std::strerror(Error != 0 ? Error : EIO); }

// A descriptor closed on every way out.
class Descriptor {
public:
    explicit Descriptor(int Fd) : m_iFd(Fd) {}
    ~Descriptor()
    {
        if (m_iFd >= 0)
            ::close(m_iFd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return m_iFd; }
    // Closes now; false, with errno set, when the system reports a failure.
    bool Close()
    {
        const int fd = m_iFd;
        m_iFd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_iFd;
};

struct TargetName {
    std::string Folder;  // "." for a bare name
    std::string Name;
};

TargetName SplitTarget(const std::string& Target)
{
    const std::size_t slash = Target.rfind('/');
    if (slash == std::string::npos)
        return {".", Target};
    return {slash == 0 ? "/" : Target.substr(0, slash), Target.substr(slash + 1)};
}

// The staging files of a target are named after it, hidden beside it:
// ".plot.png.quorvane-Ab12Cd" stages "plot.png".
std::string StagingPrefix(const std::string& Name) { return "." + Name + kStagingMark; }

bool IsStagingNameOf(std::string_view Entry, std::string_view Prefix)
{
    if (Entry.size() != Prefix.size() + kStagingRandom || !Entry.starts_with(Prefix))
        return false;
    return std::all_of(Entry.begin() + static_cast<std::ptrdiff_t>(Prefix.size()), Entry.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

bool OlderThanThisProcess(const timespec& Time)
{
    return Time.tv_sec < kProcessStart.tv_sec ||
           (Time.tv_sec == kProcessStart.tv_sec && Time.tv_nsec < kProcessStart.tv_nsec);
}

// The staging files of a folder that processes before this one left behind, by the name of the
// target each belongs to. A folder is read once per process: no later process's files can be
// older than this one, and a batch writes many pictures into one folder.
class StaleStagingFiles {
public:
    std::vector<std::string> Take(const std::string& Folder, const std::string& Name)
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        auto folder = m_Folders.find(Folder);
        if (folder == m_Folders.end())
            folder = m_Folders.emplace(Folder, Scan(Folder)).first;
        const auto found = folder->second.find(Name);
        if (found == folder->second.end())
            return {};
        std::vector<std::string> names = std::move(found->second);
        folder->second.erase(found);
        return names;
    }

private:
    static std::unordered_map<std::string, std::vector<std::string>> Scan(const std::string& Folder)
    {
        std::unordered_map<std::string, std::vector<std::string>> stale;
        DIR* directory = ::opendir(Folder.c_str());
        if (directory == nullptr)
            return stale;
        const std::string_view mark(kStagingMark);
        while (const dirent* entry = ::readdir(directory)) {
            const std::string_view name(entry->d_name);
            const std::size_t at = name.rfind(mark);
            if (name.size() < 2 || name.front() != '.' || at == std::string_view::npos || at < 1)
                continue;
            const std::string target(name.substr(1, at - 1));
            if (!IsStagingNameOf(name, StagingPrefix(target)))
                continue;
            struct stat status {};
            if (::fstatat(::dirfd(directory), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0 ||
                !S_ISREG(status.st_mode) || status.st_uid != ::geteuid() || !OlderThanThisProcess(status.st_mtim))
                continue;
            stale[target].emplace_back(name);
        }
        ::closedir(directory);
        return stale;
    }

    std::mutex m_Lock;
    std::unordered_map<std::string, std::unordered_map<std::string, std::vector<std::string>>> m_Folders;
};

// Removes the staging files of Target that an earlier process left behind, and nothing else.
void RemoveStaleStagingFiles(const TargetName& Target)
{
    static StaleStagingFiles stale;
    for (const std::string& name : stale.Take(Target.Folder, Target.Name)) {
        const std::string path = Target.Folder + "/" + name;
        // Checked again just before: only a file, never what a name may have become since.
        struct stat status {};
        if (::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && OlderThanThisProcess(status.st_mtim))
            ::unlink(path.c_str());
    }
}

// A new, empty file with a unique name beside Target; empty when none can be made there.
std::string MakeStagingFile(const TargetName& Target)
{
    std::string staging = Target.Folder + "/" + StagingPrefix(Target.Name) + std::string(kStagingRandom, 'X');
    const int fd = ::mkstemp(staging.data());
    if (fd < 0)
        return {};
    ::close(fd);
    return staging;
}

// The process's file-creation mask, read once before main: reading it means setting it, and
// a mask set to 0 for a moment would give files made meanwhile by other threads the wrong
// permissions.
const mode_t kProcessUmask = [] {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}();

// Staging takes the permissions of Target (those of a new file when there is none) and is
// renamed over it. False, with Staging removed, when that fails.
bool ReplaceWithStaged(const std::string& Staging, const std::string& Target)
{
    mode_t mode = 0;
    struct stat existing {};
    if (::stat(Target.c_str(), &existing) == 0) {
        mode = existing.st_mode & 07777;
    } else {
        mode = 0666 & ~kProcessUmask;
    }
    ::chmod(Staging.c_str(), mode);
    if (::rename(Staging.c_str(), Target.c_str()) == 0)
        return true;
    const int error = errno;
    ::unlink(Staging.c_str());
    errno = error;
    return false;
}

// Copies the whole of From over the start of To; false, with errno set, when a read or a write
// fails.
bool CopyContent(int From, int To, off_t Size)
{
    std::vector<char> buffer(std::min<off_t>(Size, off_t{1} << 20));
    for (off_t done = 0; done < Size;) {
        const ssize_t got =
            ::pread(From, buffer.data(), std::min<off_t>(Size - done, static_cast<off_t>(buffer.size())), done);
        if (got <= 0) {
            if (got < 0 && errno == EINTR)
                continue;
            if (got == 0)
                errno = EIO;
            return false;
        }
        for (ssize_t put = 0; put < got;) {
            const ssize_t wrote = ::pwrite(To, buffer.data() + put, static_cast<std::size_t>(got - put), done + put);
            if (wrote < 0) {
                if (errno == EINTR)
                    continue;
                return false;
            }
            put += wrote;
        }
        done += got;
    }
    return true;
}

// Where no staging file can be made beside Target: the content is staged in memory first, then
// Target is given room for all of it before its first byte is overwritten, so that a full disk
// fails while the old content is still whole. A target that cannot be given that room is not
// written.
std::string WriteInPlace(const std::string& Target, const std::function<bool(const std::string& FileName)>& Write)
{
    Descriptor memory(::memfd_create("quorvane-staging", MFD_CLOEXEC));
    if (memory.Get() < 0)
        return ErrorText(errno);
    errno = 0;
    if (!Write("/proc/self/fd/" + std::to_string(memory.Get())))
        return ErrorText(errno);
    struct stat staged {};
    if (::fstat(memory.Get(), &staged) != 0)
        return ErrorText(errno);

    const int flags = O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    bool created = false;
    int fd = ::open(Target.c_str(), flags);
    if (fd < 0 && errno == ENOENT) {
        fd = ::open(Target.c_str(), flags | O_CREAT | O_EXCL, 0666);
        created = fd >= 0;
    }
    if (fd < 0)
        return ErrorText(errno);
    Descriptor target(fd);
    const auto fail = [&](std::string Reason) {
        if (created)
            ::unlink(Target.c_str());
        return Reason;
    };
    struct stat existing {};
    if (::fstat(fd, &existing) != 0)
        return fail(ErrorText(errno));
    if (!S_ISREG(existing.st_mode))
        return fail(kNotOrdinary);
    if (staged.st_size > 0)
        if (const int error = ::posix_fallocate(fd, 0, staged.st_size); error != 0)
            return fail(ErrorText(error));
    if (!CopyContent(memory.Get(), fd, staged.st_size) || ::ftruncate(fd, staged.st_size) != 0 || !target.Close())
        return fail(ErrorText(errno));
    return {};
}

}  // namespace

std::string ReplaceFile(const std::string& Path, const std::function<bool(const std::string& FileName)>& Write)
{
    struct stat existing {};
    const bool exists = ::stat(Path.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode))
        return kNotOrdinary;
    const std::string target = ResolvedPath(Path);
    // A rename would replace a file the user may not write; an editor refuses it, and so do we.
    if (exists && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
        return errno == EACCES ? std::string(kReadOnly) : ErrorText(errno);
    const TargetName name = SplitTarget(target);
    RemoveStaleStagingFiles(name);
    const std::string staging = MakeStagingFile(name);
    if (staging.empty())
        return WriteInPlace(target, Write);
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
        // The file is there already (the staging file, or the staged memory). Opened without
        // O_CREAT, which would hold its folder locked against every other file made there: the
        // threads of a batch write their pictures into one folder.
        Descriptor file(::open(FileName.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY));
        if (file.Get() < 0)
            return false;
        for (std::size_t done = 0; done < Bytes.size();) {
            const ssize_t wrote = ::write(file.Get(), Bytes.data() + done, Bytes.size() - done);
            if (wrote < 0) {
                if (errno == EINTR)
                    continue;
                const int error = errno;
                file.Close();
                errno = error;
                return false;
            }
            done += static_cast<std::size_t>(wrote);
        }
        return file.Close();
    });
}

}  // namespace quorvane
