#include "render/RenderBatch.h"

#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <exception>
#include <future>
#include <mutex>
#include <thread>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <istream>
#include <ostream>
#include <sstream>
#include <string_view>
#include <system_error>
#include <utility>

#include <scrivory/CFile.h>
#include <scrivory/CReadStream.h>
#include <scrivory/RaisedError.h>

#include "collections/CCollectionDoc.h"
#include "render/RenderFormats.h"
#include "shell/modCodePage.h"
#include "shell/modPlatform.h"

namespace quorvane::render {

namespace {

namespace fs = std::filesystem;

constexpr const char* kPrefix = "quorvane-render: ";
constexpr std::size_t kEntryPrefixLength = 4;  // "z = "
constexpr std::size_t kMaxSafeName = 40;
constexpr int32_t kReadChunk = 1 << 20;

bool IsBlank(std::string_view text) { return text.find_first_not_of(" \t") == std::string_view::npos; }

const char* Extension(PictureFormat format) { return FormatInfo(format).extension; }

// One line of the renderer's messages, its control characters escaped.
void Say(std::ostream& err, const std::string& line) { err << PrintableText(line) << '\n'; }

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
        Say(err, label + line);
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

// The formula of one collection entry, put together from the pieces of the body it is read
// in: the text after "z = " as UTF-8, kept only up to kMaxFormulaBytes.
class EntryBuilder {
public:
    void Add(std::string_view bytes)
    {
        if (m_Length < kEntryPrefixLength) {
            const std::size_t prefix = std::min(bytes.size(), kEntryPrefixLength - m_Length);
            m_Length += prefix;
            bytes.remove_prefix(prefix);
        }
        if (bytes.empty())
            return;
        m_Length += bytes.size();
        if (m_Blank && !IsBlank(bytes))
            m_Blank = false;
        const std::string utf8 = Utf8FromAnsi(bytes);
        m_Utf8Length += utf8.size();
        if (m_Utf8Length <= kMaxFormulaBytes)
            m_Formula += utf8;
        else
            m_Formula = std::string();  // too long: only its length is counted on
    }

    // The entry read so far as the item at position; the builder starts the next entry.
    BatchItem Finish(std::size_t position)
    {
        BatchItem item;
        item.position = position;
        if (!m_Blank) {
            if (m_Utf8Length > kMaxFormulaBytes)
                item.refusal = FormulaTooLong(m_Utf8Length);
            else
                item.formula = std::move(m_Formula);
        }
        m_Formula.clear();
        m_Length = 0;
        m_Utf8Length = 0;
        m_Blank = true;
        return item;
    }

private:
    std::string m_Formula;
    std::size_t m_Length = 0;      // of the entry, in bytes
    std::size_t m_Utf8Length = 0;  // of its formula as UTF-8
    bool m_Blank = true;           // the formula holds nothing but blanks (or nothing)
};

// The formulas of standard input between reading and drawing: one record a formula, its kind
// ('F' a formula, 'R' a refusal), its text and a line break, in an unnamed temporary file, or in
// memory where no temporary file can be made. The texts hold no line break.
class FormulaSpool {
public:
    FormulaSpool() : m_File(std::tmpfile()) {}
    ~FormulaSpool()
    {
        if (m_File)
            std::fclose(m_File);
        std::free(m_Line);
    }
    FormulaSpool(const FormulaSpool&) = delete;
    FormulaSpool& operator=(const FormulaSpool&) = delete;

    // False when the temporary file could not take it; errno says why.
    bool Put(const BatchItem& item)
    {
        const bool refused = !item.refusal.empty();
        const std::string& text = refused ? item.refusal : item.formula;
        ++m_Count;
        if (!m_File) {
            m_Memory += refused ? 'R' : 'F';
            m_Memory += text;
            m_Memory += '\n';
            return true;
        }
        return std::fputc(refused ? 'R' : 'F', m_File) != EOF &&
               std::fwrite(text.data(), 1, text.size(), m_File) == text.size() && std::fputc('\n', m_File) != EOF;
    }

    std::size_t Count() const { return m_Count; }

