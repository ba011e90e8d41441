/*
 * Checks how a renderer command line turns into a ParseOutcome: a status, the options read, and a
 * one-line reason when the request is refused. Most tests pass literal arguments to Parse and look
 * at the result; some hand the parsed options on to BatchThreads or PlotSettingsOf to see that a
 * value arrives where it is used. Others walk RenderOptionTable, PictureFormats and ViewOptionRows
 * and hold the parser, the usage text and the messages to what those tables say, so a new row is
 * covered without a new test. The helpers that name batch files and split batch input are tested
 * directly. The tests share no fixture, but one narrows the CPU affinity of its thread and has to
 * restore it for those that run after it.
 */
#include "render/RenderOptions.h"
#include "render/RenderBatch.h"
#include "render/RenderPlot.h"
#include "shell/modSettings.h"

#include <sched.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "OptionWords.h"

namespace quorvane::render {
namespace {

// The list holds the arguments alone, without a program name in front: in {"x*y", "-o", "out.png"}
// the first element is already the formula.
ParseOutcome Parse(std::vector<std::string> args) { return ParseRenderOptions(args); }

TEST(RenderOptions, DefaultsAreTheProgramsPlotArea)
{
    const ParseOutcome p = Parse({"x*y", "-o", "out.png"});
    ASSERT_EQ(p.status, ParseOutcome::PO_Run) << p.reason;
    const RenderOptions& o = p.options;
    EXPECT_EQ(o.formula, "x*y");
    EXPECT_EQ(o.output, "out.png");
    EXPECT_EQ(o.format, PF_Png);
    EXPECT_FALSE(o.postfix);
    EXPECT_FALSE(o.quiet);
    EXPECT_EQ(o.resX, 30);
    EXPECT_EQ(o.resY, 30);
    EXPECT_EQ(o.minX, -5);
    EXPECT_EQ(o.maxY, 5);
    // The viewport's y axis points up, so top (50) is greater than bottom (-50). --viewport takes
    // its four numbers in this same order: left, top, right, bottom.
    EXPECT_EQ(o.viewLeft, -50);
    EXPECT_EQ(o.viewTop, 50);
    EXPECT_EQ(o.viewRight, 50);
    EXPECT_EQ(o.viewBottom, -50);
    EXPECT_EQ(o.width, 457);
    EXPECT_EQ(o.height, 455);
    // 16777215 is 0xFFFFFF, white, drawn on a back colour of 0, black.
    EXPECT_EQ(o.lineColour, 16777215u);
    EXPECT_EQ(o.backColour, 0u);
    EXPECT_TRUE(o.transforms.empty());
}

TEST(RenderOptions, ReadsEveryOption)
{
    // --limits and --viewport take a fixed number of arguments, so "-1", "-3" and "-10" are read
    // as values although they start with a dash. The limits come as minX maxX minY maxY, which the
    // four different numbers make visible. The formula stands between options to show that it
    // needs no fixed place, and "Plot.BMP" has its extension in upper case.
    const ParseOutcome p = Parse({"--postfix",
                                  "--quiet",
                                  "--res",
                                  "20x31",
                                  "--limits",
                                  "-1",
                                  "2.5",
                                  "-3",
                                  "4",
                                  "--viewport",
                                  "-10",
                                  "10",
                                  "10",
                                  "-10",
                                  "--size",
                                  "300x200",
                                  "--line-colour",
                                  "#FF8000",
                                  "--back-colour",
                                  "255",
                                  "x y *",
                                  "--output",
                                  "Plot.BMP"});
    ASSERT_EQ(p.status, ParseOutcome::PO_Run) << p.reason;
    const RenderOptions& o = p.options;
    EXPECT_TRUE(o.postfix);
    EXPECT_TRUE(o.quiet);
    EXPECT_EQ(o.formula, "x y *");
    EXPECT_EQ(o.format, PF_Bmp);
    EXPECT_EQ(o.resX, 20);
    EXPECT_EQ(o.resY, 31) << "normalised later by the plot";
    EXPECT_EQ(o.minX, -1);
    // 2.5 has an exact binary value, as have the other fractions in these tests, so plain equality
    // is enough and no tolerance is needed.
    EXPECT_EQ(o.maxX, 2.5);
    EXPECT_EQ(o.minY, -3);
    EXPECT_EQ(o.maxY, 4);
    EXPECT_EQ(o.viewLeft, -10);
    EXPECT_EQ(o.viewBottom, -10);
    EXPECT_EQ(o.width, 300);
    EXPECT_EQ(o.height, 200);
    // The bytes change places: red FF, green 80, blue 00 are stored as blue 00, green 80, red FF,
    // which is 0x0080FF or 33023.
    EXPECT_EQ(o.lineColour, 0x0080FFu) << "#RRGGBB becomes 0x00BBGGRR";
    // A decimal number is taken as the stored value itself, with no swap of bytes: 255 is
    // 0x0000FF, pure red.
    EXPECT_EQ(o.backColour, 255u);
}

TEST(RenderOptions, KeepsTransformsInTheOrderGiven)
{
    // --zoom is given twice on purpose. Both must stay as separate entries around the rotation and
    // the move; merging them into 2 * 0.5 = 1, or keeping just the last, would change the size of
    // the list.
    const ParseOutcome p =
        Parse({"--zoom", "2", "--rotate", "10,-20,30", "--move", "1,-2.5,3", "--zoom", "0.5", "x", "-o", "a.png"});
    ASSERT_EQ(p.status, ParseOutcome::PO_Run) << p.reason;
    const std::vector<Transform>& t = p.options.transforms;
    // The size has to be asserted, not merely expected, because the lines below index up to t[3].
    ASSERT_EQ(t.size(), 4u);
    EXPECT_EQ(t[0].kind, Transform::TK_Zoom);
    EXPECT_EQ(t[0].factor, 2);
    EXPECT_EQ(t[1].kind, Transform::TK_Rotate);
    EXPECT_EQ(t[1].alpha, 10);
    EXPECT_EQ(t[1].beta, -20);
    EXPECT_EQ(t[1].gamma, 30);
    EXPECT_EQ(t[2].kind, Transform::TK_Move);
    EXPECT_EQ(t[2].y, -2.5);
    EXPECT_EQ(t[3].factor, 0.5);
}

TEST(RenderOptions, FormulaMayStartWithAMinus)
{
    // A single dash followed by something that is no short option is still a formula. A formula
    // that starts with two dashes would be read as an option, so it needs "--" in front, after
    // which arguments are no longer looked up as options.
    EXPECT_EQ(Parse({"-x*y", "-o", "a.png"}).options.formula, "-x*y");
    EXPECT_EQ(Parse({"-o", "a.png", "--", "--x"}).options.formula, "--x");
}

TEST(RenderOptions, HelpAndVersionWinOverEverythingAfterThem)
{
    EXPECT_EQ(Parse({"--help"}).status, ParseOutcome::PO_Help);
    EXPECT_EQ(Parse({"-h"}).status, ParseOutcome::PO_Help);
    // Arguments are read from left to right and --help ends the reading: neither the unknown
    // option after it nor the missing -o is reported. With the unknown option first, as in the
    // --bogus --version case below, the error comes first and wins.
    EXPECT_EQ(Parse({"x", "--help", "--bogus"}).status, ParseOutcome::PO_Help);
    EXPECT_EQ(Parse({"--version"}).status, ParseOutcome::PO_Version);
    EXPECT_EQ(Parse({"x", "--version", "--bogus"}).status, ParseOutcome::PO_Version);
    EXPECT_EQ(Parse({"--bogus", "--version"}).status, ParseOutcome::PO_Error);
    EXPECT_EQ(Parse({"-o", "a.png", "--", "-h"}).options.formula, "-h") << "after --, the formula";
}

TEST(RenderOptions, RefusesBadRequestsWithAReason)
{
    // Several values sit just past a limit or a form: 16777216 is 0xFFFFFF + 1, 99999999999 does
    // not fit 32 bits, "#FFF" has three digits where six are needed, and "1.5,0,0" gives a
    // fraction where --rotate wants whole degrees.
    const std::vector<std::vector<std::string>> cases = {
        {"-o", "a.png"},                  // no formula
        {"x"},                            // no output
        {"x", "-o", "a.gif"},             // unknown format
        {"x", "-o", "a"},                 // no extension
        {"x", "y", "-o", "a.png"},        // two formulas
        {"x", "-o", "a.png", "--bogus"},  // unknown option
        {"x", "-o", "a.png", "--res"},    // missing value
        {"x", "-o", "a.png", "--res", "ten"},
        {"x", "-o", "a.png", "--res", "10x"},
        {"x", "-o", "a.png", "--res", "99999999999"},  // beyond 32 bits
        {"x", "-o", "a.png", "--limits", "1", "2", "3"},
        {"x", "-o", "a.png", "--limits", "1", "2", "3", "nan"},
        {"x", "-o", "a.png", "--viewport", "0", "1", "0", "-1"},  // no width
        {"x", "-o", "a.png", "--size", "0x10"},
        {"x", "-o", "a.png", "--size", "457"},
        {"x", "-o", "a.png", "--size", "100000x10"},
        {"x", "-o", "a.png", "--line-colour", "#FFF"},
        {"x", "-o", "a.png", "--line-colour", "16777216"},
        {"x", "-o", "a.png", "--back-colour", "-1"},
        {"x", "-o", "a.png", "--rotate", "10,20"},
        {"x", "-o", "a.png", "--rotate", "1.5,0,0"},
        {"x", "-o", "a.png", "--zoom", "big"},
        {"x", "-o", "a.png", "--move", "1,2,3,4"},
        {"x", "-o", "-"},                                               // standard output without a format
        {"x", "-o", "-", "--format", "gif"},                            // unknown format
        {"x", "-o", "-", "--format", "PNG"},                            // formats are lower case
        {"x", "-o", "a.png", "--format", "svg"},                        // format and extension disagree
        {"x", "-o", "a.svg", "--format", "bmp"},                        // the same, the other way
        {"x", "-o", "a", "--format", "png"},                            // a format does not stand for the extension
        {"x", "-o", "a.png", "--format"},                               // missing value
        {"--collection", "c.functions"},                                // a batch without a folder
        {"-"},                                                          // the same, from standard input
        {"--collection", "c.functions", "-o", "-", "--format", "png"},  // a batch into a folder only
        {"-", "-o", "-", "--format", "png"},
        {"--collection", "c.functions", "x", "-o", "out/"},  // formulas from two places
        {"--collection", "c.functions", "-", "-o", "out/"},
        {"--collection", "", "-o", "out/"},
        {"--collection"},  // missing value
        {"-", "-o", "out/", "--format", "gif"},
    };
    for (const auto& args : cases) {
        const ParseOutcome p = Parse(args);
        // The arguments are joined only for the failure messages, since a row of the table has no
        // name of its own.
        std::string joined;
        for (const auto& a : args)
            joined += a + " ";
        EXPECT_EQ(p.status, ParseOutcome::PO_Error) << joined;
        EXPECT_FALSE(p.reason.empty()) << joined;
        EXPECT_EQ(p.reason.find('\n'), std::string::npos) << "one line: " << joined;
    }
}

TEST(RenderOptions, FormatFollowsTheExtensionOrIsGivenForStandardOutput)
{
    const std::pair<std::vector<std::string>, PictureFormat> cases[] = {
        {{"x", "-o", "a.svg"}, PF_Svg},
        {{"x", "-o", "A.SVG"}, PF_Svg},
        {{"x", "-o", "a.bmp", "--format", "bmp"}, PF_Bmp},
        {{"x", "--format", "png", "-o", "a.png"}, PF_Png},
        {{"x", "-o", "-", "--format", "svg"}, PF_Svg},
        {{"x", "-o", "-", "--format", "bmp"}, PF_Bmp},
        {{"x", "--format", "png", "-o", "-"}, PF_Png},
        {{"x", "-o", "-", "--format", "svg", "--format", "png"}, PF_Png},  // the last one counts
    };
    for (const auto& [args, format] : cases) {
        // Takes the expected output name from the row itself. Each row must therefore contain "-o"
        // followed by its value, because the result of the search is not checked before it is
        // used.
        const std::string output = *(std::find(args.begin(), args.end(), "-o") + 1);
        const ParseOutcome p = Parse(args);
        ASSERT_EQ(p.status, ParseOutcome::PO_Run) << output << ": " << p.reason;
        EXPECT_EQ(p.options.format, format) << output;
        EXPECT_EQ(p.options.output, output);
    }
}

TEST(RenderOptions, FitIsOffUnlessGiven)
{
    // No status is checked here because fit is also false in options that were never filled in;
    // the case with --fit below does assert the status first.
    EXPECT_FALSE(Parse({"x", "-o", "a.png"}).options.fit);
    const ParseOutcome p = Parse({"x", "--fit", "-o", "a.png"});
    ASSERT_EQ(p.status, ParseOutcome::PO_Run) << p.reason;
    EXPECT_TRUE(p.options.fit);
}

TEST(RenderOptions, CollectionOrStandardInputIsABatchIntoAFolder)
{
    struct Case {
        std::vector<std::string> args;
        std::string collection;
        PictureFormat format;
    };
    // What makes a batch is --collection or a lone "-", not the form of the output: "out" without
    // a slash is a folder here as well. Without --format a batch writes PNG.
    const Case cases[] = {
        {{"--collection", "c.functions", "-o", "out/"}, "c.functions", PF_Png},
        {{"-o", "out", "--collection", "c.functions", "--format", "svg"}, "c.functions", PF_Svg},
        {{"-", "-o", "out/"}, "", PF_Png},
        {{"-o", "out/", "--format", "bmp", "-", "--res", "20"}, "", PF_Bmp},
        {{"-o", "out.png", "-"}, "", PF_Png},  // a folder's name is any name
    };
    for (const Case& c : cases) {
        const ParseOutcome p = Parse(c.args);
        ASSERT_EQ(p.status, ParseOutcome::PO_Batch) << c.args[0] << ": " << p.reason;
        EXPECT_EQ(p.options.collection, c.collection) << c.args[0];
        EXPECT_EQ(p.options.format, c.format) << c.args[0];
        // The folder is kept as typed, so "out/" and "out" stay different strings in the options.
        EXPECT_EQ(p.options.output, *(std::find(c.args.begin(), c.args.end(), "-o") + 1)) << c.args[0];
    }
    EXPECT_EQ(Parse({"-", "-o", "out/", "--res", "20"}).options.resX, 20) << "the other options apply to each";
    EXPECT_EQ(Parse({"-x", "-o", "a.png"}).status, ParseOutcome::PO_Run) << "only - alone is standard input";
}

// --jobs takes a whole number of threads from 1 to 256, for a batch and, ignored, for one
// picture; anything else is refused as the other options' bad values are, naming the value.
TEST(RenderOptions, JobsTakesAWholeNumberOfThreadsUpToTheLimit)
{
    // "007" gives 7: leading zeros are allowed and do not switch the number to octal.
    const std::pair<std::string, int32_t> good[] = {{"1", 1}, {"4", 4}, {"256", 256}, {"007", 7}};
    for (const auto& [value, jobs] : good) {
        const ParseOutcome batch = Parse({"-", "-o", "out/", "--jobs", value});
        ASSERT_EQ(batch.status, ParseOutcome::PO_Batch) << value << ": " << batch.reason;
        EXPECT_EQ(batch.options.jobs, jobs) << value;
        // A number that was asked for is used unchanged. 256 stays 256 even on a machine with
        // fewer cores; the count of cores matters only when --jobs is absent.
        EXPECT_EQ(BatchThreads(batch.options), jobs) << value;
        const ParseOutcome one = Parse({"x", "-o", "a.png", "--jobs", value});
        EXPECT_EQ(one.status, ParseOutcome::PO_Run) << value << ": " << one.reason;
    }
    // The loop variable is a std::string rather than a const char* so that the expected message
    // can be built with +. The list covers both neighbours of the range (0 and 257), a sign, a
    // fraction, a blank in front, letters after the digits and a number too large for 32 bits.
    for (const std::string value : {"0", "257", "-1", "+4", "4.0", "four", "", " 4", "4x", "99999999999"}) {
        const ParseOutcome p = Parse({"-", "-o", "out/", "--jobs", value});
        EXPECT_EQ(p.status, ParseOutcome::PO_Error) << "'" << value << "'";
        // The whole message is compared, so the value must be quoted back exactly as typed, with
        // its leading blank or its sign.
        EXPECT_EQ(p.reason, "--jobs takes a whole number from 1 to 256, not '" + value + "'");
    }
    EXPECT_EQ(Parse({"-", "-o", "out/", "--jobs"}).reason, "--jobs needs 1 value");
}

// Without --jobs a batch has a thread for each core the process may run on: its affinity, not
// the machine's count of cores.
TEST(RenderOptions, JobsDefaultsToTheCoresTheProcessMayRunOn)
{
    const ParseOutcome p = Parse({"-", "-o", "out/"});
    ASSERT_EQ(p.status, ParseOutcome::PO_Batch) << p.reason;
    // 0 can't be asked for, since --jobs refuses it, so it is free to mean "not given".
    // BatchThreads replaces it by the count of cores when it is called, not when the options are
    // parsed.
    EXPECT_EQ(p.options.jobs, 0) << "left to the batch";
    cpu_set_t all;
    // Besides giving the expected count, this set is what the end of the test restores, so it must
    // be read before the affinity is changed.
    ASSERT_EQ(::sched_getaffinity(0, sizeof all, &all), 0);
    EXPECT_EQ(AvailableCores(), CPU_COUNT(&all));
    EXPECT_EQ(BatchThreads(p.options), CPU_COUNT(&all));

    // Narrowed to one core (of this thread, which the call asks about), one thread.
    cpu_set_t one;
    // A cpu_set_t starts with undefined contents, so it is cleared before one bit is set.
    CPU_ZERO(&one);
    // Picks the lowest CPU that is already allowed instead of assuming CPU 0. In a container
    // limited to CPUs 2 and 3, for example, the set becomes {2}; asking for CPU 0 there could be
    // refused.
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &all)) {
            CPU_SET(cpu, &one);
            break;
        }
    ASSERT_EQ(::sched_setaffinity(0, sizeof one, &one), 0);
    // The count is taken while the thread is narrowed but compared only after the affinity is
    // restored. Left narrowed, later tests in the same process would see one core.
    const int32_t narrowed = BatchThreads(p.options);
    ASSERT_EQ(::sched_setaffinity(0, sizeof all, &all), 0);
    EXPECT_EQ(narrowed, 1);
}

