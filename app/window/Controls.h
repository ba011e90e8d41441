#pragma once
// Controls: the look shared by the program's windows — flat frames in the dark-shadow colour,
// underlined headings, plain-text labels, push buttons and the fixed-pitch font.

#include <QFont>
#include <QRect>
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

namespace quorvane {

// A font whose face is fixed-pitch, at PointSize: "Lucida Console" where it is installed, else
// the system's fixed-pitch font where its face is fixed-pitch, else the first installed
// fixed-pitch family of a list of common ones (DejaVu Sans Mono, Liberation Mono, Noto Mono, ...),
// else any installed fixed-pitch family that writes Latin text, else the system's fixed-pitch
// font asking for a fixed-pitch face.
QFont FixedFont(double PointSize);
// FixedFont's choice with SystemFixed in place of the system's fixed-pitch font.
QFont ChooseFixedFont(const QFont& SystemFixed, double PointSize);
// The windows' own 8.25 pt sans-serif font, of the width the layout's places were made for:
// "Liberation Sans" (Arial's widths) where it is installed, else the application's font.
QFont FormFont();
// FormFont, underlined: the group headings.
QFont HeadingFont();

// A label that shows its text as it is (never as markup: "<noname>" is a name).
QLabel* MakeLabel(QWidget* Parent, const char* Name, const QString& Text, QRect Place, const QFont& Font);
QLabel* MakeHeading(QWidget* Parent, const char* Name, const QString& Text, QPoint At);
// A push button that Enter clicks while it has the focus.
QPushButton* MakeButton(QWidget* Parent, const char* Name, const char* Text, QRect Place);
// A flat frame around a group of controls; made before them, it lies beneath them.
void MakeFrame(QWidget* Parent, QRect Place);

}  // namespace quorvane
