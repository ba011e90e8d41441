// The platform layer's transparent and alpha transfers, device-independent
// images and picture loader, tested through their public calls.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "vellumkit/gdi.h"
#include "gdi_blend.h"
#include "gdi_loader.h"

#include "TestSupport.h"

using namespace vellumkit;
using namespace vellumkit::gdi;

namespace {

using vellumkit::test_support::MemoryContext;

constexpr uint32_t kKey = 0xFF00FF;  // magenta
// Colours hold red in the lowest byte, then green, then blue, so 0x0000FF is red and not blue.
constexpr uint32_t kRed = 0x0000FF;
constexpr uint32_t kBlue = 0xFF0000;
constexpr uint32_t kWhite = 0xFFFFFF;

// AlphaBlend takes its blend function as one 32-bit number. The other three fields are zero here,
// so an opacity of 128 packs to 128 x 65536 = 8388608.
uint32_t Opacity(uint8_t alpha) { return BLENDFUNCTION{AC_SRC_OVER, 0, alpha, 0}.Packed(); }

// Describes an uncompressed image that StretchDIBits accepts. Fields not set here stay zero, and a
// negative height means that the top row is stored first. Tests that need a faulty header start
// from this one and change it.
BITMAPINFOHEADER Header(int32_t width, int32_t height, uint16_t bits = 24)
{
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = bits;
    header.biCompression = BI_RGB;
    return header;
}

}  // namespace

// --- TransparentBlt ------------------------------------------------------------------

TEST(GdiBlend, TransparentBltLeavesTheKeyColourOut)
{
    MemoryContext source(3, 1);
    SetPixel(source.dc, 0, 0, kRed);
    SetPixel(source.dc, 1, 0, kKey);
    SetPixel(source.dc, 2, 0, kBlue);
    MemoryContext dest(5, 2, kWhite);
    EXPECT_EQ(TransparentBlt(dest.dc, 1, 1, 3, 1, source.dc, 0, 0, 3, 1, kKey), 1);
    // Row 1 from x = 1: red, the white background through the key pixel, blue.
    const std::vector<uint32_t> expected = {kWhite, kWhite, kWhite, kWhite, kWhite,
                                            kWhite, kRed,   kWhite, kBlue,  kWhite};
    // Pixels are listed row by row from the top left, so (1, 1) in a row of 5 is entry 5 + 1 = 6.
    EXPECT_EQ(dest.Pixels(), expected);
}

TEST(GdiBlend, TransparentBltStretchesToTheNearestPixel)
{
    MemoryContext source(2, 1);
    SetPixel(source.dc, 0, 0, kRed);
    SetPixel(source.dc, 1, 0, kKey);
    MemoryContext dest(4, 2, kWhite);
    EXPECT_EQ(TransparentBlt(dest.dc, 0, 0, 4, 2, source.dc, 0, 0, 2, 1, kKey), 1);
    // Each source pixel covers two columns and both rows. The key is compared with whole source
    // pixels and nothing is averaged, so no blend of red and magenta appears at the border.
    const std::vector<uint32_t> expected = {kRed, kRed, kWhite, kWhite, kRed, kRed, kWhite, kWhite};
    EXPECT_EQ(dest.Pixels(), expected);
}

TEST(GdiBlend, TransparentBltWithinOneContextReadsThePixelsAsTheyWere)
{
    MemoryContext m(4, 1);
    SetPixel(m.dc, 0, 0, kRed);
    SetPixel(m.dc, 1, 0, kBlue);
    // Source columns 0 to 2 go to columns 1 to 3 and overlap them. Copying in place from the left
    // would spread red over all of them; reading the old pixels first gives red, blue and the
    // black of column 2.
    EXPECT_EQ(TransparentBlt(m.dc, 1, 0, 3, 1, m.dc, 0, 0, 3, 1, kKey), 1);
    const std::vector<uint32_t> expected = {kRed, kRed, kBlue, 0};
    EXPECT_EQ(m.Pixels(), expected);
}

// --- AlphaBlend -----------------------------------------------------------------------