TEST(RenderOptions, BatchFileNamesHoldThePositionAndASafeFormula)
{
    // The arguments are the position, the number of pictures in the batch, the formula and the
    // format. The position is padded with zeros to the digits of the batch's size: 1 of 4 is "1",
    // 3 of 10 is "03", 7 of 100 is "007". That way the names sort in the order of the batch.
    EXPECT_EQ(BatchFileName(1, 4, "x*y", PF_Png), "1-x_y.png");
    // Letters, digits, "+", "-" and "_" stay; the brackets become "_", as do "*", "/", "." and
    // blanks in the neighbouring cases.
    EXPECT_EQ(BatchFileName(3, 10, "SIN(x)+y_2-1", PF_Svg), "03-SIN_x_+y_2-1.svg");
    EXPECT_EQ(BatchFileName(7, 100, "x/y", PF_Bmp), "007-x_y.bmp");
    // Between x and y stand five characters in six bytes: "*", the two-byte UTF-8 character C3 A9,
    // a blank, a dot and a blank. They give five underscores, so the replacement counts
    // characters, not bytes.
    EXPECT_EQ(BatchFileName(12, 12, "x*\xC3\xA9 . y", PF_Png), "12-x_____y.png") << "one _ for each character";
    // The formula's part of the name is cut to 40 characters. Of these 52 only the first 40 x
    // remain, and the "*y" at the end leaves no trace. Two long formulas can thus share this part,
    // and the position in front keeps their names apart.
    EXPECT_EQ(BatchFileName(1, 1, std::string(50, 'x') + "*y", PF_Png), "1-" + std::string(40, 'x') + ".png");
}

