// The platform layer's blending extension and device-independent images:
// transfers that leave a colour out, blend with a constant opacity, or stretch
// an image held in the caller's memory onto a context. Same rules as gdi.h:
// bad handles and absurd sizes fail quietly (0), never crash; drawing is
// clipped to the destination image.
//
// Scaling is nearest pixel: destination pixel i of an extent of n pixels takes
// source pixel floor((i + 0.5) x source extent / n). Source pixels that lie
// outside the source image are left out, so only the part that exists is drawn.
#pragma once

#include <cstdint>

#include "vellumkit/gdi.h"

namespace vellumkit::gdi {

// --- Blending ----------------------------------------------------------------------

inline constexpr uint8_t AC_SRC_OVER = 0x00;   // BlendOp: source over destination
inline constexpr uint8_t AC_SRC_ALPHA = 0x01;  // AlphaFormat: the source has its own alpha

// The platform's blend description. It crosses AlphaBlend packed into one
// 32-bit value, the fields in this order from the low byte up, so a constant
// opacity a alone is a << 16.
struct BLENDFUNCTION {
    uint8_t BlendOp;
    uint8_t BlendFlags;
    uint8_t SourceConstantAlpha;
    uint8_t AlphaFormat;

    constexpr uint32_t Packed() const
    {
        return uint32_t(BlendOp) | uint32_t(BlendFlags) << 8 | uint32_t(SourceConstantAlpha) << 16 |
               uint32_t(AlphaFormat) << 24;
    }
    static constexpr BLENDFUNCTION Unpacked(uint32_t Value)
    {
        return BLENDFUNCTION{uint8_t(Value), uint8_t(Value >> 8), uint8_t(Value >> 16), uint8_t(Value >> 24)};
    }
};
static_assert(sizeof(BLENDFUNCTION) == 4, "BLENDFUNCTION is passed as one 32-bit value");

// Copies DestWidth x DestHeight at (DestLeft, DestTop) of Dest from the
// SrcWidth x SrcHeight area at (SrcLeft, SrcTop) of Source, stretched to fit;
// source pixels of colour Transparent (0x00BBGGRR) are left out, so the
// destination keeps its own there. Negative extents are refused (0).
int32_t TransparentBlt(hDC Dest, int32_t DestLeft, int32_t DestTop, int32_t DestWidth, int32_t DestHeight, hDC Source,
                       int32_t SrcLeft, int32_t SrcTop, int32_t SrcWidth, int32_t SrcHeight, uint32_t Transparent);

// Blends the source area onto the destination area (stretched to fit):
// per channel dst = (src x a + dst x (255 - a) + 127) / 255 in integers, a
// the SourceConstantAlpha of BlendFunction (a packed BLENDFUNCTION). Bitmaps
// here are opaque, so AC_SRC_ALPHA blends the same as AlphaFormat 0.
// Refused (0): a BlendOp other than AC_SRC_OVER, nonzero BlendFlags, another
// AlphaFormat, negative extents.
int32_t AlphaBlend(hDC Dest, int32_t DestLeft, int32_t DestTop, int32_t DestWidth, int32_t DestHeight, hDC Source,
                   int32_t SrcLeft, int32_t SrcTop, int32_t SrcWidth, int32_t SrcHeight, uint32_t BlendFunction);

// --- Device-independent images -----------------------------------------------------

inline constexpr uint32_t BI_RGB = 0;          // biCompression: uncompressed
inline constexpr uint32_t DIB_RGB_COLORS = 0;  // colour use: plain colours

// The platform's 40-byte image header.
struct BITMAPINFOHEADER {
    uint32_t biSize;         // 40 (or more: a later header that starts with this one)
    int32_t biWidth;         // pixels
    int32_t biHeight;        // positive: rows stored bottom row first; negative: top row first
    uint16_t biPlanes;       // 1
    uint16_t biBitCount;     // 24 (blue, green, red) or 32 (blue, green, red, unused)
    uint32_t biCompression;  // BI_RGB
    uint32_t biSizeImage;    // may be 0 for BI_RGB
    int32_t biXPelsPerMeter;
    int32_t biYPelsPerMeter;
    uint32_t biClrUsed;
    uint32_t biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40, "the image header is 40 bytes");

// Stretches the SrcWidth x SrcHeight area at (SrcLeft, SrcTop) of the image in
// Bits onto DestWidth x DestHeight at (DestLeft, DestTop) of Context. Each row
// of Bits is padded to a multiple of 4 bytes. As on the platform, source
// coordinates of a bottom-up image count from its bottom row. Negative extents
// mirror (an extent of -n at x covers x - n + 1 .. x). Only SRCCOPY,
// DIB_RGB_COLORS, BI_RGB and 24 or 32 bits per pixel are understood. Returns
// the number of image rows inside the source area; 0 when there are none and
// on failure (bad context, null Bits or Header, a header it cannot read, an
// image above 2^26 pixels). Bits must hold every row the header describes.
int32_t StretchDIBits(hDC Context, int32_t DestLeft, int32_t DestTop, int32_t DestWidth, int32_t DestHeight,
                      int32_t SrcLeft, int32_t SrcTop, int32_t SrcWidth, int32_t SrcHeight, const void* Bits,
                      const BITMAPINFOHEADER* Header, uint32_t ColourUse, uint32_t Rop);

}  // namespace vellumkit::gdi
