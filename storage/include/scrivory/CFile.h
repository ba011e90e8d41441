#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "scrivory/CReadStream.h"
#include "scrivory/CWriteStream.h"
#include "scrivory/FileModes.h"

namespace scrivory {

namespace detail {
class FileSlot;
}

// One file opened for binary access, with a read stream and a write stream bound to it.
// - Handle numbers run from 1 to 255 and are shared by every open file of the library, so at
//   most 255 files are open at once.
// - No lock is taken against other openers of the same file.
// - Destroying a CFile closes its file; streams kept by callers then fail (see CReadStream).
class CFile {
public:
    CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;
    ~CFile();

    // Closes any open file first. Returns the handle when a file was left open, else 0 (a
    // missing file with OF_OPENEXISTING, no free handle, a path that cannot be opened, a
    // directory or other non-regular file, and always with OF_CREATEANDCLOSE). Never raises.
    // A file the system lets us only read (or only write) is opened with that access; the
    // other direction then raises on use. OF_CREATENEW and OF_CREATEANDCLOSE empty the file
    // even when the old one could not be deleted, or fail.
    int32_t OpenFile(const std::string& File, OpenFlags Flags = OF_OPENCREATE);
    // Closes the open file and releases both streams; failures are ignored.
    void CloseFile();

    // The streams of the open file, or nullptr when no file is open.
    std::shared_ptr<CReadStream> InputStream() const { return m_InputStream; }
    std::shared_ptr<CWriteStream> OutputStream() const { return m_OutputStream; }
    // Length of the open file in bytes; 0 when no file is open.
    int32_t Size() const;

    // True when File names an existing regular file (not a directory, device, pipe or
    // socket); false otherwise, also when the path cannot be examined.
    static bool Exists(const std::string& File);
    // Makes File writable by its owner, then deletes it; each step is tried even when the
    // first failed. True only when neither failed.
    static bool Delete(const std::string& File);

private:
    int32_t m_lHandle = 0;
    std::string m_sFileName;
    std::shared_ptr<CReadStream> m_InputStream;
    std::shared_ptr<CWriteStream> m_OutputStream;
    std::shared_ptr<detail::FileSlot> m_File;
};

}  // namespace scrivory