TEST(RenderOptions, BatchTakesTheEntriesAndLinesAsTheWindowShowsThem)
{
    // The leading "z = " is stripped from an entry. Entries that hold no formula still produce an
    // item, so the fourth entry keeps position 4 and the positions match those in the collection.
    const std::vector<BatchItem> entries = CollectionItems({"z = x*y", "z", "z = ", "z = x*\xE9"});
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].formula, "x*y");
    EXPECT_EQ(entries[1].formula, "") << "shorter than \"z = \"";
    EXPECT_EQ(entries[2].formula, "");
    EXPECT_EQ(entries[3].formula, "x*\xC3\xA9") << "Windows-1252 read as UTF-8";
    EXPECT_EQ(entries[3].position, 4u);

    // Unlike collection entries, lines without a formula are dropped before counting: "x y" stands
    // on the fourth line but gets position 2. A line of blanks counts as empty, the "\r" of a
    // Windows line end is removed, and the last line needs no newline.
    const std::vector<BatchItem> lines = LineItems("x*y\n\n   \nx y\r\nSIN(x)");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1].formula, "x y");
    EXPECT_EQ(lines[1].position, 2u) << "blank lines are not counted";
    EXPECT_EQ(lines[2].formula, "SIN(x)");
    EXPECT_TRUE(LineItems("").empty());
}

