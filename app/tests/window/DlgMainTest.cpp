/*
 * Drives the main window as a user would, with clicks, keys, drags, wheel turns and toolbar
 * commands, and checks the controls, the vertices in the plotter's space, the pixels shown, the
 * files written and the message boxes. Questions, file choices and messages go through a
 * ScriptedDesktop: a test queues the answers before it triggers a command and reads the recorded
 * calls afterwards. The window comes up on the first use of Window() or of a control, so a
 * settings file or command line that start-up should read must be in place before that. Modal
 * dialogs block their caller, so WhenModal has to be armed before the command that opens one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <sys/wait.h>

#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QDialog>
#include <QFontInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolBar>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

#include <vellumkit/CSpace.h>
#include <vellumkit/gdi.h>

#include "OpenWindow.h"
#include "ScriptedDesktop.h"
#include "SharedState.h"
#include "TestFolder.h"
#include "collections/CCollectionDoc.h"
#include "plot/CPlotFunction.h"
#include "plot/modFormulaLimits.h"
#include "plot/modPlot.h"
#include "shell/modGlobals.h"
#include "shell/modMainWindow.h"
#include "shell/modSettings.h"
#include "shell/modStartUp.h"
#include "window/PlotArea.h"
#include "window/QtDesktop.h"
#include "window/QtPrinter.h"
#include "window/dlgMain.h"

namespace quorvane {
namespace {

using vellumkit::POINT3D;

// One loaded main window over a scripted desktop, with its settings in a folder of its own,
// and the window's controls by name.
class MainWindowTest : public OpenWindowTest {
protected:
    // Finds a control by object name and type. A miss is reported with the name, but EXPECT does
    // not end the test and the null pointer is returned, so a caller that may go on after a miss
    // has to check the result, as the layout test does.
    template <typename T>
    T* Control(const char* Name)
    {
        T* control = Window().findChild<T*>(QLatin1String(Name));
        EXPECT_NE(control, nullptr) << Name;
        return control;
    }
    QLineEdit* Formula() { return Control<QLineEdit>("txtFormula"); }
    // The collection list as the tests read it: rows of the view's model.
    class ListControl {
    public:
        struct Row {
            QModelIndex Index;
            QString text() const { return Index.data(Qt::DisplayRole).toString(); }
            QIcon icon() const { return Index.data(Qt::DecorationRole).value<QIcon>(); }
            QVariant data(int Role) const { return Index.data(Role); }
            // Returns the row itself, so that a test can write List()->item(0)->text() as if
            // item() gave a pointer. The temporary row lives until the end of that expression,
            // which is long enough for the call.
            const Row* operator->() const { return this; }
        };
        explicit ListControl(QListView* View) : m_View(View) {}
        // List() returns a fresh wrapper by value, and this lets it be used like a pointer. The
        // wrapper holds nothing but the view's address, which it does not own, so what it returns
        // is read from the live model at the time of the call.
        ListControl* operator->() { return this; }
        // Lets the wrapper stand where a widget is wanted, as in FocusOn(List()).
        operator QWidget*() const { return m_View; }
        int count() const { return m_View->model()->rowCount(); }
        Row item(int Number) const { return {m_View->model()->index(Number, 0)}; }
        void setCurrentRow(int Number) { m_View->setCurrentIndex(m_View->model()->index(Number, 0)); }
        int currentRow() const { return m_View->currentIndex().row(); }
        void clearSelection() { m_View->clearSelection(); }
        QWidget* viewport() const { return m_View->viewport(); }
        QRect visualItemRect(const Row& Of) const { return m_View->visualRect(Of.Index); }

    private:
        QListView* m_View;
    };
    ListControl List() { return ListControl(Control<QListView>("lvwCollection")); }
    PlotArea* Plot() { return Control<PlotArea>("picPlot"); }

    // Keys go where a person's keys go: to the window, which hands them to the focused control.
    void Key(Qt::Key Code, Qt::KeyboardModifiers Modifiers = Qt::NoModifier)
    {
        // The modifier matters as much as the code: Key_4 with KeypadModifier is the keypad's 4,
        // and without it the digit above the letters, which the plot does not react to.
        QTest::keyClick(Window().windowHandle(), Code, Modifiers);
    }
    void FocusOn(QWidget* Control)
    {
        Control->setFocus(Qt::OtherFocusReason);
        // The focus is held only while the window is active, so this also catches a window that
        // lost activation. An ASSERT in a helper leaves just the helper; the test itself goes on
        // with a failure noted.
        ASSERT_TRUE(Control->hasFocus());
    }

    // An entry for Text, added through the formula box and the Add button, then selected.
    void AddAndSelect(const QString& Text)
    {
        // Selecting goes by the last row, not by the text. If Add refuses Text, no row is appended
        // and the entry that was last before is selected, which the tests of refused formulas rely
        // on.
        Formula()->setText(Text);
        QTest::mouseClick(Control<QPushButton>("cmdAdd"), Qt::LeftButton);
        List()->setCurrentRow(List()->count() - 1);
    }
    void DisplaySelected() { QTest::mouseClick(Control<QPushButton>("cmdDisplay"), Qt::LeftButton); }
    void Toolbar(const char* Key)
    {
        // Key is the object name of the action, such as "LOAD". Triggering the action runs its
        // command directly, so the button need not be reached with the pointer. A command that
        // opens a modal dialog returns here after the dialog has closed.
        QAction* action = Window().findChild<QAction*>(QLatin1String(Key));
        ASSERT_NE(action, nullptr) << Key;
        action->trigger();
    }

    // A press, then one move step with Buttons held, over the plot area.
    void Drag(Qt::MouseButtons Buttons, Qt::KeyboardModifiers Modifiers, QPoint From, QPoint To)
    {
        // A press event names the single button that went down, while Buttons may hold several.
        // The left button is taken first, then the right, and the middle one is what remains.
        const Qt::MouseButton first = Buttons & Qt::LeftButton    ? Qt::LeftButton
                                      : Buttons & Qt::RightButton ? Qt::RightButton
                                                                  : Qt::MiddleButton;
        // The press gives the plot the position from which the next move is measured: From {100,
        // 100} and To {110, 100} make a move of 10 pixels to the right. Events are sent, not
        // posted, so they are handled before Drag returns. No release follows; the next Drag
        // starts with a press of its own.
        QMouseEvent press(QEvent::MouseButtonPress, From, Plot()->mapToGlobal(From), first, Buttons, Modifiers);
        QApplication::sendEvent(Plot(), &press);
        // A move is caused by no button, hence NoButton, but it still carries the buttons held,
        // and those decide whether it counts as a drag.
        QMouseEvent move(QEvent::MouseMove, To, Plot()->mapToGlobal(To), Qt::NoButton, Buttons, Modifiers);
        QApplication::sendEvent(Plot(), &move);
    }

    // Runs Act on the modal dialog as soon as it is shown, then closes it if Act did not.
    void WhenModal(std::function<void(QDialog&)> Act)
    {
        // A modal dialog runs an event loop of its own and does not return to the test until it
        // closes, so the work has to be done from inside that loop. The timer looks every 5 ms for
        // a visible modal dialog and hands it to Act. It must be started before the command that
        // opens the dialog; what Act captures by reference then still exists, because that command
        // does not return before the dialog is gone.
        auto* timer = new QTimer(&Window());
        timer->setInterval(5);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, Act] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr || !dialog->isVisible())
                return;
            // Stopped before Act runs, because Act may let events through, for example with
            // QTest::qWait, and the timer would then call it again on the same dialog. The timer
            // is deleted later, since deleting it here would destroy the function object that is
            // being executed.
            timer->stop();
            timer->deleteLater();
            Act(*dialog);
            if (dialog->isVisible())
                dialog->reject();
        });
        timer->start();
    }

    // The vertices as they stand after the moves, turns and zooms so far. In the picture as first
    // drawn the ends are (-1000, 0, 0) and (1000, 0, 0). Moves and zooms are read from vertex 0,
    // and turns mostly from vertex 1.
    std::vector<POINT3D> AxisX() { return Plotter().m_Space->Vertices(Plotter().Axes().hAxisX); }
    // The plot area's picture as the platform layer holds it.
    uint32_t FrontPixel(int X, int Y) { return vellumkit::gdi::FrontImage(Plot()->WindowHandle()).At(X, Y); }
    // Counts the pixels that are not black. The mask drops the top byte, which is no part of the
    // colour. The count tells how much is drawn only while the background is black, as it is by
    // default.
    int LitPixels()
    {
        const vellumkit::gdi::ImageView image = vellumkit::gdi::FrontImage(Plot()->WindowHandle());
        int lit = 0;
        for (int y = 0; y < image.Height; ++y)
            for (int x = 0; x < image.Width; ++x)
                lit += (image.At(x, y) & 0xFFFFFF) != 0;
        return lit;
    }
};

void ExpectVertex(const POINT3D& Actual, double X, double Y, double Z)
{
    // The coordinates are the result of floating-point steps, so they are compared with a small
    // tolerance instead of for equality.
    EXPECT_NEAR(Actual.x, X, 1e-9);
    EXPECT_NEAR(Actual.y, Y, 1e-9);
    EXPECT_NEAR(Actual.z, Z, 1e-9);
}

// --- The window and its controls -----------------------------------------------------------

TEST_F(MainWindowTest, WindowHasItsFixedSizeCaptionAndNoMinimiseOrMaximiseBox)
{
    EXPECT_EQ(Window().size(), QSize(764, 531));
    // Equal smallest and largest sizes are what keeps the window from being resized.
    EXPECT_EQ(Window().minimumSize(), Window().maximumSize());
    EXPECT_EQ(Window().windowTitle(), "Quorvane");
    EXPECT_FALSE(Window().windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(Window().windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(Window().windowIcon().isNull());
}

TEST_F(MainWindowTest, ControlsSitWhereTheLayoutPutsThemWithTheirTexts)
{
    struct Row {
        const char* Name;
        QRect Place;
        const char* Text;
    };
    // A null Text means that the control has no text to compare, whereas an empty one means that
    // its text must be empty, as with the formula box at start.
    const Row rows[] = {
        {"tbrTools", {0, 0, 764, 26}, nullptr},
        {"lblFunction", {12, 40, 49, 17}, "Function:"},
        {"lblZEquals", {16, 67, 21, 13}, "z = "},
        {"txtFormula", {44, 64, 233, 19}, ""},
        {"cmdAdd", {196, 88, 81, 25}, "Add"},
        {"lblCollection", {12, 128, 57, 17}, "Collection:"},
        {"lblCollCaption", {76, 128, 169, 17}, "<noname>"},
        {"lvwCollection", {12, 156, 265, 333}, nullptr},
        {"cmdDisplay", {12, 496, 77, 25}, "Display"},
        {"cmdRemove", {92, 496, 77, 25}, "Remove"},
        {"lblPlot", {292, 40, 29, 17}, "Plot:"},
        {"picPlot", {294, 64, 457, 455}, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        QWidget* control = Control<QWidget>(row.Name);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->geometry(), row.Place);
        if (row.Text == nullptr)
            continue;
        // Labels, buttons and line edits share no common text() in QWidget, so the cast finds out
        // which kind the control is before its text is read.
        if (auto* label = qobject_cast<QLabel*>(control)) {
            EXPECT_EQ(label->text(), row.Text);
        } else if (auto* button = qobject_cast<QPushButton*>(control)) {
            EXPECT_EQ(button->text(), row.Text);
        } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            EXPECT_EQ(edit->text(), row.Text);
        }
    }
    EXPECT_TRUE(Control<QPushButton>("cmdDisplay")->isDefault());
    for (const char* heading : {"lblFunction", "lblCollection", "lblPlot"})
        EXPECT_TRUE(Control<QLabel>(heading)->font().underline()) << heading;
    // QFontInfo describes the font that is really used, which can differ from the one asked for
    // when that is not installed.
    EXPECT_TRUE(QFontInfo(Formula()->font()).fixedPitch());
    EXPECT_TRUE(QFontInfo(Control<QLabel>("lblZEquals")->font()).fixedPitch());

    // Searching for QFrame also finds classes derived from it, such as QLabel and QListView.
    // Comparing the meta object leaves the plain frames, which are the three group borders. They
    // come in the order in which the window made them, and the comparison depends on that order.
    std::vector<QRect> frames;
    for (const QFrame* frame : Window().findChildren<QFrame*>(QString(), Qt::FindDirectChildrenOnly))
        if (frame->metaObject() == &QFrame::staticMetaObject)
            frames.push_back(frame->geometry());
    EXPECT_EQ(frames, (std::vector<QRect>{{8, 36, 273, 81}, {8, 124, 273, 401}, {288, 36, 469, 489}}));
}

TEST_F(MainWindowTest, ToolbarHasItsButtonsInFourGroupsWithImagesAndTooltips)
{
    // The buttons of the window's command table, an empty key for the gap before a group.
    std::vector<std::pair<std::string, std::string>> expected;
    for (const WindowCommandRow& row : WindowCommands) {
        // A row without a key has no button on the toolbar.
        if (row.Key == nullptr)
            continue;
        if (row.GroupStart)
            expected.emplace_back("", "");
        expected.emplace_back(row.Key, row.Tooltip);
    }
    const QList<QAction*> actions = Control<QToolBar>("tbrTools")->actions();
    ASSERT_EQ(static_cast<std::size_t>(actions.size()), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const QAction* action = actions[static_cast<qsizetype>(i)];
        SCOPED_TRACE(expected[i].first);
        // The empty pair stands for the separator, which has no name, tooltip or image to check.
        if (expected[i].first.empty()) {
            EXPECT_TRUE(action->isSeparator());
            continue;
        }
        EXPECT_EQ(action->objectName().toStdString(), expected[i].first);
        EXPECT_EQ(action->toolTip().toStdString(), expected[i].second);
        EXPECT_TRUE(action->text().isEmpty());
        // An icon can exist without any image behind it; asking for a pixmap of 16 x 16 shows that
        // the picture was really loaded.
        EXPECT_FALSE(action->icon().pixmap(16, 16).isNull());
    }
}

TEST_F(MainWindowTest, NothingIsPlottedAtStartButTheBackground)
{
    // Written before the first Plot() call, which brings up the window and with it reads the file.
    // 65280 is 0x00FF00, pure green, which can be confused neither with the default black nor with
    // a plotted line.
    Folder.Write(SettingsFileName,
                 "<Root><Settings><LastOpen></LastOpen><Plot><LineColour>255</LineColour><BackColour>65280"
                 "</BackColour></Plot><Parser><Notation>Infix</Notation></Parser></Settings></Root>");
    const QImage shown = Plot()->grab().toImage();
    EXPECT_EQ(shown.pixelColor(10, 10), QColor(0, 255, 0));
    // The plot area is 457 x 455 pixels, so (228, 227) is its middle, where the axes would cross
    // if they were drawn.
    EXPECT_EQ(shown.pixelColor(228, 227), QColor(0, 255, 0)) << "no axes before the first Display";
    EXPECT_EQ(Plotter().hGrid(), 0);
}

// --- Add, Display, Remove ------------------------------------------------------------------

TEST_F(MainWindowTest, AddThenDisplayPlotsTheEntryAgain)
{
    AddAndSelect("x*y");
    ASSERT_EQ(List()->count(), 1);
    EXPECT_EQ(List()->item(0)->text(), "z = x*y");
    EXPECT_FALSE(List()->item(0)->icon().isNull());
    EXPECT_FALSE(List()->item(0)->data(Qt::UserRole).toString().isEmpty());
    EXPECT_EQ(Plotter().Formula(), "") << "Add plots nothing";

    // The text in the box now differs from the selected entry, which shows that Display goes by
    // the list and not by what is typed.
    Formula()->setText("typed over");
    DisplaySelected();
    EXPECT_EQ(Plotter().Formula(), "x*y");
    EXPECT_EQ(Formula()->text(), "x*y") << "the displayed entry replaces the typed text";
    EXPECT_GT(LitPixels(), 1000);
    EXPECT_TRUE(Desktop.Messages().empty());
}

TEST_F(MainWindowTest, EntriesGetKeysOfTheirOwn)
{
    // The same formula twenty times, so that a key derived from the text alone would repeat and
    // the set below would be smaller than 20.
    for (int i = 0; i < 20; ++i)
        AddAndSelect("x");
    QSet<QString> keys;
    for (int row = 0; row < List()->count(); ++row)
        keys.insert(List()->item(row)->data(Qt::UserRole).toString());
    EXPECT_EQ(keys.size(), 20);
}

TEST_F(MainWindowTest, EnterWithoutASelectedEntryPlotsNothingAndKeepsTheText)
{
    AddAndSelect("SIN(x)");
    // AddAndSelect leaves the new entry selected; without this line Enter would plot it, as the
    // next test shows.
    List()->clearSelection();
    FocusOn(Formula());
    Formula()->setText("x+y");
    // Return in the box presses the window's default button, Display, which has nothing to plot
    // without a selection.
    Key(Qt::Key_Return);
    EXPECT_EQ(Plotter().Formula(), "");
    EXPECT_EQ(Formula()->text(), "x+y");
}

TEST_F(MainWindowTest, EnterWithASelectedEntryPlotsItAndReplacesTheText)
{
    AddAndSelect("SIN(x)");
    FocusOn(Formula());
    Formula()->setText("x+y");
    Key(Qt::Key_Return);
    EXPECT_EQ(Plotter().Formula(), "SIN(x)");
    EXPECT_EQ(Formula()->text(), "SIN(x)");
}

TEST_F(MainWindowTest, EnterOnAnotherButtonClicksThatButton)
{
    AddAndSelect("SIN(x)");
    // A push button that has the focus takes Return for itself, ahead of the window's default
    // button. The entry is therefore removed and not displayed.
    FocusOn(Control<QPushButton>("cmdRemove"));
    Key(Qt::Key_Return);
    EXPECT_EQ(List()->count(), 0);
    EXPECT_EQ(Plotter().Formula(), "");
}

TEST_F(MainWindowTest, DoubleClickDisplaysTheEntry)
{
    AddAndSelect("x-y");
    List()->clearSelection();
    QWidget* viewport = List()->viewport();
    // An item view gets its mouse events on its viewport, so both the position and the receiver of
    // the events belong to the viewport and not to the list.
    const QPointF at = List()->visualItemRect(List()->item(0)).center();
    // press, release, the second press that the platform reports as a double click, release
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                              QEvent::MouseButtonRelease}) {
        // The buttons held are those after the event: a release of the only button leaves none,
        // while both kinds of press report the left one.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    }
    EXPECT_EQ(Plotter().Formula(), "x-y");
}

TEST_F(MainWindowTest, RemoveTakesOnlyTheSelectedEntry)
{
    AddAndSelect("x");
    AddAndSelect("y");
    List()->setCurrentRow(0);
    QTest::mouseClick(Control<QPushButton>("cmdRemove"), Qt::LeftButton);
    ASSERT_EQ(List()->count(), 1);
    EXPECT_EQ(List()->item(0)->text(), "z = y");
    // clearSelection() leaves the view's current row where it is, so a Remove that went by the
    // current row would take the remaining entry. The count staying at 1 shows that it goes by the
    // selection.
    List()->clearSelection();
    QTest::mouseClick(Control<QPushButton>("cmdRemove"), Qt::LeftButton);
    EXPECT_EQ(List()->count(), 1);
}

TEST_F(MainWindowTest, DegreeSignTypedInTheBoxIsTheXorOperator)
{
    FocusOn(Formula());
    // Typed with key events instead of setText, so that the character takes the way it takes from
    // a keyboard.
    QTest::keyClicks(Formula(), QString::fromUtf8("x\u00B0y"));
    QTest::mouseClick(Control<QPushButton>("cmdAdd"), Qt::LeftButton);
    List()->setCurrentRow(0);
    DisplaySelected();
    // The plotter holds formulas in a one-byte code page, in which the degree sign U+00B0 is the
    // single byte 0xB0.
    EXPECT_EQ(Plotter().Formula(), "x\xB0y");
    EXPECT_TRUE(Desktop.Messages().empty());
}

TEST_F(MainWindowTest, FormulaWithACharacterOutsideTheCodePageIsRefusedByName)
{
    AddAndSelect("x*y");
    DisplaySelected();
    // The first character lies above U+FFFF and takes two units in a QString; the message has to
    // name it as the one code point U+1F600 and not as its two halves. The others fit in a single
    // unit but are not in the code page.
    const struct {
        const char* Typed;
        const char* Named;
    } cases[] = {{"x*y\U0001F600", "U+1F600"}, {"\u221Ax", "U+221A"}, {"x\u2264y", "U+2264"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Named);
        Desktop.Calls.clear();
        // Add refuses the text, so the last entry, which gets selected, is still "x*y". Display
        // then draws that again without a message, and the single message counted below is the one
        // from Add.
        AddAndSelect(QString::fromUtf8(c.Typed));
        DisplaySelected();
        const auto messages = Desktop.Messages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].Title, "Error!");
        EXPECT_EQ(messages[0].Icon, MI_Error);
        EXPECT_NE(messages[0].Text.find(c.Named), std::string::npos) << messages[0].Text;
        // With position 0, rfind looks at the start of the text alone, so this asks whether the
        // message begins with these words.
        EXPECT_EQ(messages[0].Text.rfind("An error has occurred in ", 0), 0u);
        EXPECT_EQ(Plotter().Formula(), "x*y") << "the plot stays as it was";
    }
}

TEST_F(MainWindowTest, ShortEntryFromAFileDisplaysTheEmptyFormula)
{
    CCollectionDoc document;
    // Display drops the leading "z = " of an entry: "z = x" gives "x". "z =" and "ab" are shorter
    // than that prefix and leave nothing to plot.
    document.SetData({"z =", "ab", "z = x"});
    ASSERT_TRUE(document.Save(Folder / "short.functions"));
    SetCommandLineText(Folder / "short.functions");
    ASSERT_EQ(List()->count(), 3);
    // A real formula goes first, so that there is a mesh for the empty formula to take away.
    List()->setCurrentRow(2);
    DisplaySelected();
    List()->setCurrentRow(1);
    DisplaySelected();
    EXPECT_EQ(Plotter().Formula(), "");
    EXPECT_FALSE(Plotter().m_Space->InUse(Plotter().hGrid())) << "the mesh is gone, the axes stay";
    EXPECT_TRUE(Plotter().m_Space->InUse(Plotter().Axes().hAxisX));
    EXPECT_TRUE(Window().isVisible());
    EXPECT_TRUE(Desktop.Messages().empty());
}

// --- Errors ---------------------------------------------------------------------------------

TEST_F(MainWindowTest, ParseErrorShowsExactlyOneMessageBox)
{
    // Two operands without an operator between them. The parser fails, but drawing still goes on,
    // and none of the steps after the failure may add a second box.
    AddAndSelect("x y");
    DisplaySelected();
    const auto messages = Desktop.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(
        messages[0].Text,
        "An error has occurred in CPlotFunction::Parser::Parse\r\nError in function: Function contains invalid term.");
    EXPECT_EQ(messages[0].Title, "Error!");
    EXPECT_EQ(messages[0].Icon, MI_Error);
    EXPECT_GT(LitPixels(), 0) << "the flat mesh and the axes are still drawn";
}

TEST_F(MainWindowTest, OverflowingFormulaShowsAnErrorAndTheWindowGoesOn)
{
    // With x and y from -5 to 5, x*y reaches 25 and EXP of that is about 7.2E10, a height that the
    // space cannot draw.
    AddAndSelect("EXP(x*y)");
    DisplaySelected();
    const auto messages = Desktop.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Title, "Error!");
    EXPECT_EQ(messages[0].Text.rfind("An error has occurred in ", 0), 0u) << messages[0].Text;

    // The rest shows that the failed drawing left nothing behind that disturbs the next formula:
    // it is plotted without a message, and a turn by key works on it.
    Desktop.Calls.clear();
    AddAndSelect("x*y");
    DisplaySelected();
    EXPECT_EQ(Plotter().Formula(), "x*y");
    EXPECT_TRUE(Desktop.Messages().empty());
    FocusOn(List());
    Key(Qt::Key_8, Qt::KeypadModifier);
    EXPECT_TRUE(Window().isVisible());
}

// --- Keys -------------------------------------------------------------------------------------

TEST_F(MainWindowTest, ArrowsInTheFormulaBoxMoveTheCaretNotThePictureButF5Repaints)
{
    AddAndSelect("x*y");
    DisplaySelected();
    FocusOn(Formula());
    Formula()->setText("x*y");
    Formula()->setCursorPosition(3);
    const std::vector<POINT3D> before = AxisX();
    Key(Qt::Key_Left);
    Key(Qt::Key_Up);
    // The caret went from 3 to 2 with Left. Up means nothing in a box of one line, but it must not
    // reach the plot as a move either, which the unchanged axis shows.
    EXPECT_EQ(Formula()->cursorPosition(), 2);
    ExpectVertex(AxisX()[0], before[0].x, before[0].y, before[0].z);

    PlotLook look = Plotter().Look();
    look.BackColour = 0x0000FF;  // red: only a repaint shows it
    // SetLook changes the values without painting, so the front picture keeps the old background
    // until F5. Colours of the look hold red in the lowest byte, pixels of the front image hold it
    // in the highest; hence 0x0000FF here and 0xFF0000 in the checks.
    Plotter().SetLook(look);
    EXPECT_NE(FrontPixel(2, 2) & 0xFFFFFF, 0xFF0000u);
    Key(Qt::Key_F5);
    EXPECT_EQ(FrontPixel(2, 2) & 0xFFFFFF, 0xFF0000u);
}

TEST_F(MainWindowTest, PlotKeysMoveTurnAndZoomOutsideTheFormulaBox)
{
    AddAndSelect("x*y");
    DisplaySelected();
    FocusOn(List());
    // Page Up adds 0.5 to z. Keypad star multiplies all coordinates by 1.5, so (-1000, 0, 0.5)
    // becomes (-1500, 0, 0.75), and keypad slash divides by the same factor.
    Key(Qt::Key_PageUp);
    ExpectVertex(AxisX()[0], -1000, 0, 0.5);
    Key(Qt::Key_Asterisk, Qt::KeypadModifier);
    ExpectVertex(AxisX()[0], -1500, 0, 0.75);
    Key(Qt::Key_Slash, Qt::KeypadModifier);
    ExpectVertex(AxisX()[0], -1000, 0, 0.5);
}

TEST_F(MainWindowTest, KeypadDigitsTurnButTheDigitsAboveTheLettersDoNot)
{
    AddAndSelect("x*y");
    DisplaySelected();
    FocusOn(Plot());
    // The digit above the letters comes first and leaves the axis as built, so the turn measured
    // afterwards is the keypad's alone.
    Key(Qt::Key_4);
    ExpectVertex(AxisX()[1], 1000, 0, 0);
    Key(Qt::Key_4, Qt::KeypadModifier);
    const POINT3D turned = AxisX()[1];
    // One key press turns by 10 degrees about the y axis: the end at x = 1000 goes to about 984.8
    // in x and 173.6 in z. The direction is left open here by taking the absolute value of z.
    EXPECT_NEAR(turned.x, 1000 * std::cos(10 * M_PI / 180), 1e-6);
    EXPECT_NEAR(std::abs(turned.z), 1000 * std::sin(10 * M_PI / 180), 1e-6);
}

TEST_F(MainWindowTest, KeypadFiveResetsEveryTurnAndZoom)
{
    AddAndSelect("x*y");
    DisplaySelected();
    FocusOn(List());
    for (Qt::Key key : {Qt::Key_8, Qt::Key_6, Qt::Key_7, Qt::Key_Asterisk})
        Key(key, Qt::KeypadModifier);
    Key(Qt::Key_Right);
    // Makes sure that the keys did change the picture; otherwise the reset below would be proved
    // by an axis that had not moved.
    ASSERT_GT(std::abs(AxisX()[0].y), 1);
    Key(Qt::Key_5, Qt::KeypadModifier);
    ExpectVertex(AxisX()[0], -1000, 0, 0);
    ExpectVertex(AxisX()[1], 1000, 0, 0);
    EXPECT_EQ(Plotter().Formula(), "x*y");
}

TEST_F(MainWindowTest, KeysReachTheFocusedControlAfterTheWindow)
{
    AddAndSelect("x");
    AddAndSelect("y");
    AddAndSelect("x*y");
    List()->setCurrentRow(2);
    DisplaySelected();
    FocusOn(List());
    // One key does two things: the window moves the picture by 0.5 in y, and the list then goes
    // from row 2 to row 1. A window that swallowed the key would leave the row at 2.
    Key(Qt::Key_Up);
    EXPECT_EQ(List()->currentRow(), 1) << "the list still moves its selection";
    ExpectVertex(AxisX()[0], -1000, 0.5, 0);
}

// --- Pointer drags over the plot ---------------------------------------------------------------

TEST_F(MainWindowTest, LeftDragMovesInXAndYByAFifth)
{
    AddAndSelect("x*y");
    DisplaySelected();
    // 10 pixels to the right, a fifth of that in x: -1000 + 2 = -998.
    Drag(Qt::LeftButton, Qt::NoModifier, {100, 100}, {110, 100});
    ExpectVertex(AxisX()[0], -998, 0, 0);
}

TEST_F(MainWindowTest, RightDragUpwardMovesInZByAQuarter)
{
    AddAndSelect("x*y");
    DisplaySelected();
    // Pixel rows count downward, so going from 100 to 92 is 8 pixels up, and a quarter of that
    // raises z by 2.
    Drag(Qt::RightButton, Qt::NoModifier, {100, 100}, {100, 92});
    ExpectVertex(AxisX()[0], -1000, 0, 2);
}

TEST_F(MainWindowTest, CtrlLeftDragTurnsAboutY)
{
    AddAndSelect("x*y");
    DisplaySelected();
    // With Ctrl held a pixel is a degree: 10 pixels to the left here and 10 to the right below.
    // One of the two is a turn of -10 degrees, which comes out as 350.
    Drag(Qt::LeftButton, Qt::ControlModifier, {100, 100}, {90, 100});
    const POINT3D left = AxisX()[1];
    // Without the reset the second drag would turn back the first, and the axis would end where it
    // started instead of on the other side.
    Key(Qt::Key_5, Qt::KeypadModifier);  // the picture as it was built
    Drag(Qt::LeftButton, Qt::ControlModifier, {100, 100}, {110, 100});
    const POINT3D right = AxisX()[1];
    EXPECT_NEAR(left.x, 1000 * std::cos(10 * M_PI / 180), 1e-6);
    EXPECT_NEAR(right.x, left.x, 1e-9);
    EXPECT_NEAR(right.z, -left.z, 1e-9) << "350 degrees is 10 the other way";
    EXPECT_GT(std::abs(left.z), 100);
}

TEST_F(MainWindowTest, MovingWithoutAButtonKeepsTheLastPosition)
{
    AddAndSelect("x*y");
    DisplaySelected();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(100, 100), Plot()->mapToGlobal(QPointF(100, 100)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Plot(), &press);
    // No button is held, so this move must neither shift the picture nor be remembered. The next
    // drag goes to 105 and is measured from the press at 100: 5 pixels, a fifth of which is 1,
    // giving -999. Measured from 300 it would be -39 and give -1039.
    QMouseEvent hover(QEvent::MouseMove, QPointF(300, 300), Plot()->mapToGlobal(QPointF(300, 300)), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(Plot(), &hover);
    ExpectVertex(AxisX()[0], -1000, 0, 0);
    QMouseEvent drag(QEvent::MouseMove, QPointF(105, 100), Plot()->mapToGlobal(QPointF(105, 100)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Plot(), &drag);
    ExpectVertex(AxisX()[0], -999, 0, 0);
}

TEST_F(MainWindowTest, DraggingAfterTheMeshWasRemovedStillMovesTheAxes)
{
    AddAndSelect("x*y");
    DisplaySelected();
    // The added entry has changed the collection, so CLEAR asks whether to save it first; the
    // answer has to be queued before the command runs.
    Desktop.SaveQuestionAnswers.push_back(SA_Discard);
    Toolbar("CLEAR");  // the name prompt is cancelled
    // The mesh is gone, yet a drag moves the mesh and the axes together. It has to pass over the
    // missing mesh without an error and still move the axes.
    Drag(Qt::LeftButton, Qt::NoModifier, {100, 100}, {110, 100});
    ExpectVertex(AxisX()[0], -998, 0, 0);
    EXPECT_TRUE(Desktop.Messages().empty());
}

// --- Leaving -------------------------------------------------------------------------------------

TEST_F(MainWindowTest, ExitProgramSavesTheSettingsAndCloses)
{
    // Brings the window up first. Start-up sets LineColour from the settings or the defaults and
    // would otherwise overwrite the value given on the next line.
    Window();
    LineColour = 255;
    Toolbar("SHUTDOWN");
    EXPECT_FALSE(Window().isVisible());
    const std::string saved = ReadBytes(SettingsFilePath(Folder.Path()));
    EXPECT_NE(saved.find("<LineColour>255</LineColour>"), std::string::npos) << saved;
}

TEST_F(MainWindowTest, CloseBoxEndsWithoutSaving)
{
    // As in the test above, the window has to be up before LineColour is changed. The changed
    // value gives it something that it would lose by not saving.
    Window();
    LineColour = 255;
    Window().close();
    EXPECT_FALSE(Window().isVisible());
    EXPECT_TRUE(ReadBytes(SettingsFilePath(Folder.Path())).empty());
}

TEST_F(MainWindowTest, ExitProgramAndTheCloseBoxAskBeforeThrowingAChangedCollectionAway)
{
    // The box that follows the attempt to save: none when no attempt was made, else one that
    // reports success or failure.
    enum class Box { None, Saved, SaveFailed };
    // A row of the decision table: Changed and Answer are what the test sets up, the remaining
    // fields what must follow. A reply is scripted in the unchanged rows too, where it must stay
    // unused.
    struct Case {
        const char* Name;
        bool Changed;
        SaveReply Answer;
        bool Asked;
        Box Shown;
        bool Written;  // the list reached the chosen file
        bool Closes;
    };
    const Case cases[] = {
        // unchanged: nothing is asked, whatever the answer would have been
        {"unchanged, Save", false, SaveReply::Save, false, Box::None, false, true},
        {"unchanged, Discard", false, SaveReply::Discard, false, Box::None, false, true},
        {"unchanged, Cancel", false, SaveReply::Cancel, false, Box::None, false, true},
        {"unchanged, save dialog cancelled", false, SaveReply::SaveDialogCancelled, false, Box::None, false, true},
        {"unchanged, save fails", false, SaveReply::SaveFails, false, Box::None, false, true},
        // changed: only a save that worked or a discard lets the window close
        {"changed, Save", true, SaveReply::Save, true, Box::Saved, true, true},
        {"changed, Discard", true, SaveReply::Discard, true, Box::None, false, true},
        {"changed, Cancel", true, SaveReply::Cancel, true, Box::None, false, false},
        {"changed, save dialog cancelled", true, SaveReply::SaveDialogCancelled, true, Box::None, false, false},
        {"changed, save fails", true, SaveReply::SaveFails, true, Box::SaveFailed, false, false},
    };
    struct Leave {
        const char* Name;
        bool ExitProgram;  // else the close box, which saves no settings
    };
    const Leave leaves[] = {{"Exit Program", true}, {"close box", false}};
    const std::string keptPath = Folder / "kept.functions";
    // The folder in this path is not created, so the save fails when the file is opened, with the
    // system's text that appears in the expected box.
    const std::string failingPath = Folder / "missing-folder/kept.functions";
    const std::string settingsPath = SettingsFilePath(Folder.Path());

    for (const Leave& leave : leaves) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(leave.Name) + ", " + c.Name);
            // The files of the case before have to go before the new window is made: it reads the
            // settings when it is built, and a file left behind would also satisfy the checks for
            // what this case wrote.
            std::filesystem::remove(keptPath);
            std::filesystem::remove(settingsPath);
            // A desktop and a window of its own for each of the 20 runs (two ways to leave, ten
            // cases), so that neither unused answers nor the mark of a changed collection carries
            // over.
            ScriptedDesktop desktop;
            dlgMain window(desktop, Folder.Path());
            window.show();
            if (c.Changed) {
                window.findChild<QLineEdit*>(QStringLiteral("txtFormula"))->setText(QStringLiteral("x*y"));
                QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("cmdAdd")), Qt::LeftButton);
            }
            ScriptSaveReply(desktop, c.Answer, keptPath, failingPath);
            LineColour = 255;  // a value of this run, which only written settings keep

            if (leave.ExitProgram)
                window.findChild<QAction*>(QStringLiteral("SHUTDOWN"))->trigger();
            else
                window.close();

            // Exit Program ends by closing the window, so both the command and the close could put
            // the question. Counting the calls shows that it comes a single time.
            const auto questions = desktop.CallsOf(ScriptedDesktop::SaveQuestion);
            ASSERT_EQ(questions.size(), c.Asked ? 1u : 0u) << "asked once, also when Exit Program closes";
            if (c.Asked) {
                EXPECT_EQ(questions[0].Text, "Save the changes to the collection \"<noname>\"?");
                EXPECT_EQ(questions[0].Title, "Quorvane");
            }
            ASSERT_EQ(std::filesystem::exists(keptPath), c.Written);
            if (c.Written) {
                const std::string bytes = ReadBytes(keptPath);
                // The first 216 bytes of a collection file are its header. The entries follow, and
                // the last one has no terminator, so the rest is exactly the one entry. The size
                // is asserted first because substr throws when it starts beyond the end.
                ASSERT_GE(bytes.size(), 216u);
                EXPECT_EQ(bytes.substr(216), "z = x*y");
            }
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

            EXPECT_EQ(window.isVisible(), !c.Closes);
            EXPECT_EQ(window.findChild<QListView*>(QStringLiteral("lvwCollection"))->model()->rowCount(),
                      c.Changed ? 1 : 0)
                << "the list as it was";
            // The settings are written when Exit Program really ends the program. After Cancel, or
            // after a save that failed, the window stays and no file may appear.
            const bool settingsWritten = leave.ExitProgram && c.Closes;
            ASSERT_EQ(std::filesystem::exists(settingsPath), settingsWritten) << "only Exit Program, when it ends";
            if (settingsWritten) {
                EXPECT_NE(ReadBytes(settingsPath).find("<LineColour>255</LineColour>"), std::string::npos);
            }
        }
    }
}

TEST_F(MainWindowTest, AddAndRemoveChangeTheCollectionLoadSaveAndClearMakeItUnchanged)
{
    // Whether the close box asks now. A question is answered Cancel and keeps the window; a
    // window that closed without one is shown again.
    const auto closeBoxAsks = [&] {
        const std::size_t before = Desktop.CallsOf(ScriptedDesktop::SaveQuestion).size();
        // assign replaces the queue instead of adding to it. When the close box does not ask, the
        // answer stays unused, and with push_back such leftovers would be given to later
        // questions.
        Desktop.SaveQuestionAnswers.assign(1, SA_Cancel);
        Window().close();
        const bool asked = Desktop.CallsOf(ScriptedDesktop::SaveQuestion).size() > before;
        // As the answer is Cancel, the window stays open exactly when it asked. If it did not ask,
        // it closed, and it is shown again so that the test can go on.
        EXPECT_EQ(Window().isVisible(), asked);
        Window().show();
        return asked;
    };
    const auto discardAndRun = [&](const char* Key) {
        // Set before the command, as LOAD and CLEAR put the question while the collection has
        // unsaved changes.
        Desktop.SaveQuestionAnswers.assign(1, SA_Discard);
        Toolbar(Key);
    };
    const std::string saved = Folder / "saved.functions";

    EXPECT_FALSE(closeBoxAsks()) << "at start";
    AddAndSelect("x");
    EXPECT_TRUE(closeBoxAsks()) << "after Add";
    Desktop.SaveFileAnswers.push_back(saved);
    Toolbar("SAVE");
    EXPECT_FALSE(closeBoxAsks()) << "after a save";
    List()->setCurrentRow(0);
    QTest::mouseClick(Control<QPushButton>("cmdRemove"), Qt::LeftButton);
    ASSERT_EQ(List()->count(), 0);
    EXPECT_TRUE(closeBoxAsks()) << "after Remove";
    Desktop.OpenFileAnswers.push_back(saved);
    discardAndRun("LOAD");
    ASSERT_EQ(List()->count(), 1);
    EXPECT_FALSE(closeBoxAsks()) << "after a load";
    AddAndSelect("y");
    discardAndRun("CLEAR");
    EXPECT_FALSE(closeBoxAsks()) << "after a clear";
    AddAndSelect("z");
    // The added entry is discarded before the file is tried. The load then fails, yet the
    // collection counts as unchanged, because there is nothing left that could be lost.
    Desktop.OpenFileAnswers.push_back(Folder / "missing.functions");
    discardAndRun("LOAD");
    EXPECT_FALSE(closeBoxAsks()) << "after a load that could not read its file";
}

TEST_F(MainWindowTest, DesktopsSaveQuestionOffersSaveDiscardAndCancelWithSaveTheDefault)
{
    // The real desktop instead of the scripted one, since the message box itself is under test
    // here. It is opened over the main window.
    QtDesktop desktop(&Window());
    struct Case {
        const char* Name;
        std::function<void(QMessageBox&)> Act;
        SaveAnswer Expected;
    };
    // Enter must take Save, while Escape and closing the box must both come out as Cancel, so that
    // leaving the question without a choice cannot throw the collection away.
    const Case cases[] = {
        {"Save", [](QMessageBox& Box) { Box.button(QMessageBox::Save)->click(); }, SA_Save},
        {"Discard", [](QMessageBox& Box) { Box.button(QMessageBox::Discard)->click(); }, SA_Discard},
        {"Cancel", [](QMessageBox& Box) { Box.button(QMessageBox::Cancel)->click(); }, SA_Cancel},
        {"Enter takes the default", [](QMessageBox& Box) { QTest::keyClick(&Box, Qt::Key_Return); }, SA_Save},
        {"Escape", [](QMessageBox& Box) { QTest::keyClick(&Box, Qt::Key_Escape); }, SA_Cancel},
        {"closed", [](QMessageBox& Box) { Box.close(); }, SA_Cancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        bool seen = false;
        WhenModal([&](QDialog& Dialog) {
            auto* box = qobject_cast<QMessageBox*>(&Dialog);
            // An ASSERT inside the lambda leaves just the lambda. WhenModal then closes the
            // dialog, so AskToSave still returns.
            ASSERT_NE(box, nullptr);
            // Shows afterwards that the box appeared at all; the checks in here would otherwise be
            // skipped without a failure.
            seen = true;
            EXPECT_EQ(box->windowTitle(), "Quorvane");
            EXPECT_EQ(box->text(), QString::fromUtf8("Save the changes to the collection \"Caf\u00e9\"?"));
            EXPECT_EQ(box->icon(), QMessageBox::Question);
            EXPECT_EQ(box->standardButtons(), QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
            EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::Save));
            EXPECT_EQ(box->escapeButton(), box->button(QMessageBox::Cancel));
            c.Act(*box);
        });
        // The desktop takes text in the one-byte code page, where the accented e is the byte 0xE9.
        // The box has to show it as the character U+00E9, as checked above.
        EXPECT_EQ(desktop.AskToSave("Save the changes to the collection \"Caf\xE9\"?", "Quorvane"), c.Expected);
        EXPECT_TRUE(seen);
    }
}

// --- Collection commands ------------------------------------------------------------------------

TEST_F(MainWindowTest, SaveWritesTheListUnderTheCollectionName)
{
    AddAndSelect("x");
    AddAndSelect("x*y");
    const std::string path = Folder / "test.functions";
    Desktop.SaveFileAnswers.push_back(path);
    Toolbar("SAVE");
    const auto messages = Desktop.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Text, "Successfully saved!");
    const std::string bytes = ReadBytes(path);
    // After the 216 bytes of the header come "z = x" with 5 bytes, a 0 byte that separates the
    // entries, and "z = x*y" with 7, which makes 13.
    ASSERT_EQ(bytes.size(), 216u + 13u);
    // The literal holds a 0 byte, so its length has to be given; without it the string would end
    // after "z = x".
    EXPECT_EQ(bytes.substr(216), std::string("z = x\0z = x*y", 13));
    CCollectionDoc reread;
    ASSERT_TRUE(reread.Load(path));
    EXPECT_EQ(reread.Title(), "<noname>");
}

TEST_F(MainWindowTest, LoadFillsTheListAndTheNameAlsoAfterAShortFile)
{
    CCollectionDoc document;
    document.SetTitle("Waves");
    document.SetData({"z = SIN(x)", "z = COS(y)"});
    ASSERT_TRUE(document.Save(Folder / "waves.functions"));
    Desktop.OpenFileAnswers.push_back(Folder / "waves.functions");
    Toolbar("LOAD");
    ASSERT_EQ(List()->count(), 2);
    EXPECT_EQ(List()->item(1)->text(), "z = COS(y)");
    EXPECT_EQ(Control<QLabel>("lblCollCaption")->text(), "Waves");
    EXPECT_EQ(LastOpen, Folder / "waves.functions");

    // 100 bytes are fewer than the 216 of the header, so the file cannot be read. List and name
    // stay as they were, while LastOpen still takes the new path.
    const std::string shortFile = Folder.Write("short.functions", std::string(100, 'x'));
    Desktop.OpenFileAnswers.push_back(shortFile);
    Toolbar("LOAD");
    EXPECT_EQ(List()->count(), 2) << "the document's list as it was";
    EXPECT_EQ(Control<QLabel>("lblCollCaption")->text(), "Waves");
    EXPECT_EQ(LastOpen, shortFile);
}

TEST_F(MainWindowTest, CollectionOpenedLastIsOpenedAtStart)
{
    CCollectionDoc document;
    document.SetTitle("Kept");
    document.SetData({"z = x"});
    ASSERT_TRUE(document.Save(Folder / "kept.functions"));
    // The file has to be there before the List() call below brings up the window. Opening the
    // collection at start goes without any call on the desktop, neither a message nor a question.
    Folder.Write(SettingsFileName, "<Root><Settings><LastOpen>" + (Folder / "kept.functions") +
                                       "</LastOpen><Plot><LineColour>16777215</LineColour><BackColour>0"
                                       "</BackColour></Plot><Parser><Notation>Infix</Notation></Parser>"
                                       "</Settings></Root>");
    EXPECT_EQ(List()->count(), 1);
    EXPECT_EQ(Control<QLabel>("lblCollCaption")->text(), "Kept");
    EXPECT_TRUE(Desktop.Calls.empty());
}

TEST_F(MainWindowTest, AHundredThousandEntriesOpenWholeWithKeysOfTheirOwn)
{
    // Each fresh key was once compared with every row: this took a quarter of an hour.
    constexpr int kEntries = 100'000;
    std::vector<std::string> texts;
    for (int i = 0; i < kEntries; ++i)
        texts.push_back("z = x*y+" + std::to_string(i));
    CCollectionDoc document;
    document.SetData(texts);
    ASSERT_TRUE(document.Save(Folder / "big.functions"));
    Desktop.OpenFileAnswers.push_back(Folder / "big.functions");
    Toolbar("LOAD");
    ASSERT_EQ(List()->count(), kEntries);
    EXPECT_EQ(List()->item(0)->text(), "z = x*y+0");
    EXPECT_EQ(List()->item(kEntries - 1)->text(), "z = x*y+99999");
    // A set drops repeated keys, so its size equals the number of entries only if no two keys are
    // the same. It also finds this out quickly, without comparing each row with all the others.
    std::set<QString> keys;
    for (int row = 0; row < kEntries; ++row)
        keys.insert(List()->item(row)->data(Qt::UserRole).toString());
    EXPECT_EQ(keys.size(), static_cast<std::size_t>(kEntries));

    // The last entry displays, and the list saves back as it was read.
    List()->setCurrentRow(kEntries - 1);
    DisplaySelected();
    EXPECT_EQ(Plotter().Formula(), "x*y+99999");
    Desktop.SaveFileAnswers.push_back(Folder / "again.functions");
    Toolbar("SAVE");
    // The comparison starts behind the 216-byte header and so covers the entries alone.
    EXPECT_EQ(ReadBytes(Folder / "again.functions").substr(216), ReadBytes(Folder / "big.functions").substr(216));
}

TEST_F(MainWindowTest, AnEntryOfFiftyMegabytesShowsCutAndSavesWhole)
{
    // 50 << 20 is 52,428,800 characters behind the "z = ". The second, short entry shows that what
    // follows the huge one is read and saved correctly too.
    const std::string huge = "z = " + std::string(50u << 20, 'x');
    CCollectionDoc document;
    document.SetData({huge, "z = x*y"});
    ASSERT_TRUE(document.Save(Folder / "huge.functions"));
    Desktop.OpenFileAnswers.push_back(Folder / "huge.functions");
    Toolbar("LOAD");
    ASSERT_EQ(List()->count(), 2);
    const QString shown = List()->item(0)->text();
    EXPECT_EQ(shown.size(), 1001) << "a thousand characters and the ellipsis";
    EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
    // Paints at once instead of with the next events, so that drawing the shortened entry is part
    // of the test.
    Window().repaint();
    Desktop.SaveFileAnswers.push_back(Folder / "again.functions");
    Toolbar("SAVE");
    // Compared inside EXPECT_TRUE, because EXPECT_EQ would print both strings of fifty megabytes
    // if they differed.
    EXPECT_TRUE(ReadBytes(Folder / "again.functions").substr(216) == huge + '\0' + "z = x*y")
        << "the whole entry, not what the list shows";
}

// Fifty megabytes of 0 bytes: a header of zeros, then some fifty million empty entries.
std::string ZeroBytesFile(const TestFolder& Folder)
{
    const std::string path = Folder / "zeros.functions";
    // The stream is a temporary: it is flushed and closed at the end of this statement, so the
    // file is complete when its path is returned.
    std::ofstream(path, std::ios::binary) << std::string(50'000'000, '\0');
    return path;
}

void ExpectRefusedAsTooLarge(const ScriptedDesktop& Desktop, const std::string& Path)
{
    const auto messages = Desktop.Messages();
    ASSERT_EQ(messages.size(), 1u);
    // Where the number comes from: 50,000,000 bytes less the header's 216 leave 49,999,784 zeros.
    // A 0 separates two entries, so that many zeros make one entry more, 49,999,785.
    EXPECT_EQ(messages[0].Text, "Sorry: Unable to open the collection.\r\n" + Path +
                                    ": it holds 49,999,785 entries; a collection has at most 10,000,000");
    EXPECT_EQ(messages[0].Title, "Error");
}

TEST_F(MainWindowTest, FiftyMegabytesOfZeroBytesAreRefusedWithAMessage)
{
    const std::string path = ZeroBytesFile(Folder);
    // An entry is added first so that the refused load has something to discard. Afterwards the
    // list shows the document's entries, of which there are none, and "x*y" is gone.
    AddAndSelect("x*y");
    Desktop.SaveQuestionAnswers.push_back(SA_Discard);
    Desktop.OpenFileAnswers.push_back(path);
    Toolbar("LOAD");
    ExpectRefusedAsTooLarge(Desktop, path);
    EXPECT_EQ(List()->count(), 0) << "the document's list as it was";
    EXPECT_EQ(LastOpen, path);
}

TEST_F(MainWindowTest, StartUpWhoseLastOpenNamesFiftyMegabytesOfZeroBytesComesUpUsable)
{
    const std::string path = ZeroBytesFile(Folder);
    Folder.Write(SettingsFileName, "<Root><Settings><LastOpen>" + path +
                                       "</LastOpen><Plot><LineColour>16777215</LineColour><BackColour>0"
                                       "</BackColour></Plot><Parser><Notation>Infix</Notation></Parser>"
                                       "</Settings></Root>");
    // The first look at the list brings up the window, and with it start-up tries the file named
    // in the settings. The refusal must leave an empty collection with the default name and a
    // window that still adds and plots.
    EXPECT_EQ(List()->count(), 0);
    ExpectRefusedAsTooLarge(Desktop, path);
    EXPECT_EQ(Control<QLabel>("lblCollCaption")->text(), "Functions");
    AddAndSelect("x*y");
    DisplaySelected();
    EXPECT_EQ(Plotter().Formula(), "x*y");
}

TEST_F(MainWindowTest, NewCollectionWithACancelledPromptLeavesAnEmptyName)
{
    AddAndSelect("x*y");
    DisplaySelected();
    // CLEAR makes two calls on the desktop: the question about the unsaved entry, answered here,
    // and the prompt for a name. Nothing is queued for the prompt, which therefore counts as
    // cancelled and leaves the name empty.
    Desktop.SaveQuestionAnswers.push_back(SA_Discard);
    Toolbar("CLEAR");
    EXPECT_EQ(List()->count(), 0);
    EXPECT_EQ(Control<QLabel>("lblCollCaption")->text(), "");
    EXPECT_EQ(Window().CollectionName(), "");
    EXPECT_EQ(Plotter().Formula(), "");
    EXPECT_FALSE(Plotter().m_Space->InUse(Plotter().hGrid()));
    EXPECT_TRUE(Plotter().m_Space->InUse(Plotter().Axes().hAxisZ));
    const auto inputs = Desktop.CallsOf(ScriptedDesktop::Input);
    ASSERT_EQ(inputs.size(), 1u);
    EXPECT_EQ(inputs[0].Text, "Please enter a Collection name: ");
}

}  // namespace
}  // namespace quorvane

namespace quorvane {
namespace {

// --- Settings dialog ------------------------------------------------------------------------

QString BoxText(QDialog& Dialog, const char* Name) { return Dialog.findChild<QLineEdit*>(QLatin1String(Name))->text(); }
void SetBox(QDialog& Dialog, const char* Name, const QString& Text)
{
    Dialog.findChild<QLineEdit*>(QLatin1String(Name))->setText(Text);
}
void Click(QDialog& Dialog, const char* Name)
{
    QTest::mouseClick(Dialog.findChild<QWidget*>(QLatin1String(Name)), Qt::LeftButton);
}

TEST_F(MainWindowTest, SettingsDialogShowsTheValuesTheWindowGaveIt)
{
    bool seen = false;
    WhenModal([&](QDialog& dialog) {
        seen = true;
        EXPECT_EQ(dialog.windowTitle(), "Settings");
        EXPECT_EQ(dialog.size(), QSize(289, 425)) << "285 high, and the view options' group below";
        // The values a window without a settings file starts with: a view port from -50 to 50 both
        // ways, x and y from -5 to 5, and a grid of 30 x 30.
        const std::pair<const char*, const char*> boxes[] = {
            {"txtLeft", "-50"}, {"txtTop", "50"},  {"txtRight", "50"}, {"txtBottom", "-50"}, {"txtMinX", "-5"},
            {"txtMaxX", "5"},   {"txtMinY", "-5"}, {"txtMaxY", "5"},   {"txtResX", "30"},    {"txtResY", "30"}};
        for (const auto& [name, text] : boxes)
            EXPECT_EQ(BoxText(dialog, name), text) << name;
        EXPECT_TRUE(dialog.findChild<QRadioButton*>("optInfix")->isChecked());
        EXPECT_EQ(dialog.findChild<QWidget*>("txtResY")->geometry(), QRect(148, 253, 41, 19));
        EXPECT_EQ(dialog.findChild<QWidget*>("picBackColour")->geometry(), QRect(112, 64, 25, 17));
        EXPECT_EQ(dialog.findChild<QWidget*>("cmdCancel")->geometry(), QRect(200, 252, 81, 25));
        Click(dialog, "cmdCancel");
    });
    Key(Qt::Key_F3);
    EXPECT_TRUE(seen);
}

TEST_F(MainWindowTest, SettingsApplyReadsTheBoxesAndRebuilds)
{
    AddAndSelect("x*y");
    DisplaySelected();
    WhenModal([&](QDialog& dialog) {
        // How the boxes are read, against the checks below: an odd 35 goes down to the even 34;
        // blanks are skipped, so " 1 2" is 12; 10.5 and 11.5 are rounded to the even neighbour, 10
        // and 12; reading stops at the comma, so "1,5" is 1; and "abc" is 0.
        SetBox(dialog, "txtResX", "35");
        SetBox(dialog, "txtResY", " 1 2");
        SetBox(dialog, "txtLeft", "10.5");
        SetBox(dialog, "txtRight", "11.5");
        SetBox(dialog, "txtMaxX", "1,5");
        SetBox(dialog, "txtMinY", "abc");
        dialog.findChild<QRadioButton*>("optPostfix")->setChecked(true);
        Click(dialog, "cmdApply");
    });
    Toolbar("SETTINGS");
    EXPECT_EQ(Plotter().ResX(), 34);
    EXPECT_EQ(Plotter().ResY(), 12);
    EXPECT_EQ(Plotter().m_Space->ViewPort().Left, 10);
    EXPECT_EQ(Plotter().m_Space->ViewPort().Right, 12);
    EXPECT_EQ(Plotter().m_Space->ViewPort().Top, 50);
    EXPECT_EQ(Plotter().m_dMaxX, 1);
    EXPECT_EQ(Plotter().m_dMinY, 0);
    EXPECT_EQ(Notation, NT_Postfix);

    WhenModal([&](QDialog& dialog) {
        // 7 lies below the smallest resolution and is raised to 10.
        SetBox(dialog, "txtResX", "7");
        Click(dialog, "cmdApply");
    });
    Toolbar("SETTINGS");
    EXPECT_EQ(Plotter().ResX(), 10);

    // beyond 32 bits: the nearest 32-bit value is stored and the dialog closes as usual
    WhenModal([&](QDialog& dialog) {
        // The resolutions end at their own limits: the huge number gives 40 and the negative one
        // 10. The view port has no such limits and gets the ends of the 32-bit range. "1D99" shows
        // that D is taken as an exponent letter like E.
        SetBox(dialog, "txtResX", "99999999999");
        SetBox(dialog, "txtResY", "-1E300");
        SetBox(dialog, "txtLeft", "-3E10");
        SetBox(dialog, "txtRight", "1D99");
        Click(dialog, "cmdApply");
        EXPECT_FALSE(dialog.isVisible());
    });
    Toolbar("SETTINGS");
    EXPECT_EQ(Plotter().ResX(), 40);
    EXPECT_EQ(Plotter().ResY(), 10);
    // Written as a difference because 2147483648 does not fit into an int, so the smallest value
    // cannot be written as a single int literal.
    EXPECT_EQ(Plotter().m_Space->ViewPort().Left, -2147483647 - 1);
    EXPECT_EQ(Plotter().m_Space->ViewPort().Right, 2147483647);
    EXPECT_TRUE(Window().isVisible());
}

TEST_F(MainWindowTest, ChosenColoursAreKeptOnlyByApply)
{
    // Two answers for each of the two passes, in the order of the clicks: line colour, then
    // background. Red sits in the lowest byte, so 0x0000FF shows as QColor(255, 0, 0).
    Desktop.ColourAnswers = {0x0000FF, 0x00FF00, 0x0000FF, 0x00FF00};
    // Cancel comes first, while the shared colours still have their defaults; after an Apply one
    // could not tell whether Cancel had kept the same colours.
    for (const char* button : {"cmdCancel", "cmdApply"}) {
        WhenModal([&](QDialog& dialog) {
            QTest::mouseClick(dialog.findChild<QWidget*>("picForeColour"), Qt::LeftButton);
            QTest::mouseClick(dialog.findChild<QWidget*>("picBackColour"), Qt::LeftButton);
            // The field shows the chosen colour at once in both passes, although it is stored only
            // when Apply is clicked.
            EXPECT_EQ(dialog.findChild<QWidget*>("picForeColour")->palette().color(QPalette::Window),
                      QColor(255, 0, 0));
            Click(dialog, button);
        });
        Toolbar("SETTINGS");
        if (std::string(button) == "cmdCancel") {
            EXPECT_EQ(LineColour, 0xFFFFFFu);
            EXPECT_EQ(BackColour, 0u);
        }
    }
    EXPECT_EQ(LineColour, 0x0000FFu);
    EXPECT_EQ(BackColour, 0x00FF00u);
    EXPECT_EQ(Plotter().m_Space->Colour(), 0x0000FFu);
    const auto choosers = Desktop.CallsOf(ScriptedDesktop::Colour);
    EXPECT_EQ(choosers.size(), 4u);
    for (const auto& call : choosers)
        EXPECT_EQ(call.Title, "Choose Forecolour");
}

TEST_F(MainWindowTest, CloseBoxRebuildsOnlyAfterAnEarlierApply)
{
    AddAndSelect("x*y");
    DisplaySelected();
    FocusOn(List());
    // Page Up leaves a mark of 0.5 in z, which a rebuild wipes out. The axis thus tells after each
    // dialog whether the plot was rebuilt.
    Key(Qt::Key_PageUp);
    WhenModal([](QDialog& dialog) { dialog.close(); });  // first use: ChangeUpdates is false
    Key(Qt::Key_F3);
    ExpectVertex(AxisX()[0], -1000, 0, 0.5);

    // This Apply rebuilds and takes the mark back to 0, so the next Page Up sets it to 0.5 again
    // and not to 1. Escape then has to leave it there.
    WhenModal([](QDialog& dialog) { Click(dialog, "cmdApply"); });
    Key(Qt::Key_F3);
    Key(Qt::Key_PageUp);
    WhenModal([](QDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); });  // Escape is Cancel
    Key(Qt::Key_F3);
    ExpectVertex(AxisX()[0], -1000, 0, 0.5);

    // Another Apply is needed, since the Cancel in between took back what the earlier one had set.
    // Closing the dialog after it rebuilds the plot, and z is 0 at the end.
    WhenModal([](QDialog& dialog) { Click(dialog, "cmdApply"); });
    Key(Qt::Key_F3);
    Key(Qt::Key_PageUp);
    WhenModal([](QDialog& dialog) { dialog.close(); });  // keeps the true of that Apply
    Key(Qt::Key_F3);
    ExpectVertex(AxisX()[0], -1000, 0, 0);  // the rebuild resets the move
}

TEST_F(MainWindowTest, SettingsTextBoxSelectsItsWholeTextOnFocus)
{
    WhenModal([](QDialog& dialog) {
        auto* box = dialog.findChild<QLineEdit*>("txtMaxY");
        box->setFocus(Qt::MouseFocusReason);
        // The wait lets the event loop run, so that a selection made only after the focus event is
        // in place before it is checked.
        QTest::qWait(20);
        EXPECT_EQ(box->selectedText(), "5");
        Click(dialog, "cmdCancel");
    });
    Toolbar("SETTINGS");
}

// The view options' check boxes of a shown dialog, in ViewOptionRows' order.
std::vector<QCheckBox*> ViewBoxes(QDialog& Dialog)
{
    // Entry i belongs to ViewOptionRows[i], which lets callers use one index for both. A name that
    // the dialog does not have gives a null pointer in its place, so the positions do not shift.
    std::vector<QCheckBox*> boxes;
    for (const ViewOptionRow& row : ViewOptionRows)
        boxes.push_back(Dialog.findChild<QCheckBox*>(QLatin1String(row.Control)));
    return boxes;
}

TEST_F(MainWindowTest, ViewSettingsGroupLiesBelowTheOtherControlsWithEveryOptionOff)
{
    const std::pair<const char*, const char*> expected[] = {
        {"chkHiddenLines", "Hide Hidden Lines"},
        {"chkTicks", "Show Scale on Axes"},
        {"chkFitHeights", "Fit Heights"},
        {"chkFitPicture", "Fit Picture to Plot"},
        {"chkHoles", "Leave Out Failed Points"},
        {"chkSmooth", "Smooth Lines"},
        {"chkColour", "Colour by Height"},
        {"chkBox", "Draw Axis Box"},
        {"chkCamera", "Camera View"},
    };
    bool seen = false;
    WhenModal([&](QDialog& dialog) {
        seen = true;
        // Every control of the dialog as it was stays above the group, ending by row 277.
        const QRect group(8, 284, 273, 133);
        int below = 0;
        for (const QWidget* child : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (child->geometry().top() < group.top()) {
                EXPECT_LE(child->geometry().bottom(), 277) << child->objectName().toStdString();
                continue;
            }
            ++below;
            EXPECT_TRUE(group.contains(child->geometry())) << child->objectName().toStdString();
        }
        EXPECT_EQ(below, 2 + int(std::size(ViewOptionRows))) << "the frame, the heading and a check box each";
        // Group headings are told from the other labels by their underlined font.
        QStringList headings;
        for (const QLabel* label : dialog.findChildren<QLabel*>())
            if (label->font().underline())
                headings.push_back(label->text());
        EXPECT_TRUE(headings.contains("View Settings:")) << headings.join(", ").toStdString();

        for (const auto& [name, text] : expected) {
            auto* box = dialog.findChild<QCheckBox*>(QLatin1String(name));
            ASSERT_NE(box, nullptr) << name;
            EXPECT_EQ(box->text(), text);
            EXPECT_FALSE(box->isChecked()) << name;
            // The whole caption fits its box.
            EXPECT_LE(box->sizeHint().width(), box->width()) << name;
            // Each pair of check boxes is tested, leaving out a box with itself, so that no
            // caption or click area lies over another.
            for (const auto& [other, unused] : expected) {
                if (std::string(other) == name)
                    continue;
                EXPECT_FALSE(box->geometry().intersects(dialog.findChild<QWidget*>(other)->geometry()))
                    << name << " and " << other;
            }
        }
        // The tab order of the controls above is as it was: from the height box to Apply.
        EXPECT_EQ(dialog.findChild<QWidget*>("txtResY")->nextInFocusChain()->objectName(), "cmdApply");
        Click(dialog, "cmdCancel");
    });
    Key(Qt::Key_F3);
    EXPECT_TRUE(seen);
    EXPECT_EQ(View, ViewOptions{});
}

TEST_F(MainWindowTest, ViewSettingsApplyTakesEachOptionAndRebuilds)
{
    AddAndSelect("x*y");
    DisplaySelected();
    FocusOn(List());
    for (std::size_t i = 0; i < std::size(ViewOptionRows); ++i) {
        SCOPED_TRACE(ViewOptionRows[i].Control);
        // Moves the plot before the dialog opens, so that the rebuild by Apply shows as an axis
        // that is back at its place.
        Key(Qt::Key_PageUp);
        WhenModal([&](QDialog& dialog) {
            const std::vector<QCheckBox*> boxes = ViewBoxes(dialog);
            for (std::size_t j = 0; j < boxes.size(); ++j) {
                // the dialog shows the options the last Apply left
                EXPECT_EQ(boxes[j]->isChecked(), i > 0 && j == i - 1) << ViewOptionRows[j].Control;
                // Checks box i and unchecks all others, including the one that the pass before
                // left on.
                boxes[j]->setChecked(j == i);
            }
            Click(dialog, "cmdApply");
        });
        Toolbar("SETTINGS");
        // All options but one are off in wanted, so the comparison also fails if Apply kept the
        // option of the pass before.
        ViewOptions wanted;
        wanted.*ViewOptionRows[i].Option = true;
        EXPECT_EQ(View, wanted);
        // rebuilt: the move is undone (the axis box takes the axes' place: its first corner at
        // the grid's first column and row and the lowest height of x*y)
        if (wanted.Box)
            ExpectVertex(Plotter().m_Space->Vertices(Plotter().Axes().hBoxCorners[0])[0], -15, -25, -15);
        else
            ExpectVertex(AxisX()[0], -1000, 0, 0);
    }
}

TEST_F(MainWindowTest, ViewSettingsAreKeptNeitherByCancelNorByTheCloseBox)
{
    // The window must be up before View is changed, as start-up reads the options into it.
    Window();
    View.Ticks = true;  // as a settings file may leave it
    View.Holes = true;
    const ViewOptions before = View;
    const std::function<void(QDialog&)> leave[] = {
        [](QDialog& dialog) { Click(dialog, "cmdCancel"); },
        [](QDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); },
        [](QDialog& dialog) { dialog.close(); },
    };
    for (const auto& Leave : leave) {
        WhenModal([&](QDialog& dialog) {
            for (QCheckBox* box : ViewBoxes(dialog)) {
                EXPECT_EQ(box->isChecked(), box->objectName() == "chkTicks" || box->objectName() == "chkHoles")
                    << box->objectName().toStdString();
                // Turns all the boxes to the opposite of what is stored, so that any option
                // wrongly taken over shows as a difference in View.
                box->toggle();
            }
            Leave(dialog);
        });
        Toolbar("SETTINGS");
        EXPECT_EQ(View, before);
    }

    // The close box after an Apply rebuilds with the values given, the options untouched.
    WhenModal([](QDialog& dialog) { Click(dialog, "cmdApply"); });
    // An Apply without changes: it lets the next close of the dialog rebuild the plot. The options
    // must still come from View and not from the toggled boxes.
    Toolbar("SETTINGS");
    WhenModal([](QDialog& dialog) {
        for (QCheckBox* box : ViewBoxes(dialog))
            box->toggle();
        dialog.close();
    });
    Toolbar("SETTINGS");
    EXPECT_EQ(View, before);
}

TEST_F(MainWindowTest, ViewPortThatCannotBeProjectedIsShownAsAnErrorAndThePlotGoesOn)
{
    AddAndSelect("x*y");
    DisplaySelected();
    WhenModal([](QDialog& dialog) {
        // With both boxes empty the left and the right side are the same, a view port without
        // width. It is refused with a single message, and the old one, from -50, stays in use.
        SetBox(dialog, "txtLeft", "");
        SetBox(dialog, "txtRight", "");
        Click(dialog, "cmdApply");
    });
    Toolbar("SETTINGS");
    const auto messages = Desktop.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Title, "Error!");
    EXPECT_EQ(Plotter().m_Space->ViewPort().Left, -50);
    EXPECT_GT(LitPixels(), 1000);
}

// --- The view options in the window ----------------------------------------------------------

// The window with view options applied through its settings dialog, and the renderer's picture
// of what it shows.
class WindowViewTest : public MainWindowTest {
protected:
    // Opens the settings dialog, sets the boxes and the view options as given, and applies.
    void ApplySettings(const ViewOptions& Options, const std::vector<std::pair<const char*, QString>>& Boxes = {})
    {
        // The lambda refers to the parameters, which is fine because Toolbar returns only once the
        // dialog is closed. All check boxes are set, so Options is the complete new state; text
        // boxes that are not named in Boxes keep the values last applied.
        WhenModal([&](QDialog& dialog) {
            for (std::size_t i = 0; i < std::size(ViewOptionRows); ++i)
                ViewBoxes(dialog)[i]->setChecked(Options.*ViewOptionRows[i].Option);
            for (const auto& [name, text] : Boxes)
                SetBox(dialog, name, text);
            Click(dialog, "cmdApply");
        });
        Toolbar("SETTINGS");
        ASSERT_EQ(View, Options);
    }

    // The list takes the focus from the formula box, so that the keys turn the picture. Back from
    // a dialog, and with the renderer run in between, the window may take a while to be active
    // again.
    void FocusOnTheList()
    {
        QWidget* list = List();
        // Tries up to 100 times, waiting up to 50 ms each time for the window to become active, so
        // a window that stays inactive fails after about five seconds instead of hanging.
        for (int attempt = 0; attempt < 100 && !list->hasFocus(); ++attempt) {
            Window().activateWindow();
            if (QTest::qWaitForWindowActive(&Window(), 50))
                list->setFocus(Qt::OtherFocusReason);
            QApplication::processEvents();
        }
        ASSERT_TRUE(list->hasFocus());
    }

    // The pixels quorvane-render writes for Formula with Arguments, as a bitmap.
    QImage Rendered(const std::string& Formula, const std::vector<std::string>& Arguments)
    {
        // The same file is written anew on each call. The QImage returned has read it completely,
        // so pictures from earlier calls stay as they were.
        const std::string file = Folder / "rendered.bmp";
        std::string command = std::string("'") + QUORVANE_RENDER_PATH + "' -o '" + file + "'";
        for (const std::string& argument : Arguments)
            command += " '" + argument + "'";
        // The "--" ends the options, so that a formula beginning with a minus sign is not taken
        // for one. Formula and arguments stand in single quotes for the shell and must therefore
        // not contain any.
        command += " -- '" + Formula + "' 2>/dev/null";
        const int status = std::system(command.c_str());
        // Both 0 and 1 are accepted as exit status. If no readable picture was written, the image
        // returned is null and the comparison of pixels fails on its size.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) <= 1) << command;
        return QImage(QString::fromStdString(file));
    }

    // How many pixels of the plot area differ from Picture.
    int DifferingPixels(const QImage& Picture)
    {
        const vellumkit::gdi::ImageView shown = vellumkit::gdi::FrontImage(Plot()->WindowHandle());
        // Pictures of different size give -1, which fails a check for 0 as well as one for more
        // than 100 and so cannot pass for a match or for a real difference.
        if (Picture.width() != shown.Width || Picture.height() != shown.Height)
            return -1;
        int differing = 0;
        for (int y = 0; y < shown.Height; ++y)
            for (int x = 0; x < shown.Width; ++x)
                differing += (Picture.pixel(x, y) & 0xFFFFFF) != (shown.At(x, y) & 0xFFFFFF);
        return differing;
    }
};

TEST_F(WindowViewTest, HiddenLinesEqualTheRenderersPictureAfterDisplayAndAfterTurns)
{
    struct Case {
        const char* Name;
        std::vector<std::pair<const char*, QString>> Boxes;  // the settings dialog's text boxes
        std::vector<std::string> Arguments;                  // the renderer's for the same settings
    };
    // Boxes and Arguments have to describe the same settings. --limits lists smallest and largest
    // x, then smallest and largest y, so "-3 5 -5 2" matches the two boxes changed and the
    // defaults of the other two.
    const Case cases[] = {
        {"the defaults", {}, {}},
        {"20 x 20, another view port and limits",
         {{"txtResX", "20"},
          {"txtResY", "20"},
          {"txtLeft", "-30"},
          {"txtTop", "40"},
          {"txtRight", "30"},
          {"txtBottom", "-20"},
          {"txtMinX", "-3"},
          {"txtMaxY", "2"}},
         {"--res", "20x20", "--viewport", "-30", "40", "30", "-20", "--limits", "-3", "5", "-5", "2"}},
    };
    const std::string formula = "SIN(x)*COS(y)*5";
    ViewOptions hidden;
    hidden.HiddenLines = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ApplySettings(hidden, c.Boxes);
        AddAndSelect(QString::fromStdString(formula));
        DisplaySelected();
        std::vector<std::string> arguments = c.Arguments;
        arguments.push_back("--hidden");
        EXPECT_EQ(DifferingPixels(Rendered(formula, arguments)), 0) << "after Display";
        const std::vector<std::string> seeThrough = c.Arguments;
        // The counter-check: against the picture without --hidden there must be a clear
        // difference. Otherwise the equality above would also hold if the option did nothing.
        EXPECT_GT(DifferingPixels(Rendered(formula, seeThrough)), 100) << "the lines behind are hidden";

        FocusOnTheList();
        Key(Qt::Key_8, Qt::KeypadModifier);
        // Keypad 8 is a turn of 10 degrees about x. The arguments are kept and added to, because
        // the renderer starts from the untouched picture and has to repeat all turns made since
        // Display.
        arguments.insert(arguments.end(), {"--rotate", "10,0,0"});
        EXPECT_EQ(DifferingPixels(Rendered(formula, arguments)), 0) << "after keypad 8";
        Key(Qt::Key_4, Qt::KeypadModifier);
        Key(Qt::Key_4, Qt::KeypadModifier);
        // Two turns of 10 degrees about y, given one by one as the keys were pressed.
        arguments.insert(arguments.end(), {"--rotate", "0,10,0", "--rotate", "0,10,0"});
        EXPECT_EQ(DifferingPixels(Rendered(formula, arguments)), 0) << "after keypad 4 twice";
    }
}

TEST_F(WindowViewTest, FailedPointsAreLeftOutAsTheRendererLeavesThemOut)
{
    struct Case {
        const char* Formula;
        std::vector<std::pair<const char*, QString>> Boxes;
        std::vector<std::string> Arguments;
        std::vector<double> LeftOutX;  // where the failed points lie, in the space's x (columns)
        std::vector<double> LeftOutZ;  // and z (rows), before any turn
        std::string Hint;
    };
    // 30 x 30 over -5 to 5: columns 0 to 14 lie below 0, at x = -5 + 10 * i / 29, and sit at
    // -15 to -1 in the space. On 20 x 20 over -4.5 to 5, column and row 9 are x = 0 and y = 0.
    std::vector<double> leftHalf;
    for (int i = -15; i <= -1; ++i)
        leftHalf.push_back(i);
    // The counts follow from the grid: 15 columns below 0 with 30 rows each make 450 points. For
    // 1/(x*y) column 9 lies at -4.5 + 9.5 * 9 / 19 = 0, and so does row 9; 20 points each, the
    // shared one counted once, make 39. Column 9 of 20 sits at 9 - 10 = -1 in the space.
    const Case cases[] = {
        {"LN(x)",
         {},
         {},
         leftHalf,
         {},
         "LN of -5 at x = -5, y = -5 fails (a logarithm needs a number above 0), the first of 450 points where LN(x) "
         "fails; they are left out"},
        {"SQR(x)",
         {},
         {},
         leftHalf,
         {},
         "SQR of -5 at x = -5, y = -5 fails (a square root needs a number of at least 0), the first of 450 points "
         "where SQR(x) fails; they are left out"},
        {"1/(x*y)",
         {{"txtResX", "20"}, {"txtResY", "20"}, {"txtMinX", "-4.5"}, {"txtMinY", "-4.5"}},
         {"--res", "20", "--limits", "-4.5", "5", "-4.5", "5"},
         {-1},
         {-1},
         "\"/\" of 1 and 0 at x = -4.5, y = 0 fails (a division needs a divisor other than 0), the first of 39 points "
         "where 1/(x*y) fails; they are left out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Formula);
        for (const bool hidden : {false, true}) {
            // The first and the last option are hidden lines and leaving out failed points. The
            // boxes of the third case stay applied after the loop, which is why the final part
            // sets them back.
            ApplySettings(ViewOptions{hidden, false, false, false, true}, c.Boxes);
            AddAndSelect(c.Formula);
            DisplaySelected();
            std::vector<std::string> arguments = c.Arguments;
            arguments.push_back("--holes");
            if (hidden)
                arguments.push_back("--hidden");
            EXPECT_EQ(DifferingPixels(Rendered(c.Formula, arguments)), 0) << "hidden lines " << hidden;
            // The tooltip has the whole text, whereas the label itself may show it cut to its
            // width.
            EXPECT_EQ(Control<QLabel>("lblHint")->toolTip().toStdString(), c.Hint);
            EXPECT_TRUE(Desktop.Messages().empty()) << "failed points are no error";

            // No vertex of the mesh stands at a failed point's column or row; the others are drawn.
            std::set<double> columns, rows;
            for (const vellumkit::HANDLE strip : Plotter().MeshStrips())
                for (const POINT3D& vertex : Plotter().m_Space->Vertices(strip)) {
                    columns.insert(vertex.x);
                    rows.insert(vertex.z);
                }
            for (const double x : c.LeftOutX)
                EXPECT_EQ(columns.count(x), 0u) << "column at " << x;
            for (const double z : c.LeftOutZ)
                EXPECT_EQ(rows.count(z), 0u) << "row at " << z;
            // With 30 columns, 14 drawn and 15 left out make 29; with 20 columns, 18 drawn and 1
            // left out make 19.
            EXPECT_EQ(columns.size() + c.LeftOutX.size(), static_cast<std::size_t>(Plotter().ResX()) - 1)
                << "every column but the failed ones (and the last of an even grid) is drawn";
        }
    }

    // Off again: the sweep stops at the first failure, as it always did.
    ApplySettings(ViewOptions{}, {{"txtResX", "30"}, {"txtResY", "30"}, {"txtMinX", "-5"}, {"txtMinY", "-5"}});
    AddAndSelect("LN(x)");
    DisplaySelected();
    EXPECT_EQ(Control<QLabel>("lblHint")->toolTip().toStdString(),
              "LN of -5 at x = -5, y = -5 fails (a logarithm needs a number above 0); later points are drawn at 0");
    EXPECT_EQ(DifferingPixels(Rendered("LN(x)", {})), 0);
}

TEST_F(WindowViewTest, ExitProgramKeepsTheOptionsForTheNextStart)
{
    ViewOptions chosen;
    chosen.Ticks = true;
    chosen.Holes = true;
    ApplySettings(chosen);
    Toolbar("SHUTDOWN");
    EXPECT_NE(ReadBytes(SettingsFilePath(Folder.Path())).find("<Ticks>1</Ticks>"), std::string::npos);

    // Cleared in memory, so that the second window can have the options from the settings file
    // alone.
    View = ViewOptions{};
    dlgMain next(Desktop, Folder.Path());
    EXPECT_EQ(View, chosen) << "read at start-up";
    next.show();
    bool seen = false;
    WhenModal([&](QDialog& dialog) {
        seen = true;
        for (const QCheckBox* box : ViewBoxes(dialog))
            EXPECT_EQ(box->isChecked(), box->objectName() == "chkTicks" || box->objectName() == "chkHoles")
                << box->objectName().toStdString();
        Click(dialog, "cmdCancel");
    });
    // The key goes to the new window's own handle, because the helper Key() would send it to the
    // fixture's window, which is closed by now.
    QTest::keyClick(next.windowHandle(), Qt::Key_F3);
    EXPECT_TRUE(seen);
}

TEST_F(WindowViewTest, ExportAndPrintCopyThePictureDrawnWithTheOptions)
{
    // All five on, with a formula that fails over part of the grid.
    ApplySettings(ViewOptions{true, true, true, true, true});
    // Beyond a distance of 5 from the middle, 25-x*x-y*y is below 0 and SQR fails. On a grid from
    // -5 to 5 these are the corners, which the holes option leaves out.
    const std::string formula = "SQR(25-x*x-y*y)+SIN(x*2)";
    AddAndSelect(QString::fromStdString(formula));
    DisplaySelected();
    const QImage beforeTurn = Rendered(formula, {"--hidden", "--ticks", "--fit-heights", "--fit", "--holes"});
    EXPECT_EQ(DifferingPixels(beforeTurn), 0);
    // Leaves out --ticks alone; the difference shows that the scale is part of the picture and
    // that the equality above really covers it.
    EXPECT_GT(DifferingPixels(Rendered(formula, {"--hidden", "--fit-heights", "--fit", "--holes"})), 100)
        << "the scale is drawn";
    FocusOnTheList();
    Key(Qt::Key_8, Qt::KeypadModifier);
    // The picture is turned after Display, so that export and print are shown to copy what is on
    // the screen now and not the picture as first drawn.
    EXPECT_GT(DifferingPixels(beforeTurn), 100) << "turned";

    Desktop.SaveFileAnswers.push_back(Folder / "shown.bmp");
    Toolbar("EXPORT");
    EXPECT_EQ(DifferingPixels(QImage(QString::fromStdString(Folder / "shown.bmp"))), 0);

    // The printer copies what the plot's back buffer holds at the transfer.
    struct CopyingPrinter final : Printer {
        // Points to an image of the test, which the printer does not own: the printer is handed
        // over and destroyed with the print job, while the image has to be read afterwards.
        QImage* Copied;
        explicit CopyingPrinter(QImage* Into) : Copied(Into) {}
        void Print(const std::string&) override {}
        void SetCurrentX(double) override {}
        void SetCurrentY(double) override {}
        void SetFont(const std::string&, double) override {}
        bool StretchBlt(int32_t, int32_t, int32_t, int32_t, int32_t Source, int32_t, int32_t, int32_t, int32_t) override
        {
            // Source is the context the plot is copied from. The QImage built on its pixels shares
            // their memory, hence the copy(): the buffer need not outlive the transfer.
            const vellumkit::gdi::ImageView pixels = vellumkit::gdi::ContextPixels(Source);
            *Copied = QImage(reinterpret_cast<const uchar*>(pixels.Pixels), pixels.Width, pixels.Height,
                             pixels.BytesPerLine, QImage::Format_RGB32)
                          .copy();
            return true;
        }
        // A twip is 1/1440 of an inch, so 2.4 twips per pixel is a printer of 600 dots per inch.
        double TwipsPerPixelX() const override { return 2.4; }
        double TwipsPerPixelY() const override { return 2.4; }
        void EndDoc() override {}
    };
    QImage printed;
    // The answer to the print dialog: accepted.
    Desktop.PrintAnswers.push_back(true);
    Desktop.MakePrinter = [&] { return std::unique_ptr<Printer>(std::make_unique<CopyingPrinter>(&printed)); };
    Toolbar("PRINT");
    EXPECT_EQ(DifferingPixels(printed), 0);
}

// --- About box -------------------------------------------------------------------------------

TEST_F(MainWindowTest, AboutBoxShowsNameVersionDescriptionAndLink)
{
    // Once through the toolbar and once with F1; both ways must open the same box.
    for (bool byKey : {false, true}) {
        bool seen = false;
        WhenModal([&](QDialog& dialog) {
            seen = true;
            EXPECT_EQ(dialog.windowTitle(), "About Quorvane");
            EXPECT_EQ(dialog.size(), QSize(273, 201));
            const QStringList lines = dialog.findChild<QLabel*>("lblInfo")->text().split('\n');
            EXPECT_EQ(lines, (QStringList{"Quorvane version 1.0.9", "", "Plots spacial functions onto the screen.",
                                          QString::fromUtf8("Copyright \u00A9 2026 the Quorvane authors")}));
            auto* link = dialog.findChild<QLabel*>("lblLink");
            EXPECT_TRUE(link->font().underline());
            EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(Qt::blue));
            EXPECT_FALSE(link->cursor().pixmap().isNull()) << "the hand cursor";
            // The click reaches the desktop as a recorded call, so no browser opens. The two
            // passes leave two such calls.
            QTest::mouseClick(link, Qt::LeftButton);
            auto* ok = dialog.findChild<QPushButton*>("cmdOK");
            EXPECT_TRUE(ok->isDefault());
            QTest::keyClick(&dialog, Qt::Key_Escape);
            EXPECT_FALSE(dialog.isVisible());
        });
        if (byKey)
            Key(Qt::Key_F1);
        else
            Toolbar("INFO");
        EXPECT_TRUE(seen);
    }
    const auto links = Desktop.CallsOf(ScriptedDesktop::Link);
    EXPECT_EQ(links.size(), 2u);
    for (const auto& call : links)
        EXPECT_EQ(call.Text, "quorvane.org");
}

// --- Export and printing ----------------------------------------------------------------------

TEST_F(MainWindowTest, ExportWritesThePictureAsShown)
{
    AddAndSelect("x*y");
    DisplaySelected();
    FocusOn(List());
    // Turned first, so that an export which drew the formula afresh instead of copying the shown
    // picture would differ.
    Key(Qt::Key_8, Qt::KeypadModifier);
    Desktop.SaveFileAnswers.push_back(Folder / "shown.bmp");
    Toolbar("EXPORT");
    const QImage image(QString::fromStdString(Folder / "shown.bmp"));
    ASSERT_EQ(image.size(), QSize(457, 455));
    int differing = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            differing += (image.pixel(x, y) & 0xFFFFFF) != (FrontPixel(x, y) & 0xFFFFFF);
    EXPECT_EQ(differing, 0);
}

TEST_F(MainWindowTest, PrintToPdfHoldsTheFormulaLineAndThePlot)
{
    const std::string pdf = Folder / "page.pdf";
    Desktop.PrintAnswers.push_back(true);
    // Builds a printer that writes a PDF file without any dialog. The resolution is fixed at 600,
    // because the sizes in pixels checked below are calculated from it.
    Desktop.MakePrinter = [&] {
        auto device = std::make_unique<QPrinter>(QPrinter::HighResolution);
        device->setOutputFormat(QPrinter::PdfFormat);
        device->setOutputFileName(QString::fromStdString(pdf));
        device->setResolution(600);
        return std::unique_ptr<Printer>(std::make_unique<QtPrinter>(std::move(device)));
    };
    AddAndSelect("x*y");
    DisplaySelected();
    Toolbar("PRINT");
    ASSERT_EQ(ReadBytes(pdf).substr(0, 5), "%PDF-");

    // The page at 60 dpi: a printer pixel at 600 dpi is a tenth of a pixel there.
    const std::string png = Folder / "page";
    // With -singlefile the tool adds just ".png" to the name and no page number, which is the name
    // read back below.
    const std::string command = "pdftoppm -r 60 -png -singlefile '" + pdf + "' '" + png + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const QImage page(QString::fromStdString(png + ".png"));
    ASSERT_FALSE(page.isNull());
    // The plot is the one large dark block, 1097 x 1092 printer pixels, about 110 x 109 here:
    // the rows where most pixels are dark.
    QRect plot;
    for (int y = 0; y < page.height(); ++y) {
        QRect row;
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 40)
                row = row.united(QRect(x, y, 1, 1));
        if (row.width() > 80)
            plot = plot.united(row);
    }
    // 1097 and 1092 printer pixels are 109.7 and 109.2 here. The tolerance of 2 allows for edges
    // that fall between two pixels.
    EXPECT_NEAR(plot.width(), 110, 2);
    EXPECT_NEAR(plot.height(), 109, 2);
    int lit = 0;  // the white wires on the black background
    // A border of 5 pixels is left out on all sides, so that the light paper around the plot is
    // not counted as wires.
    for (int y = plot.top() + 5; y < plot.bottom() - 5; ++y)
        for (int x = plot.left() + 5; x < plot.right() - 5; ++x)
            lit += qGray(page.pixel(x, y)) > 128;
    EXPECT_GT(lit, 200);
    // The formula line above the plot: dark text in the rows between the page's top margin
    // and the plot, which begins 110 printer pixels (11 here) below the line's top.
    int text = 0;
    // Looks at the 11 rows from 12 above the plot's top onward, not beyond the page's upper edge,
    // and at the first 60 columns, where the line begins.
    for (int y = std::max(0, plot.top() - 12); y < plot.top() - 1; ++y)
        for (int x = plot.left(); x < plot.left() + 60; ++x)
            text += qGray(page.pixel(x, y)) < 128;
    EXPECT_GT(text, 10);
}

}  // namespace
}  // namespace quorvane

namespace quorvane {
namespace {

// --- The hint line --------------------------------------------------------------------------

class HintLineTest : public MainWindowTest {
protected:
    QLabel* Hint() { return Control<QLabel>("lblHint"); }
    // The whole text, as the tooltip has it, one part a line.
    std::string HintText() { return Hint()->toolTip().toStdString(); }
    // The boxes shown so far, as "title: text".
    std::vector<std::string> Boxes()
    {
        // A test compares the whole list, so a box too many fails it just as a missing one does.
        std::vector<std::string> boxes;
        for (const auto& message : Desktop.Messages())
            boxes.push_back(message.Title + ": " + message.Text);
        return boxes;
    }
    // Goes the usual way through Add, so the list has one more entry after each call.
    void Show(const QString& Formula)
    {
        AddAndSelect(Formula);
        DisplaySelected();
    }
};

TEST_F(HintLineTest, SitsInThePlotHeadingRowInTheTextColour)
{
    EXPECT_EQ(Hint()->geometry(), QRect(326, 40, 427, 17));
    const QRect frame(288, 36, 469, 489);
    EXPECT_TRUE(frame.contains(Hint()->geometry()));
    EXPECT_GT(Hint()->x(), Control<QLabel>("lblPlot")->geometry().right());
    EXPECT_EQ(Hint()->palette().color(QPalette::WindowText), Window().palette().color(QPalette::WindowText));
    EXPECT_TRUE(Hint()->text().isEmpty());
}

TEST_F(HintLineTest, SaysWhatIsWorthSayingAfterEachDisplayAndNoNewBox)
{
    const struct {
        const char* Formula;
        bool Postfix;
        const char* Says;  // a part of the line; empty: the line is empty
        std::vector<std::string> Boxes;
    } cases[] = {
        {"x*y", false, "", {}},
        {"LN(x)",
         false,
         "LN of -5 at x = -5, y = -5 fails (a logarithm needs a number above 0); later points are drawn at 0",
         {}},
        {"x*y/4", true, "Settings: Use Infix Notation", {}},
        {"-x^2", false, "(-x)^2", {}},
        {"SIN(x", false, "SIN(x", {}},
        {"EXP(x*y)",
         false,
         "the values are too large to draw",
         {"Error!: An error has occurred in CSpace\r\nOverflow"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Formula);
        Notation = c.Postfix ? NT_Postfix : NT_Infix;
        Plotter().SetLook(ChosenLook());  // as applying the settings hands it on
        Desktop.Calls.clear();
        Show(c.Formula);
        if (*c.Says == '\0') {
            EXPECT_EQ(HintText(), "");
            EXPECT_TRUE(Hint()->text().isEmpty());
        } else {
            EXPECT_NE(HintText().find(c.Says), std::string::npos) << HintText();
            EXPECT_FALSE(Hint()->text().isEmpty());
            // The label shows the text shortened to its own width, while the tooltip checked above
            // keeps it whole.
            EXPECT_LE(Hint()->fontMetrics().horizontalAdvance(Hint()->text()), Hint()->width()) << "elided to fit";
        }
        EXPECT_EQ(Boxes(), c.Boxes);
    }
    Notation = NT_Infix;
}

TEST_F(HintLineTest, TellsOfAResolutionTheSettingsCouldNotHave)
{
    Show("x*y");
    WhenModal([](QDialog& dialog) {
        // 50 is beyond the largest resolution. The plot is drawn with 40, and the line says so,
        // since the dialog itself closes without a word.
        SetBox(dialog, "txtResX", "50");
        Click(dialog, "cmdApply");
    });
    Toolbar("SETTINGS");
    EXPECT_EQ(HintText(), "width 50 is outside 10 to 40; drawn with 40");
    EXPECT_TRUE(Boxes().empty());

    WhenModal([](QDialog& dialog) {
        SetBox(dialog, "txtResX", "20");
        Click(dialog, "cmdApply");
    });
    Toolbar("SETTINGS");
    // The hint belongs to the settings last applied: once a width within the range is taken, it
    // has to disappear.
    EXPECT_EQ(HintText(), "") << "taken as asked";
}

TEST_F(HintLineTest, AddRefusesACharacterOutsideTheCodePageWithTheDisplayBox)
{
    AddAndSelect("x*y");
    Formula()->setText(QStringLiteral("x*\u221A"));
    QTest::mouseClick(Control<QPushButton>("cmdAdd"), Qt::LeftButton);
    // The refusal comes at Add, before an entry is made, so the list cannot get an entry that
    // Display would have to refuse.
    EXPECT_EQ(List()->count(), 1) << "the list is unchanged";
    EXPECT_EQ(List()->item(0)->text(), "z = x*y");
    ASSERT_EQ(Desktop.Messages().size(), 1u);
    EXPECT_EQ(Desktop.Messages()[0].Title, "Error!");
    EXPECT_EQ(Desktop.Messages()[0].Text,
              "An error has occurred in dlgMain::Add\r\nThe formula holds the character U+221A, which has no form "
              "in the code page Windows-1252. Formulas are written with the characters of that code page only.");
    EXPECT_EQ(Desktop.Messages()[0].Icon, MI_Error);
}

// --- Formulas of the longest length -------------------------------------------------------------

// The refusal of a formula of 1,048,577 bytes, as the "Error!" box shows it for Source.
std::string TooLongText(const char* Source)
{
    // Source names the method that reports, which differs between Add and Display. The number is
    // one more than the limit of 1,048,576, so the tests have to use formulas that are too long by
    // exactly one byte.
    return std::string("An error has occurred in ") + Source +
           "\r\nThe formula is 1,048,577 bytes long in UTF-8; a formula has at most 1,048,576.";
}

TEST_F(MainWindowTest, AddRefusesAFormulaLongerThanTheRendererDrawsAndTakesOneOfItsLength)
{
    AddAndSelect("x*y");
    Desktop.Calls.clear();
    // Three characters and blanks up to the limit make a formula of exactly the longest length.
    // The blanks take a byte each and do not change what is plotted.
    const QString longest = QStringLiteral("x*y") + QString(static_cast<qsizetype>(kMaxFormulaBytes) - 3, u' ');
    const struct {
        const char* Name;
        QString Typed;
        bool Added;
    } cases[] = {
        {"one byte too many", longest + u'x', false},
        {"as long as the renderer draws", longest, true},
        // The box holds one character fewer than the limit, but "\u00E9" takes two bytes.
        {"counted in bytes of UTF-8", QString(u'\u00E9') + longest.mid(1), false},
    };
    // Counts the entry "x*y" added at the beginning; after a refusal the list must still have the
    // former number.
    int entries = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Desktop.Calls.clear();
        Formula()->setText(c.Typed);
        // A line edit cuts its text at a maximum length, 32767 characters unless that is raised. A
        // text cut here would be short enough for Add, and the refusal would not be tested.
        ASSERT_EQ(Formula()->text(), c.Typed) << "the box holds the text whole";
        QTest::mouseClick(Control<QPushButton>("cmdAdd"), Qt::LeftButton);
        entries += c.Added ? 1 : 0;
        ASSERT_EQ(List()->count(), entries);
        if (c.Added) {
            EXPECT_TRUE(Desktop.Messages().empty());
            continue;
        }
        ASSERT_EQ(Desktop.Messages().size(), 1u);
        EXPECT_EQ(Desktop.Messages()[0].Text, TooLongText("dlgMain::Add"));
        EXPECT_EQ(Desktop.Messages()[0].Title, "Error!");
        EXPECT_EQ(Desktop.Messages()[0].Icon, MI_Error);
    }
    EXPECT_EQ(Plotter().Formula(), "") << "Add plots nothing";
}

TEST_F(MainWindowTest, DisplayRefusesAnEntryLongerThanTheRendererDrawsBeforeItIsParsed)
{
    // Only a collection file can hold such an entry: the box refuses to add one.
    CCollectionDoc document;
    // "x*y" and the plus signs are 3 + 1,048,576 - 2 = 1,048,577 bytes; the "z = " in front does
    // not count. The row of plus signs would also be a parse error, so a single message shows that
    // the length is checked first.
    document.SetData({"z = x*y", "z = x*y" + std::string(kMaxFormulaBytes - 2, '+')});
    ASSERT_TRUE(document.Save(Folder / "long.functions"));
    Desktop.OpenFileAnswers.push_back(Folder / "long.functions");
    Toolbar("LOAD");
    ASSERT_EQ(List()->count(), 2);
    List()->setCurrentRow(0);
    DisplaySelected();
    // Taken after the valid entry is displayed, for the comparison after the refused one.
    const int lit = LitPixels();

    Desktop.Calls.clear();
    List()->setCurrentRow(1);
    DisplaySelected();
    ASSERT_EQ(Desktop.Messages().size(), 1u) << "no parse error after the refusal";
    EXPECT_EQ(Desktop.Messages()[0].Text, TooLongText("dlgMain::Display"));
    EXPECT_EQ(Desktop.Messages()[0].Title, "Error!");
    EXPECT_EQ(Plotter().Formula(), "x*y") << "the plot stays as it was";
    EXPECT_EQ(LitPixels(), lit);
    EXPECT_EQ(Formula()->text(), "x*y") << "the box keeps the formula displayed last";
}

TEST_F(MainWindowTest, AFormulaOfTheLongestLengthIsDisplayedAndPutIntoTheBoxWhole)
{
    const QString longest = QStringLiteral("x*y") + QString(static_cast<qsizetype>(kMaxFormulaBytes) - 3, u' ');
    AddAndSelect(longest);
    // Emptied, so that the text found in the box at the end can only have come from Display.
    Formula()->clear();
    DisplaySelected();
    EXPECT_TRUE(Desktop.Messages().empty());
    EXPECT_EQ(Plotter().Formula().size(), kMaxFormulaBytes);
    EXPECT_GT(LitPixels(), 1000);
    EXPECT_EQ(Formula()->text(), longest) << "Add after Display adds the formula displayed";
}

}  // namespace
}  // namespace quorvane

namespace quorvane {
namespace {

// --- The wheel over the plot --------------------------------------------------------------------

class PlotWheelTest : public MainWindowTest {
protected:
    // What the plot shows: the mesh's and the axes' vertices, and the plot area's picture.
    struct Picture {
        std::vector<double> Coordinates;
        std::vector<uint32_t> Pixels;
        // Compares both vectors. The coordinates also show changes too small to alter a pixel, and
        // the pixels show whether the picture was really repainted.
        bool operator==(const Picture&) const = default;
    };
    Picture Shown()
    {
        // Needs a displayed formula, since the strips of the mesh and the axes are looked up in
        // the space. They are taken in a fixed order, which makes two pictures comparable.
        Picture picture;
        const AxisState& axes = Plotter().Axes();
        for (vellumkit::HANDLE strip : {Plotter().hGrid(), axes.hAxisX, axes.hAxisY, axes.hAxisZ})
            for (const POINT3D& vertex : Plotter().m_Space->Vertices(strip))
                picture.Coordinates.insert(picture.Coordinates.end(), {vertex.x, vertex.y, vertex.z});
        const vellumkit::gdi::ImageView image = vellumkit::gdi::FrontImage(Plot()->WindowHandle());
        for (int y = 0; y < image.Height; ++y)
            for (int x = 0; x < image.Width; ++x)
                picture.Pixels.push_back(image.At(x, y));
        return picture;
    }
    // One turn of the wheel over the middle of the plot: Angle in eighths of a degree (y positive
    // away from the user), Pixels as a touchpad may also give.
    void Wheel(QPoint Angle, QPoint Pixels = {})
    {
        const QPointF at(228, 227);
        // The constructor takes the pixel delta before the angle delta, the reverse of this
        // helper's own parameters.
        QWheelEvent event(at, Plot()->mapToGlobal(at), Pixels, Angle, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(Plot(), &event);
    }
    void Wheel(int DeltaY) { Wheel(QPoint(0, DeltaY)); }
    // The picture after Keys of the keypad, from the picture as first drawn.
    Picture AfterKeypad(std::initializer_list<Qt::Key> Keys)
    {
        // In the formula box the keypad would type digits, so the list gets the focus first.
        // Keypad 5 then goes back to the picture as built, which makes the result independent of
        // earlier calls.
        FocusOn(List());
        Key(Qt::Key_5, Qt::KeypadModifier);
        for (Qt::Key key : Keys)
            Key(key, Qt::KeypadModifier);
        return Shown();
    }
    // The picture after Deltas of the wheel, from the picture as first drawn, with the focus in
    // the formula box, where the keys would not zoom.
    Picture AfterWheel(std::initializer_list<int> Deltas)
    {
        FocusOn(List());
        Key(Qt::Key_5, Qt::KeypadModifier);
        // The reset needs the focus outside the box, the wheel is tried with the focus inside it;
        // so the focus moves between the two.
        FocusOn(Formula());
        for (int delta : Deltas)
            Wheel(delta);
        return Shown();
    }
};

TEST_F(PlotWheelTest, EachNotchZoomsAsKeypadStarAwayAndKeypadSlashTowardTheUser)
{
    AddAndSelect("x*y");
    DisplaySelected();
    const Picture first = Shown();
    const Picture in = AfterKeypad({Qt::Key_Asterisk});
    const Picture out = AfterKeypad({Qt::Key_Slash});
    const Picture inTwice = AfterKeypad({Qt::Key_Asterisk, Qt::Key_Asterisk});
    // Compared with the same two steps on the keypad and not with the first picture, because
    // multiplying by 1.5 and dividing again need not give back the exact coordinates.
    const Picture thereAndBack = AfterKeypad({Qt::Key_Asterisk, Qt::Key_Slash});
    // If the keys changed nothing, all pictures would be equal and the comparisons with the wheel
    // would prove nothing.
    ASSERT_NE(in, first);
    ASSERT_NE(out, first);
    ASSERT_NE(inTwice, in);

    // A notch is 120 eighths of a degree, that is 15 degrees; 240 in a single event therefore
    // counts as two. EXPECT_TRUE keeps a failure from printing whole pictures.
    EXPECT_TRUE(AfterWheel({120}) == in) << "a notch away";
    EXPECT_TRUE(AfterWheel({-120}) == out) << "a notch toward";
    EXPECT_TRUE(AfterWheel({120, 120}) == inTwice) << "two notches";
    EXPECT_TRUE(AfterWheel({240}) == inTwice) << "two notches in one event";
    EXPECT_TRUE(AfterWheel({120, -120}) == thereAndBack) << "there and back";
    EXPECT_EQ(Plotter().Formula(), "x*y");
    EXPECT_TRUE(Formula()->hasFocus()) << "the wheel leaves the focus where it is";
    EXPECT_TRUE(Desktop.Messages().empty());
}

TEST_F(PlotWheelTest, HighResolutionStepsZoomOnlyOnceTheyMakeANotch)
{
    AddAndSelect("x*y");
    DisplaySelected();
    const Picture first = Shown();
    const Picture in = AfterKeypad({Qt::Key_Asterisk});
    const Picture out = AfterKeypad({Qt::Key_Slash});

    // 30 + 30 + 30 = 90 stays below 120 and is kept; the next 30 completes the notch. The
    // remainder has to survive from one event to the next for that.
    EXPECT_TRUE(AfterWheel({30, 30, 30}) == first) << "three steps of 30: no notch yet";
    Wheel(30);
    EXPECT_TRUE(Shown() == in) << "the fourth makes the notch";
    EXPECT_TRUE(AfterWheel({-40, -40, -40}) == out) << "three steps of -40 toward";
    // The 90 is dropped when the direction changes, so the steps back count -30, -60, -90, and the
    // one below makes -120 and a notch. If the 90 were kept, the sum would stand at 0 here and at
    // -30 after the last step, without any zoom.
    EXPECT_TRUE(AfterWheel({90, -30, -30, -30}) == first) << "a turn back starts from 0";
    Wheel(-30);
    EXPECT_TRUE(Shown() == out);
}

TEST_F(PlotWheelTest, HorizontalWheelAndPixelDeltasDoNothing)
{
    AddAndSelect("x*y");
    DisplaySelected();
    const Picture first = Shown();
    // The angle is in x alone, as from a wheel tilted sideways, and must not be taken for a turn
    // up or down.
    Wheel(QPoint(120, 0));
    Wheel(QPoint(-240, 0));
    EXPECT_TRUE(Shown() == first) << "horizontal";
    // Some touchpads report pixels. With an angle of 0 there is no part of a notch to count,
    // however large the pixel delta is.
    Wheel(QPoint(0, 0), QPoint(0, 500));
    EXPECT_TRUE(Shown() == first) << "pixels only";
    EXPECT_TRUE(Desktop.Messages().empty());
}

}  // namespace
}  // namespace quorvane

namespace quorvane {
namespace {

// --- The Use button of the hint line ---------------------------------------------------------------

class HintUseTest : public MainWindowTest {
protected:
    QLabel* Hint() { return Control<QLabel>("lblHint"); }
    QPushButton* Use() { return Control<QPushButton>("cmdUseHint"); }
    void Show(const QString& Formula)
    {
        AddAndSelect(Formula);
        DisplaySelected();
    }
    // All pixels row by row, so that two pictures can be compared exactly; a count of lit pixels
    // would miss lines that only changed place.
    std::vector<uint32_t> FrontPixels()
    {
        const vellumkit::gdi::ImageView image = vellumkit::gdi::FrontImage(Plot()->WindowHandle());
        std::vector<uint32_t> pixels;
        for (int y = 0; y < image.Height; ++y)
            for (int x = 0; x < image.Width; ++x)
                pixels.push_back(image.At(x, y));
        return pixels;
    }
};

// Formulas whose hint line offers a rewrite of the whole formula, one of each kind, with it.
struct RewriteCase {
    // Show() puts this behind the list's own "z = ", so Formula may itself begin with "z = ", as
    // one of the rows does.
    const char* Formula;
    bool Postfix;
    const char* Rewrite;
};
// The rewrites use what the parser has. The larger of two numbers is half of their sum plus their
// distance: for 3 and 5, (8 + 2) / 2 = 5, and with minus, (8 - 2) / 2 = 3 is the smaller. The
// quotient of two logarithms gives base 2 whatever base LOG itself has.
const RewriteCase kRewrites[] = {
    // a sign in front of "(", of the base of "^" and of a function's name
    {"exp(-(x^2+y^2))", false, "exp(0-(x^2+y^2))"},
    {"-x^2", false, "0-x^2"},
    {"-x^2+y^2", false, "0-x^2+y^2"},
    {"-SIN(x)", false, "-1*SIN(x)"},
    // functions of other tools
    {"sqrt(x^2+y^2)", false, "SQR(x^2+y^2)"},
    {"tanh(x)", false, "(EXP(x)-1/EXP(x))/(EXP(x)+1/EXP(x))"},
    {"log2(x)", false, "LOG(x)/LOG(2)"},
    {"floor(x)", false, "FIX(x)"},
    // functions of two arguments
    {"max(x,y)", false, "(x+y+ABS(x-y))/2"},
    {"min(x,y)", false, "(x+y-ABS(x-y))/2"},
    {"pow(x+1,y)", false, "(x+1)^y"},
    // spellings of other tools
    {"x**2+y**2", false, "x^2+y^2"},
    {"sin(pi*x)", false, "sin(P*x)"},
    {"z = x*y", false, "x*y"},
    {"xy", false, "x*y"},
    // postfix
    {"x sqrt", true, "x SQR"},
};

TEST_F(HintUseTest, ShowsAtTheLinesRightEndOnlyWhileTheLineOffersARewrite)
{
    EXPECT_TRUE(Use()->isHidden()) << "nothing to use at start";
    EXPECT_EQ(Hint()->geometry(), QRect(326, 40, 427, 17));

    Show("-x^2");
    ASSERT_TRUE(Use()->isVisible());
    EXPECT_EQ(Use()->text(), "Use");
    // The button ends where the full line ends: 712 + 41 = 753 = 326 + 427. The line gives up 41
    // for the button and 4 for the gap, and 427 - 45 leaves 382.
    EXPECT_EQ(Use()->geometry(), QRect(712, 39, 41, 19));
    EXPECT_EQ(Use()->geometry().right(), QRect(326, 40, 427, 17).right()) << "the line's right end";
    EXPECT_EQ(Hint()->geometry(), QRect(326, 40, 382, 17)) << "narrower by the button and a gap of 4";
    EXPECT_TRUE(QRect(288, 36, 469, 489).contains(Use()->geometry())) << "inside the plot's frame";
    EXPECT_LT(Use()->geometry().bottom(), Plot()->geometry().top()) << "above the plot";
    EXPECT_GE(Use()->width(), Use()->fontMetrics().horizontalAdvance(Use()->text()) + 8) << "the caption fits";
    EXPECT_LE(Hint()->fontMetrics().horizontalAdvance(Hint()->text()), Hint()->width()) << "elided to fit";
    EXPECT_FALSE(Hint()->text().isEmpty());

    const struct {
        const char* Formula;
        const char* Why;
    } without[] = {
        {"x*y", "no hint at all"},
        {"LN(x)", "a stop of the evaluation"},
        {"log(x*y)", "a hint without a rewrite"},
        {"atan2(y,x)", "a failure without a rewrite"},
    };
    // Each formula follows one that may have shown the button or not; the first comes right after
    // a rewrite, so the button has to go away and the line must get its width back.
    for (const auto& c : without) {
        SCOPED_TRACE(c.Why);
        Show(c.Formula);
        EXPECT_TRUE(Use()->isHidden());
        EXPECT_EQ(Hint()->geometry(), QRect(326, 40, 427, 17)) << "the whole width again";
        EXPECT_LE(Hint()->fontMetrics().horizontalAdvance(Hint()->text()), Hint()->width());
    }
}

TEST_F(HintUseTest, UsePutsTheRewriteIntoTheBoxSelectedWithoutAddingOrDisplayingIt)
{
    for (const RewriteCase& c : kRewrites) {
        SCOPED_TRACE(c.Formula);
        Notation = c.Postfix ? NT_Postfix : NT_Infix;
        Plotter().SetLook(ChosenLook());  // as applying the settings hands it on
        Show(c.Formula);
        ASSERT_FALSE(Use()->isHidden());
        // The state just before the click, since Use may change nothing but the box and the focus.
        const int entries = List()->count();
        const std::vector<uint32_t> picture = FrontPixels();
        const int lit = LitPixels();
        // The focus is put elsewhere first, so that finding it in the box afterwards is the work
        // of Use. The calls are cleared because displaying some of these formulas may itself have
        // shown an error box.
        FocusOn(List());
        Desktop.Calls.clear();

        QTest::mouseClick(Use(), Qt::LeftButton);
        EXPECT_EQ(Formula()->text().toStdString(), c.Rewrite);
        EXPECT_EQ(Formula()->selectedText(), Formula()->text()) << "selected whole";
        EXPECT_TRUE(Formula()->hasFocus());
        EXPECT_EQ(List()->count(), entries) << "nothing added";
        EXPECT_EQ(Plotter().Formula(), c.Formula) << "nothing displayed";
        EXPECT_TRUE(FrontPixels() == picture) << "the picture stays";
        EXPECT_EQ(LitPixels(), lit);
        EXPECT_TRUE(Desktop.Messages().empty());
        // The displayed formula has not changed, so its hint stays and Use can be clicked again.
        EXPECT_FALSE(Use()->isHidden()) << "the line is the displayed formula's still";
    }
    Notation = NT_Infix;
}

TEST_F(HintUseTest, UndoInTheBoxBringsTheTextBeforeUseBack)
{
    Show("-x^2");
    // A text that was typed but not added, different from the displayed formula: this is what Use
    // replaces and what the user could lose.
    Formula()->setText("x*y+1");
    QTest::mouseClick(Use(), Qt::LeftButton);
    ASSERT_EQ(Formula()->text().toStdString(), "0-x^2");
    // QLineEdit::setText empties the history of changes, so Use has to insert its text as an edit
    // that can be undone. One step has to bring the whole former text back.
    QTest::keyClick(Formula(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Formula()->text().toStdString(), "x*y+1");
}

TEST_F(HintUseTest, TheRewriteUsedDisplaysWithoutTheHint)
{
    Show("-x^2");
    // Goes the full round: the rewrite from the box is added as an entry of its own, selected and
    // displayed. It must not earn a hint in turn, or Use would lead from one rewrite to the next.
    QTest::mouseClick(Use(), Qt::LeftButton);
    QTest::mouseClick(Control<QPushButton>("cmdAdd"), Qt::LeftButton);
    List()->setCurrentRow(List()->count() - 1);
    EXPECT_EQ(List()->item(List()->count() - 1)->text().toStdString(), "z = 0-x^2");
    DisplaySelected();
    EXPECT_EQ(Plotter().Formula(), "0-x^2");
    EXPECT_TRUE(Use()->isHidden());
    EXPECT_TRUE(Hint()->toolTip().isEmpty()) << Hint()->toolTip().toStdString();
}

}  // namespace
}  // namespace quorvane
