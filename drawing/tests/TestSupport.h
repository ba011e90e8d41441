// Small helpers shared by the surface, space and platform tests.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "vellumkit/RaisedError.h"
#include "vellumkit/gdi.h"
#include "vellumkit/ViewTarget.h"

namespace vellumkit::test_support {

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
    FakeTarget(ViewTargetKind kind, hWnd window, int32_t w, int32_t h) : m_kind(kind), m_window(window), m_w(w), m_h(h)
    {
    }
    ViewTargetKind Kind() const override { return m_kind; }
    hWnd WindowHandle() const override { return m_window; }
    int32_t InnerWidth() const override { return m_w; }
    int32_t InnerHeight() const override { return m_h; }

private:
    ViewTargetKind m_kind;
    hWnd m_window;
    int32_t m_w, m_h;
};

// A memory context with a bitmap of its own, undone at the end of the test; filled with
// one colour pixel by pixel when a colour is given.
struct MemoryContext {
    hDC dc;
    gdi::HBITMAP bitmap;
    gdi::HBITMAP original;
    MemoryContext(int32_t w, int32_t h, std::optional<uint32_t> colour = std::nullopt)
        : dc(gdi::CreateCompatibleDC(0)), bitmap(gdi::CreateCompatibleBitmap(dc, w, h)),
          original(gdi::SelectObject(dc, bitmap))
    {
        if (!colour)
            return;
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                gdi::SetPixel(dc, x, y, *colour);
    }
    ~MemoryContext()
    {
        gdi::SelectObject(dc, original);
        gdi::DeleteObject(bitmap);
        gdi::DeleteDC(dc);
    }
    uint32_t Pixel(int32_t x, int32_t y) const { return gdi::GetPixel(dc, x, y); }
    // The pixels row by row as 0x00BBGGRR.
    std::vector<uint32_t> Pixels() const
    {
        std::vector<uint32_t> out;
        const gdi::ImageView view = gdi::ContextPixels(dc);
        for (int32_t y = 0; y < view.Height; ++y)
            for (int32_t x = 0; x < view.Width; ++x)
                out.push_back(gdi::GetPixel(dc, x, y));
        return out;
    }
};

}  // namespace vellumkit::test_support
