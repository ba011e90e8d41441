// Transfers with a transparent colour or a constant opacity, and stretching of
// device-independent images held in the caller's memory.
//
// All three share one nearest-pixel sampler: the clipped destination area is
// walked row by row, and each destination column and row is mapped once to the
// source column and row it takes (or to none, outside the source image).
#include "gdi_internal.h"
#include "gdi_blend.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace vellumkit::gdi {
using namespace detail;

namespace {

constexpr int64_t kMaxImagePixels = int64_t(1) << 26;
__extension__ using Wide = __int128;

// One axis of a transfer: the destination range inside the target and, for
// each destination coordinate in it, the source coordinate (-1: none).
struct AxisMap {
    int32_t first = 0;
    std::vector<int32_t> source;

    bool Empty() const { return source.empty(); }
};

// Destination extent Length at Pos takes source extent SrcLength at SrcPos;
// both lengths positive. Mirror reverses the source.
AxisMap MapAxis(int64_t pos, int64_t length, int64_t srcPos, int64_t srcLength, bool mirror, int32_t targetSize,
                int32_t sourceSize)
{
    AxisMap axis;
    const int64_t first = std::max<int64_t>(pos, 0);
    const int64_t last = std::min<int64_t>(pos + length, targetSize);
    if (first >= last)
        return axis;
    axis.first = int32_t(first);
    axis.source.resize(size_t(last - first));
    for (int64_t t = first; t < last; ++t) {
        // floor((i + 0.5) x srcLength / length) exactly; the product needs 66 bits.
        const Wide i = t - pos;
        int64_t k = int64_t((2 * i + 1) * srcLength / (2 * Wide(length)));
        k = std::clamp<int64_t>(k, 0, srcLength - 1);
        if (mirror)
            k = srcLength - 1 - k;
        const int64_t at = srcPos + k;
        axis.source[size_t(t - first)] = at >= 0 && at < sourceSize ? int32_t(at) : -1;
    }
    return axis;
}

// Walks the destination pixels that have a source pixel: Op(dest pixel, x, y)
// with the source coordinates.
template <class Op>
void ForEachPixel(Image& target, const AxisMap& columns, const AxisMap& rows, Op op)
{
    for (size_t r = 0; r < rows.source.size(); ++r) {
        const int32_t sy = rows.source[r];
        if (sy < 0)
            continue;
        uint32_t* d = target.Row(rows.first + int32_t(r)) + columns.first;
        for (size_t c = 0; c < columns.source.size(); ++c) {
            const int32_t sx = columns.source[c];
            if (sx >= 0)
                op(d[c], sx, sy);
        }
    }
}

// The common start of TransparentBlt and AlphaBlend: the contexts, the images
// and the maps of both axes. Returns 0 (refused), 1 (nothing to draw) or 2 (draw).
struct Transfer {
    ContextObject* dest = nullptr;
    Image* target = nullptr;
    Image source;  // shares the source's pixels; a copy if the target is drawn on first
    AxisMap columns, rows;
};

int32_t PrepareTransfer(Transfer& t, hDC hDest, int32_t x, int32_t y, int32_t w, int32_t h, hDC hSrc, int32_t sx,
                        int32_t sy, int32_t sw, int32_t sh)
{
    t.dest = FindContext(hDest);
    const ContextObject* src = FindContext(hSrc);
    if (!t.dest || !src || w < 0 || h < 0 || sw < 0 || sh < 0)
        return 0;
    t.target = TargetImage(*t.dest);
    const Image* source = SourceImage(*src);
    if (!t.target || !source || w == 0 || h == 0 || sw == 0 || sh == 0)
        return 1;
    // Holding the source keeps its pixels as they were when it is also the target.
    t.source = *source;
    t.columns = MapAxis(x, w, sx, sw, false, t.target->Width(), t.source.Width());
    t.rows = MapAxis(y, h, sy, sh, false, t.target->Height(), t.source.Height());
    return t.columns.Empty() || t.rows.Empty() ? 1 : 2;
}

uint32_t SourcePixel(const Image& image, int32_t x, int32_t y) { return image.ConstRow(y)[x]; }

int32_t TransparentBltImpl(hDC hDest, int32_t x, int32_t y, int32_t w, int32_t h, hDC hSrc, int32_t sx, int32_t sy,
                           int32_t sw, int32_t sh, uint32_t transparent)
{
    Transfer t;
    const int32_t state = PrepareTransfer(t, hDest, x, y, w, h, hSrc, sx, sy, sw, sh);
    if (state < 2)
        return state;
    const uint32_t key = ToPixel(transparent & 0xFFFFFFu) & 0xFFFFFFu;
    const Image& source = t.source;
    ForEachPixel(*t.target, t.columns, t.rows, [&](uint32_t& d, int32_t px, int32_t py) {
        const uint32_t s = SourcePixel(source, px, py);
        if ((s & 0xFFFFFFu) != key)
            d = s | 0xFF000000u;
    });
    Drawn(*t.dest);
    return 1;
}

// Per channel (s x a + d x (255 - a)) / 255, rounded to nearest: the exact
// mix; the platform's own shortcut may differ from it by one.
uint32_t Blend(uint32_t s, uint32_t d, uint32_t a)
{
    const uint32_t inverse = 255 - a;
    auto channel = [&](int shift) {
        const uint32_t cs = (s >> shift) & 0xFFu, cd = (d >> shift) & 0xFFu;
        return ((cs * a + cd * inverse + 127) / 255) << shift;
    };
    return 0xFF000000u | channel(16) | channel(8) | channel(0);
}

int32_t AlphaBlendImpl(hDC hDest, int32_t x, int32_t y, int32_t w, int32_t h, hDC hSrc, int32_t sx, int32_t sy,
                       int32_t sw, int32_t sh, uint32_t blendFunction)
{
    const BLENDFUNCTION blend = BLENDFUNCTION::Unpacked(blendFunction);
    if (blend.BlendOp != AC_SRC_OVER || blend.BlendFlags != 0 ||
        (blend.AlphaFormat != 0 && blend.AlphaFormat != AC_SRC_ALPHA))
        return 0;
    Transfer t;
    const int32_t state = PrepareTransfer(t, hDest, x, y, w, h, hSrc, sx, sy, sw, sh);
    if (state < 2)
        return state;
    const uint32_t a = blend.SourceConstantAlpha;
    const Image& source = t.source;
    ForEachPixel(*t.target, t.columns, t.rows,
                 [&](uint32_t& d, int32_t px, int32_t py) { d = Blend(SourcePixel(source, px, py), d, a); });
    Drawn(*t.dest);
    return 1;
}

// A negative extent of -n at p covers p - n + 1 .. p, mirrored.
void Normalise(int64_t& pos, int64_t& length, bool& mirror)
{
    if (length >= 0)
        return;
    pos += length + 1;
    length = -length;
    mirror = !mirror;
}

int32_t StretchDIBitsImpl(hDC h, int32_t x, int32_t y, int32_t w, int32_t hgt, int32_t sx, int32_t sy, int32_t sw,
                          int32_t sh, const void* bits, const BITMAPINFOHEADER* header, uint32_t colourUse,
                          uint32_t rop)
{
    ContextObject* dc = FindContext(h);
    if (!dc || !bits || !header || colourUse != DIB_RGB_COLORS || rop != SRCCOPY)
        return 0;
    const BITMAPINFOHEADER& info = *header;
    if (info.biSize < sizeof(BITMAPINFOHEADER) || info.biPlanes != 1 ||
        (info.biBitCount != 24 && info.biBitCount != 32) || info.biCompression != BI_RGB)
        return 0;
    const int64_t width = info.biWidth;
    const bool bottomUp = info.biHeight > 0;
    const int64_t height = bottomUp ? int64_t(info.biHeight) : -int64_t(info.biHeight);
    if (width <= 0 || height <= 0 || width * height > kMaxImagePixels)
        return 0;
    const int64_t bytesPerPixel = info.biBitCount / 8;
    const int64_t stride = (width * info.biBitCount + 31) / 32 * 4;

    bool mirrorX = false, mirrorY = false;
    int64_t dx = x, dw = w, dy = y, dh = hgt, fx = sx, fw = sw, fy = sy, fh = sh;
    Normalise(dx, dw, mirrorX);
    Normalise(dy, dh, mirrorY);
    Normalise(fx, fw, mirrorX);
    Normalise(fy, fh, mirrorY);
    // Source rows of a bottom-up image count from its bottom edge.
    const int64_t topRow = bottomUp ? height - fy - fh : fy;
    const int32_t rowsCovered =
        int32_t(std::max<int64_t>(0, std::min(topRow + fh, height) - std::max<int64_t>(topRow, 0)));
    if (rowsCovered == 0 || fx >= width || fx + fw <= 0)
        return 0;

    Image* target = TargetImage(*dc);
    if (!target || dw == 0 || dh == 0)
        return rowsCovered;
    const AxisMap columns = MapAxis(dx, dw, fx, fw, mirrorX, target->Width(), int32_t(width));
    const AxisMap rows = MapAxis(dy, dh, topRow, fh, mirrorY, target->Height(), int32_t(height));
    if (columns.Empty() || rows.Empty())
        return rowsCovered;

    const auto* base = static_cast<const uint8_t*>(bits);
    ForEachPixel(*target, columns, rows, [&](uint32_t& d, int32_t px, int32_t py) {
        const int64_t storedRow = bottomUp ? height - 1 - py : py;
        const uint8_t* p = base + storedRow * stride + px * bytesPerPixel;
        d = 0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    });
    Drawn(*dc);
    return rowsCovered;
}

}  // namespace

int32_t TransparentBlt(hDC dest, int32_t x, int32_t y, int32_t w, int32_t h, hDC src, int32_t sx, int32_t sy,
                       int32_t sw, int32_t sh, uint32_t transparent)
{
    return Recorded<&TransparentBltImpl>("TransparentBlt", dest, x, y, w, h, src, sx, sy, sw, sh, transparent);
}

int32_t AlphaBlend(hDC dest, int32_t x, int32_t y, int32_t w, int32_t h, hDC src, int32_t sx, int32_t sy, int32_t sw,
                   int32_t sh, uint32_t blendFunction)
{
    return Recorded<&AlphaBlendImpl>("AlphaBlend", dest, x, y, w, h, src, sx, sy, sw, sh, blendFunction);
}

int32_t StretchDIBits(hDC h, int32_t x, int32_t y, int32_t w, int32_t hgt, int32_t sx, int32_t sy, int32_t sw,
                      int32_t sh, const void* bits, const BITMAPINFOHEADER* header, uint32_t colourUse, uint32_t rop)
{
    return Recorded<&StretchDIBitsImpl>("StretchDIBits", h, x, y, w, hgt, sx, sy, sw, sh, bits, header, colourUse, rop);
}

}  // namespace vellumkit::gdi