TEST(GdiBlend, BlendFunctionPacksTheOpacityIntoBits16To23)
{
    EXPECT_EQ(Opacity(128), 128u << 16);
    // The fields fill the number from the lowest byte up: operation, flags, opacity, alpha format.
    // Unpacked must take them out in the same order.
    EXPECT_EQ((BLENDFUNCTION{1, 2, 3, 4}.Packed()), 0x04030201u);
    const BLENDFUNCTION back = BLENDFUNCTION::Unpacked(0x04030201u);
    EXPECT_EQ(back.BlendOp, 1);
    EXPECT_EQ(back.SourceConstantAlpha, 3);
    EXPECT_EQ(back.AlphaFormat, 4);
}

TEST(GdiBlend, AlphaBlendMixesEachChannelByTheConstantOpacity)
{
    struct Case {
        uint8_t alpha;
        uint32_t source, dest, expected;
    };
    // In the rows that mix, each channel is zero on one side, so the result shows a single product
    // and its rounding: 74.9 becomes 75 = 0x4B. Opacity 255 copies the source exactly and 0 leaves
    // the destination as it was.
    const Case cases[] = {
        {128, kWhite, 0x000000, 0x808080},  // 255 x 128 / 255 = 128
        {128, 0x000000, kWhite, 0x7F7F7F},  // 255 x 127 / 255 = 127
        {255, 0x123456, 0xABCDEF, 0x123456}, {0, 0x123456, 0xABCDEF, 0xABCDEF},
        {64, 0x0000C8, 0x640000, 0x4B0032},  // red 200 x 64 / 255 = 50.2; blue 100 x 191 / 255 = 74.9
    };
    for (const Case& c : cases) {
        MemoryContext source(2, 2, c.source);
        MemoryContext dest(2, 2, c.dest);
        EXPECT_EQ(AlphaBlend(dest.dc, 0, 0, 2, 2, source.dc, 0, 0, 2, 2, Opacity(c.alpha)), 1);
        EXPECT_EQ(dest.Pixel(1, 1), c.expected) << int(c.alpha);
    }
}

TEST(GdiBlend, AlphaBlendRefusesWhatThePlatformRefuses)
{
    MemoryContext source(2, 2, kWhite);
    MemoryContext dest(2, 2, 0);
    // Each entry breaks a single field and keeps opacity 128, which would turn the black
    // destination grey if the call went through.
    const uint32_t refused[] = {
        BLENDFUNCTION{1, 0, 128, 0}.Packed(),  // an operation other than source over
        BLENDFUNCTION{0, 1, 128, 0}.Packed(),  // flags
        BLENDFUNCTION{0, 0, 128, 2}.Packed(),  // an unknown alpha format
    };
    for (const uint32_t blend : refused)
        EXPECT_EQ(AlphaBlend(dest.dc, 0, 0, 2, 2, source.dc, 0, 0, 2, 2, blend), 0);
    // Negative sizes are refused on either side, unlike in StretchDIBits, where a negative
    // destination width mirrors.
    EXPECT_EQ(AlphaBlend(dest.dc, 0, 0, -2, 2, source.dc, 0, 0, 2, 2, Opacity(9)), 0);
    EXPECT_EQ(AlphaBlend(dest.dc, 0, 0, 2, 2, source.dc, 0, 0, 2, -2, Opacity(9)), 0);
    // A context of 0 as the source and an unknown handle as the destination both give 0.
    EXPECT_EQ(AlphaBlend(dest.dc, 0, 0, 2, 2, 0, 0, 0, 2, 2, Opacity(9)), 0);
    EXPECT_EQ(AlphaBlend(999999, 0, 0, 2, 2, source.dc, 0, 0, 2, 2, Opacity(9)), 0);
    EXPECT_EQ(dest.Pixel(0, 0), 0u);
    // An opaque bitmap blends the same with its own alpha.
    EXPECT_EQ(AlphaBlend(dest.dc, 0, 0, 2, 2, source.dc, 0, 0, 2, 2, BLENDFUNCTION{0, 0, 128, AC_SRC_ALPHA}.Packed()),
              1);
    // Every source pixel counts as fully opaque, so only the constant opacity acts: 255 x 128 /
    // 255 = 128 = 0x80.
    EXPECT_EQ(dest.Pixel(0, 0), 0x808080u);
}

