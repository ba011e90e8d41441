/*
 * Shows the standard desktop dialogs through Qt for callers that know only std::string and the
 * Desktop interface. Text arguments become QStrings, the dialog blocks until the user is done, and
 * the answer is converted back to bytes or plain numbers. A dismissed file, colour or input dialog
 * gives nullopt and a dismissed print dialog nullptr, so callers can tell it from an answer. The
 * only state is m_Parent, a QPointer that reads as null once its widget is destroyed.
 */
#include "window/QtDesktop.h"

#include <QColorDialog>
#include <QDesktopServices>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QStringList>
#include <QUrl>

#include "window/QtPrinter.h"
#include "window/QtText.h"

namespace quorvane {

namespace {

QMessageBox::Icon QtIcon(MessageIcon Icon)
{
    switch (Icon) {
    case MI_Error:
        return QMessageBox::Critical;
    case MI_Warning:
        return QMessageBox::Warning;
    case MI_Information:
        return QMessageBox::Information;
    case MI_Question:
        return QMessageBox::Question;
    case MI_None:
        break;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

// Walks the list in steps of two, a description and then its patterns: "Images|*.bmp;*.png|All|*"
// has four parts and becomes "Images (*.bmp *.png);;All (*)".
QString QtDesktop::QtFilter(const std::string& Filter)
{
    const QStringList parts = QStringFromAnsi(Filter).split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        // An odd number of parts leaves the last description without patterns: in "A|*.a|B" i
        // reaches 2, and parts[3] would lie past the end.
        if (i + 1 >= parts.size()) {
            filters << parts[i];
            break;
        }
        // Qt separates several patterns of one filter by blanks, Windows by semicolons. A
        // description that already shows its patterns ("Windows Bitmap (*.bmp)") is Qt's form.
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        const QString shown = QStringLiteral("(") + patterns + QLatin1Char(')');
        filters << (parts[i].endsWith(shown) ? parts[i] : parts[i] + QLatin1Char(' ') + shown);
    }
    return filters.join(QStringLiteral(";;"));
}

std::optional<std::string> QtDesktop::OpenFileDialog(const std::string& Filter, const std::string& Title)
{
    const QString path = QFileDialog::getOpenFileName(m_Parent, QStringFromAnsi(Title), QString(), QtFilter(Filter));
    if (path.isEmpty())
        return std::nullopt;
    // Through AnsiFromQString a file name outside Windows-1252 would get "?" in it and name
    // another file.
    return PathFromQString(path);
}

std::optional<std::string> QtDesktop::SaveFileDialog(const std::string& Filter, const std::string& Title)
{
    const QString path = QFileDialog::getSaveFileName(m_Parent, QStringFromAnsi(Title), QString(), QtFilter(Filter));
    if (path.isEmpty())
        return std::nullopt;
    return PathFromQString(path);
}

std::optional<SaveFileChoice> QtDesktop::SaveFileDialogWithFilter(const std::string& Filter, const std::string& Title)
{
    // Kept in a variable because the dialog and the search below must work on the same text for
    // the index to match.
    const QString filters = QtFilter(Filter);
    QString chosen;
    const QString path = QFileDialog::getSaveFileName(m_Parent, QStringFromAnsi(Title), QString(), filters, &chosen);
    if (path.isEmpty())
        return std::nullopt;
    // Qt names the chosen filter by its text; an unknown one counts as the first.
    const qsizetype place = filters.split(QStringLiteral(";;")).indexOf(chosen);
    // The index counts from 0 over description and pattern pairs, so choosing the second filter
    // gives 1.
    return SaveFileChoice{PathFromQString(path), place < 0 ? 0 : static_cast<int32_t>(place)};
}

std::optional<uint32_t> QtDesktop::ChooseColour(const std::string& Title)
{
    const QColor colour = QColorDialog::getColor(Qt::white, m_Parent, QStringFromAnsi(Title));
    if (!colour.isValid())
        return std::nullopt;
    // Packed as 0x00BBGGRR, the layout PlotArea::SetBackColour takes apart: red 255, green 128,
    // blue 0 gives 0x000080FF.
    return static_cast<uint32_t>(colour.red()) | static_cast<uint32_t>(colour.green()) << 8 |
           static_cast<uint32_t>(colour.blue()) << 16;
}

void QtDesktop::ShowMessage(const std::string& Text, const std::string& Title, MessageIcon Icon)
{
    // The program's messages break lines with CR LF; Qt breaks them at LF.
    QString text = QStringFromAnsi(Text);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QMessageBox box(QtIcon(Icon), QStringFromAnsi(Title), text, QMessageBox::Ok, m_Parent);
    // Qt's default guesses the format, and a text that looks like HTML would lose its tags to
    // markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

SaveAnswer QtDesktop::AskToSave(const std::string& Text, const std::string& Title)
{
    QMessageBox box(QMessageBox::Question, QStringFromAnsi(Title), QStringFromAnsi(Text),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, m_Parent);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Save);
    // Escape and the close box count as Cancel, so leaving the question unanswered never discards
    // changes.
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Save:
        return SA_Save;
    case QMessageBox::Discard:
        return SA_Discard;
    default:
        return SA_Cancel;
    }
}

std::optional<std::string> QtDesktop::InputBox(const std::string& Prompt, const std::string& Title,
                                               const std::string& Proposed)
{
    bool accepted = false;
    const QString answer = QInputDialog::getText(m_Parent, QStringFromAnsi(Title), QStringFromAnsi(Prompt),
                                                 QLineEdit::Normal, QStringFromAnsi(Proposed), &accepted);
    // The flag, not the text, tells a cancel from an answer: OK on an emptied box returns an empty
    // string, not nullopt.
    if (!accepted)
        return std::nullopt;
    return AnsiFromQString(answer);
}

std::unique_ptr<Printer> QtDesktop::ShowPrintDialog()
{
    auto device = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // The plot is printed at Width x twips per printer pixel: at 600 dpi 457 pixels are 1097.
    device->setResolution(600);
    // The dialog writes the user's choices into device without owning it. Being declared later, it
    // is destroyed first when the function returns early.
    QPrintDialog dialog(device.get(), m_Parent);
    if (dialog.exec() != QDialog::Accepted)
        return nullptr;
    // The job starts here, since QtPrinter's constructor opens a painter on the device.
    return std::make_unique<QtPrinter>(std::move(device));
}

bool QtDesktop::OpenLink(const std::string& Address)
{
    // "quorvane.org" is a web address too.
    return QDesktopServices::openUrl(QUrl::fromUserInput(QStringFromAnsi(Address)));
}

}  // namespace quorvane
