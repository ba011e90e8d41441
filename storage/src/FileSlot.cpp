/*
 * Ties handle numbers from a mutex-guarded, process-wide table to POSIX descriptors and does reads
 * and writes at explicit offsets. A caller takes a number from AcquireHandle and passes it to
 * Open, which gives it back on failure; once a slot exists, Close does so. The slot keeps no file
 * position, so each user brings its own offset. System errors are reduced to a few RaisedError
 * texts, raised under the name passed as Source.
 */
#include "FileSlot.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <limits>
#include <mutex>

namespace scrivory::detail {
namespace {

constexpr int32_t kHandleCount = 255;

// Handle numbers in use, indexed by number (slot 0 is never used: 0 means "no file").
struct HandleTable {
    std::mutex Lock;
    std::array<bool, kHandleCount + 1> Used{};
};

HandleTable& Handles()
{
    // Built on first use, so a file opened during static initialisation still finds a ready table.
    static HandleTable table;
    return table;
}

}  // namespace

int32_t AcquireHandle() noexcept
{
    HandleTable& table = Handles();
    std::lock_guard<std::mutex> guard(table.Lock);
    // The lowest free number wins: with 1 and 3 taken, the next is 2.
    for (int32_t number = 1; number <= kHandleCount; ++number) {
        if (!table.Used[number]) {
            table.Used[number] = true;
            return number;
        }
    }
    return 0;
}

void ReleaseHandle(int32_t Number) noexcept
{
    // Also absorbs 0, which AcquireHandle gives when the table is full, and keeps the index inside
    // the array.
    if (Number < 1 || Number > kHandleCount)
        return;
    HandleTable& table = Handles();
    std::lock_guard<std::mutex> guard(table.Lock);
    table.Used[Number] = false;
}

namespace {

bool IsAccessRefusal(int Errno) { return Errno == EACCES || Errno == EPERM || Errno == EROFS || Errno == ETXTBSY; }

// Opens for reading and writing. The replacing modes always empty the file (O_TRUNC), so a
// file that could not be deleted never shows old bytes behind new ones. The other modes fall
// back to the one access the system grants, as a binary open does; the missing direction
// then fails on use.
int OpenDescriptor(const std::string& Path, OpenFlags Flags)
{
    // O_NONBLOCK keeps the open from waiting on a pipe that took the path's place after the check
    // in Open, which clears the flag again.
    const int common = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    if (Flags == OF_CREATENEW || Flags == OF_CREATEANDCLOSE)
        return ::open(Path.c_str(), O_RDWR | O_CREAT | O_TRUNC | common, 0666);
    const int create = Flags == OF_OPENEXISTING ? 0 : O_CREAT;
    int fd = ::open(Path.c_str(), O_RDWR | create | common, 0666);
    if (fd >= 0 || !IsAccessRefusal(errno))
        return fd;
    // The fallbacks never create: if creating the file was what got refused, they fail because it
    // is missing.
    fd = ::open(Path.c_str(), O_RDONLY | common);
    if (fd >= 0 || !IsAccessRefusal(errno))
        return fd;
    return ::open(Path.c_str(), O_WRONLY | common);
}

}  // namespace

std::shared_ptr<FileSlot> FileSlot::Open(const std::string& Path, OpenFlags Flags, int32_t Handle) noexcept
{
    // Refuse anything but a regular file before opening it: opening a device or a pipe can
    // have effects of its own.
    struct stat before {};
    if (::stat(Path.c_str(), &before) == 0 && !S_ISREG(before.st_mode)) {
        ReleaseHandle(Handle);
        return nullptr;
    }
    const int fd = OpenDescriptor(Path, Flags);
    if (fd < 0) {
        ReleaseHandle(Handle);
        return nullptr;
    }
    // Checked again on the descriptor, since the path may by now name something other than what
    // stat saw.
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(fd);
        ReleaseHandle(Handle);
        return nullptr;
    }
    const int status = ::fcntl(fd, F_GETFL);
    if (status != -1)
        ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
    // Running out of memory must not escape this noexcept function. No slot owns the descriptor or
    // the number yet, so both are given back here.
    try {
        return std::make_shared<FileSlot>(Handle, fd);
    } catch (...) {
        ::close(fd);
        ReleaseHandle(Handle);
        return nullptr;
    }
}

void FileSlot::Close() noexcept
{
    if (m_iDescriptor < 0)
        return;
    ::close(m_iDescriptor);
    // Makes a second call, such as the destructor's after an explicit Close, do nothing. Otherwise
    // it could close a descriptor or free a number that already belongs to another file.
    m_iDescriptor = -1;
    ReleaseHandle(m_lHandle);
}

int32_t FileSlot::Size(const char* Source) const
{
    if (m_iDescriptor < 0)
        RaiseBadFile(Source);
    struct stat st {};
    if (::fstat(m_iDescriptor, &st) != 0)
        RaiseAccessFailure(errno, Source);
    if (st.st_size > std::numeric_limits<int32_t>::max())
        RaiseOverflow(Source);
    return static_cast<int32_t>(st.st_size);
}

size_t FileSlot::ReadAt(int64_t Offset, uint8_t* Bytes, size_t Count, const char* Source) const
{
    if (m_iDescriptor < 0)
        RaiseBadFile(Source);
    size_t done = 0;
    while (done < Count) {
        // pread may deliver less than asked: with 60 of 100 bytes read, the next round asks for 40
        // at Offset + 60.
        const ssize_t got = ::pread(m_iDescriptor, Bytes + done, Count - done, static_cast<off_t>(Offset + done));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            RaiseAccessFailure(errno, Source);
        }
        if (got == 0)
            break;
        done += static_cast<size_t>(got);
    }
    return done;
}

void FileSlot::WriteAt(int64_t Offset, const uint8_t* Bytes, size_t Count, const char* Source) const
{
    if (m_iDescriptor < 0)
        RaiseBadFile(Source);
    size_t done = 0;
    while (done < Count) {
        const ssize_t put = ::pwrite(m_iDescriptor, Bytes + done, Count - done, static_cast<off_t>(Offset + done));
        if (put < 0) {
            if (errno == EINTR)
                continue;
            RaiseAccessFailure(errno, Source);
        }
        // No progress without an error would loop forever, so it is reported as a full disk.
        if (put == 0)
            RaiseAccessFailure(ENOSPC, Source);
        done += static_cast<size_t>(put);
    }
}

void RaiseBadFile(const char* Source) { throw RaisedError(ERR_LIBRARY, Source, "Bad file name or number."); }

void RaiseAccessFailure(int Errno, const char* Source)
{
    switch (Errno) {
    // EBADF is also what using a descriptor in the direction it was not opened for gives, so it
    // counts as an access error.
    case EBADF:
    case EACCES:
    case EPERM:
    case EROFS:
        throw RaisedError(ERR_LIBRARY, Source, "Path/File access error.");
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        throw RaisedError(ERR_LIBRARY, Source, "Disk full.");
    default:
        throw RaisedError(ERR_LIBRARY, Source, "Device I/O error.");
    }
}

void RaiseOverflow(const char* Source) { throw RaisedError(ERR_OVERFLOW, Source, "Overflow"); }

void RaiseMissingObject(const char* Source)
{
    throw RaisedError(ERR_MISSING_OBJECT, Source, "Object variable not set");
}

}  // namespace scrivory::detail
