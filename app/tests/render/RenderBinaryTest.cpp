// Runs the built quorvane-render and looks at the files it writes.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <QImage>
#include <QString>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "DeepInputSupport.h"
#include "RendererRun.h"
#include "SvgReading.h"
#include "collections/CCollectionDoc.h"

namespace {

namespace fs = std::filesystem;
using quorvane::PathPixels;
using quorvane::ReadSvg;
using quorvane::SvgDocument;

using quorvane::Quoted;
using quorvane::RunResult;

// The hint of "x y", the formula the tests take for one that does not parse.
const std::string kXyHint = "warning: xy does not parse at character 1 (\"xy\"): variables and constants have one "
                            "letter, and side by side they are not multiplied; write x*y";

// Cuts the text at each line break. The break that ends the last line adds no empty line after it,
// an empty line in between is kept, and a last line without a break counts too: "a\n\nb" gives
// "a", "" and "b", and an empty text gives no lines.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    for (std::string::size_type start = 0; start < text.size();) {
        const auto end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

// Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty vector and
// no error, so an empty result has to be ruled out where two files are compared.
std::vector<uint8_t> ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Lowest byte first, as BMP headers store numbers. The top byte is made unsigned before its shift,
// since a byte of 0x80 or more shifted by 24 would not fit an int. Nothing checks the range: the
// caller makes sure that at + 3 lies inside.
uint32_t U32Le(const std::vector<uint8_t>& b, size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}

// Highest byte first, as PNG stores numbers: 00 00 01 C9 is 457. The first byte needs the unsigned
// type for the same reason as in U32Le.
uint32_t U32Be(const std::vector<uint8_t>& b, size_t at)
{
    return uint32_t(b[at]) << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3];
}

// Gives the tests below their suite name. Run, RunLogged and the folder dir come with the base
// class, and GoogleTest makes a new fixture object for each test.
class RenderBinary : public quorvane::RendererTest {};

// 'x*y' in orange on a dark blue background: colours given both ways.
const std::vector<std::string> kColours = {"--line-colour", "#FF8000", "--back-colour", "3153696"};
// QRgb has alpha in the top byte, then red, green and blue, so #FF8000 gains FF in front. The
// decimal form of a colour has red in its lowest byte instead.
constexpr QRgb kLine = 0xFFFF8000;  // as QImage reads it
constexpr QRgb kBack = 0xFF201F30;  // 3153696 = 0x00301F20: red 0x20, green 0x1F, blue 0x30

// Every pixel is one of the two colours, and there are plenty of both.
void ExpectLinesOverBackground(const QImage& image, int minLinePixels = 1000)
{
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_FALSE(image.isNull());
    int line = 0, back = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            line += p == kLine;
            back += p == kBack;
        }
    // The two colours differ, so no pixel is counted twice and the sum reaches the area only if no
    // third colour occurs: a smoothed edge or a misread channel would show here.
    EXPECT_EQ(line + back, image.width() * image.height()) << "only the two colours";
    EXPECT_GE(line, minLinePixels);
    EXPECT_GT(back, line);
}

TEST_F(RenderBinary, WritesAWindowsBitmapOfThePlotArea)
{
    const fs::path out = dir / "plot.bmp";
    std::vector<std::string> args = {"x*y", "-o", out.string()};
    args.insert(args.end(), kColours.begin(), kColours.end());
    const RunResult r = Run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");

    const std::vector<uint8_t> b = ReadBytes(out);
    // 54 bytes are the two headers of a BMP file, 14 and 40; the fields read below lie within
    // them.
    ASSERT_GE(b.size(), 54u);
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(U32Le(b, 2), b.size());
    EXPECT_EQ(U32Le(b, 18), 457u);  // width
    EXPECT_EQ(U32Le(b, 22), 455u);  // height, rows bottom-up
    EXPECT_EQ(b[28], 24) << "bits per pixel";
    // Rows of a BMP are padded to a multiple of 4 bytes: 457 pixels take 1371 bytes, padded to
    // 1372.
    const uint32_t stride = (457 * 3 + 3) / 4 * 4;
    // The number at offset 10 is where the pixels start. Pixels up to the last byte mean that
    // nothing follows the 455 rows and no row is short.
    EXPECT_EQ(b.size(), U32Le(b, 10) + stride * 455);
    ExpectLinesOverBackground(QImage(QString::fromStdString(out.string()), "BMP"));
}

TEST_F(RenderBinary, WritesAPngWithTheSamePicture)
{
    const fs::path bmp = dir / "plot.bmp", png = dir / "plot.png";
    for (const fs::path& out : {bmp, png}) {
        std::vector<std::string> args = {"x*y", "-o", out.string()};
        args.insert(args.end(), kColours.begin(), kColours.end());
        ASSERT_EQ(Run(args).status, 0);
    }
    const std::vector<uint8_t> b = ReadBytes(png);
    // The 8 bytes of the signature and the 25 of the first chunk: length, type, 13 bytes of data
    // and checksum.
    ASSERT_GE(b.size(), 33u);
    const uint8_t signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    EXPECT_TRUE(std::equal(signature, signature + 8, b.begin()));
    // The chunk's length takes the 4 bytes after the signature, so the type is at 12, and width
    // and height follow at 16 and 20.
    EXPECT_EQ(std::string(b.begin() + 12, b.begin() + 16), "IHDR");
    EXPECT_EQ(U32Be(b, 16), 457u);
    EXPECT_EQ(U32Be(b, 20), 455u);

    const QImage fromPng(QString::fromStdString(png.string()), "PNG");
    ExpectLinesOverBackground(fromPng);
    const QImage fromBmp(QString::fromStdString(bmp.string()), "BMP");
    // QImage compares formats too, and the two readers may choose different ones, so both pictures
    // are brought to the same format first.
    EXPECT_EQ(fromPng.convertToFormat(QImage::Format_RGB32), fromBmp.convertToFormat(QImage::Format_RGB32));
}

TEST_F(RenderBinary, SizeAndDefaultsShapeThePicture)
{
    const fs::path out = dir / "small.png";
    ASSERT_EQ(Run({"x*y", "--size", "200x100", "-o", out.string()}).status, 0);
    const QImage image(QString::fromStdString(out.string()));
    EXPECT_EQ(image.size(), QSize(200, 100));
    EXPECT_EQ(image.pixel(0, 0), 0xFF000000) << "black background by default";
    int white = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            white += image.pixel(x, y) == 0xFFFFFFFF;
    // 200 of the 20000 pixels is a low floor, enough to tell drawn lines from an empty picture.
    EXPECT_GT(white, 200) << "white lines by default";
}

TEST_F(RenderBinary, TransformsChangeThePictureAndNeutralOnesDoNot)
{
    const fs::path plain = dir / "plain.bmp", neutral = dir / "neutral.bmp", turned = dir / "turned.bmp";
    ASSERT_EQ(Run({"x*y", "-o", plain.string()}).status, 0);
    // Whole turns, zoom 1 and no shift have to give the same bytes, so no rounding error of the
    // 360 degree turns may move a pixel.
    ASSERT_EQ(Run({"x*y", "--rotate", "360,-360,0", "--zoom", "1", "--move", "0,0,0", "-o", neutral.string()}).status,
              0);
    // The value starts with a dash and still has to be taken as the value of --rotate, not as an
    // option.
    ASSERT_EQ(Run({"x*y", "--rotate", "-30,0,0", "-o", turned.string()}).status, 0)
        << "a negative angle is the same turn as its positive counterpart";
    EXPECT_EQ(ReadBytes(plain), ReadBytes(neutral));
    EXPECT_NE(ReadBytes(plain), ReadBytes(turned));
}

TEST_F(RenderBinary, FormulaErrorReportsAndStillWritesTheFlatMesh)
{
    const fs::path out = dir / "flat.bmp";
    std::vector<std::string> args = {"x y", "-o", out.string()};
    args.insert(args.end(), kColours.begin(), kColours.end());
    const RunResult r = Run(args);
    // 1 tells a script that the formula failed although the picture exists; for a single picture,
    // 2 goes with nothing written.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "quorvane-render: " + kXyHint + "\nquorvane-render: parse error: Function contains invalid term.\n");
    ExpectLinesOverBackground(QImage(QString::fromStdString(out.string())), 500);
}

TEST_F(RenderBinary, BadRequestsWriteNothingAndExitWithTwo)
{
    struct Case {
        const char* name;
        std::vector<std::string> args;
    };
    const std::string png = (dir / "out.png").string();
    // Each case breaks one thing and leaves the rest valid, so the refusal has one cause. The
    // format comes from the extension of the file, or from --format for standard output, and where
    // both are given they have to agree.
    const Case cases[] = {
        {"unknown option", {"x*y", "--frobnicate", "-o", png}},
        {"bad value", {"x*y", "--res", "many", "-o", png}},
        {"unknown extension", {"x*y", "-o", (dir / "out.gif").string()}},
        {"no formula", {"-o", png}},
        {"standard output without a format", {"x*y", "-o", "-"}},
        {"unknown format", {"x*y", "-o", "-", "--format", "gif"}},
        {"format and extension disagree", {"x*y", "-o", png, "--format", "svg"}},
    };
    for (const Case& c : cases) {
        const RunResult r = Run(c.args);
        EXPECT_EQ(r.status, 2) << c.name;
        EXPECT_EQ(r.out, "") << c.name;
        EXPECT_EQ(r.err.rfind("quorvane-render: ", 0), 0u) << c.name << ": " << r.err;
        EXPECT_TRUE(r.err.ends_with(" (try --help)\n")) << c.name << ": " << r.err;
        // A single line break: the reason and the pointer to --help stand on one line, and the
        // usage text does not follow.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one line, no usage: " << r.err;
    }
    // The folder is looked at after all the cases, so a file under any name would be found, a
    // staging file included.
    EXPECT_TRUE(fs::is_empty(dir)) << "nothing written";
}

TEST_F(RenderBinary, UnwritableOutputIsAClearErrorWithTwo)
{
    const RunResult r = Run({"x*y", "-o", (dir / "missing" / "out.png").string()});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("cannot write"), std::string::npos) << r.err;
    // A single picture does not make the folder it goes to; a batch with a trailing / does.
    EXPECT_FALSE(fs::exists(dir / "missing"));
}

