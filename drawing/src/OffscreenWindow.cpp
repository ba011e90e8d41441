/*
 * Ties a window registration to the object's lifetime, registering on construction and
 * unregistering on destruction.
 */
#include "vellumkit/OffscreenWindow.h"

#include <algorithm>

namespace vellumkit {

OffscreenWindow::OffscreenWindow(int32_t Width, int32_t Height, ViewTargetKind Kind)
    : m_Kind(Kind), m_hWnd(gdi::RegisterWindow(Width, Height)), m_lWidth(std::max(Width, 1)),
      m_lHeight(std::max(Height, 1))
{
    // The registered front image's size replaces the provisional clamped arguments.
    const gdi::ImageSize front = gdi::FrontImageSize(m_hWnd);
    m_lWidth = front.Width;
    m_lHeight = front.Height;
}

OffscreenWindow::~OffscreenWindow() { gdi::UnregisterWindow(m_hWnd); }

}  // namespace vellumkit
