#include "window/dlgMain.h"

#include <exception>
#include <cstddef>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <new>
#include <optional>

#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <QToolBar>
#include <QToolButton>

#include "plot/CPlotFunction.h"
#include "plot/modPlot.h"
#include "shell/modCodePage.h"
#include "shell/modErrors.h"
#include "plot/modFormulaHints.h"
#include "plot/modFormulaLimits.h"
#include "shell/modGlobals.h"
#include "shell/modHintLine.h"
#include "shell/modMainWindow.h"
#include "shell/modSettings.h"
#include "shell/modStartUp.h"
#include "shell/modPlotOutput.h"
#include "shell/modSettingsCommand.h"
#include "window/CollectionModel.h"
#include "window/Controls.h"
#include "window/dlgAbout.h"
#include "window/dlgSettings.h"
#include "window/PlotArea.h"
#include "window/QtText.h"

namespace quorvane {

namespace {

constexpr const char* kIconResource = ":/quorvane/ICON.png";

QIcon WindowIcon()
{
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/quorvane/icons/quorvane-%1.png").arg(size), QSize(size, size));
    return icon;
}

// The virtual-key code of a key press; 0 for a key the window has no use for. Keys of the
// numeric keypad are told apart by the keypad modifier: the 8 of the keypad is VK_NUMPAD8, the
// 8 above the letters is not. An arrow of the keypad (Num Lock off) is an arrow.
int32_t VirtualKeyOf(const QKeyEvent& Event)
{
    const int key = Event.key();
    const bool keypad = Event.modifiers() & Qt::KeypadModifier;
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return VK_F1 + (key - Qt::Key_F1);
    if (keypad && key >= Qt::Key_0 && key <= Qt::Key_9)
        return 96 + (key - Qt::Key_0);
    switch (key) {
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Asterisk:
        return keypad ? VK_MULTIPLY : 0;
    case Qt::Key_Slash:
        return keypad ? VK_DIVIDE : 0;
    default:
        break;
    }
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z))
        return key;  // the same codes as the characters
    return 0;
}

}  // namespace

template <typename Handler>
void dlgMain::AtEdge(const char* Where, Handler&& Run)
{
    try {
        Run();
    } catch (const std::bad_alloc&) {
        ShowError(Where, "Out of memory");
    } catch (const std::exception& e) {
        if (const std::optional<ErrorPair> raised = RaisedErrorOf(e))
            ShowError(raised->Source, raised->Description);
        else
            ShowError(Where, e.what());
    }
}