TEST_F(RenderBinary, RewritingAPictureKeepsItsPermissionsAndLeavesNothingBeside)
{
    const fs::path out = dir / "again.bmp";
    ASSERT_EQ(Run({"x", "-o", out.string()}).status, 0);
    // These permissions differ from what a new file gets under the usual mask of 022, so a picture
    // written to a new file and moved into place has to take them over.
    fs::permissions(out, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_EQ(Run({"x*y", "-o", out.string()}).status, 0);
    EXPECT_EQ(fs::status(out).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // A staging file is named after the picture with a dot and something more; one left over would
    // be found by this beginning.
    for (const fs::directory_entry& entry : fs::directory_iterator(dir))
        EXPECT_FALSE(entry.path().filename().string().starts_with("again.bmp.")) << entry.path();
}

TEST_F(RenderBinary, OutputThatIsNotAnOrdinaryFileIsLeftAlone)
{
    const fs::path fifo = dir / "pipe.png";
    // Nobody reads from the pipe, so opening it for writing would wait without end; the renderer
    // has to look at the kind of file first.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const RunResult r = Run({"x*y", "-o", fifo.string()});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("not an ordinary file"), std::string::npos) << r.err;
    EXPECT_TRUE(fs::is_fifo(fifo));
}

TEST_F(RenderBinary, OutputNamedAtTheLengthLimitIsWrittenInPlace)
{
    // 255 bytes: no staging name fits beside it, so the picture is written where it is.
    const fs::path out = dir / (std::string(251, 'p') + ".png");
    // The first round makes the file, the second writes over it; both have to manage without a
    // staging file.
    for (int round = 0; round < 2; ++round) {
        const RunResult r = Run({"x*y", "-o", out.string()});
        EXPECT_EQ(r.status, 0) << r.err;
    }
    EXPECT_FALSE(QImage(QString::fromStdString(out.string())).isNull());
}

TEST_F(RenderBinary, FileSizeLimitIsAFailedWriteThatLeavesNothingBehind)
{
    const fs::path out = dir / "big.png";
    // The limit is a single block, far below the size of this picture. Going beyond it sends the
    // process SIGXFSZ, which ends it by default, so status 2 with a message also shows that the
    // signal does not end the renderer.
    const RunResult r = Run({"x*y", "--size", "2000x2000", "-o", out.string()}, "ulimit -f 1; ");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("cannot write"), std::string::npos) << r.err;
    // The beginning covers both the picture and a staging file beside it.
    for (const fs::directory_entry& entry : fs::directory_iterator(dir))
        EXPECT_FALSE(entry.path().filename().string().starts_with("big.png")) << entry.path();
}

TEST_F(RenderBinary, HelpAndVersionGoToStandardOutputWithZero)
{
    for (const char* option : {"--help", "-h"}) {
        const RunResult r = Run({option});
        EXPECT_EQ(r.status, 0) << option;
        EXPECT_EQ(r.err, "") << option;
        EXPECT_EQ(r.out.rfind("usage: quorvane-render", 0), 0u) << option;
        EXPECT_NE(r.out.find("--quiet"), std::string::npos) << option;
    }
    const RunResult r = Run({"--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // regex_match takes the whole output, so nothing may stand before the name or after the one
    // line break.
    EXPECT_TRUE(std::regex_match(r.out, std::regex("quorvane-render [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << r.out;
}

// Every outcome as a script sees it: the exit status, the one line each warning or error
// gives on standard error, and whether the picture was written.
TEST_F(RenderBinary, EveryOutcomeHasItsStatusAndOneLineEach)
{
    // In this table status 1 goes with a written picture and status 2 with none; status 0 may
    // still come with warnings.
    struct Case {
        std::vector<std::string> args;  // after "-o" and the picture
        int status;
        std::vector<std::string> lines;  // what each line of standard error holds, in order
        bool written;
    };
    // By default there are 30 samples from -5 to 5, 10 / 29 apart. Sample 15 is -5 + 150 / 29 =
    // 0.1724, the first x above 0, which is where LN(0-x) stops. LOG(x) fails for the 15 columns
    // below 0, and 15 * 30 are the 450 of 900 points. With limits -2 to 7 at 10 samples the step
    // is 1: y runs first, so 1/(x*y) stops at x = -2, y = 0, and its cross at 0 has 10 + 10 - 1 =
    // 19 points.
    const Case cases[] = {
        {{"x*y"}, 0, {}, true},
        {{"x y"}, 1, {kXyHint, "quorvane-render: parse error: Function contains invalid term."}, true},
        // An evaluation that stops: which operation failed, then where the evaluation stopped.
        {{"LOG(x)"},
         1,
         {"quorvane-render: warning: LOG of -5 at x = -5, y = -5 fails (a logarithm needs a number above 0)",
          "quorvane-render: evaluation error: Function contains stack error. Evaluation stopped at x = -5, "
          "y = -5; every later point is drawn at 0."},
         true},
        {{"1/(x*y)", "--limits", "-2", "7", "-2", "7", "--res", "10"},
         1,
         {"warning: \"/\" of 1 and 0 at x = -2, y = 0 fails (a division needs a divisor other than 0)",
          "evaluation error: Function contains stack error. Evaluation stopped at x = -2, y = 0;"},
         true},
        {{"LN(0-x)"},
         1,
         {"warning: LN of -0.17 at x = 0.1724137931034", "Evaluation stopped at x = 0.17241379310344"},
         true},
        {{"x LN", "--postfix"},
         1,
         {"warning: LN of -5 at x = -5, y = -5 fails",
          "evaluation error: Function contains stack error. Evaluation stopped at x = -5,"},
         true},
        {{"x*z"},
         1,
         {"warning: z at x = -5, y = -5 fails (there is no variable z; the variables are x and y)",
          "evaluation error: Function contains stack error. Evaluation stopped at x = -5,"},
         true},
        {{"LOG(x)", "--quiet"}, 1, {"evaluation error: Function contains stack error."}, true},
        {{"1", "--limits", "-1e308", "1e308", "-5", "5"},
         1,
         {"quorvane-render: evaluation error: sampling stopped, the limits give grid points beyond the range "
          "of a double"},
         true},
        {{"x*\xE2\x88\x9Ay"},
         2,
         {"quorvane-render: character outside Windows-1252: the formula holds U+221A, which the formula "
          "language cannot read"},
         false},
        {{"x+\xF0\x9F\x98\x80"}, 2, {"holds U+1F600,"}, false},
        // "é" and "€" have their bytes, and are names without a value like "z"
        {{"x*\xC3\xA9+\xE2\x82\xAC"}, 1, {"warning: \xC3\xA9 at x = -5", "evaluation error"}, true},
        {{""}, 2, {"quorvane-render: empty formula: there is nothing to draw"}, false},
        {{"   "}, 2, {"empty formula"}, false},
        {{"x*y", "--res", "50"},
         0,
         {"quorvane-render: warning: resolution 50 is outside 10 to 40; drawn with 40 (--fine allows up to 400)"},
         true},
        {{"x*y", "--res", "5x25"}, 0, {"warning: resolution 5x25 is outside 10 to 40; drawn with 10x24"}, true},
        {{"x*y", "--res", "31"}, 0, {}, true},
        {{"x*y", "--res", "50", "--fine"}, 0, {}, true},
        {{"x*y", "--res", "400x10", "--fine", "--hidden"}, 0, {}, true},
        {{"x*y", "--res", "401x9", "--fine"},
         0,
         {"quorvane-render: warning: resolution 401x9 is outside 10 to 400; drawn with 400x10"},
         true},
        {{"-SIN(x)"}, 0, {"quorvane-render: warning: -SIN(x) is read as (x): "}, true},
        {{"SIN(-(x+y))"}, 0, {"warning: -(x+y) is read as (-x+y): "}, true},
        {{"SINH(x)", "--res", "8"}, 0, {"warning: resolution 8", "warning: SINH(x) is read as (x): "}, true},
        {{"-SIN(LOG(x))"},
         1,
         {"warning: -SIN(LOG(x)) is read as (LOG(x))", "warning: LOG of -5 at", "evaluation error: "},
         true},
        {{"x -SIN", "--postfix"}, 0, {"warning: -SIN takes its argument unchanged: "}, true},
        {{"SINH(x)+x y"}, 1, {"warning: SINH(x)+xy does not parse at character 9", "parse error"}, true},
        {{"-SIN(x)", "--res", "50", "--quiet"}, 0, {}, true},
        {{"-SIN(LOG(x))", "--quiet"}, 1, {"evaluation error"}, true},
        // --holes: the failed points are left out as asked, with a warning and 0.
        {{"LOG(x)", "--holes"},
         0,
         {"quorvane-render: warning: LOG of -5 at x = -5, y = -5 fails (a logarithm needs a number above 0)",
          "quorvane-render: warning: Function contains stack error. 450 of 900 points failed, the first at "
          "x = -5, y = -5; they are left out."},
         true},
        {{"1/(x*y)", "--limits", "-2", "7", "-2", "7", "--res", "10", "--holes", "--hidden"},
         0,
         {"warning: \"/\" of 1 and 0 at x = -2, y = 0 fails",
          "warning: Function contains stack error. 19 of 100 points failed, the first at x = -2, y = 0;"},
         true},
        {{"LOG(x)", "--holes", "--quiet"}, 0, {}, true},
        {{"x*y", "--holes"}, 0, {}, true},
        {{"x y", "--holes"}, 1, {kXyHint, "parse error"}, true},
        {{"1", "--limits", "-1e308", "1e308", "-5", "5", "--holes"}, 1, {"evaluation error: sampling stopped"}, true},
        {{"x*y", "--frobnicate"}, 2, {"quorvane-render: unknown option --frobnicate (try --help)"}, false},
        {{"x*y", "--res"}, 2, {"quorvane-render: --res needs 1 value (try --help)"}, false},
    };
    const fs::path out = dir / "out.png";
    for (const Case& c : cases) {
        // The output comes first, so that a case can end in an option without its value, as
        // "--res" does.
        std::vector<std::string> args = {"-o", out.string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const RunResult r = Run(args);
        const std::string name = c.args[0];
        EXPECT_EQ(r.status, c.status) << name << ": " << r.err;
        // The count is checked on its own, since the loop below looks only at the lines a case
        // expects and would pass over extra ones.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), static_cast<std::ptrdiff_t>(c.lines.size()))
            << name << ": " << r.err;
        std::string::size_type lineStart = 0;
        // Walks through the lines in step with the expected pieces, so their order is checked too.
        // The loop ends early when the output runs out of lines; the count above has failed by
        // then.
        for (const std::string& expected : c.lines) {
            const auto lineEnd = r.err.find('\n', lineStart);
            if (lineEnd == std::string::npos)
                break;
            EXPECT_NE(r.err.substr(lineStart, lineEnd - lineStart).find(expected), std::string::npos)
                << name << ": " << r.err;
            lineStart = lineEnd + 1;
        }
        EXPECT_EQ(fs::exists(out), c.written) << name;
        if (c.written) {
            // A picture with an error has to be a readable one as well, not only a file.
            EXPECT_FALSE(QImage(QString::fromStdString(out.string())).isNull()) << name;
        }
        // Removed so that the next case cannot find this picture and take it for its own; where
        // there is none, remove does nothing.
        fs::remove(out);
    }
}

// The shell's command -v returns 0 only for a program it finds. The two tests that draw the SVG
// again skip themselves without it.
bool HaveRsvgConvert() { return std::system("command -v rsvg-convert >/dev/null 2>&1") == 0; }

// The SVG drawn again as a bitmap by rsvg-convert (written to png); a null image if it fails.
QImage RasteriseAgain(const fs::path& svg, const fs::path& png)
{
    // Both names are quoted for the shell, and the program's own messages are dropped; a failure
    // shows as a null image, whose size the caller compares.
    const std::string command = "rsvg-convert " + Quoted(svg.string()) + " -o " + Quoted(png.string()) + " 2>/dev/null";
    if (std::system(command.c_str()) != 0)
        return QImage();
    return QImage(QString::fromStdString(png.string())).convertToFormat(QImage::Format_RGB32);
}

// An SVG holds the lines of the bitmap drawn with the same options: one path for each axis and
// one for the mesh, a segment for every edge, and rasterised again the same pixels give or take
// the last pixel of a line and a neighbour.
TEST_F(RenderBinary, SvgHoldsTheLinesOfTheBitmap)
{
    if (!HaveRsvgConvert())
        GTEST_SKIP() << "rsvg-convert is not installed";
    struct Case {
        std::vector<std::string> args;
        int width, height;
        int segments;  // 3 for the axes, and the mesh's 5 * (res-1) * 2 * floor((res-1) / 2) points less one
    };
    // At 10 samples there are 9 * 2 * 4 = 72 cells of 5 points each, 360 points and 359 segments
    // in one line, and one segment for each axis: 362. At 20 it is 19 * 2 * 9 * 5 = 1710 points.
    // The case with --res 50 has no --fine, so it is drawn with 40 samples and counted as such: 39
    // * 2 * 19 * 5 = 7410.
    const Case cases[] = {
        {{"x*y", "--res", "10"}, 457, 455, 3 + 360 - 1},
        {{"x*y"}, 457, 455, 3 + 4060 - 1},
        {{"SIN(x)*COS(y)", "--res", "20", "--size", "300x200", "--rotate", "20,30,0"}, 300, 200, 3 + 1710 - 1},
        {{"x+y", "--res", "50", "--zoom", "2", "--move", "5,0,0"}, 457, 455, 3 + 7410 - 1},
        {{"x y", "--res", "12"}, 457, 455, 3 + 550 - 1},  // the flat mesh of a formula that does not parse
    };
    for (const Case& c : cases) {
        const std::string name = c.args[0];
        const fs::path png = dir / "plot.png", svg = dir / "plot.svg", back = dir / "back.png";
        for (const fs::path& out : {png, svg}) {
            std::vector<std::string> args = {"-o", out.string(), "--quiet"};
            args.insert(args.end(), c.args.begin(), c.args.end());
            args.insert(args.end(), kColours.begin(), kColours.end());
            const RunResult r = Run(args);
            // Only 2 means that nothing was drawn; "x y" ends with 1 and has its flat mesh.
            ASSERT_NE(r.status, 2) << name << ": " << r.err;
        }
        const std::vector<uint8_t> bytes = ReadBytes(svg);
        const SvgDocument document = ReadSvg(std::string(bytes.begin(), bytes.end()));
        EXPECT_TRUE(document.wellFormed) << name;
        EXPECT_EQ(document.width.toInt(), c.width) << name;
        EXPECT_EQ(document.height.toInt(), c.height) << name;
        ASSERT_EQ(document.paths.size(), 4u) << name << ": three axes and the mesh";
        int segments = 0;
        // A path of n points has n - 1 segments. A mesh broken into several paths would change
        // both the number of paths and this sum.
        for (const QString& path : document.paths)
            segments += static_cast<int>(PathPixels(path).size()) - 1;
        EXPECT_EQ(segments, c.segments) << name;

        const QImage bitmap = QImage(QString::fromStdString(png.string())).convertToFormat(QImage::Format_RGB32);
        const QImage again = RasteriseAgain(svg, back);
        ASSERT_EQ(again.size(), bitmap.size()) << name;
        // Every line pixel of the bitmap has a line pixel of the SVG within one pixel.
        int lines = 0, near = 0, same = 0;
        for (int y = 0; y < bitmap.height(); ++y)
            for (int x = 0; x < bitmap.width(); ++x) {
                same += bitmap.pixel(x, y) == again.pixel(x, y);
                // The background needs no counterpart: only a line pixel is searched for in the
                // other picture.
                if (bitmap.pixel(x, y) == kBack)
                    continue;
                ++lines;
                bool found = false;
                // Looks at the pixel and its eight neighbours until one is not background; valid
                // keeps the search inside the picture at its borders.
                for (int dy = -1; dy <= 1 && !found; ++dy)
                    for (int dx = -1; dx <= 1 && !found; ++dx)
                        found = again.valid(x + dx, y + dy) && again.pixel(x + dx, y + dy) != kBack;
                near += found;
            }
        // Without lines in the bitmap the next check would hold with 0 and 0.
        EXPECT_GT(lines, 100) << name;
        EXPECT_EQ(near, lines) << name;
        // The search starts from the bitmap's lines and does not see lines that only the SVG has.
        // This share of equal pixels bounds them: at 457 x 455 at least 197538 of 207935 have to
        // match.
        EXPECT_GE(same, bitmap.width() * bitmap.height() * 95 / 100) << name << ": most pixels alike";
    }
}

TEST_F(RenderBinary, StandardOutputGetsTheBytesOfTheFile)
{
    struct Case {
        const char* format;
        std::vector<std::string> args;
        int status;
    };
    // The cases cover the three formats, and both runs that succeed and one that stops with an
    // evaluation error: status and messages are the same with either target.
    const Case cases[] = {
        {"png", {"x*y"}, 0},          {"bmp", {"x*y", "--size", "100x80"}, 0}, {"svg", {"SIN(x)*y", "--res", "16"}, 0},
        {"png", {"LOG(x)"}, 1},  // the picture the program shows, as in a file
        {"svg", {"x*y", "--fit"}, 0},
    };
    for (const Case& c : cases) {
        const fs::path file = dir / (std::string("plot.") + c.format);
        std::vector<std::string> toFile = {"-o", file.string()};
        std::vector<std::string> toOut = {"-o", "-", "--format", c.format};
        toFile.insert(toFile.end(), c.args.begin(), c.args.end());
        toOut.insert(toOut.end(), c.args.begin(), c.args.end());
        const RunResult fromFile = Run(toFile);
        const RunResult fromOut = Run(toOut);
        EXPECT_EQ(fromFile.status, c.status) << c.format << " " << c.args[0];
        EXPECT_EQ(fromOut.status, c.status) << c.format << " " << c.args[0];
        // Messages stay on standard error, so none can get between the bytes of a picture on
        // standard output.
        EXPECT_EQ(fromOut.err, fromFile.err) << c.format << " " << c.args[0];
        const std::vector<uint8_t> bytes = ReadBytes(file);
        // Two empty results would be equal, so an empty file is ruled out first.
        EXPECT_FALSE(bytes.empty());
        // EXPECT_TRUE with == keeps the binary bytes out of the test's output, which EXPECT_EQ
        // would print.
        EXPECT_TRUE(fromOut.out == std::string(bytes.begin(), bytes.end())) << c.format << " " << c.args[0];
        fs::remove(file);
    }
}

// --fit: the mesh's box (the last path of the SVG, drawn with the same points as the bitmap)
// covers most of the frame's width or height and stays inside it.
TEST_F(RenderBinary, FitFillsThePictureWithTheSurface)
{
    struct Case {
        std::vector<std::string> args;
        int width, height;
    };
    // The zoom of 0.2 would leave the surface small, and the shift by 40 with zoom 3 would take it
    // away from the middle; with --fit both have to fill the frame. The constant 1 has no
    // differences in height, and the frames of 400 x 150 and 120 x 300 bring a tight side of
    // either kind.
    const Case cases[] = {
        {{"x*y"}, 457, 455},
        {{"x*y", "--zoom", "0.2"}, 457, 455},
        {{"SIN(x)*COS(y)", "--size", "400x150"}, 400, 150},
        {{"x+y", "--rotate", "30,20,0", "--size", "120x300"}, 120, 300},
        {{"10*x", "--move", "40,40,0", "--zoom", "3"}, 457, 455},
        {{"1", "--size", "64x64"}, 64, 64},
    };
    const fs::path svg = dir / "fit.svg";
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--fit", "-o", svg.string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const RunResult r = Run(args);
        const std::string name = c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : "");
        ASSERT_EQ(r.status, 0) << name << ": " << r.err;
        const std::vector<uint8_t> bytes = ReadBytes(svg);
        const SvgDocument document = ReadSvg(std::string(bytes.begin(), bytes.end()));
        ASSERT_EQ(document.paths.size(), 4u) << name;
        // The box starts inside out, so the first point sets all four sides. It is taken over the
        // points of the mesh alone; the axes are not looked at.
        int left = std::numeric_limits<int>::max(), top = left, right = std::numeric_limits<int>::min(), bottom = right;
        for (const QPoint& p : PathPixels(document.paths.back())) {
            left = std::min(left, p.x());
            right = std::max(right, p.x());
            top = std::min(top, p.y());
            bottom = std::max(bottom, p.y());
        }
        EXPECT_GE(left, 0) << name;
        EXPECT_GE(top, 0) << name;
        EXPECT_LT(right, c.width) << name;
        EXPECT_LT(bottom, c.height) << name;
        // One direction is enough, because a surface scaled evenly fills the frame only where it
        // is tightest: in 400 x 150 it has to be 320 wide or 120 high.
        EXPECT_TRUE(right - left >= c.width * 8 / 10 || bottom - top >= c.height * 8 / 10)
            << name << ": " << left << "," << top << " to " << right << "," << bottom;
    }
}

// The longest run of line pixels along one row inside the box [left, right) x [top, bottom).
int LongestRunInBox(const QImage& image, int left, int top, int right, int bottom)
{
    // run is declared in the inner loop and starts at 0 in each row, so a line at the right edge
    // of the box does not continue at the left edge of the next row.
    int longest = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left, run = 0; x < right; ++x) {
            run = image.pixel(x, y) == kBack ? 0 : run + 1;
            longest = std::max(longest, run);
        }
    return longest;
}

// A wall in front of a flat valley: at 10 x 10 the first row of samples stands 40 high, the
// rest lie at 0. Seen through the default view port, the valley's rows (depth -4 to 4, shifted
// up by depth / 2.5) land at pixel rows 220 to 235, inside the band the wall covers (rows 55
// to 235), and the valley between x = -3 and 0 lands at pixel columns 211 to 232. The wall's
// own cells are one column wide and stand almost upright, so inside that box it shows only
// steep lines; every horizontal line there (the valley's grid and the x axis) lies behind it.
TEST_F(RenderBinary, HiddenLeavesOutTheValleyBehindTheWall)
{
    // The first row lies at y = -5 and has height 40. The next is 10 / 9 further, where the
    // exponent is -100 / 9 = -11.1 and the height 0.0006, flat for the picture. The 0 in front
    // stands for the sign: a sign straight before a parenthesis goes to its first term alone, as
    // with SIN(-(x+y)).
    const std::string wall = "40*EXP(0-(y+5)*(y+5)*9)";
    const fs::path plain = dir / "plain.png", hidden = dir / "hidden.png";
    // The two runs differ in --hidden alone, so a difference between the pictures comes from it.
    for (const auto& [out, extra] :
         {std::pair{plain, std::vector<std::string>{}}, std::pair{hidden, std::vector<std::string>{"--hidden"}}}) {
        std::vector<std::string> args = {wall, "--res", "10", "-o", out.string()};
        args.insert(args.end(), kColours.begin(), kColours.end());
        args.insert(args.end(), extra.begin(), extra.end());
        const RunResult r = Run(args);
        ASSERT_EQ(r.status, 0) << r.err;
        ASSERT_EQ(r.err, "");
    }
    const QImage a = QImage(QString::fromStdString(plain.string())).convertToFormat(QImage::Format_RGB32);
    const QImage b = QImage(QString::fromStdString(hidden.string())).convertToFormat(QImage::Format_RGB32);
    // The boxes below are given in pixels of a 457 x 455 picture and mean nothing in any other
    // size.
    ASSERT_EQ(a.size(), QSize(457, 455));
    ASSERT_EQ(b.size(), QSize(457, 455));
    // The box is 16 columns wide and 11 rows high; a run of 8 needs a line that is close to level,
    // which the wall's steep lines are not.
    EXPECT_GE(LongestRunInBox(a, 212, 222, 228, 233), 8) << "the valley's lines show through the wire wall";
    EXPECT_LE(LongestRunInBox(b, 212, 222, 228, 233), 2) << "the wall hides them";
    // At least one line pixel has to remain, else an empty box would pass as hidden.
    EXPECT_GE(LongestRunInBox(b, 212, 222, 228, 233), 1) << "the wall's own lines stay";
    // The top of the wall (row 0 at height 40, pixel row 55) is in front of everything.
    EXPECT_GE(LongestRunInBox(a, 200, 53, 228, 57), 20);
    EXPECT_GE(LongestRunInBox(b, 200, 53, 228, 57), 20);
    // The x axis runs behind the wall but shows where nothing covers it.
    EXPECT_GE(LongestRunInBox(b, 20, 226, 180, 230), 150);
}

// With --hidden the SVG holds a closed path for every cell, filled with the back colour, and
// open pieces of the axes, in the order they are painted; rasterised again it is the bitmap
// give or take a pixel along the lines.
TEST_F(RenderBinary, HiddenSvgPaintsTheCellsOfTheBitmap)
{
    if (!HaveRsvgConvert())
        GTEST_SKIP() << "rsvg-convert is not installed";
    struct Case {
        std::vector<std::string> args;
        int cells;  // (res-1) * 2 * floor((res-1) / 2)
    };
    // 9 * 2 * 4 = 72 cells at 10 samples and 15 * 2 * 7 = 210 at 16.
    const Case cases[] = {
        {{"x^2-y^2", "--res", "10", "--rotate", "340,0,0"}, 72},
        {{"SIN(x)*COS(y)", "--res", "16", "--rotate", "8,0,0", "--fit"}, 210},
    };
    for (const Case& c : cases) {
        const std::string name = c.args[0];
        const fs::path png = dir / "hidden.png", svg = dir / "hidden.svg", back = dir / "back.png";
        for (const fs::path& out : {png, svg}) {
            std::vector<std::string> args = {"-o", out.string(), "--quiet", "--hidden"};
            args.insert(args.end(), c.args.begin(), c.args.end());
            args.insert(args.end(), kColours.begin(), kColours.end());
            ASSERT_EQ(Run(args).status, 0) << name;
        }
        const std::vector<uint8_t> bytes = ReadBytes(svg);
        const std::string text(bytes.begin(), bytes.end());
        const SvgDocument document = ReadSvg(text);
        EXPECT_TRUE(document.wellFormed) << name;
        int cells = 0, pieces = 0;
        for (const QString& path : document.paths) {
            // A cell's outline ends in the command that closes the path; a piece of an axis is
            // left open, and that is how the two are told apart.
            const bool closed = path.endsWith(" Z");
            cells += closed;
            pieces += !closed;
            // Four corners for a cell, the closing side not being a point of its own, and two ends
            // for a piece.
            EXPECT_EQ(PathPixels(path).size(), closed ? 4u : 2u) << name << ": " << path.toStdString();
        }
        EXPECT_EQ(cells, c.cells) << name;
        // Three uncut axes would give three paths. The cuts let each piece take its own place in
        // the painting order, before or after a cell.
        EXPECT_GT(pieces, 20) << name << ": the axes, cut into pieces";
        // #201F30 is the back colour given by --back-colour. As many fills as cells means that no
        // cell is left open to the lines behind it and nothing else is filled with it.
        EXPECT_EQ(std::count(document.fills.begin(), document.fills.end(), QString("#201F30")), c.cells) << name;

        const QImage bitmap = QImage(QString::fromStdString(png.string())).convertToFormat(QImage::Format_RGB32);
        const QImage again = RasteriseAgain(svg, back);
        ASSERT_EQ(again.size(), bitmap.size()) << name;
        int same = 0;
        for (int y = 0; y < bitmap.height(); ++y)
            for (int x = 0; x < bitmap.width(); ++x)
                same += bitmap.pixel(x, y) == again.pixel(x, y);
        EXPECT_GE(same, bitmap.width() * bitmap.height() * 95 / 100) << name << ": most pixels alike";
    }
}

// --holes: every cell with a failed corner is left out of the lines and, with --hidden, not
// filled; the SVG has the same cells. LN(x) keeps its right half: x > 0 from column 15 of 30.
TEST_F(RenderBinary, HolesLeaveTheCellsOfFailedPointsOutOfLinesAndFills)
{
    struct Case {
        std::vector<std::string> args;
        int cells;
    };
    // The strips leave out the last column where the samples are even in number: at 30 samples
    // they use columns 0 to 28. LN(x) is good from column 15, which leaves 13 steps along x by 29
    // along y. At 10 samples the 8 by 9 cells lose two columns beside x = 0 and two rows beside y
    // = 0, which leaves 6 * 7; a single failed point takes its four cells, 72 - 4.
    const Case cases[] = {
        {{"LN(x)"}, 13 * 29},
        {{"SQR(x)", "--rotate", "20,30,0"}, 13 * 29},
        {{"1/(x*y)", "--limits", "-5", "4", "-5", "4", "--res", "10"}, 6 * 7},       // the cross at x = 0 and y = 0
        {{"LN(x*x+y*y)", "--limits", "-5", "4", "-5", "4", "--res", "10"}, 72 - 4},  // one point at (0, 0)
    };
    for (const Case& c : cases) {
        const std::string name = c.args[0];
        for (const bool hidden : {false, true}) {
            std::vector<std::string> args = {"-o", "-", "--format", "svg", "--quiet", "--holes"};
            if (hidden)
                args.push_back("--hidden");
            args.insert(args.end(), c.args.begin(), c.args.end());
            const RunResult r = Run(args);
            ASSERT_EQ(r.status, 0) << name << ": " << r.err;
            const SvgDocument document = ReadSvg(r.out);
            ASSERT_TRUE(document.wellFormed) << name;
            int cells = 0, meshPoints = 0;
            for (std::size_t i = 0; i < document.paths.size(); ++i) {
                // Each point of a path is a move or a line command, so counting the letters M and
                // L counts the points over however many pieces the holes leave.
                const int points = int(document.paths[i].count('M') + document.paths[i].count('L'));
                // With --hidden the cells are closed paths among the axes' pieces, so they are
                // told by their ending; without it the first three paths are the axes and the rest
                // is mesh.
                if (hidden)
                    cells += document.paths[i].endsWith(" Z");
                else if (i >= 3)  // after the three axes: the mesh's pieces
                    meshPoints += points;
            }
            if (hidden)
                EXPECT_EQ(cells, c.cells) << name << " with --hidden";
            else
                EXPECT_EQ(meshPoints, 5 * c.cells) << name << ": five points a cell";
        }
    }
}

// Pictures that need no text from the toolkit are drawn without Qt in the process: the
// dynamic loader's log of a run names every library it opened. --ticks draws its labels with
// FreeType, so it needs none either, and still draws them; only labels and a title open
// FreeType, and no option but PDF opens cairo.
TEST_F(RenderBinary, PicturesAreDrawnWithoutLoadingQt)
{
    struct Case {
        const char* name;
        std::vector<std::string> args;
        bool face;  // FreeType opened for the labels' face
    };
    const fs::path plainPng = dir / "plain.png", ticksPng = dir / "ticks.png";
    // The last field is true exactly for the cases with --ticks or --title; colour, box, camera
    // and smooth lines do without a face.
    const std::vector<Case> cases = {
        {"png", {"x*y+SIN(x)", "--res", "40", "-o", plainPng.string()}, false},
        {"bmp", {"x*y+SIN(x)", "--res", "40", "-o", (dir / "plain.bmp").string()}, false},
        {"svg", {"x*y+SIN(x)", "--res", "40", "-o", (dir / "plain.svg").string()}, false},
        {"hidden png", {"x*y+SIN(x)", "--res", "40", "--hidden", "--fit-heights", "-o", plainPng.string()}, false},
        {"png with ticks", {"x*y+SIN(x)", "--res", "40", "--ticks", "--hidden", "-o", ticksPng.string()}, true},
        {"svg with ticks", {"x*y+SIN(x)", "--res", "40", "--ticks", "-o", (dir / "ticks.svg").string()}, true},
        {"smooth png", {"x*y+SIN(x)", "--res", "40", "--smooth", "--hidden", "-o", plainPng.string()}, false},
        {"colour, box and camera",
         {"x*y+SIN(x)", "--res", "40", "--colour", "--box", "--camera", "--hidden", "-o", plainPng.string()},
         false},
        {"every view option and a title",
         {"x*y+SIN(x)", "--res", "40", "--hidden", "--ticks", "--fit-heights", "--fit", "--holes", "--smooth",
          "--colour", "--box", "--camera", "--title", "auto", "-o", ticksPng.string()},
         true},
        {"a title alone", {"x*y", "--title", "saddle", "-o", (dir / "title.bmp").string()}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string opened;
        const RunResult r = RunLogged(c.args, opened);
        ASSERT_EQ(r.status, 0) << r.err;
        // The checks for absent libraries would pass on an empty log, so a library that has to be
        // there is looked for first.
        EXPECT_NE(opened.find("libvellumkit.so"), std::string::npos) << "the log names what was opened";
        EXPECT_EQ(opened.find("libQt6"), std::string::npos) << opened.substr(0, 2000);
        EXPECT_EQ(opened.find("libvellumkit-toolkit"), std::string::npos);
        EXPECT_EQ(opened.find("libcairo"), std::string::npos) << "smooth lines are Vellumkit's own; cairo is PDF's";
        // Compared with face in both directions: FreeType has to be opened where labels are drawn
        // and must stay out where none are.
        EXPECT_EQ(opened.find("libfreetype.so") != std::string::npos, c.face) << "the labels' face";
        if (!c.face) {
            EXPECT_EQ(opened.find("libfontconfig.so"), std::string::npos) << "no face looked for";
        }
    }
    // The labels are where the picture with --ticks differs from the same picture without.
    const RunResult hidden = Run({"x*y+SIN(x)", "--res", "40", "--hidden", "-o", plainPng.string()});
    ASSERT_EQ(hidden.status, 0);
    const QImage plain = QImage(QString::fromStdString(plainPng.string())).convertToFormat(QImage::Format_RGB32);
    const QImage ticks = QImage(QString::fromStdString(ticksPng.string())).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(plain.size(), ticks.size());
    int differing = 0;
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x)
            differing += plain.pixel(x, y) != ticks.pixel(x, y);
    EXPECT_GT(differing, 500) << "the scale and its labels";
}

// Without a TrueType face (VELLUMKIT_LABEL_FACE names none) the labels are the pixel face's, and
// the process says so once, however many pictures it draws (a batch before its pictures); --quiet
// says nothing. With the face
// nothing is said.
TEST_F(RenderBinary, WithoutItsFaceTheScaleIsDrawnInThePixelFontWithOneWarning)
{
    const std::string warning = "warning: no TrueType face found (DejaVu Sans); the scale's labels are drawn in the "
                                "pixel font";
    const fs::path collection = dir / "set.functions";
    quorvane::CCollectionDoc doc;
    doc.SetData({"z = x*y", "z = SIN(x)*COS(y)", "z = x"});
    ASSERT_TRUE(doc.Save(collection.string()));
    struct Case {
        const char* name;
        std::string shellPrefix;
        std::vector<std::string> args;
        std::vector<std::string> lines;  // on standard error
        const char* family;              // of the SVG's labels; nullptr: none written
    };
    // Both are assignments in front of the command, so they hold for that one process and leave
    // the test's own environment alone.
    const std::string none = "VELLUMKIT_LABEL_FACE= ", missing = "VELLUMKIT_LABEL_FACE=/nonexistent/face.ttf ";
    const std::string svg = (dir / "ticks.svg").string(), png = (dir / "ticks.png").string();
    // With one thread and with three the expected lines are the same: the warning comes once for
    // the process and not once for each picture or thread. The case without --ticks has no labels
    // and so nothing to warn of.
    const Case cases[] = {
        {"no face, SVG", none, {"x*y", "--ticks", "-o", svg}, {"quorvane-render: " + warning}, "sans-serif"},
        {"a missing file, PNG", missing, {"x*y", "--ticks", "-o", png}, {"quorvane-render: " + warning}, nullptr},
        {"no face, quiet", none, {"x*y", "--ticks", "--quiet", "-o", svg}, {}, "sans-serif"},
        {"no face, no scale", none, {"x*y", "-o", svg}, {}, nullptr},
        {"the face", "", {"x*y", "--ticks", "-o", svg}, {}, "DejaVu Sans"},
        // Before the pictures, so that its place is the same whichever thread draws first.
        {"no face, a batch of three",
         none,
         {"--collection", collection.string(), "--ticks", "--jobs", "1", "-o", (dir / "batch").string() + "/"},
         {"quorvane-render: " + warning},
         nullptr},
        {"no face, a batch of three in three threads",
         none,
         {"--collection", collection.string(), "--ticks", "--jobs", "3", "-o", (dir / "batch").string() + "/"},
         {"quorvane-render: " + warning},
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Several cases write this file; removing it first keeps a case from reading the labels of
        // the one before.
        fs::remove(svg);
        const RunResult r = Run(c.args, c.shellPrefix);
        ASSERT_EQ(r.status, 0) << r.err;
        std::vector<std::string> lines;
        // Lines that name a file of the batch are left out, so what remains is compared as a
        // whole, order and number included.
        for (const std::string& line : Lines(r.err))
            if (line.find("/batch/") == std::string::npos)  // the batch's list of its files
                lines.push_back(line);
        EXPECT_EQ(lines, c.lines) << r.err;
        if (!c.family)
            continue;
        const std::vector<uint8_t> bytes = ReadBytes(svg);
        const std::string text(bytes.begin(), bytes.end());
        // The search starts at the first label, so the attributes found belong to a text and not
        // to something before it.
        const std::string::size_type at = text.find("<text ");
        ASSERT_NE(at, std::string::npos);
        EXPECT_NE(text.find(std::string("font-family=\"") + c.family + "\"", at), std::string::npos);
        // The font size tells the two apart as well: 9 without a unit goes with the pixel font,
        // 11px with the TrueType face.
        EXPECT_NE(text.find(std::string(c.family) == "sans-serif" ? "font-size=\"9\"" : "font-size=\"11px\"", at),
                  std::string::npos);
    }
}

// --ticks: the SVG writes each label as a <text> in the line colour, with the names of the axes
// and the values of the ticks, where the bitmap has the label's pixels; without it there is
// none. --fit-heights keeps the labels' texts.
TEST_F(RenderBinary, TicksAreTextInTheSvgWhereTheBitmapDrawsThem)
{
    struct Label {
        int x, y;  // the text's left end and baseline
        std::string text;
        QString fill;
    };
    // Collects the labels in the order of the file. Attributes are taken before readElementText,
    // which moves the reader on to the end tag. The checks inside run for each label.
    const auto labelsOf = [](const std::string& svg) {
        std::vector<Label> labels;
        QXmlStreamReader reader(QByteArray::fromStdString(svg));
        while (!reader.atEnd())
            if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == QStringLiteral("text")) {
                const QXmlStreamAttributes a = reader.attributes();
                // DejaVu Sans sized to the default 457 x 455 picture.
                EXPECT_EQ(a.value("font-family").toString(), QString("DejaVu Sans"));
                EXPECT_EQ(a.value("font-size").toString(), QString("11px"));
                const int x = a.value("x").toInt(), y = a.value("y").toInt();
                const QString fill = a.value("fill").toString();
                labels.push_back({x, y, reader.readElementText().toStdString(), fill});
            }
        // Broken XML also ends the loop, with the labels found so far, so a short list has to be
        // told from a whole document.
        EXPECT_FALSE(reader.hasError());
        return labels;
    };
    for (const std::vector<std::string>& extra :
         {std::vector<std::string>{}, {"--hidden", "--rotate", "20,30,0"}, {"--fit-heights", "--fit"}}) {
        std::vector<std::string> args = {"SIN(x)*COS(y)*4", "--ticks"};
        args.insert(args.end(), extra.begin(), extra.end());
        args.insert(args.end(), kColours.begin(), kColours.end());
        const fs::path png = dir / "ticks.png";
        std::vector<std::string> toSvg = args, toPng = args;
        toSvg.insert(toSvg.end(), {"-o", "-", "--format", "svg"});
        toPng.insert(toPng.end(), {"-o", png.string()});
        const RunResult svg = Run(toSvg), bitmap = Run(toPng);
        ASSERT_EQ(svg.status, 0) << svg.err;
        ASSERT_EQ(bitmap.status, 0) << bitmap.err;
        EXPECT_EQ(svg.err, "");
        const std::vector<Label> labels = labelsOf(svg.out);
        std::vector<std::string> texts;
        for (const Label& label : labels)
            texts.push_back(label.text);
        // ASSERT, since the next check takes the first three texts and the loop over the labels
        // would pass on an empty list.
        ASSERT_GE(texts.size(), 6u);
        EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + 3),
                  (std::vector<std::string>{"x", "y", "z"}));
        // From -5 to 5 the step is 2, so -4, 2 and 4 are among the ticks of x and y.
        for (const char* value : {"-4", "4", "2"})
            EXPECT_NE(std::find(texts.begin(), texts.end(), value), texts.end()) << value;
        const QImage image = QImage(QString::fromStdString(png.string())).convertToFormat(QImage::Format_RGB32);
        for (const Label& label : labels) {
            EXPECT_EQ(label.fill, QString("#FF8000")) << "the line colour";
            // The glyphs' pixels: the line colour where they cover a pixel whole, between it
            // and the back colour on their edges.
            int line = 0, edge = 0;
            // The box goes 9 rows up from the baseline and 8 columns for each character, which is
            // 16 for "-4".
            for (int y = label.y - 9; y < label.y; ++y)
                for (int x = label.x; x < label.x + 8 * int(label.text.size()); ++x) {
                    // The box is an estimate and may reach out of the picture, where there is no
                    // pixel to read.
                    if (!image.valid(x, y))
                        continue;
                    const QRgb p = image.pixel(x, y);
                    line += p == kLine;
                    // Red and green rise from the back colour to the line colour, 0x20 to 0xFF and
                    // 0x1F to 0x80, while blue falls from 0x30 to 0, so blue has the back colour
                    // as its upper bound.
                    edge += p != kLine && p != kBack && qRed(p) >= qRed(kBack) && qGreen(p) >= qGreen(kBack) &&
                            qGreen(p) <= qGreen(kLine) && qBlue(p) <= qBlue(kBack);
                }
            EXPECT_GT(line + edge, 3) << label.text << " at " << label.x << ", " << label.y;
            // A glyph of whole pixels alone would have no mixed colours, so this tells the
            // TrueType face from the pixel font.
            EXPECT_GT(edge, 0) << label.text << ": anti-aliased";
        }
    }
    const RunResult plain = Run({"SIN(x)*COS(y)*4", "-o", "-", "--format", "svg"});
    EXPECT_EQ(plain.out.find("<text"), std::string::npos);

    // The heights fitted, the labels keep their texts.
    const RunResult low = Run({"x*y/1000", "--ticks", "-o", "-", "--format", "svg"});
    const RunResult fitted = Run({"x*y/1000", "--ticks", "--fit-heights", "-o", "-", "--format", "svg"});
    std::vector<std::string> lowTexts, fittedTexts;
    for (const Label& label : labelsOf(low.out))
        lowTexts.push_back(label.text);
    for (const Label& label : labelsOf(fitted.out))
        fittedTexts.push_back(label.text);
    // x*y/1000 reaches 0.025 at the corners, and steps of 0.01 put a tick at 0.02.
    EXPECT_NE(std::find(fittedTexts.begin(), fittedTexts.end(), "0.02"), fittedTexts.end());
    // Fitting changes how tall the heights are drawn, not their values: a text is either on the
    // unfitted scale too or a decimal one, from a finer step along z.
    for (const std::string& text : fittedTexts)
        EXPECT_TRUE(std::find(lowTexts.begin(), lowTexts.end(), text) != lowTexts.end() ||
                    text.find('.') != std::string::npos)
            << text << ": a label of the same scale";
    // Without this check an option that does nothing could go unseen.
    EXPECT_NE(low.out, fitted.out);
}

// --fine: 400 samples along each axis, drawn as one strip of 5 * 399 * 398 points, plain and
// hidden; without it the same request is drawn at 40 with a warning.
TEST_F(RenderBinary, FineDrawsFourHundredSamplesAlongEachAxis)
{
    const fs::path svg = dir / "fine.svg", png = dir / "fine.png";
    RunResult r = Run({"x*y+SIN(x)", "--fine", "--res", "400", "-o", svg.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::vector<uint8_t> bytes = ReadBytes(svg);
    const SvgDocument document = ReadSvg(std::string(bytes.begin(), bytes.end()));
    ASSERT_EQ(document.paths.size(), 4u);
    // 399 steps along one axis by 2 * 199 strips, five points a cell: 794010 points in one path,
    // so the long line is not cut.
    EXPECT_EQ(PathPixels(document.paths.back()).size(), 5u * 399 * 398);

    r = Run({"x*y+SIN(x)", "--fine", "--hidden", "--res", "400", "-o", png.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(QImage(QString::fromStdString(png.string())).isNull());

    r = Run({"x*y+SIN(x)", "--res", "400", "-o", svg.string()});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(Lines(r.err), std::vector<std::string>{"quorvane-render: warning: resolution 400 is outside 10 to 40; "
                                                     "drawn with 40 (--fine allows up to 400)"});
    const std::vector<uint8_t> coarse = ReadBytes(svg);
    // Drawn with 40 samples: 39 * 38 cells, 7410 points. The count shows that the picture follows
    // the warning.
    EXPECT_EQ(PathPixels(ReadSvg(std::string(coarse.begin(), coarse.end())).paths.back()).size(), 5u * 39 * 38);
}

// Every example of the renderer in the two READMEs runs as written from the repository's
// root, with the status its text gives: 0, or 1 where the formula's evaluation stops.
TEST_F(RenderBinary, ExamplesOfTheReadmesRunAsWritten)
{
    // The path the examples are written with; it is replaced below by the binary under test.
    const std::string renderer = "build/app/quorvane-render";
    int examples = 0;
    for (const char* readme : {"README.md", "app/render/README.md"}) {
        std::ifstream in(fs::path(QUORVANE_SOURCE_DIR) / readme);
        ASSERT_TRUE(in) << readme;
        for (std::string line; std::getline(in, line);) {
            const auto at = line.find(renderer);
            // Only lines indented by four blanks, the code blocks of the READMEs, are run; the
            // path in running text is passed over.
            if (line.rfind("    ", 0) != 0 || at == std::string::npos)
                continue;
            ++examples;
            // The line runs in the test's folder, so its pictures land there. What stands before
            // the path, such as a pipe that feeds it, and the arguments after it are kept.
            const std::string command = "cd " + Quoted(dir.string()) + " && " + line.substr(0, at) +
                                        Quoted(QUORVANE_RENDER_PATH) + line.substr(at + renderer.size()) +
                                        " >/dev/null 2>&1";
            // system returns a wait status and not the exit code, so it is taken apart before it
            // is compared; a run ended by a signal fails.
            const int raw = std::system(command.c_str());
            const int expected = line.find("LN(0-x)") != std::string::npos ? 1 : 0;
            EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == expected) << readme << ": " << line;
        }
    }
    // A change of the READMEs' layout could make the search find nothing, and the loop would pass
    // without one run.
    EXPECT_GE(examples, 15);
}

// The checks and warnings leave the picture as the program draws it.
TEST_F(RenderBinary, WarningsAndQuietLeaveThePictureAlone)
{
    const fs::path loud = dir / "loud.bmp", quiet = dir / "quiet.bmp", same = dir / "same.bmp";
    // -SIN(x)*y is read as (x)*y and 50 samples as 40, so the first run has two warnings. Its
    // bytes have to equal both the quiet run's and those of a request that needs no warning.
    ASSERT_EQ(Run({"-SIN(x)*y", "--res", "50", "-o", loud.string()}).status, 0);
    ASSERT_EQ(Run({"-SIN(x)*y", "--res", "50", "--quiet", "-o", quiet.string()}).status, 0);
    ASSERT_EQ(Run({"x*y", "--res", "40", "-o", same.string()}).status, 0);
    EXPECT_EQ(ReadBytes(loud), ReadBytes(quiet));
    EXPECT_EQ(ReadBytes(loud), ReadBytes(same)) << "-SIN(x)*y is x*y, --res 50 is 40";
}

// The formula hints are warnings like the others: one line each, before the errors, with the
// status and the picture the formula has without them, and none with --quiet.
TEST_F(RenderBinary, FormulaHintsAreWarningsThatLeaveStatusAndPictureAlone)
{
    struct Case {
        std::vector<std::string> args;  // after "-o" and the picture
        int status;
        std::vector<std::string> lines;  // the start of each line of standard error, in order
        const char* samePictureAs;       // a formula the picture is the picture of, or nullptr
    };
    const std::string warning = "quorvane-render: warning: ";
    // A hint tells how the evaluator reads the formula, and the picture proves it: "1+x^2*3" draws
    // what "(1+x^2)*3" draws, and "2x" what "x" draws. Where several warnings come, the one on the
    // resolution is first, then the hints, then what failed in the evaluation, and the error last.
    // --quiet drops the warnings and leaves the errors.
    const Case cases[] = {
        {{"-x^2"},
         0,
         {warning + "-x^2 is read as (-x)^2: a sign in front of the base of \"^\" goes to the base alone, before the "
                    "power; write 0-x^2"},
         "x^2"},
        {{"1+x^2*3"}, 0, {warning + "1+x^2*3 is read as (1+x^2)*3: "}, "(1+x^2)*3"},
        {{"SIN(x))*2"},
         0,
         {warning + "SIN(x))*2 is read as SIN(x): the \")\" at character 7 closes no \"(\""},
         "SIN(x)"},
        {{"2x", "--res", "50"}, 0, {warning + "resolution 50", warning + "2x has no operator between 2 and x"}, "x"},
        {{"x y *"},
         1,
         {warning + "the formula looks like postfix notation, which the infix notation selected cannot compute; give "
                    "--postfix",
          "quorvane-render: parse error: Function contains invalid term."},
         nullptr},
        {{"x*y/4", "--postfix"},
         1,
         {warning + "the formula looks like infix notation, which the postfix notation selected cannot compute; leave "
                    "out --postfix",
          warning + "\"x*y/4\" of nothing at x = -5, y = -5 fails (it is no function the evaluator knows, and "
                    "finds no value to pass on)",
          "quorvane-render: evaluation error: "},
         nullptr},
        {{"pi*x"}, 1, {warning + "pi is no constant: ", "quorvane-render: parse error: "}, nullptr},
        {{"x**2"},
         1,
         {warning + "x**2 is no power: ",
          warning + "\"*\" of -5 at x = -5, y = -5 fails (it takes two operands, and the formula gives it one)",
          "quorvane-render: evaluation error: "},
         nullptr},
        {{"x 2 **", "--postfix"}, 0, {warning + "** takes its argument unchanged: "}, "2"},
        {{"x y *", "--postfix"}, 0, {}, "x y *"},
        {{"tanh(x)"}, 0, {warning + "tanh(x) is read as (x): tanh is no function the evaluator knows, "}, "x"},
        {{"max(x,y)"},
         1,
         {warning + "max(x,y) does not parse at character 6 (\",\"): the language has no functions of two arguments; "
                    "write (x+y+ABS(x-y))/2 (the larger of the two)",
          "quorvane-render: parse error: "},
         nullptr},
        {{"max(x,y)", "--quiet"}, 1, {"quorvane-render: parse error: "}, nullptr},
        {{"-x^2", "--quiet"}, 0, {}, "x^2"},
        {{"x y *", "--quiet"}, 1, {"quorvane-render: parse error: "}, nullptr},
    };
    const fs::path out = dir / "out.bmp", same = dir / "same.bmp";
    for (const Case& c : cases) {
        std::vector<std::string> args = {"-o", out.string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const RunResult r = Run(args);
        const std::string name = c.args[0];
        EXPECT_EQ(r.status, c.status) << name << ": " << r.err;
        const std::vector<std::string> lines = Lines(r.err);
        ASSERT_EQ(lines.size(), c.lines.size()) << name << ": " << r.err;
        for (std::size_t i = 0; i < lines.size(); ++i)
            EXPECT_EQ(lines[i].rfind(c.lines[i], 0), 0u) << name << ": " << lines[i];
        ASSERT_TRUE(fs::exists(out)) << name;
        if (c.samePictureAs != nullptr) {
            // The picture to compare with is drawn with the case's own options after the formula,
            // so "x 2 **" is held against "2" in postfix notation too.
            std::vector<std::string> plain = {"-o", same.string(), c.samePictureAs};
            plain.insert(plain.end(), c.args.begin() + 1, c.args.end());
            // The formula compared with has to be one without an error, or both could be flat
            // meshes and equal for that reason.
            ASSERT_EQ(Run(plain).status, 0) << c.samePictureAs;
            EXPECT_EQ(ReadBytes(out), ReadBytes(same)) << name << " draws " << c.samePictureAs;
        }
        fs::remove(out);
    }
}

// In a batch each hint names the formula's position.
TEST_F(RenderBinary, BatchGivesTheFormulaHintsOfEachFormula)
{
    const fs::path input = dir / "formulas.txt";
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before the renderer reads it.
    std::ofstream(input) << "x*y\n-x^2\nx y *\n";
    // The redirection stands in front of the command, which the shell allows. The first formula is
    // fine and has no line; the third gives its hint and then its error, which makes the status 1.
    const RunResult r = Run({"-", "--res", "10", "-o", (dir / "out/").string()}, "<" + Quoted(input.string()) + " ");
    EXPECT_EQ(r.status, 1) << r.err;
    const std::vector<std::string> lines = Lines(r.err);
    ASSERT_EQ(lines.size(), 3u) << r.err;
    EXPECT_EQ(lines[0].rfind("quorvane-render: formula 2: warning: -x^2 is read as (-x)^2: ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1], "quorvane-render: formula 3: warning: the formula looks like postfix notation, which the infix "
                        "notation selected cannot compute; give --postfix");
    EXPECT_EQ(lines[2], "quorvane-render: formula 3: parse error: Function contains invalid term.");
}

TEST_F(RenderBinary, HelpEndsWithWhereTheFormulaLanguageIsDescribed)
{
    const RunResult r = Run({"--help"});
    EXPECT_EQ(r.status, 0);
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "The formula language: see quorvane-render(1), section FORMULA LANGUAGE, or README.md.");
}

// A batch: a collection of four entries, the second with an error and the third too short to
// hold a formula; and the same formulas on standard input, one a line.
const std::vector<std::string> kEntries = {"z = x*y", "z = x y", "z", "z = SIN(x)*COS(y)"};
// The two blank lines take no position, so the formulas here are 1, 2 and 3. In the collection the
// empty entry keeps its place, and the last formula there is 4.
const std::string kInputLines = "x*y\n\nx y\n   \nSIN(x)*COS(y)\n";

// Every picture of a batch is the file a run of its own writes, byte for byte, with the lines
// that run gives on standard error, each naming the position.
TEST_F(RenderBinary, BatchWritesTheFilesOfOneRunEach)
{
    const fs::path collection = dir / "set.functions";
    quorvane::CCollectionDoc doc;
    doc.SetData(kEntries);
    ASSERT_TRUE(doc.Save(collection.string()));
    const std::string input = (dir / "formulas.txt").string();
    std::ofstream(input) << kInputLines;

    struct Case {
        const char* name;
        std::vector<std::string> source;  // the formulas' source
        std::string shellPrefix;
        std::vector<std::string> options;
        std::vector<std::string> names;     // the pictures, in the order listed
        std::vector<std::string> formulas;  // of each picture
        std::vector<std::string> lines;     // on standard error
    };
    const std::string parseError = "parse error: Function contains invalid term.";
    // A picture is named by its position, a dash and the formula with characters such as *, blanks
    // and parentheses turned into "_": "SIN(x)*COS(y)" at position 4 is 4-SIN_x__COS_y_. The case
    // from standard input warns of its resolution at each formula, since each run of its own
    // would.
    const Case cases[] = {
        {"collection",
         {"--collection", collection.string()},
         "",
         {},
         {"1-x_y.png", "2-x_y.png", "4-SIN_x__COS_y_.png"},
         {"x*y", "x y", "SIN(x)*COS(y)"},
         {"quorvane-render: formula 2: " + kXyHint, "quorvane-render: formula 2: " + parseError,
          "quorvane-render: formula 3: warning: empty formula, skipped"}},
        {"collection as SVG",
         {"--collection", collection.string()},
         "",
         {"--format", "svg", "--res", "12", "--rotate", "20,30,0", "--fit"},
         {"1-x_y.svg", "2-x_y.svg", "4-SIN_x__COS_y_.svg"},
         {"x*y", "x y", "SIN(x)*COS(y)"},
         {"quorvane-render: formula 2: " + kXyHint, "quorvane-render: formula 2: " + parseError,
          "quorvane-render: formula 3: warning: empty formula, skipped"}},
        {"collection with every view option, as SVG",
         {"--collection", collection.string()},
         "",
         {"--format", "svg", "--hidden", "--ticks", "--fit-heights", "--holes", "--fit", "--rotate", "20,30,0"},
         {"1-x_y.svg", "2-x_y.svg", "4-SIN_x__COS_y_.svg"},
         {"x*y", "x y", "SIN(x)*COS(y)"},
         {"quorvane-render: formula 2: " + kXyHint, "quorvane-render: formula 2: " + parseError,
          "quorvane-render: formula 3: warning: empty formula, skipped"}},
        {"collection with the scale and fitted heights",
         {"--collection", collection.string()},
         "",
         {"--ticks", "--fit-heights"},
         {"1-x_y.png", "2-x_y.png", "4-SIN_x__COS_y_.png"},
         {"x*y", "x y", "SIN(x)*COS(y)"},
         {"quorvane-render: formula 2: " + kXyHint, "quorvane-render: formula 2: " + parseError,
          "quorvane-render: formula 3: warning: empty formula, skipped"}},
        {"collection, quiet",
         {"--collection", collection.string()},
         "",
         {"--quiet", "--format", "bmp", "--size", "120x90"},
         {"1-x_y.bmp", "2-x_y.bmp", "4-SIN_x__COS_y_.bmp"},
         {"x*y", "x y", "SIN(x)*COS(y)"},
         {"quorvane-render: formula 2: " + parseError}},
        {"standard input",
         {"-"},
         "<" + Quoted(input) + " ",
         {"--line-colour", "#FF8000", "--res", "50"},
         {"1-x_y.png", "2-x_y.png", "3-SIN_x__COS_y_.png"},
         {"x*y", "x y", "SIN(x)*COS(y)"},
         {"quorvane-render: formula 1: warning: resolution 50 is outside 10 to 40; drawn with 40 (--fine allows up to "
          "400)",
          "quorvane-render: formula 2: warning: resolution 50 is outside 10 to 40; drawn with 40 (--fine allows up to "
          "400)",
          "quorvane-render: formula 2: " + kXyHint, "quorvane-render: formula 2: " + parseError,
          "quorvane-render: formula 3: warning: resolution 50 is outside 10 to 40; drawn with 40 (--fine allows up to "
          "400)"}},
    };
    for (const Case& c : cases) {
        const fs::path out = dir / "batch";
        std::vector<std::string> args = c.source;
        args.push_back("-o");
        // The / at the end says that the output is a folder, which the batch then makes.
        args.push_back(out.string() + "/");
        args.insert(args.end(), c.options.begin(), c.options.end());
        const RunResult r = Run(args, c.shellPrefix);
        EXPECT_EQ(r.status, 1) << c.name << ": " << r.err;
        EXPECT_EQ(Lines(r.err), c.lines) << c.name;
        std::vector<std::string> listed;
        for (const std::string& name : c.names)
            listed.push_back(out.string() + "/" + name);
        EXPECT_EQ(Lines(r.out), listed) << c.name;
        // Counting the entries finds staging files and pictures of skipped formulas that the list
        // does not name.
        EXPECT_EQ(static_cast<size_t>(std::distance(fs::directory_iterator(out), fs::directory_iterator())),
                  c.names.size())
            << c.name << ": nothing else written";

        for (size_t i = 0; i < c.names.size(); ++i) {
            // The extension is taken from the batch's file, so it agrees with a --format among the
            // options.
            const fs::path single = dir / ("single" + fs::path(c.names[i]).extension().string());
            std::vector<std::string> one = {c.formulas[i], "-o", single.string()};
            one.insert(one.end(), c.options.begin(), c.options.end());
            const RunResult own = Run(one);
            EXPECT_EQ(own.status, c.formulas[i] == "x y" ? 1 : 0) << c.name << " " << c.names[i];
            for (const std::string& line : Lines(own.err)) {
                // 17 is the length of "quorvane-render: ", which the batch follows with the
                // formula's position. One character of the name is the whole position, as there
                // are fewer than ten formulas.
                const std::string named =
                    "quorvane-render: formula " + c.names[i].substr(0, 1) + ": " + line.substr(17);
                EXPECT_NE(std::find(c.lines.begin(), c.lines.end(), named), c.lines.end()) << c.name << ": " << line;
            }
            EXPECT_FALSE(ReadBytes(single).empty()) << c.name;
            EXPECT_TRUE(ReadBytes(single) == ReadBytes(out / c.names[i])) << c.name << " " << c.names[i];
            fs::remove(single);
        }
        // The next case counts the files of the same folder, so it has to start without them.
        fs::remove_all(out);
    }
}

// A batch takes --holes like a single run: a formula that fails somewhere is a warning then,
// and the batch exits with 0.
TEST_F(RenderBinary, BatchWithHolesWarnsOfFailedPointsAndExitsWithZero)
{
    const std::string input = (dir / "formulas.txt").string();
    std::ofstream(input) << "LN(x)\nx*y\n";
    const fs::path out = dir / "batch";
    RunResult r = Run({"-", "-o", out.string() + "/", "--holes"}, "<" + Quoted(input) + " ");
    EXPECT_EQ(r.status, 0) << r.err;
    // LN fails for the 15 of 30 columns with x below 0, 450 points. The first line names the
    // operation that failed, the second the number of points.
    EXPECT_EQ(Lines(r.err), (std::vector<std::string>{"quorvane-render: formula 1: warning: LN of -5 at x = -5, y = -5 "
                                                      "fails (a logarithm needs a number above 0)",
                                                      "quorvane-render: formula 1: warning: Function contains stack "
                                                      "error. 450 of 900 points failed, the first at x = -5, y = -5; "
                                                      "they are left out."}));
    fs::remove_all(out);
    // The same input without --holes: now the evaluation stops at the first failed point, which is
    // an error and makes the status 1.
    r = Run({"-", "-o", out.string() + "/"}, "<" + Quoted(input) + " ");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("formula 1: evaluation error:"), std::string::npos) << r.err;
}

TEST_F(RenderBinary, BatchNamesArePaddedToTheCount)
{
    std::string input;
    // Ten formulas are the smallest number that needs two digits.
    for (int i = 1; i <= 10; ++i)
        input += std::to_string(i) + "*x\n";
    const fs::path file = dir / "ten.txt";
    std::ofstream(file) << input;
    const fs::path out = dir / "ten";
    // Without a / at the end the output is taken as a folder only because it already exists; a
    // missing one is refused, as the exit statuses below show.
    fs::create_directory(out);
    const RunResult r =
        Run({"-", "-o", out.string(), "--size", "40x40", "--res", "10"}, "<" + Quoted(file.string()) + " ");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::vector<std::string> listed = Lines(r.out);
    ASSERT_EQ(listed.size(), 10u) << r.out;
    // The 0 in front makes the names sort in the order of the formulas: 01 to 10.
    EXPECT_EQ(listed.front(), (out / "01-1_x.png").string()) << "an existing folder without /";
    EXPECT_EQ(listed.back(), (out / "10-10_x.png").string());
    for (const std::string& path : listed)
        EXPECT_FALSE(QImage(QString::fromStdString(path)).isNull()) << path;
}

TEST_F(RenderBinary, BatchExitStatuses)
{
    const fs::path good = dir / "good.functions", mixed = dir / "mixed.functions", shortFile = dir / "short.functions";
    {
        quorvane::CCollectionDoc doc;
        doc.SetData({"z = x*y", "z = x+y"});
        ASSERT_TRUE(doc.Save(good.string()));
        doc.SetData(kEntries);
        ASSERT_TRUE(doc.Save(mixed.string()));
        std::ofstream(shortFile) << "z = x*y";  // no header
    }
    const fs::path aFile = dir / "picture.png";
    std::ofstream(aFile) << "not a folder";
    const fs::path input = dir / "formulas.txt";
    std::ofstream(input) << kInputLines;
    const fs::path empty = dir / "empty.txt";
    std::ofstream(empty) << "";

    struct Case {
        const char* name;
        std::vector<std::string> args;
        bool fromInput;
        int status;
        int written;       // pictures in the folder afterwards, -1 when there is no folder
        std::string line;  // held by the first line of standard error; empty for none
    };
    const std::string out = (dir / "out").string();
    // -1 goes with status 2: a request refused as a whole is refused before the folder is made. An
    // empty standard input is no error; the folder is made and stays empty. A missing folder is
    // made only with a / at the end, its parents too.
    const Case cases[] = {
        {"every picture written", {"--collection", good.string(), "-o", out + "/"}, false, 0, 2, ""},
        {"a folder made with its parents", {"--collection", good.string(), "-o", out + "/a/b/"}, false, 0, 2, ""},
        {"a formula with an error", {"--collection", mixed.string(), "-o", out + "/"}, false, 1, 3, "formula 2"},
        {"standard input with an error", {"-", "-o", out + "/"}, true, 1, 3, "formula 2"},
        {"nothing on standard input", {"-", "-o", out + "/"}, false, 0, 0, ""},
        {"a missing collection",
         {"--collection", (dir / "none.functions").string(), "-o", out + "/"},
         false,
         2,
         -1,
         "cannot read the collection"},
        {"a file too short for a collection",
         {"--collection", shortFile.string(), "-o", out + "/"},
         false,
         2,
         -1,
         "cannot read the collection"},
        {"the folder is a file",
         {"--collection", good.string(), "-o", aFile.string() + "/"},
         false,
         2,
         -1,
         "is not a folder"},
        {"the folder is a file, without /", {"-", "-o", aFile.string()}, true, 2, -1, "is not a folder"},
        {"a missing folder without /", {"--collection", good.string(), "-o", out}, false, 2, -1, "no folder"},
        {"standard output", {"-", "-o", "-", "--format", "png"}, true, 2, -1, "(try --help)"},
        {"a bad option",
         {"--collection", good.string(), "-o", out + "/", "--res", "many"},
         false,
         2,
         -1,
         "(try --help)"},
        {"a collection and a formula",
         {"--collection", good.string(), "x*y", "-o", out + "/"},
         false,
         2,
         -1,
         "(try --help)"},
    };
    for (const Case& c : cases) {
        // Standard input is set in each case, to the formulas or to an empty file, so no run waits
        // for a terminal.
        const RunResult r = Run(c.args, "<" + Quoted((c.fromInput ? input : empty).string()) + " ");
        EXPECT_EQ(r.status, c.status) << c.name << ": " << r.err;
        if (c.line.empty()) {
            EXPECT_EQ(r.err, "") << c.name;
        } else {
            // at throws when nothing was written, which fails the test instead of reading past the
            // end.
            EXPECT_NE(Lines(r.err).at(0).find(c.line), std::string::npos) << c.name << ": " << r.err;
        }
        if (c.status == 2) {
            EXPECT_EQ(r.out, "") << c.name;
        }
        if (c.written < 0) {
            EXPECT_FALSE(fs::exists(out)) << c.name;
        } else {
            // The argument after "-o" is the folder of the case, which is not always out itself:
            // one case goes two levels deeper.
            const std::string folder = c.args[std::find(c.args.begin(), c.args.end(), "-o") - c.args.begin() + 1];
            ASSERT_TRUE(fs::is_directory(folder)) << c.name;
            EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), c.written) << c.name;
        }
        // Takes away the deeper folders too, so the next case can tell whether it made the folder.
        fs::remove_all(out);
    }
    EXPECT_EQ(ReadBytes(aFile).size(), 12u) << "the file in the folder's place is left alone";
}

// No byte of what the renderer prints can move a terminal's cursor or ring its bell: every
// byte below 0x20 but the line break, and DEL, is escaped.
void ExpectOnlyPrintable(const std::string& text, const std::string& name)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        // char may be signed, and then a byte of UTF-8 text from 0x80 up would be negative and
        // count as below 0x20; as unsigned it passes.
        const auto byte = static_cast<unsigned char>(text[i]);
        EXPECT_FALSE((byte < 0x20 && byte != '\n') || byte == 0x7F)
            << name << ": byte " << int(byte) << " at " << i << " of " << text;
    }
}

// A formula holding ESC, BEL and a tab is drawn as it is, from the command line, a collection
// and standard input, and shown escaped in every message and listed path, with the folder's
// own control characters.
TEST_F(RenderBinary, ControlCharactersOfFormulasAndNamesAreEscaped)
{
    const std::string formula = "FOO\x1B\x07\t(x)";  // an unknown function: read as (x)
    const std::string shown = "FOO\\x1B\\x07\\x09(x) is read as (x)";
    const fs::path collection = dir / "set.functions";
    quorvane::CCollectionDoc doc;
    doc.SetData({"z = " + formula, "z = x y"});
    ASSERT_TRUE(doc.Save(collection.string()));
    const fs::path input = dir / "formulas.txt";
    std::ofstream(input) << formula << "\nx y\n";
    const fs::path plain = dir / "plain.png";
    ASSERT_EQ(Run({"x", "-o", plain.string()}).status, 0);
    // The folder's name holds a sequence that clears a terminal's screen, and a bell; a batch
    // makes the folder under that name and shows it escaped.
    const std::string folder = (dir / "out\x1B[2J\x07").string() + "/";

    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string shellPrefix;
        int status;
        std::string shownInErr;
        std::string shownInOut;
    };
    // In the file's name ESC, BEL, the tab and "(" each become "_", four in a row, and ")" one
    // more: 1-FOO____x_. The batches end with 1 because of their second formula, "x y", not
    // because of the control characters.
    const Case cases[] = {
        {"command line", {formula, "-o", (dir / "one.png").string()}, "", 0, shown, ""},
        {"two formulas", {formula, "x\x1B", "-o", (dir / "one.png").string()}, "", 2, "and 'x\\x1B'", ""},
        {"a folder that is not there", {"x", "-o", folder + "one.png"}, "", 2, "out\\x1B[2J\\x07/one.png", ""},
        {"collection",
         {"--collection", collection.string(), "-o", folder},
         "",
         1,
         "formula 1: warning: " + shown,
         "out\\x1B[2J\\x07/1-FOO____x_.png\n"},
        {"standard input",
         {"-", "-o", folder},
         "<" + Quoted(input.string()) + " ",
         1,
         "formula 1: warning: " + shown,
         "out\\x1B[2J\\x07/1-FOO____x_.png\n"},
    };
    for (const Case& c : cases) {
        const RunResult r = Run(c.args, c.shellPrefix);
        EXPECT_EQ(r.status, c.status) << c.name << ": " << r.err;
        ExpectOnlyPrintable(r.err, c.name);
        ExpectOnlyPrintable(r.out, c.name);
        EXPECT_NE(r.err.find(c.shownInErr), std::string::npos) << c.name << ": " << r.err;
        EXPECT_NE(r.out.find(c.shownInOut), std::string::npos) << c.name << ": " << r.out;
        if (c.status == 1) {
            EXPECT_TRUE(ReadBytes(folder + "1-FOO____x_.png") == ReadBytes(plain)) << c.name << ": drawn as (x)";
            fs::remove_all(folder);
        }
    }
}

