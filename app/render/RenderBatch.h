#pragma once
// Batch rendering: every formula of a collection file, or of standard input one a line, drawn
// into a folder, one picture each, in one process.
//
// The formulas are read as they are drawn, never all held: a collection is read twice, once
// to count its entries (the names are padded to the width of the count) and once to draw
// them; standard input is read once, and its formulas wait in a temporary file. No formula
// longer than kMaxFormulaBytes is kept.

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "render/RenderOptions.h"
#include "render/RenderPlot.h"

namespace scrivory {
class CFile;
}

namespace quorvane::render {

// One formula of a batch: its position (1-based) and its text as UTF-8; empty for an entry
// that has nothing to draw, which is skipped. A formula that cannot be drawn at all has the
// reason in refusal ("formula too long: ..."), which counts as a formula error.
struct BatchItem {
    std::size_t position = 0;
    std::string formula;
    std::string refusal;
};

// The formulas of a collection's entry texts (Windows-1252): each text without its first four
// characters "z = ", as the window shows an entry; a shorter text gives an empty formula, and
// one longer than kMaxFormulaBytes (as UTF-8) a refusal. Every entry keeps its position.
std::vector<BatchItem> CollectionItems(const std::vector<std::string>& entries);

// The formulas of text, one a line, as LineReader reads them.
std::vector<BatchItem> LineItems(const std::string& text);

// Reads formulas one a line (a "\r" before the line break is dropped). Lines of blanks only
// are skipped, and the positions count the formulas. A line longer than kMaxFormulaBytes is
// read past without being kept, and one that is not UTF-8 is not taken: each is refused by
// its line number.
class LineReader {
public:
    explicit LineReader(std::istream& in) : m_In(in) {}
    // The next formula; false at the end of the input.
    bool Next(BatchItem& item);

private:
    bool Fill();

    std::istream& m_In;
    std::vector<char> m_Buffer = std::vector<char>(std::size_t{1} << 16);
    std::size_t m_At = 0, m_End = 0;
    std::size_t m_Line = 0;
    std::size_t m_Formulas = 0;
};

// A collection file read entry by entry, as CCollectionDoc::Load would read it, without
// holding its body.
class CollectionReader {
public:
    CollectionReader();
    ~CollectionReader();
    CollectionReader(const CollectionReader&) = delete;
    CollectionReader& operator=(const CollectionReader&) = delete;

    // Opens the file and counts its entries, reading the body once: false where Load is, when
    // the file is missing or cannot be opened, is shorter than the 216-byte header, or cannot
    // be read to its end.
    bool Open(const std::string& fileName);
    // The number of entries: 0 for a file of the header alone, else one more than the 0 bytes
    // of the body.
    std::size_t Count() const { return m_Count; }
    // Reads the body again from its start and gives every entry's item, as CollectionItems
    // makes it, to take in order; false when the file could not be read to its end.
    bool ReadItems(const std::function<void(const BatchItem&)>& take);

private:
    std::unique_ptr<scrivory::CFile> m_File;
    std::size_t m_Count = 0;
};

// The cores the process may run on (its affinity mask), at least 1 and at most kMaxJobs.
int32_t AvailableCores();

// The threads a batch is drawn in: options.jobs, or AvailableCores() when it is 0.
int32_t BatchThreads(const RenderOptions& options);

// The file name of a picture: the position, zero-padded to the width of count, "-", the
// formula's safe form (ASCII letters, digits, "+", "-" and "_" kept, every other character
// "_", at most 40 characters), and the extension of format.
std::string BatchFileName(std::size_t position, std::size_t count, const std::string& formula, PictureFormat format);

// What quorvane-render does with a batch (options.output the folder; options.collection the
// collection file, or empty for the formulas on in). Counts the formulas, makes the folder when
// options.output ends in "/" and does not exist yet, then draws each formula in turn as
// RenderRequest does with options for the rest, and lists each written picture's path on out,
// one a line. Every line RenderRequest gives for a formula goes to err with the position after
// the program's name ("quorvane-render: formula 2: parse error: ..."); an empty formula is
// skipped with a warning, one line for a run of them ("formulas 3 to 9: warning: empty
// formulas, skipped"), and a refused one gets its reason. Paths and messages have their
// control characters escaped (PrintableText).
//
// ES_Written when every picture was written without an error; ES_FormulaError when some
// formula had one and every picture of the others was written; ES_BadRequest when a picture
// could not be made or written, or standard output could not be written (the batch goes on),
// when the collection could not be read to its end, and, with nothing written, when the
// collection cannot be read or the folder cannot be used.
//
// The pictures are drawn in BatchThreads(options) threads, each with its own settings, plot
// model state and drawing tables; files, listing, messages and status are those of one thread,
// in the batch's order. At most a few pictures a thread wait to be listed, so memory grows with
// the threads, not with the batch.
ExitStatus RenderBatch(const RenderOptions& options, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace quorvane::render
