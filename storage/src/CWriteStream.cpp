/*
 * Writes bytes, text and little-endian integers to an open file at a position the stream keeps for
 * itself. The typed writers turn their argument into bytes for Write, which checks the resulting
 * size and picks the offset by mode. Bind comes first: until then writes and SetPointer do
 * nothing, while EOF_ raises. The slot is shared, so a file closed through another owner raises at
 * the next call.
 */
#include "scrivory/CWriteStream.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "FileSlot.h"

namespace scrivory {
namespace {

constexpr const char* kSource = "CWriteStream";

bool IsKnownMode(OverrideMode Mode) { return Mode == OM_OVERRIDE || Mode == OM_APPEND || Mode == OM_INSERT; }

// File offsets and the pointer are 32-bit: a write may not carry the file past that.
void CheckEnd(int64_t End)
{
    // Runs before the first byte is written, so an overflow leaves file and pointer untouched.
    if (End > std::numeric_limits<int32_t>::max())
        detail::RaiseOverflow(kSource);
}

}  // namespace

CWriteStream::CWriteStream() = default;
CWriteStream::~CWriteStream() = default;

void CWriteStream::Bind(std::shared_ptr<detail::FileSlot> File)
{
    m_File = std::move(File);
    m_lHandle = m_File->Handle();
    m_lPointer = 0;
}

detail::FileSlot* CWriteStream::Slot()
{
    if (!m_File)
        return nullptr;
    if (!m_File->IsOpen())
        detail::RaiseBadFile(kSource);
    return m_File.get();
}

void CWriteStream::Write(const uint8_t* Bytes, size_t Count, OverrideMode Mode)
{
    // An unbound stream or unknown mode is ignored here, but a closed file raises even for zero
    // bytes, because Slot runs before the count test.
    if (!m_File || !IsKnownMode(Mode))
        return;
    detail::FileSlot* file = Slot();
    if (Count == 0)
        return;
    const int64_t size = file->Size(kSource);
    const int64_t at = m_lPointer;
    const int64_t count = static_cast<int64_t>(Count);
    switch (Mode) {
    case OM_OVERRIDE:
        CheckEnd(at + count);
        file->WriteAt(at, Bytes, Count, kSource);
        m_lPointer = static_cast<int32_t>(at + count);
        break;
    // The pointer stays put: appending 3 bytes to 10 with the pointer at 4 gives size 13, pointer
    // 4.
    case OM_APPEND:
        CheckEnd(size + count);
        file->WriteAt(size, Bytes, Count, kSource);
        break;
    case OM_INSERT: {
        // The tail must be read before the new bytes overwrite it. Inserting 2 bytes at 3 in a
        // 10-byte file saves 7, writes at 3, moves the pointer to 5 and puts the tail back there,
        // giving 12. If the file has shrunk below the pointer, the tail is empty and the pointer
        // decides the end.
        CheckEnd(std::max(size, at) + count);
        std::vector<uint8_t> tail(static_cast<size_t>(std::max<int64_t>(0, size - at)));
        tail.resize(file->ReadAt(at, tail.data(), tail.size(), kSource));
        file->WriteAt(at, Bytes, Count, kSource);
        m_lPointer = static_cast<int32_t>(at + count);
        file->WriteAt(at + count, tail.data(), tail.size(), kSource);
        break;
    }
    }
}

void CWriteStream::WriteLine(const std::string& Line, bool Unix, OverrideMode Mode)
{
    WriteString(Line + (Unix ? "\n" : "\r\n"), Mode);
}

void CWriteStream::WriteString(const std::string& Text, OverrideMode Mode)
{
    Write(reinterpret_cast<const uint8_t*>(Text.data()), Text.size(), Mode);
}

void CWriteStream::WriteBuffer(std::span<const uint8_t> Buffer, OverrideMode Mode)
{
    Write(Buffer.data(), Buffer.size(), Mode);
}

void CWriteStream::WriteStruct(const void* lpStruct, int32_t Size, OverrideMode Mode)
{
    if (Size <= 0)
        return;
    if (!lpStruct)
        detail::RaiseMissingObject(kSource);
    // A copy of its own first: the caller's record may change while the file is written.
    const auto* bytes = static_cast<const uint8_t*>(lpStruct);
    const std::vector<uint8_t> copy(bytes, bytes + Size);
    Write(copy.data(), copy.size(), Mode);
}

void CWriteStream::WriteChar(uint8_t Char, OverrideMode Mode) { Write(&Char, 1, Mode); }

void CWriteStream::WriteWord(int16_t Word, OverrideMode Mode)
{
    // Low byte first on any host: -2 is 0xFFFE and goes out as FE FF.
    const auto value = static_cast<uint16_t>(Word);
    const uint8_t bytes[2] = {static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>(value >> 8)};
    Write(bytes, 2, Mode);
}

void CWriteStream::WriteDWord(int32_t DWord, OverrideMode Mode)
{
    const auto value = static_cast<uint32_t>(DWord);
    const uint8_t bytes[4] = {static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>((value >> 8) & 0xFF),
                              static_cast<uint8_t>((value >> 16) & 0xFF), static_cast<uint8_t>(value >> 24)};
    Write(bytes, 4, Mode);
}

void CWriteStream::SetPointer(int32_t newPointer)
{
    detail::FileSlot* file = Slot();
    if (!file)
        return;
    // The end itself is allowed, nothing beyond it: 50 in a 10-byte file becomes 10.
    m_lPointer = std::clamp(newPointer, 0, file->Size(kSource));
}

bool CWriteStream::EOF_()
{
    detail::FileSlot* file = Slot();
    if (!file)
        detail::RaiseBadFile(kSource);
    return m_lPointer >= file->Size(kSource);
}

}  // namespace scrivory
