// The PDF encoder: the file's page and determinism from its bytes, the drawing from poppler's
// pdftoppm at 72 dpi, where a point of the page is a pixel of the picture.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <QImage>

#include "vellumkit/PictureEncoders.h"

using namespace vellumkit;

namespace {

namespace fs = std::filesystem;

std::string Text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

bool HavePdftoppm() { return std::system("command -v pdftoppm >/dev/null 2>&1") == 0; }

// The PDF drawn by pdftoppm at 72 dpi; a null image when that fails.
QImage Rasterised(const std::vector<uint8_t>& pdf)
{
    const fs::path folder = fs::temp_directory_path() / ("vellumkit-pdf-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::ofstream(folder / "in.pdf", std::ios::binary)
        .write(reinterpret_cast<const char*>(pdf.data()), static_cast<std::streamsize>(pdf.size()));
    const std::string command = "pdftoppm -png -r 72 -singlefile '" + (folder / "in.pdf").string() + "' '" +
                                (folder / "out").string() + "' 2>/dev/null";
    QImage image;
    if (std::system(command.c_str()) == 0)
        image = QImage(QString::fromStdString((folder / "out.png").string())).convertToFormat(QImage::Format_RGB32);
    fs::remove_all(folder);
    return image;
}

constexpr uint32_t kLine = 0x0080FF;  // 0x00BBGGRR: orange
constexpr uint32_t kBack = 0x302010;
constexpr QRgb kLineRgb = 0xFFFF8000, kBackRgb = 0xFF102030;

}  // namespace

TEST(PdfEncoder, EmptyPictureGivesNoFile)
{
    LinePicture picture;
    EXPECT_TRUE(PdfFileBytes(picture).empty());
    picture.Width = 10;
    EXPECT_TRUE(PdfFileBytes(picture).empty()) << "no height";
}

TEST(PdfEncoder, PageIsThePictureInPointsAndTheSamePictureTheSameFile)
{
    const std::vector<POINTAPI> points = {{1, 1}, {30, 12}};
    LinePicture picture;
    picture.Width = 457;
    picture.Height = 455;
    picture.Runs.push_back({points, false});
    const std::vector<uint8_t> bytes = PdfFileBytes(picture);
    const std::string text = Text(bytes);
    EXPECT_EQ(text.substr(0, 5), "%PDF-");
    EXPECT_NE(text.find("/MediaBox [ 0 0 457 455 ]"), std::string::npos);
    EXPECT_EQ(text.find("/Type /Page "), text.rfind("/Type /Page ")) << "one page";
    EXPECT_EQ(PdfFileBytes(picture), bytes) << "no date or counter of its own";
}

// Each case: a picture of 20 x 12 pixels, the pixels that must show the line colour and the ones
// that must keep the back colour. A run's end pixels are left out: butt caps at their centres, as
// in the SVG document, cover half of them, which rasterisers round each their own way.
TEST(PdfEncoder, RunsAreStrokedThroughThePixelCentres)
{
    if (!HavePdftoppm())
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    struct Case {
        const char* name;
        std::vector<std::vector<POINTAPI>> open;    // open runs, drawn first
        std::vector<std::vector<POINTAPI>> filled;  // filled runs, drawn after them
        std::vector<POINTAPI> line;                 // pixels in the line colour
        std::vector<POINTAPI> back;                 // pixels in the back colour
    };
    const Case cases[] = {
        {"a row", {{{2, 5}, {12, 5}}}, {}, {{3, 5}, {7, 5}, {11, 5}}, {{7, 4}, {7, 6}, {1, 5}, {13, 5}}},
        {"a column", {{{9, 1}, {9, 10}}}, {}, {{9, 2}, {9, 6}, {9, 9}}, {{8, 6}, {10, 6}, {9, 0}, {9, 11}}},
        {"a polyline turns at its points",
         {{{1, 1}, {10, 1}, {10, 8}}},
         {},
         {{5, 1}, {10, 1}, {10, 4}},
         {{5, 2}, {9, 4}, {11, 4}, {11, 1}, {10, 0}}},
        {"a run of one point draws nothing", {{{5, 5}}}, {}, {}, {{5, 5}, {4, 5}, {6, 5}}},
        // a filled cell over a row hides the row inside it and draws its own closed edge
        {"a filled cell hides what lies behind",
         {{{0, 6}, {19, 6}}},
         {{{4, 2}, {14, 2}, {14, 10}, {4, 10}}},
         {{1, 6}, {18, 6}, {4, 6}, {14, 6}, {9, 2}, {9, 10}, {4, 2}, {4, 10}},
         {{9, 6}, {6, 6}, {12, 6}, {9, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LinePicture picture;
        picture.Width = 20;
        picture.Height = 12;
        picture.LineColour = kLine;
        picture.BackColour = kBack;
        for (const auto& run : c.open)
            picture.Runs.push_back({run, false});
        for (const auto& run : c.filled)
            picture.Runs.push_back({run, true});
        const QImage image = Rasterised(PdfFileBytes(picture));
        ASSERT_EQ(image.size(), QSize(20, 12));
        for (const POINTAPI& p : c.line)
            EXPECT_EQ(image.pixel(p.x, p.y), kLineRgb) << p.x << "," << p.y;
        for (const POINTAPI& p : c.back)
            EXPECT_EQ(image.pixel(p.x, p.y), kBackRgb) << p.x << "," << p.y;
    }
}

// A label clears its box and one pixel round it, then draws its text in the line colour inside.
TEST(PdfEncoder, LabelsAreDrawnOnTheirBoxes)
{
    if (!HavePdftoppm())
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    struct Case {
        const char* name;
        LabelBox label;
    };
    const Case cases[] = {
        {"the pixel face", {"-20", 10, 8, 18, 9}},
        {"a TrueType face", {"4.5", 10, 8, 18, 11, "DejaVu Sans", 12, 9}},
        {"a byte above 127", {"5\xB0", 10, 8, 14, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<POINTAPI> row = {{0, 12}, {39, 12}};
        LinePicture picture;
        picture.Width = 40;
        picture.Height = 30;
        picture.LineColour = kLine;
        picture.BackColour = kBack;
        picture.Runs.push_back({row, false});
        picture.Labels.push_back(c.label);
        const QImage image = Rasterised(PdfFileBytes(picture));
        ASSERT_EQ(image.size(), QSize(40, 30));
        const LabelBox& box = c.label;
        int inked = 0;
        for (int y = box.Top; y < box.Top + box.Height; ++y)
            for (int x = box.Left; x < box.Left + box.Width; ++x)
                inked += image.pixel(x, y) != kBackRgb;
        EXPECT_GT(inked, 10) << "the text";
        EXPECT_EQ(image.pixel(box.Left - 1, 12), kBackRgb) << "the row is cleared beside the text";
        EXPECT_EQ(image.pixel(box.Left - 3, 12), kLineRgb) << "and kept outside the box";
        for (int x = 0; x < 40; ++x)
            EXPECT_EQ(image.pixel(x, 2), kBackRgb) << "nothing above the box, at " << x;
    }
}