// A batch reads its formulas as it draws them: a run of empty entries is one warning, a
// formula beyond the limit and a line that is not UTF-8 are formula errors without a picture,
// and the batch goes on.
TEST_F(RenderBinary, BatchTellsEachFormulaItDoesNotDraw)
{
    const std::string over(1048577, 'x');
    const std::string header(216, ' ');
    const auto body = [](const std::vector<std::string>& entries) {
        std::string bytes;
        for (std::size_t i = 0; i < entries.size(); ++i)
            bytes += (i == 0 ? "" : std::string(1, '\0')) + entries[i];
        return bytes;
    };
    const std::string tooLong = "formula too long: 1048577 bytes, more than the limit of 1048576";
    struct Case {
        const char* name;
        std::string collection;  // the file's bytes, or empty for standard input
        std::string input;
        std::vector<std::string> options;
        int status;
        std::vector<std::string> lines;  // of standard error, after "quorvane-render: "
        std::vector<std::string> names;  // the pictures listed
    };
    const Case cases[] = {
        {"empty entries",
         header + body({"z = x", "", "", "z", "z = x*y", "", "z = 1"}),
         "",
         {},
         0,
         {"formulas 2 to 4: warning: empty formulas, skipped", "formula 6: warning: empty formula, skipped"},
         {"1-x.png", "5-x_y.png", "7-1.png"}},
        {"empty entries, quiet",
         header + body({"z = x", "", "", "z", "z = x*y", "", "z = 1"}),
         "",
         {"--quiet"},
         0,
         {},
         {"1-x.png", "5-x_y.png", "7-1.png"}},
        {"a megabyte of 0 bytes",
         std::string(1 << 20, '\0'),
         "",
         {},
         0,
         {"formulas 1 to 1048361: warning: empty formulas, skipped"},
         {}},
        {"an entry beyond the limit",
         header + body({"z = x", "z = " + over, "z = y"}),
         "",
         {},
         1,
         {"formula 2: " + tooLong},
         {"1-x.png", "3-y.png"}},
        {"lines beyond the limit and not UTF-8",
         "",
         "x\n" + over + "\n\ny*\xE9\nx*y\n",
         {},
         1,
         {"formula 2: formula too long: line 2 has 1048577 bytes, more than the limit of 1048576",
          "formula 3: invalid text: line 4 is not valid UTF-8"},
         {"1-x.png", "4-x_y.png"}},
    };
    const fs::path out = dir / "out";
    for (const Case& c : cases) {
        std::vector<std::string> args = {"-o", out.string() + "/"};
        std::string prefix;
        if (c.collection.empty()) {
            std::ofstream(dir / "input.txt", std::ios::binary) << c.input;
            args.push_back("-");
            prefix = "<" + Quoted((dir / "input.txt").string()) + " ";
        } else {
            // Binary, so that the 0 bytes and the line breaks arrive as given.
            std::ofstream(dir / "set.functions", std::ios::binary) << c.collection;
            args.insert(args.end(), {"--collection", (dir / "set.functions").string()});
        }
        args.insert(args.end(), c.options.begin(), c.options.end());
        const RunResult r = Run(args, prefix);
        EXPECT_EQ(r.status, c.status) << c.name << ": " << r.err;
        std::vector<std::string> lines;
        for (const std::string& line : c.lines)
            lines.push_back("quorvane-render: " + line);
        EXPECT_EQ(Lines(r.err), lines) << c.name;
        std::vector<std::string> listed;
        for (const std::string& name : c.names)
            listed.push_back(out.string() + "/" + name);
        EXPECT_EQ(Lines(r.out), listed) << c.name;
        EXPECT_EQ(static_cast<size_t>(std::distance(fs::directory_iterator(out), fs::directory_iterator())),
                  c.names.size())
            << c.name << ": nothing else written";
        fs::remove_all(out);
    }
}

