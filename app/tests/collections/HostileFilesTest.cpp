// Collection and settings files that are huge, cut short, bent byte by byte or hold absurd
// dates: each one loads or is refused cleanly, on a thread with a small stack, without
// undefined behaviour, and the big ones within a few times their size in memory.

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <scrivory/CTree.h>

#include "DeepInputSupport.h"
#include "CollectionBytes.h"
#include "SharedState.h"
#include "TestFolder.h"
#include "collections/CCollectionDoc.h"
#include "collections/modOleDate.h"
#include "shell/modGlobals.h"
#include "shell/modSettings.h"

namespace quorvane {
namespace {

using namespace std::string_literals;
using quorvane_testing::kSanitizedBuild;
using quorvane_testing::PeakResidentBytes;
using quorvane_testing::RunOnSmallStack;

// What "a few times the input's size" means for the peak memory of reading it.
constexpr std::size_t kFewTimes = 8;

// Expects the peak memory to have grown by no more than a few times InputBytes since it was
// Before. Not checked under the address sanitizer.
void ExpectPeakWithinAFewTimes(std::size_t Before, std::size_t InputBytes)
{
    // The address sanitizer's shadow memory and its delayed reuse of freed blocks raise the peak
    // by far more than the code under test does, so the limit would mean nothing there.
    if (kSanitizedBuild)
        return;
    // A peak does not fall, so this unsigned difference does not wrap. It also means that memory
    // used earlier and already freed can hide growth: the figure is what the step added on top of
    // the highest use so far.
    const std::size_t growth = PeakResidentBytes() - Before;
    EXPECT_LE(growth, kFewTimes * InputBytes) << "peak memory grew by " << growth << " bytes for " << InputBytes;
}

// The texts a body holds: split at every 0 byte, none for an empty body.
std::vector<std::string> TextsOf(const std::string& Body)
{
    // The tests' own reading of the format, kept apart from the loader so that each checks the
    // other. n zero bytes give n + 1 texts: "a\0" gives "a" and an empty text, and a single 0 byte
    // gives two empty texts.
    std::vector<std::string> texts;
    if (Body.empty())
        return texts;
    // The first text is opened before the loop, because back() on an empty vector is undefined.
    texts.emplace_back();
    for (const char c : Body) {
        if (c == '\0')
            texts.emplace_back();
        else
            texts.back() += c;
    }
    return texts;
}

// The first Count bytes of a file, or fewer when it is shorter.
std::string FirstBytes(const std::string& Path, std::size_t Count)
{
    // The buffer is made full size and then cut to gcount(), the number of bytes really read. A
    // file that is missing or empty gives an empty string.
    std::string bytes(Count, '\0');
    std::ifstream in(Path, std::ios::binary);
    in.read(bytes.data(), static_cast<std::streamsize>(Count));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

// Whether two files hold the same bytes from Offset on, read a block at a time.
bool SameBytesFrom(const std::string& PathA, const std::string& PathB, std::streamoff Offset)
{
    std::ifstream a(PathA, std::ios::binary);
    std::ifstream b(PathB, std::ios::binary);
    a.seekg(Offset);
    b.seekg(Offset);
    // Blocks of 1 MiB on the heap, so that comparing two files of 50 MB adds little to the memory
    // in use and nothing to speak of to the small stack.
    std::vector<char> blockA(1 << 20);
    std::vector<char> blockB(1 << 20);
    for (;;) {
        a.read(blockA.data(), static_cast<std::streamsize>(blockA.size()));
        b.read(blockB.data(), static_cast<std::streamsize>(blockB.size()));
        // The lengths are compared before the bytes, so files of unequal length differ at the
        // latest in their last block, and memcmp sees only bytes that were read.
        if (a.gcount() != b.gcount() ||
            std::memcmp(blockA.data(), blockB.data(), static_cast<std::size_t>(a.gcount())) != 0)
            return false;
        // Both files are used up. A short last block has already put the streams into a failed
        // state, so the next read yields 0 bytes on both sides and the loop ends here.
        if (a.gcount() == 0)
            return true;
    }
}

class HostileCollection : public ::testing::Test {
protected:
    TestFolder Folder;
};

// ---- a collection of 50 MB --------------------------------------------------------------

// The Index-th text of the big collection: formulas of some 20 characters, every tenth one
// empty (two 0 bytes in a row) and now and then bytes above 127.
std::string BigText(std::size_t Index)
{
    // The text depends on nothing but Index, so the test can make it again for comparison instead
    // of keeping a second list, which would count towards the measured peak. This check comes
    // first: index 679 is divisible by 97 but ends in 9, so it is empty.
    if (Index % 10 == 9)
        return std::string();
    std::string text = "z = x*y+SIN(x)*" + std::to_string(Index);
    // Bytes above 127 are negative where char is signed, so they show up reading code that treats
    // them as numbers. Index 0 is the first text to get them.
    if (Index % 97 == 0)
        text += "\xB0\xFF\x80";
    return text;
}

TEST_F(HostileCollection, FiftyMegabytesLoadSaveAndLoadBackAsTheSameList)
{
    // 50 times 2^20, or 52,428,800 bytes. The loop ends at the first text that reaches this, so
    // the body may run slightly over and its real length is taken from written.
    constexpr std::size_t kBody = 50u << 20;
    const std::string header = HeaderBytes("Big", "Many", 45000.5, 45001.5);
    const std::string path = Folder / "big.functions";
    std::size_t texts = 0;
    std::size_t written = 0;
    {
        std::ofstream out(path, std::ios::binary);
        out << header;
        for (; written < kBody; ++texts) {
            // The 0 byte goes before each text but the first. The body therefore separates texts
            // instead of ending them, which is why texts is exactly the count the loader must
            // report.
            if (texts > 0) {
                out.put('\0');
                ++written;
            }
            const std::string text = BigText(texts);
            out << text;
            written += text.size();
        }
        // Checks that the bytes really went out; a full disk would otherwise look like a loader
        // fault. The stream closes with this block, before the file is loaded.
        ASSERT_TRUE(out.flush());
    }
    const std::size_t fileSize = header.size() + written;

    // Taken after the file is written, so only loading and saving count towards the growth.
    const std::size_t before = PeakResidentBytes();
    // Runs the work where deep recursion or large local arrays would overflow. A failing ASSERT_
    // inside leaves only this lambda, not the test function.
    RunOnSmallStack([&] {
        CCollectionDoc doc;
        ASSERT_TRUE(doc.Load(path));
        EXPECT_EQ(RawHeader(doc), header);
        ASSERT_EQ(doc.GetData().size(), texts);
        // Counts the differences instead of checking each text with its own EXPECT_, which could
        // print over two million failures for one fault.
        std::size_t wrong = 0;
        for (std::size_t i = 0; i < texts; ++i)
            wrong += doc.GetData()[i] != BigText(i);
        EXPECT_EQ(wrong, 0u) << "texts that differ from the file's";

        const std::string copy = Folder / "copy.functions";
        ASSERT_TRUE(doc.Save(copy));
        // Must stay ahead of the second document below, whose complete list would add to the peak
        // and blur the figure.
        ExpectPeakWithinAFewTimes(before, fileSize);  // the load and the save together
        EXPECT_EQ(FirstBytes(copy, 208), header.substr(0, 208)) << "only the change date is new";
        EXPECT_TRUE(SameBytesFrom(path, copy, CollectionHeaderSize)) << "the body is written back as it was read";

        CCollectionDoc again;
        ASSERT_TRUE(again.Load(copy));
        // Equal including the change date, because saving puts the new date into doc as well as
        // into the file.
        EXPECT_EQ(RawHeader(again), RawHeader(doc));
        // Compared with == inside EXPECT_TRUE so that a failure does not print the contents of two
        // huge lists.
        EXPECT_TRUE(again.GetData() == doc.GetData());
    });
}

TEST_F(HostileCollection, BodyOfZeroBytesOnlyTakesOneTextObjectPerEntry)
{
    // Every 0 byte ends an empty text, which is one std::string; nothing may come on top of
    // those objects (no regrowth of the list, no copy of the body kept).
    constexpr std::size_t kZeros = 8u << 20;
    // 8,388,608 zero bytes make 8,388,609 empty texts. A list that grew by doubling would have to
    // move all of them for the very last text, holding the old and the new block at once.
    const std::string path =
        Folder.Write("zeros.functions", HeaderBytes("A", "T", 1.0, 2.0) + std::string(kZeros, '\0'));
    const std::size_t before = PeakResidentBytes();
    RunOnSmallStack([&] {
        CCollectionDoc doc;
        ASSERT_TRUE(doc.Load(path));
        EXPECT_EQ(doc.GetData().size(), kZeros + 1);
        if (!kSanitizedBuild) {
            const std::size_t growth = PeakResidentBytes() - before;
            // kFewTimes cannot serve here, since one byte of input becomes a whole std::string.
            // Where that takes 32 bytes the limit is about 35 bytes per entry: the object and 3
            // bytes to spare, which leaves room for the body while it is read but not for a second
            // list.
            EXPECT_LE(growth, (kZeros + 1) * sizeof(std::string) + 3 * kZeros) << "peak growth of " << growth;
        }
    });
}

// ---- boundary sweeps over a small collection --------------------------------------------

// A header and a few texts: an empty one, one with bytes above 127, and a last one without
// a 0 after it.
const std::string& SeedFile()
{
    // The s suffix keeps the whole literal; without it the text would end at the first 0 byte. The
    // body has 31 bytes and five texts: "z = x", an empty one, "z = x*y+SIN(x)", three raw bytes
    // and "z = y".
    static const std::string seed =
        HeaderBytes("Seed Author", "Seed Title", 44000.25, 44001.75) + "z = x\0\0z = x*y+SIN(x)\0\xB0\xFF\x01\0z = y"s;
    return seed;
}

TEST_F(HostileCollection, EveryPrefixOfAFileLoadsWhatItHoldsOrIsRefused)
{
    const std::string& seed = SeedFile();
    ASSERT_EQ(TextsOf(seed.substr(216)).size(), 5u);
    const std::string path = Folder / "prefix.functions";
    // The bound is inclusive, so the full file is tried too. With 247 bytes there are 248
    // prefixes: 216 that are too short for the header and 32 that load.
    for (std::size_t length = 0; length <= seed.size(); ++length) {
        SCOPED_TRACE("first " + std::to_string(length) + " bytes");
        const std::string prefix = seed.substr(0, length);
        Folder.Write("prefix.functions", prefix);
        CCollectionDoc doc;
        // Gives the document a content of its own, so a refused load that had already overwritten
        // a part of it would be noticed.
        doc.SetTitle("Mine");
        doc.SetData({"kept"});
        const std::string before = RawHeader(doc);
        // Below 216 bytes the header is incomplete and the load must leave title, dates and texts
        // alone. At exactly 216 the load works and the list is empty.
        if (length < static_cast<std::size_t>(CollectionHeaderSize)) {
            EXPECT_FALSE(doc.Load(path));
            EXPECT_EQ(RawHeader(doc), before);
            EXPECT_EQ(doc.GetData(), std::vector<std::string>{"kept"});
            continue;
        }
        ASSERT_TRUE(doc.Load(path));
        EXPECT_EQ(RawHeader(doc), seed.substr(0, 216));
        // A cut inside the body is no error. 221 bytes hold one text, "z = x", while 222 bytes
        // include the 0 after it and so hold a second, empty text.
        EXPECT_EQ(doc.GetData(), TextsOf(prefix.substr(216)));
        EXPECT_EQ(doc.Title(), "Seed Title");
    }
}

TEST_F(HostileCollection, EverySingleByteChangeOfTheHeaderLoadsSavesAndLoadsBack)
{
    const std::string& seed = SeedFile();
    const std::vector<std::string> texts = TextsOf(seed.substr(216));
    const std::string path = Folder / "bent.functions";
    const std::string saved = Folder / "saved.functions";
    for (int offset = 0; offset < CollectionHeaderSize; ++offset) {
        // Four values at 216 places make 864 files. The values are the ends of the signed and the
        // unsigned byte range, where a wrong conversion shows first.
        for (const unsigned char value : {0x00, 0xFF, 0x80, 0x7F}) {
            SCOPED_TRACE("byte " + std::to_string(offset) + " set to " + std::to_string(value));
            std::string bytes = seed;
            bytes[static_cast<std::size_t>(offset)] = static_cast<char>(value);
            const std::string header = bytes.substr(0, 216);
            Folder.Write("bent.functions", bytes);

            CCollectionDoc doc;
            ASSERT_TRUE(doc.Load(path));
            // The header must be kept exactly as read, even where its text fields or dates no
            // longer make sense. Tidying it on load would change the file at the next save.
            ASSERT_EQ(RawHeader(doc), header);
            EXPECT_EQ(doc.GetData(), texts);
            // One character per unit at most, and no more than the field holds.
            EXPECT_LE(doc.Title().size(), CollectionFieldUnits);
            EXPECT_LE(doc.Author().size(), CollectionFieldUnits);

            ASSERT_TRUE(doc.Save(saved));
            const std::string written = ReadBytes(saved);
            ASSERT_EQ(written.size(), bytes.size());
            EXPECT_EQ(written.substr(0, 208), header.substr(0, 208));
            // Bytes 208 to 215 hold the change date, the one part of the file that saving renews.
            // They are compared with the date the document reports after the save.
            EXPECT_EQ(written.substr(208, 8), DateBytes(doc.Changed()));
            EXPECT_EQ(written.substr(216), bytes.substr(216));

            CCollectionDoc back;
            ASSERT_TRUE(back.Load(saved));
            EXPECT_EQ(RawHeader(back), written.substr(0, 216));
            EXPECT_EQ(back.GetData(), texts);
            // The titles are compared as decoded text, so a bent character must read the same
            // before and after the round trip.
            EXPECT_EQ(back.Title(), doc.Title());
            EXPECT_EQ(back.Author(), doc.Author());
        }
    }
}

// ---- absurd dates -----------------------------------------------------------------------

TEST_F(HostileCollection, AbsurdDatesLoadAndSaveAsStored)
{
    using limits = std::numeric_limits<double>;
    // Each date is used once as the creation date, which a save must keep, and once as the change
    // date, which a save must replace.
    struct Case {
        const char* Name;
        double Date;
    };
    const double negativeNaN = -limits::quiet_NaN();
    double payloadNaN = 0;
    const uint64_t payload = 0x7FF8'0000'DEAD'BEEFull;
    // Copying the bits is the way to get this exact NaN; arithmetic does not promise to keep the
    // low bits that tell it from an ordinary one.
    std::memcpy(&payloadNaN, &payload, 8);
    const Case cases[] = {
        {"NaN", limits::quiet_NaN()},
        {"negative NaN", negativeNaN},
        {"NaN with a payload", payloadNaN},
        {"plus infinity", limits::infinity()},
        {"minus infinity", -limits::infinity()},
        {"1e308", 1e308},
        {"-1e308", -1e308},
        {"largest finite", limits::max()},
        {"lowest finite", limits::lowest()},
        {"smallest normal", limits::min()},
        {"smallest subnormal", limits::denorm_min()},
        {"minus zero", -0.0},
    };
    const std::string body = "z = x";
    const std::string saved = Folder / "saved.functions";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        for (const bool inCreated : {true, false}) {
            SCOPED_TRACE(inCreated ? "as creation date" : "as change date");
            const double created = inCreated ? c.Date : 44000.5;
            const double changed = inCreated ? 44000.5 : c.Date;
            const std::string path = Folder.Write("dates.functions", HeaderBytes("A", "T", created, changed) + body);

            CCollectionDoc doc;
            ASSERT_TRUE(doc.Load(path));
            // Dates are compared as bytes because == will not do: a NaN is not equal to itself,
            // and minus zero equals plus zero although the sign bit differs.
            EXPECT_EQ(DateBytes(doc.Created()), DateBytes(created));
            EXPECT_EQ(DateBytes(doc.Changed()), DateBytes(changed));
            EXPECT_EQ(DateBytes(doc.Header().Created), DateBytes(created));

            // Read before the save, so the new change date must not lie earlier. The comparison
            // also fails if a NaN from the file is left in place, since any ordering test with NaN
            // is false.
            const double before = OleDateNow();
            ASSERT_TRUE(doc.Save(saved));
            const std::string written = ReadBytes(saved);
            EXPECT_EQ(written.substr(200, 8), DateBytes(created)) << "the creation date is kept bit for bit";
            EXPECT_GE(doc.Changed(), before) << "the change date is now";
            EXPECT_EQ(written.substr(208, 8), DateBytes(doc.Changed()));

            CCollectionDoc back;
            ASSERT_TRUE(back.Load(saved));
            EXPECT_EQ(DateBytes(back.Created()), DateBytes(created));
            EXPECT_EQ(back.GetData(), std::vector<std::string>{body});
        }
    }
}

TEST(HostileOleDate, CivilFieldsOutOfRangeGiveAFiniteDate)
{
    // The ends of the range are where multiplying or adding in 32 bits overflows, which is
    // undefined for signed integers. The calendar fields are tried one by one, and then all fields
    // together.
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    struct Case {
        const char* Name;
        CivilDateTime Time;
    };
    const Case cases[] = {
        {"largest year", {kMax, 12, 31, 23, 59, 59, 999}},
        {"smallest year", {kMin, 1, 1, 0, 0, 0, 0}},
        {"year beyond the calendar", {40000, 6, 15, 12, 0, 0, 0}},
        {"month 0", {2000, 0, 1, 0, 0, 0, 0}},
        {"month 13", {2000, 13, 1, 0, 0, 0, 0}},
        {"negative month", {2000, -1, 1, 0, 0, 0, 0}},
        {"largest month", {2000, kMax, 1, 0, 0, 0, 0}},
        {"day 0", {2000, 1, 0, 0, 0, 0, 0}},
        {"day 32", {2000, 1, 32, 0, 0, 0, 0}},
        {"negative day", {2000, 1, -1, 0, 0, 0, 0}},
        {"largest day", {2000, 1, kMax, 0, 0, 0, 0}},
        {"every clock field largest", {2000, 1, 1, kMax, kMax, kMax, kMax}},
        {"every clock field smallest", {2000, 1, 1, kMin, kMin, kMin, kMin}},
        {"everything largest", {kMax, kMax, kMax, kMax, kMax, kMax, kMax}},
        {"everything smallest", {kMin, kMin, kMin, kMin, kMin, kMin, kMin}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Only finiteness is required. Which date a month 13 or a day 0 stands for is deliberately
        // left open here, so this test does not fix a result for such input.
        EXPECT_TRUE(std::isfinite(OleDateFromCivil(c.Time)));
    }
}

TEST(HostileOleDate, MomentsAtTheEndsOfTheClockGiveAFiniteLocalDate)
{
    using namespace std::chrono;
    // The two ends leave no room to round down or to add a time zone offset without overflow. The
    // moment 1 ms before the epoch has a negative count, where plain division would give
    // millisecond -1 instead of 999.
    const system_clock::time_point moments[] = {
        system_clock::time_point::min(),
        system_clock::time_point::max(),
        system_clock::time_point{},
        system_clock::time_point{} - milliseconds{1},
        system_clock::time_point::min() + seconds{1},
        system_clock::time_point::max() - seconds{1},
    };
    for (const system_clock::time_point moment : moments) {
        SCOPED_TRACE(std::to_string(moment.time_since_epoch().count()));
        const CivilDateTime local = LocalCivilTime(moment);
        EXPECT_GE(local.Millisecond, 0);
        EXPECT_LE(local.Millisecond, 999);
        EXPECT_LE(local.Second, 59);
        EXPECT_TRUE(std::isfinite(LocalOleDate(moment)));
    }
}

// ---- a settings file of 10 MB of garbage ------------------------------------------------

class HostileSettings : public ::testing::Test {
protected:
    // Members are constructed before this body runs, so Kept already exists when the shared tree
    // is replaced.
    HostileSettings() { SettingsTree = std::make_shared<scrivory::CTree>(); }

    // Loads Content as the settings file on a small stack; every value is the default then,
    // and LastOpen is kept. The tree goes with it, on the same stack.
    void ExpectDefaultsFrom(const std::string& Content)
    {
        Folder.Write(SettingsFileName, Content);
        // One test calls this for many contents. Emptying the list first lets the last check
        // require exactly one colour from this call.
        Painted.clear();
        const std::size_t before = PeakResidentBytes();
        // The shared settings are the small stack's thread's own: set and read there.
        RunOnSmallStack([&] {
            // These values differ from what the checks below expect, so a default found afterwards
            // was really set by LoadSettings. LastOpen works the other way round: its value must
            // survive.
            LineColour = 123;
            BackColour = 456;
            Notation = NT_Postfix;
            LastOpen = "previous.functions";
            EXPECT_NO_THROW(Painted.push_back(LoadSettings(Folder.Path()).PlotAreaBackground));
            // Frees the tree while still on the small stack. Elements nested millions deep would
            // overflow it if each one destroyed its children by recursion.
            SettingsTree.reset();
            EXPECT_EQ(LineColour, DefaultLineColour);
            EXPECT_EQ(BackColour, DefaultBackColour);
            EXPECT_EQ(Notation, DefaultNotation);
            EXPECT_EQ(LastOpen, "previous.functions");
        });
        // Content was built before the first measurement, so its own 10 MB are not counted, only
        // what reading it added.
        ExpectPeakWithinAFewTimes(before, Content.size());
        EXPECT_EQ(Painted, std::vector<uint32_t>{DefaultBackColour});
    }

    KeepSharedState Kept;  // made first, put back last
    TestFolder Folder;
    std::vector<uint32_t> Painted;
};

constexpr std::size_t kGarbage = 10u << 20;

// Piece repeated to fill the garbage size, between Before and After.
std::string Repeated(const std::string& Piece, const std::string& Before = "", const std::string& After = "")
{
    // Before counts towards the size and After comes on top. Piece must not be empty, or the loop
    // would not end. The last piece may run past the target, and the reserve leaves room for that,
    // so the text is not moved while it grows.
    std::string text = Before;
    text.reserve(kGarbage + Piece.size() + After.size());
    while (text.size() < kGarbage)
        text += Piece;
    return text + After;
}

// Random bytes from a fixed seed, drawn from Alphabet or, when it is empty, from all 256.
std::string RandomBytes(const std::string& Alphabet, const std::string& Before = "")
{
    // The standard fixes the sequence of mt19937 for a given seed, so each run gets the same bytes
    // and a failure can be repeated.
    std::mt19937 random(20261222);
    std::string text = Before;
    text.reserve(kGarbage);
    while (text.size() < kGarbage) {
        const uint32_t r = random();
        // An empty Alphabet takes the lowest 8 bits of the number, which covers all 256 values;
        // otherwise the remainder picks a character of it.
        text += Alphabet.empty() ? static_cast<char>(r & 0xFF) : Alphabet[r % Alphabet.size()];
    }
    return text;
}

TEST_F(HostileSettings, TenMegabytesOfGarbageGiveTheDefaults)
{
    struct Case {
        const char* Name;
        // A function instead of a finished string, so that only one text of 10 MB exists at a time
        // instead of all of them.
        std::function<std::string()> Content;
    };
    // Most contents break off inside some markup, but the colour of endless digits is complete and
    // well formed, so there the value itself must be refused. In the case with references,
    // millions of good ones must not let a part of LastOpen through when the last one is bad.
    const Case cases[] = {
        {"random bytes", [] { return RandomBytes(""); }},
        {"random bytes in the top element", [] { return RandomBytes("", "<Root><Settings>"); }},
        {"random markup", [] { return RandomBytes("<>/!?\"=- &#;09ab\r\n", "<Root>"); }},
        {"zero bytes", [] { return std::string(kGarbage, '\0'); }},
        {"spaces and line ends", [] { return Repeated(" \r\n\t"); }},
        {"a comment that never ends", [] { return Repeated("-", "<Root><!--"); }},
        {"a quoted value that never ends", [] { return Repeated("x", "<Root a=\""); }},
        {"a declaration that never ends", [] { return Repeated("?", "<?xml "); }},
        {"end tags only", [] { return Repeated("</Settings>"); }},
        {"a colour of ten million digits",
         [] { return Repeated("9", "<Root><Settings><Plot><LineColour>", "</LineColour></Plot></Settings></Root>"); }},
        {"a value of references ending in a bad one",
         [] { return Repeated("&#65;", "<Root><Settings><LastOpen>", "&#999;</LastOpen></Settings></Root>"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ExpectDefaultsFrom(c.Content());
    }
}

TEST_F(HostileSettings, TenMegabytesOfElementsGiveTheDefaultsWithinAFewTimesTheirSize)
{
    struct Case {
        const char* Name;
        std::function<std::string()> Content;
    };
    // Start tags alone nest about 3.5 million elements inside each other, the hardest case for
    // recursion. The others put their elements side by side, which tests the cost of each one: "<a
    // />" has 5 bytes, so 8 times the input allows about 40 bytes of memory per element.
    const Case cases[] = {
        {"start tags only", [] { return Repeated("<a>"); }},
        {"empty elements side by side", [] { return Repeated("<a />", "<Root>"); }},
        {"elements side by side", [] { return Repeated("<a></a>", "<Root>"); }},
        {"colours side by side", [] { return Repeated("<LineColour>x</LineColour>", "<Root><Settings><Plot>"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ExpectDefaultsFrom(c.Content());
    }
}

}  // namespace
}  // namespace quorvane