TEST(GdiBlend, TransfersClipToBothImagesAndSurviveAbsurdSizes)
{
    MemoryContext source(2, 2, kWhite);
    MemoryContext dest(3, 3, 0);
    // Only the part of the source that exists is drawn: (2, 2) takes source (0, 0).
    EXPECT_EQ(AlphaBlend(dest.dc, 2, 2, 5, 5, source.dc, 0, 0, 5, 5, Opacity(255)), 1);
    const std::vector<uint32_t> corner = {0, 0, 0, 0, 0, 0, 0, 0, kWhite};
    EXPECT_EQ(dest.Pixels(), corner);
    // The area covers -1 to 0 in both directions, so just source (1, 1) lands inside, at (0, 0).
    // Clipping has to move the source start along with the destination start.
    EXPECT_EQ(TransparentBlt(dest.dc, -1, -1, 2, 2, source.dc, 0, 0, 2, 2, kKey), 1);
    EXPECT_EQ(dest.Pixel(0, 0), kWhite);
    EXPECT_EQ(dest.Pixel(1, 0), 0u);
    // Far away, enormous or upside-down areas draw nothing and do not crash.
    EXPECT_EQ(AlphaBlend(dest.dc, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, source.dc, 0, 0, 1, 1, Opacity(9)), 1);
    // INT32_MIN + INT32_MAX is -1, so this destination ends just before the first pixel.
    EXPECT_EQ(AlphaBlend(dest.dc, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, source.dc, INT32_MIN, 0, INT32_MAX, 1,
                         Opacity(9)),
              1);
    // Here the destination covers the whole image but the source lies outside its bitmap, which
    // also draws nothing and succeeds.
    EXPECT_EQ(TransparentBlt(dest.dc, 0, 0, INT32_MAX, INT32_MAX, source.dc, INT32_MAX, INT32_MAX, INT32_MAX, 1, kKey),
              1);
    // A negative source width is refused with 0, while an empty destination on the next line is a
    // success without pixels.
    EXPECT_EQ(TransparentBlt(dest.dc, 0, 0, 1, 1, source.dc, 0, 0, INT32_MIN, 1, kKey), 0);
    EXPECT_EQ(TransparentBlt(dest.dc, 0, 0, 0, 0, source.dc, 0, 0, 1, 1, kKey), 1);
    EXPECT_EQ(dest.Pixels(), (std::vector<uint32_t>{kWhite, 0, 0, 0, 0, 0, 0, 0, kWhite}));
}

// --- StretchDIBits ------------------------------------------------------------------------

TEST(GdiBlend, StretchDIBitsReadsBottomUpRowsPaddedToFourBytes)
{
    // 3 x 2 pixels of blue, green, red bytes; rows of 9 bytes padded to 12.
    const uint8_t bits[] = {
        1,  2,  3,  4,  5,  6,  7,  8,  9,  0xEE, 0xEE, 0xEE,  // bottom row
        11, 12, 13, 14, 15, 16, 17, 18, 19, 0xEE, 0xEE, 0xEE,  // top row
    };
    const BITMAPINFOHEADER header = Header(3, 2);
    MemoryContext dest(3, 2);
    // The result counts source rows, not destination rows. The two are equal here, but a source of
    // one row gives 1 however high the destination is.
    EXPECT_EQ(StretchDIBits(dest.dc, 0, 0, 3, 2, 0, 0, 3, 2, bits, &header, DIB_RGB_COLORS, SRCCOPY), 2);
    // The first three values are the row stored last. Bytes 11, 12, 13 are blue, green, red and so
    // become 0x0B0C0D. A reader that forgot the padding would start that row at the 0xEE bytes.
    const std::vector<uint32_t> expected = {0x0B0C0D, 0x0E0F10, 0x111213, 0x010203, 0x040506, 0x070809};
    EXPECT_EQ(dest.Pixels(), expected);

    // A negative height stores the top row first.
    const BITMAPINFOHEADER topDown = Header(3, -2);
    EXPECT_EQ(StretchDIBits(dest.dc, 0, 0, 3, 2, 0, 0, 3, 2, bits, &topDown, DIB_RGB_COLORS, SRCCOPY), 2);
    const std::vector<uint32_t> flipped = {0x010203, 0x040506, 0x070809, 0x0B0C0D, 0x0E0F10, 0x111213};
    EXPECT_EQ(dest.Pixels(), flipped);
}

