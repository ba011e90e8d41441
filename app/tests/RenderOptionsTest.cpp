/*
 * Checks how the renderer's command line becomes a request, without drawing a picture. Most tests
 * send a list of arguments through Parse and look first at the status of the outcome (run, batch,
 * help, version or error), then at the options it carries or, for an error, at its reason. The
 * others call the helpers directly: the file names and items of a batch, the usage text and the
 * reading of colours. The files named in the arguments are not made by the tests, so parsing must
 * not depend on their being there. The tests share no state and can run in any order.
 */
#include "render/RenderOptions.h"
#include "render/RenderBatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace quorvane::render {
namespace {

// The list starts with the first argument, without the program's name. It is gone when Parse
// returns, so the strings in the outcome must be copies of their own.
ParseOutcome Parse(std::vector<std::string> args) { return ParseRenderOptions(args); }

TEST(RenderOptions, DefaultsAreTheProgramsPlotArea)
{
    const ParseOutcome p = Parse({"x*y", "-o", "out.png"});
    // An assertion, not an expectation: the options are worth reading only if the request was
    // accepted, and the reason tells why it was not.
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
    EXPECT_EQ(o.viewLeft, -50);
    // Top is the larger number: the view port's vertical axis points up, unlike the rows of a
    // picture.
    EXPECT_EQ(o.viewTop, 50);
    EXPECT_EQ(o.viewRight, 50);
    EXPECT_EQ(o.viewBottom, -50);
    EXPECT_EQ(o.width, 457);
    EXPECT_EQ(o.height, 455);
    EXPECT_EQ(o.lineColour, 16777215u);
    EXPECT_EQ(o.backColour, 0u);
    EXPECT_TRUE(o.transforms.empty());
}

TEST(RenderOptions, ReadsEveryOption)
{
    // The formula stands between options, so the parser has to know how many words each option
    // takes: --limits and --viewport take four, --res and --size one. Words such as -1 and -3 are
    // values there, although they start with a minus. The capitals of Plot.BMP must not hinder
    // reading the format from the extension.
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
    EXPECT_EQ(o.maxX, 2.5);
    EXPECT_EQ(o.minY, -3);
    EXPECT_EQ(o.maxY, 4);
    EXPECT_EQ(o.viewLeft, -10);
    EXPECT_EQ(o.viewBottom, -10);
    EXPECT_EQ(o.width, 300);
    EXPECT_EQ(o.height, 200);
    EXPECT_EQ(o.lineColour, 0x0080FFu) << "#RRGGBB becomes 0x00BBGGRR";
    // A decimal colour is taken as the stored number without swapping: 255 is 0x0000FF, full red,
    // where #0000FF would be blue.
    EXPECT_EQ(o.backColour, 255u);
}

TEST(RenderOptions, KeepsTransformsInTheOrderGiven)
{
    const ParseOutcome p =
        Parse({"--zoom", "2", "--rotate", "10,-20,30", "--move", "1,-2.5,3", "--zoom", "0.5", "x", "-o", "a.png"});
    ASSERT_EQ(p.status, ParseOutcome::PO_Run) << p.reason;
    const std::vector<Transform>& t = p.options.transforms;
    // Both zooms stay in the list, although 2 and 0.5 cancel out; nothing is merged or sorted by
    // kind.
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
    // One leading minus followed by something that is no option makes a formula. Two minuses are
    // read as an option, so --x is accepted only after the word -- that ends the options.
    EXPECT_EQ(Parse({"-x*y", "-o", "a.png"}).options.formula, "-x*y");
    EXPECT_EQ(Parse({"-o", "a.png", "--", "--x"}).options.formula, "--x");
}

TEST(RenderOptions, HelpAndVersionWinOverEverythingAfterThem)
{
    // Words are read from left to right and the first that decides ends the reading: --help before
    // --bogus gives the help, --bogus before --version gives the error. Neither needs a formula or
    // an output.
    EXPECT_EQ(Parse({"--help"}).status, ParseOutcome::PO_Help);
    EXPECT_EQ(Parse({"-h"}).status, ParseOutcome::PO_Help);
    EXPECT_EQ(Parse({"x", "--help", "--bogus"}).status, ParseOutcome::PO_Help);
    EXPECT_EQ(Parse({"--version"}).status, ParseOutcome::PO_Version);
    EXPECT_EQ(Parse({"x", "--version", "--bogus"}).status, ParseOutcome::PO_Version);
    EXPECT_EQ(Parse({"--bogus", "--version"}).status, ParseOutcome::PO_Error);
    EXPECT_EQ(Parse({"-o", "a.png", "--", "-h"}).options.formula, "-h") << "after --, the formula";
}

TEST(RenderOptions, RefusesBadRequestsWithAReason)
{
    // Most rows add one bad option to x -o a.png, which is accepted by itself, so the refusal
    // comes from the addition. The numbers sit at the edges: 16777216 is one more than 0xFFFFFF,
    // and the view port 0 1 0 -1 has left and right both 0. A new rule for refusing belongs here
    // as a row of its own.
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
        // The rows have no names, so the failing one is told by its arguments; an empty argument
        // shows as two blanks in a row.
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
    // A file name settles the format by its extension, and --format may only repeat it. Standard
    // output has no extension, so there --format decides alone.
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
        // Takes the word after -o, so each row must contain -o with a value; without it the search
        // would end past the list.
        const std::string output = *(std::find(args.begin(), args.end(), "-o") + 1);
        const ParseOutcome p = Parse(args);
        ASSERT_EQ(p.status, ParseOutcome::PO_Run) << output << ": " << p.reason;
        EXPECT_EQ(p.options.format, format) << output;
        EXPECT_EQ(p.options.output, output);
    }
}