dlgMain::dlgMain(Desktop& Desktop, std::string SettingsFolder, QWidget* Parent)
    : QWidget(Parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_Desktop(Desktop), m_SettingsFolder(std::move(SettingsFolder))
{
    setObjectName(QStringLiteral("dlgMain"));
    setWindowTitle(QStringLiteral("Quorvane"));
    setWindowIcon(WindowIcon());
    setFixedSize(WindowWidth, WindowHeight);
    setFont(FormFont());
    CreateControls();

    // 1. Shared objects, the settings and the command line; the plot area as the settings ask.
    picPlot->SetBackColour(StartUp(m_SettingsFolder).PlotAreaBackground);

    // 2. The toolbar and its images.
    CreateToolbar();

    // 3. The plot function on the plot area, with its axes.
    m_Plotter = std::make_unique<CPlotFunction>();
    // Exported and printed at the plot area's own size, however fine the screen's pixels are.
    m_Plotter->SetPictureSize(PlotWidth, PlotHeight);
    m_Plotter->Error = [this](const std::string& Source, const std::string& Description) {
        ShowError(Source, Description);
    };
    AtEdge("dlgMain::Load", [&] { MakePlot(*m_Plotter, PlotSettings{ChosenLook()}, *picPlot); });

    // 4. The collection name, then 5. the collection opened last.
    SetCollectionName("<noname>");
    if (!LastOpen.empty())
        LoadCollection(m_Desktop, *this, LastOpen);
}

dlgMain::~dlgMain()
{
    // The plot's surface goes before the plot area it is bound to.
    m_Plotter.reset();
}

void dlgMain::CreateControls()
{
    // The frames first, so that the controls lie on top of them.
    MakeFrame(this, {8, 36, 273, 81});
    MakeFrame(this, {8, 124, 273, 401});
    MakeFrame(this, {288, 36, 469, 489});

    lblFunction = MakeLabel(this, "lblFunction", QStringLiteral("Function:"), {12, 40, 49, 17}, HeadingFont());
    lblZEquals = MakeLabel(this, "lblZEquals", QStringLiteral("z = "), {16, 67, 21, 13}, FixedFont(9));
    txtFormula = new QLineEdit(this);
    txtFormula->setObjectName(QStringLiteral("txtFormula"));
    txtFormula->setGeometry(44, 64, 233, 19);
    // Text of Windows-1252 needs no shaping: without it the box lays out and paints a formula
    // of a million characters in about two thirds of the time, and every character looks the same.
    QFont formulaFont = FixedFont(8.25);
    formulaFont.setStyleStrategy(QFont::PreferNoShaping);
    txtFormula->setFont(formulaFont);
    // Qt's default cuts a text at 32767 characters without a word: the box holds any formula,
    // and Add refuses one that is too long.
    txtFormula->setMaxLength(std::numeric_limits<int>::max());
    txtFormula->installEventFilter(this);
    cmdAdd = MakeButton(this, "cmdAdd", "Add", {196, 88, 81, 25});

    lblCollection = MakeLabel(this, "lblCollection", QStringLiteral("Collection:"), {12, 128, 57, 17}, HeadingFont());
    lblCollCaption = MakeLabel(this, "lblCollCaption", QString(), {76, 128, 169, 17}, FormFont());
    m_Entries = new CollectionModel(QIcon(QLatin1String(kIconResource)), this);
    // Add and Remove change the list a row at a time; the collection commands replace it whole
    // (a reset of the model) and set the changed state themselves.
    connect(m_Entries, &QAbstractItemModel::rowsInserted, this, [this] { m_bCollectionChanged = true; });
    connect(m_Entries, &QAbstractItemModel::rowsRemoved, this, [this] { m_bCollectionChanged = true; });
    lvwCollection = new QListView(this);
    lvwCollection->setObjectName(QStringLiteral("lvwCollection"));
    lvwCollection->setModel(m_Entries);
    lvwCollection->setGeometry(12, 156, 265, 333);
    lvwCollection->setIconSize(QSize(16, 16));
    lvwCollection->setSelectionMode(QAbstractItemView::SingleSelection);
    lvwCollection->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvwCollection->setUniformItemSizes(true);
    cmdDisplay = MakeButton(this, "cmdDisplay", "Display", {12, 496, 77, 25});
    cmdDisplay->setDefault(true);
    cmdRemove = MakeButton(this, "cmdRemove", "Remove", {92, 496, 77, 25});

    lblPlot = MakeLabel(this, "lblPlot", QStringLiteral("Plot:"), {292, 40, 29, 17}, HeadingFont());
    // The rest of the heading row, inside the plot's frame.
    lblHint = MakeLabel(this, "lblHint", QString(), {HintLeft, 40, HintWidth, 17}, FormFont());
    // At the line's right end, a pixel above and below it, as high as the formula box; shown
    // only while the line offers a rewrite.
    cmdUseHint =
        MakeButton(this, "cmdUseHint", "Use", {HintLeft + HintWidth - UseHintWidth, 39, UseHintWidth, UseHintHeight});
    cmdUseHint->hide();
    picPlot = new PlotArea(PlotWidth, PlotHeight, this);
    picPlot->setObjectName(QStringLiteral("picPlot"));
    picPlot->move(294, 64);
    picPlot->setFocusPolicy(Qt::ClickFocus);
    picPlot->Pressed = [this](int32_t, int32_t, int32_t X, int32_t Y) { PlotPressed(X, Y); };
    picPlot->Moved = [this](int32_t Buttons, int32_t Modifiers, int32_t X, int32_t Y) {
        PlotMoved(Buttons, Modifiers, X, Y);
    };
    picPlot->Rescaled = [this] { AtEdge("dlgMain::picPlot", [this] { FollowPlotArea(); }); };
    picPlot->WheelTurned = [this](int32_t Delta) { PlotWheel(Delta); };

    connect(cmdAdd, &QPushButton::clicked, this, [this] { AtEdge("dlgMain::cmdAdd", [this] { Add(); }); });
    connect(cmdDisplay, &QPushButton::clicked, this, [this] { AtEdge("dlgMain::cmdDisplay", [this] { Display(); }); });
    connect(cmdRemove, &QPushButton::clicked, this, [this] { AtEdge("dlgMain::cmdRemove", [this] { Remove(); }); });
    connect(cmdUseHint, &QPushButton::clicked, this, [this] { AtEdge("dlgMain::cmdUseHint", [this] { UseHint(); }); });
    connect(lvwCollection, &QListView::doubleClicked, this,
            [this] { AtEdge("dlgMain::lvwCollection", [this] { Display(); }); });

    setTabOrder(txtFormula, cmdAdd);
    setTabOrder(cmdAdd, lvwCollection);
    setTabOrder(lvwCollection, cmdDisplay);
    setTabOrder(cmdDisplay, cmdRemove);
    txtFormula->setFocus();
}

void dlgMain::CreateToolbar()
{
    tbrTools = new QToolBar(this);
    tbrTools->setObjectName(QStringLiteral("tbrTools"));
    tbrTools->setGeometry(0, 0, WindowWidth, 26);
    tbrTools->setIconSize(QSize(16, 16));
    tbrTools->setMovable(false);
    tbrTools->setFloatable(false);
    tbrTools->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (const WindowCommandRow& row : WindowCommands) {
        if (row.Key == nullptr)
            continue;  // a command that only a key runs
        if (row.GroupStart)
            tbrTools->addSeparator();
        QAction* action = tbrTools->addAction(QIcon(QLatin1String(row.Image)), QString());
        action->setObjectName(QLatin1String(row.Key));
        action->setToolTip(QLatin1String(row.Tooltip));
        const WindowCommand command = row.Command;
        connect(action, &QAction::triggered, this,
                [this, command] { AtEdge("dlgMain::tbrTools", [this, command] { RunCommand(command); }); });
        if (QWidget* widget = tbrTools->widgetForAction(action)) {
            widget->setObjectName(QLatin1String(row.Key));
            widget->setFocusPolicy(Qt::NoFocus);  // Enter keeps going to Display
        }
    }
}

void dlgMain::showEvent(QShowEvent* Event)
{
    QWidget::showEvent(Event);
    if (m_bShown)
        return;
    m_bShown = true;
    windowHandle()->installEventFilter(this);
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}

// --- Operations -------------------------------------------------------------------------

void dlgMain::ShowFunction(const std::string& Formula)
{
    m_sDrawingFailure.clear();
    try {
        m_Plotter->SetFormula(Formula);
        Repaint();
    } catch (...) {
        UpdateHint();
        throw;
    }
    UpdateHint();
}

void dlgMain::UpdateHint()
{
    HintLine line;
    const std::string& formula = m_Plotter->Formula();
    // With the failed points left out the sweep went on past the first one.
    if (const auto& first = m_Plotter->FirstFailedSample())
        line.EvaluationStop = m_Plotter->Look().View.Holes
                                  ? FailedPointsText(formula, *first, m_Plotter->FailedSampleCount())
                                  : EvaluationStopText(formula, *first);
    if (formula.find_first_not_of(' ') != std::string::npos) {
        const bool postfix = m_Plotter->Look().Notation == NT_Postfix;
        line.FormulaHints = FormulaHints(formula, postfix);
        // A rewrite is offered by a hint: a formula without any is not read a second time.
        if (!line.FormulaHints.empty())
            line.Rewrite = WholeFormulaRewrite(formula, postfix);
    }
    line.Resolution = m_sResolutionHint;
    line.DrawingFailure = m_sDrawingFailure;
    m_sHintRewrite = line.Rewrite;
    const bool useShown = !m_sHintRewrite.empty();
    cmdUseHint->setVisible(useShown);
    lblHint->resize(useShown ? HintWidth - UseHintWidth - UseHintGap : HintWidth, lblHint->height());
    QStringList parts;
    for (const std::string& part : line.Parts())
        parts.push_back(QString::fromStdString(part));
    const QString whole = parts.join(QStringLiteral(" \u2014 "));
    lblHint->setText(lblHint->fontMetrics().elidedText(whole, Qt::ElideRight, lblHint->width()));
    lblHint->setToolTip(parts.join(QLatin1Char('\n')));
}

void dlgMain::FollowPlotArea()
{
    if (!m_Plotter || !m_Plotter->m_Drawing)
        return;  // the plot is made on the plot area as it is then
    m_Plotter->Resize(*picPlot);
    if (picPlot->DrawnOn())
        Repaint();
}

void dlgMain::Repaint()
{
    if (m_Plotter->m_Drawing)
        m_Plotter->Render();
}

void dlgMain::ShowSettings()
{
    if (!m_Plotter->m_Space)
        return;
    if (m_Settings == nullptr)
        m_Settings = new dlgSettings(m_Desktop, this);
    SettingsFields& fields = *m_Settings;
    fields = FieldsFromPlot(*m_Plotter, fields);
    m_Settings->exec();
    if (!fields.ChangeUpdates)
        return;
    m_sDrawingFailure.clear();
    m_sResolutionHint.clear();
    try {
        ApplySettings(
            *m_Plotter, fields, [this](uint32_t Colour) { picPlot->SetBackColour(Colour); },
            [this](const std::string& Source, const std::string& Description) { ShowError(Source, Description); });
        Repaint();
    } catch (...) {
        m_sResolutionHint =
            ClampedResolutionText(fields.ResX, fields.ResY, m_Plotter->ResX(), m_Plotter->ResY(), m_Plotter->MaxRes());
        UpdateHint();
        throw;
    }
    m_sResolutionHint =
        ClampedResolutionText(fields.ResX, fields.ResY, m_Plotter->ResX(), m_Plotter->ResY(), m_Plotter->MaxRes());
    UpdateHint();
}

void dlgMain::ShowAbout()
{
    dlgAbout about(m_Desktop, this);
    about.exec();
}

void dlgMain::ShutDown()
{
    if (!SaveOrDiscardChanges(m_Desktop, *this))
        return;
    SaveSettings(m_Desktop, m_SettingsFolder);
    m_bLeaveAsked = true;  // the close event that follows must not ask again
    close();
    m_bLeaveAsked = false;
}

void dlgMain::closeEvent(QCloseEvent* Event)
{
    // The close box (or the system menu) asks here; Exit Program has asked before.
    if (m_bLeaveAsked || SaveOrDiscardChanges(m_Desktop, *this))
        Event->accept();
    else
        Event->ignore();
}

// --- Event handlers ---------------------------------------------------------------------

void dlgMain::Add()
{
    // "?" is the root operator: an entry with a character the code page cannot hold would be
    // saved as another formula. One longer than the renderer draws would hold Display for
    // seconds.
    const QString text = txtFormula->text();
    if (RefusedTooLong("dlgMain::Add", text) || RefusedOutsideCodePage("dlgMain::Add", text))
        return;
    m_Entries->Append((QStringLiteral("z = ") + text).toStdString());
}

bool dlgMain::RefusedTooLong(const char* Source, const QString& Formula)
{
    // The bytes of its UTF-8, as the renderer counts a formula: a pair of surrogates is one
    // character of four bytes, a surrogate alone becomes the three of U+FFFD.
    std::size_t bytes = 0;
    for (qsizetype i = 0; i < Formula.size(); ++i) {
        const char16_t unit = Formula[i].unicode();
        if (unit < 0x80) {
            bytes += 1;
        } else if (unit < 0x800) {
            bytes += 2;
        } else if (QChar::isHighSurrogate(unit) && i + 1 < Formula.size() && Formula[i + 1].isLowSurrogate()) {
            bytes += 4;
            ++i;
        } else {
            bytes += 3;
        }
    }
    if (bytes <= kMaxFormulaBytes)
        return false;
    ShowError(Source, FormulaLengthRefusal(bytes));
    return true;
}

bool dlgMain::RefusedOutsideCodePage(const char* Source, const QString& Formula)
{
    const std::u16string units(reinterpret_cast<const char16_t*>(Formula.utf16()), Formula.size());
    const std::optional<char32_t> outside = FirstCharacterOutsideCodePage(units);
    if (!outside)
        return false;
    ShowError(Source, "The formula holds the character " + CodePointName(*outside) +
                          ", which has no form in the code page Windows-1252. Formulas are written with the "
                          "characters of that code page only.");
    return true;
}

void dlgMain::Remove()
{
    if (const int row = SelectedRow(); row >= 0)
        m_Entries->Remove(static_cast<std::size_t>(row));
}

void dlgMain::Display()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    // "?" is the root operator: a character the code page cannot hold must not turn into it.
    // A formula longer than the renderer draws (an entry of a collection file) is refused
    // before anything is parsed.
    const QString text = QString::fromStdString(m_Entries->Text(static_cast<std::size_t>(row)));
    const QString formula = text.size() < 4 ? QString() : text.mid(4);
    if (RefusedTooLong("dlgMain::Display", formula) || RefusedOutsideCodePage("dlgMain::Display", formula))
        return;
    const std::string ansi =
        AnsiFromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(formula.utf16()), formula.size()));
    ShowFunction(ansi);
    txtFormula->setText(QStringFromAnsi(ansi));
}

