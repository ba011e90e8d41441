// Collection files: CCollectionDoc::Load of arbitrary bytes, then Save and Load again.
//
// Checks:
// - a file shorter than the 216-byte header does not load and leaves the document as it was;
// - a loaded document holds the file's first 216 bytes as its header and the rest, split at
//   every 0 byte, as its list;
// - Save writes exactly that header (with Changed set to the moment of saving) and the texts
//   joined by 0 bytes, and a new document loads from it the same header bytes and list;
// - Title and Author read as at most 50 characters without spaces at the ends, and storing
//   what was read gives it back.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "collections/CCollectionDoc.h"

#include "FuzzSupport.h"

namespace {

using namespace quorvane;
using quorvane::fuzz::Check;

std::string HeaderBytes(const CCollectionDoc& Doc)
{
    return std::string(reinterpret_cast<const char*>(&Doc.Header()), CollectionHeaderSize);
}

std::vector<std::string> SplitAtZeros(const std::string& Body)
{
    std::vector<std::string> texts;
    if (Body.empty())
        return texts;
    size_t start = 0;
    for (size_t zero; (zero = Body.find('\0', start)) != std::string::npos; start = zero + 1)
        texts.push_back(Body.substr(start, zero - start));
    texts.push_back(Body.substr(start));
    return texts;
}

void CheckField(const std::string& Text)
{
    Check(Text.size() <= CollectionFieldUnits, "a header text has at most 50 characters");
    Check(Text.empty() || (Text.front() != ' ' && Text.back() != ' '), "a header text has no spaces at its ends");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const std::string bytes(reinterpret_cast<const char*>(Data), Size);
    const std::string input = quorvane::fuzz::TempPath("input.functions");
    const std::string saved = quorvane::fuzz::TempPath("saved.functions");
    quorvane::fuzz::WriteBytes(input, bytes);

    CCollectionDoc doc;
    doc.SetData({"x*y", "SIN(x)"});
    const std::string headerBefore = HeaderBytes(doc);
    const bool loaded = doc.Load(input);
    Check(loaded == (Size >= static_cast<size_t>(CollectionHeaderSize)),
          "a file loads exactly when it holds the whole header");
    if (!loaded) {
        Check(HeaderBytes(doc) == headerBefore && doc.GetData() == std::vector<std::string>{"x*y", "SIN(x)"},
              "a file that does not load leaves the document as it was");
        quorvane::fuzz::EmptyTempFolder();
        return 0;
    }
    Check(HeaderBytes(doc) == bytes.substr(0, CollectionHeaderSize), "the header is taken as stored");
    const std::vector<std::string> list = SplitAtZeros(bytes.substr(CollectionHeaderSize));
    Check(doc.GetData() == list, "the list is the body split at every 0 byte");

    const std::string title = doc.Title();
    const std::string author = doc.Author();
    CheckField(title);
    CheckField(author);

    Check(doc.Save(saved), "the document is saved");
    const std::string header = HeaderBytes(doc);
    Check(header.compare(0, 208, bytes, 0, 208) == 0, "saving changes nothing in the header but Changed");
    std::string body;
    for (size_t i = 0; i < list.size(); ++i)
        body += (i > 0 ? std::string(1, '\0') : std::string()) + list[i];
    Check(quorvane::fuzz::ReadBytes(saved) == header + body, "the file is the header and the texts joined by 0 bytes");

    CCollectionDoc again;
    Check(again.Load(saved), "a saved document loads");
    Check(HeaderBytes(again) == header, "the saved header loads back as it was saved");
    Check(again.GetData() == list, "the saved list loads back as it was");

    again.SetTitle(title);
    again.SetAuthor(author);
    Check(again.Title() == title && again.Author() == author, "a header text read is stored as the same text");
    quorvane::fuzz::EmptyTempFolder();
    return 0;
}
