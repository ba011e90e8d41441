#include "render/RenderBatch.h"

#include <filesystem>
#include <istream>
#include <iterator>
#include <ostream>
#include <sstream>
#include <system_error>

#include "collections/CCollectionDoc.h"
#include "shell/modCodePage.h"
#include "shell/modPlatform.h"

namespace quorvane::render {

namespace {

namespace fs = std::filesystem;

constexpr const char* kPrefix = "quorvane-render: ";
constexpr std::size_t kEntryPrefixLength = 4;  // "z = "
constexpr std::size_t kMaxSafeName = 40;

bool IsBlank(const std::string& text) { return text.find_first_not_of(" \t") == std::string::npos; }

const char* Extension(PictureFormat format) { return format == PF_Bmp ? ".bmp" : format == PF_Svg ? ".svg" : ".png"; }

// The folder without the "/" that may end it (the root stays "/").
std::string FolderPath(const std::string& folder)
{
    std::string path = folder;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// Each line of text, with "formula N: " after the program's name.
void ReportFor(std::size_t position, const std::string& text, std::ostream& err)
{
    const std::string label = kPrefix + std::string("formula ") + std::to_string(position) + ": ";
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(kPrefix, 0) == 0)
            line.erase(0, std::char_traits<char>::length(kPrefix));
        err << label << line << "\n";
    }
    err.flush();
}

// Makes the folder if it may be made; the reason it cannot be used otherwise.
std::string PrepareFolder(const std::string& folder)
{
    const std::string path = FolderPath(folder);
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (fs::exists(status)) {
        if (!fs::is_directory(status))
            return folder + " is not a folder";
    } else if (folder.back() != '/') {
        return "no folder " + folder + " (end it in / to have it made)";
    } else if (fs::create_directories(path, ec); ec) {
        return "cannot make the folder " + folder + ": " + ec.message();
    }
    if (!IsWritableFolder(path))
        return "cannot write in the folder " + folder;
    return {};
}

}  // namespace

std::vector<BatchItem> CollectionItems(const std::vector<std::string>& entries)
{
    std::vector<BatchItem> items;
    for (std::size_t i = 0; i < entries.size(); ++i)
        items.push_back({i + 1, entries[i].size() < kEntryPrefixLength
                                    ? std::string()
                                    : Utf8FromAnsi(entries[i].substr(kEntryPrefixLength))});
    return items;
}

std::vector<BatchItem> LineItems(const std::string& text)
{
    std::vector<BatchItem> items;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!IsBlank(line))
            items.push_back({items.size() + 1, line});
    }
    return items;
}

std::string BatchFileName(std::size_t position, std::size_t count, const std::string& formula, PictureFormat format)
{
    std::string number = std::to_string(position);
    const std::size_t width = std::to_string(count).size();
    if (number.size() < width)
        number.insert(0, width - number.size(), '0');
    std::string safe;
    for (const char c : formula) {
        if (safe.size() == kMaxSafeName)
            break;
        const auto byte = static_cast<unsigned char>(c);
        if ((byte & 0xC0) == 0x80)
            continue;  // the rest of a UTF-8 character, already one "_"
        const bool kept = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
                          c == '-' || c == '_';
        safe += kept ? c : '_';
    }
    return number + "-" + safe + Extension(format);
}

ExitStatus RenderBatch(const RenderOptions& options, std::istream& in, std::ostream& out, std::ostream& err)
{
    std::vector<BatchItem> items;
    if (!options.collection.empty()) {
        CCollectionDoc doc;
        if (!doc.Load(options.collection)) {
            err << kPrefix << "cannot read the collection " << options.collection
                << ": it is missing, unreadable or shorter than a collection's header\n";
            return ES_BadRequest;
        }
        items = CollectionItems(doc.GetData());
    } else {
        items = LineItems(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
        if (in.bad()) {
            err << kPrefix << "cannot read standard input\n";
            return ES_BadRequest;
        }
    }

    if (const std::string problem = PrepareFolder(options.output); !problem.empty()) {
        err << kPrefix << problem << "\n";
        return ES_BadRequest;
    }
    const std::string folder = options.output.back() == '/' ? options.output : options.output + "/";

    const std::size_t count = items.size();  // every entry of a collection keeps its place
    ExitStatus batch = ES_Written;
    for (const BatchItem& item : items) {
        if (IsBlank(item.formula)) {
            if (!options.quiet)
                ReportFor(item.position, "warning: empty formula, skipped\n", err);
            continue;
        }
        RenderOptions one = options;
        one.formula = item.formula;
        one.output = folder + BatchFileName(item.position, count, item.formula, options.format);
        std::ostringstream lines, unused;
        const ExitStatus status = RenderRequest(one, unused, lines);
        ReportFor(item.position, lines.str(), err);
        if (status != ES_BadRequest)
            out << one.output << "\n" << std::flush;
        if (status != ES_Written)
            batch = ES_FormulaError;
    }
    out.flush();
    if (!out) {
        err << kPrefix << "cannot write standard output\n";
        return ES_FormulaError;
    }
    return batch;
}

}  // namespace quorvane::render
