#include "window/PlotArea.h"

#include <cmath>

#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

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

// Qt reports positions in device-independent pixels, the ones the drag steps count.
int32_t Pixel(double Coordinate) { return static_cast<int32_t>(std::floor(Coordinate)); }

}  // namespace

int32_t PlotArea::DevicePixels(int32_t Logical, double Ratio)
{
    if (Ratio == 1)
        return Logical;
    // Up, but not for the last bits of a product that is whole (457 x 2 is 914).
    const double pixels = std::ceil(Logical * Ratio - 1e-6);
    return pixels < 1 ? 1 : static_cast<int32_t>(pixels);
}

PlotArea::PlotArea(int32_t Width, int32_t Height, QWidget* Parent)
    : QWidget(Parent), m_lWidth(Width), m_lHeight(Height), m_dRatio(devicePixelRatioF()),
      m_lDeviceWidth(DevicePixels(Width, m_dRatio)), m_lDeviceHeight(DevicePixels(Height, m_dRatio)),
      m_Background(Qt::black)
{
    setFixedSize(Width, Height);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The repaint callback only asks for a paint; painting copies the front image.
    m_hWnd = vellumkit::gdi::RegisterWindow(m_lDeviceWidth, m_lDeviceHeight, [this] {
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

bool PlotArea::event(QEvent* Event)
{
    // Another screen (and with it another ratio) arrives as a screen change in Qt 6.4, as its
    // own event from Qt 6.6 on; a window first shown on another screen gets neither.
    const QEvent::Type type = Event->type();
    const bool ratioMayChange = type == QEvent::ScreenChangeInternal || type == QEvent::Show
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
                                || type == QEvent::DevicePixelRatioChange
#endif
        ;
    const bool handled = QWidget::event(Event);
    if (ratioMayChange)
        FollowPixelRatio();
    return handled;
}

void PlotArea::FollowPixelRatio()
{
    const double ratio = devicePixelRatioF();
    const int32_t width = DevicePixels(m_lWidth, ratio), height = DevicePixels(m_lHeight, ratio);
    m_dRatio = ratio;
    if (width == m_lDeviceWidth && height == m_lDeviceHeight)
        return;
    m_lDeviceWidth = width;
    m_lDeviceHeight = height;
    vellumkit::gdi::ResizeWindow(m_hWnd, width, height);
    if (Rescaled)
        Rescaled();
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
    QImage image(reinterpret_cast<const uchar*>(front.Pixels), front.Width, front.Height, front.BytesPerLine,
                 QImage::Format_RGB32);
    // One pixel of the image on one of the screen, from the area's corner, which lies on a whole
    // screen pixel at any ratio; the painter draws only the dirty region.
    image.setDevicePixelRatio(m_dRatio);
    painter.drawImage(QPointF(0, 0), image);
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

void PlotArea::wheelEvent(QWheelEvent* Event)
{
    // Qt gives every wheel, touchpads and high-resolution wheels included, an angle delta; a
    // pixel delta has no notch to count in.
    const int32_t delta = Event->angleDelta().y();
    if (delta == 0) {
        Event->ignore();
        return;
    }
    Event->accept();
    if (WheelTurned)
        WheelTurned(delta);
}

}  // namespace quorvane
