#include "vellumkit/CGradient.h"

#include <algorithm>
#include <utility>

#include "Rounding.h"
#include "vellumkit/CDraw.h"
#include "vellumkit/RaisedError.h"
#include "gdi_blend.h"

namespace vellumkit {

namespace {

constexpr const char* kSource = "CGradient";
// The largest gradient image built; a wider or taller rectangle fails with error 6.
constexpr int64_t kMaxImagePixels = int64_t(1) << 24;
// The vertical form is an image this many pixels wide, stretched over the width.
constexpr int32_t kVerticalImageWidth = 4;

// The three bytes of a colour 0x00BBGGRR.
struct Channels {
    int32_t r, g, b;
    explicit Channels(OLE_COLOR colour)
        : r(int32_t(colour & 0xFFu)), g(int32_t((colour >> 8) & 0xFFu)), b(int32_t((colour >> 16) & 0xFFu))
    {
    }
};

// A running value as a byte: nearest, halves to even. Long runs of 32-bit
// sums can drift a little past the colour they approach; they stay in a byte.
uint8_t ToByte(float value)
{
    int32_t rounded = 0;
    TryNearest(double(value), rounded);
    return uint8_t(std::clamp(rounded, 0, 255));
}

// R - L or B - T as a 32-bit extent; error 6 when it does not fit.
int32_t Extent(int32_t from, int32_t to)
{
    const int64_t extent = int64_t(to) - from;
    if (extent < INT32_MIN || extent > INT32_MAX)
        throw RaisedError::Overflow(kSource);
    return int32_t(extent);
}

// The device-independent image: 24 bits per pixel, rows bottom first, each
// padded to a multiple of 4 bytes, filled in storage order from colFrom with
// Count steps of (colTo - colFrom) / Count.
struct GradientImage {
    gdi::BITMAPINFOHEADER header{};
    std::vector<uint8_t> bits;

    GradientImage(int32_t width, int32_t height, OLE_COLOR colFrom, OLE_COLOR colTo, double count)
    {
        header.biSize = sizeof(gdi::BITMAPINFOHEADER);
        header.biWidth = width;
        header.biHeight = height;  // positive: the bottom row comes first
        header.biPlanes = 1;
        header.biBitCount = 24;
        header.biCompression = gdi::BI_RGB;
        const size_t stride = (size_t(width) * 3 + 3) / 4 * 4;
        bits.assign(stride * size_t(height), 0);

        const Channels from(colFrom), to(colTo);
        // Steps in 64 bits, kept and summed in 32.
        const float dR = float(double(to.r - from.r) / count);
        const float dG = float(double(to.g - from.g) / count);
        const float dB = float(double(to.b - from.b) / count);
        float rv = float(from.r), gv = float(from.g), bv = float(from.b);
        for (int32_t row = 0; row < height; ++row) {
            uint8_t* p = bits.data() + stride * size_t(row);
            for (int32_t i = 0; i < width; ++i, p += 3) {
                p[0] = ToByte(bv);
                p[1] = ToByte(gv);
                p[2] = ToByte(rv);
                rv += dR;
                gv += dG;
                bv += dB;
            }
        }
    }
};

}  // namespace

std::shared_ptr<CDraw> CGradient::Target() const { return m_Target; }
void CGradient::SetTarget(std::shared_ptr<CDraw> Target) { m_Target = std::move(Target); }

void CGradient::DrawGradient(const RECT& Position, OLE_COLOR colFrom, OLE_COLOR colTo, GradientDirection Direction)
{
    if (Direction != GD_HORIZONTALLY && Direction != GD_VERICALLY)
        return;
    const int32_t w = Extent(Position.Left, Position.Right);
    const int32_t h = Extent(Position.Top, Position.Bottom);
    const bool horizontal = Direction == GD_HORIZONTALLY;
    const int32_t along = horizontal ? w : h;
    if (along <= 0)
        throw RaisedError(ERR_LIBRARY, kSource,
                          horizontal ? "The gradient rectangle has no width" : "The gradient rectangle has no height");
    if (int64_t(along) * (horizontal ? 1 : kVerticalImageWidth) > kMaxImagePixels)
        throw RaisedError::Overflow(kSource);
    if (!m_Target)
        throw RaisedError::MissingObject(kSource);
    const hDC target = m_Target->DC();  // error 91 while the surface is not bound

    // Horizontal: one row of w pixels, w steps. Vertical: h rows of four
    // pixels, 4 x h steps, so each row shades slightly from left to right.
    const GradientImage image = horizontal ? GradientImage(w, 1, colFrom, colTo, double(w))
                                           : GradientImage(kVerticalImageWidth, h, colFrom, colTo, double(h) * 4.0);
    gdi::StretchDIBits(target, Position.Left, Position.Top, w, h, 0, 0, image.header.biWidth, image.header.biHeight,
                       image.bits.data(), &image.header, gdi::DIB_RGB_COLORS, SRCCOPY);
}

void CGradient::DrawGradientEx(const RECT& Position, const std::vector<OLE_COLOR>& Colors, GradientDirection Direction)
{
    if (Colors.size() < 2)
        return;
    if (Direction != GD_HORIZONTALLY && Direction != GD_VERICALLY)
        return;
    const size_t bands = Colors.size() - 1;
    RECT band = Position;
    if (Direction == GD_HORIZONTALLY) {
        // Band widths as 32-bit floats; edges rounded, halves to even.
        const float width = float(double(int64_t(Position.Right) - Position.Left) / double(bands));
        band.Right = Nearest(double(Position.Left) + double(width), kSource);
        for (size_t k = 1; k <= bands; ++k) {
            DrawGradient(band, Colors[k - 1], Colors[k], Direction);
            if (k == bands)
                break;
            band.Left = Nearest(double(band.Left) + double(width), kSource);
            band.Right = Nearest(double(band.Right) + double(width), kSource);
        }
    } else {
        // From the bottom edge up.
        const float height = float(double(int64_t(Position.Bottom) - Position.Top) / double(bands));
        band.Top = Nearest(double(Position.Bottom) - double(height), kSource);
        for (size_t k = 1; k <= bands; ++k) {
            DrawGradient(band, Colors[k - 1], Colors[k], Direction);
            if (k == bands)
                break;
            band.Top = Nearest(double(band.Top) - double(height), kSource);
            band.Bottom = Nearest(double(band.Bottom) - double(height), kSource);
        }
    }
}

}  // namespace vellumkit
