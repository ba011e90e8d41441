// The toolkit's text. Fonts need a GUI application object; when the host has none
// (the headless renderer, tests) the first text drawn creates an off-screen
// one, which then lives until the process ends. Nothing else in the layer
// needs it, so programs that draw no text never pay for starting it.
#include "qt_toolkit.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace vellumkit::gdi::qt {

namespace {

bool EnsureApplication()
{
    if (QCoreApplication::instance())
        return qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    // Deliberately never destroyed: Qt's font machinery may be used until exit.
    static int argc = 3;
    static char arg0[] = "vellumkit";
    static char arg1[] = "-platform";
    static char arg2[] = "offscreen";
    static char* argv[] = {arg0, arg1, arg2, nullptr};
    new QGuiApplication(argc, argv);
    return true;
}

// Windows-1252 bytes to text: Latin-1 except 0x80-0x9F.
QString FromCodePage(const char* text, int64_t count)
{
    static constexpr char16_t high[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                          0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                          0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                          0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
    QString result;
    result.reserve(qsizetype(count));
    for (int64_t i = 0; i < count; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        result.append(byte >= 0x80 && byte < 0xA0 ? QChar(high[byte - 0x80]) : QChar(byte));
    }
    return result;
}

QFont FontOf(const VellumkitFont& font)
{
    const bool selected = font.Selected != 0;
    QFont result(selected && font.Face.Length > 0 ? FromCodePage(font.Face.Bytes, font.Face.Length)
                                                  : QStringLiteral("DejaVu Sans"));
    if (!selected)
        return result;
    const int height = font.Height == 0 ? 16 : int(std::min<int64_t>(std::llabs(int64_t(font.Height)), 4096));
    result.setPixelSize(height);
    if (font.Height > 0) {
        // A positive height is the cell height: shrink the character size to fit it.
        const QFontMetrics metrics(result);
        if (metrics.height() > 0)
            result.setPixelSize(std::max(1, int(std::lround(double(height) * height / metrics.height()))));
    }
    result.setWeight(static_cast<QFont::Weight>(std::clamp(font.Weight == 0 ? 400 : font.Weight, 1, 1000)));
    result.setItalic(font.Italic != 0);
    result.setUnderline(font.Underline != 0);
    result.setStrikeOut(font.StrikeOut != 0);
    if (font.Quality == DRAFT_QUALITY || font.Quality == NONANTIALIASED_QUALITY)
        result.setStyleStrategy(QFont::NoAntialias);
    return result;
}

}  // namespace

int32_t DrawText(const VellumkitTarget* target, const VellumkitContext* dc, int32_t x, int32_t y,
                 const VellumkitText* text)
{
    if (!EnsureApplication())
        return 0;
    QImage image = Wrap(*target);
    const QString line = FromCodePage(text->Bytes, text->Length);
    const QFont font = FontOf(dc->Font);
    const QFontMetrics metrics(font);
    QPainter painter(&image);
    painter.setFont(font);
    painter.translate(x, y);
    if (dc->Font.Selected != 0 && dc->Font.Escapement != 0)
        painter.rotate(-dc->Font.Escapement / 10.0);
    if (dc->BkMode == OPAQUE)
        painter.fillRect(QRect(0, 0, metrics.horizontalAdvance(line), metrics.height()), ColourOf(dc->BkColour));
    painter.setPen(ColourOf(dc->TextColour));
    painter.drawText(QPoint(0, metrics.ascent()), line);
    return 1;
}

}  // namespace vellumkit::gdi::qt
