// A long run of random keys, clicks, double clicks, drags and focus changes on the real main
// window, from a fixed seed. The desktop's dialogs answer from a script that is refilled as it
// runs out; the window's own modal dialogs (settings, about) are worked and closed from a zero
// timer, so that their exec() always returns. The window must come through it: no crash, no
// exception out of a handler, a list that holds what was added, a plot area of the plot's size
// and nothing written outside the test's folder.
//
// A failure names the seed and the event. To replay or narrow one down:
//   QUORVANE_RANDOM_SEED=N     another seed
//   QUORVANE_RANDOM_EVENTS=N   stop after N events
//   QUORVANE_RANDOM_TRACE=1    print each event before it is sent (for a crash, which the test
//                              itself cannot report)

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <deque>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

#include <vellumkit/gdi.h>

#include "ScriptedDesktop.h"
#include "SharedState.h"
#include "TestFolder.h"
#include "collections/CCollectionDoc.h"
#include "collections/modCollectionCommands.h"
#include "plot/CPlotFunction.h"
#include "shell/modCodePage.h"
#include "shell/modGlobals.h"
#include "shell/modPlatform.h"
#include "shell/modPlotOutput.h"
#include "shell/modSettings.h"
#include "shell/modStartUp.h"
#include "window/PlotArea.h"
#include "window/dlgMain.h"

namespace quorvane {
namespace {

namespace fs = std::filesystem;

// This seed serves when QUORVANE_RANDOM_SEED is unset or holds no usable number. The run prints
// the seed it really used, and each failure names it, so a replay doesn't depend on this constant
// staying the same.
constexpr uint32_t kSeed = 20260311u;
// Events are numbered from 1, so the number in a failure can go straight into
// QUORVANE_RANDOM_EVENTS: with 812 the run ends after event 812 and goes on to the closing checks.
constexpr uint32_t kEvents = 3000;
// Send sets the step count back to 0 for each event and not for each dialog, so two dialogs opened
// by one event share these steps. The ninth tick that finds a dialog open closes it.
constexpr int kMostModalSteps = 8;  // steps on one modal dialog before it is closed for good

// An unset variable reads as an empty string, which toUInt refuses, so it falls back to Default
// just as "abc" or 4294967296 does. A plain 0 is a number and is taken as it is: zero events means
// that no random event is sent.
uint32_t EnvironmentNumber(const char* Name, uint32_t Default)
{
    bool ok = false;
    const uint32_t value = qEnvironmentVariable(Name).toUInt(&ok);
    return ok ? value : Default;
}

// The random source of a run. Only the engine's own output is used (never a distribution of
// the standard library, which may differ between libraries), so a seed replays the same run
// with every compiler.
class Dice {
public:
    explicit Dice(uint32_t Seed) : m_Engine(Seed) {}

    // A whole number from 0 to Count - 1.
    int Below(int Count) { return static_cast<int>(m_Engine() % static_cast<uint32_t>(Count)); }
    // A whole number from Low to High.
    int Between(int Low, int High) { return Low + Below(High - Low + 1); }
    // Below(100) gives 0 to 99, so Chance(20) holds for the twenty values 0 to 19. One number is
    // drawn whatever Percent is, 0 and 100 included.
    bool Chance(int Percent) { return Below(100) < Percent; }
    // Each place in the array is equally likely, so an entry that is listed twice comes up twice
    // as often. The tables further down set their weights in this way.
    template <typename T, std::size_t N>
    const T& Of(const T (&Items)[N])
    {
        return Items[Below(static_cast<int>(N))];
    }
    // The list must hold at least one item, since Below(0) would divide by zero. The result refers
    // into the list, so it lasts only as long as the list is left unchanged.
    template <typename T>
    const T& Of(const std::vector<T>& Items)
    {
        return Items[static_cast<std::size_t>(Below(static_cast<int>(Items.size())))];
    }

private:
    // Events, dialog answers and steps on modal dialogs all draw from this one sequence. One draw
    // more or less anywhere shifts everything after it, so a change to the tables or to the order
    // of draws makes a known seed play a different run.
    std::mt19937 m_Engine;
};

// A scripted desktop whose answers never run out: an empty queue is refilled with random
// answers. It remembers which path each file dialog gave.
class RandomDesktop final : public ScriptedDesktop {
public:
    // The desktop keeps a reference to the test's own Dice and not a copy, so its answers belong
    // to the same replayable sequence as the events. The Dice must outlive it.
    explicit RandomDesktop(Dice& Random) : m_Random(Random) {}

    // The file dialogs' answers: collection files, pictures, and answers no file can be written
    // to or read from. A dialog mostly answers with a file of its own kind.
    std::vector<std::optional<std::string>> CollectionPaths;
    // Any filter other than CollectionFilter is answered from this list, for opening as well as
    // saving.
    std::vector<std::optional<std::string>> PicturePaths;
    // These answers go to both kinds of dialog, so a collection dialog may be given a .bmp path in
    // a folder that doesn't exist. No answer and an empty path count alike as no file in
    // FollowCalls.
    std::vector<std::optional<std::string>> FailingPaths;
    // Calls that were no file dialog have no entry here. FollowCalls looks paths up with
    // operator[], which then adds an empty one, and that reads as no path.
    std::map<std::size_t, std::optional<std::string>> Answered;  // index in Calls -> the path given

    // The queue is filled before the base class is asked, so that it has an answer to give. The
    // path is stored after that, because the index relies on the base class having added this call
    // to Calls by then; taken earlier, it would point at the call before.
    std::optional<std::string> OpenFileDialog(const std::string& Filter, const std::string& Title) override
    {
        Refill(OpenFileAnswers, Filter);
        std::optional<std::string> answer = ScriptedDesktop::OpenFileDialog(Filter, Title);
        Answered[Calls.size() - 1] = answer;
        return answer;
    }
    // This works as OpenFileDialog does, but from the save queue. FollowCalls later needs the path
    // to know which file a collection went to, or which saved collection a picture may have
    // replaced.
    std::optional<std::string> SaveFileDialog(const std::string& Filter, const std::string& Title) override
    {
        Refill(SaveFileAnswers, Filter);
        std::optional<std::string> answer = ScriptedDesktop::SaveFileDialog(Filter, Title);
        Answered[Calls.size() - 1] = answer;
        return answer;
    }
    std::optional<uint32_t> ChooseColour(const std::string& Title) override
    {
        // An empty answer is one entry of eight here, and this table is used for 80 in 100
        // answers, so about one colour dialog in ten gets no colour.
        static const std::optional<uint32_t> colours[] = {std::nullopt, 0x000000u, 0xFFFFFFu, 0x0000FFu,
                                                          0x00FF00u,    0xFF0000u, 0x123456u, 0x808080u};
        // The queue is topped up to two answers before each call. One answer in five is any 24-bit
        // value from 0 to 0xFFFFFF; the others come from the table.
        while (ColourAnswers.size() < 2)
            ColourAnswers.push_back(m_Random.Chance(20) ? std::optional<uint32_t>(m_Random.Below(0x1000000))
                                                        : m_Random.Of(colours));
        return ScriptedDesktop::ChooseColour(Title);
    }
    std::optional<std::string> InputBox(const std::string& Prompt, const std::string& Title,
                                        const std::string& Proposed) override
    {
        // The names include no answer, an empty one, a tab, markup characters and 300 letters.
        // \xB0 is a single byte, the degree sign in Windows-1252, and isn't valid UTF-8 by itself.
        // FollowCalls expects an empty list after this box whichever of them was given.
        static const std::optional<std::string> names[] = {
            std::nullopt,        std::string(), std::string("Waves"),  std::string("<noname>"), "Two words",
            "Degrees \xB0 here", "Tab\tin it",  std::string(300, 'n'), "\"quoted\" &<>"};
        while (InputAnswers.size() < 2)
            InputAnswers.push_back(m_Random.Of(names));
        return ScriptedDesktop::InputBox(Prompt, Title, Proposed);
    }
    // A changed collection goes as it went before the window asked: the run follows the list
    // through the commands' other calls.
    SaveAnswer AskToSave(const std::string& Text, const std::string& Title) override
    {
        // The queue is replaced and not added to, so exactly one answer stands in it and nothing
        // left from earlier can be taken instead. With Discard no save comes in between that
        // FollowCalls would have to work out from this question.
        SaveQuestionAnswers.assign(1, SA_Discard);
        return ScriptedDesktop::AskToSave(Text, Title);
    }
    std::unique_ptr<Printer> ShowPrintDialog() override
    {
        // About 60 in 100 print dialogs get a true answer, the rest a false one. Like the colours,
        // the queue is topped up to two before the base class is asked.
        while (PrintAnswers.size() < 2)
            PrintAnswers.push_back(m_Random.Chance(60));
        return ScriptedDesktop::ShowPrintDialog();
    }

private:
    void Refill(std::deque<std::optional<std::string>>& Answers, const std::string& Filter)
    {
        // A queue that still holds an answer is left alone, so at most one is added for each
        // dialog and the draw is made only when it is needed.
        if (!Answers.empty())
            return;
        const bool collection = Filter == CollectionFilter;
        // Out of 100, the values 0 to 29 give a failing path, 30 to 94 a file of the dialog's own
        // kind and 95 to 99 one of the other kind. That is 30, 65 and 5 in 100.
        const int choice = m_Random.Below(100);
        if (choice < 30)
            Answers.push_back(m_Random.Of(FailingPaths));
        else if (choice < 95)
            Answers.push_back(m_Random.Of(collection ? CollectionPaths : PicturePaths));
        else  // a picture read as a collection is a list of some 600 000 entries
            Answers.push_back(m_Random.Of(collection ? PicturePaths : CollectionPaths));
    }