TEST(RenderOptions, UsageListsEveryOptionWithItsDefault)
{
    const std::string usage = UsageText();
    // This list is written out by hand and does not come from the option table. The tests that
    // walk the table can't notice a row that was removed from it; this one can.
    for (const char* word :
         {"--postfix",     "--res",        "--limits", "--viewport", "--size",        "--line-colour",
          "--back-colour", "--rotate",     "--zoom",   "--move",     "--quiet",       "-h, --help",
          "--version",     "-o",           "457x455",  "--format",   "--fit",         "-o -",
          ".svg",          "--collection", "DIR/",     "-5 5 -5 5",  "-50 50 50 -50", "(default: 30)"})
        EXPECT_NE(usage.find(word), std::string::npos) << word;
}

TEST(RenderOptions, TheTableNamesEachOptionOnceWithWellFormedNames)
{
    // Long and short names go into one set, so a short name can't be used by two options either.
    std::set<std::string> names;
    for (const RenderOption& option : RenderOptionTable()) {
        const std::string name = option.name;
        // rfind with position 0 looks for the prefix at the very start only, which makes it a
        // starts-with check.
        EXPECT_EQ(name.rfind("--", 0), 0u) << name;
        EXPECT_GT(name.size(), 2u) << name;
        // The search starts at index 2, after the two dashes, and lets through lower-case letters
        // and further hyphens, as in --line-colour.
        EXPECT_EQ(name.find_first_not_of("-abcdefghijklmnopqrstuvwxyz", 2), std::string::npos) << name;
        if (option.shortName != nullptr) {
            const std::string shortName = option.shortName;
            EXPECT_EQ(shortName.size(), 2u) << shortName;
            EXPECT_EQ(shortName[0], '-') << shortName;
            EXPECT_NE(shortName[1], '-') << shortName;
        }
        for (const std::string& each : NamesOf(option))
            EXPECT_TRUE(names.insert(each).second) << "named twice: " << each;
        EXPECT_NE(option.apply, nullptr) << name;
        EXPECT_FALSE(option.help.empty()) << name;
        // The number of arguments an option consumes must equal the number of words in the form
        // shown to the user. If the two differed, the usage would tell people to type too many or
        // too few values.
        EXPECT_EQ(option.Values(), static_cast<int32_t>(Words(option.valueForm).size())) << name;
    }
    EXPECT_EQ(names.count("-o"), 1u) << "the short names the manual and the completion offer";
    EXPECT_EQ(names.count("-h"), 1u);
}

