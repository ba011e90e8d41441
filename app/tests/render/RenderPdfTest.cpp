// quorvane-render's PDF: run as a program, its files read back and drawn again by poppler.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <vellumkit/PictureEncoders.h>
#include <zlib.h>

#include "RendererRun.h"

namespace {

namespace fs = std::filesystem;

using quorvane::Quoted;
using quorvane::RunResult;

bool HavePdftoppm() { return std::system("command -v pdftoppm >/dev/null 2>&1") == 0; }

// 'x*y' in orange on a dark blue background.
const std::vector<std::string> kColours = {"--line-colour", "#FF8000", "--back-colour", "#201F30"};
constexpr QRgb kLine = 0xFFFF8000;
constexpr QRgb kBack = 0xFF201F30;

class RenderPdf : public quorvane::RendererTest {
protected:
    // The PDF drawn by pdftoppm at 72 dpi (a point a pixel); a null image if that fails.
    QImage Rasterised(const fs::path& pdf)
    {
        const fs::path prefix = dir / "drawn";
        const std::string command =
            "pdftoppm -png -r 72 -singlefile " + Quoted(pdf.string()) + " " + Quoted(prefix.string()) + " 2>/dev/null";
        if (std::system(command.c_str()) != 0)
            return QImage();
        return QImage(QString::fromStdString(prefix.string() + ".png")).convertToFormat(QImage::Format_RGB32);
    }
};

// A PDF is asked for by its extension in any letter case, by --format with the extension and by
// --format for standard output: the same bytes, the same status and lines each way.
TEST_F(RenderPdf, ExtensionAndFormatGiveTheSameFile)
{
    struct Case {
        std::vector<std::string> args;
        int status;
    };
    const Case cases[] = {
        {{"x*y"}, 0},
        {{"x*y+SIN(x)", "--ticks", "--hidden", "--rotate", "20,30,0"}, 0},
        {{"LOG(x)", "--res", "12"}, 1},  // the picture of a formula whose evaluation stopped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        const std::vector<std::vector<std::string>> ways = {
            {"-o", (dir / "plot.pdf").string()},
            {"-o", (dir / "PLOT.Pdf").string()},
            {"-o", (dir / "formatted.pdf").string(), "--format", "pdf"},
            {"-o", "-", "--format", "pdf"},
        };
        std::string first, firstErr;
        for (std::size_t i = 0; i < ways.size(); ++i) {
            std::vector<std::string> args = ways[i];
            args.insert(args.end(), c.args.begin(), c.args.end());
            const RunResult r = Run(args);
            EXPECT_EQ(r.status, c.status) << i << ": " << r.err;
            const std::string bytes = ways[i][1] == "-" ? r.out : quorvane::FileText(ways[i][1]);
            EXPECT_EQ(bytes.substr(0, 5), "%PDF-") << i;
            if (i == 0) {
                first = bytes;
                firstErr = r.err;
            }
            EXPECT_TRUE(bytes == first) << i << ": the same bytes";
            EXPECT_EQ(r.err, firstErr) << i;
        }
        const RunResult mismatch = Run({"-o", (dir / "plot.svg").string(), "--format", "pdf", c.args[0]});
        EXPECT_EQ(mismatch.status, 2) << "--format must match the extension";
    }
}

// A batch with --format pdf writes one PDF per formula, each the file a run of its own writes.
TEST_F(RenderPdf, BatchWritesThePdfOfOneRunEach)
{
    const fs::path input = dir / "formulas.txt";
    std::ofstream(input) << "x*y\nSIN(x)*COS(y)\n";
    const fs::path out = dir / "batch";
    const std::vector<std::string> options = {"--format", "pdf", "--ticks", "--hidden", "--jobs", "2"};
    std::vector<std::string> args = {"-", "-o", out.string() + "/"};
    args.insert(args.end(), options.begin(), options.end());
    const RunResult r = Run(args, "<" + Quoted(input.string()) + " ");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, (out / "1-x_y.pdf").string() + "\n" + (out / "2-SIN_x__COS_y_.pdf").string() + "\n");
    const std::pair<const char*, const char*> pictures[] = {{"x*y", "1-x_y.pdf"},
                                                            {"SIN(x)*COS(y)", "2-SIN_x__COS_y_.pdf"}};
    for (const auto& [formula, name] : pictures) {
        const fs::path single = dir / "single.pdf";
        std::vector<std::string> one = {formula, "-o", single.string()};
        one.insert(one.end(), options.begin(), options.end() - 2);
        ASSERT_EQ(Run(one).status, 0) << formula;
        const std::string bytes = quorvane::FileText(out / name);
        EXPECT_EQ(bytes.substr(0, 5), "%PDF-") << name;
        EXPECT_TRUE(bytes == quorvane::FileText(single)) << name;
    }
}

