#include "shell/modPlatform.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string_view>
#include <system_error>
#include <utility>
#include <unordered_map>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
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
constexpr const char* kReadOnly = "the file is read-only";
// The mark of a staging file, between the name of its target and mkstemp's six characters.
constexpr std::string_view kStagingMark = ".quorvane-staging-";
constexpr std::size_t kStagingRandom = 6;  // the XXXXXX of mkstemp
// The links followed for one target at most; as many as the kernel follows in one path.
constexpr int kMostLinks = 40;
// The longest name a folder takes when it does not say (the NAME_MAX of every common file
// system).
constexpr std::size_t kCommonNameMax = 255;

std::string ErrorText(int Error) { return std::strerror(Error != 0 ? Error : EIO); }

// A descriptor closed on every way out.
class Descriptor {
public:
    explicit Descriptor(int Fd = -1) : m_iFd(Fd) {}
    ~Descriptor()
    {
        if (m_iFd >= 0)
            ::close(m_iFd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor(Descriptor&& Other) noexcept : m_iFd(std::exchange(Other.m_iFd, -1)) {}
    Descriptor& operator=(Descriptor&& Other) noexcept
    {
        std::swap(m_iFd, Other.m_iFd);
        return *this;
    }
    int Get() const { return m_iFd; }
    // Closes now; false, with errno set, when the system reports a failure.
    bool Close()
    {
        const int fd = std::exchange(m_iFd, -1);
        return ::close(fd) == 0;
    }

private:
    int m_iFd;
};

bool SameFile(const struct stat& One, const struct stat& Other)
{
    return One.st_dev == Other.st_dev && One.st_ino == Other.st_ino;
}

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

// The file that Path names, through every symbolic link: a link is written through, and a
// dangling one names the file to be made. Error is set (ELOOP for a loop of links) when the
// links cannot be followed to their end.
struct FollowedPath {
    std::string Path;
    int Error = 0;
};

FollowedPath FollowLinks(const std::string& Path)
{
    std::string path = Path;
    for (int followed = 0; followed <= kMostLinks; ++followed) {
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0)
            return errno == ENOENT ? FollowedPath{path} : FollowedPath{path, errno};
        if (!S_ISLNK(status.st_mode))
            return {path};
        std::string link(static_cast<std::size_t>(std::max<off_t>(status.st_size, 0)) + 1, '\0');
        const ssize_t length = ::readlink(path.c_str(), link.data(), link.size());
        if (length < 0)
            return {path, errno};
        if (static_cast<std::size_t>(length) >= link.size() || length == 0)
            return {path, length == 0 ? ENOENT : EAGAIN};  // changed while it was read
        link.resize(static_cast<std::size_t>(length));
        if (link.front() == '/')
            path = std::move(link);
        else
            path = SplitTarget(path).Folder + "/" + link;
    }
    return {Path, ELOOP};
}

// The staging files of a target are hidden beside it, named after it with an unmistakable
// mark: ".plot.png.quorvane-staging-Ab12Cd" stages "plot.png". A name too long for that keeps
// its first bytes (whole UTF-8 characters) and a hash of the whole, so that the staging name
// fits the folder: ".nnnn…nnn~0123456789abcdef.quorvane-staging-Ab12Cd". This is the staging
// name without the six random characters.
std::string StagingPrefix(const TargetName& Target)
{
    const long folderMax = ::pathconf(Target.Folder.c_str(), _PC_NAME_MAX);
    const std::size_t nameMax = folderMax > 0 ? static_cast<std::size_t>(folderMax) : kCommonNameMax;
    const std::size_t fixed = 1 + kStagingMark.size() + kStagingRandom;
    const std::string& name = Target.Name;
    if (name.size() + fixed <= nameMax)
        return "." + name + std::string(kStagingMark);

    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a: the same in every process
    for (const char c : name)
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    constexpr std::size_t kHashPart = 1 + 16;  // "~" and the hash
    std::size_t kept = nameMax > fixed + kHashPart ? std::min(name.size(), nameMax - fixed - kHashPart) : 0;
    while (kept > 0 && (static_cast<unsigned char>(name[kept]) & 0xC0) == 0x80)
        --kept;  // not inside a character
    return "." + name.substr(0, kept) + "~" + hex + std::string(kStagingMark);
}

// The prefix of Entry when it is named as a staging file: a hidden name, the mark, and six
// letters or digits at the end. Empty for any other name.
std::string_view StagingPrefixOf(std::string_view Entry)
{
    if (Entry.size() < 1 + kStagingMark.size() + kStagingRandom || Entry.front() != '.')
        return {};
    const std::string_view prefix = Entry.substr(0, Entry.size() - kStagingRandom);
    if (!prefix.ends_with(kStagingMark))
        return {};
    const std::string_view random = Entry.substr(prefix.size());
    const bool letters = std::all_of(random.begin(), random.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    });
    return letters ? prefix : std::string_view();
}