    // This is the fixture's Random. It is declared before the desktop there, so it is made earlier
    // and destroyed later than this reference.
    Dice& m_Random;
};

// One event the run sends: what it is, for the log, and how it is sent.
struct Event {
    // The text is complete before the event is sent, so it can be traced and put into a failure
    // even if sending never returns.
    std::string What;
    // The function runs after the method that built it has returned, so it must capture its
    // points, buttons and paths by value. The choices of the event itself are drawn while it is
    // built; what is drawn during sending are dialog answers and steps on modal dialogs.
    std::function<void()> Send;
};

// Code and Modifiers are what is sent, and Name is for the log alone. KeyEvent works on a copy, so
// adding Shift there leaves the table as it was.
struct KeyChoice {
    Qt::Key Code;
    Qt::KeyboardModifiers Modifiers;
    const char* Name;
};

constexpr Qt::KeyboardModifiers kNone = Qt::NoModifier;
// The keypad's keys share their codes with the main keys and differ by this modifier only. Key_8
// stands in the table both with it and without it, so that the window gets both.
constexpr Qt::KeyboardModifiers kPad = Qt::KeypadModifier;

// The keys the window and its controls use, and a few they do not.
const KeyChoice kKeys[] = {
    {Qt::Key_Up, kNone, "Up"},
    {Qt::Key_Down, kNone, "Down"},
    {Qt::Key_Left, kNone, "Left"},
    {Qt::Key_Right, kNone, "Right"},
    {Qt::Key_PageUp, kNone, "PageUp"},
    {Qt::Key_PageDown, kNone, "PageDown"},
    {Qt::Key_Up, kPad, "pad Up"},
    {Qt::Key_PageDown, kPad, "pad PageDown"},
    {Qt::Key_0, kPad, "pad 0"},
    {Qt::Key_1, kPad, "pad 1"},
    {Qt::Key_2, kPad, "pad 2"},
    {Qt::Key_3, kPad, "pad 3"},
    {Qt::Key_4, kPad, "pad 4"},
    {Qt::Key_5, kPad, "pad 5"},
    {Qt::Key_6, kPad, "pad 6"},
    {Qt::Key_7, kPad, "pad 7"},
    {Qt::Key_8, kPad, "pad 8"},
    {Qt::Key_9, kPad, "pad 9"},
    {Qt::Key_Asterisk, kPad, "pad *"},
    {Qt::Key_Slash, kPad, "pad /"},
    {Qt::Key_Plus, kPad, "pad +"},
    {Qt::Key_Minus, kPad, "pad -"},
    {Qt::Key_Enter, kPad, "pad Enter"},
    {Qt::Key_Asterisk, kNone, "*"},
    {Qt::Key_Slash, kNone, "/"},
    {Qt::Key_8, kNone, "8"},
    {Qt::Key_F1, kNone, "F1"},
    {Qt::Key_F3, kNone, "F3"},
    {Qt::Key_F5, kNone, "F5"},
    {Qt::Key_F5, kNone, "F5"},
    {Qt::Key_F2, kNone, "F2"},
    {Qt::Key_F12, kNone, "F12"},
    {Qt::Key_Return, kNone, "Return"},
    {Qt::Key_Return, kNone, "Return"},
    {Qt::Key_Enter, kNone, "Enter"},
    {Qt::Key_Escape, kNone, "Escape"},
    {Qt::Key_Tab, kNone, "Tab"},
    {Qt::Key_Backtab, Qt::ShiftModifier, "Shift+Tab"},
    {Qt::Key_Home, kNone, "Home"},
    {Qt::Key_End, kNone, "End"},
    {Qt::Key_Backspace, kNone, "Backspace"},
    {Qt::Key_Delete, kNone, "Delete"},
    {Qt::Key_Space, kNone, "Space"},
    {Qt::Key_A, Qt::ControlModifier, "Ctrl+A"},
    {Qt::Key_Z, Qt::ControlModifier, "Ctrl+Z"},
    {Qt::Key_Up, Qt::ShiftModifier, "Shift+Up"},
    {Qt::Key_Left, Qt::ControlModifier, "Ctrl+Left"},
};

// Text typed as key presses with their characters: one character of the formula language, of
// Windows-1252 or outside it, or a whole word.
const char* const kCharacters = "xyXY0123456789.,+-*/^()?!% Ee\u00B0\u00B2\u00E9";
const char* const kOutsideCodePage = "\u221A\u2264\U0001F600";
const char* const kWords[] = {"SIN(",     "COS(",    "TAN(",    "EXP(",          "LN(",  "SQR(",
                              "ABS(",     "x*y",     "x^2-y^2", "SIN(x)*COS(y)", "0-x",  "x y +",
                              "EXP(x*y)", "LN(0-x)", "1/0",     "x^x^x^x",       "((((", "))))"};

// What is typed into the settings dialog's boxes.
const char* const kBoxTexts[] = {
    "",     "0",     "1",      "-1",   "5",      "-5",          "10",         "40",          "41",         "400", "-50",
    "50",   "1E300", "-1E300", "1D99", "1E-300", "99999999999", "2147483647", "-2147483648", "2147483648", "0.5", "1,5",
    " 1 2", "abc",   "1e",     "-",    ".",      "NaN",         "Inf",        "&H10",        "3.14159",    "-0"};

// The point is in the widget's own coordinates, from (0,0) to (width - 1, height - 1), on whole
// pixels. The widget must have a size, since a width or height of 0 would make Below divide by
// zero.
QPointF Inside(Dice& Random, const QWidget& Widget)
{
    return QPointF(Random.Below(Widget.width()), Random.Below(Widget.height()));
}

// The event goes straight to Target, with no search for the widget under the point, so a drag can
// go on beyond the edges. Held is the state after the event: a left press has Button L and Held L,
// its release Button L and Held none, and a move no Button but the buttons still down. sendEvent
// returns once the event is handled, so the event can live on the stack.
void SendMouse(QWidget* Target, QEvent::Type Type, QPointF At, Qt::MouseButton Button, Qt::MouseButtons Held,
               Qt::KeyboardModifiers Modifiers)
{
    QMouseEvent event(Type, At, Target->mapToGlobal(At), Button, Held, Modifiers);
    QApplication::sendEvent(Target, &event);
}

// Press, release, the second press the platform reports as a double click, release.
void SendDoubleClick(QWidget* Target, QPointF At, Qt::MouseButton Button, Qt::KeyboardModifiers Modifiers)
{
    SendMouse(Target, QEvent::MouseButtonPress, At, Button, Button, Modifiers);
    SendMouse(Target, QEvent::MouseButtonRelease, At, Button, Qt::NoButton, Modifiers);
    SendMouse(Target, QEvent::MouseButtonDblClick, At, Button, Button, Modifiers);
    SendMouse(Target, QEvent::MouseButtonRelease, At, Button, Qt::NoButton, Modifiers);
}

// The parts are cut to whole numbers for the log only; the event keeps the point it was given.
std::string PointText(QPointF At)
{
    return "(" + std::to_string(static_cast<int>(At.x())) + "," + std::to_string(static_cast<int>(At.y())) + ")";
}

// The letters come in the fixed order L, R, M, so a drag with the left and right buttons down
// reads "LR". No button gives an empty text.
std::string ButtonText(Qt::MouseButtons Buttons)
{
    std::string text;
    if (Buttons & Qt::LeftButton)
        text += "L";
    if (Buttons & Qt::RightButton)
        text += "R";
    if (Buttons & Qt::MiddleButton)
        text += "M";
    return text;
}

// The keypad modifier isn't written, since the names in kKeys already say "pad". A name that has
// its modifier in it gets it a second time: the entry "Shift+Tab" is logged as "Shift+Tab+Shift".
std::string ModifierText(Qt::KeyboardModifiers Modifiers)
{
    std::string text;
    if (Modifiers & Qt::ControlModifier)
        text += "+Ctrl";
    if (Modifiers & Qt::ShiftModifier)
        text += "+Shift";
    if (Modifiers & Qt::AltModifier)
        text += "+Alt";
    return text;
}

// Sees every input event that reaches a button before the button does, and notes whether the
// list had a selected entry at that moment: a click that the event then causes removes one
// entry exactly when it had.
class SelectionWitness final : public QObject {
public:
    // The witness doesn't own the list. The QPointer turns null when the list is destroyed, and
    // the witness then notes that nothing was selected.
    explicit SelectionWitness(QAbstractItemView* List) : m_List(List) {}
    // This holds what was seen at the latest input event. The clicked handler needs it because the
    // window's own handler may have run first and removed the entry, after which the list can't
    // tell any more.
    bool HadSelection = false;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        switch (Event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
            // A button normally clicks on the release, so the note made at the release replaces
            // the one from the press. A selection that changed between the two is therefore judged
            // as it stood just before the click.
            HadSelection = m_List && m_List->selectionModel() && m_List->selectionModel()->hasSelection();
            break;
        default:
            break;
        }
        // The base class returns false here, which lets the event go on to the button. Returning
        // true would swallow it, and the button would never click.
        return QObject::eventFilter(Watched, Event);
    }

private:
    QPointer<QAbstractItemView> m_List;
};

// NextEvent draws an event and Send carries it out, then compares the list with a count the test
// keeps for itself. The clicked handlers set up in OpenWindow move that count for Add and Remove,
// and FollowCalls moves it for new, saved and loaded collections. Meanwhile the zero timer runs
// WorkModal, which ends the dialogs that would otherwise block Send. The order of the members
// matters, as several are made from earlier ones.
class WindowRandomEventsTest : public ::testing::Test {
protected:
    WindowRandomEventsTest()
    {
        // The shared values are cleared before the window is made in OpenWindow, so that it can't
        // pick up a file name or a command line from an earlier test.
        LastOpen.clear();
        SetCommandLineText(std::string());
        fs::create_directories(SettingsDir());
        MakeFiles();
        // With an interval of 0 the timer fires whenever the running event loop has nothing else
        // to do. The loop inside a dialog's exec() counts too, which is how the dialog can be
        // worked while the call that opened it is still waiting.
        m_Modal.setInterval(0);
        // The fixture is no QObject, so the timer itself serves as the context of the connection;
        // the connection ends with the timer.
        QObject::connect(&m_Modal, &QTimer::timeout, &m_Modal, [this] { WorkModal(); });
    }
    ~WindowRandomEventsTest() override
    {
        // The timer is stopped first, so that WorkModal can't run while the window is being taken
        // down. If Send has given up a window that was already deleted, the reset finds nothing to
        // delete.
        m_Modal.stop();
        m_Window.reset();
    }