TEST(RenderOptions, UsageListsEveryOptionOfTheTableWithItsValuesAndDefault)
{
    const std::string usage = UsageText();
    for (const RenderOption& option : RenderOptionTable()) {
        // The newline in front ties the head to the start of a line, so a mention of the option
        // inside another option's help is not taken for its entry.
        const std::string head = "\n" + UsageHead(option);
        const auto at = usage.find(head);
        ASSERT_NE(at, std::string::npos) << head;
        // The head has to end where it matched. Otherwise the entry of --fit-heights could pass
        // for that of --fit.
        EXPECT_TRUE(usage[at + head.size()] == ' ' || usage[at + head.size()] == '\n') << head;
        // The help follows, on the same line or on the next, and the default after it.
        const std::string firstLine = option.help.substr(0, option.help.find('\n'));
        // The search begins behind the head, so the same words in an earlier entry don't count.
        // The check below then allows only blanks and line ends between the two, which proves that
        // the help belongs to this head.
        const auto help = usage.find(firstLine, at + head.size());
        ASSERT_NE(help, std::string::npos) << head;
        EXPECT_EQ(usage.substr(at + head.size(), help - at - head.size()).find_first_not_of(" \n"), std::string::npos)
            << head;
        if (!option.defaultShown.empty()) {
            EXPECT_NE(usage.find("(default: " + option.defaultShown + ")\n", help), std::string::npos) << head;
        }
    }
}