void dlgMain::HandleKey(int32_t KeyCode)
{
    // A failure ends the key's handling without a message.
    try {
        if (const WindowCommand command = CommandForKey(KeyCode); command != WC_None)
            RunCommand(command);
        if (!m_Plotter->m_Space || m_bFormulaFocus)
            return;
        const PlotStep step = StepForKey(KeyCode);
        ApplyStep(*m_Plotter, step);
        Repaint();
        if (step.Action == PlotStep::PS_Rebuild)
            UpdateHint();
    } catch (const std::exception&) {
    }
}

void dlgMain::PlotPressed(int32_t X, int32_t Y)
{
    m_lLastX = X;
    m_lLastY = Y;
}

void dlgMain::PlotMoved(int32_t Buttons, int32_t Modifiers, int32_t X, int32_t Y)
{
    const PlotStep step = StepForDrag(Buttons, Modifiers, X, Y, m_lLastX, m_lLastY);
    if (step.Action == PlotStep::PS_None || !m_Plotter->m_Space)
        return;
    m_lLastX = X;
    m_lLastY = Y;
    AtEdge("dlgMain::picPlot", [&] {
        ApplyStep(*m_Plotter, step);
        Repaint();
    });
}

void dlgMain::PlotWheel(int32_t Delta)
{
    if (!m_Plotter->m_Space)
        return;
    const int32_t notches = m_Wheel.Add(Delta);
    const PlotStep step = StepForWheelNotch(notches);
    // A notch is a key press of keypad * or /: its step, then its repaint.
    try {
        for (int32_t i = 0; i < std::abs(notches); ++i) {
            ApplyStep(*m_Plotter, step);
            Repaint();
        }
    } catch (const std::exception&) {
    }
}

