// The renderer's --title: the text centred above the picture in the label face at a larger
// size, "auto" for each picture's own formula, control characters escaped, SVG <text>.

#include "RendererRun.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <vellumkit/LabelText.h>

namespace {

// Adds two static readers to the shared renderer fixture, Texts for SVG and BmpPixels for bitmaps,
// so that a test can Run the program and then judge the file it wrote.
class RenderTitle : public quorvane::RendererTest {
protected:
    // The texts of the <text> elements of an SVG document, with their font-size, in order.
    struct SvgText {
        // The size keeps its unit, as in "16px", because the pattern captures the letters too.
        std::string text, size;
    };
    static std::vector<SvgText> Texts(const std::string& svg)
    {
        std::vector<SvgText> texts;
        // The font-size must stand inside the opening tag, and the text ends at the next "<".
        // Entities are not decoded, so a "<" in a title comes back as "&lt;".
        const QRegularExpression element(QStringLiteral("<text [^>]*font-size=\"([0-9]+px)\"[^>]*>([^<]*)</text>"));
        for (auto it = element.globalMatch(QString::fromStdString(svg)); it.hasNext();) {
            const auto match = it.next();
            // Group 2 is the text and group 1 the size, the reverse of their order in the
            // document.
            texts.push_back({match.captured(2).toStdString(), match.captured(1).toStdString()});
        }
        return texts;
    }

    // The 24-bit rows of a Windows bitmap file, as 0xRRGGBB from the top row down.
    static std::vector<uint32_t> BmpPixels(const std::string& file, int32_t width, int32_t height)
    {
        std::vector<uint32_t> pixels;
        // Bitmap rows are padded to a multiple of four bytes: 457 pixels take 1371 bytes and are
        // stored in 1372.
        const std::size_t stride = (std::size_t(width) * 3 + 3) / 4 * 4;
        // 54 bytes are the two headers, 14 and 40. A file too short for them and its rows gives an
        // empty vector, which the caller has to check for.
        if (file.size() < 54 + stride * std::size_t(height))
            return pixels;
        for (int32_t y = 0; y < height; ++y) {
            // Rows are stored from the bottom up, so y = 0 reads the last one in the file.
            const std::size_t row = 54 + stride * std::size_t(height - 1 - y);
            for (int32_t x = 0; x < width; ++x) {
                // The bytes lie in the order blue, green, red. The cast to uint8_t comes first,
                // because a signed char above 0x7F would otherwise spread its sign over the upper
                // bits.
                const auto byte = [&](int k) { return uint32_t(uint8_t(file[row + std::size_t(x) * 3 + k])); };
                pixels.push_back(byte(2) << 16 | byte(1) << 8 | byte(0));
            }
        }
        return pixels;
    }
};

TEST_F(RenderTitle, SvgCarriesTheTitleAsTextInTheFaceAtASizeThatFollowsThePicture)
{
    if (!vellumkit::SansFaceFound())
        GTEST_SKIP() << "no DejaVu Sans on this machine";
    struct Case {
        const char* size;
        const char* fontSize;  // max(12, round(16 x the shorter side / 455))
    };
    // 300x300 gives 10.55, which the minimum lifts to 12; 910x1000 takes the 910 and gives exactly
    // 32; 2000x683 gives 24.02, so 24.
    const Case cases[] = {{"457x455", "16px"}, {"300x300", "12px"}, {"910x1000", "32px"}, {"2000x683", "24px"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const auto svg = dir / "t.svg";
        ASSERT_EQ(Run({"x^2+y^2", "--title", "bowl <&>", "--size", c.size, "-o", svg.string()}).status, 0);
        const std::vector<SvgText> texts = Texts(quorvane::FileText(svg));
        ASSERT_EQ(texts.size(), 1u) << "the title alone, without the scale";
        EXPECT_EQ(texts[0].text, "bowl &lt;&amp;&gt;");
        EXPECT_EQ(texts[0].size, c.fontSize);
    }
}

TEST_F(RenderTitle, ControlCharactersAreEscapedAsInTheMessages)
{
    const auto svg = dir / "t.svg";
    // The literal is broken after \x01 because b is a hexadecimal digit and would be read as part
    // of the escape.
    ASSERT_EQ(Run({"x", "--title",
                   "a\x01"
                   "b\tc\x7F",
                   "-o", svg.string()})
                  .status,
              0);
    const std::vector<SvgText> texts = Texts(quorvane::FileText(svg));
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "a\\x01b\\x09c\\x7F");
}

TEST_F(RenderTitle, AutoGivesEachPictureOfABatchItsOwnFormula)
{
    const auto list = dir / "formulas.txt";
    {
        // The inner block closes the stream, so the list is on disk before the renderer reads it.
        // Its blank line yields no picture: four lines, three titles.
        std::ofstream out(list);
        out << "x*y\nSIN(x)\n\nx^2+y^2\n";
    }
    const auto folder = dir / "out";
    const quorvane::RunResult r = Run(
        {"-", "--title", "auto", "--ticks", "--format", "svg", "-o", folder.string() + "/"}, "<" + list.string() + " ");
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> titles;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::vector<SvgText> texts = Texts(quorvane::FileText(entry.path()));
        ASSERT_FALSE(texts.empty()) << entry.path();
        titles.push_back(texts.back().text);  // drawn over the scale, so last
    }
    // A directory is listed in no fixed order. Sorted by byte, the capital S comes before x, and
    // "*" before "^".
    std::sort(titles.begin(), titles.end());
    EXPECT_EQ(titles, (std::vector<std::string>{"z = SIN(x)", "z = x*y", "z = x^2+y^2"}));
}

// The title changes the picture only where its box lies: centred, at the top.
TEST_F(RenderTitle, BitmapChangesOnlyInTheTitlesBoxAtTheTopCentre)
{
    const auto with = dir / "with.bmp", without = dir / "without.bmp";
    ASSERT_EQ(Run({"x*y", "--hidden", "--title", "a saddle", "-o", with.string()}).status, 0);
    ASSERT_EQ(Run({"x*y", "--hidden", "-o", without.string()}).status, 0);
    const std::vector<uint32_t> a = BmpPixels(quorvane::FileText(with), 457, 455);
    const std::vector<uint32_t> b = BmpPixels(quorvane::FileText(without), 457, 455);
    ASSERT_EQ(a.size(), b.size());
    // Two unreadable files would both give empty vectors and pass the comparison of sizes.
    ASSERT_FALSE(a.empty());
    // The bounds start inside out, so the first differing pixel sets all four. Without a
    // difference right stays at -1, below left, and the assertion after the loop fails.
    int32_t left = 457, right = -1, top = 455, bottom = -1;
    for (int32_t y = 0; y < 455; ++y)
        for (int32_t x = 0; x < 457; ++x)
            if (a[std::size_t(y) * 457 + std::size_t(x)] != b[std::size_t(y) * 457 + std::size_t(x)]) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    ASSERT_GE(right, left) << "the title drew something";
    // Columns run from 0 to 456, so a centred box has left + right = 456. A difference of 2 in the
    // sum is one pixel in the centre.
    EXPECT_LE(std::abs((left + right) - 456), 2) << "centred: " << left << " to " << right;
    EXPECT_LT(bottom, 40) << "at the top";
    EXPECT_GE(top, 0);
}

}  // namespace