TEST(RenderOptions, UsageLinesAreLaidOutInTwoColumns)
{
    // Each option of the table in its order: its names and values at two blanks, its help at the
    // column of the texts (on a line of its own where the head reaches it), the help's further
    // lines at that column too.
    constexpr std::size_t kColumn = 26;
    const std::string usage = UsageText();
    const std::string indent(kColumn, ' ');
    // The newlines on both sides make this match the heading alone on its line, not the word
    // inside a sentence.
    std::size_t at = usage.find("\noptions:\n");
    ASSERT_NE(at, std::string::npos) << usage;
    at += std::string("\noptions:\n").size();
    for (const RenderOption& option : RenderOptionTable()) {
        const std::string head = UsageHead(option);
        // At least two blanks must separate head and help. A head of 10 characters is padded with
        // 16 blanks and one of 24 with 2; from 25 on, the help moves to the next line behind 26
        // blanks. The subtraction is reached only for heads of at most 24 characters, so it can't
        // wrap around.
        std::string expected =
            head + (head.size() + 2 > kColumn ? "\n" + indent : std::string(kColumn - head.size(), ' '));
        // The default closes the help, on its last line or, after a help that ends its line, on
        // a line of its own.
        std::string help = option.help;
        if (!option.defaultShown.empty())
            help += (help.ends_with('\n') ? "" : " ") + ("(default: " + option.defaultShown + ")");
        // Indents each further line of the help. After an insertion the search moves past the
        // newline and the 26 new blanks: for a line end at index 40 the indent goes in at 41 and
        // the search resumes at 67.
        for (std::string::size_type line = 0; (line = help.find('\n', line)) != std::string::npos; line += 1 + kColumn)
            help.insert(line + 1, indent);
        expected += help + "\n";
        // Compared at the exact offset, so a missing, extra or reordered entry shows up. It
        // asserts because after one mismatch the offset would be wrong for each entry that
        // follows.
        ASSERT_EQ(usage.substr(at, expected.size()), expected) << option.name;
        at += expected.size();
    }
    // Finding the text at the offset itself proves that it follows the last option directly, with
    // nothing in between.
    EXPECT_EQ(usage.find("--rotate, --zoom and --move apply in the order given, after the plot is built.\n", at), at);
    EXPECT_NE(usage.find("\n       quorvane-render [options] FORMULA -o - --format " + FormatNames("|", "|") + "\n"),
              std::string::npos);
    EXPECT_NE(usage.find("in the format of --format (default: png);\n"), std::string::npos);
}

TEST(RenderOptions, TheDefaultsShownAreTheDefaults)
{
    const RenderOptions defaults = Parse({"x", "-o", "a.png"}).options;
    int checked = 0;
    for (const RenderOption& option : RenderOptionTable()) {
        // Skips options that show no default and those without a value, which have nothing to pass
        // back to the parser.
        if (option.defaultShown.empty() || option.Values() == 0)
            continue;
        // "#FFFFFF, 16777215": each form of the default.
        std::string forms = option.defaultShown;
        // A form may itself contain blanks, as "-5 5 -5 5" does, so the forms are separated by a
        // newline and the blanks are left to split one form into its values. Each pass removes one
        // ", ", so the loop ends.
        for (std::string::size_type comma; (comma = forms.find(", ")) != std::string::npos;)
            forms.replace(comma, 2, "\n");
        for (const std::string& form : Words(forms, '\n')) {
            std::vector<std::string> args = {"x", "-o", "a.png", option.name};
            const std::vector<std::string> values = Words(form);
            ASSERT_EQ(values.size(), static_cast<std::size_t>(option.Values())) << option.name << " " << form;
            args.insert(args.end(), values.begin(), values.end());
            const ParseOutcome p = Parse(args);
            ASSERT_EQ(p.status, ParseOutcome::PO_Run) << option.name << " " << form << ": " << p.reason;
            // The whole options are compared, not just the field concerned, so an option that also
            // changed another field would fail here.
            EXPECT_TRUE(p.options == defaults) << option.name << " " << form;
            ++checked;
        }
    }
    // Three options with one form each besides --res make four checks, and two colours with two
    // forms each make four more. The count keeps the test from passing because the loop skipped
    // everything.
    EXPECT_EQ(checked, 8) << "--res, --limits, --viewport, --size and both forms of both colours";
    EXPECT_FALSE(defaults.postfix) << "the default infix";
}

