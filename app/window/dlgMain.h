#pragma once
// dlgMain: the program's main window. It holds the formula box, the list of collected
// formulas, the plot area and the toolbar, owns the one plot function and turns keys, pointer
// drags and the wheel over the plot into moves, turns and zooms.
//
// - The rules it follows (key and drag tables, entry keys, messages) live in modMainWindow, the
//   collection commands in modCollectionCommands; the window only connects them to widgets.
// - Every dialog and message goes through the Desktop it is given.
// - Keys reach the window before the focused control: an event filter on the window's own
//   platform window sees each key press once, and never consumes it.
// - No failure leaves a handler: a failure of the space or the surface is shown in the
//   "Error!" box, one inside the key handling ends that key silently.

#include <cstdint>
#include <memory>
#include <string>

#include <QWidget>

#include "collections/modCollectionCommands.h"
#include "shell/Desktop.h"
#include "shell/modMainWindow.h"
#include "shell/modSettings.h"

class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QString;
class QToolBar;

namespace quorvane {

class CPlotFunction;
class CollectionModel;
class PlotArea;
class dlgAbout;
class dlgSettings;

class dlgMain final : public QWidget, private CollectionView {
public:
    // Loads the window: start-up with the settings in SettingsFolder and the command line,
    // the toolbar, the plot function (30 x 30, initialised on the plot area, with its axes),
    // the collection name "<noname>", then the collection named by LastOpen. Nothing is
    // plotted yet. Desktop must outlive the window.
    explicit dlgMain(Desktop& Desktop, std::string SettingsFolder = quorvane::SettingsFolder(),
                     QWidget* Parent = nullptr);
    ~dlgMain() override;

    // Plots Formula (Windows-1252) and repaints.
    void ShowFunction(const std::string& Formula);
    // Draws the plot into the plot area.
    void Repaint();
    // "Exit Program": asks about a changed collection (SaveOrDiscardChanges); unless the user
    // keeps it, saves the settings and closes the window without asking again. Settings that
    // cannot be written are told, and the window closes all the same.
    void ShutDown();

    // The plot function; for the tests and benchmarks that drive the window.
    CPlotFunction& Plotter() { return *m_Plotter; }
    std::string CollectionName() const override { return m_sCollectionName; }

    // The outer size, fixed, and the plot area's size, in device-independent pixels; the plot
    // is drawn at the screen's pixels and exported and printed at PlotWidth x PlotHeight.
    static constexpr int32_t WindowWidth = 764;
    static constexpr int32_t WindowHeight = 531;
    static constexpr int32_t PlotWidth = 457;
    static constexpr int32_t PlotHeight = 455;
    // The hint line, right of "Plot:" to the plot frame's inner edge.
    static constexpr int32_t HintLeft = 326;
    static constexpr int32_t HintWidth = 427;
    // The Use button at the hint line's right end; while it shows, the line is narrower by its
    // width and the gap before it.
    static constexpr int32_t UseHintWidth = 41;
    static constexpr int32_t UseHintHeight = 19;
    static constexpr int32_t UseHintGap = 4;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    // The close box: asks about a changed collection and stays open while the user keeps it.
    // Saves no settings.
    void closeEvent(QCloseEvent* Event) override;

private:
    // Building the window.
    void CreateControls();
    void CreateToolbar();

    // Event handlers.
    void Add();
    void Remove();
    void Display();
    void HandleKey(int32_t KeyCode);
    void PlotPressed(int32_t X, int32_t Y);
    void PlotMoved(int32_t Buttons, int32_t Modifiers, int32_t X, int32_t Y);
    // The plot area's pixels changed with the screen's device pixel ratio: the plot is bound to
    // them and drawn again (unless nothing was drawn yet); moves, turns and zooms stay.
    void FollowPlotArea();
    // The wheel over the plot: each whole notch does what keypad * (away from the user) or
    // keypad / (toward) does, whatever has the focus; a failure ends it silently, as a key's.
    void PlotWheel(int32_t Delta);
    // Use: the hint line's rewrite into the formula box, selected, with the focus; nothing is
    // added or displayed.
    void UseHint();
    // Runs a command of the toolbar or of a key (modMainWindow's WindowCommands).
    void RunCommand(WindowCommand Command);
    void ShowError(const std::string& Source, const std::string& Description);
    // The hint line after a Display or a rebuild: what is worth saying about the plot shown.
    void UpdateHint();
    // Shows the "Error!" box when Formula holds a character outside Windows-1252 ("?" there
    // would be the root operator); true when it did.
    bool RefusedOutsideCodePage(const char* Source, const QString& Formula);
    // Shows the "Error!" box when Formula is longer than the renderer draws (kMaxFormulaBytes of
    // UTF-8); true when it did.
    bool RefusedTooLong(const char* Source, const QString& Formula);

    // The settings dialog: hands it the plot's values, shows it and, when the user applied,
    // passes the new values on and rebuilds twice (limits, then resolution), then repaints.
    void ShowSettings();
    void ShowAbout();

    // Runs a handler; a failure it raises is shown in the "Error!" box and the window goes on.
    template <typename Handler>
    void AtEdge(const char* Where, Handler&& Run);

    // The window as the collection commands see it.
    std::vector<std::string> EntryTexts() const override;
    void ClearEntries() override;
    void AddEntry(const std::string& Text) override;
    void SetEntries(const std::vector<std::string>& Texts) override;
    void SetCollectionName(const std::string& Name) override;
    void ClearPlot() override;
    bool CollectionChanged() const override;
    void SetCollectionChanged(bool Changed) override;

    // The row of the selected entry; -1 when none is selected.
    int SelectedRow() const;

    Desktop& m_Desktop;
    std::string m_SettingsFolder;
    std::unique_ptr<CPlotFunction> m_Plotter;
    std::string m_sCollectionName;
    bool m_bFormulaFocus = false;
    bool m_bCollectionChanged = false;  // an entry added or removed since load, save or clear
    bool m_bLeaveAsked = false;         // while Exit Program closes the window it has asked for
    int32_t m_lLastX = 0;
    int32_t m_lLastY = 0;
    bool m_bShown = false;
    std::string m_sResolutionHint;  // what the last applied settings' resolution became
    std::string m_sDrawingFailure;  // the last failure of the drawing library, in plain words
    std::string m_sHintRewrite;     // what Use puts into the formula box (Windows-1252)
    WheelNotches m_Wheel;

    dlgSettings* m_Settings = nullptr;  // made on first use, kept for the run

    QToolBar* tbrTools = nullptr;
    QLabel* lblFunction = nullptr;
    QLabel* lblZEquals = nullptr;
    QLineEdit* txtFormula = nullptr;
    QPushButton* cmdAdd = nullptr;
    QLabel* lblCollection = nullptr;
    QLabel* lblCollCaption = nullptr;
    CollectionModel* m_Entries = nullptr;  // the entries lvwCollection shows
    QListView* lvwCollection = nullptr;
    QPushButton* cmdDisplay = nullptr;
    QPushButton* cmdRemove = nullptr;
    QLabel* lblPlot = nullptr;
    QLabel* lblHint = nullptr;
    QPushButton* cmdUseHint = nullptr;
    PlotArea* picPlot = nullptr;
};

}  // namespace quorvane
