/*
 * Builds the About box in its constructor from the program's version data and turns a plain label
 * into a clickable link. Clicks on that label pass through the event filter, which hands its text
 * to the Desktop. The Desktop is held by reference and must outlive the dialog.
 */
#include "window/dlgAbout.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>

#include "hand_cursor.h"
#include "shell/modVersion.h"
#include "window/Controls.h"
#include "window/QtText.h"

namespace quorvane {

dlgAbout::dlgAbout(Desktop& Desktop, QWidget* Parent)
    : QDialog(Parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      m_Desktop(Desktop)
{
    const VersionInfo& version = ProgramVersion();
    setObjectName(QStringLiteral("dlgAbout"));
    setWindowTitle(QStringLiteral("About ") + QStringFromAnsi(version.Title));
    setFixedSize(WindowWidth, WindowHeight);
    setFont(FormFont());

    picLogo = MakeLabel(this, "picLogo", QString(), {4, 4, 266, 120}, FormFont());
    picLogo->setPixmap(QPixmap(QStringLiteral(":/quorvane/logo.png")));
    picLogo->setAlignment(Qt::AlignCenter);

    // The program's line breaks are CR LF; a label breaks at LF.
    QString info = QStringFromAnsi(AboutText(version));
    info.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lblInfo = MakeLabel(this, "lblInfo", info, {4, 128, 265, 53}, FormFont());
    lblInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    QFont linkFont = FormFont();
    linkFont.setUnderline(true);
    lblLink = MakeLabel(this, "lblLink", QStringFromAnsi(version.WebAddress), {4, 184, 85, 17}, linkFont);
    QPalette palette = lblLink->palette();
    palette.setColor(QPalette::WindowText, Qt::blue);
    lblLink->setPalette(palette);
    lblLink->setCursor(QCursor(QPixmap(QStringLiteral(":/quorvane/HAND.png")), HandHotSpotX, HandHotSpotY));
    // QLabel has no clicked signal, so the dialog watches the label's mouse events itself.
    lblLink->installEventFilter(this);

    cmdOK = MakeButton(this, "cmdOK", "OK", {200, 172, 69, 25});
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
}

// The label's text is itself the address opened, so changing what it shows changes where the link
// leads. The event is still passed on to the base class afterwards.
bool dlgAbout::eventFilter(QObject* Watched, QEvent* Event)
{
    // The system opens the link; whether it could is not looked at.
    if (Watched == lblLink && Event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton)
        m_Desktop.OpenLink(AnsiFromQString(lblLink->text()));
    return QDialog::eventFilter(Watched, Event);
}

// Centres the box on its parent at each show; without a parent the position is left as it is. For
// a parent of 801 x 601 at (100, 100) the centre is (500, 400), and taking off 273 / 2 = 136 and
// 201 / 2 = 100 puts the box at (364, 300).
void dlgAbout::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    if (const QWidget* parent = parentWidget())
        move(parent->geometry().center() - QPoint(width() / 2, height() / 2));
}

}  // namespace quorvane
