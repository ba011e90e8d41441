/*
 * Runs the save, load and new-collection commands with a scripted desktop and a window of plain
 * values, then compares dialogs, window contents and files. Saving takes the entries and name from
 * the window to a file; loading reads a file into the shared CollectionDocument and shows that
 * document in the window. Answers to dialogs must be queued before the command runs, as a dialog
 * without one counts as cancelled. The path last loaded is kept in the global LastOpen.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "ScriptedDesktop.h"
#include "TestFolder.h"
#include "collections/CCollectionDoc.h"
#include "collections/modCollectionCommands.h"
#include "shell/modGlobals.h"
#include "shell/modStartUp.h"

namespace quorvane {
namespace {

// The main window's list, name and plot as plain values.
class FakeWindow : public CollectionView {
public:
    std::vector<std::string> Entries;
    std::string Name = "<noname>";
    // A count and not a flag, so a test can require exactly one clearing.
    int PlotClears = 0;

    std::vector<std::string> EntryTexts() const override { return Entries; }
    void ClearEntries() override { Entries.clear(); }
    void AddEntry(const std::string& Text) override { Entries.push_back(Text); }
    void SetEntries(const std::vector<std::string>& Texts) override { Entries = Texts; }
    std::string CollectionName() const override { return Name; }
    void SetCollectionName(const std::string& Value) override { Name = Value; }
    void ClearPlot() override { ++PlotClears; }
};

class CollectionCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // LastOpen is global: its value is put aside and restored in TearDown, and the tests start
        // with it empty so that they can see whether a command set it.
        m_LastOpen = LastOpen;
        LastOpen.clear();
        // The commands work on this shared document, so a fresh one keeps what one test loaded
        // from showing up in the next.
        CollectionDocument = std::make_shared<CCollectionDoc>();
    }
    void TearDown() override
    {
        LastOpen = m_LastOpen;
        CollectionDocument.reset();
    }

    // A collection file with the given body, saved by a document titled Title.
    std::string SavedCollection(const std::string& Name, const std::string& Title, std::vector<std::string> Texts)
    {
        // A separate document writes the file, so the shared one learns of its contents only
        // through the load being tested.
        CCollectionDoc document;
        document.SetTitle(Title);
        document.SetData(std::move(Texts));
        const std::string path = Folder / Name;
        EXPECT_TRUE(document.Save(path));
        return path;
    }

    TestFolder Folder;
    ScriptedDesktop Desktop;
    FakeWindow Window;

private:
    std::string m_LastOpen;
};

TEST_F(CollectionCommandsTest, SaveWritesTheListUnderTheCollectionNameAndSaysSo)
{
    const std::string path = Folder / "test.functions";
    Desktop.SaveFileAnswers.push_back(path);
    Window.Entries = {"z = x", "z = x*y"};
    Window.Name = "Test";

    SaveCollection(Desktop, Window);

    ASSERT_EQ(Desktop.Calls.size(), 2u);
    EXPECT_EQ(Desktop.Calls[0].Kind, ScriptedDesktop::SaveFile);
    EXPECT_EQ(Desktop.Calls[0].Detail, "Function Collections|*.functions");
    const auto messages = Desktop.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Text, "Successfully saved!");
    EXPECT_EQ(messages[0].Title, "Save");
    EXPECT_EQ(messages[0].Icon, MI_Information);

    const std::string bytes = ReadBytes(path);
    // The header takes 216 bytes. The body is 5 + 1 + 7 = 13: the two texts with one 0 byte
    // between them and none after the last.
    ASSERT_EQ(bytes.size(), 216u + 13u);
    EXPECT_EQ(bytes.substr(216), std::string("z = x\0z = x*y", 13));
    CCollectionDoc reread;
    ASSERT_TRUE(reread.Load(path));
    EXPECT_EQ(reread.Title(), "Test");
    EXPECT_TRUE(LastOpen.empty()) << "saving does not change the collection opened last";
}

// An empty list gives a file of the header alone, with no separator behind it.
TEST_F(CollectionCommandsTest, SaveAddsNoExtensionToTheChosenName)
{
    const std::string path = Folder / "plain";
    Desktop.SaveFileAnswers.push_back(path);
    SaveCollection(Desktop, Window);
    EXPECT_EQ(ReadBytes(path).size(), 216u);
}

// No answer is queued, so the save dialog is cancelled. The dialog itself is still recorded as a
// call, which is why only the messages are checked.
TEST_F(CollectionCommandsTest, CancelledSaveShowsNothing)
{
    Window.Entries = {"z = x"};
    SaveCollection(Desktop, Window);
    EXPECT_TRUE(Desktop.Messages().empty());
}

// The missing folder is reported with the system's own text, while a folder or a pipe is refused
// for not being an ordinary file. Opening a pipe for writing can wait for a reader, so a save that
// did so without checking would hang here.
TEST_F(CollectionCommandsTest, FailedSaveSaysSoWithTheFileAndTheReason)
{
    std::filesystem::create_directory(Folder / "folder.functions");
    ::mkfifo((Folder / "pipe.functions").c_str(), 0600);
    struct Case {
        std::string Path;
        std::string Reason;
    };
    const Case cases[] = {
        {Folder / "missing-folder/x.functions", "No such file or directory"},
        {Folder / "folder.functions", "not an ordinary file"},
        {Folder / "pipe.functions", "not an ordinary file"},
    };
    Window.Entries = {"z = x"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Path);
        // The calls add up over the loop, so without this the second case would find two messages
        // instead of one.
        Desktop.Calls.clear();
        Desktop.SaveFileAnswers.push_back(c.Path);
        SaveCollection(Desktop, Window);
        const auto messages = Desktop.Messages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].Text, "Sorry: Unable to save the collection.\r\n" + c.Path + ": " + c.Reason);
        EXPECT_EQ(messages[0].Title, "Error");
        EXPECT_EQ(messages[0].Icon, MI_Error);
    }
}

// The old entry must be replaced, not added to. The empty text in the middle has to keep its
// place; in the file it is merely two 0 bytes in a row.
TEST_F(CollectionCommandsTest, LoadShowsTitleAndTextsAndRemembersThePath)
{
    const std::string path = SavedCollection("c.functions", "Waves", {"z = SIN(x)", "", "z = x*y"});
    Window.Entries = {"z = old"};

    LoadCollection(Desktop, Window, path);

    EXPECT_TRUE(Desktop.Calls.empty()) << "a path from start-up opens no dialog";
    EXPECT_EQ(Window.Name, "Waves");
    EXPECT_EQ(Window.Entries, (std::vector<std::string>{"z = SIN(x)", "", "z = x*y"}));
    EXPECT_EQ(LastOpen, path);
}

// Without a path the command opens the file dialog, and the chosen file then goes the same way as
// a path from start-up.
TEST_F(CollectionCommandsTest, LoadFromTheToolbarAsksForTheFile)
{
    const std::string path = SavedCollection("c.functions", "Chosen", {"z = x"});
    Desktop.OpenFileAnswers.push_back(path);

    LoadCollection(Desktop, Window);

    ASSERT_FALSE(Desktop.Calls.empty());
    EXPECT_EQ(Desktop.Calls[0].Kind, ScriptedDesktop::OpenFile);
    EXPECT_EQ(Desktop.Calls[0].Detail, "Function Collections|*.functions");
    EXPECT_EQ(Window.Name, "Chosen");
    EXPECT_EQ(LastOpen, path);
}

// A cancelled dialog ends the command before the window is refreshed, so entries typed by the user
// stay.
TEST_F(CollectionCommandsTest, CancelledLoadChangesNothing)
{
    Window.Entries = {"z = x"};
    LoadCollection(Desktop, Window);
    EXPECT_EQ(Window.Entries, std::vector<std::string>{"z = x"});
    EXPECT_EQ(Window.Name, "<noname>");
    EXPECT_TRUE(LastOpen.empty());
}

TEST_F(CollectionCommandsTest, FailedLoadShowsTheDocumentAsItWasAndStillRemembersThePath)
{
    // the document last held what was loaded before
    LoadCollection(Desktop, Window, SavedCollection("good.functions", "Good", {"z = x", "z = y"}));
    // One byte less than the header needs, so the load fails and the document keeps the texts and
    // title loaded before.
    const std::string shortFile = Folder.Write("short.functions", std::string(215, 'a'));
    Window.Entries = {"z = typed since"};
    Window.Name = "renamed";

    LoadCollection(Desktop, Window, shortFile);

    // The window is filled from the document whether or not the load worked. That is why the typed
    // entry and the new name give way to the earlier contents, without a message.
    EXPECT_EQ(Window.Name, "Good");
    EXPECT_EQ(Window.Entries, (std::vector<std::string>{"z = x", "z = y"}));
    EXPECT_EQ(LastOpen, shortFile);
    EXPECT_TRUE(Desktop.Messages().empty());
}

// Shows the state of a document that never held a file: the title "Functions" and no texts.
TEST_F(CollectionCommandsTest, FailedLoadOfANewDocumentShowsFunctionsAndNoEntry)
{
    LoadCollection(Desktop, Window, Folder / "missing.functions");
    EXPECT_EQ(Window.Name, "Functions");
    EXPECT_TRUE(Window.Entries.empty());
    EXPECT_EQ(LastOpen, Folder / "missing.functions");
}

// Header fields are filled up with spaces to 50 units, so a title of only spaces cannot be told
// from an empty one.
TEST_F(CollectionCommandsTest, TitleOfOnlySpacesShowsAnEmptyName)
{
    LoadCollection(Desktop, Window, SavedCollection("blank.functions", "     ", {"z = x"}));
    EXPECT_EQ(Window.Name, "");
}

TEST_F(CollectionCommandsTest, NewCollectionEmptiesPlotListAndDocumentThenAsksForTheName)
{
    // The document and the window hold different lists, so the test notices if only one of them is
    // emptied.
    CollectionDocument->SetData({"z = x"});
    Window.Entries = {"z = x", "z = y"};
    Desktop.InputAnswers.push_back(std::string("Mine"));

    NewCollection(Desktop, Window);

    EXPECT_EQ(Window.PlotClears, 1);
    EXPECT_TRUE(Window.Entries.empty());
    EXPECT_TRUE(CollectionDocument->GetData().empty());
    ASSERT_EQ(Desktop.Calls.size(), 1u);
    EXPECT_EQ(Desktop.Calls[0].Kind, ScriptedDesktop::Input);
    EXPECT_EQ(Desktop.Calls[0].Text, "Please enter a Collection name: ");
    EXPECT_EQ(Desktop.Calls[0].Title, "New Collection");
    EXPECT_EQ(Desktop.Calls[0].Detail, "<noname>");
    EXPECT_EQ(Window.Name, "Mine");
}

// A cancelled name prompt sets an empty name instead of keeping "<noname>", unlike a cancelled
// load, which leaves the window as it was.
TEST_F(CollectionCommandsTest, CancelledNamePromptLeavesTheNameEmpty)
{
    NewCollection(Desktop, Window);
    EXPECT_EQ(Window.Name, "");
}

}  // namespace
}  // namespace quorvane
