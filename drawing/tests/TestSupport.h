// Small helpers shared by the surface and space tests.
#pragma once

#include <functional>
#include <string>

#include "vellumkit/RaisedError.h"
#include "vellumkit/ViewTarget.h"

namespace vellumkit::testing {

// The error number a call raises; 0 if it raises nothing.
inline int32_t ErrorOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const RaisedError& e) {
        return e.Number();
    }
    return 0;
}

// A control of a given kind that is not backed by a window of its own.
class FakeTarget final : public ViewTarget {
public:
    FakeTarget(ViewTargetKind kind, hWnd window, int32_t w, int32_t h) : m_kind(kind), m_window(window), m_w(w), m_h(h) {}
    ViewTargetKind Kind() const override { return m_kind; }
    hWnd WindowHandle() const override { return m_window; }
    int32_t InnerWidth() const override { return m_w; }
    int32_t InnerHeight() const override { return m_h; }

private:
    ViewTargetKind m_kind;
    hWnd m_window;
    int32_t m_w, m_h;
};

} // namespace vellumkit::testing