TEST(GdiBlend, StretchDIBitsCountsSourceRowsOfABottomUpImageFromTheBottom)
{
    // 1 x 3, 32 bits per pixel: bottom, middle, top.
    const uint8_t bits[] = {1, 1, 1, 0, 2, 2, 2, 0, 3, 3, 3, 0};
    const BITMAPINFOHEADER header = Header(1, 3, 32);
    MemoryContext dest(2, 1);
    EXPECT_EQ(StretchDIBits(dest.dc, 0, 0, 1, 1, 0, 0, 1, 1, bits, &header, DIB_RGB_COLORS, SRCCOPY), 1);
    EXPECT_EQ(dest.Pixel(0, 0), 0x010101u);
    // Source row 2 of 3, counted from the bottom, is the top row, which is stored last.
    EXPECT_EQ(StretchDIBits(dest.dc, 1, 0, 1, 1, 0, 2, 1, 1, bits, &header, DIB_RGB_COLORS, SRCCOPY), 1);
    EXPECT_EQ(dest.Pixel(1, 0), 0x030303u);
}

TEST(GdiBlend, StretchDIBitsSpreadsFourPixelsOverAnyWidth)
{
    const uint8_t bits[] = {10, 10, 10, 20, 20, 20, 30, 30, 30, 40, 40, 40};
    const BITMAPINFOHEADER header = Header(4, 1);
    MemoryContext dest(10, 1);
    // For example, pixel 4 gives 4.5 x 0.4 = 1.8 and takes source 1, while pixel 5 gives 5.5 x 0.4
    // = 2.2 and takes source 2. The four sources therefore cover 2, 3, 2 and 3 pixels.
    EXPECT_EQ(StretchDIBits(dest.dc, 0, 0, 10, 1, 0, 0, 4, 1, bits, &header, DIB_RGB_COLORS, SRCCOPY), 1);
    // Pixel i takes source floor((i + 0.5) x 4 / 10).
    const std::vector<uint32_t> expected = {0x0A0A0A, 0x0A0A0A, 0x141414, 0x141414, 0x141414,
                                            0x1E1E1E, 0x1E1E1E, 0x282828, 0x282828, 0x282828};
    EXPECT_EQ(dest.Pixels(), expected);
    // A negative destination width mirrors: -10 at 9 covers 0 .. 9.
    EXPECT_EQ(StretchDIBits(dest.dc, 9, 0, -10, 1, 0, 0, 4, 1, bits, &header, DIB_RGB_COLORS, SRCCOPY), 1);
    EXPECT_EQ(dest.Pixel(0, 0), 0x282828u);
    EXPECT_EQ(dest.Pixel(9, 0), 0x0A0A0Au);
}

