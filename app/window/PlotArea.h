#pragma once
// PlotArea: the plot area picPlot. It is a window of Vellumkit's platform layer: the drawing
// surface bound to it draws into the window's front image, and the paint event only puts that
// image on the screen. Pointer presses and moves go to the main window as pixels, turns of the
// vertical wheel as the toolkit's angle deltas.
//
// - Its place and size on the window are device-independent (logical) pixels; its front image
//   has the screen's own pixels: the logical size times the device pixel ratio, rounded up so
//   that the image covers the whole area (at 1.5, 457 x 455 gives 686 x 683). The paint puts
//   the image's pixels onto the screen's one to one.
// - Pointer positions stay logical pixels, whatever the ratio.

#include <cstdint>
#include <functional>

#include <QWidget>

#include <vellumkit/ViewTarget.h>

namespace quorvane {

class PlotArea final : public QWidget, public vellumkit::ViewTarget {
public:
    // A picture box of Width x Height logical pixels, with a front image for the device pixel
    // ratio of the screen it is made for.
    PlotArea(int32_t Width, int32_t Height, QWidget* Parent);
    ~PlotArea() override;

    vellumkit::ViewTargetKind Kind() const override { return vellumkit::ViewTargetKind::PictureBox; }
    vellumkit::hWnd WindowHandle() const override { return m_hWnd; }
    // The size of the front image, in the screen's pixels.
    int32_t InnerWidth() const override { return m_lDeviceWidth; }
    int32_t InnerHeight() const override { return m_lDeviceHeight; }
    // The device pixel ratio the front image was made for.
    double PixelRatio() const { return m_dRatio; }
    // The screen's pixels that Logical pixels cover at Ratio: rounded up, Logical itself at 1.
    static int32_t DevicePixels(int32_t Logical, double Ratio);

    // The colour (0x00BBGGRR) shown until the first picture reaches the window.
    void SetBackColour(uint32_t Colour);
    // Whether a picture has reached the window since it was made.
    bool DrawnOn() const { return m_bDrawnOn; }

    // Pointer events: the buttons held (PointerButton bits), the modifier keys (ModifierKey
    // bits) and the position in logical pixels of the plot area.
    std::function<void(int32_t Buttons, int32_t Modifiers, int32_t X, int32_t Y)> Pressed;
    std::function<void(int32_t Buttons, int32_t Modifiers, int32_t X, int32_t Y)> Moved;
    // Run when the device pixel ratio changed (the window went to another screen) and the front
    // image took the new size, black: the surface is to be bound again and the plot drawn.
    std::function<void()> Rescaled;
    // The vertical wheel: eighths of a degree, positive away from the user (as the system's
    // scrolling setting has it); never called for a horizontal turn or a delta of pixels only.
    std::function<void(int32_t Delta)> WheelTurned;

protected:
    bool event(QEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void wheelEvent(QWheelEvent* Event) override;

private:
    // Gives the front image the size of the current device pixel ratio, if that changed.
    void FollowPixelRatio();

    vellumkit::hWnd m_hWnd;
    int32_t m_lWidth;
    int32_t m_lHeight;
    double m_dRatio;
    int32_t m_lDeviceWidth;
    int32_t m_lDeviceHeight;
    QColor m_Background;
    bool m_bDrawnOn = false;
};

}  // namespace quorvane
