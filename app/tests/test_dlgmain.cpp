/*
 * Tests here drive a real main window the way a person would, by its buttons, toolbar actions,
 * keys and pointer events, and then look at what came of it. Results are read from the plotter's
 * formula and axis vertices, the drawn pixels, the calls recorded by the scripted desktop, and the
 * files left in the test's folder. The window is built on first use by a helper, so whatever it
 * reads at start, such as a settings file or command line text, has to be in place before that.
 * Line colour, background colour and last opened path are shared globals, which the fixture saves
 * before a test and puts back after it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QFontInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <vellumkit/CSpace.h>
#include <vellumkit/gdi.h>

#include "ScriptedDesktop.h"
#include "TestFolder.h"
#include "collections/CCollectionDoc.h"
#include "plot/CPlotFunction.h"
#include "plot/modPlot.h"
#include "shell/modGlobals.h"
#include "shell/modSettings.h"
#include "shell/modStartUp.h"
#include "window/PlotArea.h"
#include "window/dlgMain.h"

namespace quorvane {
namespace {

using vellumkit::POINT3D;

// One loaded main window over a scripted desktop, with its settings in a folder of its own.
// The shared values and objects are put back as they were after each test.
class MainWindowTest : public ::testing::Test {
protected:
    // The shared values are kept before a test can change them. LastOpen and the command line text
    // are also emptied, so a collection named by an earlier test is not carried into this one.
    void SetUp() override
    {
        m_Line = LineColour;
        m_Back = BackColour;
        m_Notation = Notation;
        m_LastOpen = LastOpen;
        LastOpen.clear();
        SetCommandLineText(std::string());
    }
    void TearDown() override
    {
        // The window goes first, so it no longer exists when the colours change back and the
        // shared settings tree and collection document are released.
        m_Window.reset();
        LineColour = m_Line;
        BackColour = m_Back;
        Notation = m_Notation;
        LastOpen = m_LastOpen;
        SetCommandLineText(std::string());
        SettingsTree.reset();
        CollectionDocument.reset();
    }

    // The first call builds, shows and activates the window; later calls return the same object,
    // even after it was closed. A test that prepares settings, a collection or a command line must
    // do so before its first call, and most other helpers call this one too.
    dlgMain& Window()
    {
        if (!m_Window) {
            m_Window = std::make_unique<dlgMain>(Desktop, Folder.Path());
            m_Window->show();
            m_Window->activateWindow();
            // Keyboard focus counts only in an active window, so the focus and key helpers depend
            // on this wait.
            EXPECT_TRUE(QTest::qWaitForWindowActive(m_Window.get()));
        }
        return *m_Window;
    }
    // Looks a child up by object name, building the window if need be. ASSERT cannot be used in a
    // function that returns a value, so a missing control is recorded as a failure and null goes
    // back to the caller.
    template <typename T>
    T* Control(const char* Name)
    {
        T* control = Window().findChild<T*>(QLatin1String(Name));
        EXPECT_NE(control, nullptr) << Name;
        return control;
    }
    QLineEdit* Formula() { return Control<QLineEdit>("txtFormula"); }
    QListWidget* List() { return Control<QListWidget>("lvwCollection"); }
    PlotArea* Plot() { return Control<PlotArea>("picPlot"); }
    CPlotFunction& Plotter() { return Window().Plotter(); }

    // Keys go where a person's keys go: to the control with the focus.
    void Key(Qt::Key Code, Qt::KeyboardModifiers Modifiers = Qt::NoModifier)
    {
        // With no focused control the key goes to the window itself.
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus != nullptr ? focus : &Window(), Code, Modifiers);
    }
    void FocusOn(QWidget* Control)
    {
        Control->setFocus(Qt::OtherFocusReason);
        // ASSERT leaves just this helper, not the calling test, so a failed focus change is
        // reported and the test continues.
        ASSERT_TRUE(Control->hasFocus());
    }

    // An entry for Text, added through the formula box and the Add button, then selected.
    void AddAndSelect(const QString& Text)
    {
        Formula()->setText(Text);
        QTest::mouseClick(Control<QPushButton>("cmdAdd"), Qt::LeftButton);
        // Relies on Add appending at the end, so the last row is the new entry.
        List()->setCurrentRow(List()->count() - 1);
    }
    void DisplaySelected() { QTest::mouseClick(Control<QPushButton>("cmdDisplay"), Qt::LeftButton); }
    void Toolbar(const char* Key)
    {
        // Toolbar actions carry their key as object name. Triggering one runs its command before
        // this returns, so answers for any dialog it opens have to be queued beforehand.
        QAction* action = Window().findChild<QAction*>(QLatin1String(Key));
        ASSERT_NE(action, nullptr) << Key;
        action->trigger();
    }

    // A press, then one move step with Buttons held, over the plot area.
    void Drag(Qt::MouseButtons Buttons, Qt::KeyboardModifiers Modifiers, QPoint From, QPoint To)
    {
        // A press event needs the one button that caused it besides the set of held buttons. When
        // several are given, left wins over right and right over middle.
        const Qt::MouseButton first = Buttons & Qt::LeftButton ? Qt::LeftButton
                                    : Buttons & Qt::RightButton ? Qt::RightButton : Qt::MiddleButton;
        QMouseEvent press(QEvent::MouseButtonPress, From, Plot()->mapToGlobal(From), first, Buttons, Modifiers);
        QApplication::sendEvent(Plot(), &press);
        // Qt reports a move with no causing button; the buttons held during it are in the set
        // alone. The press supplied the position this step is measured from.
        QMouseEvent move(QEvent::MouseMove, To, Plot()->mapToGlobal(To), Qt::NoButton, Buttons, Modifiers);
        QApplication::sendEvent(Plot(), &move);
    }

    // In a freshly built picture vertex 0 lies at (-1000, 0, 0) and vertex 1 at (1000, 0, 0). The
    // tests read moves, turns and zooms as departures from these two points.
    std::vector<POINT3D> AxisX() { return Plotter().m_Space->Vertices(Axes().hAxisX); }
    // The plot area's picture as the platform layer holds it.
    uint32_t FrontPixel(int X, int Y) { return vellumkit::gdi::FrontImage(Plot()->WindowHandle()).At(X, Y); }
    // Counts the pixels that are not black. The top byte of the 32-bit value is masked off, so it
    // cannot make a black pixel count.
    int LitPixels()
    {
        const vellumkit::gdi::ImageView image = vellumkit::gdi::FrontImage(Plot()->WindowHandle());
        int lit = 0;
        for (int y = 0; y < image.Height; ++y)
            for (int x = 0; x < image.Width; ++x)
                lit += (image.At(x, y) & 0xFFFFFF) != 0;
        return lit;
    }

    TestFolder Folder;
    ScriptedDesktop Desktop;

private:
    // Members are destroyed in reverse order, so the window, declared after the folder and the
    // desktop, would go before both even without the reset in TearDown.
    std::unique_ptr<dlgMain> m_Window;
    uint32_t m_Line = 0, m_Back = 0;
    NotationType m_Notation = NT_Infix;
    std::string m_LastOpen;
};

// Compares with a small tolerance because the coordinates come out of floating-point arithmetic.
void ExpectVertex(const POINT3D& Actual, double X, double Y, double Z)
{
    EXPECT_NEAR(Actual.x, X, 1e-9);
    EXPECT_NEAR(Actual.y, Y, 1e-9);
    EXPECT_NEAR(Actual.z, Z, 1e-9);
}

// --- The window and its controls -----------------------------------------------------------

TEST_F(MainWindowTest, WindowHasItsFixedSizeCaptionAndNoMinimiseOrMaximiseBox)
{
    EXPECT_EQ(Window().size(), QSize(764, 531));
    // Equal minimum and maximum sizes are what stops the window from being resized.
    EXPECT_EQ(Window().minimumSize(), Window().maximumSize());
    EXPECT_EQ(Window().windowTitle(), "Quorvane");
    EXPECT_FALSE(Window().windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(Window().windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(Window().windowIcon().isNull());
}

TEST_F(MainWindowTest, ControlsSitWhereTheLayoutPutsThemWithTheirTexts)
{
    // A null Text means that just the position is compared. Place is relative to the control's
    // parent, as geometry() gives it.
    struct Row {
        const char* Name;
        QRect Place;
        const char* Text;
    };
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
        // QWidget has no text of its own, so the concrete type must be found before the text can
        // be read.
        if (auto* label = qobject_cast<QLabel*>(control)) {
            EXPECT_EQ(label->text(), row.Text);
        } else if (auto* button = qobject_cast<QPushButton*>(control)) {
            EXPECT_EQ(button->text(), row.Text);
        } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            EXPECT_EQ(edit->text(), row.Text);
        }
    }
    // Being the default button is what lets Enter in the formula box work as a click on Display.
    EXPECT_TRUE(Control<QPushButton>("cmdDisplay")->isDefault());
    for (const char* heading : {"lblFunction", "lblCollection", "lblPlot"})
        EXPECT_TRUE(Control<QLabel>(heading)->font().underline()) << heading;
    // QFontInfo describes the font really in use, which can differ from the one asked for.
    EXPECT_TRUE(QFontInfo(Formula()->font()).fixedPitch());
    EXPECT_TRUE(QFontInfo(Control<QLabel>("lblZEquals")->font()).fixedPitch());

    std::vector<QRect> frames;
    for (const QFrame* frame : Window().findChildren<QFrame*>(QString(), Qt::FindDirectChildrenOnly))
        if (frame->metaObject() == &QFrame::staticMetaObject)
            frames.push_back(frame->geometry());
    EXPECT_EQ(frames, (std::vector<QRect>{{8, 36, 273, 81}, {8, 124, 273, 401}, {288, 36, 469, 489}}));
}

TEST_F(MainWindowTest, ToolbarHasItsButtonsInFourGroupsWithImagesAndTooltips)
{
    // An empty pair stands for a separator; the three of them make the four groups.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"SHUTDOWN", "Exit Program"}, {"CLEAR", "Clear Collection"}, {"LOAD", "Load Collection"},
        {"SAVE", "Save Collection"},  {"", ""},                      {"EXPORT", "Export Plot"},
        {"PRINT", "Print Plot"},      {"", ""},                      {"SETTINGS", "Settings"},
        {"", ""},                     {"INFO", "About"}};
    const QList<QAction*> actions = Control<QToolBar>("tbrTools")->actions();
    // Must stop the test on a mismatch, since the loop indexes both lists by the same counter.
    ASSERT_EQ(static_cast<std::size_t>(actions.size()), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const QAction* action = actions[static_cast<qsizetype>(i)];
        SCOPED_TRACE(expected[i].first);
        if (expected[i].first.empty()) {
            EXPECT_TRUE(action->isSeparator());
            continue;
        }
        EXPECT_EQ(action->objectName().toStdString(), expected[i].first);
        EXPECT_EQ(action->toolTip().toStdString(), expected[i].second);
        EXPECT_TRUE(action->text().isEmpty());
        EXPECT_FALSE(action->icon().pixmap(16, 16).isNull());
    }
}

TEST_F(MainWindowTest, NothingIsPlottedAtStartButTheBackground)
{
    // Written before anything touches the window, because the settings are read while it is being
    // built.
    Folder.Write(SettingsFileName,
                 "<Root><Settings><LastOpen></LastOpen><Plot><LineColour>255</LineColour><BackColour>65280"
                 "</BackColour></Plot><Parser><Notation>Infix</Notation></Parser></Settings></Root>");
    const QImage shown = Plot()->grab().toImage();
    // Colour values hold red in the low byte and green in the next: 65280 is 0x00FF00, so pure
    // green.
    EXPECT_EQ(shown.pixelColor(10, 10), QColor(0, 255, 0));
    // The middle of the 457 by 455 area: 457 / 2 = 228 and 455 / 2 = 227.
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

    // Text that differs from the entry shows that Display takes the formula from the selected
    // entry and not from the box.
    Formula()->setText("typed over");
    DisplaySelected();
    EXPECT_EQ(Plotter().Formula(), "x*y");
    EXPECT_EQ(Formula()->text(), "x*y") << "the displayed entry replaces the typed text";
    EXPECT_GT(LitPixels(), 1000);
    EXPECT_TRUE(Desktop.Messages().empty());
}

TEST_F(MainWindowTest, EntriesGetKeysOfTheirOwn)
{
    // The same text is added each time, so a key made from the text alone would repeat; the set
    // drops duplicates and would then end up smaller than 20.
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
    // Clearing the selection leaves the list's current row as it is, so this also shows that a
    // current but unselected entry is not displayed.
    List()->clearSelection();
    FocusOn(Formula());
    Formula()->setText("x+y");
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
    FocusOn(Control<QPushButton>("cmdRemove"));
    Key(Qt::Key_Return);
    EXPECT_EQ(List()->count(), 0);
    // An empty formula shows that Enter went to the focused button and did not reach the default
    // button, Display.
    EXPECT_EQ(Plotter().Formula(), "");
}

TEST_F(MainWindowTest, DoubleClickDisplaysTheEntry)
{
    AddAndSelect("x-y");
    // With nothing selected beforehand, the clicks themselves have to select the entry that is
    // displayed.
    List()->clearSelection();
    QWidget* viewport = List()->viewport();
    // Item rectangles are in viewport coordinates, which is why the events are sent to the
    // viewport and not to the list.
    const QPointF at = List()->visualItemRect(List()->item(0)).center();
    // press, release, the second press that the platform reports as a double click, release
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                              QEvent::MouseButtonRelease}) {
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
    // Remove must do nothing without a selection, although the list still has an entry.
    List()->clearSelection();
    QTest::mouseClick(Control<QPushButton>("cmdRemove"), Qt::LeftButton);
    EXPECT_EQ(List()->count(), 1);
}

TEST_F(MainWindowTest, DegreeSignTypedInTheBoxIsTheXorOperator)
{
    FocusOn(Formula());
    QTest::keyClicks(Formula(), QString::fromUtf8("x\u00B0y"));
    QTest::mouseClick(Control<QPushButton>("cmdAdd"), Qt::LeftButton);
    List()->setCurrentRow(0);
    DisplaySelected();
    // U+00B0 reaches the plotter as the single byte 0xB0. The escape ends there because y is not a
    // hexadecimal digit.
    EXPECT_EQ(Plotter().Formula(), "x\xB0y");
    EXPECT_TRUE(Desktop.Messages().empty());
}

TEST_F(MainWindowTest, FormulaWithACharacterOutsideTheCodePageIsRefusedByName)
{
    AddAndSelect("x*y");
    DisplaySelected();
    const struct {
        const char* Typed;
        // U+1F600 takes two UTF-16 units in a QString, yet the message has to name it as one
        // character.
        const char* Named;
    } cases[] = {{"x*y\U0001F600", "U+1F600"}, {"\u221Ax", "U+221A"}, {"x\u2264y", "U+2264"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Named);
        // Drops the calls of the pass before, so that the count of one below belongs to this
        // formula.
        Desktop.Calls.clear();
        AddAndSelect(QString::fromUtf8(c.Typed));
        DisplaySelected();
        const auto messages = Desktop.Messages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].Title, "Error!");
        EXPECT_EQ(messages[0].Icon, MI_Error);
        EXPECT_NE(messages[0].Text.find(c.Named), std::string::npos) << messages[0].Text;
        // Searching backwards from position 0 can match at the very start alone, which makes this
        // a prefix test.
        EXPECT_EQ(messages[0].Text.rfind("An error has occurred in ", 0), 0u);
        EXPECT_EQ(Plotter().Formula(), "x*y") << "the plot stays as it was";
    }
}

TEST_F(MainWindowTest, ShortEntryFromAFileDisplaysTheEmptyFormula)
{
    CCollectionDoc document;
    // The leading "z = " takes four characters. "ab" is shorter than that, so nothing is left of
    // it as a formula, while "z = x" yields x.
    document.SetData({"z =", "ab", "z = x"});
    ASSERT_TRUE(document.Save(Folder / "short.functions"));
    // The path on the command line is opened while the window is built, which happens at the
    // List() call below.
    SetCommandLineText(Folder / "short.functions");
    ASSERT_EQ(List()->count(), 3);
    // A proper entry is displayed first, so there is a mesh for the short one to take away.
    List()->setCurrentRow(2);
    DisplaySelected();
    List()->setCurrentRow(1);
    DisplaySelected();
    EXPECT_EQ(Plotter().Formula(), "");
    EXPECT_FALSE(Plotter().m_Space->InUse(Plotter().hGrid())) << "the mesh is gone, the axes stay";
    EXPECT_TRUE(Plotter().m_Space->InUse(Axes().hAxisX));
    EXPECT_TRUE(Window().isVisible());
    EXPECT_TRUE(Desktop.Messages().empty());
}

// --- Errors ---------------------------------------------------------------------------------

TEST_F(MainWindowTest, ParseErrorShowsExactlyOneMessageBox)
{
    AddAndSelect("x y");
    DisplaySelected();
    const auto messages = Desktop.Messages();
    // One failure must give one box, and the size is asserted because the next lines index the
    // first message.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Text,
              "An error has occurred in CPlotFunction::Parser::Parse\r\nError in function: Function contains invalid term.");
    EXPECT_EQ(messages[0].Title, "Error!");
    EXPECT_EQ(messages[0].Icon, MI_Error);
    EXPECT_GT(LitPixels(), 0) << "the flat mesh and the axes are still drawn";
}

TEST_F(MainWindowTest, OverflowingFormulaShowsAnErrorAndTheWindowGoesOn)
{
    AddAndSelect("EXP(x*y)");
    DisplaySelected();
    const auto messages = Desktop.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Title, "Error!");
    EXPECT_EQ(messages[0].Text.rfind("An error has occurred in ", 0), 0u) << messages[0].Text;

    // Forgets the error box, so the empty check below speaks for the good formula alone.
    Desktop.Calls.clear();
    AddAndSelect("x*y");
    DisplaySelected();
    EXPECT_EQ(Plotter().Formula(), "x*y");
    EXPECT_TRUE(Desktop.Messages().empty());
    FocusOn(List());
    // A turn after the error shows that the picture still takes keys.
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
    // Left took the caret from 3 to 2, and Up changes nothing in a single-line box. The axis check
    // below shows that neither key moved the picture.
    EXPECT_EQ(Formula()->cursorPosition(), 2);
    ExpectVertex(AxisX()[0], before[0].x, before[0].y, before[0].z);

    BackColour = 0x0000FF;  // red: only a repaint shows it
    // The setting holds red in the low byte, 0x0000FF, while the image holds it in the high one,
    // 0xFF0000. Changing the global draws nothing by itself, so the pixel is not red yet.
    EXPECT_NE(FrontPixel(2, 2) & 0xFFFFFF, 0xFF0000u);
    Key(Qt::Key_F5);
    EXPECT_EQ(FrontPixel(2, 2) & 0xFFFFFF, 0xFF0000u);
}

TEST_F(MainWindowTest, PlotKeysMoveTurnAndZoomOutsideTheFormulaBox)
{
    AddAndSelect("x*y");
    DisplaySelected();
    FocusOn(List());
    Key(Qt::Key_PageUp);
    ExpectVertex(AxisX()[0], -1000, 0, 0.5);
    Key(Qt::Key_Asterisk, Qt::KeypadModifier);
    // Zooming in multiplies by 1.5: -1000 becomes -1500 and 0.5 becomes 0.75. The slash divides by
    // the same factor and brings both back.
    ExpectVertex(AxisX()[0], -1500, 0, 0.75);
    Key(Qt::Key_Slash, Qt::KeypadModifier);
    ExpectVertex(AxisX()[0], -1000, 0, 0.5);
}

TEST_F(MainWindowTest, KeypadDigitsTurnButTheDigitsAboveTheLettersDoNot)
{
    AddAndSelect("x*y");
    DisplaySelected();
    FocusOn(Plot());
    // Both digits have the same key code; the keypad modifier alone tells them apart, and without
    // it the axis end stays where it was.
    Key(Qt::Key_4);
    ExpectVertex(AxisX()[1], 1000, 0, 0);
    Key(Qt::Key_4, Qt::KeypadModifier);
    const POINT3D turned = AxisX()[1];
    // One press turns by 10 degrees about y, so the end at 1000 goes to x = 984.8 and z = 173.6 in
    // size. The sign of z is left open.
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
    // Makes sure the picture really was displaced; otherwise the reset checks below could pass
    // without a reset.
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
    Key(Qt::Key_Up);
    EXPECT_EQ(List()->currentRow(), 1) << "the list still moves its selection";
    // The same key press also moved the picture, by 0.5 in y, so the window acts on it and still
    // lets the list have it.
    ExpectVertex(AxisX()[0], -1000, 0.5, 0);
}

// --- Pointer drags over the plot ---------------------------------------------------------------

TEST_F(MainWindowTest, LeftDragMovesInXAndYByAFifth)
{
    AddAndSelect("x*y");
    DisplaySelected();
    Drag(Qt::LeftButton, Qt::NoModifier, {100, 100}, {110, 100});
    // 10 pixels to the right divided by 5 give 2, so -1000 becomes -998.
    ExpectVertex(AxisX()[0], -998, 0, 0);
}

TEST_F(MainWindowTest, RightDragUpwardMovesInZByAQuarter)
{
    AddAndSelect("x*y");
    DisplaySelected();
    Drag(Qt::RightButton, Qt::NoModifier, {100, 100}, {100, 92});
    // 8 pixels upward divided by 4 give 2. Screen y grows downward, so a falling y means a rising
    // z.
    ExpectVertex(AxisX()[0], -1000, 0, 2);
}

TEST_F(MainWindowTest, CtrlLeftDragTurnsAboutY)
{
    AddAndSelect("x*y");
    DisplaySelected();
    Drag(Qt::LeftButton, Qt::ControlModifier, {100, 100}, {90, 100});
    const POINT3D left = AxisX()[1];
    Key(Qt::Key_5, Qt::KeypadModifier);  // the picture as it was built
    Drag(Qt::LeftButton, Qt::ControlModifier, {100, 100}, {110, 100});
    const POINT3D right = AxisX()[1];
    EXPECT_NEAR(left.x, 1000 * std::cos(10 * M_PI / 180), 1e-6);
    EXPECT_NEAR(right.x, left.x, 1e-9);
    EXPECT_NEAR(right.z, -left.z, 1e-9) << "350 degrees is 10 the other way";
    // Guards the mirror check above, which would also hold if both z values were zero; a turn by
    // 10 degrees gives about 173.6.
    EXPECT_GT(std::abs(left.z), 100);
}

TEST_F(MainWindowTest, MovingWithoutAButtonKeepsTheLastPosition)
{
    AddAndSelect("x*y");
    DisplaySelected();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(100, 100), Plot()->mapToGlobal(QPointF(100, 100)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Plot(), &press);
    QMouseEvent hover(QEvent::MouseMove, QPointF(300, 300), Plot()->mapToGlobal(QPointF(300, 300)), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(Plot(), &hover);
    ExpectVertex(AxisX()[0], -1000, 0, 0);
    // The step counts from the press at 100, not from the hover at 300: 5 / 5 = 1, so -1000
    // becomes -999. Had the hover been remembered, -195 / 5 = -39 would have given -1039.
    QMouseEvent drag(QEvent::MouseMove, QPointF(105, 100), Plot()->mapToGlobal(QPointF(105, 100)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Plot(), &drag);
    ExpectVertex(AxisX()[0], -999, 0, 0);
}

TEST_F(MainWindowTest, DraggingAfterTheMeshWasRemovedStillMovesTheAxes)
{
    AddAndSelect("x*y");
    DisplaySelected();
    Toolbar("CLEAR");  // the name prompt is cancelled
    Drag(Qt::LeftButton, Qt::NoModifier, {100, 100}, {110, 100});
    ExpectVertex(AxisX()[0], -998, 0, 0);
    EXPECT_TRUE(Desktop.Messages().empty());
}

// --- Leaving -------------------------------------------------------------------------------------

TEST_F(MainWindowTest, ExitProgramSavesTheSettingsAndCloses)
{
    // Built before the colour is set, since reading the settings at start would otherwise replace
    // the value.
    Window();
    LineColour = 255;
    Toolbar("SHUTDOWN");
    EXPECT_FALSE(Window().isVisible());
    const std::string saved = ReadBytes(SettingsFilePath(Folder.Path()));
    EXPECT_NE(saved.find("<LineColour>255</LineColour>"), std::string::npos) << saved;
}

TEST_F(MainWindowTest, CloseBoxEndsWithoutSaving)
{
    Window();
    LineColour = 255;
    Window().close();
    EXPECT_FALSE(Window().isVisible());
    // The changed colour gives a save something to write, so an empty read shows that closing
    // wrote no settings.
    EXPECT_TRUE(ReadBytes(SettingsFilePath(Folder.Path())).empty());
}

// --- Collection commands ------------------------------------------------------------------------

TEST_F(MainWindowTest, SaveWritesTheListUnderTheCollectionName)
{
    AddAndSelect("x");
    AddAndSelect("x*y");
    const std::string path = Folder / "test.functions";
    // Queued before the command, because the file dialog is answered while the action runs.
    Desktop.SaveFileAnswers.push_back(path);
    Toolbar("SAVE");
    const auto messages = Desktop.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Text, "Successfully saved!");
    const std::string bytes = ReadBytes(path);
    // After 216 bytes of header come the entries, parted by one zero byte with none at the end: 5
    // + 1 + 7 = 13.
    ASSERT_EQ(bytes.size(), 216u + 13u);
    // The length is given because the text holds a zero byte, at which a plain C string would end.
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

    // 100 bytes are fewer than the 216 of the header, so the file cannot be read as a collection.
    // The list and the name stay, but the path is still remembered as last opened.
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
    Folder.Write(SettingsFileName, "<Root><Settings><LastOpen>" + (Folder / "kept.functions") +
                                       "</LastOpen><Plot><LineColour>16777215</LineColour><BackColour>0"
                                       "</BackColour></Plot><Parser><Notation>Infix</Notation></Parser>"
                                       "</Settings></Root>");
    EXPECT_EQ(List()->count(), 1);
    EXPECT_EQ(Control<QLabel>("lblCollCaption")->text(), "Kept");
    // Opening the remembered collection at start neither asks nor reports anything.
    EXPECT_TRUE(Desktop.Calls.empty());
}

TEST_F(MainWindowTest, NewCollectionWithACancelledPromptLeavesAnEmptyName)
{
    AddAndSelect("x*y");
    DisplaySelected();
    Toolbar("CLEAR");
    EXPECT_EQ(List()->count(), 0);
    // A cancelled prompt yields an empty name, not the "<noname>" that a new window shows.
    EXPECT_EQ(Control<QLabel>("lblCollCaption")->text(), "");
    EXPECT_EQ(Window().CollectionName(), "");
    EXPECT_EQ(Plotter().Formula(), "");
    EXPECT_FALSE(Plotter().m_Space->InUse(Plotter().hGrid()));
    EXPECT_TRUE(Plotter().m_Space->InUse(Axes().hAxisZ));
    const auto inputs = Desktop.Calls;
    // The name prompt is the single call, so clearing asks for no confirmation and shows no
    // message.
    ASSERT_EQ(inputs.size(), 1u);
    EXPECT_EQ(inputs[0].Text, "Please enter a Collection name: ");
}

TEST_F(MainWindowTest, CommandsOfLaterDialogsDoNothingYet)
{
    Window();
    // Toolbar fails on an unknown key, so this also shows that all four actions exist, though none
    // of them calls the desktop.
    for (const char* key : {"EXPORT", "PRINT", "SETTINGS", "INFO"})
        Toolbar(key);
    Key(Qt::Key_F1);
    Key(Qt::Key_F3);
    EXPECT_TRUE(Desktop.Calls.empty());
    EXPECT_TRUE(Window().isVisible());
}

}  // namespace
}  // namespace quorvane