// A picture that cannot be written makes the batch's status 2, also beside formula errors; the
// other pictures are still written.
TEST_F(RenderBinary, BatchWithAPictureThatCannotBeWrittenExitsWithTwo)
{
    const fs::path input = dir / "formulas.txt";
    std::ofstream(input) << "x*y\nx y\nx+y\n";
    const fs::path out = dir / "out";
    fs::create_directories(out / "1-x_y.png");  // a folder where the first picture goes
    const RunResult r = Run({"-", "-o", out.string()}, "<" + Quoted(input.string()) + " ");
    // The picture that failed outweighs the formula error of the second, which alone would give 1.
    EXPECT_EQ(r.status, 2) << r.err;
    const std::vector<std::string> lines = Lines(r.err);
    ASSERT_EQ(lines.size(), 3u) << r.err;
    // Only the beginning is compared, because the reason after it may be the system's wording.
    EXPECT_EQ(lines[0].rfind("quorvane-render: formula 1: cannot write " + (out / "1-x_y.png").string() + ": ", 0), 0u)
        << lines[0];
    EXPECT_EQ(lines[1], "quorvane-render: formula 2: " + kXyHint);
    EXPECT_EQ(lines[2], "quorvane-render: formula 2: parse error: Function contains invalid term.");
    // The failed picture is missing from the list; the flat mesh of "x y" is in it, since it was
    // written.
    EXPECT_EQ(Lines(r.out), (std::vector<std::string>{(out / "2-x_y.png").string(), (out / "3-x+y.png").string()}));
}