// The staging files of a folder, by their prefix. A folder is read once per process, at its
// first write: a batch writes many pictures into one folder, and reading it again for each
// would cost the square of their number. A file a writer leaves later (a writer killed while
// this process runs) is removed by a later process.
class StagingFilesFound {
public:
    std::vector<std::string> Take(const std::string& Folder, const std::string& Prefix)
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        auto folder = m_Folders.find(Folder);
        if (folder == m_Folders.end())
            folder = m_Folders.emplace(Folder, Scan(Folder)).first;
        const auto found = folder->second.find(Prefix);
        if (found == folder->second.end())
            return {};
        std::vector<std::string> names = std::move(found->second);
        folder->second.erase(found);
        return names;
    }

private:
    static std::unordered_map<std::string, std::vector<std::string>> Scan(const std::string& Folder)
    {
        std::unordered_map<std::string, std::vector<std::string>> found;
        DIR* directory = ::opendir(Folder.c_str());
        if (directory == nullptr)
            return found;
        while (const dirent* entry = ::readdir(directory)) {
            const std::string_view name(entry->d_name);
            if (const std::string_view prefix = StagingPrefixOf(name); !prefix.empty())
                found[std::string(prefix)].emplace_back(name);
        }
        ::closedir(directory);
        return found;
    }

    std::mutex m_Lock;
    std::unordered_map<std::string, std::unordered_map<std::string, std::vector<std::string>>> m_Folders;
};