    std::string SettingsDir() const { return Folder / "settings"; }
    std::string WorkDir() const { return Folder / "work"; }
    std::string Work(const std::string& Name) const { return WorkDir() + "/" + Name; }

    // The folder the file dialogs answer from: collections, pictures, a folder, a pipe, a link, a
    // file that is no collection, names at and beyond the system's length limit, a folder that
    // does not exist.
    void MakeFiles()
    {
        // This makes the work folder along with rnd-sub. The folder rnd-missing, which some paths
        // name, is left out on purpose: LeftBehind reports it if a write creates it.
        fs::create_directories(Work("rnd-sub"));
        Folder.Write("work/rnd-garbage.functions", std::string(500, '\x7F') + "not a collection");
        ::mkfifo(Work("rnd-pipe.functions").c_str(), 0600);
        // A file system without links only leaves the name missing, so the error is dropped. The
        // target is relative and is looked up beside the link; rnd-a.functions doesn't exist yet,
        // so the link leads nowhere until a collection is saved there.
        std::error_code ignored;
        fs::create_symlink("rnd-a.functions", Work("rnd-link.functions"), ignored);
        // "rnd-" is 4 bytes and ".functions" 10, so 241 letters fill the name up to 255 bytes, the
        // usual limit for one name. The next name has 4 + 300 + 10 = 314 bytes and can't be
        // created where that limit holds.
        const std::string longest = "rnd-" + std::string(255 - 4 - 10, 'n') + ".functions";  // 255 bytes
        const std::string tooLong = "rnd-" + std::string(300, 'n') + ".functions";
        // Two of the eight places each go to the first two files, so the same file is often saved
        // and loaded again. The other four names come up once in eight each.
        Desktop.CollectionPaths = {
            Work("rnd-a.functions"), Work("rnd-a.functions"),    Work("rnd-b.functions"),       Work("rnd-b.functions"),
            Work("rnd-c.functions"), Work("rnd-link.functions"), Work("rnd-garbage.functions"), Work(longest)};
        // The endings differ on purpose: small letters, capitals and none at all.
        Desktop.PicturePaths = {Work("rnd-plot.bmp"), Work("rnd-plot.png"), Work("rnd-PLOT.PNG"), Work("rnd-plot")};
        // The first three entries give no path. The others do, so FollowCalls handles them like
        // any chosen file, and a save to one of them counts as written only if the success message
        // follows.
        Desktop.FailingPaths = {std::nullopt,
                                std::nullopt,
                                std::string(),
                                Work("rnd-pipe.functions"),
                                Work(tooLong),
                                Work("rnd-missing/rnd-x.functions"),
                                Work("rnd-missing/rnd-x.bmp"),
                                Work("rnd-sub"),
                                Work("rnd-sub/"),
                                WorkDir()};
    }

    // --- The window ---------------------------------------------------------------------------

