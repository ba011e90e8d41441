#include "scrivory/CFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include "FileSlot.h"

namespace scrivory {

CFile::CFile() = default;

CFile::~CFile() { CloseFile(); }

int32_t CFile::OpenFile(const std::string& File, OpenFlags Flags)
{
    CloseFile();
    try {
        m_sFileName = File;
    } catch (...) {
        return 0;
    }
    // The handle number is taken first: with none free nothing else happens, not even the
    // deletion of the old file.
    const int32_t handle = detail::AcquireHandle();
    if (handle == 0)
        return 0;

    const bool replace = Flags == OF_CREATENEW || Flags == OF_CREATEANDCLOSE;
    const bool existed = Exists(File);
    if (existed && replace)
        Delete(File);  // the open below empties the file if this failed
    if (!existed && Flags == OF_OPENEXISTING) {
        detail::ReleaseHandle(handle);
        return 0;
    }
    // From here the slot owns the handle number.
    std::shared_ptr<detail::FileSlot> slot = detail::FileSlot::Open(File, Flags, handle);
    if (!slot)
        return 0;
    if (Flags == OF_CREATEANDCLOSE)
        return 0;  // the slot closes as it is released

    try {
        auto input = std::make_shared<CReadStream>();
        auto output = std::make_shared<CWriteStream>();
        input->Bind(slot);
        output->Bind(slot);
        m_InputStream = std::move(input);
        m_OutputStream = std::move(output);
    } catch (...) {
        return 0;
    }
    m_File = std::move(slot);
    m_lHandle = m_File->Handle();
    return m_lHandle;
}

void CFile::CloseFile()
{
    if (m_File)
        m_File->Close();
    m_File.reset();
    m_lHandle = 0;
    m_InputStream.reset();
    m_OutputStream.reset();
}

int32_t CFile::Size() const
{
    if (!m_File)
        return 0;
    return m_File->Size("CFile");
}

bool CFile::Exists(const std::string& File)
{
    struct stat st {};
    return ::stat(File.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool CFile::Delete(const std::string& File)
{
    bool ok = true;
    // The attributes are made "normal" first: on this platform that means writable by the
    // owner. A symbolic link has no mode of its own; chmod would change its target.
    struct stat st {};
    if (::lstat(File.c_str(), &st) != 0) {
        ok = false;
    } else if (!S_ISLNK(st.st_mode) && ::chmod(File.c_str(), (st.st_mode & 07777) | S_IWUSR) != 0) {
        ok = false;
    }
    if (::unlink(File.c_str()) != 0)
        ok = false;
    return ok;
}

}  // namespace scrivory