TEST(GdiBlend, StretchDIBitsRefusesWhatItCannotRead)
{
    // The image is black and the destination white, so any call that drew something would show in
    // the pixel checks below.
    const uint8_t bits[16] = {};
    MemoryContext dest(2, 2, kWhite);
    const BITMAPINFOHEADER good = Header(1, 1);
    // Copies the valid header and spoils the copy, so each entry differs from an accepted header
    // just in what its change sets.
    auto with = [&](auto change) {
        BITMAPINFOHEADER h = good;
        change(h);
        return h;
    };
    // A negative height is allowed in general, but INT32_MIN has no positive counterpart in 32
    // bits and so cannot be turned into a row count.
    const BITMAPINFOHEADER bad[] = {
        with([](auto& h) { h.biSize = 12; }),
        with([](auto& h) { h.biPlanes = 2; }),
        with([](auto& h) { h.biBitCount = 8; }),
        with([](auto& h) { h.biCompression = 1; }),
        with([](auto& h) { h.biWidth = 0; }),
        with([](auto& h) { h.biWidth = -1; }),
        with([](auto& h) { h.biHeight = 0; }),
        with([](auto& h) { h.biHeight = INT32_MIN; }),
        with([](auto& h) {
            // A row would take about 6.4e9 bytes and the image about 1.4e19, more than a signed
            // 64-bit number holds. The size must be rejected before it is used to find a row.
            h.biWidth = INT32_MAX;
            h.biHeight = INT32_MAX;
        }),
    };
    for (const BITMAPINFOHEADER& h : bad)
        EXPECT_EQ(StretchDIBits(dest.dc, 0, 0, 2, 2, 0, 0, 1, 1, bits, &h, DIB_RGB_COLORS, SRCCOPY), 0);
    EXPECT_EQ(StretchDIBits(dest.dc, 0, 0, 2, 2, 0, 0, 1, 1, nullptr, &good, DIB_RGB_COLORS, SRCCOPY), 0);
    EXPECT_EQ(StretchDIBits(dest.dc, 0, 0, 2, 2, 0, 0, 1, 1, bits, nullptr, DIB_RGB_COLORS, SRCCOPY), 0);
    EXPECT_EQ(StretchDIBits(dest.dc, 0, 0, 2, 2, 0, 0, 1, 1, bits, &good, 1, SRCCOPY), 0);
    // The header and bits are valid in these calls; the colour usage, the raster operation or the
    // context alone causes the refusal.
    EXPECT_EQ(StretchDIBits(dest.dc, 0, 0, 2, 2, 0, 0, 1, 1, bits, &good, DIB_RGB_COLORS, SRCAND), 0);
    EXPECT_EQ(StretchDIBits(0, 0, 0, 2, 2, 0, 0, 1, 1, bits, &good, DIB_RGB_COLORS, SRCCOPY), 0);
    // A source area outside the image.
    EXPECT_EQ(StretchDIBits(dest.dc, 0, 0, 2, 2, 5, 0, 1, 1, bits, &good, DIB_RGB_COLORS, SRCCOPY), 0);
    EXPECT_EQ(dest.Pixels(), std::vector<uint32_t>(4, kWhite));
    // Far-away destinations are clipped away.
    EXPECT_EQ(StretchDIBits(dest.dc, INT32_MIN, INT32_MAX, INT32_MAX, INT32_MIN, 0, 0, 1, 1, bits, &good,
                            DIB_RGB_COLORS, SRCCOPY),
              1);
    EXPECT_EQ(dest.Pixels(), std::vector<uint32_t>(4, kWhite));
}

TEST(GdiBlend, NewCallsAreRecordedWithTheirScalarArguments)
{
    MemoryContext source(1, 1);
    MemoryContext dest(1, 1);
    const uint8_t bits[4] = {};
    const BITMAPINFOHEADER header = Header(1, 1);
    // Started after the contexts exist, so that their set-up calls are not in the log and the
    // count below is exactly three.
    ScopedRecorder recorder;
    TransparentBlt(dest.dc, 1, 2, 3, 4, source.dc, 5, 6, 7, 8, kKey);
    AlphaBlend(dest.dc, 1, 2, 3, 4, source.dc, 5, 6, 7, 8, Opacity(128));
    StretchDIBits(dest.dc, 1, 2, 3, 4, 0, 0, 1, 1, bits, &header, DIB_RGB_COLORS, SRCCOPY);
    ASSERT_EQ(recorder.Calls().size(), 3u);
    EXPECT_EQ(recorder.Calls()[0].Args, (std::vector<int64_t>{dest.dc, 1, 2, 3, 4, source.dc, 5, 6, 7, 8, kKey}));
    EXPECT_EQ(recorder.Calls()[1].Args.back(), 8388608);
    // The pointers to the bits and the header are left out of the log; the 0 before SRCCOPY is the
    // colour usage.
    EXPECT_EQ(recorder.Calls()[2].Args, (std::vector<int64_t>{dest.dc, 1, 2, 3, 4, 0, 0, 1, 1, 0, SRCCOPY}));
}

// --- Picture loader ------------------------------------------------------------------------

TEST(GdiLoader, ScreenPixelsAre15TwipsAt96DotsPerInch)
{
    // No GUI application in this process, or the off-screen one at 96 dpi.
    EXPECT_EQ(ScreenTwipsPerPixelX(), 15.0f);
    EXPECT_EQ(ScreenTwipsPerPixelY(), 15.0f);
}