    void OpenWindow()
    {
        // The window is given the test's settings folder, so its settings file stands apart from
        // the user's usual one, which AstrayFiles watches.
        m_Window = std::make_unique<dlgMain>(Desktop, SettingsDir());
        // The guard turns null if something deletes the window behind the test's back. Send asks
        // it before it touches m_Window, which would still hold the old address.
        m_Guard = m_Window.get();
        m_Window->show();
        m_Window->activateWindow();
        // Without an active window, keys and focus changes wouldn't reach the controls as
        // intended. A failure here or in Find is only recorded, and the test stops at its
        // HasFailure check.
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_Window.get()));
        m_List = Find<QAbstractItemView>("lvwCollection");
        m_Formula = Find<QWidget>("txtFormula");
        m_Plot = Find<PlotArea>("picPlot");
        m_Add = Find<QAbstractButton>("cmdAdd");
        m_Display = Find<QAbstractButton>("cmdDisplay");
        m_Remove = Find<QAbstractButton>("cmdRemove");
        for (const char* key : {"SHUTDOWN", "CLEAR", "LOAD", "SAVE", "EXPORT", "PRINT", "SETTINGS", "INFO"})
            m_Toolbar[key] = Find<QAbstractButton>(key);
        // The order must match the names in FocusEvent, which uses one index for both. If they
        // drift apart, the log names one control while another gets the focus.
        m_Controls = {m_Formula, m_Add, m_List, m_Display, m_Remove, m_Plot};

