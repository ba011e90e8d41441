/*
 * Checks what StartUp makes of a program folder and a command line: it creates the shared settings
 * tree and collection document and fills the shared colours, notation, view options and LastOpen.
 * A test typically writes a settings file into its own folder, sets the command line, calls
 * StartUp on that folder and then reads the shared values. The tables of cases pin down which
 * source wins: an ordinary file given as first argument, then the settings file, then the built-in
 * defaults. The last two tests cover the helpers that recognise an ordinary file and find the
 * program's folder.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>

#include <scrivory/CTree.h>

#include "ScriptedDesktop.h"
#include "SharedState.h"
#include "TestFolder.h"
#include "collections/CCollectionDoc.h"
#include "shell/modGlobals.h"
#include "shell/modPlatform.h"
#include "shell/modSettings.h"
#include "shell/modStartUp.h"

namespace quorvane {
namespace {

// Each test has its own folder for the settings file and the collections, and leaves the
// shared values, the command line and the shared objects as it found them.
class StartUpTest : public ::testing::Test {
protected:
    // Kept is a member, so it is built before this body runs; clearing LastOpen here comes after
    // that and cannot spoil what is put back.
    StartUpTest() { LastOpen.clear(); }

    // A settings file that names Remembered as the collection of the previous run.
    void WriteSettings(const std::string& Remembered)
    {
        // The values differ from the defaults (255 and 65280 against 16777215 and 0, Postfix
        // against Infix), so a setting that was not read shows. Remembered goes into the XML as it
        // stands and must hold no character that needs escaping there.
        Folder.Write(SettingsFileName, "<Root><Settings><LastOpen>" + Remembered +
                                           "</LastOpen><Plot><LineColour>255</LineColour><BackColour>65280</BackColour>"
                                           "</Plot><Parser><Notation>Postfix</Notation></Parser></Settings></Root>");
    }

    KeepSharedState Kept;  // made first, put back last
    TestFolder Folder;
};

TEST_F(StartUpTest, CreatesTheSharedObjects)
{
    StartUp(Folder.Path());
    ASSERT_TRUE(SettingsTree);
    ASSERT_TRUE(CollectionDocument);
    EXPECT_EQ(CollectionDocument->Title(), "Functions");
    EXPECT_TRUE(CollectionDocument->GetData().empty());
}

TEST_F(StartUpTest, FirstRunWithoutArgumentsHasTheDefaults)
{
    SetCommandLineText("");
    StartUp(Folder.Path());
    EXPECT_EQ(LineColour, 16777215u);
    EXPECT_EQ(BackColour, 0u);
    EXPECT_EQ(Notation, NT_Infix);
    EXPECT_EQ(LastOpen, "");
}

TEST_F(StartUpTest, RestoresTheSettingsOfThePreviousRun)
{
    WriteSettings(Folder / "remembered.functions");
    SetCommandLineText("");
    StartUp(Folder.Path());
    EXPECT_EQ(LineColour, 255u);
    EXPECT_EQ(BackColour, 65280u);
    EXPECT_EQ(Notation, NT_Postfix);
    EXPECT_EQ(LastOpen, Folder / "remembered.functions");
}

TEST_F(StartUpTest, ReadsBackTheViewOptionsExitProgramSaved)
{
    ScriptedDesktop desktop;
    // The loop makes one pass more than the table has rows: the earlier passes switch on a single
    // option each, and the last leaves all of them off, so that an option saved as off is seen to
    // come back as off.
    for (std::size_t row = 0; row <= std::size(ViewOptionRows); ++row) {
        ViewOptions saved;  // row past the table: every option off
        if (row < std::size(ViewOptionRows))
            saved.*ViewOptionRows[row].Option = true;
        SCOPED_TRACE(row < std::size(ViewOptionRows) ? ViewOptionRows[row].Key : "all off");
        View = saved;
        ASSERT_TRUE(SaveSettings(desktop, Folder.Path()));
        // Three options on matches no saved set, which has at most one on. Equality after StartUp
        // can then only come from the file.
        View = ViewOptions{true, false, true, false, true};
        StartUp(Folder.Path());
        EXPECT_EQ(View, saved);
    }
}

TEST_F(StartUpTest, AsksToRepaintThePlotAreaInTheBackColourOfTheSettings)
{
    const std::string given = Folder.Write("given.functions", "");
    struct Case {
        const char* Name;
        const char* Settings;  // nullptr: no settings file
        std::string CommandLine;
        uint32_t Background;
    };
    const Case cases[] = {
        {"first run", nullptr, "", DefaultBackColour},
        {"previous run", "<Root><Settings><Plot><BackColour>65280</BackColour></Plot></Settings></Root>", "", 65280},
        {"previous run and a file given", "<Root><Settings><Plot><BackColour>255</BackColour></Plot></Settings></Root>",
         given, 255},
        {"colour that is no number", "<Root><Settings><Plot><BackColour>x</BackColour></Plot></Settings></Root>", "",
         DefaultBackColour},
        {"broken file", "\x01<Root", given, DefaultBackColour},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Without this, a case whose Settings is null would find the file of the case before it
        // and would not be a first run.
        std::filesystem::remove(Folder / SettingsFileName);
        if (c.Settings != nullptr)
            Folder.Write(SettingsFileName, c.Settings);
        SetCommandLineText(c.CommandLine);
        // None of the cases expects 123, so the check below fails if StartUp leaves BackColour
        // untouched.
        BackColour = 123;
        const SettingsRepaint repaint = StartUp(Folder.Path());
        EXPECT_EQ(repaint.PlotAreaBackground, c.Background);
        EXPECT_EQ(BackColour, c.Background);
    }
}

TEST_F(StartUpTest, FirstArgumentThatIsAnOrdinaryFileBeatsTheSettings)
{
    // The remembered file is not created: LastOpen takes its name from the settings even though
    // nothing exists at that path.
    const std::string remembered = Folder / "remembered.functions";
    const std::string given = Folder.Write("given.functions", "");
    const std::string spaced = Folder.Write("my collection.functions", "");
    const std::string hidden = Folder.Write(".hidden.functions", "");
    std::filesystem::create_directory(Folder / "folder.functions");
    // The path is made relative to the current folder, which is also where a relative argument is
    // looked up.
    const std::string relativeGiven = std::filesystem::relative(given).string();

    struct Case {
        const char* Name;
        std::string CommandLine;
        std::string LastOpen;
    };
    // The given path wins when the first element names an existing, visible regular file;
    // otherwise the remembered one stays. The unquoted path with a space is split at the blank, so
    // its first element ends in "my" and names no file, and the second element is not tried
    // instead.
    const Case cases[] = {
        {"an existing file", given, given},
        {"quoted path with a space", "\"" + spaced + "\"", spaced},
        {"quoted path, blanks around it", "  \"" + spaced + "\"   ", spaced},
        {"tab before the path", "\t" + given, given},
        {"only the first element counts", given + " " + Folder / "other", given},
        {"relative path, kept as written", relativeGiven, relativeGiven},
        {"missing file", Folder / "missing.functions", remembered},
        {"path with a space, unquoted", spaced, remembered},
        {"a folder", Folder / "folder.functions", remembered},
        {"a hidden file", hidden, remembered},
        {"first element missing, second exists", Folder / "missing.functions" + " " + given, remembered},
        {"only blanks and quotes", "  \"\"  \" \"", remembered},
        {"only blanks", "   ", remembered},
        {"no arguments", "", remembered},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteSettings(remembered);
        SetCommandLineText(c.CommandLine);
        StartUp(Folder.Path());
        EXPECT_EQ(LastOpen, c.LastOpen);
    }
}

TEST_F(StartUpTest, BrokenSettingsFileStillStartsWithTheDefaults)
{
    const std::string given = Folder.Write("given.functions", "");
    // The length is passed because the text begins with 0 bytes and would otherwise end at once:
    // three zeros and the five characters of "<Root" make the 8.
    Folder.Write(SettingsFileName, std::string("\0\0\0<Root", 8));
    SetCommandLineText(given);
    EXPECT_NO_THROW(StartUp(Folder.Path()));
    EXPECT_EQ(LineColour, 16777215u);
    EXPECT_EQ(Notation, NT_Infix);
    EXPECT_EQ(LastOpen, given);
}

TEST_F(StartUpTest, OrdinaryFileMeansARegularFileThatIsNotHidden)
{
    const std::string plain = Folder.Write("plain.functions", "x");
    const std::string hidden = Folder.Write(".plain.functions", "x");
    std::filesystem::create_directory(Folder / "folder");
    std::filesystem::create_symlink(plain, Folder / "link.functions");
    std::filesystem::create_directory_symlink(Folder / "folder", Folder / "link-to-folder");
    ASSERT_EQ(mkfifo((Folder / "pipe").c_str(), 0600), 0) << errno;

    struct Case {
        std::string Path;
        bool Expected;
    };
    // Links are followed, so a link counts as what it leads to: true for the file, false for the
    // folder. A name that begins with a dot is hidden, and a slash after a regular file's name
    // makes the path lead nowhere.
    const Case cases[] = {
        {plain, true},
        {Folder / "link.functions", true},  // a link to a regular file
        {hidden, false},
        {Folder / "folder", false},
        {Folder / "link-to-folder", false},
        {Folder / "pipe", false},
        {"/dev/null", false},
        {Folder / "missing", false},
        {plain + "/", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsOrdinaryFile(c.Path), c.Expected) << c.Path;
}

TEST_F(StartUpTest, ProgramFolderHoldsTheRunningExecutable)
{
    const std::filesystem::path folder = ProgramFolder();
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    // The C library's short name is the name the program was started under, without its folder.
    EXPECT_TRUE(std::filesystem::exists(folder / program_invocation_short_name));
    EXPECT_EQ(SettingsFilePath(), (folder / "settings.conf").string());
}

}  // namespace
}  // namespace quorvane
