/*
 * Drives the save, load and new-collection commands through a scripted desktop, which hands out
 * queued dialog answers and records the calls it gets, and a fake window that holds list, name and
 * changed flag as plain values. A test queues answers, fills the window, runs a command and
 * compares the recorded calls, the window and the bytes on disk. LastOpen and CollectionDocument
 * are globals that outlive a command, so the fixture resets them around each test. A table runs
 * clearing and loading against the possible replies to the question about unsaved changes, and
 * subclasses that throw std::bad_alloc cover lack of memory.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <new>
#include <optional>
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
    // Starts as a visible placeholder, so a test can tell a name that was left alone from one that
    // a command set to the empty string.
    std::string Name = "<noname>";
    // Counts calls instead of keeping a flag, so a test can require exactly one clearing, or none
    // when a command was stopped.
    int PlotClears = 0;
    bool Changed = false;

    // Hands out a copy, so texts read from the window survive a later ClearEntries.
    // ListWithoutMemory overrides this one method to make reading the list fail.
    std::vector<std::string> EntryTexts() const override { return Entries; }
    void ClearEntries() override { Entries.clear(); }
    void AddEntry(const std::string& Text) override { Entries.push_back(Text); }
    void SetEntries(const std::vector<std::string>& Texts) override { Entries = Texts; }
    std::string CollectionName() const override { return Name; }
    void SetCollectionName(const std::string& Value) override { Name = Value; }
    void ClearPlot() override { ++PlotClears; }
    bool CollectionChanged() const override { return Changed; }
    void SetCollectionChanged(bool Value) override { Changed = Value; }
};

class CollectionCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Loading writes the global LastOpen. Its old value is put aside here and restored in
        // TearDown, so a path from one test cannot leak into the next.
        m_LastOpen = LastOpen;
        LastOpen.clear();
        // Each test gets a new document, because a failed load shows whatever the document holds.
        // FailedLoadOfANewDocumentShowsFunctionsAndNoEntry depends on it being untouched.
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
        // A local document does the writing, so preparing a file leaves CollectionDocument as it
        // was and a later check sees only what the command loaded.
        CCollectionDoc document;
        document.SetTitle(Title);
        document.SetData(std::move(Texts));
        const std::string path = Folder / Name;
        // EXPECT_TRUE is needed here: a failing ASSERT_ returns without a value, which does not
        // compile in a function that returns a string.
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

    // Two calls in all: the save dialog, then the message box. Calls[0] may be read only after
    // this check has passed.
    ASSERT_EQ(Desktop.Calls.size(), 2u);
    EXPECT_EQ(Desktop.Calls[0].Kind, ScriptedDesktop::SaveFile);
    EXPECT_EQ(Desktop.Calls[0].Detail, "Function Collections|*.functions");
    const auto messages = Desktop.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Text, "Successfully saved!");
    EXPECT_EQ(messages[0].Title, "Save");
    EXPECT_EQ(messages[0].Icon, MI_Information);

    const std::string bytes = ReadBytes(path);
    ASSERT_EQ(bytes.size(), 216u + 13u);
    // The body is 5 bytes of "z = x", one 0 byte and 7 bytes of "z = x*y", 13 in all after the
    // 216-byte header. There is no 0 after the last text. The length is passed explicitly because
    // the literal would otherwise end at its first 0.
    EXPECT_EQ(bytes.substr(216), std::string("z = x\0z = x*y", 13));
    // Reading the file back through a second document shows that the window's name was stored as
    // the title, without relying on where the title lies in the header.
    CCollectionDoc reread;
    ASSERT_TRUE(reread.Load(path));
    EXPECT_EQ(reread.Title(), "Test");
    EXPECT_TRUE(LastOpen.empty()) << "saving does not change the collection opened last";
}

TEST_F(CollectionCommandsTest, SaveAddsNoExtensionToTheChosenName)
{
    const std::string path = Folder / "plain";
    Desktop.SaveFileAnswers.push_back(path);
    SaveCollection(Desktop, Window);
    // The window's list is empty here, so the file is the header alone. Reading it at the exact
    // chosen path shows that no ".functions" was appended.
    EXPECT_EQ(ReadBytes(path).size(), 216u);
}

TEST_F(CollectionCommandsTest, CancelledSaveShowsNothing)
{
    Window.Entries = {"z = x"};
    // No answer is queued, which the scripted desktop treats as a cancelled dialog. The other
    // tests of cancelled dialogs use the same convention.
    SaveCollection(Desktop, Window);
    EXPECT_TRUE(Desktop.Messages().empty());
}

TEST_F(CollectionCommandsTest, FailedSaveSaysSoWithTheFileAndTheReason)
{
    // A directory and a named pipe both exist at their paths but cannot hold a collection. The
    // pipe matters most: an ordinary blocking open for writing waits until someone reads from it,
    // so a save that did not refuse it first would hang the test.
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
        // Desktop is shared by the three cases. Without this, the message count below would
        // include the boxes of earlier cases.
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

TEST_F(CollectionCommandsTest, LoadShowsTitleAndTextsAndRemembersThePath)
{
    // The empty text in the middle must come back as an entry of its own. Dropping it would shift
    // the entries after it.
    const std::string path = SavedCollection("c.functions", "Waves", {"z = SIN(x)", "", "z = x*y"});
    Window.Entries = {"z = old"};

    LoadCollection(Desktop, Window, path);

    EXPECT_TRUE(Desktop.Calls.empty()) << "a path from start-up opens no dialog";
    EXPECT_EQ(Window.Name, "Waves");
    EXPECT_EQ(Window.Entries, (std::vector<std::string>{"z = SIN(x)", "", "z = x*y"}));
    EXPECT_EQ(LastOpen, path);
}

TEST_F(CollectionCommandsTest, LoadFromTheToolbarAsksForTheFile)
{
    const std::string path = SavedCollection("c.functions", "Chosen", {"z = x"});
    Desktop.OpenFileAnswers.push_back(path);

    // Leaving out the path is what makes the command show its dialog. With a path, as in the test
    // before, it shows none.
    LoadCollection(Desktop, Window);

    ASSERT_FALSE(Desktop.Calls.empty());
    EXPECT_EQ(Desktop.Calls[0].Kind, ScriptedDesktop::OpenFile);
    EXPECT_EQ(Desktop.Calls[0].Detail, "Function Collections|*.functions");
    EXPECT_EQ(Window.Name, "Chosen");
    EXPECT_EQ(LastOpen, path);
}

TEST_F(CollectionCommandsTest, CancelledLoadChangesNothing)
{
    Window.Entries = {"z = x"};
    // The cancelled dialog must stop the command before it touches the document, the window or
    // LastOpen, so the name is still the fake's starting value.
    LoadCollection(Desktop, Window);
    EXPECT_EQ(Window.Entries, std::vector<std::string>{"z = x"});
    EXPECT_EQ(Window.Name, "<noname>");
    EXPECT_TRUE(LastOpen.empty());
}

TEST_F(CollectionCommandsTest, FailedLoadShowsTheDocumentAsItWasAndStillRemembersThePath)
{
    // the document last held what was loaded before
    LoadCollection(Desktop, Window, SavedCollection("good.functions", "Good", {"z = x", "z = y"}));
    // 215 bytes is one short of the 216-byte header, the longest file that must still be refused.
    const std::string shortFile = Folder.Write("short.functions", std::string(215, 'a'));
    // The window now differs from the document, but Changed stays false, so the load asks nothing.
    // After the failed read the window is filled from the document again: "Good" replaces
    // "renamed" and the two old entries replace the typed one.
    Window.Entries = {"z = typed since"};
    Window.Name = "renamed";

    LoadCollection(Desktop, Window, shortFile);

    EXPECT_EQ(Window.Name, "Good");
    EXPECT_EQ(Window.Entries, (std::vector<std::string>{"z = x", "z = y"}));
    EXPECT_EQ(LastOpen, shortFile);
    EXPECT_TRUE(Desktop.Messages().empty());
}

TEST_F(CollectionCommandsTest, FailedLoadOfANewDocumentShowsFunctionsAndNoEntry)
{
    // The path does not exist, so the window shows the document made in SetUp: its own title
    // "Functions" and an empty list. The path is remembered all the same.
    LoadCollection(Desktop, Window, Folder / "missing.functions");
    EXPECT_EQ(Window.Name, "Functions");
    EXPECT_TRUE(Window.Entries.empty());
    EXPECT_EQ(LastOpen, Folder / "missing.functions");
}

TEST_F(CollectionCommandsTest, TitleOfOnlySpacesShowsAnEmptyName)
{
    LoadCollection(Desktop, Window, SavedCollection("blank.functions", "     ", {"z = x"}));
    // Five spaces come back as an empty name, neither as spaces nor as the "<noname>" the window
    // started with.
    EXPECT_EQ(Window.Name, "");
}

TEST_F(CollectionCommandsTest, NewCollectionEmptiesPlotListAndDocumentThenAsksForTheName)
{
    // The document and the window are given different lists, so the checks below show that each is
    // emptied on its own account.
    CollectionDocument->SetData({"z = x"});
    Window.Entries = {"z = x", "z = y"};
    Desktop.InputAnswers.push_back(std::string("Mine"));

    NewCollection(Desktop, Window);

    EXPECT_EQ(Window.PlotClears, 1);
    EXPECT_TRUE(Window.Entries.empty());
    EXPECT_TRUE(CollectionDocument->GetData().empty());
    // Changed is false, so the name prompt is the only call. A changed collection would bring the
    // save question first.
    ASSERT_EQ(Desktop.Calls.size(), 1u);
    EXPECT_EQ(Desktop.Calls[0].Kind, ScriptedDesktop::Input);
    EXPECT_EQ(Desktop.Calls[0].Text, "Please enter a Collection name: ");
    EXPECT_EQ(Desktop.Calls[0].Title, "New Collection");
    EXPECT_EQ(Desktop.Calls[0].Detail, "<noname>");
    EXPECT_EQ(Window.Name, "Mine");
}

TEST_F(CollectionCommandsTest, CancelledNamePromptLeavesTheNameEmpty)
{
    NewCollection(Desktop, Window);
    // The name does not stay "<noname>": a cancelled prompt is taken as an empty name, and the
    // clearing is not undone.
    EXPECT_EQ(Window.Name, "");
}

// --- A changed collection before Clear and Load throw it away -------------------------------------

// The boxes a case shows: none, the save's success, or its failure.
enum class Box { None, Saved, SaveFailed };

// One row of the table: the state before the command, the scripted reply, and what must be seen
// afterwards. The expectations hold for both commands, so whatever differs between Clear and Load
// belongs in Command instead.
struct ThrowAwayCase {
    const char* Name;
    bool Changed;
    SaveReply Answer;
    bool Asked;       // the question box came
    bool SaveDialog;  // the save dialog came
    Box Shown;
    bool Written;  // the list reached the chosen file
    bool GoesOn;   // the command then ran as it does without the question
};

// The same five replies appear once for an unchanged and once for a changed collection. For
// example, "changed, save fails" expects the question, the save dialog and the error box, no file,
// and a command that stops there.
const ThrowAwayCase kThrowAwayCases[] = {
    // unchanged: nothing is asked, whatever the answer would have been
    {"unchanged, Save", false, SaveReply::Save, false, false, Box::None, false, true},
    {"unchanged, Discard", false, SaveReply::Discard, false, false, Box::None, false, true},
    {"unchanged, Cancel", false, SaveReply::Cancel, false, false, Box::None, false, true},
    {"unchanged, save dialog cancelled", false, SaveReply::SaveDialogCancelled, false, false, Box::None, false, true},
    {"unchanged, save fails", false, SaveReply::SaveFails, false, false, Box::None, false, true},
    // changed: only a save that worked or a discard lets the command go on
    {"changed, Save", true, SaveReply::Save, true, true, Box::Saved, true, true},
    {"changed, Discard", true, SaveReply::Discard, true, false, Box::None, false, true},
    {"changed, Cancel", true, SaveReply::Cancel, true, false, Box::None, false, false},
    {"changed, save dialog cancelled", true, SaveReply::SaveDialogCancelled, true, true, Box::None, false, false},
    {"changed, save fails", true, SaveReply::SaveFails, true, true, Box::SaveFailed, false, false},
};

TEST_F(CollectionCommandsTest, ClearAndLoadAskBeforeThrowingAChangedCollectionAway)
{
    const std::string loaded = SavedCollection("loaded.functions", "Loaded", {"z = loaded"});
    const std::string keptPath = Folder / "kept.functions";
    const std::string failingPath = Folder / "missing-folder/kept.functions";
    // Each command with its own dialog answered.
    const auto clear = [](ScriptedDesktop& Scripted, FakeWindow& Fake) {
        // Queues the answer even for rows where the command must stop. In those rows the prompt
        // count of 0 further down shows that it was not used.
        Scripted.InputAnswers.push_back(std::string("Fresh"));
        NewCollection(Scripted, Fake);
    };
    const auto load = [&](ScriptedDesktop& Scripted, FakeWindow& Fake) {
        Scripted.OpenFileAnswers.push_back(loaded);
        LoadCollection(Scripted, Fake);
    };
    struct Command {
        const char* Name;
        std::function<void(ScriptedDesktop&, FakeWindow&)> Run;
        // The dialog this command shows only once it goes on: the name prompt for Clear, the open
        // dialog for Load. Counting it tells whether the command passed the question.
        ScriptedDesktop::CallKind Dialog;
        std::vector<std::string> EntriesAfter;  // when it went on
        std::string NameAfter;
        // Empty for Clear, since LastOpen is emptied before each run and clearing a collection
        // does not set it.
        std::string LastOpenAfter;
    };
    const Command commands[] = {
        {"Clear", clear, ScriptedDesktop::Input, {}, "Fresh", ""},
        {"Load", load, ScriptedDesktop::OpenFile, {"z = loaded"}, "Loaded", loaded},
    };
    // Two commands times ten rows make twenty runs. They share CollectionDocument, while the
    // desktop and the window are made anew in each run, so unused answers cannot spill over.
    for (const Command& command : commands) {
        for (const ThrowAwayCase& c : kThrowAwayCases) {
            SCOPED_TRACE(std::string(command.Name) + ", " + c.Name);
            LastOpen.clear();
            // Removes the file of an earlier row, so that its existence after the run speaks for
            // this run alone.
            std::filesystem::remove(keptPath);
            ScriptedDesktop desktop;
            FakeWindow window;
            window.Entries = {"z = typed"};
            window.Name = "Mine";
            window.Changed = c.Changed;
            // Must come before the command runs, because the dialogs take their answers from what
            // is queued at that moment.
            ScriptSaveReply(desktop, c.Answer, keptPath, failingPath);

            command.Run(desktop, window);

            const auto questions = desktop.CallsOf(ScriptedDesktop::SaveQuestion);
            // ASSERT_ protects the accesses to Calls[0] and questions[0] below, which would read
            // past the end if no question had come.
            ASSERT_EQ(questions.size(), c.Asked ? 1u : 0u);
            if (c.Asked) {
                EXPECT_EQ(desktop.Calls[0].Kind, ScriptedDesktop::SaveQuestion) << "asked before anything else";
                EXPECT_EQ(questions[0].Text, "Save the changes to the collection \"Mine\"?");
                EXPECT_EQ(questions[0].Title, "Quorvane");
            }
            EXPECT_EQ(desktop.CallsOf(ScriptedDesktop::SaveFile).size(), c.SaveDialog ? 1u : 0u);
            ASSERT_EQ(std::filesystem::exists(keptPath), c.Written);
            if (c.Written) {
                const std::string bytes = ReadBytes(keptPath);
                ASSERT_GE(bytes.size(), 216u);
                // The typed list was saved, not the one about to replace it. With a single entry
                // the body holds no 0 byte.
                EXPECT_EQ(bytes.substr(216), "z = typed");
            }

            // All boxes are compared as one list, so an unexpected extra box fails a row just as a
            // missing one does.
            std::vector<std::string> boxes;
            for (const auto& message : desktop.Messages())
                boxes.push_back(message.Text);
            std::vector<std::string> expectedBoxes;
            if (c.Shown == Box::Saved)
                expectedBoxes = {"Successfully saved!"};
            if (c.Shown == Box::SaveFailed)
                expectedBoxes = {"Sorry: Unable to save the collection.\r\n" + failingPath +
                                 ": No such file or directory"};
            EXPECT_EQ(boxes, expectedBoxes);

            EXPECT_EQ(desktop.CallsOf(command.Dialog).size(), c.GoesOn ? 1u : 0u);
            if (c.GoesOn) {
                EXPECT_EQ(window.Entries, command.EntriesAfter);
                EXPECT_EQ(window.Name, command.NameAfter);
                EXPECT_EQ(LastOpen, command.LastOpenAfter);
                EXPECT_FALSE(window.Changed) << "the list is the collection as it now stands";
            } else {
                EXPECT_EQ(window.Entries, std::vector<std::string>{"z = typed"}) << "nothing is lost";
                EXPECT_EQ(window.Name, "Mine");
                EXPECT_EQ(window.PlotClears, 0);
                EXPECT_TRUE(LastOpen.empty());
                EXPECT_TRUE(window.Changed);
            }
        }
    }
}

TEST_F(CollectionCommandsTest, OnlyASaveThatWroteMakesTheCollectionUnchanged)
{
    struct Case {
        const char* Name;
        // An empty optional stands for a cancelled save dialog, a path for a chosen file.
        std::optional<std::string> Answer;
        bool Saved;
    };
    const Case cases[] = {
        {"written", Folder / "c.functions", true},
        {"dialog cancelled", std::nullopt, false},
        {"not written", Folder / "missing-folder/c.functions", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Set again for each case, because the successful first case has just made it false.
        Window.Changed = true;
        Desktop.SaveFileAnswers.push_back(c.Answer);
        EXPECT_EQ(SaveCollection(Desktop, Window), c.Saved);
        EXPECT_EQ(Window.Changed, !c.Saved);
    }
}

TEST_F(CollectionCommandsTest, LoadThatCouldNotReadTheFileStillMakesTheCollectionUnchanged)
{
    Window.Entries = {"z = typed"};
    Window.Changed = true;
    // Discarding lets the load go on. The typed entry is then replaced by the empty list of the
    // untouched document, and the collection counts as unchanged although no file was read.
    Desktop.SaveQuestionAnswers.push_back(SA_Discard);
    LoadCollection(Desktop, Window, Folder / "missing.functions");
    EXPECT_TRUE(Window.Entries.empty()) << "the new document's list";
    EXPECT_FALSE(Window.Changed);
}

TEST_F(CollectionCommandsTest, QuestionNamesTheCollectionInItsCodePage)
{
    // \xE9 and \xB0 are single bytes above 127. They must reach the question as they are; turning
    // them into UTF-8 would make two bytes of each.
    Window.Name = "Caf\xE9 \xB0";
    Window.Changed = true;
    NewCollection(Desktop, Window);
    ASSERT_EQ(Desktop.Calls.size(), 1u) << "cancelled: nothing after the question";
    EXPECT_EQ(Desktop.Calls[0].Text, "Save the changes to the collection \"Caf\xE9 \xB0\"?");
}

// A desktop whose question or save dialog cannot be shown for lack of memory.
class NoMemoryDesktop : public ScriptedDesktop {
public:
    // Both flags start false, so the class behaves like its base until a test switches one failure
    // on. The throw comes before the base is called, so a failed dialog leaves no entry in Calls.
    bool FailQuestion = false;
    bool FailSaveDialog = false;

    SaveAnswer AskToSave(const std::string& Text, const std::string& Title) override
    {
        if (FailQuestion)
            throw std::bad_alloc();
        return ScriptedDesktop::AskToSave(Text, Title);
    }
    std::optional<std::string> SaveFileDialog(const std::string& Filter, const std::string& Title) override
    {
        if (FailSaveDialog)
            throw std::bad_alloc();
        return ScriptedDesktop::SaveFileDialog(Filter, Title);
    }
};

TEST_F(CollectionCommandsTest, QuestionThatCannotBeAskedThrowsNothingAway)
{
    NoMemoryDesktop desktop;
    desktop.FailQuestion = true;
    Window.Entries = {"z = typed"};
    Window.Changed = true;
    // Neither command may let the exception out or take it for consent to go on. The calls stay
    // empty, so no later dialog was reached either.
    NewCollection(desktop, Window);
    LoadCollection(desktop, Window);
    EXPECT_EQ(Window.Entries, std::vector<std::string>{"z = typed"});
    EXPECT_TRUE(Window.Changed);
    EXPECT_TRUE(desktop.Calls.empty());
}

// The window's list as a million entries whose copy finds no memory.
class ListWithoutMemory : public FakeWindow {
public:
    // Only reading the list fails. Entries itself stays usable, which lets a test check directly
    // whether a command cleared it.
    std::vector<std::string> EntryTexts() const override { throw std::bad_alloc(); }
};

TEST_F(CollectionCommandsTest, SaveThatRunsOutOfMemorySaysSoWithTheFile)
{
    const std::string path = Folder / "big.functions";
    ListWithoutMemory window;
    window.Changed = true;
    // The path is chosen before the list is copied, so the message can name the file. The check
    // that no file exists shows that the failure leaves nothing half written.
    Desktop.SaveFileAnswers.push_back(path);

    EXPECT_FALSE(SaveCollection(Desktop, window));

    const auto messages = Desktop.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Text, "Sorry: Unable to save the collection.\r\n" + path + ": Out of memory");
    EXPECT_EQ(messages[0].Title, "Error");
    EXPECT_EQ(messages[0].Icon, MI_Error);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(window.Changed);

    // Asked before a Clear, the same failure keeps the list.
    Desktop.Calls.clear();
    // The second half goes the longer way: question, save, failure. Clear must then stop, so the
    // entry stays, just one box is shown and the name prompt does not come.
    window.Entries = {"z = typed"};
    Desktop.SaveQuestionAnswers.push_back(SA_Save);
    Desktop.SaveFileAnswers.push_back(path);
    NewCollection(Desktop, window);
    EXPECT_EQ(window.Entries, std::vector<std::string>{"z = typed"});
    EXPECT_EQ(Desktop.Messages().size(), 1u);
    EXPECT_TRUE(Desktop.CallsOf(ScriptedDesktop::Input).empty());
}

TEST_F(CollectionCommandsTest, SaveThatFailsBeforeAFileWasChosenShowsNothing)
{
    NoMemoryDesktop desktop;
    desktop.FailSaveDialog = true;
    Window.Entries = {"z = x"};
    // The failure comes from the dialog itself, so there is no file to name. The save reports
    // false and shows no box, as it does after a cancel.
    EXPECT_FALSE(SaveCollection(desktop, Window));
    EXPECT_TRUE(desktop.Messages().empty());
}

}  // namespace
}  // namespace quorvane
