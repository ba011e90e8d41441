#pragma once
// PlotArea: the plot area picPlot. It is a window of Vellumkit's platform layer: the drawing
// surface bound to it draws into the window's front image, and the paint event only puts that
// image on the screen. Pointer presses and moves go to the main window as pixels.

#include <cstdint>
#include <functional>

#include <QWidget>

#include <vellumkit/ViewTarget.h>

namespace quorvane {

class PlotArea final : public QWidget, public vellumkit::ViewTarget {
public:
    // A picture box of Width x Height device-independent pixels, which is also the size of its
    // front image; Qt scales the image on a high-dpi screen.
    PlotArea(int32_t Width, int32_t Height, QWidget* Parent);
    ~PlotArea() override;

    vellumkit::ViewTargetKind Kind() const override { return vellumkit::ViewTargetKind::PictureBox; }
    vellumkit::hWnd WindowHandle() const override { return m_hWnd; }
    int32_t InnerWidth() const override { return m_lWidth; }
    int32_t InnerHeight() const override { return m_lHeight; }

    // The colour (0x00BBGGRR) shown until the first picture reaches the window.
    void SetBackColour(uint32_t Colour);

    // Pointer events: the buttons held (PointerButton bits), the modifier keys (ModifierKey
    // bits) and the position in pixels of the plot area.
    std::function<void(int32_t Buttons, int32_t Modifiers, int32_t X, int32_t Y)> Pressed;
    std::function<void(int32_t Buttons, int32_t Modifiers, int32_t X, int32_t Y)> Moved;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;

private:
    vellumkit::hWnd m_hWnd;
    int32_t m_lWidth;
    int32_t m_lHeight;
    QColor m_Background;
    bool m_bDrawnOn = false;
};

}  // namespace quorvane
