// The pixels behind bitmaps, windows and pictures: 32-bit 0xFFRRGGBB, one row
// after another with no gap. Copies of an image share its pixels until one of
// them is written: a picture's snapshot costs nothing until its source is drawn
// on again, and the copy that is written then takes pixels of its own.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "LineStepper.h"

namespace vellumkit::gdi::detail {

class Image {
public:
    // A null image: no pixels.
    Image() = default;
    // Width x Height pixels of Fill; a null image when either side is below 1 or the
    // memory cannot be had.
    Image(int32_t Width, int32_t Height, uint32_t Fill)
    {
        if (Width < 1 || Height < 1)
            return;
        const size_t count = size_t(Width) * size_t(Height);
        uint32_t* pixels = new (std::nothrow) uint32_t[count];
        if (!pixels)
            return;
        std::fill(pixels, pixels + count, Fill);
        m_Pixels.reset(pixels);
        m_Width = Width;
        m_Height = Height;
    }

    bool IsNull() const { return !m_Pixels; }
    int32_t Width() const { return m_Width; }
    int32_t Height() const { return m_Height; }
    int32_t BytesPerLine() const { return m_Width * 4; }
    size_t PixelCount() const { return size_t(m_Width) * size_t(m_Height); }

    const uint32_t* ConstBits() const { return m_Pixels.get(); }
    const uint32_t* ConstRow(int32_t y) const { return m_Pixels.get() + intptr_t(y) * m_Width; }

    // The pixels for writing: taken for this image alone first if they are shared. Valid
    // until the image is copied, assigned or destroyed.
    uint32_t* Bits()
    {
        if (m_Pixels && m_Pixels.use_count() > 1)
            Detach();
        return m_Pixels.get();
    }
    uint32_t* Row(int32_t y) { return Bits() + intptr_t(y) * m_Width; }

    // The pixels as a line stepper's target (for writing).
    PixelTarget Target() { return PixelTarget{Bits(), m_Width, m_Width, m_Height}; }

    // The Width x Height part at (Left, Top), which lies inside the image; a null image
    // when it does not or the memory cannot be had.
    Image Copy(int32_t Left, int32_t Top, int32_t Width, int32_t Height) const
    {
        if (IsNull() || Left < 0 || Top < 0 || Width < 1 || Height < 1 || Width > m_Width - Left ||
            Height > m_Height - Top)
            return Image();
        Image part(Width, Height);
        if (part.IsNull())
            return part;
        for (int32_t y = 0; y < Height; ++y)
            std::memcpy(part.m_Pixels.get() + intptr_t(y) * Width, ConstRow(Top + y) + Left,
                        size_t(Width) * sizeof(uint32_t));
        return part;
    }
    // An own copy of all the pixels.
    Image Copy() const { return Copy(0, 0, m_Width, m_Height); }

    // The image turned left to right and/or upside down.
    Image Mirrored(bool Horizontally, bool Vertically) const
    {
        if (IsNull())
            return Image();
        Image result(m_Width, m_Height);
        if (result.IsNull())
            return result;
        for (int32_t y = 0; y < m_Height; ++y) {
            const uint32_t* from = ConstRow(Vertically ? m_Height - 1 - y : y);
            uint32_t* to = result.m_Pixels.get() + intptr_t(y) * m_Width;
            if (Horizontally)
                std::reverse_copy(from, from + m_Width, to);
            else
                std::memcpy(to, from, size_t(m_Width) * sizeof(uint32_t));
        }
        return result;
    }

private:
    // Pixels that are not set.
    Image(int32_t Width, int32_t Height)
    {
        uint32_t* pixels = new (std::nothrow) uint32_t[size_t(Width) * size_t(Height)];
        if (!pixels)
            return;
        m_Pixels.reset(pixels);
        m_Width = Width;
        m_Height = Height;
    }

    void Detach()
    {
        std::shared_ptr<uint32_t[]> own(new uint32_t[PixelCount()]);
        std::memcpy(own.get(), m_Pixels.get(), PixelCount() * sizeof(uint32_t));
        m_Pixels = std::move(own);
    }

    std::shared_ptr<uint32_t[]> m_Pixels;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
};

}  // namespace vellumkit::gdi::detail
