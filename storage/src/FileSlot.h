#pragma once

// The operating-system side of an opened file: a descriptor under one of the library's
// handle numbers (1..255, shared by every open file of the process).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "scrivory/FileModes.h"
#include "scrivory/RaisedError.h"

namespace scrivory::detail {

class FileSlot {
public:
    // Opens Path as OpenFile's mode asks under Handle (from AcquireHandle), which the slot
    // then owns; nullptr on any failure (a missing file for OF_OPENEXISTING, refused access,
    // a path that is not a regular file), with Handle released. Never raises.
    static std::shared_ptr<FileSlot> Open(const std::string& Path, OpenFlags Flags, int32_t Handle) noexcept;

    FileSlot(int32_t Handle, int Descriptor) noexcept : m_lHandle(Handle), m_iDescriptor(Descriptor) {}
    FileSlot(const FileSlot&) = delete;
    FileSlot& operator=(const FileSlot&) = delete;
    ~FileSlot() { Close(); }

    // Closes the descriptor and frees the handle number; errors are ignored.
    void Close() noexcept;
    bool IsOpen() const noexcept { return m_iDescriptor >= 0; }
    int32_t Handle() const noexcept { return m_lHandle; }

    // The current length. Raises (as Source) when it cannot be read or exceeds 32 bits.
    int32_t Size(const char* Source) const;
    // Reads up to Count bytes at Offset into Bytes; fewer only when the file ends first.
    // Raises (as Source) on a failed read.
    size_t ReadAt(int64_t Offset, uint8_t* Bytes, size_t Count, const char* Source) const;
    // Writes all Count bytes at Offset. Raises (as Source) on a failed write.
    void WriteAt(int64_t Offset, const uint8_t* Bytes, size_t Count, const char* Source) const;

private:
    int32_t m_lHandle;
    int m_iDescriptor;
};

// A free handle number from 1 to 255, marked as used; 0 when all are in use.
int32_t AcquireHandle() noexcept;
void ReleaseHandle(int32_t Number) noexcept;

// The errors that stream operations raise.
[[noreturn]] void RaiseBadFile(const char* Source);
[[noreturn]] void RaiseAccessFailure(int Errno, const char* Source);
[[noreturn]] void RaiseOverflow(const char* Source);
[[noreturn]] void RaiseMissingObject(const char* Source);

}  // namespace scrivory::detail