// Without the memory for a picture's bitmap, the renderer says so, writes nothing and exits
// with 2; in a batch every such picture is named.
TEST_F(RenderBinary, NotEnoughMemoryForThePictureIsSaid)
{
    if (quorvane_testing::kSanitizedBuild)
        GTEST_SKIP() << "the sanitizers' shadow memory does not fit under a limit of the address space";
    // ulimit -v counts in KiB, so this is 1024000000 bytes; 16384 * 16384 pixels of 4 bytes are
    // 1073741824.
    const std::string limit = "ulimit -v 1000000; ";  // less than the 1 GiB of one 16384 x 16384 bitmap
    const std::string line = "not enough memory for a 16384 x 16384 picture";
    for (const char* name : {"big.png", "big.bmp"}) {
        const RunResult r = Run({"x*y", "--size", "16384x16384", "-o", (dir / name).string()}, limit);
        EXPECT_EQ(r.status, 2) << name;
        EXPECT_EQ(r.err, "quorvane-render: " + line + "\n") << name;
        EXPECT_FALSE(fs::exists(dir / name)) << name;
    }
    const fs::path input = dir / "formulas.txt";
    std::ofstream(input) << "x*y\nx y\n";
    // The limit ends in a semicolon and holds for the shell that goes on to start the renderer;
    // the redirection after it belongs to the command.
    const RunResult r =
        Run({"-", "--size", "16384x16384", "-o", (dir / "out/").string()}, limit + "<" + Quoted(input.string()) + " ");
    EXPECT_EQ(r.status, 2);
    // Formula 2 does not parse, but no parse error is told: without a bitmap the formula is not
    // built, and only the hint, made from the text, comes before.
    EXPECT_EQ(Lines(r.err),
              (std::vector<std::string>{"quorvane-render: formula 1: " + line, "quorvane-render: formula 2: " + kXyHint,
                                        "quorvane-render: formula 2: " + line}))
        << "nothing is built for a picture that cannot be drawn; the formula's hints are said before";
    EXPECT_EQ(r.out, "");
}

}  // namespace