TEST(RenderOptions, FitIsOffUnlessGiven)
{
    EXPECT_FALSE(Parse({"x", "-o", "a.png"}).options.fit);
    // --fit takes no value: the -o right after it must still be read as an option.
    const ParseOutcome p = Parse({"x", "--fit", "-o", "a.png"});
    ASSERT_EQ(p.status, ParseOutcome::PO_Run) << p.reason;
    EXPECT_TRUE(p.options.fit);
}

TEST(RenderOptions, CollectionOrStandardInputIsABatchIntoAFolder)
{
    // An empty collection stands for standard input. This is unambiguous because --collection with
    // an empty name is refused.
    struct Case {
        std::vector<std::string> args;
        std::string collection;
        PictureFormat format;
    };
    const Case cases[] = {
        {{"--collection", "c.functions", "-o", "out/"}, "c.functions", PF_Png},
        {{"-o", "out", "--collection", "c.functions", "--format", "svg"}, "c.functions", PF_Svg},
        {{"-", "-o", "out/"}, "", PF_Png},
        {{"-o", "out/", "--format", "bmp", "-", "--res", "20"}, "", PF_Bmp},
        {{"-o", "out.png", "-"}, "", PF_Png},  // a folder's name is any name
    };
    for (const Case& c : cases) {
        const ParseOutcome p = Parse(c.args);
        // A batch has a status of its own, since output then names a folder. Its format is PNG
        // unless --format is given; the folder's name has no say in it and is kept as written,
        // with or without the slash.
        ASSERT_EQ(p.status, ParseOutcome::PO_Batch) << c.args[0] << ": " << p.reason;
        EXPECT_EQ(p.options.collection, c.collection) << c.args[0];
        EXPECT_EQ(p.options.format, c.format) << c.args[0];
        EXPECT_EQ(p.options.output, *(std::find(c.args.begin(), c.args.end(), "-o") + 1)) << c.args[0];
    }
    EXPECT_EQ(Parse({"-", "-o", "out/", "--res", "20"}).options.resX, 20) << "the other options apply to each";
    EXPECT_EQ(Parse({"-x", "-o", "a.png"}).status, ParseOutcome::PO_Run) << "only - alone is standard input";
}