    // Gives every record, in order, to take; false when the temporary file could not be read.
    bool ReadItems(const std::function<void(const BatchItem&)>& take)
    {
        BatchItem item;
        if (!m_File) {
            for (std::size_t at = 0; at < m_Memory.size();) {
                const std::size_t end = m_Memory.find('\n', at);
                Take(std::string_view(m_Memory).substr(at, end - at), item, take);
                at = end + 1;
            }
            return true;
        }
        if (std::fflush(m_File) != 0 || std::fseek(m_File, 0, SEEK_SET) != 0)
            return false;
        for (ssize_t length; (length = ::getline(&m_Line, &m_Capacity, m_File)) > 0;)
            Take(std::string_view(m_Line, static_cast<std::size_t>(length) - 1), item, take);
        return !std::ferror(m_File);
    }

private:
    void Take(std::string_view record, BatchItem& item, const std::function<void(const BatchItem&)>& take)
    {
        ++item.position;
        const bool refused = record.front() == 'R';
        item.formula.assign(refused ? std::string_view() : record.substr(1));
        item.refusal.assign(refused ? record.substr(1) : std::string_view());
        take(item);
    }

    std::FILE* m_File;
    std::string m_Memory;
    std::size_t m_Count = 0;
    char* m_Line = nullptr;
    std::size_t m_Capacity = 0;
};

// What drawing one formula of a batch gave: its status and the lines RenderRequest said.
struct DrawnItem {
    ExitStatus status = ES_Written;
    RequestFailure failure = RF_None;
    std::string lines;
};

// Draws one formula of a batch into its file. Every thread that runs it has its own settings,
// plot model state and drawing tables, so it may run in any thread.
DrawnItem DrawItem(const RenderOptions& one)
{
    std::ostringstream lines, unused;
    DrawnItem drawn;
    drawn.status = RenderRequest(one, unused, lines, &drawn.failure);
    drawn.lines = lines.str();
    return drawn;
}

// Threads that run the tasks given to them, first given first taken. The destructor drops the
// tasks not yet taken and waits for the ones running.
class DrawingThreads {
public:
    // Starts up to count threads: as many as the system gives (Count()).
    explicit DrawingThreads(int32_t count)
    {
        m_Threads.reserve(static_cast<std::size_t>(count));
        try {
            for (int32_t i = 0; i < count; ++i)
                m_Threads.emplace_back([this] { Work(); });
        } catch (const std::system_error&) {
            // No more threads (a limit on processes or on memory): the batch makes do.
        }
    }
    std::size_t Count() const { return m_Threads.size(); }
    ~DrawingThreads()
    {
        {
            const std::lock_guard<std::mutex> lock(m_Lock);
            m_Stop = true;
            m_Tasks.clear();
        }
        m_Wake.notify_all();
        for (std::thread& thread : m_Threads)
            thread.join();
    }
    DrawingThreads(const DrawingThreads&) = delete;
    DrawingThreads& operator=(const DrawingThreads&) = delete;

    void Run(std::packaged_task<DrawnItem()> task)
    {
        {
            const std::lock_guard<std::mutex> lock(m_Lock);
            m_Tasks.push_back(std::move(task));
        }
        m_Wake.notify_one();
    }

private:
    void Work()
    {
        for (;;) {
            std::packaged_task<DrawnItem()> task;
            {
                std::unique_lock<std::mutex> lock(m_Lock);
                m_Wake.wait(lock, [this] { return m_Stop || !m_Tasks.empty(); });
                if (m_Stop)
                    return;
                task = std::move(m_Tasks.front());
                m_Tasks.pop_front();
            }
            task();  // what it throws is kept for the one who waits for it
        }
    }

    std::mutex m_Lock;
    std::condition_variable m_Wake;
    std::deque<std::packaged_task<DrawnItem()>> m_Tasks;
    bool m_Stop = false;
    std::vector<std::thread> m_Threads;
};

// Draws the items of a batch, and keeps what the batch's status needs. With one thread each
// item is drawn and told as it comes; with more, the items are drawn by the threads and told
// in their order as soon as the ones before them are, at most kWaitingPerThread of them a
// thread waiting to be told.
class BatchDrawer {
public:
    static constexpr std::size_t kWaitingPerThread = 4;