namespace {

// The files of a folder, by name, with their bytes.
std::map<std::string, std::vector<uint8_t>> FolderFiles(const fs::path& folder)
{
    // The map sorts by name, so two folders compare equal whatever order the system lists them in.
    // A folder among the entries gets no bytes but keeps its name, which covers the one put in a
    // picture's place.
    std::map<std::string, std::vector<uint8_t>> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        files[entry.path().filename().string()] =
            entry.is_regular_file() ? ReadBytes(entry.path()) : std::vector<uint8_t>{};
    return files;
}

}  // namespace

// A batch drawn in several threads writes the files of one thread, byte for byte, lists them
// and tells its messages in the batch's order, and ends with the same status: for formulas that
// draw, fail, are refused or are empty, with every view option, in every format, and with a
// picture that cannot be written. The batch is longer than the pictures that may wait to be
// told, so their order is kept across that window too.
TEST_F(RenderBinary, BatchWithJobsGivesTheFilesMessagesAndStatusOfOneThread)
{
    // Of the 22 entries, 4 are empty. Read as text lines, "x*\xE2\x9C\x93" holds a character the
    // formula language lacks and "y*\xE9" is not UTF-8, so 16 pictures a round are left.
    const std::vector<std::string> formulas = {"x*y",
                                               "x y",
                                               "SIN(x)*COS(y)",
                                               "LN(x)",
                                               "1/x",
                                               "(",
                                               "x*\xE2\x9C\x93",
                                               "",
                                               "y*\xE9",
                                               "SQR(x)*y",
                                               "x^2-y^2",
                                               "",
                                               "\x1B[31mx",
                                               "P*x",
                                               "E^y",
                                               "-x",
                                               "",
                                               "",
                                               "ABS(x)+ABS(y)",
                                               "x/y",
                                               "COS(x*y)*3",
                                               "2^x+y"};
    std::string lines;
    std::vector<std::string> entries;
    // Three rounds give 57 formulas from the lines, 19 a round with the one that is too long, and
    // 66 entries in the collection.
    for (int round = 0; round < 3; ++round) {
        for (const std::string& formula : formulas) {
            lines += formula + "\n";
            // "z" without a formula is an empty entry, which takes a position; an empty line takes
            // none.
            entries.push_back(formula.empty() ? "z" : "z = " + formula);
        }
        lines += std::string(1048577, 'x') + "\n";  // refused: too long
    }
    const fs::path input = dir / "formulas.txt";
    std::ofstream(input, std::ios::binary) << lines;
    const fs::path collection = dir / "set.functions";
    quorvane::CCollectionDoc doc;
    doc.SetData(entries);
    ASSERT_TRUE(doc.Save(collection.string()));
    const std::vector<std::string> fromInput = {"-"};
    const std::vector<std::string> fromCollection = {"--collection", collection.string()};

    struct Case {
        const char* name;
        std::vector<std::string> source;
        std::vector<std::string> options;
        int status;           // of every run
        std::string blocked;  // a folder where this picture goes, or empty
    };
    // A round has 19 numbered lines, so position 20 is the "x*y" that opens the second round, and
    // 20-x_y.png is its picture. That case ends with 2, the others with 1 for their formula
    // errors.
    const Case cases[] = {
        {"plain PNG", fromInput, {"--size", "120x90"}, 1, ""},
        {"holes, ticks and hidden lines", fromInput, {"--holes", "--ticks", "--hidden", "--size", "160x120"}, 1, ""},
        {"SVG with every view option",
         fromCollection,
         {"--format", "svg", "--hidden", "--ticks", "--holes", "--fit-heights", "--fit", "--rotate", "20,30,0"},
         1,
         ""},
        {"quiet fine BMP",
         fromCollection,
         {"--format", "bmp", "--quiet", "--fine", "--res", "60", "--size", "100x80"},
         1,
         ""},
        {"a picture that cannot be written", fromInput, {"--size", "90x60"}, 2, "20-x_y.png"},
    };
    const fs::path out = dir / "out";
    const std::string prefix = "<" + Quoted(input.string()) + " ";
    for (const Case& c : cases) {
        // Each run starts from an empty folder with the blocking folder put back, so the files
        // found afterwards are its own. The options of all runs of a case are the same but for
        // --jobs.
        const auto run = [&](const std::vector<std::string>& jobs, std::map<std::string, std::vector<uint8_t>>& files) {
            fs::remove_all(out);
            fs::create_directories(out);
            if (!c.blocked.empty())
                fs::create_directories(out / c.blocked);
            std::vector<std::string> args = c.source;
            args.insert(args.end(), {"-o", out.string() + "/"});
            args.insert(args.end(), c.options.begin(), c.options.end());
            args.insert(args.end(), jobs.begin(), jobs.end());
            const RunResult r = Run(args, c.source == fromInput ? prefix : "");
            files = FolderFiles(out);
            return r;
        };
        std::map<std::string, std::vector<uint8_t>> oneFiles;
        const RunResult one = run({"--jobs", "1"}, oneFiles);
        EXPECT_EQ(one.status, c.status) << c.name << ": " << one.err;
        // Runs that all failed early would agree with each other too; more than 40 pictures rule
        // that out.
        EXPECT_GT(Lines(one.out).size(), 40u) << c.name;
        EXPECT_GT(oneFiles.size(), 40u) << c.name;
        // The message of the second formula is there with --quiet too, as it is an error.
        EXPECT_NE(one.err.find("formula 2: parse error"), std::string::npos) << c.name;
        // The empty list leaves --jobs out, so the renderer's own choice of threads is tested too.
        for (const std::vector<std::string>& jobs :
             {std::vector<std::string>{"--jobs", "4"}, std::vector<std::string>{"--jobs", "3"},
              std::vector<std::string>{}}) {
            const std::string label = c.name + std::string(" with ") + (jobs.empty() ? "the default" : jobs[1]);
            std::map<std::string, std::vector<uint8_t>> files;
            const RunResult many = run(jobs, files);
            EXPECT_EQ(many.status, one.status) << label << ": " << many.err;
            EXPECT_EQ(many.out, one.out) << label;
            // Equal as a whole text, so messages of one formula may not be mixed with another's or
            // come out of order.
            EXPECT_EQ(many.err, one.err) << label;
            // The number is compared first because a difference there is readable; the bytes
            // themselves are only told equal or not.
            EXPECT_EQ(files.size(), oneFiles.size()) << label;
            EXPECT_TRUE(files == oneFiles) << label << ": the same files, byte for byte";
        }
    }
    fs::remove_all(out);
}
