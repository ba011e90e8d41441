// Whole pictures through the raster backend, and how they are written to files.
#include <gtest/gtest.h>

#include <QImage>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "vellumkit/CConstructors.h"
#include "vellumkit/CDraw.h"
#include "vellumkit/CDrawingObjects.h"
#include "vellumkit/CSpace.h"
#include "vellumkit/OffscreenWindow.h"
#include "vellumkit/gdi.h"

using namespace vellumkit;

namespace {
// Colours passed to drawing calls have red in the low byte, while pixels read from an image view
// have blue there and a full top byte, so each colour is written in both forms.
constexpr uint32_t kBlue = 0xFF0000u;         // 0x00BBGGRR
constexpr uint32_t kBluePixel = 0xFF0000FFu;  // 0xFFRRGGBB
constexpr uint32_t kYellow = 0x00FFFFu;
constexpr uint32_t kYellowPixel = 0xFFFFFF00u;
}  // namespace

TEST(Picture, ClearPolylineAndFlipShowInTheWindowsFrontImage)
{
    OffscreenWindow window(40, 30);
    const auto surface = CConstructors::NewCDraw(window);
    surface->Clear(kBlue);
    surface->SetPen(surface->AddPen(PS_SOLID, 1, kYellow));
    // An L: along row 5 from x 2 to 20, then down column 20 to row 25.
    surface->Drawing()->Polyline({{2, 5}, {20, 5}, {20, 25}});
    surface->Flip();
    // Read after Flip, because drawing goes to the surface and reaches the window's front image
    // with the flip.
    const gdi::ImageView front = window.FrontImage();
    // The line itself, its corner and its start.
    EXPECT_EQ(front.At(2, 5), kYellowPixel);
    EXPECT_EQ(front.At(11, 5), kYellowPixel);
    EXPECT_EQ(front.At(20, 5), kYellowPixel);
    EXPECT_EQ(front.At(20, 24), kYellowPixel);
    // The polyline's last point is not drawn, nor anything next to the line.
    EXPECT_EQ(front.At(20, 25), kBluePixel);
    EXPECT_EQ(front.At(1, 5), kBluePixel);
    EXPECT_EQ(front.At(11, 6), kBluePixel);
    // The background everywhere else, to the corners.
    EXPECT_EQ(front.At(0, 0), kBluePixel);
    EXPECT_EQ(front.At(39, 29), kBluePixel);
    int yellow = 0;
    for (int32_t y = 0; y < front.Height; ++y)
        for (int32_t x = 0; x < front.Width; ++x)
            yellow += front.At(x, y) == kYellowPixel;
    // The row gives x 2 to 19, 18 pixels, and the column gives y 5 to 24, 20 pixels. The corner
    // counts once, as the start of the second segment, because a segment leaves out its end point.
    EXPECT_EQ(yellow, 18 + 20);
}

TEST(Picture, ASpaceRenderedAndFlippedShowsItsWireframe)
{
    OffscreenWindow window(400, 300);
    const auto surface = CConstructors::NewCDraw(window);
    // Pure green reads the same in both byte orders, so the pixels below are 0xFF00FF00.
    const auto space = CConstructors::NewCSpace(surface, 0x00FF00);
    space->Add({{-10, 0, 0}, {10, 0, 0}});      // row 150, x 0 .. 399
    // Both ends project far outside the 300 rows, so this checks that the visible middle part
    // survives and fills the column from row 0 to row 299.
    space->Add({{0, -1000, 0}, {0, 1000, 0}});  // column 200, far beyond both edges
    surface->Clear(0);
    space->Render();
    surface->Flip();
    const gdi::ImageView front = window.FrontImage();
    EXPECT_EQ(front.At(0, 150), 0xFF00FF00u);
    EXPECT_EQ(front.At(399, 150), 0xFF00FF00u);
    EXPECT_EQ(front.At(200, 0), 0xFF00FF00u);
    EXPECT_EQ(front.At(200, 299), 0xFF00FF00u);
    EXPECT_EQ(front.At(100, 100), 0xFF000000u);
}

