/*
 * Checks how CCollectionDoc writes its header and texts to a file and reads them back, comparing
 * raw bytes with what HeaderBytes, FieldBytes and DateBytes build. The file starts with 216 bytes:
 * author and title as 50 UTF-16 units each (100 bytes each), the creation date at offset 200 and
 * the change date at 208, 8 bytes each. The body follows at offset 216, its texts separated by
 * single zero bytes. Later tests turn to the file system: held files, failed saves, links,
 * permissions and names at the length limit. The tests share no state, because each gets a
 * TestFolder of its own.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>

#include <sys/resource.h>
#include <sys/stat.h>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "FileSizeLimit.h"
#include "CollectionBytes.h"
#include "TestFolder.h"
#include "collections/CCollectionDoc.h"
#include "collections/modOleDate.h"

namespace quorvane {
namespace {

using quorvane_testing::FileSizeLimit;

// GoogleTest builds a new fixture for each test, so file names may repeat between tests without
// clashing.
class CollectionDocument : public ::testing::Test {
protected:
    // Outlives the locals of a test body, so a document has released its file before the folder is
    // removed.
    TestFolder Folder;
};

TEST_F(CollectionDocument, NewDocumentHasTheDefaultHeaderAndNoTexts)
{
    // Clock readings on both sides of the constructor bound the creation date, whose exact value
    // the test cannot know.
    const double before = OleDateNow();
    CCollectionDoc doc;
    const double after = OleDateNow();

    EXPECT_EQ(doc.Author(), "Brindlewoodkin");
    EXPECT_EQ(doc.Title(), "Functions");
    EXPECT_GE(doc.Created(), before);
    EXPECT_LE(doc.Created(), after);
    // Exact equality of doubles: both dates must come from one clock value, not from two readings
    // in a row.
    EXPECT_EQ(doc.Changed(), doc.Created());
    EXPECT_TRUE(doc.GetData().empty());
    // Stops at byte 200, where the two text fields end, because the dates behind them differ from
    // run to run.
    EXPECT_EQ(RawHeader(doc).substr(0, 200), FieldBytes("Brindlewoodkin") + FieldBytes("Functions"));
}

TEST_F(CollectionDocument, SavesTheExampleCollection)
{
    CCollectionDoc doc;
    doc.SetTitle("Test");
    doc.SetData({"z = x", "z = x*y"});
    const std::string path = Folder / "example.functions";

    const double before = OleDateNow();
    ASSERT_TRUE(doc.Save(path));
    const double after = OleDateNow();

    const std::string bytes = ReadBytes(path);
    // 5 bytes for "z = x", 1 for the separator and 7 for "z = x*y" make 13; no zero byte follows
    // the last text.
    ASSERT_EQ(bytes.size(), 216u + 13u);
    // Save sets a new change date, so the expected header takes the dates from the document after
    // the save.
    EXPECT_EQ(bytes.substr(0, 216), HeaderBytes("Brindlewoodkin", "Test", doc.Created(), doc.Changed()));
    // The explicit length keeps the zero byte inside the literal; without it the string would end
    // after "z = x".
    EXPECT_EQ(bytes.substr(216), std::string("z = x\0z = x*y", 13));
    EXPECT_GE(doc.Changed(), before);
    EXPECT_LE(doc.Changed(), after);
}

// No texts and one empty text both give a body of 0 bytes, so the file cannot tell them apart and
// both load as an empty list.
TEST_F(CollectionDocument, EmptyListIsTheHeaderAlone)
{
    struct Case {
        const char* Name;
        std::vector<std::string> Texts;
    };
    const Case cases[] = {{"no text", {}}, {"one empty text", {""}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        CCollectionDoc doc;
        doc.SetData(c.Texts);
        const std::string path = Folder / "empty.functions";
        ASSERT_TRUE(doc.Save(path));
        EXPECT_EQ(std::filesystem::file_size(path), 216u);

        CCollectionDoc loaded;
        // A leftover entry shows that loading an empty body clears the list instead of leaving it
        // alone.
        loaded.SetData({"old entry"});
        ASSERT_TRUE(loaded.Load(path));
        EXPECT_TRUE(loaded.GetData().empty());
    }
}

TEST_F(CollectionDocument, BodyLoadsAsTextsSplitAtZeroBytes)
{
    struct Case {
        const char* Name;
        std::string Body;
        std::vector<std::string> Expected;
    };
    // A body that is not empty gives one text more than it has zero bytes: "a\0\0b" has two zeros
    // and gives three texts, a lone zero gives two empty ones. The last case would show any
    // line-end or character conversion.
    const Case cases[] = {
        {"two zeros in a row", std::string("a\0\0b", 4), {"a", "", "b"}},
        {"one text", "z = x", {"z = x"}},
        {"a lone zero", std::string(1, '\0'), {"", ""}},
        {"zero at the end", std::string("a\0", 2), {"a", ""}},
        {"zero at the start", std::string("\0a", 2), {"", "a"}},
        {"any byte", "\x01\x7F\x80\xB0\xFF\r\n", {"\x01\x7F\x80\xB0\xFF\r\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string path = Folder.Write("body.functions", HeaderBytes("A", "T", 1.0, 2.0) + c.Body);
        CCollectionDoc doc;
        ASSERT_TRUE(doc.Load(path));
        EXPECT_EQ(doc.GetData(), c.Expected);
        EXPECT_EQ(doc.Title(), "T");
        EXPECT_EQ(doc.Author(), "A");
    }
}

TEST_F(CollectionDocument, AnyFileLoadsWithoutHarmAndGivesItsBodyBack)
{
    // Random files around the header size, with a fixed seed: every one at least 216 bytes
    // long loads, and its texts joined by 0 bytes are its body again.
    std::mt19937 random(20261222);
    for (int round = 0; round < 200; ++round) {
        // Lengths from 0 to 600 fall on both sides of the 216-byte limit, so the refusal and the
        // load both get exercised.
        std::string bytes(std::uniform_int_distribution<int>(0, 600)(random), '\0');
        // At least a quarter of the bytes are made zero on purpose; evenly spread values would
        // give about one in 256 and hardly any neighbouring separators or empty texts.
        for (char& b : bytes)
            b = static_cast<char>(random() % 4 == 0 ? 0 : random() % 256);
        const std::string path = Folder.Write("random.functions", bytes);
        CCollectionDoc doc;
        doc.SetData({"before"});
        // A refused load must leave the earlier list in place, which is why the document starts
        // with a text of its own.
        if (bytes.size() < 216) {
            EXPECT_FALSE(doc.Load(path));
            EXPECT_EQ(doc.GetData(), std::vector<std::string>{"before"});
            continue;
        }
        ASSERT_TRUE(doc.Load(path));
        EXPECT_EQ(RawHeader(doc), bytes.substr(0, 216));
        // Putting a zero byte before each text but the first reverses the split, so an equal
        // result means no byte was lost or added.
        std::string joined;
        for (std::size_t i = 0; i < doc.GetData().size(); ++i)
            joined += (i > 0 ? std::string(1, '\0') : std::string()) + doc.GetData()[i];
        EXPECT_EQ(joined, bytes.substr(216));
        // Only a file of exactly 216 bytes gives an empty list; a body of one zero byte already
        // gives two texts.
        EXPECT_EQ(doc.GetData().empty(), bytes.size() == 216);
        (void)doc.Title();
        (void)doc.Author();
    }
}

TEST_F(CollectionDocument, TextsSurviveASaveAndALoad)
{
    // Empty texts between others must keep their places, and \xB0 lies outside ASCII, so it would
    // show a conversion on the way.
    const std::vector<std::string> texts = {"z = x", "", "z = SIN(x)*\xB0", "", "z = y"};
    CCollectionDoc doc;
    doc.SetData(texts);
    const std::string path = Folder / "round.functions";
    ASSERT_TRUE(doc.Save(path));
    CCollectionDoc loaded;
    ASSERT_TRUE(loaded.Load(path));
    EXPECT_EQ(loaded.GetData(), texts);
}

TEST_F(CollectionDocument, FileShorterThanTheHeaderIsRefusedAndChangesNothing)
{
    struct Case {
        const char* Name;
        std::string Content;
    };
    const std::string header = HeaderBytes("Someone", "Other", 10.0, 11.0);
    // 215 bytes is the longest length that must be refused: one byte less than a complete header.
    const Case cases[] = {
        {"empty", ""},
        {"one byte", "x"},
        {"215 bytes", header.substr(0, 215)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        CCollectionDoc doc;
        doc.SetTitle("Mine");
        doc.SetData({"z = x"});
        // Taken after SetTitle, so a header that was partly overwritten or reset to the defaults
        // would show.
        const std::string before = RawHeader(doc);

        EXPECT_FALSE(doc.Load(Folder.Write("short.functions", c.Content)));
        EXPECT_EQ(RawHeader(doc), before);
        EXPECT_EQ(doc.GetData(), std::vector<std::string>{"z = x"});
    }
}

TEST_F(CollectionDocument, PathThatCannotBeOpenedIsRefused)
{
    std::filesystem::create_directory(Folder / "folder.functions");
    // An ordinary file used as a parent folder makes the path below it impossible to open or
    // create.
    const std::string blocker = Folder.Write("plain", "x");
    struct Case {
        std::string Path;
        bool Creatable;  // Save makes the file
    };
    const Case cases[] = {
        {Folder / "missing.functions", true},
        {Folder / "folder.functions", false},
        {blocker + "/inside.functions", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Path);
        CCollectionDoc doc;
        doc.SetData({"kept"});
        const std::string before = RawHeader(doc);
        // Load has to come before Save, since Save creates the missing file and a later Load would
        // then succeed.
        EXPECT_FALSE(doc.Load(c.Path));
        EXPECT_EQ(RawHeader(doc), before);
        EXPECT_EQ(doc.GetData(), std::vector<std::string>{"kept"});
        EXPECT_EQ(doc.Save(c.Path), c.Creatable);
    }
}

TEST_F(CollectionDocument, GarbageHeaderLoadsAsStored)
{
    // Lone surrogates, characters outside the code page, no spaces, NaN and infinite dates.
    std::string header;
    // Each round adds one UTF-16 unit, low byte first. The high byte runs from 0xD8 to 0xDE, so
    // each unit is a surrogate: round 0 gives 0xD800, round 1 gives 0xD9D9. 100 units fill both
    // text fields.
    for (int i = 0; i < 100; ++i) {
        header += static_cast<char>(i % 3 == 0 ? 0x00 : 0xD8 + i % 5);
        header += static_cast<char>(0xD8 + i % 7);
    }
    header += std::string("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x7F", 8);  // NaN
    header += std::string("\x00\x00\x00\x00\x00\x00\xF0\xFF", 8);  // minus infinity
    ASSERT_EQ(header.size(), 216u);
    const std::string path = Folder.Write("garbage.functions", header + "z = x");

    CCollectionDoc doc;
    ASSERT_TRUE(doc.Load(path));
    // Compares bytes, not dates, because NaN is unequal even to itself.
    EXPECT_EQ(RawHeader(doc), header);
    // Every unit is a surrogate, paired or not: the title reads as question marks only.
    EXPECT_FALSE(doc.Title().empty());
    // Together with the check for a non-empty title, this requires at least one question mark and
    // nothing else.
    EXPECT_EQ(doc.Title().find_first_not_of('?'), std::string::npos);
    EXPECT_EQ(doc.GetData(), std::vector<std::string>{"z = x"});

    // Saved again, the header comes back byte for byte except the change date.
    ASSERT_TRUE(doc.Save(path));
    // The first 208 bytes include the NaN creation date, so it must pass through load and save
    // unchanged.
    EXPECT_EQ(ReadBytes(path).substr(0, 208), header.substr(0, 208));
}

// Saving someone else's collection must not replace its author or creation date with the defaults
// of a new document; only the change date moves.
TEST_F(CollectionDocument, AuthorAndCreationDateSurviveALoadAndASave)
{
    // The fractions .5 and .25 are exact in binary, so the dates can be compared without a
    // tolerance.
    const std::string path =
        Folder.Write("theirs.functions", HeaderBytes("Ada Lovelace", "Series", 40000.5, 40001.25) + "z = x");
    CCollectionDoc doc;
    ASSERT_TRUE(doc.Load(path));
    EXPECT_EQ(doc.Author(), "Ada Lovelace");
    EXPECT_EQ(doc.Created(), 40000.5);
    EXPECT_EQ(doc.Changed(), 40001.25);

    const std::string copy = Folder / "copy.functions";
    const double before = OleDateNow();
    ASSERT_TRUE(doc.Save(copy));
    const std::string bytes = ReadBytes(copy);
    // The change date given as 0 plays no part, since the comparison ends at byte 208 where that
    // date begins.
    EXPECT_EQ(bytes.substr(0, 208), HeaderBytes("Ada Lovelace", "Series", 40000.5, 0).substr(0, 208));
    EXPECT_GE(doc.Changed(), before);
    EXPECT_EQ(bytes.substr(208, 8), DateBytes(doc.Changed()));
    EXPECT_EQ(bytes.substr(216), "z = x");
}

TEST_F(CollectionDocument, TitleAndAuthorAreStoredInFiftyUnits)
{
    struct Case {
        std::string Set;
        std::string Read;
    };
    // Read is what the getters return once the padding is gone. Spaces are dropped at both ends,
    // so leading and trailing spaces of a title do not survive.
    const Case cases[] = {
        {std::string(60, 'a') + "b", std::string(50, 'a')},  // cut to the first 50
        {"     ", ""},                                       // only spaces: the empty text
        {"", ""},
        {"  Padded Title  ", "Padded Title"},
        {"\tTab", "\tTab"},                // only spaces are trimmed
        {"Caf\xE9 \x80", "Caf\xE9 \x80"},  // Windows-1252 survives as UTF-16
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Set);
        CCollectionDoc doc;
        doc.SetTitle(c.Set);
        doc.SetAuthor(c.Set);
        EXPECT_EQ(doc.Title(), c.Read);
        EXPECT_EQ(doc.Author(), c.Read);
    }

    CCollectionDoc doc;
    doc.SetTitle("Caf\xE9 \x80");
    // Looks at the stored units: byte 0xE9 at index 3 becomes U+00E9 and byte 0x80 at index 5
    // becomes U+20AC, so the conversion is more than a widening of bytes. Index 6 is the first
    // unit behind the text and holds the padding space.
    EXPECT_EQ(doc.Header().Title[3], u'\u00E9');
    EXPECT_EQ(doc.Header().Title[5], u'\u20AC');
    EXPECT_EQ(doc.Header().Title[6], u' ');
}

TEST_F(CollectionDocument, GetDataIsTheDocumentsOwnList)
{
    CCollectionDoc doc;
    // GetData hands out a reference, so a text added through it must reach the file without a call
    // of SetData.
    doc.GetData().push_back("z = x");
    const std::string path = Folder / "own.functions";
    ASSERT_TRUE(doc.Save(path));
    EXPECT_EQ(ReadBytes(path).substr(216), "z = x");

    // Called without an argument, SetData empties the list.
    doc.SetData();
    EXPECT_TRUE(doc.GetData().empty());
}

// The names of the files this process holds open.
std::vector<std::string> OpenFiles()
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        // A descriptor may be closed between being listed and being read, so a link that cannot be
        // read is skipped instead of throwing.
        std::error_code error;
        const auto target = std::filesystem::read_symlink(entry.path(), error);
        if (!error)
            names.push_back(target.string());
    }
    return names;
}

bool IsOpen(const std::string& Path)
{
    // The links in /proc/self/fd hold resolved paths, so a temporary folder reached through a
    // symbolic link would not match as written. weakly_canonical also accepts a path that does not
    // exist.
    const std::string canonical = std::filesystem::weakly_canonical(Path).string();
    for (const std::string& name : OpenFiles())
        if (name == canonical)
            return true;
    return false;
}

TEST_F(CollectionDocument, KeepsItsOneFileOpenUntilTheNextLoadOrSave)
{
    const std::string first = Folder / "first.functions";
    const std::string second = Folder / "second.functions";
    {
        // The inner block ends the document's life before the last check, which expects the file
        // to be released.
        CCollectionDoc doc;
        ASSERT_TRUE(doc.Save(first));
        EXPECT_TRUE(IsOpen(first));
        ASSERT_TRUE(doc.Save(second));
        EXPECT_FALSE(IsOpen(first));
        EXPECT_TRUE(IsOpen(second));
        ASSERT_TRUE(doc.Load(first));
        EXPECT_TRUE(IsOpen(first));
        EXPECT_FALSE(IsOpen(second));
        // Saving over the file it holds open replaces it cleanly.
        doc.SetData({"z = y"});
        ASSERT_TRUE(doc.Save(first));
        // The file held only a header before; 216 + 5 bytes means the new content replaced it and
        // was not appended.
        EXPECT_EQ(std::filesystem::file_size(first), 216u + 5u);
    }
    EXPECT_FALSE(IsOpen(first));  // released with the document
}

TEST_F(CollectionDocument, SaveThatFailsPartWayKeepsTheOldFile)
{
    const std::string path = Folder / "kept.functions";
    CCollectionDoc doc;
    doc.SetData({"z = x", "z = x*y"});
    ASSERT_TRUE(doc.Save(path));
    const std::string before = ReadBytes(path);

    doc.SetData({std::string(4000, 'x')});
    {
        // The limit lies between the 216 bytes of the header and the 4216 of the whole file, so
        // writing fails after it has begun. The block ends the limit before the later save, which
        // needs the room.
        FileSizeLimit limit(1000);  // the header fits, the long text does not
        EXPECT_FALSE(doc.Save(path));
    }
    EXPECT_EQ(ReadBytes(path), before);
    // Counts the folder's entries: the kept file alone, so the failed save has removed its partly
    // written file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder.Path()), std::filesystem::directory_iterator()),
              1);  // nothing is left beside it

    // With room again the same document saves over it, and loads back whole.
    ASSERT_TRUE(doc.Save(path));
    CCollectionDoc loaded;
    ASSERT_TRUE(loaded.Load(path));
    EXPECT_EQ(loaded.GetData(), doc.GetData());
}

TEST_F(CollectionDocument, SaveThroughASymbolicLinkWritesTheFileItNames)
{
    const std::string real = Folder / "real.functions";
    const std::string link = Folder / "link.functions";
    CCollectionDoc doc;
    ASSERT_TRUE(doc.Save(real));
    std::filesystem::create_symlink(real, link);
    doc.SetData({"z = x"});
    ASSERT_TRUE(doc.Save(link));
    // Renaming a staging file onto the link's own name would turn the link into an ordinary file
    // and leave the real one with its old content.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadBytes(real).substr(216), "z = x");
    // Only the two names are left in the folder: the staging file was renamed into place.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder.Path()), std::filesystem::directory_iterator()),
              2);
}

TEST_F(CollectionDocument, SaveKeepsThePermissionsOfTheFileItReplaces)
{
    const std::string path = Folder / "mode.functions";
    CCollectionDoc doc;
    ASSERT_TRUE(doc.Save(path));
    // Narrows the mode to owner read and write, which a newly created file would not usually have,
    // so the replacement must take it over from the old file.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    ASSERT_TRUE(doc.Save(path));
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(CollectionDocument, SaveReplacesOnlyAnOrdinaryFile)
{
    // A pipe, a link to a pipe and a folder stay what they are; devices are refused the same
    // way (they are not ordinary files either).
    const std::string pipe = Folder / "pipe.functions";
    // The pipe has no reader, so a save that simply opened it for writing could wait forever
    // instead of failing.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::filesystem::create_symlink(pipe, Folder / "link.functions");
    std::filesystem::create_directory(Folder / "folder.functions");
    CCollectionDoc doc;
    doc.SetData({"z = x"});
    for (const char* name : {"pipe.functions", "link.functions", "folder.functions"}) {
        SCOPED_TRACE(name);
        // The link case shows that the target's type counts, not the link's: a link to an ordinary
        // file is accepted.
        EXPECT_FALSE(doc.Save(Folder / name));
    }
    EXPECT_TRUE(std::filesystem::is_fifo(pipe));
    EXPECT_TRUE(std::filesystem::is_symlink(Folder / "link.functions"));
    EXPECT_TRUE(std::filesystem::is_directory(Folder / "folder.functions"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder.Path()), std::filesystem::directory_iterator()),
              3)
        << "nothing is left beside them";
}

TEST_F(CollectionDocument, SaveUnderANameAtTheLengthLimitWritesInPlace)
{
    // No staging name fits beside it, so the file is written where it is.
    const std::string path = Folder / (std::string(250, 'n') + ".func");
    // The name is 250 + 5 = 255 bytes long, the usual limit for one name on Linux file systems, so
    // even one added character is too many.
    CCollectionDoc doc;
    doc.SetData({"z = x"});
    ASSERT_TRUE(doc.Save(path));
    doc.SetData({"z = y"});
    // The first save creates the file and this one overwrites it. Both texts have the same length,
    // so only the content read back shows that the second save took effect.
    ASSERT_TRUE(doc.Save(path));
    CCollectionDoc loaded;
    ASSERT_TRUE(loaded.Load(path));
    EXPECT_EQ(loaded.GetData(), std::vector<std::string>{"z = y"});
}

}  // namespace
}  // namespace quorvane
