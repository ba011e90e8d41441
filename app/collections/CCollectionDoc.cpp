#include "collections/CCollectionDoc.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <exception>
#include <filesystem>
#include <new>
#include <system_error>
#include <string_view>

#include <scrivory/CFile.h>
#include <scrivory/CReadStream.h>
#include <scrivory/CWriteStream.h>

#include "collections/modOleDate.h"
#include "shell/modCodePage.h"
#include "shell/modNumbers.h"
#include "shell/modPlatform.h"

namespace quorvane {

static_assert(std::endian::native == std::endian::little,
              "the header is written from memory as it is; its numbers are little-endian");

namespace {

constexpr const char* kDefaultAuthor = "Brindlewoodkin";
constexpr const char* kDefaultTitle = "Functions";

void StoreField(char16_t (&Field)[CollectionFieldUnits], const std::string& Text)
{
    const std::u16string units = Utf16FromAnsi(Text);
    const std::size_t kept = std::min(units.size(), CollectionFieldUnits);
    std::fill(std::copy_n(units.begin(), kept, Field), Field + CollectionFieldUnits, u' ');
}

std::string ReadField(const char16_t (&Field)[CollectionFieldUnits])
{
    std::u16string_view units(Field, CollectionFieldUnits);
    const std::size_t first = units.find_first_not_of(u' ');
    if (first == std::u16string_view::npos)
        return std::string();
    const std::size_t last = units.find_last_not_of(u' ');
    return AnsiFromUtf16(units.substr(first, last - first + 1));
}

// The number of texts a body holds: one more than its 0 bytes; none for an empty body.
std::size_t EntryCount(const std::string& Body)
{
    return Body.empty() ? 0 : static_cast<std::size_t>(std::count(Body.begin(), Body.end(), '\0')) + 1;
}

// The body's texts: split at every 0 byte, keeping empty texts; an empty body has none.
std::vector<std::string> SplitBody(const std::string& Body)
{
    std::vector<std::string> texts;
    if (Body.empty())
        return texts;
    // Sized once: a body of many short texts costs one text object each and no regrowth.
    texts.reserve(EntryCount(Body));
    std::size_t start = 0;
    for (;;) {
        const std::size_t zero = Body.find('\0', start);
        if (zero == std::string::npos) {
            texts.push_back(Body.substr(start));
            return texts;
        }
        texts.push_back(Body.substr(start, zero - start));
        start = zero + 1;
    }
}

std::string JoinBody(const std::vector<std::string>& Texts)
{
    std::string body;
    for (std::size_t i = 0; i < Texts.size(); ++i) {
        if (i > 0)
            body += '\0';
        body += Texts[i];
    }
    return body;
}

}  // namespace

CCollectionDoc::CCollectionDoc() : m_File(std::make_shared<scrivory::CFile>()), m_Header{}
{
    StoreField(m_Header.Author, kDefaultAuthor);
    StoreField(m_Header.Title, kDefaultTitle);
    m_Header.Created = OleDateNow();
    m_Header.Changed = m_Header.Created;
}

CCollectionDoc::~CCollectionDoc() = default;

std::string CCollectionDoc::Title() const { return ReadField(m_Header.Title); }
void CCollectionDoc::SetTitle(const std::string& Text) { StoreField(m_Header.Title, Text); }
std::string CCollectionDoc::Author() const { return ReadField(m_Header.Author); }
void CCollectionDoc::SetAuthor(const std::string& Text) { StoreField(m_Header.Author, Text); }

void CCollectionDoc::SetData(std::vector<std::string> Data) { m_List = std::move(Data); }

bool CCollectionDoc::Load(const std::string& FileName)
{
    m_sLoadRefusal.clear();
    try {
        std::error_code error;
        if (const std::uintmax_t size = std::filesystem::file_size(FileName, error);
            !error && size > LargestCollectionFile) {
            m_sLoadRefusal = "the file is " + GroupedNumber(size) + " bytes long; a collection has at most " +
                             GroupedNumber(LargestCollectionFile);
            return false;
        }
        if (m_File->OpenFile(FileName, scrivory::OF_OPENEXISTING) == 0)
            return false;
        const auto input = m_File->InputStream();
        // Header and body are read into locals first, so that a file that fails half-way
        // leaves the document as it was.
        CollectionHeader header{};
        if (!input->ReadStruct(&header, CollectionHeaderSize))
            return false;
        const std::string body = input->ReadToEnd();
        if (const std::size_t count = EntryCount(body); count > MostCollectionEntries) {
            m_sLoadRefusal = "it holds " + GroupedNumber(count) + " entries; a collection has at most " +
                             GroupedNumber(MostCollectionEntries);
            return false;
        }
        std::vector<std::string> texts = SplitBody(body);
        m_Header = header;
        m_List = std::move(texts);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool CCollectionDoc::Save(const std::string& FileName)
{
    m_Header.Changed = OleDateNow();
    // Written beside the old file and renamed over it once complete, by the program's one rule
    // for the files it writes: a save that fails half-way keeps the old collection, and only
    // an ordinary file is ever replaced.
    m_sSaveFailure = ReplaceFile(FileName, [this](const std::string& Name) { return WriteTo(Name); });
    if (!m_sSaveFailure.empty())
        return false;
    ReopenSaved(FileName);
    return true;
}

bool CCollectionDoc::WriteTo(const std::string& FileName)
{
    try {
        if (m_File->OpenFile(FileName, scrivory::OF_CREATENEW) == 0)
            return false;
        const auto output = m_File->OutputStream();
        output->WriteStruct(&m_Header, CollectionHeaderSize, scrivory::OM_OVERRIDE);
        const std::string body = JoinBody(m_List);
        if (!body.empty())
            output->WriteString(body, scrivory::OM_OVERRIDE);
        return true;
    } catch (const std::bad_alloc&) {
        errno = ENOMEM;  // the reason the save tells
        return false;
    } catch (const std::exception&) {
        return false;
    }
}

// The file object goes on holding the saved file under its own name.
void CCollectionDoc::ReopenSaved(const std::string& FileName)
{
    try {
        m_File->OpenFile(FileName, scrivory::OF_OPENEXISTING);
    } catch (const std::exception&) {
    }
}

}  // namespace quorvane