TEST(Picture, BitmapFileIsA24BitBottomUpWindowsBitmap)
{
    const hDC dc = gdi::CreateCompatibleDC(0);
    const gdi::HBITMAP bitmap = gdi::CreateCompatibleBitmap(dc, 3, 2);
    gdi::SelectObject(dc, bitmap);
    gdi::SetPixel(dc, 0, 0, 0x0000FF);  // red, top left
    // Blue is 0xFF, green 0x80 and red 0x40, which is also the byte order in the file. An
    // asymmetric colour at the opposite corner exposes swapped channels or flipped rows.
    gdi::SetPixel(dc, 2, 1, 0xFF8040);  // bottom right
    const std::vector<uint8_t> bytes = gdi::Picture::FromBitmap(bitmap).BmpBytes();
    // A row of 3 pixels takes 9 bytes and is padded to 12, a multiple of four. Two rows make the
    // 24 bytes of image data, and with 54 bytes of headers the file has 78. The bottom row comes
    // first.
    const std::vector<uint8_t> expected = {
        'B', 'M', 78,   0, 0,    0,    0,    0,    0,    0,    54, 0, 0, 0,                     // file header
        40,  0,   0,    0, 3,    0,    0,    0,    2,    0,    0,  0, 1, 0, 24, 0, 0, 0, 0, 0,  // info header ...
        24,  0,   0,    0, 0xC4, 0x0E, 0,    0,    0xC4, 0x0E, 0,  0, 0, 0, 0,  0, 0, 0, 0, 0,
        0,   0,   0,    0, 0,    0,    0xFF, 0x80, 0x40, 0,    0,  0,  // bottom row + padding (blue, green, red)
        0,   0,   0xFF, 0, 0,    0,    0,    0,    0,    0,    0,  0,  // top row + padding
    };
    EXPECT_EQ(bytes, expected);
    // The context goes first, so the bitmap is no longer selected anywhere when the picture takes
    // it over.
    gdi::DeleteDC(dc);
    // With true the picture owns the bitmap. It is a temporary, so it is destroyed at the end of
    // this statement and the handle dies with it.
    EXPECT_TRUE(gdi::Picture::FromBitmap(bitmap, true).Width() == 3);
    EXPECT_FALSE(gdi::IsObject(bitmap));  // the picture took it over
    // A handle that no longer names a bitmap gives an empty picture instead of an error.
    EXPECT_TRUE(gdi::Picture::FromBitmap(bitmap).IsEmpty());
}

TEST(Picture, SnapshotsKeepTheirPixelsWhenTheSourceIsDrawnOnLater)
{
    OffscreenWindow window(4, 4);
    const auto surface = CConstructors::NewCDraw(window);
    surface->Clear(kBlue);
    const gdi::Picture before = gdi::Picture::FromContext(surface->DC());
    surface->Clear(0);
    // The snapshot holds its own copy of the pixels, so the second Clear does not reach it.
    EXPECT_EQ(before.Pixels().At(1, 1), kBluePixel);
    EXPECT_EQ(gdi::Picture::FromContext(surface->DC()).Pixels().At(1, 1), 0xFF000000u);
}

TEST(Picture, PngFilesDecodeToTheSamePixels)
{
    struct Case {
        const char* name;
        int colours;
    };
    // The counts cover different ways to store colours: 1 and 2 fit one bit a pixel, 40 fits a
    // palette, and 300 is beyond the 256 entries a PNG palette can have. The 407 pixels are enough
    // for i % 300 to reach every one of the 300 values.
    for (const Case c :
         {Case{"two colours", 2}, Case{"one colour", 1}, Case{"many colours", 300}, Case{"a palette", 40}}) {
        const hDC dc = gdi::CreateCompatibleDC(0);
        const gdi::HBITMAP bitmap = gdi::CreateCompatibleBitmap(dc, 37, 11);
        gdi::SelectObject(dc, bitmap);
        // The multiplier is odd, so different remainders stay different colours even after the
        // mask cuts the product to 24 bits. Index i runs row by row: i = 40 is x 3, y 1.
        for (int32_t i = 0; i < 37 * 11; ++i)
            gdi::SetPixel(dc, i % 37, i / 37, uint32_t((i % c.colours) * 0x010305) & 0xFFFFFF);
        const std::vector<uint8_t> png = gdi::Picture::FromBitmap(bitmap).PngBytes();
        // Format_RGB32 gives 0xFFRRGGBB whatever the file's own format was, so decoded pixels
        // compare directly with those of the bitmap.
        const QImage decoded =
            QImage::fromData(png.data(), int(png.size()), "PNG").convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(decoded.isNull()) << c.name;
        ASSERT_EQ(decoded.width(), 37);
        for (int32_t i = 0; i < 37 * 11; ++i)
            ASSERT_EQ(decoded.pixel(i % 37, i / 37), gdi::BitmapPixels(bitmap).At(i % 37, i / 37))
                << c.name << " " << i;
        // The context is deleted before the bitmap because GDI does not delete a bitmap that is
        // still selected into a context.
        gdi::DeleteDC(dc);
        gdi::DeleteObject(bitmap);
    }
}

