#pragma once
// CCollectionDoc: the collection of formulas in memory — a 216-byte header and the list of
// entry texts — and its file form (".functions"):
//   bytes 0-215  the header record below, as raw little-endian bytes;
//   then         the texts, one byte per character, consecutive texts separated by one 0
//                byte; nothing before the first, after the last, no count. An empty list
//                (or a single empty text) is the header alone.
//
// - The document has one file object for its whole life. Load and Save leave that file open
//   until the next Load or Save, or until the document is destroyed.
// - Every failure of the file layer is a false result, never an exception.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace scrivory {
class CFile;
}

namespace quorvane {

// The header record, which is also the first 216 bytes of a collection file.
struct CollectionHeader {
    char16_t Author[50];  // UTF-16, left-aligned, filled up with spaces
    char16_t Title[50];   // same form as Author
    double Created;       // OLE automation date, local time
    double Changed;       // OLE automation date, local time
};
static_assert(sizeof(CollectionHeader) == 216, "the header is stored as exactly 216 raw bytes");
static_assert(offsetof(CollectionHeader, Title) == 100 && offsetof(CollectionHeader, Created) == 200 &&
                  offsetof(CollectionHeader, Changed) == 208,
              "the header fields lie at their file offsets, without padding");

inline constexpr int32_t CollectionHeaderSize = sizeof(CollectionHeader);
inline constexpr std::size_t CollectionFieldUnits = 50;
// The largest collection a document takes: beyond these a file is no collection a person keeps
// (a file of 50 MB of 0 bytes holds 50 million empty entries), and holding it would take
// gigabytes. A million entries of the usual length are a file of about 15 MB.
inline constexpr std::uintmax_t LargestCollectionFile = std::uintmax_t{256} << 20;
inline constexpr std::size_t MostCollectionEntries = 10'000'000;

class CCollectionDoc {
public:
    // Author "Brindlewoodkin", Title "Functions", both dates now (local time), no texts.
    CCollectionDoc();
    ~CCollectionDoc();
    CCollectionDoc(const CCollectionDoc&) = delete;
    CCollectionDoc& operator=(const CCollectionDoc&) = delete;

    // The field's 50 units without leading and trailing spaces, as Windows-1252 (a character
    // outside the code page reads as "?"). A title of only spaces is the empty text.
    std::string Title() const;
    // Stores Text in the 50-unit form: a longer text is cut to its first 50 characters.
    void SetTitle(const std::string& Text);
    std::string Author() const;
    void SetAuthor(const std::string& Text);

    double Created() const { return m_Header.Created; }
    double Changed() const { return m_Header.Changed; }
    const CollectionHeader& Header() const { return m_Header; }

    // Replaces the list by Data's texts in order; without Data, by an empty list.
    void SetData(std::vector<std::string> Data = {});
    // The document's own list, not a copy.
    std::vector<std::string>& GetData() { return m_List; }
    const std::vector<std::string>& GetData() const { return m_List; }

    // Reads header and list from FileName; true when it was read. False, with the document
    // unchanged, when the file is missing or cannot be opened, is shorter than 216 bytes, or
    // cannot be read to its end, or is larger than LargestCollectionFile or holds more than
    // MostCollectionEntries texts. The header is taken as stored, whatever its bytes hold.
    bool Load(const std::string& FileName);
    // Why the last Load returned false when the file was too large to take (the number of
    // entries, or of bytes, against the limit); empty otherwise.
    const std::string& LoadRefusal() const { return m_sLoadRefusal; }

    // Sets Changed to now and writes the document over FileName (an existing file is
    // replaced); true when the file was created and written. Author and Created are written
    // as they are: a new document's, or those of the file loaded last. A save that fails
    // part-way leaves the file that was there before unchanged.
    bool Save(const std::string& FileName);
    // Why the last Save returned false, in a few words ("the file is read-only", "No space left
    // on device"); empty after a Save that succeeded.
    const std::string& SaveFailure() const { return m_sSaveFailure; }

private:
    bool WriteTo(const std::string& FileName);
    void ReopenSaved(const std::string& FileName);

    std::shared_ptr<scrivory::CFile> m_File;
    CollectionHeader m_Header;
    std::vector<std::string> m_List;
    std::string m_sSaveFailure;
    std::string m_sLoadRefusal;
};

}  // namespace quorvane