    BatchDrawer(const RenderOptions& options, std::string folder, std::size_t count, int32_t threads, std::ostream& out,
                std::ostream& err)
        : m_Options(options), m_Folder(std::move(folder)), m_Count(count), m_Out(out), m_Err(err)
    {
        if (threads > 1) {
            m_Threads = std::make_unique<DrawingThreads>(threads);
            m_MostWaiting = kWaitingPerThread * m_Threads->Count();
            if (m_Threads->Count() == 0)
                m_Threads.reset();  // drawn here, one after another
        }
    }

    void Take(const BatchItem& item)
    {
        Waiting waiting;
        waiting.position = item.position;
        if (item.refusal.empty() && IsBlank(item.formula)) {
            waiting.kind = Waiting::Empty;
        } else if (!item.refusal.empty()) {
            waiting.kind = Waiting::Refused;
            waiting.text = item.refusal;
        } else {
            waiting.kind = Waiting::Drawn;
            RenderOptions one = m_Options;
            one.formula = item.formula;
            one.output = m_Folder + BatchFileName(item.position, m_Count, item.formula, m_Options.format);
            waiting.text = one.output;
            if (m_Threads) {
                std::packaged_task<DrawnItem()> task([one = std::move(one)] { return DrawItem(one); });
                waiting.drawn = task.get_future();
                m_Threads->Run(std::move(task));
            } else {
                Tell(waiting, DrawItem(one));
                return;
            }
        }
        if (!m_Threads)
            return Tell(waiting, DrawnItem{});
        m_Waiting.push_back(std::move(waiting));
        while (m_Waiting.size() > m_MostWaiting)
            TellFirst();
    }

    ExitStatus Finish()
    {
        while (!m_Waiting.empty())
            TellFirst();
        EndEmptyRun();
        m_Out.flush();
        if (!m_Out) {
            Say(m_Err, kPrefix + std::string("cannot write standard output"));
            m_PictureFailed = true;
        }
        return m_PictureFailed ? ES_BadRequest : m_FormulaError ? ES_FormulaError : ES_Written;
    }

private:
    // An item between being taken and being told.
    struct Waiting {
        enum Kind { Empty, Refused, Drawn } kind = Empty;
        std::size_t position = 0;
        std::string text;  // Refused: the reason; Drawn: the picture's path
        std::future<DrawnItem> drawn;
    };

    void TellFirst()
    {
        Waiting first = std::move(m_Waiting.front());
        m_Waiting.pop_front();
        // What drawing it threw is thrown here, in the batch's order, as with one thread.
        DrawnItem drawn = first.kind == Waiting::Drawn ? first.drawn.get() : DrawnItem{};
        Tell(first, drawn);
    }

    // The item's messages and its line of the listing, and what it does to the status.
    void Tell(const Waiting& item, const DrawnItem& drawn)
    {
        if (item.kind == Waiting::Empty) {
            if (m_RunFirst != 0 && m_RunLast + 1 == item.position) {
                m_RunLast = item.position;
            } else {
                EndEmptyRun();
                m_RunFirst = m_RunLast = item.position;
            }
            return;
        }
        EndEmptyRun();
        if (item.kind == Waiting::Refused) {
            ReportFor(item.position, item.text, m_Err);
            m_FormulaError = true;
            return;
        }
        ReportFor(item.position, drawn.lines, m_Err);
        if (drawn.status != ES_BadRequest)
            m_Out << PrintableText(item.text) << "\n" << std::flush;
        if (drawn.status == ES_BadRequest && drawn.failure == RF_Picture)
            m_PictureFailed = true;
        else if (drawn.status != ES_Written)
            m_FormulaError = true;
    }

    // One warning for the empty entries from m_RunFirst to m_RunLast.
    void EndEmptyRun()
    {
        if (m_RunFirst == 0)
            return;
        if (!m_Options.quiet) {
            if (m_RunFirst == m_RunLast)
                ReportFor(m_RunFirst, "warning: empty formula, skipped", m_Err);
            else
                Say(m_Err, kPrefix + std::string("formulas ") + std::to_string(m_RunFirst) + " to " +
                               std::to_string(m_RunLast) + ": warning: empty formulas, skipped");
        }
        m_RunFirst = m_RunLast = 0;
    }

