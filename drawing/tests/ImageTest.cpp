// The layer's pixel buffers: shared until written, and one colour kept unwritten until needed.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "gdi_image.h"
#include "vellumkit/gdi.h"

namespace {

using vellumkit::gdi::detail::Image;

std::vector<uint32_t> PixelsOf(const Image& image)
{
    return std::vector<uint32_t>(image.ConstBits(), image.ConstBits() + image.PixelCount());
}

TEST(Image, OneColourIsWrittenOnlyWhenThePixelsAreNeeded)
{
    Image image(3, 2, 0xFF000000u);
    EXPECT_TRUE(image.IsUniform());
    image.Fill(0xFF112233u);
    EXPECT_TRUE(image.IsUniform());
    EXPECT_EQ(PixelsOf(image), std::vector<uint32_t>(6, 0xFF112233u));
    EXPECT_FALSE(image.IsUniform());

    // Drawing on a uniform image starts from its colour.
    Image drawn(3, 2, 0xFF0000FFu);
    drawn.Row(1)[2] = 0xFFFFFFFFu;
    EXPECT_EQ(PixelsOf(drawn),
              (std::vector<uint32_t>{0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu, 0xFFFFFFFFu}));
}

TEST(Image, CopiesKeepTheirPixelsWhicheverIsWrittenOrFilledAfterwards)
{
    struct Case {
        const char* name;
        bool fillOriginal;   // the original is filled whole after the copy (else one pixel is written)
        bool uniformBefore;  // the original is still one unwritten colour when copied
    };
    for (const Case& c :
         {Case{"written after, uniform before", false, true}, Case{"filled after, uniform before", true, true},
          Case{"written after, drawn before", false, false}, Case{"filled after, drawn before", true, false}}) {
        SCOPED_TRACE(c.name);
        Image original(2, 2, 0xFF000000u);
        if (!c.uniformBefore)
            original.Row(0)[0] = 0xFF00FF00u;
        const std::vector<uint32_t> before = PixelsOf(Image(original));
        const Image copy = original;
        if (c.fillOriginal)
            original.Fill(0xFFFF0000u);
        else
            original.Row(1)[1] = 0xFFFF0000u;
        EXPECT_EQ(PixelsOf(copy), before);
        EXPECT_NE(PixelsOf(original), before);
        // A copy written over whole, as a flip does, leaves the original as it was.
        Image overwritten = copy;
        uint32_t* bits = overwritten.BitsToOverwrite();
        std::fill(bits, bits + overwritten.PixelCount(), 0xFF0000FFu);
        EXPECT_EQ(PixelsOf(copy), before);
    }
}

// Through the layer: a bitmap filled whole, flipped whole onto a window whose picture was taken,
// then drawn on; every picture keeps what it showed.
TEST(Image, FillsAndFlipsOverWholeSurfacesKeepEverySnapshot)
{
    namespace gdi = vellumkit::gdi;
    const vellumkit::hWnd window = gdi::RegisterWindow(4, 3);
    const vellumkit::hDC front = gdi::GetDC(window);
    const vellumkit::hDC back = gdi::CreateCompatibleDC(0);
    const gdi::HBITMAP bitmap = gdi::CreateCompatibleBitmap(back, 4, 3);
    gdi::SelectObject(back, bitmap);
    const gdi::Picture black = gdi::Picture::FromWindow(window);

    const gdi::HBRUSH red = gdi::CreateSolidBrush(0x0000FF);
    const vellumkit::RECT all{0, 0, 4, 3};
    gdi::FillRect(back, &all, red);
    const gdi::Picture cleared = gdi::Picture::FromContext(back);
    gdi::SetPixel(back, 1, 1, 0xFFFFFF);
    gdi::BitBlt(front, 0, 0, 4, 3, back, 0, 0, vellumkit::SRCCOPY);
    const gdi::Picture flipped = gdi::Picture::FromWindow(window);
    gdi::FillRect(back, &all, red);
    gdi::BitBlt(front, 0, 0, 4, 3, back, 0, 0, vellumkit::SRCCOPY);

    EXPECT_EQ(black.Pixels().At(1, 1), 0xFF000000u);
    EXPECT_EQ(cleared.Pixels().At(1, 1), 0xFFFF0000u);
    EXPECT_EQ(flipped.Pixels().At(1, 1), 0xFFFFFFFFu);
    EXPECT_EQ(flipped.Pixels().At(0, 0), 0xFFFF0000u);
    EXPECT_EQ(gdi::FrontImage(window).At(1, 1), 0xFFFF0000u);
    EXPECT_EQ(gdi::GetPixel(front, 3, 2), 0x0000FFu);

    gdi::DeleteDC(back);
    gdi::DeleteObject(bitmap);
    gdi::DeleteObject(red);
    gdi::ReleaseDC(window, front);
    gdi::UnregisterWindow(window);
}

}  // namespace
