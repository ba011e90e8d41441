#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "scrivory/FileModes.h"
#include "scrivory/RaisedError.h"

namespace scrivory {

namespace detail {
class FileSlot;
}

// Writes text, bytes, records and little-endian integers into a file opened by CFile, at a
// byte pointer of its own. Every write takes a Mode (default OM_OVERRIDE):
// - OM_OVERRIDE: at the pointer, replacing bytes and extending the file; pointer += n.
// - OM_APPEND: at the end of the file; the pointer stays.
// - OM_INSERT: at the pointer, the bytes from the pointer to the end move up by n;
//   pointer += n. It rewrites that whole tail, so its cost grows with the tail.
// - Any other Mode value: nothing is written.
// Lifetime rules are those of CReadStream: writes of an unbound stream do nothing; writes of
// a stream whose opening was closed raise the bad-file error. A failure of the file access
// raises a RaisedError and the pointer keeps the value it had before the failing step.
class CWriteStream {
public:
    CWriteStream();
    CWriteStream(const CWriteStream&) = delete;
    CWriteStream& operator=(const CWriteStream&) = delete;
    ~CWriteStream();

    // Line followed by CR LF, or by LF alone when Unix is true.
    void WriteLine(const std::string& Line, bool Unix = false, OverrideMode Mode = OM_OVERRIDE);
    // The text, one byte per character, nothing added.
    void WriteString(const std::string& Text, OverrideMode Mode = OM_OVERRIDE);
    void WriteBuffer(std::span<const uint8_t> Buffer, OverrideMode Mode = OM_OVERRIDE);
    // Size bytes from lpStruct; nothing at all when Size <= 0.
    void WriteStruct(const void* lpStruct, int32_t Size, OverrideMode Mode = OM_OVERRIDE);
    void WriteChar(uint8_t Char, OverrideMode Mode = OM_OVERRIDE);
    // 2 bytes, least significant first.
    void WriteWord(int16_t Word, OverrideMode Mode = OM_OVERRIDE);
    // 4 bytes, least significant first.
    void WriteDWord(int32_t DWord, OverrideMode Mode = OM_OVERRIDE);

    int32_t Pointer() const noexcept { return m_lPointer; }
    // Clamped to 0..Size.
    void SetPointer(int32_t newPointer);
    // True when Pointer >= Size. Named with an underscore because EOF is a macro.
    bool EOF_();

private:
    friend class CFile;
    void Bind(std::shared_ptr<detail::FileSlot> File);
    detail::FileSlot* Slot();
    void Write(const uint8_t* Bytes, size_t Count, OverrideMode Mode);

    int32_t m_lHandle = 0;
    int32_t m_lPointer = -1;
    std::shared_ptr<detail::FileSlot> m_File;
};

}  // namespace scrivory