    const RenderOptions& m_Options;
    const std::string m_Folder;
    const std::size_t m_Count;
    std::ostream& m_Out;
    std::ostream& m_Err;
    std::size_t m_RunFirst = 0, m_RunLast = 0;  // positions of the empty entries not yet reported
    bool m_FormulaError = false;
    bool m_PictureFailed = false;
    std::deque<Waiting> m_Waiting;  // taken, not yet told, in the batch's order
    std::size_t m_MostWaiting = 0;
    // Last, so that it is gone (its threads stopped) before anything they could still use.
    std::unique_ptr<DrawingThreads> m_Threads;
};

}  // namespace

std::vector<BatchItem> CollectionItems(const std::vector<std::string>& entries)
{
    std::vector<BatchItem> items;
    EntryBuilder entry;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        entry.Add(entries[i]);
        items.push_back(entry.Finish(i + 1));
    }
    return items;
}

std::vector<BatchItem> LineItems(const std::string& text)
{
    std::istringstream in(text);
    LineReader reader(in);
    std::vector<BatchItem> items;
    for (BatchItem item; reader.Next(item);)
        items.push_back(item);
    return items;
}

bool LineReader::Fill()
{
    m_At = 0;
    m_End = 0;
    if (!m_In.read(m_Buffer.data(), static_cast<std::streamsize>(m_Buffer.size())) && m_In.gcount() <= 0)
        return false;
    m_End = static_cast<std::size_t>(m_In.gcount());
    return m_End > 0;
}

bool LineReader::Next(BatchItem& item)
{
    for (;;) {
        std::string kept;                            // the line, as far as it is kept
        std::size_t length = 0;                      // of the whole line, without its line break
        std::size_t firstShown = std::string::npos;  // the first byte that is no blank
        char last = '\0';
        bool any = false;
        for (;;) {
            if (m_At == m_End && !Fill())
                break;
            any = true;
            const char* begin = m_Buffer.data() + m_At;
            const auto* lineBreak = static_cast<const char*>(std::memchr(begin, '\n', m_End - m_At));
            const std::string_view piece(begin, lineBreak ? static_cast<std::size_t>(lineBreak - begin) : m_End - m_At);
            if (firstShown == std::string::npos) {
                const std::size_t shown = piece.find_first_not_of(" \t");
                if (shown != std::string_view::npos)
                    firstShown = length + shown;
            }
            if (kept.size() <= kMaxFormulaBytes)
                kept.append(piece.substr(0, kMaxFormulaBytes + 1 - kept.size()));
            if (!piece.empty())
                last = piece.back();
            length += piece.size();
            m_At += piece.size();
            if (lineBreak) {
                ++m_At;
                break;
            }
        }
        if (!any)
            return false;
        ++m_Line;
        if (last == '\r' && length > 0) {
            --length;
            if (kept.size() > length)
                kept.pop_back();
        }
        if (firstShown == std::string::npos || firstShown >= length)
            continue;  // blanks only

        item.position = ++m_Formulas;
        item.formula.clear();
        item.refusal.clear();
        if (length > kMaxFormulaBytes)
            item.refusal = "formula too long: line " + std::to_string(m_Line) + " has " + std::to_string(length) +
                           " bytes, more than the limit of " + std::to_string(kMaxFormulaBytes);
        else if (!IsUtf8(kept))
            item.refusal = "invalid text: line " + std::to_string(m_Line) + " is not valid UTF-8";
        else
            item.formula = std::move(kept);
        return true;
    }
}

CollectionReader::CollectionReader() : m_File(std::make_unique<scrivory::CFile>()) {}

CollectionReader::~CollectionReader() = default;

