#include "window/Controls.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace quorvane {

QFont FixedFont(double PointSize)
{
    QFont font = QFontDatabase::hasFamily(QStringLiteral("Lucida Console"))
                     ? QFont(QStringLiteral("Lucida Console"))
                     : QFontDatabase::systemFont(QFontDatabase::FixedFont);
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