        m_Witness = std::make_unique<SelectionWitness>(m_List);
        // The witness watches the Remove button alone, since only a click there depends on the
        // selection. The button doesn't own the filter; m_Witness does.
        m_Remove->installEventFilter(m_Witness.get());
        // Add refuses a formula with a character outside Windows-1252, with its box.
        QObject::connect(m_Add, &QAbstractButton::clicked, &m_Modal, [this] {
            // The count goes up on the clicked signal, so a click by mouse, by key or as part of a
            // double click counts alike. Only the characters decide, not whether the formula makes
            // sense: "((((" is expected in the list like "x*y".
            const QString typed = static_cast<QLineEdit*>(m_Formula)->text();
            // The check takes UTF-16 units, and U+1F600 is two of them. The length is passed
            // along, so the text isn't cut at a zero unit.
            const std::u16string units(reinterpret_cast<const char16_t*>(typed.utf16()), typed.size());
            if (!FirstCharacterOutsideCodePage(units))
                ++m_lExpectedEntries;
        });
        // HadSelection was noted before the click, so a click with nothing selected leaves the
        // count alone.
        QObject::connect(m_Remove, &QAbstractButton::clicked, &m_Modal, [this] {
            if (m_Witness->HadSelection)
                --m_lExpectedEntries;
        });
        // Both counts start from what the window shows and holds after opening, with 0 where there
        // is no document. They part later: an added entry raises the first, and the second follows
        // when the list is saved.
        m_lExpectedEntries = EntryCount();
        m_lDocumentEntries = CollectionDocument ? static_cast<int>(CollectionDocument->GetData().size()) : 0;
        // From here on, any modal dialog that opens is worked and closed. One that opened while
        // the window was being made would not have been.
        m_Modal.start();
    }

    // findChild looks through all levels below the window and checks the type as well as the name.
    // A control that is missing or of another type gives null and a failure with its name.
    template <typename T>
    T* Find(const char* Name)
    {
        T* control = m_Window->findChild<T*>(QLatin1String(Name));
        EXPECT_NE(control, nullptr) << Name;
        return control;
    }

    // The rows are counted in the list's model, which is what the user sees, and not in the
    // document, which may lag behind until the next save.
    int EntryCount() const { return m_List->model()->rowCount(m_List->rootIndex()); }
    // Keys sent to the QWindow are passed on by Qt to the control that has the focus, as real ones
    // are. The handle exists once the window has been shown.
    QWindow* Handle() const { return m_Window->windowHandle(); }

    // --- The window's own modal dialogs -------------------------------------------------------

    // One step on the modal dialog that is open, each tick of the zero timer: a button, a box,
    // a label clicked, a key, or closed; after kMostModalSteps steps it is closed for good.
    void WorkModal()
    {
        // Qt doesn't support an exception leaving a slot and passing through its event loop. It is
        // caught here and noted, and Send reports it once the dialog is over.
        try {
            // An open popup, such as a menu, takes the input before any dialog does, so it is
            // closed first and the dialog waits for a later tick. This doesn't count as a step.
            if (QWidget* popup = QApplication::activePopupWidget()) {
                popup->close();
                return;
            }
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr || !modal->isVisible())
                return;
            // The step is counted only when a visible modal window was found, so idle ticks don't
            // use up the limit.
            ++m_lModalSteps;
            auto* dialog = qobject_cast<QDialog*>(modal);
            if (m_Scripted && dialog != nullptr) {
                // The script is moved out and cleared before it runs, so it runs once, even if it
                // throws. A moved-from std::function may still hold something, hence the null by
                // hand. The test later takes the empty m_Scripted as proof that a dialog opened.
                const std::function<void(QDialog&)> act = std::move(m_Scripted);
                m_Scripted = nullptr;
                act(*dialog);
                CloseModal(modal);
                return;
            }
            // A modal window that is no QDialog is closed at its first step, since StepOnDialog
            // can't work it.
            if (dialog == nullptr || m_lModalSteps > kMostModalSteps) {
                CloseModal(modal);
                return;
            }
            StepOnDialog(*dialog);
        } catch (...) {
            m_bModalThrew = true;
        }
    }

    void StepOnDialog(QDialog& Dialog)
    {
        // Out of 100 steps about 30 click a button, 25 type into a box, 15 click a label, 18 press
        // a key, 6 reject the dialog and 6 close it. A dialog without the control that was drawn
        // loses the step, which still counts.
        const int choice = Random.Below(100);
        if (choice < 30) {
            const QList<QAbstractButton*> buttons = Dialog.findChildren<QAbstractButton*>();
            if (!buttons.isEmpty())
                QTest::mouseClick(buttons[Random.Below(static_cast<int>(buttons.size()))], Qt::LeftButton);
        } else if (choice < 55) {
            const QList<QLineEdit*> boxes = Dialog.findChildren<QLineEdit*>();
            if (boxes.isEmpty())
                return;
            QLineEdit* box = boxes[Random.Below(static_cast<int>(boxes.size()))];
            box->setFocus(Qt::MouseFocusReason);
            // With Ctrl+A the typed text replaces what is in the box; without it, in 30 of 100
            // cases, it goes in beside the old text and can make values that kBoxTexts doesn't
            // hold. The empty entry types nothing, so the old text stays either way.
            if (Random.Chance(70))
                QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(box, QString::fromUtf8(Random.Of(kBoxTexts)));
        } else if (choice < 70) {
            QList<QLabel*> named;
            for (QLabel* label : Dialog.findChildren<QLabel*>())
                if (!label->objectName().isEmpty())
                    named.push_back(label);
            if (named.isEmpty())
                return;
            QLabel* label = named[Random.Below(static_cast<int>(named.size()))];
            const QPointF at = Inside(Random, *label);
            SendMouse(label, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            SendMouse(label, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        } else if (choice < 88) {
            static const Qt::Key keys[] = {Qt::Key_Escape, Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter,
                                           Qt::Key_Tab,    Qt::Key_Space,  Qt::Key_F1,     Qt::Key_F3};
            // Through the native window the key reaches the control that has the focus. The dialog
            // itself is the target only while it has no window handle.
            if (QWindow* window = Dialog.windowHandle())
                QTest::keyClick(window, Random.Of(keys));
            else
                QTest::keyClick(&Dialog, Random.Of(keys));
        } else if (choice < 94) {
            Dialog.reject();
        } else {
            Dialog.close();  // the close box
        }
    }

    // A dialog that is already hidden is left alone, as a script or a step may have ended it. If
    // reject() or close() leaves it visible, hiding it still ends a QDialog's exec(), so the event
    // that opened it can return.
    static void CloseModal(QWidget* Modal)
    {
        if (!Modal->isVisible())
            return;
        if (auto* dialog = qobject_cast<QDialog*>(Modal))
            dialog->reject();
        else
            Modal->close();
        if (Modal->isVisible())
            Modal->hide();
    }

    // --- The events ---------------------------------------------------------------------------

    Event NextEvent()
    {
        // The shares in 100 are 24 keys, 16 typing, 12 buttons, 6 toolbar, 10 list, 22 plot, 9
        // focus and 1 leaving. In 3000 events the window is thus closed about 30 times.
        const int choice = Random.Below(100);
        if (choice < 24)
            return KeyEvent();
        if (choice < 40)
            return TypingEvent();
        if (choice < 52)
            return ButtonEvent();
        if (choice < 58)
            return ToolbarEvent();
        if (choice < 68)
            return ListEvent();
        if (choice < 90)
            return PlotEvent();
        if (choice < 99)
            return FocusEvent();
        return LeaveEvent();
    }

    Event KeyEvent()
    {
        KeyChoice key = Random.Of(kKeys);
        if (Random.Chance(8))
            key.Modifiers |= Qt::ShiftModifier;
        // Mostly a press and its release; sometimes only one of them, or the key held down.
        const int how = Random.Below(20);
        // Of 20 values, 0 to 15 click the key, 16 and 17 only press it, 18 only releases it and 19
        // holds it down.
        if (how == 19) {
            const int repeats = Random.Between(2, 8);
            return {"hold " + std::string(key.Name) + ModifierText(key.Modifiers) + " for " + std::to_string(repeats) +
                        " repeats",
                    [this, key, repeats] {
                        // simulateEvent sends the text it is given, so the character is worked out
                        // here. Keys that have none, such as the arrows, go with an empty text.
                        const char ascii = QTest::keyToAscii(key.Code);
                        const QString text = ascii != 0 ? QString(QChar::fromLatin1(ascii)) : QString();
                        QTest::keyEvent(QTest::Press, Handle(), key.Code, key.Modifiers);
                        // A held key sends further presses marked as repeats and a single release
                        // at the end. With repeats of 3 the window sees four presses and one
                        // release.
                        for (int repeat = 0; repeat < repeats; ++repeat)
                            QTest::simulateEvent(Handle(), true, key.Code, key.Modifiers, text, true);
                        QTest::keyEvent(QTest::Release, Handle(), key.Code, key.Modifiers);
                    }};
        }
        const QTest::KeyAction action = how < 16 ? QTest::Click : how < 18 ? QTest::Press : QTest::Release;
        const char* actionText = action == QTest::Click ? "key " : action == QTest::Press ? "press " : "release ";
        return {actionText + std::string(key.Name) + ModifierText(key.Modifiers),
                [this, key, action] { QTest::keyEvent(action, Handle(), key.Code, key.Modifiers); }};
    }

    Event TypingEvent()
    {
        // In 40 of 100 cases the text goes wherever the focus happens to be, so the list, a button
        // or the plot area gets characters too.
        const bool intoBox = Random.Chance(60);
        std::string typed = Random.Of(kWords);
        if (Random.Chance(75)) {
            // The texts are split into whole code points. Split into UTF-16 units, U+1F600 would
            // be two halves, and half a character could be drawn. About 3 in 100 typing events use
            // the outside characters: 4 in 100 of the 75 that type a single one.
            const QList<uint> characters =
                QString::fromUtf8(Random.Chance(4) ? kOutsideCodePage : kCharacters).toUcs4();
            const char32_t character = characters[Random.Below(static_cast<int>(characters.size()))];
            typed = QString::fromUcs4(&character, 1).toStdString();
        }
        return {std::string("type \"") + typed + "\"" + (intoBox ? " into the formula box" : ""),
                [this, intoBox, typed] {
                    if (intoBox)
                        m_Formula->setFocus(Qt::OtherFocusReason);
                    for (const uint point : QString::fromStdString(typed).toUcs4()) {
                        // Keys of Latin-1 characters have the upper case's code; others have none.
                        const char32_t character = point;
                        const QString text = QString::fromUcs4(&character, 1);
                        // So "x" is sent with the code of Key_X, 0x58, and the text "x", while
                        // U+221A goes with Key_unknown and is told by its text alone.
                        const uint upper = text.toUpper().toUcs4().value(0);
                        const Qt::Key code = upper < 256 ? static_cast<Qt::Key>(upper) : Qt::Key_unknown;
                        QTest::sendKeyEvent(QTest::Click, Handle(), code, text, Qt::NoModifier);
                    }
                }};
    }

    Event ButtonEvent()
    {
        static const char* const names[] = {"Add", "Add", "Add", "Display", "Display", "Remove", "Remove"};
        const std::string name = Random.Of(names);
        // Any name but Add and Display falls to Remove, so a new name in the table needs a case of
        // its own here.
        QAbstractButton* button = name == "Add" ? m_Add : name == "Display" ? m_Display : m_Remove;
        const QPoint at = Inside(Random, *button).toPoint();
        const int how = Random.Below(20);
        if (how < 14)
            return {"click " + name + PointText(at),
                    [button, at] { QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, at); }};
        if (how < 16) {
            // The value 14 gives the right button and 15 the middle one, 5 in 100 each. A button
            // normally reacts to the left one only, and if a click did come of it, the clicked
            // handlers would count it.
            const Qt::MouseButton which = how < 15 ? Qt::RightButton : Qt::MiddleButton;
            return {"click " + name + " " + ButtonText(which) + PointText(at), [button, which, at] {
                        SendMouse(button, QEvent::MouseButtonPress, at, which, which, Qt::NoModifier);
                        SendMouse(button, QEvent::MouseButtonRelease, at, which, Qt::NoButton, Qt::NoModifier);
                    }};
        }
        // A push button takes the second press like any other, so a double click makes two clicks.
        // The clicked handlers count both, and two entries are expected after one on Add.
        return {"double-click " + name + PointText(at),
                [button, at] { SendDoubleClick(button, at, Qt::LeftButton, Qt::NoModifier); }};
    }

    Event ToolbarEvent()
    {
        // SHUTDOWN is missing because it closes the window; LeaveEvent sends it and shows the
        // window again afterwards.
        static const char* const keys[] = {"CLEAR",  "LOAD",  "LOAD",     "SAVE", "SAVE",
                                           "EXPORT", "PRINT", "SETTINGS", "INFO"};
        const std::string key = Random.Of(keys);
        QAbstractButton* button = m_Toolbar[key];
        if (Random.Chance(5)) {
            const QPointF at = Inside(Random, *button);
            return {"double-click toolbar " + key,
                    [button, at] { SendDoubleClick(button, at, Qt::LeftButton, Qt::NoModifier); }};
        }
        return {"toolbar " + key, [button] { QTest::mouseClick(button, Qt::LeftButton); }};
    }

    // A point on one of the list's entries mostly, else anywhere on its viewport.
    QPointF ListPoint()
    {
        QWidget* viewport = m_List->viewport();
        const int count = EntryCount();
        if (count > 0 && Random.Chance(75)) {
            const QModelIndex entry = m_List->model()->index(Random.Below(count), 0, m_List->rootIndex());
            const QRect place = m_List->visualRect(entry);
            // An entry that is scrolled out of sight has its rectangle outside the viewport, and
            // the point is then drawn from the whole viewport instead. An entry that is partly
            // visible may still give a point just beyond the edge. The max keeps Below from
            // getting 0 for an empty rectangle.
            if (place.intersects(viewport->rect()))
                return QPointF(place.left() + Random.Below(std::max(1, place.width())),
                               place.top() + Random.Below(std::max(1, place.height())));
        }
        return Inside(Random, *viewport);
    }

    Event ListEvent()
    {
        QWidget* viewport = m_List->viewport();
        const QPointF at = ListPoint();
        static const Qt::MouseButton buttons[] = {Qt::LeftButton, Qt::LeftButton,  Qt::LeftButton,
                                                  Qt::LeftButton, Qt::RightButton, Qt::MiddleButton};
        const Qt::MouseButton button = Random.Of(buttons);
        // Shift is drawn only when Ctrl was not, so the shares are 20 in 100 for Ctrl, 8 for Shift
        // (10 of the remaining 80 per hundred) and 72 for none.
        const Qt::KeyboardModifiers modifiers = Random.Chance(20)   ? Qt::ControlModifier
                                                : Random.Chance(10) ? Qt::ShiftModifier
                                                                    : Qt::NoModifier;
        // Of 20 values, 0 to 10 click, 11 to 15 double-click, 16 and 17 turn the wheel and 18 and
        // 19 drag.
        const int how = Random.Below(20);
        const std::string where = " on the list " + ButtonText(button) + ModifierText(modifiers) + PointText(at);
        if (how < 11)
            return {"click" + where, [viewport, at, button, modifiers] {
                        QTest::mouseClick(viewport, button, modifiers, at.toPoint());
                    }};
        if (how < 16)
            return {"double-click" + where,
                    [viewport, at, button, modifiers] { SendDoubleClick(viewport, at, button, modifiers); }};
        if (how < 18) {
            // Qt counts the wheel in eighths of a degree, so 120 is 15 degrees, one notch of a
            // common mouse wheel.
            const int delta = Random.Chance(50) ? 120 : -120;
            return {"wheel " + std::to_string(delta) + where, [viewport, at, delta, modifiers] {
                        QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                                          modifiers, Qt::NoScrollPhase, false);
                        QApplication::sendEvent(viewport, &wheel);
                    }};
        }
        // A drag has at least one point, which the release relies on when it takes path.back().
        std::vector<QPointF> path;
        for (int step = Random.Between(1, 5); step > 0; --step)
            path.push_back(ListPoint());
        return {"drag" + where, [viewport, at, button, modifiers, path] {
                    SendMouse(viewport, QEvent::MouseButtonPress, at, button, button, modifiers);
                    for (const QPointF& to : path)
                        SendMouse(viewport, QEvent::MouseMove, to, Qt::NoButton, button, modifiers);
                    SendMouse(viewport, QEvent::MouseButtonRelease, path.back(), button, Qt::NoButton, modifiers);
                }};
    }

    // A point over the plot area, now and then outside it (a drag goes on beyond its edges).
    QPointF PlotPoint(QPointF From)
    {
        // One point in twenty lies anywhere from -600 to 1000 on both axes. The others are at most
        // 40 pixels from the last one on each axis, so the path wanders and can also leave the
        // area step by step.
        if (Random.Chance(5))
            return QPointF(Random.Between(-600, 1000), Random.Between(-600, 1000));
        return From + QPointF(Random.Between(-40, 40), Random.Between(-40, 40));
    }

    Event PlotEvent()
    {
        PlotArea* plot = m_Plot;
        const QPointF from = Inside(Random, *plot);
        static const Qt::MouseButtons helds[] = {Qt::LeftButton,
                                                 Qt::LeftButton,
                                                 Qt::LeftButton,
                                                 Qt::RightButton,
                                                 Qt::RightButton,
                                                 Qt::MiddleButton,
                                                 Qt::LeftButton | Qt::RightButton};
        const Qt::MouseButtons held = Random.Of(helds);
        // Each further chance is drawn only if those before it failed: 35 in 100 for Ctrl, about 5
        // for Shift, about 3 for both and 57 for none.
        const Qt::KeyboardModifiers modifiers = Random.Chance(35)  ? Qt::ControlModifier
                                                : Random.Chance(8) ? Qt::ShiftModifier
                                                : Random.Chance(5) ? Qt::ControlModifier | Qt::ShiftModifier
                                                                   : Qt::NoModifier;
        // Of 20 values, 0 and 1 double-click, 2 to 4 hover and 5 to 19 drag. Every drag thus has 1
        // to 8 moves.
        const int how = Random.Below(20);
        const std::string where = " " + ButtonText(held) + ModifierText(modifiers) + " on the plot " + PointText(from);
        if (how < 2) {
            // A double click is made with one button, so left and right together become left. Any
            // other choice is a single flag, whose number is that of the button.
            const Qt::MouseButton button =
                held & Qt::LeftButton ? Qt::LeftButton : static_cast<Qt::MouseButton>(held.toInt());
            return {"double-click" + where,
                    [plot, from, button, modifiers] { SendDoubleClick(plot, from, button, modifiers); }};
        }
        std::vector<QPointF> path;
        QPointF at = from;
        // Each point starts from the one before it, not from the first, so at carries the position
        // along.
        for (int step = Random.Between(how < 4 ? 0 : 1, 8); step > 0; --step)
            path.push_back(at = PlotPoint(at));
        if (how < 5) {
            // These moves go out with no button down and no modifier, whatever was drawn above.
            return {"hover" + where, [plot, path] {
                        for (const QPointF& to : path)
                            SendMouse(plot, QEvent::MouseMove, to, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
                    }};
        }
        return {"drag" + where + " over " + std::to_string(path.size()) + " moves",
                [plot, from, held, modifiers, path] {
                    // Both buttons are pressed one after the other and let go in turn, as a hand does.
                    Qt::MouseButtons down;
                    // For left and right together the plot sees L pressed with L held, R pressed
                    // with LR held, the moves with LR, L released with R held and R released with
                    // none. That is why down is changed before each press and each release is
                    // sent.
                    for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
                        if (held & button) {
                            down |= button;
                            SendMouse(plot, QEvent::MouseButtonPress, from, button, down, modifiers);
                        }
                    for (const QPointF& to : path)
                        SendMouse(plot, QEvent::MouseMove, to, Qt::NoButton, held, modifiers);
                    const QPointF last = path.empty() ? from : path.back();
                    for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
                        if (held & button) {
                            down &= ~Qt::MouseButtons(button);
                            SendMouse(plot, QEvent::MouseButtonRelease, last, button, down, modifiers);
                        }
                }};
    }

    // About 10 in 100 of these events activate another window, 9 clear the focus and 81 move it to
    // one of the six controls.
    Event FocusEvent()
    {
        if (Random.Chance(10)) {
            return {"another window takes the activation", [this] {
                        if (!m_Other) {
                            // The second window is made at its first use and then kept, so later
                            // events only show and activate it again.
                            m_Other = std::make_unique<QWidget>();
                            m_Other->resize(100, 100);
                        }
                        m_Other->show();
                        m_Other->activateWindow();
                        // This tells Send not to activate the main window at once, so that one
                        // more event reaches it while it is inactive.
                        m_bOtherActive = true;
                    }};
        }
        if (Random.Chance(10))
            return {"focus cleared", [this] {
                        if (QWidget* focused = m_Window->focusWidget())
                            focused->clearFocus();
                    }};
        static const char* const names[] = {"txtFormula", "cmdAdd",    "lvwCollection",
                                            "cmdDisplay", "cmdRemove", "picPlot"};
        // The number must equal the count of names here and of the entries in m_Controls.
        const int which = Random.Below(6);
        return {std::string("focus on ") + names[which],
                [this, which] { m_Controls[static_cast<std::size_t>(which)]->setFocus(Qt::OtherFocusReason); }};
    }

    // Exit Program or the close box; the window is then shown again.
    Event LeaveEvent()
    {
        if (Random.Chance(50))
            return {"close box, then the window is shown again", [this] {
                        m_Window->close();
                        // The state is read before the window is shown again; afterwards a window
                        // that refused to close would look the same as one that closed. Send turns
                        // the flag into a failure.
                        m_bStayedOpen = m_Window->isVisible();
                        m_Window->show();
                        m_Window->activateWindow();
                    }};
        return {"toolbar SHUTDOWN, then the window is shown again", [this] {
                    QTest::mouseClick(m_Toolbar["SHUTDOWN"], Qt::LeftButton);
                    m_bStayedOpen = m_Window->isVisible();
                    // Only Exit Program is counted, since the last check of the test expects a
                    // settings file just when it was used at least once.
                    ++m_lShutDowns;
                    m_Window->show();
                    m_Window->activateWindow();
                }};
    }

    // --- Following what the list must hold ----------------------------------------------------

    static std::string FileKey(const std::string& Path)
    {
        // One file can be named in several ways, as rnd-link.functions leads to rnd-a.functions,
        // and the canonical path makes them one key. It also works for a file that doesn't exist.
        // If it can't be worked out, the path itself is the key.
        std::error_code ignored;
        const fs::path canonical = fs::weakly_canonical(Path, ignored);
        return canonical.empty() ? Path : canonical.string();
    }

    // Follows the desktop calls of an event, in order: a new collection empties the list, a save
    // puts the list into the document (and, when it worked, into the file), a load shows what
    // the file held when this run saved it there, else what the document holds after it.
    void FollowCalls()
    {
        // m_lCallsSeen goes on from event to event, so each call is followed once. The loop runs
        // after the event is over, so files and CollectionDocument are seen as they are at its
        // end.
        for (; m_lCallsSeen < Desktop.Calls.size(); ++m_lCallsSeen) {
            const ScriptedDesktop::Call& call = Desktop.Calls[m_lCallsSeen];
            const std::optional<std::string>& path = Desktop.Answered[m_lCallsSeen];
            switch (call.Kind) {
            case ScriptedDesktop::Input:
                // An input box stands for a new collection, so both counts go to 0 whatever was
                // answered, even nothing.
                m_lExpectedEntries = 0;
                m_lDocumentEntries = 0;
                break;
            case ScriptedDesktop::SaveFile:
                if (!path || path->empty())
                    break;
                if (call.Detail == CollectionFilter) {
                    // The document takes over the list even if the file can't be written. What the
                    // file holds is noted only when the success message comes, so until then the
                    // path waits in m_sSavedTo and a failed save leaves m_Saved as it was.
                    m_lDocumentEntries = m_lExpectedEntries;
                    m_sSavedTo = FileKey(*path);
                } else {
                    m_Saved.erase(FileKey(*path));  // a picture may now stand where a collection was
                }
                break;
            case ScriptedDesktop::Message:
                if (call.Text == "Successfully saved!")
                    m_Saved[m_sSavedTo] = m_lDocumentEntries;
                break;
            case ScriptedDesktop::OpenFile:
                if (!path || path->empty())
                    break;
                // After saving 3 entries to a file and adding 2, loading that file must bring the
                // list back to 3, and this is checked against the test's own number. For a file
                // this run didn't save, or can't read, only the document can tell, and the list
                // must match it.
                if (const auto saved = m_Saved.find(FileKey(*path)); saved != m_Saved.end())
                    m_lDocumentEntries = saved->second;
                else
                    m_lDocumentEntries = CollectionDocument ? static_cast<int>(CollectionDocument->GetData().size())
                                                            : m_lDocumentEntries;
                m_lExpectedEntries = m_lDocumentEntries;
                break;
            default:
                break;
            }
        }
    }

    // --- The run ------------------------------------------------------------------------------

    // Sends one event; false (with the failure reported) when the window did not come through.
    bool Send(const Event& Sent, uint32_t Number)
    {
        // The text is put together before sending, as the event list is still that of the events
        // before this one.
        const std::string where = "seed " + std::to_string(m_lSeed) + ", event " + std::to_string(Number) + " (" +
                                  Sent.What + ")" + RecentEvents();
        m_lModalSteps = 0;
        m_bStayedOpen = false;
        try {
            Sent.Send();
            // Work the event has put off is done here, so its effects and failures are charged to
            // this event and not to the next.
            QCoreApplication::processEvents();
        } catch (const std::exception& e) {
            ADD_FAILURE() << "an exception left a handler: " << e.what() << "\n" << where;
            return false;
        } catch (...) {
            ADD_FAILURE() << "an exception left a handler\n" << where;
            return false;
        }
        if (m_bModalThrew) {
            ADD_FAILURE() << "an exception left a modal dialog's handler\n" << where;
            return false;
        }
        // This check comes before anything that uses m_Window. The pointer is released because the
        // window is gone already, and deleting it again would crash.
        if (!m_Guard) {
            m_Window.release();  // already gone
            ADD_FAILURE() << "the window was deleted\n" << where;
            return false;
        }
        // Sending returns only after a dialog's exec() has ended, so a modal window that is still
        // active was opened without being worked to its end.
        if (QWidget* modal = QApplication::activeModalWidget()) {
            ADD_FAILURE() << "a modal dialog stayed open: " << modal->objectName().toStdString() << "\n" << where;
            return false;
        }
        if (m_bStayedOpen) {
            ADD_FAILURE() << "the window did not close\n" << where;
            return false;
        }
        if (!m_Window->isVisible()) {
            ADD_FAILURE() << "the window is no longer shown\n" << where;
            return false;
        }
        // The expected count is brought up to date before it is compared; the other way round,
        // each load or new collection would look like a failure.
        FollowCalls();
        if (EntryCount() != m_lExpectedEntries) {
            ADD_FAILURE() << "the list holds " << EntryCount() << " entries, not " << m_lExpectedEntries << "\n"
                          << where;
            return false;
        }
        // When the other window has just been activated, this turn is skipped. The event after it
        // finds the window inactive, and the branch below activates it again.
        if (m_bOtherActive) {
            m_bOtherActive = false;  // the next event is sent to the window while it is inactive
        } else if (!m_Window->isActiveWindow()) {
            m_Window->activateWindow();
            QCoreApplication::processEvents();
        }
        // An event enters the list only once it has passed, so a failure shows up to twelve good
        // events and names the failing one by itself.
        m_Recent.push_back(std::to_string(Number) + ": " + Sent.What);
        if (m_Recent.size() > 12)
            m_Recent.pop_front();
        return true;
    }

    std::string RecentEvents() const
    {
        std::string text = "\nthe events before it:";
        for (const std::string& line : m_Recent)
            text += "\n  " + line;
        return text;
    }

    // Runs Act on the next modal dialog, then closes it.
    void OnNextModal(std::function<void(QDialog&)> Act) { m_Scripted = std::move(Act); }

    // The front image's pixels that differ from the background.
    int LitPixels() const
    {
        // The count holds only while the background is black, as the test sets it, because any
        // colour other than 0 counts as lit. The mask leaves out the top byte, which is no part of
        // the colour.
        const vellumkit::gdi::ImageView image = vellumkit::gdi::FrontImage(m_Plot->WindowHandle());
        int lit = 0;
        for (int y = 0; y < image.Height; ++y)
            for (int x = 0; x < image.Width; ++x)
                lit += (image.At(x, y) & 0xFFFFFF) != 0;
        return lit;
    }

    // Names under Folder that no write of the program may leave: staging files (hidden names),
    // a folder made for a path that had none.
    std::vector<std::string> LeftBehind() const
    {
        std::vector<std::string> found;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(Folder.Path())) {
            const std::string name = entry.path().filename().string();
            // rfind with position 0 looks at the start of the name only, so a dot further on, as
            // in rnd-a.functions, doesn't count.
            if (name.rfind('.', 0) == 0 || name == "rnd-missing")
                found.push_back(entry.path().string());
        }
        return found;
    }

    // What a write gone astray would make or change, in the folders a program might write to by
    // mistake (the working folder, the temporary folder, the program's folder and its usual
    // settings folder): files of this run's names, the settings file and staging files of either.
    using Snapshot = std::map<std::string, fs::file_time_type>;
    static Snapshot AstrayFiles()
    {
        const fs::path folders[] = {fs::current_path(), fs::temp_directory_path(), ProgramFolder(),
                                    quorvane::SettingsFolder()};
        // The paths are keys, so a folder that is listed twice under the same path adds nothing.
        // The test compares two such maps, and files from earlier runs don't count unless they
        // change.
        Snapshot found;
        for (const fs::path& folder : folders) {
            std::error_code error;
            // The calls that report through an error code don't throw, so a folder that doesn't
            // exist or can't be read is passed over. Only the folder itself is searched, not the
            // folders in it.
            for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
                const std::string name = it->path().filename().string();
                for (const char* prefix : {"rnd-", ".rnd-", SettingsFileName, ".settings"})
                    if (name.rfind(prefix, 0) == 0) {
                        std::error_code ignored;
                        found[it->path().string()] = fs::last_write_time(it->path(), ignored);
                    }
            }
        }
        return found;
    }

    KeepSharedState Kept;  // made first, put back after the window has gone
    TestFolder Folder;
    // Members are made in the order they are declared: the seed is read first, Random starts from
    // it and Desktop refers to Random. Moving one above the other would use a value that isn't
    // there yet.
    uint32_t m_lSeed = EnvironmentNumber("QUORVANE_RANDOM_SEED", kSeed);
    Dice Random{m_lSeed};
    RandomDesktop Desktop{Random};

    QTimer m_Modal;
    // OnNextModal fills this, and WorkModal empties it when a dialog opens. While it is empty,
    // dialogs get random steps.
    std::function<void(QDialog&)> m_Scripted;
    int m_lModalSteps = 0;
    bool m_bModalThrew = false;

    QPointer<dlgMain> m_Guard;
    // The window owns the controls, so these pointers are good only as long as it lives.
    QAbstractItemView* m_List = nullptr;
    QWidget* m_Formula = nullptr;
    PlotArea* m_Plot = nullptr;
    QAbstractButton* m_Add = nullptr;
    QAbstractButton* m_Display = nullptr;
    QAbstractButton* m_Remove = nullptr;
    std::map<std::string, QAbstractButton*> m_Toolbar;
    std::vector<QWidget*> m_Controls;
    std::unique_ptr<QWidget> m_Other;
    bool m_bOtherActive = false;
    bool m_bStayedOpen = false;  // Exit Program or the close box did not close the window
    int m_lShutDowns = 0;

    std::unique_ptr<SelectionWitness> m_Witness;
    // This is what the list must show, and the next number is what the document holds. A load
    // copies the second into the first, a save the first into the second.
    int m_lExpectedEntries = 0;
    int m_lDocumentEntries = 0;
    std::size_t m_lCallsSeen = 0;
    std::string m_sSavedTo;
    std::map<std::string, int> m_Saved;  // file -> the entries this run saved there
    std::deque<std::string> m_Recent;

    std::unique_ptr<dlgMain> m_Window;  // goes first
};