TEST(RenderOptions, EveryOptionTakesTheValuesItsFormShows)
{
    for (const RenderOption& option : RenderOptionTable()) {
        for (const std::string& name : NamesOf(option)) {
            const int32_t values = option.Values();
            if (values == 0) {
                // Without values, the next argument is the formula.
                const ParseOutcome p = Parse({"-o", "a.png", name, "x"});
                // Only an error is ruled out, since --help and --version take no value either and
                // end in statuses of their own rather than PO_Run.
                EXPECT_NE(p.status, ParseOutcome::PO_Error) << name << ": " << p.reason;
                continue;
            }
            std::vector<std::string> args = {"x", "-o", "a.png", name};
            // Adds one value fewer than needed: three for --limits, none for an option that takes
            // a single one. The expected reason is about the count, so this must be reported
            // before any "1" is judged as a value.
            for (int32_t i = 1; i < values; ++i)
                args.push_back("1");
            const ParseOutcome p = Parse(args);
            EXPECT_EQ(p.status, ParseOutcome::PO_Error) << name;
            // The message repeats the spelling that was used, so a short name is answered with the
            // short name and the long one with the long one.
            EXPECT_EQ(p.reason, name + " needs " + std::to_string(values) + (values == 1 ? " value" : " values"));
        }
    }
}

