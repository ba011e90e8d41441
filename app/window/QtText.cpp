/*
 * Converts between Qt's UTF-16 strings and the program's byte strings, with separate routes for
 * text and for file paths.
 */
#include "window/QtText.h"

#include <QFile>

#include "shell/modCodePage.h"

namespace quorvane {

std::string AnsiFromQString(const QString& Text)
{
    return AnsiFromUtf16(
        std::u16string_view(reinterpret_cast<const char16_t*>(Text.utf16()), static_cast<std::size_t>(Text.size())));
}

QString QStringFromAnsi(const std::string& Text)
{
    const std::u16string units = Utf16FromAnsi(Text);
    // QString copies the units, so the local buffer may go; the explicit size keeps embedded
    // zeros.
    return QString(reinterpret_cast<const QChar*>(units.data()), static_cast<qsizetype>(units.size()));
}

std::string PathFromQString(const QString& Path) { return QFile::encodeName(Path).toStdString(); }

QString QStringFromPath(const std::string& Path) { return QFile::decodeName(QByteArray::fromStdString(Path)); }

}  // namespace quorvane
