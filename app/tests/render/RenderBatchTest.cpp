// The batch's readers, inside the process: a collection file read entry by entry and text read
// line by line give the items the whole texts give, and keep no formula beyond the limit.

#include "render/RenderBatch.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "TestFolder.h"

namespace quorvane::render {
namespace {

// A collection file is this many header bytes and then the body: one byte fewer is refused, the
// header alone is a collection without entries.
constexpr std::size_t kHeaderSize = 216;
const std::string kHeader(kHeaderSize, ' ');
const std::string kTooLong = " bytes, more than the limit of 1048576";

// An item in one line, for comparing lists of them; long texts by their length.
std::string Described(const BatchItem& item)
{
    // A text over 80 bytes is given by its size, so a failed comparison of megabyte formulas stays
    // readable.
    const auto text = [](const std::string& t) { return t.size() > 80 ? std::to_string(t.size()) + " bytes" : t; };
    return std::to_string(item.position) + " [" + text(item.formula) + "] [" + text(item.refusal) + "]";
}

std::vector<std::string> Described(const std::vector<BatchItem>& items)
{
    std::vector<std::string> lines;
    for (const BatchItem& item : items)
        lines.push_back(Described(item));
    return lines;
}

// The body of a collection file: the texts joined by 0 bytes.
std::string Body(const std::vector<std::string>& entries)
{
    std::string body;
    // The 0 byte is built as a string of length 1, since the literal "\0" would append nothing.
    // Two empty entries give a body of one 0 byte, and no entries give an empty body.
    for (std::size_t i = 0; i < entries.size(); ++i)
        body += (i == 0 ? "" : std::string(1, '\0')) + entries[i];
    return body;
}

// The count is taken before the items are read, so it has to be known from opening alone. EXPECT
// is used because ASSERT cannot stand in a function that returns a value.
std::vector<BatchItem> ReadCollection(const std::string& path, std::size_t& count)
{
    CollectionReader reader;
    std::vector<BatchItem> items;
    EXPECT_TRUE(reader.Open(path)) << path;
    count = reader.Count();
    EXPECT_TRUE(reader.ReadItems([&items](const BatchItem& item) { items.push_back(item); }));
    return items;
}

// Read from the file in pieces of a megabyte, every collection gives the items of its whole
// list of texts, also where an entry or a 0 byte meets the end of a piece.
TEST(RenderBatch, CollectionReadInPiecesGivesTheItemsOfTheWholeList)
{
    const std::size_t piece = std::size_t{1} << 20;  // of the body, read at a time
    const std::string atLimit = "z = " + std::string(kMaxFormulaBytes, 'x');
    struct Case {
        const char* name;
        std::vector<std::string> entries;
        std::vector<std::string> expected;  // the items, where the case is about them
    };
    // The last three cases place the boundary: after "z = " and piece - 10 letters the 0 byte is
    // at offset piece - 6, so the next entry crosses the boundary; with piece - 5 letters it is
    // the last byte of the piece, with piece - 4 the first of the next. In the UTF-8 case 524288
    // bytes become two each, and the x makes 1048577. The "z = " does not count towards the limit.
    const Case cases[] = {
        {"the header alone", {}, {}},
        {"two empty entries", {"", ""}, {"1 [] []", "2 [] []"}},
        {"short, blank and drawn",
         {"z", "z = ", "z =  \t ", "z = x*y", "z = x*\xE9+\x80"},
         {"1 [] []", "2 [] []", "3 [] []", "4 [x*y] []", "5 [x*\xC3\xA9+\xE2\x82\xAC] []"}},
        {"at the limit", {atLimit, "z = y"}, {"1 [1048576 bytes] []", "2 [y] []"}},
        {"one byte over", {atLimit + "y", "z = y"}, {"1 [] [formula too long: 1048577" + kTooLong + "]", "2 [y] []"}},
        {"over only as UTF-8",
         {"z = " + std::string(kMaxFormulaBytes / 2, '\xE9') + "x"},
         {"1 [] [formula too long: 1048577" + kTooLong + "]"}},
        {"blanks far beyond the limit",
         {"z = " + std::string(3 * kMaxFormulaBytes, ' '), "z = x"},
         {"1 [] []", "2 [x] []"}},
        {"an entry across two pieces", {"z = " + std::string(piece - 10, 'x'), "z = SIN(x)*COS(y)", "z = y"}, {}},
        {"a 0 byte last in a piece", {"z = " + std::string(piece - 5, 'y'), "z = x", ""}, {}},
        {"a 0 byte first in a piece", {"z = " + std::string(piece - 4, 'y'), "z = x"}, {}},
    };
    const TestFolder folder;
    for (const Case& c : cases) {
        const std::string path = folder.Write("set.functions", kHeader + Body(c.entries));
        std::size_t count = 0;
        const std::vector<BatchItem> read = ReadCollection(path, count);
        EXPECT_EQ(count, c.entries.size()) << c.name;
        // CollectionItems works on the entries in memory and serves as the reference for the
        // reader.
        EXPECT_EQ(Described(read), Described(CollectionItems(c.entries))) << c.name;
        if (!c.expected.empty()) {
            EXPECT_EQ(Described(read), c.expected) << c.name;
        }
    }
}

TEST(RenderBatch, CollectionThatCannotBeReadIsRefusedAsTheWindowRefusesIt)
{
    const TestFolder folder;
    const std::string fifo = folder / "pipe.functions";
    // Opening a pipe nobody writes to would wait for ever, so the reader has to refuse it without
    // such a wait.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string cases[] = {
        folder / "missing.functions",
        folder.Write("short.functions", std::string(kHeaderSize - 1, ' ')),
        folder.Path(),
        fifo,
    };
    for (const std::string& path : cases) {
        CollectionReader reader;
        EXPECT_FALSE(reader.Open(path)) << path;
    }
    CollectionReader reader;
    EXPECT_TRUE(reader.Open(folder.Write("header.functions", kHeader)));
    EXPECT_EQ(reader.Count(), 0u);
}

TEST(RenderBatch, LinesAreFormulasUpToTheLimitInUtf8)
{
    const std::string atLimit(kMaxFormulaBytes, 'x');
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> items;
    };
    const Case cases[] = {
        {"nothing", "", {}},
        {"blank lines", "\n \t \r\n\r\n   ", {}},
        {"formulas", "x*y\n\nx y\r\nSIN(x)", {"1 [x*y] []", "2 [x y] []", "3 [SIN(x)] []"}},
        {"a \"\\r\" that does not end the line", "a\rb\nx\r\r\n", {"1 [a\rb] []", "2 [x\r] []"}},
        {"controls are kept", "x\x1B\x07*y\t\n", {"1 [x\x1B\x07*y\t] []"}},
        {"not UTF-8",
         "x*\xE9\n\n\xE2\x82\ny",
         {"1 [] [invalid text: line 1 is not valid UTF-8]", "2 [] [invalid text: line 3 is not valid UTF-8]",
          "3 [y] []"}},
        {"at the limit", atLimit + "\n" + atLimit + "\r\n", {"1 [1048576 bytes] []", "2 [1048576 bytes] []"}},
        {"beyond it",
         "x\n" + atLimit + "y\n\n" + std::string(10 * kMaxFormulaBytes, '\xE9') + "\r\ny",
         {"1 [x] []", "2 [] [formula too long: line 2 has 1048577" + kTooLong + "]",
          "3 [] [formula too long: line 4 has 10485760" + kTooLong + "]", "4 [y] []"}},
        {"blanks beyond it", std::string(3 * kMaxFormulaBytes, ' ') + "\nx", {"1 [x] []"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Described(LineItems(c.text)), c.items) << c.name;
    // Described shows a long text by its length alone, so the bytes are compared here.
    EXPECT_EQ(LineItems(atLimit + "\r\n")[0].formula, atLimit) << "the line without its \"\\r\"";
}

// What RenderRequest refuses, and whether a batch counts it as the formula's fault or the
// picture's.
TEST(RenderBatch, RefusedRequestsSayWhetherTheFormulaOrThePictureFailed)
{
    const TestFolder folder;
    struct Case {
        std::string formula;
        std::string output;
        ExitStatus status;
        RequestFailure failure;
        std::string err;  // all of it, ending in a line break; else how it starts
    };
    // Trailing blanks count: 3 + 1048574 bytes are one over the limit, while the case with
    // kMaxFormulaBytes - 3 blanks is exactly at it and is drawn.
    const std::string tooLong = "x*y" + std::string(kMaxFormulaBytes - 2, ' ');
    // A formula that does not parse still has its picture, so nothing counts as failed. When the
    // picture cannot be written either, as in the last case, the picture is at fault although the
    // parse error is told first.
    const Case cases[] = {
        {"x*y", folder / "a.png", ES_Written, RF_None, ""},
        {"x y", folder / "b.png", ES_FormulaError, RF_None, "quorvane-render: parse error"},
        {"x*y" + std::string(kMaxFormulaBytes - 3, ' '), folder / "c.png", ES_Written, RF_None, ""},
        {tooLong, folder / "d.png", ES_BadRequest, RF_Formula,
         "quorvane-render: formula too long: 1048577" + kTooLong + "\n"},
        {"  ", folder / "e.png", ES_BadRequest, RF_Formula, "quorvane-render: empty formula"},
        {"x*\xE2\x88\x9Ay", folder / "f.png", ES_BadRequest, RF_Formula, "quorvane-render: character outside"},
        {"x*y", folder / "missing/g.png", ES_BadRequest, RF_Picture, "quorvane-render: cannot write"},
        {"x y", folder / "missing/h.png", ES_BadRequest, RF_Picture, "quorvane-render: parse error"},
    };
    for (const Case& c : cases) {
        RenderOptions options;
        options.formula = c.formula;
        options.output = c.output;
        options.quiet = true;
        options.resX = options.resY = 10;
        options.width = options.height = 40;
        std::ostringstream out, err;
        // Started at a value no successful case expects, so the test sees that RenderRequest sets
        // it to RF_None itself.
        RequestFailure failure = RF_Picture;
        const std::string name = c.formula.substr(0, 8) + " " + c.output;
        EXPECT_EQ(RenderRequest(options, out, err, &failure), c.status) << name;
        EXPECT_EQ(failure, c.failure) << name;
        // An expected text that is empty or ends in a line break is the whole output; otherwise it
        // is only the beginning, and more may follow.
        if (c.err.empty() || c.err.ends_with("\n")) {
            EXPECT_EQ(err.str(), c.err) << name;
        } else {
            EXPECT_EQ(err.str().rfind(c.err, 0), 0u) << name << ": " << err.str();
        }
        EXPECT_EQ(std::filesystem::exists(c.output), c.status != ES_BadRequest) << name;
    }
}

}  // namespace
}  // namespace quorvane::render