TEST(RenderOptions, BatchFileNamesHoldThePositionAndASafeFormula)
{
    // The arguments are the position, the number of items, the formula and the format. The
    // position is padded to the digits of the number of items, so 3 of 10 becomes 03 and 7 of 100
    // becomes 007, and names sort in the order of the batch. In these examples letters, digits, +,
    // - and _ stay and other characters become _.
    EXPECT_EQ(BatchFileName(1, 4, "x*y", PF_Png), "1-x_y.png");
    EXPECT_EQ(BatchFileName(3, 10, "SIN(x)+y_2-1", PF_Svg), "03-SIN_x_+y_2-1.svg");
    EXPECT_EQ(BatchFileName(7, 100, "x/y", PF_Bmp), "007-x_y.bmp");
    // Five characters lie between x and y: the star, the accented letter, a blank, the dot and a
    // blank. The letter is two bytes in UTF-8 but gives one _, so five of them are expected.
    EXPECT_EQ(BatchFileName(12, 12, "x*\xC3\xA9 . y", PF_Png), "12-x_____y.png") << "one _ for each character";
    // The formula's part is cut to 40 characters. Long formulas that begin alike still get
    // different files, because the position stands in front.
    EXPECT_EQ(BatchFileName(1, 1, std::string(50, 'x') + "*y", PF_Png), "1-" + std::string(40, 'x') + ".png");
}

TEST(RenderOptions, BatchTakesTheEntriesAndLinesAsTheWindowShowsThem)
{
    // Entries lose their leading "z = " but keep their place even when nothing remains, so the
    // position, counted from 1, matches the entry's place in the collection.
    const std::vector<BatchItem> entries = CollectionItems({"z = x*y", "z", "z = ", "z = x*\xE9"});
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].formula, "x*y");
    EXPECT_EQ(entries[1].formula, "") << "shorter than \"z = \"";
    EXPECT_EQ(entries[2].formula, "");
    EXPECT_EQ(entries[3].formula, "x*\xC3\xA9") << "Windows-1252 read as UTF-8";
    EXPECT_EQ(entries[3].position, 4u);

    // Five lines, of which the empty one and the one of blanks are dropped: "x y" is the fourth
    // line but the second item. The carriage return before a line end is not part of the formula,
    // and the last line counts without a line end.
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
    // The defaults are written out here as the usage text shows them, and again as numbers in the
    // test of the defaults; a changed default has to be changed in both.
    for (const char* word :
         {"--postfix",     "--res",        "--limits", "--viewport", "--size",        "--line-colour",
          "--back-colour", "--rotate",     "--zoom",   "--move",     "--quiet",       "-h, --help",
          "--version",     "-o",           "457x455",  "--format",   "--fit",         "-o -",
          ".svg",          "--collection", "DIR/",     "-5 5 -5 5",  "-50 50 50 -50", "(default: 30)"})
        EXPECT_NE(usage.find(word), std::string::npos) << word;
}

TEST(RenderOptions, ColoursComeAsHashRgbOrDecimalBgr)
{
    // The # form has its bytes turned round, so #FF0000 becomes 0x0000FF, and takes small letters
    // too. 16777215 is 0xFFFFFF, the largest colour.
    const std::pair<const char*, uint32_t> good[] = {
        {"#000000", 0}, {"#FF0000", 0x0000FF}, {"#00ff00", 0x00FF00}, {"#0000FF", 0xFF0000}, {"16777215", 0xFFFFFF},
        {"0", 0},       {"255", 255},
    };
    for (auto [text, expected] : good) {
        // Starts at 1, which no row expects, so a colour that was never written cannot pass for
        // the 0 of black.
        uint32_t colour = 1;
        EXPECT_TRUE(ParseColour(text, colour)) << text;
        EXPECT_EQ(colour, expected) << text;
    }
    // Five and seven digits enclose the six that are needed. Without the # only decimal digits
    // count, so 0x10 and 1e3 are refused although they are numbers in C++.
    for (const char* bad : {"", "#", "#12345", "#1234567", "#GG0000", "0x10", "red", "1e3"}) {
        uint32_t colour = 0;
        EXPECT_FALSE(ParseColour(bad, colour)) << bad;
    }
}

}  // namespace
}  // namespace quorvane::render