TEST(GdiLoader, SizeInHimetricComesFromTheStoredResolution)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        const char* file;
        int width, height, dotsPerMetre;
        int32_t himetricWidth, himetricHeight;
    };
    // Sizes are in hundredths of a millimetre and rounded: 264.55 becomes 265 and 132.28 becomes
    // 132. The wide image proves that the stored resolution is used, because at 96 dots per inch
    // its width would be just 3360.
    const Case cases[] = {
        {"at96.png", 10, 5, 3780, 265, 132},  // 10 / 3780 m = 2.6455 mm
        {"at96.bmp", 10, 5, 3780, 265, 132},
        {"at96.jpg", 10, 5, 3780, 265, 132},    // JPEG keeps whole dots per inch
        {"wide.png", 127, 1, 480, 26458, 208},  // 127 / 480 m = 264.583 mm
    };
    for (const Case& c : cases) {
        QImage image(c.width, c.height, QImage::Format_RGB32);
        image.fill(Qt::red);
        image.setDotsPerMeterX(c.dotsPerMetre);
        image.setDotsPerMeterY(c.dotsPerMetre);
        const QString path = dir.filePath(c.file);
        ASSERT_TRUE(image.save(path)) << c.file;
        // The loader takes the path as bytes, so the Qt string is first put into the encoding of
        // the file system.
        const LoadedPicture picture = LoadPicture(QFile::encodeName(path).toStdString());
        ASSERT_NE(picture.Bitmap, 0) << c.file;
        EXPECT_EQ(picture.Error, 0);
        EXPECT_EQ(picture.WidthHimetric, c.himetricWidth) << c.file;
        EXPECT_EQ(picture.HeightHimetric, c.himetricHeight) << c.file;
        // Only the size is compared, which holds for the lossy JPEG as well.
        const ImageView pixels = BitmapPixels(picture.Bitmap);
        EXPECT_EQ(pixels.Width, c.width);
        EXPECT_EQ(pixels.Height, c.height);
        // The loaded bitmap belongs to the caller and has to be deleted here.
        EXPECT_EQ(DeleteObject(picture.Bitmap), 1);
    }
}

TEST(GdiLoader, AFileWithoutAResolutionCountsAs96DotsPerInch)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage image(10, 5, QImage::Format_RGB32);
    image.fill(Qt::blue);
    const QString path = dir.filePath("nodpi.bmp");
    ASSERT_TRUE(image.save(path, "BMP"));
    // Clear the bitmap header's pixels per metre (bytes 38 to 45).
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    // Qt writes a resolution of its own when it saves, so a file without one has to be made by
    // hand.
    std::memset(bytes.data() + 38, 0, 8);
    // Reading moved the position to the end; without going back, the changed bytes would be
    // appended and the old header would stay in force.
    file.seek(0);
    file.write(bytes);
    file.close();
    const LoadedPicture picture = LoadPicture(QFile::encodeName(path).toStdString());
    ASSERT_NE(picture.Bitmap, 0);
    EXPECT_EQ(picture.WidthHimetric, 265);  // 10 x 2540 / 96 = 264.58
    EXPECT_EQ(picture.HeightHimetric, 132);
    // The view holds alpha, red, green, blue from the highest byte down, so opaque blue is
    // 0xFF0000FF here, the reverse of the colour order in the drawing calls.
    EXPECT_EQ(BitmapPixels(picture.Bitmap).At(3, 3), 0xFF0000FFu);
    DeleteObject(picture.Bitmap);
}

TEST(GdiLoader, FailuresCarryTheLoadersErrorAndNoBitmap)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile garbage(dir.filePath("garbage.png"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("not a picture at all");
    // Closing writes the bytes out before the loader opens the file. The file must exist, or the
    // case would report 53 instead of 481.
    garbage.close();
    struct Case {
        LoadedPicture picture;
        int32_t error;
        const char* description;
    };
    // The loads run while this table is built, so the garbage file has to be complete by now. A
    // resource failure quotes the identifier unchanged, even one that looks like a path.
    const Case cases[] = {
        {LoadPicture(QFile::encodeName(dir.filePath("missing.bmp")).toStdString()), 53, "File not found"},
        {LoadPicture(""), 53, "File not found"},
        {LoadPicture(QFile::encodeName(dir.filePath("garbage.png")).toStdString()), 481, "Invalid picture"},
        {LoadResPicture("LOGO"), 326, "Resource with identifier 'LOGO' not found"},
        {LoadResPicture(""), 326, "Resource with identifier '' not found"},
        {LoadResPicture("../x"), 326, "Resource with identifier '../x' not found"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.picture.Bitmap, 0) << c.description;
        EXPECT_EQ(c.picture.Error, c.error) << c.description;
        EXPECT_EQ(c.picture.Description, c.description);
    }
}
