// A window that exists only in memory: a front image of a fixed size registered
// with the platform layer. The headless renderer and the tests bind surfaces to it.
#pragma once

#include <cstdint>

#include "vellumkit/ViewTarget.h"
#include "vellumkit/gdi.h"

namespace vellumkit {

class OffscreenWindow final : public ViewTarget {
public:
    // Registers a window whose front image is Width x Height pixels (a size
    // below 1 is taken as 1); the window is unregistered on destruction.
    OffscreenWindow(int32_t Width, int32_t Height, ViewTargetKind Kind = ViewTargetKind::PictureBox);
    ~OffscreenWindow() override;
    OffscreenWindow(const OffscreenWindow&) = delete;
    OffscreenWindow& operator=(const OffscreenWindow&) = delete;

    ViewTargetKind Kind() const override { return m_Kind; }
    hWnd WindowHandle() const override { return m_hWnd; }
    int32_t InnerWidth() const override { return m_lWidth; }
    int32_t InnerHeight() const override { return m_lHeight; }

    // The window's current front image (valid until the next drawing on the window).
    gdi::ImageView FrontImage() const { return gdi::FrontImage(m_hWnd); }
    // A snapshot of the front image, ready to be saved as .bmp or .png.
    gdi::Picture Snapshot() const { return gdi::Picture::FromWindow(m_hWnd); }

private:
    ViewTargetKind m_Kind;
    hWnd m_hWnd;
    int32_t m_lWidth;
    int32_t m_lHeight;
};

}  // namespace vellumkit
