// Integer line stepping on 32-bit pixels: the wireframe's hot path.
//
// A line from (x0, y0) to (x1, y1) covers the pixels i = 0 .. n - 1 along its
// major axis (n = the larger of |dx| and |dy|); the last pixel (i = n) is not
// drawn, so a polyline draws every joint once. The minor coordinate of pixel i
// is offset by floor((2 i m + n) / (2 n)) from the start (m = the smaller
// extent): i m / n rounded, halves away from the start.
//
// Any coordinates are safe: pixels outside 0 .. Width - 1 x 0 .. Height - 1
// are never written, and a clipped line puts exactly the pixels the unclipped
// line would put inside the image.
#pragma once

#include <cstdint>
#include <cstdlib>

namespace vellumkit::gdi::detail {

struct PixelTarget {
    uint32_t* Bits;   // top-left pixel
    intptr_t Stride;  // pixels from one row to the next
    int32_t Width;
    int32_t Height;
};

namespace linestep {

// ceil(a / b) for b > 0.
inline __int128 CeilDiv(__int128 a, __int128 b)
{
    const __int128 q = a / b;
    return (a % b != 0 && a > 0) ? q + 1 : q;
}

// The first i with offset(i) >= e, for m > 0.
inline __int128 FirstAtLeast(__int128 e, __int128 n, __int128 m)
{
    if (e <= 0)
        return 0;
    return CeilDiv(2 * n * e - n, 2 * m);
}

// The last i with offset(i) <= e, for m > 0 (may be below 0).
inline __int128 LastAtMost(__int128 e, __int128 n, __int128 m) { return CeilDiv(2 * n * e + n, 2 * m) - 1; }

// A line with both ends inside the image: every pixel between them is inside too, and all
// sizes fit 32 bits. The remainder r runs as (2 i m + n) mod 2n, kept as r - 2n so that its
// sign alone tells when the minor coordinate steps.
inline void StepInside(const PixelTarget& t, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t pixel)
{
    const int32_t dx = x1 - x0;
    const int32_t dy = y1 - y0;
    const int32_t adx = dx < 0 ? -dx : dx;
    const int32_t ady = dy < 0 ? -dy : dy;
    const intptr_t stepX = dx < 0 ? -1 : 1;
    const intptr_t stepY = dy < 0 ? -t.Stride : t.Stride;
    const bool xMajor = adx >= ady;
    const int32_t n = xMajor ? adx : ady;
    const int32_t twoM = 2 * (xMajor ? ady : adx);
    const int32_t twoN = 2 * n;
    const intptr_t stepMajor = xMajor ? stepX : stepY;
    const intptr_t stepMinor = xMajor ? stepY : stepX;
    uint32_t* p = t.Bits + intptr_t(y0) * t.Stride + x0;
    int32_t r = -n;
    for (int32_t i = 0; i < n; ++i) {
        *p = pixel;
        p += stepMajor;
        r += twoM;
        if (r >= 0) {
            r -= twoN;
            p += stepMinor;
        }
    }
}

// Any line: the range of i whose pixels lie inside, in 128-bit arithmetic, then the same
// stepping as StepInside from the first of them. Out of line, so that StepLine stays small
// enough to go inline into a polyline's loop.
[[gnu::noinline]] inline void StepClipped(const PixelTarget& t, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                                          uint32_t pixel)
{
    const int64_t dx = int64_t(x1) - x0;
    const int64_t dy = int64_t(y1) - y0;
    const int64_t adx = dx < 0 ? -dx : dx;
    const int64_t ady = dy < 0 ? -dy : dy;
    if (adx == 0 && ady == 0)
        return;
    const bool xMajor = adx >= ady;
    const int64_t n = xMajor ? adx : ady;
    const int64_t m = xMajor ? ady : adx;
    const int sx = dx < 0 ? -1 : 1;
    const int sy = dy < 0 ? -1 : 1;
    const intptr_t stepMajor = xMajor ? sx : sy * t.Stride;
    const intptr_t stepMinor = xMajor ? sy * t.Stride : sx;

    // Clip: the range of i whose major and minor coordinates lie inside.
    const int64_t a0 = xMajor ? x0 : y0;
    const int64_t b0 = xMajor ? y0 : x0;
    const int sa = xMajor ? sx : sy;
    const int sb = xMajor ? sy : sx;
    const int64_t aLimit = xMajor ? t.Width : t.Height;
    const int64_t bLimit = xMajor ? t.Height : t.Width;
    if (aLimit <= 0 || bLimit <= 0)
        return;

    __int128 lo = 0;
    __int128 hi = n - 1;
    // Major axis: 0 <= a0 + sa i < aLimit.
    if (sa > 0) {
        if (-a0 > lo)
            lo = -a0;
        if (aLimit - 1 - a0 < hi)
            hi = aLimit - 1 - a0;
    } else {
        if (a0 - aLimit + 1 > lo)
            lo = a0 - aLimit + 1;
        if (a0 < hi)
            hi = a0;
    }
    // Minor axis: the offset e(i) must lie in [eLo, eHi].
    const int64_t eLo = sb > 0 ? -b0 : b0 - bLimit + 1;
    const int64_t eHi = sb > 0 ? bLimit - 1 - b0 : b0;
    if (m == 0) {
        if (eLo > 0 || eHi < 0)
            return;
    } else {
        const __int128 first = FirstAtLeast(eLo, n, m);
        const __int128 last = LastAtMost(eHi, n, m);
        if (first > lo)
            lo = first;
        if (last < hi)
            hi = last;
    }
    if (lo > hi)
        return;

    const __int128 twoN = 2 * static_cast<__int128>(n);
    const __int128 start = 2 * lo * m + n;
    const int64_t e = static_cast<int64_t>(start / twoN);
    int64_t r = static_cast<int64_t>(start % twoN);
    const int64_t a = a0 + sa * static_cast<int64_t>(lo);
    const int64_t b = b0 + sb * e;
    const int64_t px = xMajor ? a : b;
    const int64_t py = xMajor ? b : a;
    uint32_t* p = t.Bits + intptr_t(py) * t.Stride + intptr_t(px);
    const int64_t count = static_cast<int64_t>(hi - lo) + 1;
    const int64_t twoN64 = 2 * n;
    const int64_t twoM64 = 2 * m;
    for (int64_t i = 0; i < count; ++i) {
        *p = pixel;
        p += stepMajor;
        r += twoM64;
        if (r >= twoN64) {
            r -= twoN64;
            p += stepMinor;
        }
    }
}

}  // namespace linestep

inline void StepLine(const PixelTarget& t, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t pixel)
{
    if (x0 >= 0 && x0 < t.Width && x1 >= 0 && x1 < t.Width && y0 >= 0 && y0 < t.Height && y1 >= 0 && y1 < t.Height)
        linestep::StepInside(t, x0, y0, x1, y1, pixel);
    else
        linestep::StepClipped(t, x0, y0, x1, y1, pixel);
}

}  // namespace vellumkit::gdi::detail
