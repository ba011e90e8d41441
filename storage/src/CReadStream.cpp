/*
 * Turns positioned reads on a file slot into text, byte blocks and integers, keeping the position
 * in this object instead of in the slot. CFile calls Bind once the file is open, and the reads
 * then pass through Slot, which tells an unbound stream from a closed one. ReadToEnd, ReadString
 * and ReadStruct all end in ReadBuffer, while the other reads call the slot's ReadAt themselves.
 * The pointer is moved only after ReadAt has returned, and by the bytes it delivered.
 */
#include "scrivory/CReadStream.h"

#include <algorithm>
#include <cstring>

#include "FileSlot.h"

namespace scrivory {
namespace {

constexpr const char* kSource = "CReadStream";
// ReadLine scans the file in blocks of this size instead of one system call per byte.
constexpr int32_t kLineBlock = 4096;

}  // namespace

CReadStream::CReadStream() = default;
CReadStream::~CReadStream() = default;

// File must not be null, as its handle is read here. Moving the pointer from -1 to 0 makes the
// first read start at the file's first byte.
void CReadStream::Bind(std::shared_ptr<detail::FileSlot> File)
{
    m_File = std::move(File);
    m_lHandle = m_File->Handle();
    m_lPointer = 0;
}

// The stream's share keeps the slot object alive after CFile has closed it, so IsOpen has to be
// asked on each call. Callers must handle nullptr before using the result.
detail::FileSlot* CReadStream::Slot()
{
    if (!m_File)
        return nullptr;
    if (!m_File->IsOpen())
        detail::RaiseBadFile(kSource);
    return m_File.get();
}

std::string CReadStream::ReadFile()
{
    detail::FileSlot* file = Slot();
    if (!file)
        return {};
    std::string text(static_cast<size_t>(file->Size(kSource)), '\0');
    const size_t got = file->ReadAt(0, reinterpret_cast<uint8_t*>(text.data()), text.size(), kSource);
    text.resize(got);
    m_lPointer = static_cast<int32_t>(got);
    return text;
}

std::string CReadStream::ReadToEnd() { return ReadString(0); }

std::string CReadStream::ReadString(int32_t Size)
{
    std::vector<uint8_t> bytes = ReadBuffer(Size);
    return std::string(bytes.begin(), bytes.end());
}

std::vector<uint8_t> CReadStream::ReadBuffer(int32_t Size)
{
    detail::FileSlot* file = Slot();
    if (!file)
        return {};
    const int64_t left = int64_t{file->Size(kSource)} - m_lPointer;
    if (left <= 0)
        return {};
    // With 10 bytes left, a Size of 4 gives 4, while 0, -1 or 50 gives 10.
    const int64_t count = (Size <= 0 || Size > left) ? left : Size;
    std::vector<uint8_t> bytes(static_cast<size_t>(count));
    // ReadAt may deliver less than was asked for, so the buffer is cut to that length before the
    // pointer moves.
    bytes.resize(file->ReadAt(m_lPointer, bytes.data(), bytes.size(), kSource));
    m_lPointer += static_cast<int32_t>(bytes.size());
    return bytes;
}

bool CReadStream::ReadStruct(void* lpStruct, int32_t Size)
{
    if (!m_File)
        return false;  // an unbound stream reads nothing, whatever it is given
    // Tested before ReadBuffer, so that a null target raises without moving the pointer.
    if (!lpStruct && Size > 0)
        detail::RaiseMissingObject(kSource);
    // Read into a buffer of its own first: with Size 8 and 5 bytes left, the pointer moves by 5
    // and lpStruct is not written.
    const std::vector<uint8_t> bytes = ReadBuffer(Size);
    if (static_cast<int64_t>(bytes.size()) != Size)
        return false;
    if (!bytes.empty())
        std::memcpy(lpStruct, bytes.data(), bytes.size());
    return true;
}

uint8_t CReadStream::ReadChar()
{
    detail::FileSlot* file = Slot();
    if (!file)
        return 0;
    if (int64_t{file->Size(kSource)} - m_lPointer < 1)
        return 0;
    uint8_t byte = 0;
    if (file->ReadAt(m_lPointer, &byte, 1, kSource) != 1)
        return 0;
    m_lPointer += 1;
    return byte;
}

int16_t CReadStream::ReadWord()
{
    detail::FileSlot* file = Slot();
    if (!file)
        return 0;
    if (int64_t{file->Size(kSource)} - m_lPointer < 2)
        return 0;
    uint8_t bytes[2] = {};
    if (file->ReadAt(m_lPointer, bytes, 2, kSource) != 2)
        return 0;
    m_lPointer += 2;
    // Bytes FE FF combine to 0xFFFE, which is returned as -2.
    return static_cast<int16_t>(static_cast<uint16_t>(bytes[0] | (bytes[1] << 8)));
}

int32_t CReadStream::ReadDWord()
{
    detail::FileSlot* file = Slot();
    if (!file)
        return 0;
    if (int64_t{file->Size(kSource)} - m_lPointer < 4)
        return 0;
    uint8_t bytes[4] = {};
    if (file->ReadAt(m_lPointer, bytes, 4, kSource) != 4)
        return 0;
    m_lPointer += 4;
    // Each byte is widened to unsigned first, since shifting a promoted int by 24 could reach the
    // sign bit.
    const uint32_t value =
        uint32_t{bytes[0]} | (uint32_t{bytes[1]} << 8) | (uint32_t{bytes[2]} << 16) | (uint32_t{bytes[3]} << 24);
    return static_cast<int32_t>(value);
}

std::string CReadStream::ReadLine(bool Unix)
{
    detail::FileSlot* file = Slot();
    if (!file)
        return {};
    const int64_t size = file->Size(kSource);
    std::string line;
    // Kept outside the block loop, so a CR that ends one block still pairs with an LF that starts
    // the next.
    bool afterCarriageReturn = false;
    uint8_t block[kLineBlock];
    int64_t at = m_lPointer;
    while (at < size) {
        const size_t got =
            file->ReadAt(at, block, static_cast<size_t>(std::min<int64_t>(kLineBlock, size - at)), kSource);
        if (got == 0)
            break;  // the file became shorter meanwhile
        for (size_t i = 0; i < got; ++i) {
            const char c = static_cast<char>(block[i]);
            ++at;
            if (afterCarriageReturn) {
                // The byte after a carriage return: a line feed ends the line, anything else
                // (even another carriage return) joins it as it is.
                afterCarriageReturn = false;
                if (c == '\n') {
                    m_lPointer = static_cast<int32_t>(at);
                    return line;
                }
                // The flag is already cleared, so in "a CR CR LF b" the second CR joins the text
                // and the LF counts as a lone one: it ends the line only when Unix is true.
                line += c;
            } else if (c == '\r') {
                afterCarriageReturn = true;
            } else if (c == '\n') {
                if (Unix) {
                    m_lPointer = static_cast<int32_t>(at);
                    return line;
                }
            } else {
                line += c;
            }
        }
        m_lPointer = static_cast<int32_t>(at);
    }
    // A carriage return as the last byte of the file is consumed and dropped.
    m_lPointer = static_cast<int32_t>(at);
    return line;
}

void CReadStream::SetPointer(int32_t newPointer)
{
    detail::FileSlot* file = Slot();
    if (!file)
        return;
    // In a 10-byte file, -5 becomes 0 and 99 becomes 10.
    m_lPointer = std::clamp(newPointer, 0, file->Size(kSource));
}

bool CReadStream::EOF_()
{
    detail::FileSlot* file = Slot();
    if (!file)
        detail::RaiseBadFile(kSource);
    return m_lPointer >= file->Size(kSource);
}

}  // namespace scrivory
