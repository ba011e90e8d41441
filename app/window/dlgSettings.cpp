/*
 * Builds a dialog that edits a working copy of the plot's global settings: colours, notation, view
 * port, limits, resolution and view options. Showing it copies the globals into the widgets, and
 * the globals stay as they are until Apply writes the widgets back and closes with Accepted.
 * Cancel and the window's close box end it with Rejected, writing no setting. Colours have no
 * widget that stores them, so they wait in two members between the swatches and Apply. An event
 * filter on the swatches and number boxes handles colour clicks and text selection.
 */
#include "window/dlgSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "shell/modGlobals.h"
#include "shell/modNumbers.h"
#include "window/Controls.h"
#include "window/QtText.h"

namespace quorvane {

namespace {

// Tops of the edit boxes. Labels sit 2 lower and are 2 shorter, so both end level: in the first
// row, 121 + 19 and 123 + 17 both give 140.
constexpr int kRows[] = {121, 146, 169, 193};  // the four rows of the view port and limits groups

// The view options' group, below the resolution and the buttons: five rows in two columns,
// the longer captions on the left. In the order of ViewOptionRows.
constexpr QRect kViewFrame{8, 284, 273, 133};
constexpr QPoint kViewHeading{12, 288};
constexpr QRect kViewPlaces[] = {
    {16, 316, 146, 17},   // Hide Hidden Lines
    {16, 336, 146, 17},   // Show Scale on Axes
    {164, 316, 113, 17},  // Fit Heights
    {164, 336, 113, 17},  // Fit Picture to Plot
    {16, 356, 146, 17},   // Leave Out Failed Points
    {164, 356, 113, 17},  // Smooth Lines
    {16, 376, 146, 17},   // Colour by Height
    {164, 376, 113, 17},  // Draw Axis Box
    {16, 396, 146, 17},   // Camera View
};
// Checks the count only: the places must also follow the order of ViewOptionRows, or a box lands
// in another option's spot.
static_assert(std::size(kViewPlaces) == std::size(ViewOptionRows), "a place for every view option");
// The tab order through the group: down the left column, then the right one.
constexpr std::size_t kViewTabOrder[] = {0, 1, 4, 6, 8, 2, 3, 5, 7};
// Also a count only. An index entered twice would still compile and leave another box out of the
// chain.
static_assert(std::size(kViewTabOrder) == std::size(ViewOptionRows), "every view option in the tab order");

// The box takes any text, as no validator is set; Number() turns it into a value on Apply. Parent
// owns the box, which also inherits the dialog's font.
QLineEdit* MakeNumberBox(QWidget* Parent, const char* Name, QRect Place)
{
    auto* box = new QLineEdit(Parent);
    box->setObjectName(QLatin1String(Name));
    box->setGeometry(Place);
    box->setAlignment(Qt::AlignRight);
    return box;
}

QString Text(const std::string& Ansi) { return QStringFromAnsi(Ansi); }
QString Text(int32_t Value) { return QString::number(Value); }
double Number(const QLineEdit* Box) { return NumberFromBoxText(AnsiFromQString(Box->text())); }

}  // namespace

// Creates the widgets without values; Fill supplies those at each show. Creation order is the
// default tab order, so moving a block here also moves its place in the tab sequence.
dlgSettings::dlgSettings(Desktop& Desktop, QWidget* Parent)
    : QDialog(Parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      m_Desktop(Desktop)
{
    setObjectName(QStringLiteral("dlgSettings"));
    setWindowTitle(QStringLiteral("Settings"));
    setFixedSize(WindowWidth, WindowHeight);
    const QFont font = FormFont();
    setFont(font);

    MakeFrame(this, {8, 8, 133, 77});
    MakeFrame(this, {148, 8, 133, 77});
    MakeFrame(this, {8, 92, 133, 125});
    MakeFrame(this, {148, 92, 133, 125});
    MakeFrame(this, {8, 224, 185, 53});
    MakeFrame(this, kViewFrame);

    // Display settings: the two colour swatches.
    MakeHeading(this, nullptr, QStringLiteral("Display Settings:"), {12, 12});
    MakeLabel(this, nullptr, QStringLiteral("Line Colour:"), {12, 40, 96, 17}, font);
    MakeLabel(this, nullptr, QStringLiteral("Background Colour:"), {12, 64, 96, 17}, font);
    picForeColour = MakeLabel(this, "picForeColour", QString(), {112, 40, 25, 17}, font);
    picBackColour = MakeLabel(this, "picBackColour", QString(), {112, 64, 25, 17}, font);
    // A QLabel has no clicked signal, so the event filter watches for the mouse release. Without
    // the filled background the palette colour set by ShowColour would not be painted.
    for (QLabel* swatch : {picForeColour, picBackColour}) {
        swatch->setFrameStyle(QFrame::Box | QFrame::Plain);
        swatch->setAutoFillBackground(true);
        swatch->setCursor(Qt::PointingHandCursor);
        swatch->installEventFilter(this);
    }

    // Parser settings: the notation.
    MakeHeading(this, nullptr, QStringLiteral("Parser Settings:"), {152, 12});
    // Radio buttons with the same parent exclude each other, so checking one clears the other and
    // Apply need only read optInfix.
    optInfix = new QRadioButton(QStringLiteral("Use Infix Notation"), this);
    optInfix->setObjectName(QStringLiteral("optInfix"));
    optInfix->setGeometry(156, 40, 121, 17);
    optPostfix = new QRadioButton(QStringLiteral("Use Postfix Notation"), this);
    optPostfix->setObjectName(QStringLiteral("optPostfix"));
    optPostfix->setGeometry(156, 60, 121, 17);

    // The view port and the limits, four rows each.
    MakeHeading(this, nullptr, QStringLiteral("Viewport Settings:"), {12, 96});
    MakeHeading(this, nullptr, QStringLiteral("Min/Max Values:"), {152, 96});
    const char* portLabels[] = {"Left:", "Top:", "Right:", "Bottom:"};
    const char* limitLabels[] = {"x Min:", "x Max:", "y Min:", "y Max:"};
    const char* portNames[] = {"txtLeft", "txtTop", "txtRight", "txtBottom"};
    const char* limitNames[] = {"txtMinX", "txtMaxX", "txtMinY", "txtMaxY"};
    // Addresses of the members, so that the loop can store each new box in its field. The labels,
    // names and fields run in parallel: row 0 joins "Left:", "txtLeft" and txtLeft.
    QLineEdit** portBoxes[] = {&txtLeft, &txtTop, &txtRight, &txtBottom};
    QLineEdit** limitBoxes[] = {&txtMinX, &txtMaxX, &txtMinY, &txtMaxY};
    for (int row = 0; row < 4; ++row) {
        MakeLabel(this, nullptr, QLatin1String(portLabels[row]), {16, kRows[row] + 2, 68, 17}, font);
        MakeLabel(this, nullptr, QLatin1String(limitLabels[row]), {156, kRows[row] + 2, 68, 17}, font);
        *portBoxes[row] = MakeNumberBox(this, portNames[row], {88, kRows[row], 49, 19});
        *limitBoxes[row] = MakeNumberBox(this, limitNames[row], {228, kRows[row], 49, 19});
    }

    // The resolution.
    MakeHeading(this, nullptr, QStringLiteral("Resolution:"), {12, 228});
    MakeLabel(this, nullptr, QStringLiteral("Width:"), {16, 256, 38, 17}, font);
    txtResX = MakeNumberBox(this, "txtResX", {56, 253, 41, 19});
    MakeLabel(this, nullptr, QStringLiteral("Height:"), {104, 256, 42, 17}, font);
    txtResY = MakeNumberBox(this, "txtResY", {148, 253, 41, 19});

    // Must come after all ten boxes have been made.
    for (QLineEdit* box : {txtLeft, txtTop, txtRight, txtBottom, txtMinX, txtMaxX, txtMinY, txtMaxY, txtResX, txtResY})
        box->installEventFilter(this);

    cmdApply = MakeButton(this, "cmdApply", "Apply", {200, 224, 81, 25});
    cmdCancel = MakeButton(this, "cmdCancel", "Cancel", {200, 252, 81, 25});
    connect(cmdApply, &QPushButton::clicked, this, [this] { Apply(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { Cancel(); });

    // The view options, made last so that the tab order of the controls above stays as it was.
    MakeHeading(this, nullptr, QStringLiteral("View Settings:"), kViewHeading);
    // The index i ties an option's row, place and check box together; Fill and Apply rely on the
    // same pairing.
    for (std::size_t i = 0; i < std::size(ViewOptionRows); ++i) {
        auto* box = new QCheckBox(QLatin1String(ViewOptionRows[i].Caption), this);
        box->setObjectName(QLatin1String(ViewOptionRows[i].Control));
        box->setGeometry(kViewPlaces[i]);
        m_ViewBoxes[i] = box;
    }
    // Chains each box to the one before: Cancel, then 0, 1, 4 and so on. Creation order alone
    // would go from 1 to 2, across to the right column.
    QWidget* previous = cmdCancel;
    for (const std::size_t i : kViewTabOrder) {
        setTabOrder(previous, m_ViewBoxes[i]);
        previous = m_ViewBoxes[i];
    }
}

// Fills before the base class handles the event, so edits left from an earlier, cancelled showing
// are replaced by the current settings.
void dlgSettings::showEvent(QShowEvent* Event)
{
    Fill();
    QDialog::showEvent(Event);
}

void dlgSettings::Fill()
{
    // Copies, so that a colour picked and then cancelled never reaches the globals.
    m_lForeColour = LineColour;
    m_lBackColour = BackColour;
    ShowColour(picForeColour, m_lForeColour);
    ShowColour(picBackColour, m_lBackColour);
    (Notation == NT_Postfix ? optPostfix : optInfix)->setChecked(true);
    txtLeft->setText(Text(ViewPort.Left));
    txtTop->setText(Text(ViewPort.Top));
    txtRight->setText(Text(ViewPort.Right));
    txtBottom->setText(Text(ViewPort.Bottom));
    txtMinX->setText(Text(DecimalText(MinX)));
    txtMaxX->setText(Text(DecimalText(MaxX)));
    txtMinY->setText(Text(DecimalText(MinY)));
    txtMaxY->setText(Text(DecimalText(MaxY)));
    txtResX->setText(Text(ResX));
    txtResY->setText(Text(ResY));
    // Option is a pointer to member, so one loop serves every flag in View.
    for (std::size_t i = 0; i < std::size(ViewOptionRows); ++i)
        m_ViewBoxes[i]->setChecked(View.*ViewOptionRows[i].Option);
}

void dlgSettings::Apply()
{
    LineColour = m_lForeColour;
    BackColour = m_lBackColour;
    Notation = optInfix->isChecked() ? NT_Infix : NT_Postfix;
    for (std::size_t i = 0; i < std::size(ViewOptionRows); ++i)
        View.*ViewOptionRows[i].Option = m_ViewBoxes[i]->isChecked();
    // Marks the settings as applied; Cancel clears the same flag.
    ChangeUpdates = true;
    // View port and resolution are stored as whole numbers, while the limits below keep their
    // fractions.
    ViewPort.Left = WholeNumber(Number(txtLeft));
    ViewPort.Top = WholeNumber(Number(txtTop));
    ViewPort.Right = WholeNumber(Number(txtRight));
    ViewPort.Bottom = WholeNumber(Number(txtBottom));
    MinX = Number(txtMinX);
    MaxX = Number(txtMaxX);
    MinY = Number(txtMinY);
    MaxY = Number(txtMaxY);
    ResX = WholeNumber(Number(txtResX));
    ResY = WholeNumber(Number(txtResY));
    QDialog::done(QDialog::Accepted);
}

void dlgSettings::Cancel()
{
    ChangeUpdates = false;
    QDialog::done(QDialog::Rejected);
}

// QDialog's close handling arrives here when the title bar's close box is used. ChangeUpdates
// keeps the value it had.
void dlgSettings::reject() { QDialog::done(QDialog::Rejected); }

// Plain Escape takes the Cancel button's path and so clears ChangeUpdates; QDialog's own handling
// would call reject(), which does not.
void dlgSettings::keyPressEvent(QKeyEvent* Event)
{
    if (Event->key() == Qt::Key_Escape && Event->modifiers() == Qt::NoModifier) {
        cmdCancel->click();
        return;
    }
    QDialog::keyPressEvent(Event);
}

bool dlgSettings::eventFilter(QObject* Watched, QEvent* Event)
{
    // The cast yields null for the swatches, which share this filter, so only number boxes get
    // selected. Giving the box as the timer's context drops the call if the box is destroyed
    // first.
    if (Event->type() == QEvent::FocusIn) {
        if (auto* box = qobject_cast<QLineEdit*>(Watched))
            // After the click that gave the focus has placed the caret.
            QTimer::singleShot(0, box, [box] { box->selectAll(); });
    } else if (Event->type() == QEvent::MouseButtonRelease) {
        if (Watched == picForeColour)
            ChooseSwatchColour(picForeColour, m_lForeColour);
        else if (Watched == picBackColour)
            ChooseSwatchColour(picBackColour, m_lBackColour);
    }
    // Neither branch consumes the event, so the control still does its own focus and mouse
    // handling.
    return QDialog::eventFilter(Watched, Event);
}

// Colour refers to one of the two working copies, so the choice shows in the swatch at once but
// waits for Apply.
void dlgSettings::ChooseSwatchColour(QLabel* Swatch, uint32_t& Colour)
{
    // One title for both swatches; the swatch's own colour is not preselected.
    const std::optional<uint32_t> chosen = m_Desktop.ChooseColour("Choose Forecolour");
    // No colour was chosen: the copy and the swatch stay as they were.
    if (!chosen)
        return;
    Colour = *chosen;
    ShowColour(Swatch, Colour);
}

// Colour holds red in its lowest byte, then green, then blue: 0xFF8000 gives red 0, green 128,
// blue 255.
void dlgSettings::ShowColour(QLabel* Swatch, uint32_t Colour)
{
    QPalette palette = Swatch->palette();
    palette.setColor(QPalette::Window, QColor(Colour & 0xFF, (Colour >> 8) & 0xFF, (Colour >> 16) & 0xFF));
    Swatch->setPalette(palette);
}

}  // namespace quorvane
