#include "window/PlotArea.h"

#include <cmath>

#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <vellumkit/gdi.h>

#include "shell/modMainWindow.h"

namespace quorvane {

namespace {

int32_t ButtonsOf(Qt::MouseButtons Buttons)
{
    return (Buttons & Qt::LeftButton ? PB_Left : 0) | (Buttons & Qt::RightButton ? PB_Right : 0) |
           (Buttons & Qt::MiddleButton ? PB_Middle : 0);
}

int32_t ModifiersOf(Qt::KeyboardModifiers Modifiers)
{
    return (Modifiers & Qt::ShiftModifier ? MK_Shift : 0) | (Modifiers & Qt::ControlModifier ? MK_Ctrl : 0) |
           (Modifiers & Qt::AltModifier ? MK_Alt : 0);
}

// Qt reports positions in device-independent pixels, which are the plot's pixels.
int32_t Pixel(double Coordinate) { return static_cast<int32_t>(std::floor(Coordinate)); }

}  // namespace

PlotArea::PlotArea(int32_t Width, int32_t Height, QWidget* Parent)
    : QWidget(Parent), m_lWidth(Width), m_lHeight(Height), m_Background(Qt::black)
{
    setFixedSize(Width, Height);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The repaint callback only asks for a paint; painting copies the front image.
    m_hWnd = vellumkit::gdi::RegisterWindow(Width, Height, [this] {
        m_bDrawnOn = true;
        update();
    });
}

PlotArea::~PlotArea() { vellumkit::gdi::UnregisterWindow(m_hWnd); }

void PlotArea::SetBackColour(uint32_t Colour)
{
    m_Background = QColor(Colour & 0xFF, (Colour >> 8) & 0xFF, (Colour >> 16) & 0xFF);
    if (!m_bDrawnOn)
        update();
}

void PlotArea::paintEvent(QPaintEvent* Event)
{
    QPainter painter(this);
    const vellumkit::gdi::ImageView front = vellumkit::gdi::FrontImage(m_hWnd);
    if (!m_bDrawnOn || front.Pixels == nullptr) {
        painter.fillRect(Event->rect(), m_Background);
        return;
    }
    const QImage image(reinterpret_cast<const uchar*>(front.Pixels), front.Width, front.Height, front.BytesPerLine,
                       QImage::Format_RGB32);
    const QRect dirty = Event->rect();
    painter.drawImage(dirty, image, dirty);
}

void PlotArea::mousePressEvent(QMouseEvent* Event)
{
    if (Pressed)
        Pressed(ButtonsOf(Event->buttons()), ModifiersOf(Event->modifiers()), Pixel(Event->position().x()),
                Pixel(Event->position().y()));
}

void PlotArea::mouseMoveEvent(QMouseEvent* Event)
{
    if (Moved)
        Moved(ButtonsOf(Event->buttons()), ModifiersOf(Event->modifiers()), Pixel(Event->position().x()),
              Pixel(Event->position().y()));
}

}  // namespace quorvane