// Removes Path when it is a staging file whose writer is gone: a regular file of this user
// whose lock is free. A writer holds its lock from the file's making to its rename, so a live
// writer's file is never taken, however long it stalls.
void RemoveIfAbandoned(const std::string& Path)
{
    struct stat named {};
    if (::lstat(Path.c_str(), &named) != 0 || !S_ISREG(named.st_mode) || named.st_uid != ::geteuid())
        return;
    Descriptor file(::open(Path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat opened {};
    if (file.Get() < 0 || ::fstat(file.Get(), &opened) != 0 || !SameFile(opened, named))
        return;
    if (::flock(file.Get(), LOCK_EX | LOCK_NB) != 0)
        return;
    // Still the file that was locked, not one that took its name since.
    struct stat now {};
    if (::lstat(Path.c_str(), &now) == 0 && SameFile(now, opened))
        ::unlink(Path.c_str());
}

// Removes the staging files of Target that writers which are gone left behind, and nothing
// else.
void RemoveAbandonedStagingFiles(const TargetName& Target, const std::string& Prefix)
{
    static StagingFilesFound found;
    for (const std::string& name : found.Take(Target.Folder, Prefix))
        RemoveIfAbandoned(Target.Folder + "/" + name);
}

// A new, empty staging file beside Target, open and locked; Error is set when none can be made.
struct StagingFile {
    std::string Path;
    Descriptor File;
    int Error = 0;
};

StagingFile MakeStagingFile(const TargetName& Target, const std::string& Prefix)
{
    // A cleaner may take a new file in the moment between its making and its lock; the file
    // that is locked must be the one still under the name, or another is made.
    for (int attempt = 0; attempt < 8; ++attempt) {
        std::string path = Target.Folder + "/" + Prefix + std::string(kStagingRandom, 'X');
        Descriptor file(::mkostemp(path.data(), O_CLOEXEC));
        if (file.Get() < 0)
            return {{}, Descriptor(), errno};
        // A file system without locks locks nothing, and its cleaners then take nothing.
        while (::flock(file.Get(), LOCK_EX) != 0 && errno == EINTR) {}
        struct stat held {};
        struct stat named {};
        if (::fstat(file.Get(), &held) == 0 && ::lstat(path.c_str(), &named) == 0 && SameFile(held, named))
            return {std::move(path), std::move(file)};
    }
    return {{}, Descriptor(), EEXIST};
}

// Why no staging file can be made, when it is that the folder may not be written.
bool IsFolderRefusal(int Error) { return Error == EACCES || Error == EPERM || Error == EROFS; }

// The process's file-creation mask, read once before main: reading it means setting it, and
// a mask set to 0 for a moment would give files made meanwhile by other threads the wrong
// permissions.
const mode_t kProcessUmask = [] {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}();

// Synced, so that a rename in it survives a power cut; 0 or the system's error. A folder that
// cannot be opened for it, or whose file system cannot sync folders, is left as it is.
int SyncFolder(const std::string& Folder)
{
    Descriptor folder(::open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.Get() < 0)
        return 0;
    if (::fsync(folder.Get()) == 0 || errno == EINVAL || errno == EROFS)
        return 0;
    return errno;
}

// The staged content takes the permissions of Target (those of a new file when there is none),
// reaches the disk and is renamed over Target; the folder is synced after. The system's error
// when that fails, with the staging file removed.
int ReplaceWithStaged(StagingFile& Staging, const std::string& Target, const std::string& Folder)
{
    struct stat existing {};
    const mode_t mode = ::stat(Target.c_str(), &existing) == 0 ? existing.st_mode & 07777 : 0666 & ~kProcessUmask;
    ::fchmod(Staging.File.Get(), mode);
    if (::fsync(Staging.File.Get()) != 0 || ::rename(Staging.Path.c_str(), Target.c_str()) != 0) {
        const int error = errno;
        ::unlink(Staging.Path.c_str());
        return error;
    }
    const int error = SyncFolder(Folder);
    Staging.File.Close();  // the lock goes with it
    return error;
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

// Where the folder may not be written, so that no staging file can be made beside Target: the
// content is staged in memory first, then Target is given room for all of it before its first
// byte is overwritten, so that a full disk fails while the old content is still whole. A target
// that cannot be given that room is not written. Opened for reading too: where the file system
// cannot reserve room, the C library's fallback reads each block it touches. A kill during the
// copy leaves the file part new: this is the one write that is not atomic.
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

    const int flags = O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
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
    if (!CopyContent(memory.Get(), fd, staged.st_size) || ::ftruncate(fd, staged.st_size) != 0 || ::fsync(fd) != 0 ||
        !target.Close())
        return fail(ErrorText(errno));
    return {};
}

}  // namespace

std::string ReplaceFile(const std::string& Path, const std::function<bool(const std::string& FileName)>& Write)
{
    const FollowedPath followed = FollowLinks(Path);
    if (followed.Error != 0)
        return ErrorText(followed.Error);
    const std::string& target = followed.Path;
    struct stat existing {};
    const bool exists = ::lstat(target.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode))
        return kNotOrdinary;
    // A rename would replace a file the user may not write; an editor refuses it, and so do we.
    if (exists && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
        return errno == EACCES ? std::string(kReadOnly) : ErrorText(errno);
    const TargetName name = SplitTarget(target);
    const std::string prefix = StagingPrefix(name);
    RemoveAbandonedStagingFiles(name, prefix);
    StagingFile staging = MakeStagingFile(name, prefix);
    if (staging.File.Get() < 0)
        return IsFolderRefusal(staging.Error) ? WriteInPlace(target, Write) : ErrorText(staging.Error);
    // Written through the descriptor that holds the lock: a writer that empties its file by
    // deleting and making it again still writes the locked file.
    errno = 0;
    if (!Write("/proc/self/fd/" + std::to_string(staging.File.Get()))) {
        const int error = errno;
        ::unlink(staging.Path.c_str());
        return ErrorText(error);
    }
    if (const int error = ReplaceWithStaged(staging, target, name.Folder); error != 0)
        return ErrorText(error);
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
