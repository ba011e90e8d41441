// What a drawing surface needs to know about the control it is bound to.
// The program's plot widget and the off-screen window implement it; Vellumkit
// never sees a widget.
#pragma once

#include <cstdint>

#include "vellumkit/Types.h"

namespace vellumkit {

enum class ViewTargetKind : int32_t {
    Form,        // a top-level window
    PictureBox,  // a picture box inside a window
    Other,       // anything else; a surface refuses to bind to it
};

class ViewTarget {
public:
    virtual ~ViewTarget() = default;

    virtual ViewTargetKind Kind() const = 0;
    // The window registered with the platform layer (gdi::RegisterWindow).
    virtual hWnd WindowHandle() const = 0;
    // The inner (client) size in pixels; reading it changes nothing on the control.
    virtual int32_t InnerWidth() const = 0;
    virtual int32_t InnerHeight() const = 0;
};

}  // namespace vellumkit