TEST_F(WindowRandomEventsTest, ThreeThousandEventsFromAFixedSeedLeaveAWorkingWindow)
{
    // The snapshot is taken before the window is made, so a stray file written while it opens is
    // found too.
    const Snapshot astrayBefore = AstrayFiles();
    OpenWindow();
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(EntryCount(), 0);

    const uint32_t events = EnvironmentNumber("QUORVANE_RANDOM_EVENTS", kEvents);
    // Text that is no number counts as 0 and leaves the trace off.
    const bool trace = qEnvironmentVariableIntValue("QUORVANE_RANDOM_TRACE") != 0;
    std::printf("seed %u, %u events\n", m_lSeed, events);
    for (uint32_t number = 1; number <= events; ++number) {
        const Event next = NextEvent();
        if (trace) {
            std::fprintf(stderr, "%u: %s\n", number, next.What.c_str());
            // The line must be out before the event is sent; if the event crashes the program, the
            // last line printed is the one that did it.
            std::fflush(stderr);
        }
        // The run ends at the first failure. The window may be gone or out of step with the
        // counts, so later events and the closing checks would say nothing useful.
        if (!Send(next, number))
            return;
    }

    // The window still answers: sane settings applied, the view put back, a formula added and
    // displayed, and its picture drawn.
    m_Window->activateWindow();
    static_cast<void>(QTest::qWaitForWindowActive(m_Window.get()));
    // The run may have chosen any colours, even the same for both. White on black makes the drawn
    // pixels countable for LitPixels.
    LineColour = 0xFFFFFF;
    BackColour = 0x000000;
    // The script must be in place before F3 is sent, since the key press doesn't return until the
    // dialog is closed. It presses Apply itself, as WorkModal only rejects the dialog afterwards.
    OnNextModal([](QDialog& dialog) {
        const std::pair<const char*, const char*> boxes[] = {
            {"txtLeft", "-50"}, {"txtTop", "50"},  {"txtRight", "50"}, {"txtBottom", "-50"}, {"txtMinX", "-5"},
            {"txtMaxX", "5"},   {"txtMinY", "-5"}, {"txtMaxY", "5"},   {"txtResX", "30"},    {"txtResY", "30"}};
        for (const auto& [name, text] : boxes)
            if (auto* box = dialog.findChild<QLineEdit*>(QLatin1String(name)))
                box->setText(QLatin1String(text));
        // The run may have left another notation set, in which "x*y" might not be accepted.
        if (auto* infix = dialog.findChild<QAbstractButton*>(QStringLiteral("optInfix")))
            QTest::mouseClick(infix, Qt::LeftButton);
        if (auto* apply = dialog.findChild<QAbstractButton*>(QStringLiteral("cmdApply")))
            QTest::mouseClick(apply, Qt::LeftButton);
    });
    QTest::keyClick(Handle(), Qt::Key_F3);
    EXPECT_FALSE(static_cast<bool>(m_Scripted)) << "the settings dialog did not open";
    EXPECT_EQ(Notation, NT_Infix);
    m_Formula->setFocus(Qt::OtherFocusReason);
    // Ctrl+A selects what the run left in the box, so the formula replaces it instead of being
    // added to it.
    QTest::keyClick(Handle(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(m_Formula, QStringLiteral("x*y"));
    QTest::mouseClick(m_Add, Qt::LeftButton);
    m_List->setFocus(Qt::OtherFocusReason);
    // The new entry is expected at the end of the list, so the last row is made current before
    // Display is pressed.
    m_List->setCurrentIndex(m_List->model()->index(EntryCount() - 1, 0, m_List->rootIndex()));
    QTest::keyClick(Handle(), Qt::Key_5, Qt::KeypadModifier);
    // The count is taken just before Display, so only a message that Display causes fails the
    // check. The text of the last message is read only if the counts differ.
    const std::size_t messagesBefore = Desktop.Messages().size();
    QTest::mouseClick(m_Display, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(m_Window->Plotter().Formula(), "x*y");
    EXPECT_EQ(Desktop.Messages().size(), messagesBefore) << Desktop.Messages().back().Text;
    EXPECT_GT(LitPixels(), 1000);
    // The Add click above has already raised the expected count through the clicked handler. This
    // call takes in what the desktop was asked since the last event.
    FollowCalls();
    EXPECT_EQ(EntryCount(), m_lExpectedEntries);
    EXPECT_TRUE(m_Window->isVisible());

    // The image is measured in its own pixels and the widget in Qt's units, and after all the
    // drags both must still have the plot's size.
    const vellumkit::gdi::ImageView front = vellumkit::gdi::FrontImage(m_Plot->WindowHandle());
    EXPECT_EQ(front.Width, dlgMain::PlotWidth);
    EXPECT_EQ(front.Height, dlgMain::PlotHeight);
    EXPECT_EQ(m_Plot->size(), QSize(dlgMain::PlotWidth, dlgMain::PlotHeight));

    // Nothing written outside the folder, and nothing left behind in it.
    std::vector<std::string> written;
    // A path counts as written if it is new or if its time has changed. A file that has vanished
    // isn't noticed.
    for (const auto& [path, changed] : AstrayFiles())
        if (const auto before = astrayBefore.find(path); before == astrayBefore.end() || before->second != changed)
            written.push_back(path);
    EXPECT_EQ(written, std::vector<std::string>()) << "written outside the test's folder";
    EXPECT_EQ(LeftBehind(), std::vector<std::string>());
    // If the run never used Exit Program, the settings file needn't exist, so the check is left
    // out.
    if (m_lShutDowns > 0) {
        EXPECT_TRUE(fs::is_regular_file(SettingsFilePath(SettingsDir()))) << "Exit Program saves the settings";
    }
    m_Modal.stop();
}

}  // namespace
}  // namespace quorvane
