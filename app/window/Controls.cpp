#include "window/Controls.h"

#include <utility>

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace quorvane {

namespace {

// Fixed-pitch families common on Linux desktops, in the order they are taken where neither
// Lucida Console nor the system's fixed-pitch font will do; DejaVu Sans Mono first, as it is
// what the system's fixed-pitch font usually is.
constexpr const char* KnownFixedFamilies[] = {"DejaVu Sans Mono", "Liberation Mono", "Noto Mono", "Noto Sans Mono",
                                              "Ubuntu Mono",      "Cousine",         "Hack",      "Source Code Pro",
                                              "Courier New",      "Nimbus Mono PS",  "FreeMono",  "Courier"};

// Sets Font to PointSize; true where the face it resolves to (not only its request) is
// fixed-pitch.
bool FixedAt(QFont& Font, double PointSize)
{
    Font.setPointSizeF(PointSize);
    return QFontInfo(Font).fixedPitch();
}

}  // namespace

QFont FixedFont(double PointSize)
{
    return ChooseFixedFont(QFontDatabase::systemFont(QFontDatabase::FixedFont), PointSize);
}

QFont ChooseFixedFont(const QFont& SystemFixed, double PointSize)
{
    if (QFontDatabase::hasFamily(QStringLiteral("Lucida Console"))) {
        QFont font(QStringLiteral("Lucida Console"));
        font.setPointSizeF(PointSize);
        return font;
    }
    QFont font = SystemFixed;
    if (FixedAt(font, PointSize))
        return font;
    QStringList candidates;
    for (const char* family : KnownFixedFamilies)
        if (QFontDatabase::hasFamily(QLatin1String(family)))
            candidates.append(QLatin1String(family));
    // Then any other that writes Latin text (fixed-pitch symbol fonts exist), by name.
    candidates.append(QFontDatabase::families(QFontDatabase::Latin));
    for (const QString& family : std::as_const(candidates)) {
        if (!QFontDatabase::isFixedPitch(family) || QFontDatabase::isPrivateFamily(family) ||
            !QFontDatabase::writingSystems(family).contains(QFontDatabase::Latin))
            continue;
        font = QFont(family);
        if (FixedAt(font, PointSize))
            return font;
    }
    // No face says it is fixed-pitch: at least ask for one.
    font = SystemFixed;
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPointSizeF(PointSize);
    return font;
}

QFont FormFont()
{
    QFont font = QFontDatabase::hasFamily(QStringLiteral("Liberation Sans")) ? QFont(QStringLiteral("Liberation Sans"))
                                                                             : QApplication::font();
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(8.25);
    return font;
}

QFont HeadingFont()
{
    QFont font = FormFont();
    font.setUnderline(true);
    return font;
}

QLabel* MakeLabel(QWidget* Parent, const char* Name, const QString& Text, QRect Place, const QFont& Font)
{
    auto* label = new QLabel(Text, Parent);
    if (Name != nullptr)
        label->setObjectName(QLatin1String(Name));
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(Place);
    label->setFont(Font);
    return label;
}

QLabel* MakeHeading(QWidget* Parent, const char* Name, const QString& Text, QPoint At)
{
    QLabel* heading = MakeLabel(Parent, Name, Text, QRect(At, QSize(1, 17)), HeadingFont());
    heading->adjustSize();
    heading->resize(heading->width(), 17);
    return heading;
}

QPushButton* MakeButton(QWidget* Parent, const char* Name, const char* Text, QRect Place)
{
    auto* button = new QPushButton(QLatin1String(Text), Parent);
    button->setObjectName(QLatin1String(Name));
    button->setGeometry(Place);
    button->setAutoDefault(true);
    return button;
}

void MakeFrame(QWidget* Parent, QRect Place)
{
    auto* frame = new QFrame(Parent);
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    frame->setLineWidth(1);
    QPalette palette = frame->palette();
    palette.setColor(QPalette::WindowText, palette.color(QPalette::Shadow));
    frame->setPalette(palette);
    frame->setGeometry(Place);
}

}  // namespace quorvane