void dlgMain::UseHint()
{
    if (m_sHintRewrite.empty())
        return;
    // Over the box's whole text, so that undo brings the formula typed back.
    txtFormula->setFocus(Qt::OtherFocusReason);
    txtFormula->selectAll();
    txtFormula->insert(QStringFromAnsi(m_sHintRewrite));
    txtFormula->selectAll();
}

void dlgMain::RunCommand(WindowCommand Command)
{
    // The handler of each command, row for row as modMainWindow's WindowCommands.
    struct CommandHandler {
        WindowCommand Command;
        void (*Run)(dlgMain& Window);
    };
    static constexpr CommandHandler kHandlers[] = {
        {WC_ShutDown, [](dlgMain& Window) { Window.ShutDown(); }},
        {WC_ClearCollection, [](dlgMain& Window) { NewCollection(Window.m_Desktop, Window); }},
        {WC_LoadCollection, [](dlgMain& Window) { LoadCollection(Window.m_Desktop, Window); }},
        {WC_SaveCollection, [](dlgMain& Window) { SaveCollection(Window.m_Desktop, Window); }},
        {WC_ExportPlot, [](dlgMain& Window) { ExportPlot(Window.m_Desktop, *Window.m_Plotter); }},
        {WC_PrintPlot, [](dlgMain& Window) { PrintPlot(Window.m_Desktop, *Window.m_Plotter); }},
        {WC_Settings, [](dlgMain& Window) { Window.ShowSettings(); }},
        {WC_About, [](dlgMain& Window) { Window.ShowAbout(); }},
        {WC_Repaint, [](dlgMain& Window) { Window.Repaint(); }},
    };
    static_assert(std::size(kHandlers) == WindowCommandCount, "a handler for every command");
    static_assert(
        [] {
            for (std::size_t i = 0; i < WindowCommandCount; ++i)
                if (kHandlers[i].Command != WindowCommands[i].Command)
                    return false;
            return true;
        }(),
        "the handlers in the order of WindowCommands");

    if (Command > WC_None && static_cast<std::size_t>(Command) <= std::size(kHandlers))
        kHandlers[Command - 1].Run(*this);
}