TEST(RenderOptions, EveryFormatIsReadByNameAndExtensionAndNamesItsFiles)
{
    const std::vector<PictureFormatInfo>& formats = PictureFormats();
    ASSERT_FALSE(formats.empty());
    std::set<std::string> names, extensions;
    for (const PictureFormatInfo& format : formats) {
        const std::string name = format.name, extension = format.extension;
        SCOPED_TRACE(name);
        EXPECT_TRUE(names.insert(name).second);
        EXPECT_TRUE(extensions.insert(extension).second);
        // Addresses are compared, so the lookup must return the table's own row and not a copy
        // with equal contents.
        EXPECT_EQ(&FormatInfo(format.format), &format);
        EXPECT_EQ(FormatNamed(name), &format);
        EXPECT_NE(format.write, nullptr);
        EXPECT_EQ(extension.front(), '.');

        const ParseOutcome toOutput = Parse({"x", "-o", "-", "--format", name});
        ASSERT_EQ(toOutput.status, ParseOutcome::PO_Run) << toOutput.reason;
        EXPECT_EQ(toOutput.options.format, format.format);
        std::string upper = "A" + extension;
        // Changes ASCII letters only and doesn't depend on the locale; the dot stays as it is, so
        // ".png" gives "A.PNG".
        std::transform(upper.begin(), upper.end(), upper.begin(),
                       [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
        for (const std::string& file : {"plot" + extension, upper}) {
            const ParseOutcome toFile = Parse({"x", "-o", file});
            ASSERT_EQ(toFile.status, ParseOutcome::PO_Run) << file << ": " << toFile.reason;
            EXPECT_EQ(toFile.options.format, format.format) << file;
            // Naming the format as well is accepted when it agrees with the extension, in either
            // letter case of the extension.
            EXPECT_EQ(Parse({"x", "-o", file, "--format", name}).status, ParseOutcome::PO_Run) << file;
        }
        const ParseOutcome batch = Parse({"-", "-o", "out/", "--format", name});
        ASSERT_EQ(batch.status, ParseOutcome::PO_Batch) << batch.reason;
        EXPECT_EQ(batch.options.format, format.format);
        EXPECT_EQ(BatchFileName(2, 10, "x*y", format.format), "02-x_y" + extension);

        // The messages and the usage name every format.
        EXPECT_NE(Parse({"x", "-o", "-"}).reason.find(name), std::string::npos);
        EXPECT_NE(Parse({"x", "-o", "-", "--format", "gif"}).reason.find(name), std::string::npos);
        EXPECT_NE(Parse({"x", "-o", "plot.gif"}).reason.find(extension), std::string::npos);
        EXPECT_NE(UsageText().find(extension + ": " + format.description), std::string::npos);
    }
    EXPECT_EQ(FormatNamed("PNG"), nullptr) << "names are lower case";
    EXPECT_EQ(FormatOfFile("plot"), nullptr);
    EXPECT_EQ(FormatOfFile("plot.gif"), nullptr);
    // The lists of the messages: the names in the table's order, the extensions in alphabetical
    // order, joined by ", " and a last " or ".
    std::vector<std::string> inOrder, extensionsInOrder;
    for (const PictureFormatInfo& format : formats) {
        inOrder.emplace_back(format.name);
        extensionsInOrder.emplace_back(format.extension);
    }
    std::sort(extensionsInOrder.begin(), extensionsInOrder.end());
    // Builds the expected lists separately from FormatNames and ExtensionNames. The first word is
    // tested for before the last, so a single word gets no separator: "a" stays "a", two words
    // give "a or b", three give "a, b or c".
    const auto joined = [](const std::vector<std::string>& words, const std::string& separator,
                           const std::string& last) {
        std::string text;
        for (std::size_t i = 0; i < words.size(); ++i)
            text += (i == 0 ? "" : i + 1 == words.size() ? last : separator) + words[i];
        return text;
    };
    const std::string nameList = joined(inOrder, ", ", " or ");
    EXPECT_EQ(FormatNames("|", "|"), joined(inOrder, "|", "|"));
    EXPECT_EQ(FormatNames(", ", " or "), nameList);
    EXPECT_EQ(ExtensionNames(), joined(extensionsInOrder, ", ", " or "));
    EXPECT_EQ(Parse({"x", "-o", "-"}).reason, "-o - needs --format " + nameList);
    EXPECT_EQ(Parse({"x", "-o", "-", "--format", "gif"}).reason, "--format takes " + nameList + ", not 'gif'");
    EXPECT_EQ(Parse({"x", "-o", "plot.gif"}).reason,
              "the output file must end in " + joined(extensionsInOrder, ", ", " or ") + ": plot.gif");
    EXPECT_EQ(FormatInfo(RenderOptions{}.format).name, std::string("png")) << "the default, also of a batch";
}

// Each view option of the window is a flag of the renderer, and the flag reaches the plot the
// renderer makes, alone.
TEST(RenderOptions, EveryViewOptionHasAFlagThatReachesThePlot)
{
    const std::pair<const char*, bool ViewOptions::*> flags[] = {
        {"--hidden", &ViewOptions::HiddenLines},
        {"--ticks", &ViewOptions::Ticks},
        {"--fit-heights", &ViewOptions::FitHeights},
        {"--fit", &ViewOptions::FitPicture},
        {"--holes", &ViewOptions::Holes},
        {"--smooth", &ViewOptions::Smooth},
        {"--colour", &ViewOptions::Colour},
        {"--box", &ViewOptions::Box},
        {"--camera", &ViewOptions::Camera},
    };
    // Requires exactly one entry in the list above for each view option of the window. A row added
    // there without a flag here fails with its key instead of going untested.
    for (const ViewOptionRow& row : ViewOptionRows)
        EXPECT_EQ(
            std::count_if(std::begin(flags), std::end(flags), [&](const auto& f) { return f.second == row.Option; }), 1)
            << row.Key << " has no flag here";
    EXPECT_EQ(PlotSettingsOf(Parse({"x", "-o", "a.png"}).options).Look.View, ViewOptions{});
    for (const auto& [flag, option] : flags) {
        const ParseOutcome outcome = Parse({"x", "-o", "a.png", flag});
        ASSERT_TRUE(outcome.reason.empty()) << flag;
        ViewOptions expected;
        // Starts from the defaults and sets just the member that belongs to the flag. As whole
        // ViewOptions are compared, a flag that also switched on a second option would fail, for
        // instance --fit-heights turning on FitPicture too.
        expected.*option = true;
        EXPECT_EQ(PlotSettingsOf(outcome.options).Look.View, expected) << flag;
    }
}

TEST(RenderOptions, ColoursComeAsHashRgbOrDecimalBgr)
{
    const std::pair<const char*, uint32_t> good[] = {
        {"#000000", 0}, {"#FF0000", 0x0000FF}, {"#00ff00", 0x00FF00}, {"#0000FF", 0xFF0000}, {"16777215", 0xFFFFFF},
        {"0", 0},       {"255", 255},
    };
    for (auto [text, expected] : good) {
        // Starts at 1, a value that no row expects, so a call that returned true without storing a
        // colour would be noticed even in the rows that expect 0.
        uint32_t colour = 1;
        EXPECT_TRUE(ParseColour(text, colour)) << text;
        EXPECT_EQ(colour, expected) << text;
    }
    // After "#" exactly six hexadecimal digits are required, so five and seven both fail. Without
    // it only decimal digits count, which rules out "0x10" and "1e3" although other number readers
    // accept them.
    for (const char* bad : {"", "#", "#12345", "#1234567", "#GG0000", "0x10", "red", "1e3"}) {
        uint32_t colour = 0;
        EXPECT_FALSE(ParseColour(bad, colour)) << bad;
    }
}

}  // namespace
}  // namespace quorvane::render