bool CollectionReader::Open(const std::string& fileName)
{
    try {
        if (m_File->OpenFile(fileName, scrivory::OF_OPENEXISTING) == 0)
            return false;
        const auto input = m_File->InputStream();
        CollectionHeader header{};
        if (!input->ReadStruct(&header, CollectionHeaderSize))
            return false;
        std::size_t zeros = 0;
        bool body = false;
        for (;;) {
            const std::vector<uint8_t> chunk = input->ReadBuffer(kReadChunk);
            if (chunk.empty())
                break;
            body = true;
            zeros += static_cast<std::size_t>(std::count(chunk.begin(), chunk.end(), uint8_t{0}));
        }
        m_Count = body ? zeros + 1 : 0;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool CollectionReader::ReadItems(const std::function<void(const BatchItem&)>& take)
{
    const auto input = m_File->InputStream();
    if (!input)
        return false;
    // Only the reading is guarded: what take throws is not a failure of the file.
    std::vector<uint8_t> chunk;
    const auto read = [&]() {
        try {
            chunk = input->ReadBuffer(kReadChunk);
            return true;
        } catch (const scrivory::RaisedError&) {
            return false;
        }
    };
    try {
        input->SetPointer(CollectionHeaderSize);
    } catch (const scrivory::RaisedError&) {
        return false;
    }
    EntryBuilder entry;
    std::size_t position = 0;
    bool body = false;
    for (;;) {
        if (!read())
            return false;
        if (chunk.empty())
            break;
        body = true;
        const char* at = reinterpret_cast<const char*>(chunk.data());
        const char* const end = at + chunk.size();
        while (at < end) {
            const auto* zero = static_cast<const char*>(std::memchr(at, '\0', static_cast<std::size_t>(end - at)));
            entry.Add(std::string_view(at, static_cast<std::size_t>((zero ? zero : end) - at)));
            if (!zero)
                break;
            take(entry.Finish(++position));
            at = zero + 1;
        }
    }
    if (body)
        take(entry.Finish(++position));
    return true;
}

int32_t AvailableCores()
{
    cpu_set_t cores;
    CPU_ZERO(&cores);
    int32_t count = 0;
    if (::sched_getaffinity(0, sizeof cores, &cores) == 0)
        count = CPU_COUNT(&cores);
    else
        count = static_cast<int32_t>(std::thread::hardware_concurrency());
    return std::clamp(count, int32_t{1}, kMaxJobs);
}

int32_t BatchThreads(const RenderOptions& options) { return options.jobs > 0 ? options.jobs : AvailableCores(); }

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
    CollectionReader collection;
    FormulaSpool spool;
    std::size_t count = 0;
    if (!options.collection.empty()) {
        if (!collection.Open(options.collection)) {
            Say(err, kPrefix + std::string("cannot read the collection ") + options.collection +
                         ": it is missing, unreadable or shorter than a collection's header");
            return ES_BadRequest;
        }
        count = collection.Count();  // every entry of a collection keeps its place
    } else {
        LineReader lines(in);
        for (BatchItem item; lines.Next(item);) {
            if (!spool.Put(item)) {
                Say(err, kPrefix +
                             std::string("cannot read standard input: its formulas do not fit in a temporary "
                                         "file (") +
                             std::strerror(errno) + ")");
                return ES_BadRequest;
            }
        }
        if (in.bad()) {
            Say(err, kPrefix + std::string("cannot read standard input"));
            return ES_BadRequest;
        }
        count = spool.Count();
    }

    if (const std::string problem = PrepareFolder(options.output); !problem.empty()) {
        Say(err, kPrefix + problem);
        return ES_BadRequest;
    }
    if (count > 0 && TakeNoFaceWarning(options))
        Say(err, NoFaceWarning());
    // More threads than pictures would only wait.
    const auto threads = static_cast<int32_t>(
        std::min<std::size_t>(static_cast<std::size_t>(BatchThreads(options)), std::max<std::size_t>(count, 1)));
    BatchDrawer drawer(options, options.output.back() == '/' ? options.output : options.output + "/", count, threads,
                       out, err);
    const auto take = [&drawer](const BatchItem& item) { drawer.Take(item); };
    const bool read = options.collection.empty() ? spool.ReadItems(take) : collection.ReadItems(take);
    ExitStatus status = drawer.Finish();
    if (!read) {
        Say(err, kPrefix + (options.collection.empty()
                                ? std::string("cannot read standard input: its temporary file could not be read back")
                                : "cannot read the collection " + options.collection + " to its end"));
        status = ES_BadRequest;
    }
    return status;
}

}  // namespace quorvane::render