// Drawn again by poppler at 72 dpi the PDF has the bitmap's lines: every line pixel of the
// bitmap has an inked pixel of the PDF within one pixel, and of the PDF's pixels nearer the
// line colour than the back colour at most one in a thousand (one in a hundred with hidden
// lines) lacks a bitmap line pixel within one.
TEST_F(RenderPdf, HoldsTheLinesOfTheBitmap)
{
    if (!HavePdftoppm())
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    const std::vector<std::vector<std::string>> cases = {
        {"x*y", "--res", "10"},
        {"SIN(x)*COS(y)", "--res", "20", "--size", "300x200", "--rotate", "20,30,0"},
        {"x*y+SIN(x)", "--hidden", "--rotate", "20,30,0"},
        {"x y", "--res", "12"},  // the flat mesh of a formula that does not parse
    };
    const auto distance = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
    };
    const auto near = [](const QImage& image, int x, int y, const auto& inked) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (image.valid(x + dx, y + dy) && inked(image.pixel(x + dx, y + dy)))
                    return true;
        return false;
    };
    const auto anyInk = [](QRgb p) { return p != kBack; };
    const auto isLine = [](QRgb p) { return p == kLine; };
    for (const std::vector<std::string>& c : cases) {
        const std::string name = c[0] + " " + c[1];
        const fs::path png = dir / "plot.png", pdf = dir / "plot.pdf";
        for (const fs::path& out : {png, pdf}) {
            std::vector<std::string> args = {"-o", out.string(), "--quiet"};
            args.insert(args.end(), c.begin(), c.end());
            args.insert(args.end(), kColours.begin(), kColours.end());
            ASSERT_NE(Run(args).status, 2) << name;
        }
        const QImage bitmap = QImage(QString::fromStdString(png.string())).convertToFormat(QImage::Format_RGB32);
        const QImage drawn = Rasterised(pdf);
        ASSERT_FALSE(drawn.isNull()) << name;
        ASSERT_EQ(drawn.size(), bitmap.size()) << name << ": a point a pixel";
        int lines = 0, linesNear = 0, strong = 0, strongFar = 0;
        for (int y = 0; y < bitmap.height(); ++y)
            for (int x = 0; x < bitmap.width(); ++x) {
                if (bitmap.pixel(x, y) == kLine) {
                    ++lines;
                    linesNear += near(drawn, x, y, anyInk);
                }
                if (distance(drawn.pixel(x, y), kLine) < distance(drawn.pixel(x, y), kBack)) {
                    ++strong;
                    strongFar += !near(bitmap, x, y, isLine);
                }
            }
        EXPECT_GT(lines, 100) << name;
        EXPECT_EQ(linesNear, lines) << name;
        EXPECT_GT(strong, lines / 2) << name;
        // the cells' filled edges of the painter's order are rasterised by other rules
        const int share = std::find(c.begin(), c.end(), "--hidden") != c.end() ? 100 : 1000;
        EXPECT_LE(strongFar, strong / share) << name << ": " << strongFar << " of " << strong;
    }
}

// The dynamic loader's log names every library a run opened: cairo only for a PDF, Qt never.
TEST_F(RenderPdf, OnlyAPdfOpensCairo)
{
    struct Case {
        const char* file;
        std::vector<std::string> options;
        bool cairo;
    };
    const Case cases[] = {
        {"plot.bmp", {}, false}, {"plot.png", {"--hidden"}, false},
        {"plot.svg", {}, false}, {"ticks.svg", {"--ticks"}, false},
        {"plot.pdf", {}, true},  {"ticks.pdf", {"--ticks", "--hidden"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::vector<std::string> args = {"x*y+SIN(x)", "-o", (dir / c.file).string()};
        args.insert(args.end(), c.options.begin(), c.options.end());
        std::string opened;
        const RunResult r = RunLogged(args, opened);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(opened.find("libvellumkit.so"), std::string::npos) << "the log names what was opened";
        EXPECT_EQ(opened.find("libcairo.so") != std::string::npos, c.cairo);
        EXPECT_EQ(opened.find("libQt6"), std::string::npos);
    }
}

// Without cairo a PDF cannot be written: one line that says so, the status of a request that
// could not be carried out, and no file. The loader finds a library of cairo's name that is not
// cairo before the real one; the other formats do not need it.
TEST_F(RenderPdf, WithoutCairoIsOneLineAndTwo)
{
    // A library that is not cairo under cairo's name: zlib's, which holds none of our code (so
    // no class of ours is loaded twice) and none of cairo's calls.
    Dl_info info{};
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&zlibVersion), &info), 0);
    const fs::path fake = dir / "no-cairo";
    fs::create_directories(fake);
    fs::copy_file(info.dli_fname, fake / "libcairo.so.2");
    const std::string prefix = "LD_LIBRARY_PATH=" + Quoted(fake.string()) + " ";

    const fs::path pdf = dir / "plot.pdf";
    const RunResult r = Run({"x*y", "-o", pdf.string()}, prefix);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "quorvane-render: cannot write PDF: the cairo library (libcairo.so.2) could not be opened\n");
    EXPECT_FALSE(fs::exists(pdf));
    EXPECT_EQ(Run({"x*y", "-o", (dir / "plot.svg").string()}, prefix).status, 0);
    EXPECT_EQ(Run({"x*y", "-o", (dir / "plot.png").string()}, prefix).status, 0);
}

}  // namespace
