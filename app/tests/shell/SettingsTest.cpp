/*
 * Checks how the program's settings go from the shared values to the settings file and back.
 * SaveSettings and LoadSettings work through the shared SettingsTree, so a test sets the shared
 * values, saves or writes a file by hand, changes the values again, loads, and compares. FileText
 * and FileTextWithView give the exact bytes expected of a save and double as input for a load.
 * Besides the round trip, the tests cover damaged, missing and oversized files, saves that fail
 * part way, the parsing of numbers and notation, and the choice of the settings folder.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <scrivory/CTree.h>

#include "AddressSpaceLimit.h"
#include "ScriptedDesktop.h"
#include "FileSizeLimit.h"
#include "SharedState.h"
#include "TestFolder.h"
#include "shell/modGlobals.h"
#include "shell/modSettings.h"

namespace quorvane {
namespace {

using quorvane_testing::FileSizeLimit;

// Each test gets a folder of its own for the settings file, and the shared values as they were
// before it.
class SettingsFile : public ::testing::Test {
protected:
    // Save and load share this tree, so a fresh one keeps the keys of one test out of the file
    // written by the next.
    SettingsFile() { SettingsTree = std::make_shared<scrivory::CTree>(); }

    // Loads the settings file in Folder; the background the load asks to repaint goes to Painted,
    // as the window paints it.
    void Load() { Painted.push_back(LoadSettings(Folder.Path()).PlotAreaBackground); }

    // Values that are none of the defaults, so that a default applied is seen.
    static void SetMarkers()
    {
        LineColour = 123;
        BackColour = 456;
        Notation = NT_Postfix;
        LastOpen = "previous.functions";
    }

    // A settings file as the program writes it, with the given values in place.
    static std::string FileText(const std::string& LastOpenText, const std::string& Line, const std::string& Back,
                                const std::string& NotationText)
    {
        // The values go in as they are, without escaping, so a caller that compares with a saved
        // file has to pass them already escaped, as the "escaped path" case does.
        return "<?xml version=\"1.0\" ?>\r\n"
               "\r\n"
               "<Root>\r\n"
               "    <Settings>\r\n"
               "        <LastOpen>" +
               LastOpenText +
               "</LastOpen>\r\n"
               "        <Plot>\r\n"
               "            <LineColour>" +
               Line +
               "</LineColour>\r\n"
               "            <BackColour>" +
               Back +
               "</BackColour>\r\n"
               "        </Plot>\r\n"
               "        <Parser>\r\n"
               "            <Notation>" +
               NotationText +
               "</Notation>\r\n"
               "        </Parser>\r\n"
               "    </Settings>\r\n"
               "</Root>\r\n";
    }

    // FileText of the first run with the view options' keys after the others, the values as
    // given in ViewOptionRows' order.
    static std::string FileTextWithView(const std::vector<std::string>& Values)
    {
        const std::string plain = FileText("", "16777215", "0", "Infix");
        // Has to equal the end of FileText to the byte: it is cut off by its length alone, and the
        // view block goes in before it is put back.
        const std::string tail = "    </Settings>\r\n</Root>\r\n";
        std::string view = "        <View>\r\n";
        EXPECT_EQ(Values.size(), std::size(ViewOptionRows)) << "a value for each view option";
        // Bounded by both sizes because the check above records a mismatch but does not stop the
        // function.
        for (std::size_t i = 0; i < Values.size() && i < std::size(ViewOptionRows); ++i) {
            // The file nests elements where the tree uses a path, so only what follows the 14
            // characters of the prefix becomes the element's name.
            const std::string name = std::string(ViewOptionRows[i].Key).substr(std::string("Settings\\View\\").size());
            view += "            <" + name + ">" + Values[i] + "</" + name + ">\r\n";
        }
        view += "        </View>\r\n";
        return plain.substr(0, plain.size() - tail.size()) + view + tail;
    }
    // Walks the table of rows through their member pointers, so an option added there is switched
    // on here without a change.
    static ViewOptions EveryOption()
    {
        ViewOptions view;
        for (const ViewOptionRow& row : ViewOptionRows)
            view.*row.Option = true;
        return view;
    }
    // The values of FileTextWithView with Value for Option and "0" for the others.
    static std::vector<std::string> ViewValues(bool ViewOptions::*Option, const std::string& Value)
    {
        std::vector<std::string> values(std::size(ViewOptionRows), "0");
        // Rows are told apart by comparing member pointers. An option without a row would leave
        // every value at "0".
        for (std::size_t i = 0; i < values.size(); ++i)
            if (ViewOptionRows[i].Option == Option)
                values[i] = Value;
        return values;
    }
    // Row is an index into ViewOptionRows and is not checked, so it has to be below the table's
    // size. The other options keep the off state of a new ViewOptions.
    static ViewOptions OnlyOption(std::size_t Row)
    {
        ViewOptions view;
        view.*ViewOptionRows[Row].Option = true;
        return view;
    }

    void WriteSettings(const std::string& Text) { Folder.Write(SettingsFileName, Text); }

    KeepSharedState Kept;  // made first, put back last
    TestFolder Folder;
    // Stands in for the user's desktop and records what a save shows, so a test can check the
    // messages without a window.
    ScriptedDesktop Desktop;
    // One entry for each call of Load, in order; tests that loop over cases clear it before each
    // load.
    std::vector<uint32_t> Painted;
};

TEST_F(SettingsFile, IsNamedSettingsConfInTheGivenFolder)
{
    EXPECT_EQ(SettingsFilePath("/opt/quorvane"), "/opt/quorvane/settings.conf");
}

TEST_F(SettingsFile, SaveWritesTheFourteenLineLayoutByteForByte)
{
    struct Case {
        const char* Name;
        std::string LastOpenValue;
        uint32_t Line;
        uint32_t Back;
        NotationType Notation;
        std::string Expected;
    };
    // In the escaped path the byte E9 is 233, hence "&#233;", and "<" is written by its number 60,
    // while "&" gets its name.
    const Case cases[] = {
        {"first run", "", 16777215, 0, NT_Infix, FileText("", "16777215", "0", "Infix")},
        {"changed values", "/home/ann/My Functions.functions", 255, 16777215, NT_Postfix,
         FileText("/home/ann/My Functions.functions", "255", "16777215", "Postfix")},
        // "&" and "<" are escaped, a character above 128 becomes a reference.
        {"escaped path", "/tmp/a&b<c\xE9.functions", 65280, 8421504, NT_Infix,
         FileText("/tmp/a&amp;b&#60;c&#233;.functions", "65280", "8421504", "Infix")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        LastOpen = c.LastOpenValue;
        LineColour = c.Line;
        BackColour = c.Back;
        Notation = c.Notation;
        EXPECT_TRUE(SaveSettings(Desktop, Folder.Path()));
        EXPECT_EQ(ReadBytes(Folder / SettingsFileName), c.Expected);
    }
    // None of the three saves showed a message: a save that succeeds is silent.
    EXPECT_TRUE(Desktop.Calls.empty());
}

TEST_F(SettingsFile, SaveReplacesALongerEarlierFile)
{
    // 4000 bytes are far more than the new file needs, so a save that wrote over the start without
    // cutting the rest would leave a tail of x and fail the comparison.
    WriteSettings(std::string(4000, 'x'));
    ApplyDefaultSettings();
    LastOpen.clear();
    ASSERT_TRUE(SaveSettings(Desktop, Folder.Path()));
    EXPECT_EQ(ReadBytes(Folder / SettingsFileName), FileText("", "16777215", "0", "Infix"));
}

TEST_F(SettingsFile, SaveAndLoadRestoreTheValues)
{
    LastOpen = "/data/x & y/<odd> \"name\".functions";
    LineColour = 0x00123456;
    BackColour = 0x00FEDCBA;
    Notation = NT_Postfix;
    ASSERT_TRUE(SaveSettings(Desktop, Folder.Path()));

    SetMarkers();
    // The markers include NT_Postfix, the very value that was saved. Without this line a load that
    // never touched Notation would pass.
    Notation = NT_Infix;
    Load();
    EXPECT_EQ(LastOpen, "/data/x & y/<odd> \"name\".functions");
    EXPECT_EQ(LineColour, 0x00123456u);
    EXPECT_EQ(BackColour, 0x00FEDCBAu);
    EXPECT_EQ(Notation, NT_Postfix);
    EXPECT_EQ(Painted, std::vector<uint32_t>{0x00FEDCBA});
}

TEST_F(SettingsFile, SaveIntoAFolderThatCannotBeWrittenShowsTheMessageOnce)
{
    // A folder below a regular file can be written by nobody, root included.
    const std::string blocker = Folder.Write("not-a-folder", "x");
    // The path runs through a regular file, so the folder can neither be made nor entered.
    EXPECT_FALSE(SaveSettings(Desktop, blocker + "/program"));

    // Counts calls of every kind, so nothing but the one message may have reached the desktop.
    ASSERT_EQ(Desktop.Calls.size(), 1u);
    const ScriptedDesktop::Call& shown = Desktop.Calls[0];
    EXPECT_EQ(shown.Kind, ScriptedDesktop::Message);
    EXPECT_EQ(shown.Text, "Sorry: Unable to write settings.");
    EXPECT_EQ(shown.Title, "Error");
    EXPECT_EQ(shown.Icon, MI_Information);
}

TEST_F(SettingsFile, SaveOverADirectoryNamedLikeTheFileShowsTheMessage)
{
    // The name is taken by a directory, which a file cannot replace, although the folder itself
    // can be written.
    std::filesystem::create_directory(Folder / SettingsFileName);
    EXPECT_FALSE(SaveSettings(Desktop, Folder.Path()));
    EXPECT_EQ(Desktop.Messages().size(), 1u);
}

TEST_F(SettingsFile, LoadAsksToRepaintThePlotAreaInTheBackColourItSet)
{
    struct Case {
        const char* Name;
        std::optional<std::string> Content;  // none: no file at all
        uint32_t Background;
    };
    const Case cases[] = {
        {"read", FileText("", "255", "8421504", "Infix"), 8421504},
        {"negative, kept as its 32 bits", FileText("", "255", "-1", "Infix"), 0xFFFFFFFFu},
        {"no number", FileText("", "255", "blue", "Infix"), DefaultBackColour},
        {"key missing", std::string("<Root><Settings></Settings></Root>"), DefaultBackColour},
        {"missing file", std::nullopt, DefaultBackColour},
        {"unreadable file", std::string("not XML"), DefaultBackColour},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The file of the case before is still there; without the removal the case with no file
        // would read that one.
        std::filesystem::remove(Folder / SettingsFileName);
        if (c.Content)
            WriteSettings(*c.Content);
        SetMarkers();
        // Calls LoadSettings itself, not Load, because the returned repaint request is what is
        // compared, with the shared BackColour as the second witness.
        const SettingsRepaint repaint = LoadSettings(Folder.Path());
        EXPECT_EQ(repaint.PlotAreaBackground, c.Background);
        EXPECT_EQ(repaint.PlotAreaBackground, BackColour) << "the colour the load set";
    }
    // Restoring the defaults without a file hands back the same kind of request, so a caller can
    // repaint in the same way after either.
    EXPECT_EQ(ApplyDefaultSettings(), SettingsRepaint{DefaultBackColour});
}

TEST_F(SettingsFile, LoadReadsNotationInUpperCase)
{
    struct Case {
        const char* Value;
        NotationType Expected;
    };
    // Whatever is not "infix" in some mixture of cases counts as postfix, the empty value
    // included. That differs from a file without the key, which gets DefaultNotation.
    const Case cases[] = {
        {"Infix", NT_Infix},     {"infix", NT_Infix}, {"INFIX", NT_Infix},    {"iNfIx", NT_Infix},
        {"Postfix", NT_Postfix}, {"", NT_Postfix},    {"Infixx", NT_Postfix}, {"In fix", NT_Postfix},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Value);
        // Starts from the opposite notation, so that a load that leaves Notation alone is seen in
        // every case.
        Notation = c.Expected == NT_Infix ? NT_Postfix : NT_Infix;
        WriteSettings(FileText("", "1", "2", c.Value));
        LoadSettings(Folder.Path());
        EXPECT_EQ(Notation, c.Expected);
    }
}

TEST_F(SettingsFile, NotationValueIsComparedWhole)
{
    // Values as the tree holds them; the file's reader trims blanks at the ends itself.
    struct Case {
        std::string Value;
        NotationType Expected;
    };
    // A blank at either end makes the value another word here, since NotationFromText does not
    // trim. The byte A0 counts as part of the word too.
    const Case cases[] = {
        {"infix", NT_Infix}, {"INFIX", NT_Infix},     {"Infix ", NT_Postfix},    {" Infix", NT_Postfix},
        {"", NT_Postfix},    {"Postfix", NT_Postfix}, {"INFIX\xA0", NT_Postfix},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NotationFromText(c.Value), c.Expected) << '"' << c.Value << '"';
}

TEST_F(SettingsFile, LoadReadsColoursAsRoundedNumbers)
{
    struct Case {
        const char* Value;
        uint32_t Expected;
    };
    const Case cases[] = {
        {"255", 255},  // pure red
        {"2.5", 2},    // a half goes to the even neighbour
        {"3.5", 4},
        {"2.51", 3},
        {"16777215", 16777215},
        {"0", 0},
        {"2147483647", 2147483647u},
        {"-1", 0xFFFFFFFFu},  // fits 32 bits: kept as the same 32 bits
        // not a number, or too large for 32 bits: the default of that colour
        {"red", DefaultLineColour},
        {"", DefaultLineColour},
        {"0x00FF", DefaultLineColour},
        {"1e3", DefaultLineColour},
        {"2147483648", DefaultLineColour},
        {"4294967295", DefaultLineColour},
        {"99999999999999999999", DefaultLineColour},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Value);
        SetMarkers();
        // The back colour is a good value in every case, so the check on 7 shows that a bad line
        // colour does not spoil its neighbour.
        WriteSettings(FileText("", c.Value, "7", "Infix"));
        LoadSettings(Folder.Path());
        EXPECT_EQ(LineColour, c.Expected);
        EXPECT_EQ(BackColour, 7u);
    }
}

TEST_F(SettingsFile, NumberTextRoundsExactlyAsWritten)
{
    struct Case {
        const char* Text;
        // The empty optional keeps "no number" apart from a real 0, which "0.5" and "-0.5" both
        // give.
        std::optional<int32_t> Expected;
    };
    // The range applies to the rounded value: 2147483647.4 goes down to INT32_MAX and is accepted,
    // while 2147483647.5 goes to the even 2147483648 and is refused. In the same way -2147483648.6
    // would become -2147483649, one below the smallest.
    const Case cases[] = {
        // halves to the even neighbour, on both sides of zero
        {"0.5", 0},
        {"1.5", 2},
        {"2.5", 2},
        {"-0.5", 0},
        {"-1.5", -2},
        {"-2.5", -2},
        // anything past the half rounds away, however far back it is written
        {"2.500000000000000000001", 3},
        {"2.4999999999999999999999", 2},
        // forms that are accepted
        {"  42  ", 42},
        {"+7", 7},
        {"007", 7},
        {".5", 0},
        {"5.", 5},
        {"-2147483648", INT32_MIN},
        {"2147483647.4", INT32_MAX},
        {"0000000000002147483647", INT32_MAX},
        // not a number, or outside 32 bits
        {"", std::nullopt},
        {" ", std::nullopt},
        {".", std::nullopt},
        {"-", std::nullopt},
        {"1 2", std::nullopt},
        {"1,5", std::nullopt},
        {"--1", std::nullopt},
        {"1e3", std::nullopt},
        {"2147483647.5", std::nullopt},
        {"-2147483648.6", std::nullopt},
        {"12345678901", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(NumberFromText(c.Text), c.Expected);
    }
}

TEST_F(SettingsFile, UnreadableFileGivesTheDefaultsAndKeepsLastOpen)
{
    struct Case {
        const char* Name;
        std::optional<std::string> Content;  // none: no file at all
    };
    // The binary case gives its length, 10, because the text starts with a zero byte at which a
    // plain literal would end. Several cases hold good values in a file that does not import as a
    // whole; none of those values may get through.
    const Case cases[] = {
        {"missing", std::nullopt},
        {"empty", std::string()},
        {"not XML", std::string("LineColour=255\n")},
        {"byte order mark", "\xEF\xBB\xBF" + FileText("other.functions", "255", "255", "Postfix")},
        {"binary", std::string("\0\x01\xFF\xFE<Root>", 10)},
        {"bad character reference", FileText("&#999;", "255", "255", "Postfix")},
        {"end tag written as empty element", "<Root><Settings/></Settings></Root>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::filesystem::remove(Folder / SettingsFileName);
        if (c.Content)
            WriteSettings(*c.Content);
        // The markers differ from the defaults, so the checks below tell a default that was
        // applied from a value merely left alone.
        SetMarkers();
        Painted.clear();
        EXPECT_NO_THROW(Load());
        EXPECT_EQ(LineColour, DefaultLineColour);
        EXPECT_EQ(BackColour, DefaultBackColour);
        EXPECT_EQ(Notation, DefaultNotation);
        // LastOpen is the exception: a file that cannot be read leaves the value it had, where the
        // other three go back to defaults.
        EXPECT_EQ(LastOpen, "previous.functions");
        EXPECT_EQ(Painted, std::vector<uint32_t>{DefaultBackColour});
    }
}

TEST_F(SettingsFile, FileThatImportsWithoutSomeKeysGivesTheirDefaults)
{
    const std::string full = FileText("kept.functions", "255", "65280", "Postfix");
    struct Case {
        const char* Name;
        std::string Content;
        std::string LastOpen;
        uint32_t Line;
        uint32_t Back;
        NotationType Notation;
    };
    // The truncated text ends 14 characters after the start of "<BackColour>", which is 12 long,
    // so two digits of 65280 remain. That "65" is not taken as a colour, yet the keys before it
    // are kept. The case with Config shows that the top element's name does not matter, while the
    // places below it do: LineColour under a Plot outside Settings is not found.
    const Case cases[] = {
        // cut off inside the BackColour line: the element being read is not stored
        {"truncated", full.substr(0, full.find("<BackColour>") + 14), "kept.functions", 255, DefaultBackColour,
         DefaultNotation},
        {"only the root", "<Root></Root>", "previous.functions", DefaultLineColour, DefaultBackColour, DefaultNotation},
        {"another top element", "<Config><Settings><LastOpen>x</LastOpen></Settings></Config>", "x", DefaultLineColour,
         DefaultBackColour, DefaultNotation},
        {"keys in other places", "<Root><Plot><LineColour>255</LineColour></Plot></Root>", "previous.functions",
         DefaultLineColour, DefaultBackColour, DefaultNotation},
        {"absurd colours", FileText("kept.functions", "lots", "-99999999999", "INFIX"), "kept.functions",
         DefaultLineColour, DefaultBackColour, NT_Infix},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteSettings(c.Content);
        SetMarkers();
        Painted.clear();
        EXPECT_NO_THROW(Load());
        // A key that is present sets LastOpen and a missing one leaves the marker, so this value
        // follows its own key and not the fate of the others.
        EXPECT_EQ(LastOpen, c.LastOpen);
        EXPECT_EQ(LineColour, c.Line);
        EXPECT_EQ(BackColour, c.Back);
        EXPECT_EQ(Notation, c.Notation);
        EXPECT_EQ(Painted, std::vector<uint32_t>{c.Back});
    }
}

TEST_F(SettingsFile, AnyFileContentLoadsWithoutRaising)
{
    // Random mixtures of the file's own pieces, with a fixed seed.
    const std::string pieces[] = {"<",
                                  ">",
                                  "/",
                                  "</",
                                  "<?xml version=\"1.0\" ?>",
                                  "<!--",
                                  "-->",
                                  "<!DOCTYPE x>",
                                  "Root",
                                  "Settings",
                                  "Plot",
                                  "Parser",
                                  "LastOpen",
                                  "LineColour",
                                  "Notation",
                                  "&#",
                                  "&#999;",
                                  "&#65;",
                                  "&amp;",
                                  "&",
                                  ";",
                                  " ",
                                  "\r\n",
                                  "\t",
                                  "\"",
                                  "=",
                                  "?",
                                  "!",
                                  "255",
                                  "2.5",
                                  "-",
                                  "Infix",
                                  "\\",
                                  "\xE9",
                                  std::string(1, '\0')};
    // The fixed seed gives the same texts on each run with the same library, so a failure can be
    // repeated.
    std::mt19937 random(5);
    for (int round = 0; round < 300; ++round) {
        // Every other round starts with two proper opening tags, which lets the reader get past
        // the start of the file before it meets the mixture; the remaining rounds may go wrong at
        // the first character.
        std::string text = round % 2 == 0 ? "<Root><Settings>" : "";
        const int count = std::uniform_int_distribution<int>(0, 60)(random);
        for (int i = 0; i < count; ++i)
            text += pieces[random() % std::size(pieces)];
        WriteSettings(text);
        SetMarkers();
        // Only the absence of an exception is checked, since no values can be foretold for a
        // random text. The text is printed when the check fails.
        EXPECT_NO_THROW(LoadSettings(Folder.Path())) << text;
    }
}

TEST_F(SettingsFile, LoadWithoutStartUpMakesTheTree)
{
    // Takes away the tree the fixture made, as if nothing had been set up before the load.
    SettingsTree.reset();
    WriteSettings(FileText("", "255", "0", "Infix"));
    LoadSettings(Folder.Path());
    ASSERT_TRUE(SettingsTree);
    EXPECT_EQ(LineColour, 255u);
}

TEST_F(SettingsFile, LastOpenIsWrittenEvenForAFileThatDoesNotExist)
{
    ApplyDefaultSettings();
    // Nothing creates this file. The path has to go through save and load as plain text, with no
    // look at whether it exists.
    LastOpen = Folder / "gone.functions";
    ASSERT_TRUE(SaveSettings(Desktop, Folder.Path()));
    LastOpen.clear();
    LoadSettings(Folder.Path());
    EXPECT_EQ(LastOpen, Folder / "gone.functions");
}

TEST_F(SettingsFile, SaveThatFailsPartWayKeepsTheOldFileWhole)
{
    SetMarkers();
    ASSERT_TRUE(SaveSettings(Desktop, Folder.Path()));
    // The good file to be kept, with "previous.functions" as its LastOpen; the failed save below
    // is measured against these bytes.
    const std::string before = ReadBytes(Folder / SettingsFileName);
    LastOpen = std::string(5000, 'p');
    {
        // The inner block confines the limit to the one save, so that reading back and loading run
        // without it.
        FileSizeLimit limit(1000);  // the start of the file fits, the long path does not
        EXPECT_FALSE(SaveSettings(Desktop, Folder.Path()));
    }
    EXPECT_EQ(ReadBytes(Folder / SettingsFileName), before);
    // Counts the entries of the folder: the settings file has to be the only one.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder.Path()), std::filesystem::directory_iterator()),
              1)
        << "no staging file is left";
    ASSERT_EQ(Desktop.Messages().size(), 1u);
    EXPECT_EQ(Desktop.Messages()[0].Text, "Sorry: Unable to write settings.");

    // The shared LastOpen still holds the 5000 characters that could not be saved, so it is
    // cleared to show that the load brings the old path back from the file.
    LastOpen.clear();
    LoadSettings(Folder.Path());
    EXPECT_EQ(LastOpen, "previous.functions") << "the next start still finds the collection opened last";
}

using quorvane_testing::kUnderSanitizer;
using quorvane_testing::LeaveAddressSpace;

TEST_F(SettingsFile, SaveThatRunsOutOfMemoryShowsTheMessageAndKeepsTheOldFile)
{
    if (kUnderSanitizer)
        GTEST_SKIP() << "the sanitizers' shadow memory does not fit under a limit of the address space";
    // In a process started afresh, whose heap holds no free block as large as the one asked for.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    // In this style the child process runs the test program again from its start up to the
    // statement below, instead of going on from a copy of the parent. The flag holds for the whole
    // program, so the old style is put back at the end.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Checks made in the child do not count in the parent, so the outcome travels as the exit
    // code: 0 when the save failed, the message was shown and the old file stands alone, 1 when
    // one of these did not hold, and 2 when the preparation failed. The path takes 64 MiB and is
    // allocated before the limit; only 32 MiB are then left, so the copy made during the save
    // cannot fit.
    EXPECT_EXIT(
        {
            SetMarkers();
            const bool first = SaveSettings(Desktop, Folder.Path());
            const std::string before = ReadBytes(Folder / SettingsFileName);
            LastOpen = std::string(64u << 20, 'p');  // copied into the tree: more than is left
            if (!first || !LeaveAddressSpace(32u << 20))
                std::_Exit(2);

            const bool saved = SaveSettings(Desktop, Folder.Path());

            const auto messages = Desktop.Messages();
            const bool told = messages.size() == 1 && messages[0].Text == "Sorry: Unable to write settings." &&
                              messages[0].Title == "Error" && messages[0].Icon == MI_Information;
            const bool kept = ReadBytes(Folder / SettingsFileName) == before &&
                              std::distance(std::filesystem::directory_iterator(Folder.Path()),
                                            std::filesystem::directory_iterator()) == 1;
            std::fprintf(stderr, "saved %d, told %d, old file kept alone %d\n", saved, told, kept);
            std::error_code ignored;  // the folder's owner ends without its destructor
            std::filesystem::remove_all(Folder.Path(), ignored);
            std::_Exit(!saved && told && kept ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    // Put back for the tests that run after this one in the same process.
    GTEST_FLAG_SET(death_test_style, style);
}

TEST_F(SettingsFile, WhatIsSavedReadsBackWhateverTopElementTheFileReadBeforeHad)
{
    // The names are chosen to upset the keys: one holds a backslash, which separates the parts of
    // a key, and one equals the first part of the program's own keys.
    for (const char* top : {"Ro\\ot", "Other", "Settings"}) {
        SCOPED_TRACE(top);
        // The element is empty, so this load brings in no values, only a top element with another
        // name.
        WriteSettings(std::string("<") + top + "></" + top + ">");
        LoadSettings(Folder.Path());
        SetMarkers();
        ASSERT_TRUE(SaveSettings(Desktop, Folder.Path()));
        // The saved file has Root at the top again, whatever name was read before.
        EXPECT_EQ(ReadBytes(Folder / SettingsFileName), FileText("previous.functions", "123", "456", "Postfix"));
        // The markers are wiped so that the load below has to bring them back from the file just
        // written.
        LineColour = 0;
        LastOpen.clear();
        LoadSettings(Folder.Path());
        EXPECT_EQ(LineColour, 123u);
        EXPECT_EQ(LastOpen, "previous.functions");
    }
}

TEST_F(SettingsFile, SaveRefusesWhatIsNoOrdinaryFile)
{
    // A pipe that nobody reads: opening it for writing in the ordinary way would wait for a
    // reader, so the save has to refuse by the kind of file and not by trying.
    ASSERT_EQ(::mkfifo((Folder / SettingsFileName).c_str(), 0600), 0);
    EXPECT_FALSE(SaveSettings(Desktop, Folder.Path()));
    struct stat info {};
    // Looks at the name itself without following a link. The pipe still being there shows that the
    // save did not put a regular file in its place either.
    ASSERT_EQ(::lstat((Folder / SettingsFileName).c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

TEST_F(SettingsFile, FileLargerThanASettingsFileCanBeIsNotRead)
{
    // A valid file, padded with white space beyond the largest size a settings file may have.
    const std::string valid = FileText("big.functions", "255", "0", "Infix");
    // Pads the file to exactly one byte more than the limit. The content stays valid, so the size
    // is the only ground for refusing it.
    WriteSettings(valid + std::string(LargestSettingsFile + 1 - valid.size(), ' '));
    SetMarkers();
    LoadSettings(Folder.Path());
    EXPECT_EQ(LineColour, DefaultLineColour);
    EXPECT_EQ(LastOpen, "previous.functions") << "LastOpen keeps its value";
    // Now the total is exactly LargestSettingsFile, which is still allowed: the limit includes its
    // own value.
    WriteSettings(valid + std::string(LargestSettingsFile - valid.size(), ' '));
    LoadSettings(Folder.Path());
    EXPECT_EQ(LineColour, 255u) << "at the largest size it is read";
}

// The function gets everything it decides on as arguments, so this test needs neither the fixture
// nor a real folder or environment.
TEST(SettingsPlace, BesideAWritableProgramElseInTheUsersConfigurationFolder)
{
    // The order of choice is the program's folder when it can be written, then an absolute
    // ConfigHome, then .config below Home. With none of these the result is empty.
    const struct {
        bool Writable;
        const char* ConfigHome;
        const char* Home;
        const char* Folder;
    } cases[] = {
        {true, "/cfg", "/home/u", "/opt/q/bin"},
        {false, "/cfg", "/home/u", "/cfg/quorvane"},
        {false, "", "/home/u", "/home/u/.config/quorvane"},
        {false, "relative/cfg", "/home/u", "/home/u/.config/quorvane"},  // not absolute: unset
        {false, "", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SettingsFolderFor("/opt/q/bin", c.Writable, c.ConfigHome, c.Home), c.Folder)
            << c.Writable << " " << c.ConfigHome << " " << c.Home;
}

TEST_F(SettingsFile, InTheConfigurationFolderSaveMakesItAndLoadFindsWhatWasSaved)
{
    const std::string program = Folder / "bin";
    std::filesystem::create_directory(program);
    // The program's folder could in fact be written; passing false forces the choice of the user's
    // folder. Neither home nor the two levels below it exist yet, so the save has to make all
    // three.
    const std::string folder = SettingsFolderFor(program, false, "", Folder / "home");
    ASSERT_EQ(folder, Folder / "home/.config/quorvane");

    SetMarkers();
    ASSERT_TRUE(SaveSettings(Desktop, folder));
    EXPECT_TRUE(std::filesystem::is_regular_file(folder + "/settings.conf"));
    EXPECT_TRUE(std::filesystem::is_empty(program)) << "nothing is written beside the program";
    // Other values than the saved ones, so that the load has to bring the markers back.
    LineColour = 0;
    Notation = NT_Infix;
    LastOpen.clear();
    LoadSettings(folder);
    EXPECT_EQ(LineColour, 123u);
    EXPECT_EQ(BackColour, 456u);
    EXPECT_EQ(Notation, NT_Postfix);
    EXPECT_EQ(LastOpen, "previous.functions");
}

// --- The view options ----------------------------------------------------------------------------

TEST_F(SettingsFile, SaveWithEveryViewOptionOffWritesTheFileOfTheSevenKeysAlone)
{
    ApplyDefaultSettings();
    LastOpen.clear();
    // The first save puts the view keys into the shared tree. The second has to take them out
    // again, since otherwise they would still be written with the options off.
    View = OnlyOption(0);
    ASSERT_TRUE(SaveSettings(Desktop, Folder.Path()));
    View = ViewOptions{};  // turned off again: no trace of the options is left
    ASSERT_TRUE(SaveSettings(Desktop, Folder.Path()));
    EXPECT_EQ(ReadBytes(Folder / SettingsFileName), FileText("", "16777215", "0", "Infix"));
}

TEST_F(SettingsFile, SaveWithAViewOptionOnWritesAllFiveAfterTheOtherKeys)
{
    ApplyDefaultSettings();
    LastOpen.clear();
    for (std::size_t row = 0; row < std::size(ViewOptionRows); ++row) {
        SCOPED_TRACE(ViewOptionRows[row].Key);
        // One option on is enough to write the whole block, so the expected text has "1" in this
        // row and "0" in the others.
        View = OnlyOption(row);
        std::vector<std::string> values(std::size(ViewOptionRows), "0");
        values[row] = "1";
        ASSERT_TRUE(SaveSettings(Desktop, Folder.Path()));
        EXPECT_EQ(ReadBytes(Folder / SettingsFileName), FileTextWithView(values));
    }
    View = EveryOption();
    ASSERT_TRUE(SaveSettings(Desktop, Folder.Path()));
    EXPECT_EQ(ReadBytes(Folder / SettingsFileName),
              FileTextWithView(std::vector<std::string>(std::size(ViewOptionRows), "1")));
}

TEST_F(SettingsFile, SavedViewOptionsAreReadBackEachOnItsOwn)
{
    for (std::size_t row = 0; row < std::size(ViewOptionRows); ++row) {
        SCOPED_TRACE(ViewOptionRows[row].Key);
        View = OnlyOption(row);
        ASSERT_TRUE(SaveSettings(Desktop, Folder.Path()));
        // Starts with all options on, so the load has to turn the others off as well as keep the
        // saved one on.
        View = EveryOption();
        Load();
        EXPECT_EQ(View, OnlyOption(row));
    }
}

TEST_F(SettingsFile, ViewOptionIsOnOnlyForTheValueOne)
{
    struct Case {
        const char* Name;
        std::optional<std::string> Content;  // none: no file at all
        bool On;
    };
    // Only the Holes value varies; the other options are "0" in the file, so a mix-up between rows
    // would show in the comparison of the whole View.
    const auto withHolesValue = [](const std::string& Value) {
        return FileTextWithView(ViewValues(&ViewOptions::Holes, Value));
    };
    const Case cases[] = {
        {"1", withHolesValue("1"), true},
        {"0", withHolesValue("0"), false},
        {"empty", withHolesValue(""), false},
        {"a word", withHolesValue("yes"), false},
        {"another number", withHolesValue("2"), false},
        {"key missing", FileText("", "16777215", "0", "Infix"), false},
        {"missing file", std::nullopt, false},
        {"unreadable file", std::string("not XML"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::filesystem::remove(Folder / SettingsFileName);
        if (c.Content)
            WriteSettings(*c.Content);
        View = EveryOption();
        Load();
        // A new ViewOptions has all options off, which is also what the cases without a key or a
        // readable file have to end with.
        ViewOptions expected;
        expected.Holes = c.On;
        EXPECT_EQ(View, expected);
    }
}

TEST_F(SettingsFile, RestoringTheDefaultsLeavesTheViewOptionsAndAFileNotReadTurnsThemOff)
{
    View = EveryOption();
    // Restoring the defaults and loading a file that cannot be read treat View differently: the
    // first leaves it alone, the second turns every option off, though both end with the default
    // colours.
    ApplyDefaultSettings();  // white on black, infix: the view options are none of these
    EXPECT_EQ(View, EveryOption());
    WriteSettings("not XML");
    Load();
    EXPECT_EQ(View, ViewOptions{});
    EXPECT_EQ(LineColour, DefaultLineColour);
}

}  // namespace
}  // namespace quorvane
