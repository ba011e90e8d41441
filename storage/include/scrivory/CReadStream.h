#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "scrivory/RaisedError.h"

namespace scrivory {

namespace detail {
class FileSlot;
}

// Reads text, bytes, records and little-endian integers of a file opened by CFile, from a
// byte pointer of its own.
// - Every read starts at the pointer and moves it past the bytes consumed. Reads never run
//   past the end of the file: at the end results are short, empty, false or 0, never an error.
// - A stream is usable while its CFile keeps that opening of the file. Once the file is
//   closed (CloseFile, another OpenFile, destruction of the CFile) every read, SetPointer and
//   EOF_ raise ERR_LIBRARY, "Bad file name or number."; Pointer still gives the last value.
// - A stream created here, outside CFile, is unbound: reads give empty text, an empty array,
//   false or 0, SetPointer does nothing, Pointer is -1 and EOF_ raises the bad-file error.
// - A failure of the file access itself raises a RaisedError; the pointer keeps its value.
class CReadStream {
public:
    CReadStream();
    CReadStream(const CReadStream&) = delete;
    CReadStream& operator=(const CReadStream&) = delete;
    ~CReadStream();

    // The whole file from byte 0 whatever the pointer; the pointer is then Size.
    std::string ReadFile();
    // From the pointer to the end; the pointer is then Size. At the end: "" and no move.
    std::string ReadToEnd();
    // One line without its line end. Unix false: a line ends at CR LF, a lone LF is dropped.
    // Unix true: a line ends at LF or CR LF. A CR not followed by LF is dropped and the next
    // byte joins the line as it is. At the end of the file: what was collected, maybe "".
    std::string ReadLine(bool Unix = false);
    // Size bytes as text, fewer at the end; Size <= 0 reads up to the end.
    std::string ReadString(int32_t Size);
    // Size bytes, fewer at the end; Size <= 0 reads up to the end.
    std::vector<uint8_t> ReadBuffer(int32_t Size);
    // True when exactly Size bytes were read; then they are copied to lpStruct. On false the
    // caller's memory is untouched, but the pointer has moved past the bytes that were read.
    bool ReadStruct(void* lpStruct, int32_t Size);
    // One byte; 0 and no move when no byte is left.
    uint8_t ReadChar();
    // Little-endian 16-bit value; 0 and no move when fewer than 2 bytes are left.
    int16_t ReadWord();
    // Little-endian 32-bit value; 0 and no move when fewer than 4 bytes are left.
    int32_t ReadDWord();

    int32_t Pointer() const noexcept { return m_lPointer; }
    // Clamped to 0..Size.
    void SetPointer(int32_t newPointer);
    // True when Pointer >= Size. Named with an underscore because EOF is a macro.
    bool EOF_();

private:
    friend class CFile;
    void Bind(std::shared_ptr<detail::FileSlot> File);
    // The open slot, or nullptr when unbound; raises the bad-file error when the opening has
    // been closed.
    detail::FileSlot* Slot();

    int32_t m_lHandle = 0;
    int32_t m_lPointer = -1;
    std::shared_ptr<detail::FileSlot> m_File;
};

}  // namespace scrivory