// The one-bit form is chosen in one pass that gives up at a third colour: pictures whose second
// colour first shows late, or whose third shows in the last pixel, in widths around a byte's
// eight pixels. Each reads back as it was, with one bit a pixel for at most two colours, four
// for up to sixteen (two pixels a byte, an odd width leaving half a byte) and eight above.
TEST(Picture, PngBitDepthFollowsTheNumberOfColoursWhereverTheyFirstShow)
{
    struct Case {
        const char* name;
        int32_t width, height;
        uint32_t (*colour)(int32_t x, int32_t y, int32_t width, int32_t height);
        int bitDepth;
    };
    const Case cases[] = {
        {"one colour", 9, 3, [](int32_t, int32_t, int32_t, int32_t) { return 0x123456u; }, 1},
        {"second in the last row", 17, 5,
         [](int32_t x, int32_t y, int32_t, int32_t h) { return y == h - 1 && x == 3 ? 0xFFFFFFu : 0u; }, 1},
        {"second first, then the first", 8, 4,
         [](int32_t x, int32_t y, int32_t, int32_t) { return (x + y) % 3 == 0 ? 0u : 0x00FF00u; }, 1},
        {"one pixel wide", 1, 6, [](int32_t, int32_t y, int32_t, int32_t) { return y % 2 ? 0xFFu : 0x7Fu; }, 1},
        {"third in the last pixel", 9, 4,
         [](int32_t x, int32_t y, int32_t w, int32_t h) {
             return x == w - 1 && y == h - 1 ? 0x0000FFu : (x % 2 ? 0xFFFFFFu : 0u);
         },
         4},
        {"third in the second row", 16, 3,
         [](int32_t x, int32_t y, int32_t, int32_t) { return y == 1 && x == 9 ? 0x00FFFFu : (x < 4 ? 0xFFFFFFu : 0u); },
         4},
        {"sixteen grey levels, odd width", 9, 5,
         [](int32_t x, int32_t y, int32_t, int32_t) { return 0x111111u * uint32_t((x + 9 * y) % 16); }, 4},
        {"seventeen colours", 9, 5,
         [](int32_t x, int32_t y, int32_t, int32_t) { return 0x0F0F0Fu * uint32_t((x + 9 * y) % 17); }, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const hDC dc = gdi::CreateCompatibleDC(0);
        const gdi::HBITMAP bitmap = gdi::CreateCompatibleBitmap(dc, c.width, c.height);
        gdi::SelectObject(dc, bitmap);
        for (int32_t y = 0; y < c.height; ++y)
            for (int32_t x = 0; x < c.width; ++x)
                gdi::SetPixel(dc, x, y, c.colour(x, y, c.width, c.height));
        const std::vector<uint8_t> png = gdi::Picture::FromBitmap(bitmap).PngBytes();
        ASSERT_GT(png.size(), 26u);
        EXPECT_EQ(png[24], c.bitDepth) << "the bit depth in the header";
        const QImage decoded =
            QImage::fromData(png.data(), int(png.size()), "PNG").convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(decoded.size(), QSize(c.width, c.height));
        for (int32_t y = 0; y < c.height; ++y)
            for (int32_t x = 0; x < c.width; ++x)
                ASSERT_EQ(decoded.pixel(x, y), gdi::BitmapPixels(bitmap).At(x, y)) << x << ", " << y;
        gdi::DeleteDC(dc);
        gdi::DeleteObject(bitmap);
    }
}

// A plot's picture of two colours is written as one bit a pixel and deflated: far smaller than
// its rows stored as they are, and the same pixels when read back.
TEST(Picture, TwoColourPngIsCompressed)
{
    OffscreenWindow window(457, 455);
    const auto surface = CConstructors::NewCDraw(window);
    surface->Clear(0);
    surface->SetPen(surface->AddPen(PS_SOLID, 1, 0xFFFFFF));
    // Thirty slanted lines spread over the picture: the first runs from x 10 to 30, the last from
    // x 416 to 378. Rows therefore differ from one another, as in a real plot, rather than
    // compressing trivially.
    for (int32_t i = 0; i < 30; ++i)
        surface->Drawing()->Polyline({{10 + 14 * i, 20}, {30 + 12 * i, 430}});
    const gdi::Picture picture = gdi::Picture::FromContext(surface->DC());
    const std::vector<uint8_t> png = picture.PngBytes();
    // A stored row is one filter byte plus 457 bits rounded up to 58 bytes, so 455 rows take 26845
    // bytes. The limit is a third of that, 8948, which one-bit packing without compression would
    // miss.
    const std::size_t storedRows = std::size_t{455} * (1 + (457 + 7) / 8);
    EXPECT_LT(png.size(), storedRows / 3);
    const QImage decoded = QImage::fromData(png.data(), int(png.size()), "PNG").convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(decoded.size(), QSize(457, 455));
    for (int32_t y = 0; y < 455; ++y)
        for (int32_t x = 0; x < 457; ++x)
            ASSERT_EQ(decoded.pixel(x, y), picture.Pixels().At(x, y)) << x << ", " << y;
}

TEST(Picture, SavesFilesAndReportsFailures)
{
    OffscreenWindow window(5, 5);
    const gdi::Picture picture = window.Snapshot();
    const std::string path = ::testing::TempDir() + "vellumkit_picture_test.bmp";
    ASSERT_TRUE(picture.SaveAsBmp(path));
    std::ifstream file(path, std::ios::binary);
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    const std::vector<uint8_t> written((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written, picture.BmpBytes());
    std::remove(path.c_str());
    // A path that cannot be opened is reported by the return value, not by a raised error.
    EXPECT_FALSE(picture.SaveAsPng("/nonexistent-folder/x.png"));
    // An empty picture has nothing to write, so saving fails even though the path itself is
    // usable.
    EXPECT_FALSE(gdi::Picture().SaveAsBmp(path));
}

TEST(Picture, TextIsDrawnInTheTextColour)
{
    OffscreenWindow window(120, 40);
    const auto surface = CConstructors::NewCDraw(window);
    surface->Clear(0);
    surface->SetFont(surface->AddFont("DejaVu Sans", 14, FW_BOLD, False, False, False, 0));
    surface->SetTextColour(0x0000FF);
    // An opaque background would fill the text cell with the background colour and spoil the
    // counts below.
    gdi::SetBkMode(surface->DC(), gdi::TRANSPARENT);
    surface->TextOut("Quorvane \xB0", 4, 4);
    const gdi::ImageView pixels = gdi::ContextPixels(surface->DC());
    // Full red counts as red, and a pixel with any green or blue counts as other. Darker reds from
    // smoothed glyph edges, such as 0x800000, fall in neither count, so smoothing does not fail
    // the test.
    int red = 0, other = 0;
    for (int32_t y = 0; y < pixels.Height; ++y)
        for (int32_t x = 0; x < pixels.Width; ++x) {
            const uint32_t p = pixels.At(x, y) & 0xFFFFFF;
            if (p == 0xFF0000)
                ++red;
            else if ((p & 0x00FFFF) != 0)
                ++other;  // anything but shades of red
        }
    // A loose lower bound, since the exact number depends on the font and its rendering; it shows
    // that glyphs were drawn.
    EXPECT_GT(red, 20);
    EXPECT_EQ(other, 0);
    EXPECT_EQ(pixels.At(2, 2) & 0xFFFFFF, 0u);  // left of and above the text cell
}
