// The pixels behind bitmaps, windows and pictures: 32-bit 0xFFRRGGBB, one row
// after another with no gap. Copies of an image share its pixels until one of
// them is written: a picture's snapshot costs nothing until its source is drawn
// on again, and the copy that is written then takes pixels of its own.
//
// An image of one colour throughout (a new one, or one filled whole) keeps only
// that colour until its pixels are read or drawn on; one that is then copied over
// whole never writes the colour at all. A picture's surfaces are so made, cleared
// and flipped with one pass over their memory instead of four.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <cwchar>
#include <new>

#include "LineStepper.h"

namespace vellumkit::gdi::detail {

// Count pixels of one value from Pixels on. The C library's wide-character fill stores 32-bit
// units with the widest stores the processor has, which a plain loop compiled for the base
// instruction set does not reach.
inline void FillPixels(uint32_t* Pixels, size_t Count, uint32_t Value)
{
    static_assert(sizeof(wchar_t) == sizeof(uint32_t), "wide characters are the pixels' size");
    if (Count < 16) {
        std::fill(Pixels, Pixels + Count, Value);
        return;
    }
    wchar_t unit;
    std::memcpy(&unit, &Value, sizeof unit);
    std::wmemset(reinterpret_cast<wchar_t*>(Pixels), unit, Count);
}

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
        Allocate(Width, Height);
        m_Uniform = !IsNull();
        m_Fill = Fill;
    }

    // A copy holds the pixels themselves: two images never share a colour still to be
    // written, so that neither writes it over pixels the other may be reading.
    Image(const Image& Other) : m_Width(Other.m_Width), m_Height(Other.m_Height)
    {
        Other.Settle();
        m_Pixels = Other.m_Pixels;
    }
    Image& operator=(const Image& Other)
    {
        if (this != &Other) {
            Other.Settle();
            m_Pixels = Other.m_Pixels;
            m_Width = Other.m_Width;
            m_Height = Other.m_Height;
            m_Uniform = false;
        }
        return *this;
    }
    Image(Image&& Other) noexcept
        : m_Pixels(std::move(Other.m_Pixels)), m_Width(Other.m_Width), m_Height(Other.m_Height),
          m_Uniform(Other.m_Uniform), m_Fill(Other.m_Fill)
    {
        Other.Reset();
    }
    Image& operator=(Image&& Other) noexcept
    {
        if (this != &Other) {
            m_Pixels = std::move(Other.m_Pixels);
            m_Width = Other.m_Width;
            m_Height = Other.m_Height;
            m_Uniform = Other.m_Uniform;
            m_Fill = Other.m_Fill;
            Other.Reset();
        }
        return *this;
    }
    ~Image() = default;

    bool IsNull() const { return !m_Pixels; }
    // True while the image is one colour throughout that is not yet written.
    bool IsUniform() const { return m_Uniform; }
    int32_t Width() const { return m_Width; }
    int32_t Height() const { return m_Height; }
    int32_t BytesPerLine() const { return m_Width * 4; }
    size_t PixelCount() const { return size_t(m_Width) * size_t(m_Height); }

    // The pixels for reading. Valid until the image is written, assigned or destroyed.
    const uint32_t* ConstBits() const
    {
        Settle();
        return m_Pixels.get();
    }
    const uint32_t* ConstRow(int32_t y) const { return ConstBits() + intptr_t(y) * m_Width; }

    // The pixels for writing: taken for this image alone first if they are shared. Valid
    // until the image is copied, assigned or destroyed.
    uint32_t* Bits()
    {
        Settle();
        if (m_Pixels && m_Pixels.use_count() > 1)
            Detach(true);
        return m_Pixels.get();
    }
    uint32_t* Row(int32_t y) { return Bits() + intptr_t(y) * m_Width; }

    // The pixels for writing, when every one of them is about to be written: what they
    // hold is left undefined.
    uint32_t* BitsToOverwrite()
    {
        m_Uniform = false;
        if (m_Pixels && m_Pixels.use_count() > 1)
            Detach(false);
        return m_Pixels.get();
    }

    // Every pixel becomes Fill, which is written when the pixels are first needed.
    void Fill(uint32_t Fill)
    {
        if (IsNull())
            return;
        BitsToOverwrite();
        m_Uniform = true;
        m_Fill = Fill;
    }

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
    Image(int32_t Width, int32_t Height) { Allocate(Width, Height); }

    void Allocate(int32_t Width, int32_t Height)
    {
        uint32_t* pixels = new (std::nothrow) uint32_t[size_t(Width) * size_t(Height)];
        if (!pixels)
            return;
        m_Pixels.reset(pixels);
        m_Width = Width;
        m_Height = Height;
    }

    // Writes the one colour of a uniform image into its pixels, which it holds alone.
    void Settle() const
    {
        if (!m_Uniform)
            return;
        FillPixels(m_Pixels.get(), PixelCount(), m_Fill);
        m_Uniform = false;
    }

    // Pixels of this image's own, a copy of the shared ones when Keep is set.
    void Detach(bool Keep)
    {
        std::shared_ptr<uint32_t[]> own(new uint32_t[PixelCount()]);
        if (Keep)
            std::memcpy(own.get(), m_Pixels.get(), PixelCount() * sizeof(uint32_t));
        m_Pixels = std::move(own);
    }

    void Reset()
    {
        m_Pixels.reset();
        m_Width = m_Height = 0;
        m_Uniform = false;
    }

    std::shared_ptr<uint32_t[]> m_Pixels;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    // Every pixel is m_Fill, not yet written into m_Pixels (which no other image shares).
    mutable bool m_Uniform = false;
    uint32_t m_Fill = 0;
};

}  // namespace vellumkit::gdi::detail
