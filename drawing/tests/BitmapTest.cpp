/*
 * Loads small pictures from disk into a CBitMap, draws them on an 8 x 6 surface and checks the
 * resulting pixels and the platform calls behind them. The fixture chains a window, a surface and
 * a bitmap, so a typical test writes a sprite, loads it, draws it and reads rows back. Pixels show
 * what a draw looks like; the call recorder shows exact arguments, released handles and calls that
 * must not happen. Loading comes first: a bitmap without a picture ignores draws, while one with a
 * picture but no bound target fails.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "vellumkit/CBitMap.h"
#include "vellumkit/CConstructors.h"
#include "vellumkit/CDraw.h"
#include "vellumkit/OffscreenWindow.h"
#include "vellumkit/gdi.h"
#include "gdi_loader.h"

using namespace vellumkit;
using vellumkit::test_support::ErrorOf;

namespace {

// Colours hold blue, green and red from the high byte to the low one, so 0x0000FF is red.
constexpr OLE_COLOR kBackground = 0x000000;
constexpr OLE_COLOR kKey = 0xFF00FF;  // magenta
constexpr OLE_COLOR kWhite = 0xFFFFFF;
constexpr OLE_COLOR kRed = 0x0000FF;
// 96 dots per inch is 96 / 0.0254 = 3779.5 dots per metre, and Qt takes a whole number.
constexpr int kDotsPerMetreAt96 = 3780;

// A surface cleared to kBackground, a bitmap drawing on it, and a private
// folder for the pictures a test writes (tests run in parallel processes).
struct BitmapFixture : ::testing::Test {
    QTemporaryDir folder;
    // The surface is built on the window and the bitmap on the surface, so the order of these
    // declarations matters; destruction runs the other way, bitmap first.
    OffscreenWindow window{8, 6};
    std::shared_ptr<CDraw> surface = CConstructors::NewCDraw(window);
    std::shared_ptr<CBitMap> bitmap = CConstructors::NewCBitMap(surface);

    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        surface->Clear(kBackground);
    }

    // Writes Image as File in the test's folder at DotsPerMetre; returns its path.
    std::string Write(QImage image, const char* file, int dotsPerMetre = kDotsPerMetreAt96)
    {
        // The resolution is stored in the file and decides the loaded size: the lower it is, the
        // more screen pixels the same picture takes.
        image.setDotsPerMeterX(dotsPerMetre);
        image.setDotsPerMeterY(dotsPerMetre);
        const QString path = folder.filePath(file);
        EXPECT_TRUE(image.save(path)) << file;
        return QFile::encodeName(path).toStdString();
    }

    // A 3 x 2 picture: white, key, red on top; red, white, key below.
    std::string WriteSprite(const char* file = "sprite.png")
    {
        QImage image(3, 2, QImage::Format_RGB32);
        const OLE_COLOR colours[] = {kWhite, kKey, kRed, kRed, kWhite, kKey};
        for (int i = 0; i < 6; ++i)
            image.setPixel(i % 3, i / 3, Pixel(colours[i]));
        return Write(image, file);
    }

    // qRgb wants red first, so the low byte is passed first: 0x0000FF becomes qRgb(255, 0, 0).
    static QRgb Pixel(OLE_COLOR c) { return qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

    OLE_COLOR At(int32_t x, int32_t y) const { return gdi::GetPixel(surface->DC(), x, y); }
    std::vector<OLE_COLOR> Rows(int32_t top, int32_t count) const
    {
        std::vector<OLE_COLOR> out;
        for (int32_t y = top; y < top + count; ++y)
            for (int32_t x = 0; x < surface->Width(); ++x)
                out.push_back(At(x, y));
        return out;
    }
    // The 48 expected entries match the fixture's 8 x 6 window; another window size needs another
    // count here.
    bool Untouched() const { return Rows(0, surface->Height()) == std::vector<OLE_COLOR>(8 * 6, kBackground); }
};

using CBitMapTest = BitmapFixture;

const OLE_COLOR B = kBackground, W = kWhite, K = kKey, R = kRed;

}  // namespace

TEST_F(CBitMapTest, ANewBitmapIsEmptyAndDrawsNothing)
{
    EXPECT_EQ(bitmap->Target(), surface);
    EXPECT_EQ(bitmap->Width(), 0);
    EXPECT_EQ(bitmap->Height(), 0);
    gdi::ScopedRecorder recorder;
    bitmap->DrawSpriteFast(1, 1);
    bitmap->TransparentDraw(kKey, 1, 1);
    bitmap->AlphaDraw(0.5, 1, 1);
    bitmap->TransparentAlphaDraw(kKey, 0.5, 1, 1);
    // Not even the opacity or the target is looked at.
    bitmap->AlphaDraw(7.0);
    // This one has no surface at all, yet drawing it stays silent because it has no picture
    // either.
    CBitMap unset;
    unset.DrawSpriteFast();
    EXPECT_TRUE(recorder.Calls().empty());
    EXPECT_TRUE(Untouched());
}

TEST_F(CBitMapTest, LoadsBitmapPngAndJpegFilesAtTheirScreenSize)
{
    QImage image(5, 3, QImage::Format_RGB32);
    image.fill(Qt::white);
    // The same bitmap object takes the three files in turn. A width of 5 at 3780 dots per metre is
    // 132 hundredths of a millimetre, and 132 x 0.0378 = 4.99 rounds back to 5.
    for (const char* file : {"p.bmp", "p.png", "p.jpg"}) {
        bitmap->LoadFromFile(Write(image, file));
        EXPECT_EQ(bitmap->Width(), 5) << file;
        EXPECT_EQ(bitmap->Height(), 3) << file;
    }
}

TEST_F(CBitMapTest, APicture26458HundredthsOfAMillimetreWideLoadsAs1000PixelsAt15Twips)
{
    // The factor 0.0378 used below goes with 15 twips to a pixel, so another screen setting stops
    // the test here.
    ASSERT_EQ(gdi::ScreenTwipsPerPixelX(), 15.0f);
    // 127 pixels at 480 dots per metre: 127 / 480 m = 26458 hundredths of a millimetre.
    const std::string path = Write(QImage(127, 2, QImage::Format_RGB32), "wide.png", 480);
    ASSERT_EQ(gdi::LoadPicture(path).WidthHimetric, 26458);
    bitmap->LoadFromFile(path);
    EXPECT_EQ(bitmap->Width(), 1000);  // 26458 x 0.0378 = 1000.1
    EXPECT_EQ(bitmap->Height(), 16);   // 417 x 0.0378 = 15.8
}

TEST_F(CBitMapTest, DrawSpriteFastCopiesThePictureAtThePosition)
{
    bitmap->LoadFromFile(WriteSprite());
    gdi::ScopedRecorder recorder;
    bitmap->DrawSpriteFast(2, 1);
    const auto blits = recorder.Calls("BitBlt");
    ASSERT_EQ(blits.size(), 1u);
    EXPECT_EQ(blits[0].Args[0], surface->DC());
    // The source context is taken from the call itself, so its value is left open. The rest is the
    // target 2, 1, the size 3 x 2 and the source corner 0, 0.
    EXPECT_EQ((std::vector<int64_t>(blits[0].Args.begin() + 1, blits[0].Args.end())),
              (std::vector<int64_t>{2, 1, 3, 2, blits[0].Args[5], 0, 0, 13369376}));
    // The key pixel is copied like the others, as this draw knows no transparency.
    const std::vector<OLE_COLOR> expected = {
        B, B, B, B, B, B, B, B, B, B, W, K, R, B, B, B, B, B, R, W, K, B, B, B,
    };
    EXPECT_EQ(Rows(0, 3), expected);
}

TEST_F(CBitMapTest, TransparentDrawLeavesTheKeyColoursPixelsUntouched)
{
    bitmap->LoadFromFile(WriteSprite());
    surface->Clear(0x00FF00);  // green shows through the key pixels
    bitmap->TransparentDraw(kKey, 0, 0);
    const OLE_COLOR G = 0x00FF00;
    const std::vector<OLE_COLOR> expected = {
        W, G, R, G, G, G, G, G, R, W, G, G, G, G, G, G,
    };
    EXPECT_EQ(Rows(0, 2), expected);
}

TEST_F(CBitMapTest, AlphaDrawBlendsWithTheRoundedOpacity)
{
    struct Case {
        double factor;
        int64_t opacity;
        OLE_COLOR white;  // white over black
    };
    const Case cases[] = {
        {0.5, 128, 0x808080},                                              // 127.5 rounded half to even
        {1.0, 255, 0xFFFFFF},   {0.0, 0, 0x000000}, {0.25, 64, 0x404040},  // 63.75
        {1.001, 255, 0xFFFFFF},                                            // 255.255 still rounds into a byte
        {-0.001, 0, 0x000000},
    };
    bitmap->LoadFromFile(WriteSprite());
    for (const Case& c : cases) {
        surface->Clear(kBackground);
        gdi::ScopedRecorder recorder;
        bitmap->AlphaDraw(c.factor, 1, 1);
        const auto blends = recorder.Calls("AlphaBlend");
        ASSERT_EQ(blends.size(), 1u) << c.factor;
        // The blend description: operation, flags and alpha format 0, the opacity in bits 16 to 23.
        EXPECT_EQ(blends[0].Args.back(), c.opacity << 16) << c.factor;
        // This is the sprite's white top left pixel. For 0.5 it becomes 255 x 128 / 255 = 128 over
        // black, which is 0x80 in each channel.
        EXPECT_EQ(At(1, 1), c.white) << c.factor;
        EXPECT_EQ(At(0, 0), kBackground);
    }
    // Red over a white background at 0.5: red 255, green and blue 255 x 127 / 255.
    surface->Clear(kWhite);
    bitmap->AlphaDraw(0.5, 0, 0);
    EXPECT_EQ(At(2, 0), 0x7F7FFFu);
    EXPECT_EQ(At(0, 0), kWhite);
}

TEST_F(CBitMapTest, TransparentAlphaDrawMixesAllButTheKeyPixels)
{
    bitmap->LoadFromFile(WriteSprite());
    surface->Clear(0x000080);  // dark red
    gdi::StartRecording();
    bitmap->TransparentAlphaDraw(kKey, 0.5, 4, 3);
    const std::vector<gdi::RecordedCall> calls = gdi::StopRecording();
    // White and red mixed half and half with dark red; the key pixels keep it.
    const OLE_COLOR D = 0x000080, WD = 0x8080C0, RD = 0x0000C0;
    const std::vector<OLE_COLOR> expected = {
        D, D, D, D, D, D, D, D, D, D, D, D, WD, D, RD, D, D, D, D, D, RD, WD, D, D,
    };
    EXPECT_EQ(Rows(2, 3), expected);
    EXPECT_EQ(At(4, 3), WD);
    // A scratch context with a bitmap the size of the surface, released again.
    std::vector<std::string> names;
    for (const auto& call : calls)
        names.push_back(call.Name);
    // The sprite goes over a copy of the surface without its key pixels, and that copy is blended
    // back. A key pixel is thus dark red mixed with dark red, which changes nothing. The second
    // SelectObject takes the scratch bitmap out of its context; while selected, it could not be
    // deleted.
    const std::vector<std::string> sequence = {
        "CreateCompatibleDC", "CreateCompatibleBitmap", "SelectObject", "BitBlt",  "TransparentBlt",
        "AlphaBlend",         "SelectObject",           "DeleteObject", "DeleteDC"};
    ASSERT_EQ(names, sequence);
    EXPECT_EQ(calls[1].Args, (std::vector<int64_t>{surface->DC(), 8, 6}));
    EXPECT_EQ(calls[7].Result, 1);
    EXPECT_EQ(calls[8].Result, 1);
    EXPECT_FALSE(gdi::IsObject(calls[1].Result));
}

TEST_F(CBitMapTest, AnOpacityOutsideAByteFailsWithOverflowBeforeDrawing)
{
    bitmap->LoadFromFile(WriteSprite());
    // The first two are near misses: 1.002 x 255 = 255.51 rounds to 256, and -0.002 x 255 = -0.51
    // rounds to -1.
    const double bad[] = {1.002, -0.002, 2.0, -1.0, std::numeric_limits<double>::quiet_NaN(), 1e300};
    gdi::ScopedRecorder recorder;
    for (const double factor : bad) {
        EXPECT_EQ(ErrorOf([&] { bitmap->AlphaDraw(factor); }), 6) << factor;
        EXPECT_EQ(ErrorOf([&] { bitmap->TransparentAlphaDraw(kKey, factor); }), 6) << factor;
    }
    EXPECT_TRUE(recorder.Calls().empty());
    EXPECT_TRUE(Untouched());
}

TEST_F(CBitMapTest, DrawingWithoutABoundTargetFailsWith91)
{
    const std::string sprite = WriteSprite();
    // There are two ways to lack a target: no surface at all, or a surface without a view port.
    // Loading needs neither, so the error comes from the draw.
    CBitMap unset;
    auto unbound = CConstructors::NewCBitMap(std::make_shared<CDraw>());
    for (CBitMap* b : {&unset, unbound.get()}) {
        b->LoadFromFile(sprite);
        EXPECT_EQ(ErrorOf([&] { b->DrawSpriteFast(); }), 91);
        EXPECT_EQ(ErrorOf([&] { b->TransparentDraw(kKey); }), 91);
        EXPECT_EQ(ErrorOf([&] { b->AlphaDraw(0.5); }), 91);
        EXPECT_EQ(ErrorOf([&] { b->TransparentAlphaDraw(kKey, 0.5); }), 91);
    }
}

TEST_F(CBitMapTest, AFailedLoadReleasesThePreviousPictureAndLeavesTheBitmapEmpty)
{
    bitmap->LoadFromFile(WriteSprite());
    QFile garbage(folder.filePath("garbage.bmp"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    // The file exists and starts with the two letters of a bitmap file, then breaks off, so its
    // error differs from that of the missing file.
    garbage.write("BM but nothing more");
    garbage.close();
    struct Case {
        std::function<void()> load;
        int32_t error;
    };
    const Case cases[] = {
        {[&] { bitmap->LoadFromFile(QFile::encodeName(folder.filePath("missing.png")).toStdString()); }, 53},
        {[&] { bitmap->LoadFromFile(QFile::encodeName(folder.filePath("garbage.bmp")).toStdString()); }, 481},
        {[&] { bitmap->LoadFromResource("SPRITE"); }, 326},  // the library ships no resources
    };
    for (const Case& c : cases) {
        // The case before left the bitmap empty, so a picture is loaded again to have something to
        // release. The recorder starts afterwards and sees the failing load alone.
        bitmap->LoadFromFile(WriteSprite());
        gdi::ScopedRecorder recorder;
        try {
            c.load();
            ADD_FAILURE() << "loading must fail";
        } catch (const RaisedError& e) {
            EXPECT_EQ(e.Number(), c.error);
            EXPECT_EQ(e.Source(), "CBitMap");
        }
        // The old picture and context, and the new context, are all gone.
        for (const auto& call : recorder.Calls("DeleteObject"))
            EXPECT_EQ(call.Result, 1);
        const auto contexts = recorder.Calls("DeleteDC");
        ASSERT_EQ(contexts.size(), 2u);
        for (const auto& call : contexts)
            EXPECT_EQ(call.Result, 1);
        // The single DeleteObject is for the old picture: the failed load never came to own a new
        // one.
        EXPECT_EQ(recorder.Calls("DeleteObject").size(), 1u);
        EXPECT_EQ(bitmap->Width(), 0);
        EXPECT_EQ(bitmap->Height(), 0);
        gdi::StartRecording();
        bitmap->DrawSpriteFast();
        bitmap->AlphaDraw(0.5);
        EXPECT_TRUE(gdi::StopRecording().empty());
    }
    EXPECT_TRUE(Untouched());
    // A later load works again.
    bitmap->LoadFromFile(WriteSprite());
    bitmap->DrawSpriteFast();
    EXPECT_EQ(At(0, 0), kWhite);
}

TEST_F(CBitMapTest, ReloadingAndDestroyingReleaseThePicture)
{
    const std::string sprite = WriteSprite();
    gdi::ScopedRecorder recorder;
    bitmap->LoadFromFile(sprite);
    bitmap->LoadFromFile(sprite);
    // Dropping the fixture's reference destroys the bitmap, which must release the second picture;
    // the first went with the second load.
    bitmap.reset();
    const auto loads = recorder.Calls("LoadPicture");
    ASSERT_EQ(loads.size(), 2u);
    for (const auto& load : loads)
        EXPECT_FALSE(gdi::IsObject(load.Result)) << load.ToString();
    for (const auto& call : recorder.Calls("CreateCompatibleDC"))
        EXPECT_FALSE(gdi::IsObject(call.Result));
}