void dlgMain::ShowError(const std::string& Source, const std::string& Description)
{
    // The line says what the box cannot: what the failure means and what to try.
    if (const std::string advice = DrawingFailureAdvice(Source, Description); !advice.empty()) {
        m_sDrawingFailure = advice;
        UpdateHint();
    }
    try {
        m_Desktop.ShowMessage(ErrorMessageText(Source, Description), ErrorTitle, MI_Error);
    } catch (const std::exception&) {
    }
}

bool dlgMain::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == txtFormula && (Event->type() == QEvent::FocusIn || Event->type() == QEvent::FocusOut)) {
        m_bFormulaFocus = Event->type() == QEvent::FocusIn;
        return false;
    }
    // A key reaches the window once, before Qt hands it to the focused control.
    if (Watched == windowHandle() && Event->type() == QEvent::KeyPress)
        HandleKey(VirtualKeyOf(*static_cast<QKeyEvent*>(Event)));
    return false;
}

void dlgMain::keyPressEvent(QKeyEvent* Event)
{
    // Enter that no button took activates the default button.
    if (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) {
        AtEdge("dlgMain::cmdDisplay", [this] { Display(); });
        return;
    }
    QWidget::keyPressEvent(Event);
}

// --- The window as the collection commands see it -----------------------------------------

std::vector<std::string> dlgMain::EntryTexts() const { return m_Entries->AnsiTexts(); }

void dlgMain::ClearEntries() { m_Entries->Clear(); }

void dlgMain::AddEntry(const std::string& Text) { m_Entries->Append(Utf8FromAnsi(Text)); }

void dlgMain::SetEntries(const std::vector<std::string>& Texts) { m_Entries->Assign(Texts); }

void dlgMain::SetCollectionName(const std::string& Name)
{
    m_sCollectionName = Name;
    lblCollCaption->setText(QStringFromAnsi(Name));
}

void dlgMain::ClearPlot() { ShowFunction(std::string()); }

bool dlgMain::CollectionChanged() const { return m_bCollectionChanged; }

void dlgMain::SetCollectionChanged(bool Changed) { m_bCollectionChanged = Changed; }

int dlgMain::SelectedRow() const
{
    const QModelIndexList selected = lvwCollection->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.front().row();
}

}  // namespace quorvane
