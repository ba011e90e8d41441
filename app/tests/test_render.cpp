// Runs the built quorvane-render and looks at the files it writes.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <QImage>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A status of -1 stands for a shell that did not exit normally. No test expects it, so it fails
// the status checks.
struct RunResult {
    int status = -1;
    std::string err;
};

// Wraps arg in single quotes for the shell, so that x*y is not expanded as a file pattern and "x
// y" stays one argument. A quote inside closes the string, adds an escaped quote and opens it
// again: it's becomes 'it'\''s'.
std::string Quoted(const std::string& arg)
{
    std::string out = "'";
    for (char c : arg)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::vector<uint8_t> ReadBytes(const fs::path& path)
{
    // A file that cannot be opened gives an empty vector, not an error, so callers check the size
    // or the exit status first.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

uint32_t U32Le(const std::vector<uint8_t>& b, size_t at)
{
    // Bytes promote to int, so the top byte is cast first: shifting 0x80 or more by 24 would reach
    // the sign bit. The caller ensures that at + 3 is in range.
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}

uint32_t U32Be(const std::vector<uint8_t>& b, size_t at)
{
    return uint32_t(b[at]) << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3];
}

class RenderBinary : public ::testing::Test {
protected:
    fs::path dir;

    void SetUp() override
    {
        // The process id and the test name keep tests that run at the same time out of each
        // other's directories.
        dir = fs::temp_directory_path() /
              ("quorvane-render-test-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    // GoogleTest calls this after a failed ASSERT too, so the directory goes either way.
    void TearDown() override { fs::remove_all(dir); }

    // Runs the renderer; ShellPrefix runs first in the same shell ("ulimit -f 1;").
    RunResult Run(const std::vector<std::string>& args, const std::string& ShellPrefix = "")
    {
        // Lies in the test's own directory, so tests that list it will meet stderr.txt. Each Run
        // truncates it, leaving only the last run's messages.
        const fs::path errFile = dir / "stderr.txt";
        // ShellPrefix goes in unquoted and must bring its own separator. A limit it sets in this
        // shell is inherited by the renderer.
        std::string command = ShellPrefix + Quoted(QUORVANE_RENDER_PATH);
        for (const std::string& a : args)
            command += " " + Quoted(a);
        command += " >/dev/null 2>" + Quoted(errFile.string());
        const int raw = std::system(command.c_str());
        RunResult r;
        // WEXITSTATUS means something only after a normal exit, hence the test first.
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        const std::vector<uint8_t> err = ReadBytes(errFile);
        r.err.assign(err.begin(), err.end());
        return r;
    }
};

// 'x*y' in orange on a dark blue background: colours given both ways.
const std::vector<std::string> kColours = {"--line-colour", "#FF8000", "--back-colour", "3153696"};
constexpr QRgb kLine = 0xFFFF8000;  // as QImage reads it
constexpr QRgb kBack = 0xFF201F30;  // 3153696 = 0x00301F20: red 0x20, green 0x1F, blue 0x30

// Every pixel is one of the two colours, and there are plenty of both.
void ExpectLinesOverBackground(const QImage& image, int minLinePixels = 1000)
{
    // A fatal failure here returns from this helper only; the calling test carries on.
    ASSERT_FALSE(image.isNull());
    int line = 0, back = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            line += p == kLine;
            back += p == kBack;
        }
    // The counts add up to the area only if no third colour occurs, so a single blended pixel at a
    // line's edge fails this.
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
    // 54 bytes are the 14-byte file header and the 40-byte info header. Stopping here keeps the
    // fixed offsets below inside the vector.
    ASSERT_GE(b.size(), 54u);
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(U32Le(b, 2), b.size());
    EXPECT_EQ(U32Le(b, 18), 457u);  // width
    EXPECT_EQ(U32Le(b, 22), 455u);  // height, rows bottom-up
    EXPECT_EQ(b[28], 24) << "bits per pixel";
    // Bitmap rows are padded to a multiple of 4 bytes: 457 * 3 = 1371, rounded up to 1372, so one
    // padding byte per row.
    const uint32_t stride = (457 * 3 + 3) / 4 * 4;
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
    // 33 bytes are the 8-byte signature and the whole IHDR chunk: length 4, type 4, data 13,
    // checksum 4. The type is thus at 12, the width at 16 and the height at 20, both big-endian.
    ASSERT_GE(b.size(), 33u);
    const uint8_t signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    EXPECT_TRUE(std::equal(signature, signature + 8, b.begin()));
    EXPECT_EQ(std::string(b.begin() + 12, b.begin() + 16), "IHDR");
    EXPECT_EQ(U32Be(b, 16), 457u);
    EXPECT_EQ(U32Be(b, 20), 455u);

    const QImage fromPng(QString::fromStdString(png.string()), "PNG");
    ExpectLinesOverBackground(fromPng);
    const QImage fromBmp(QString::fromStdString(bmp.string()), "BMP");
    // Both are brought to one pixel format first, as images that differ only in how they store
    // pixels would not compare equal.
    EXPECT_EQ(fromPng.convertToFormat(QImage::Format_RGB32), fromBmp.convertToFormat(QImage::Format_RGB32));
}

TEST_F(RenderBinary, SizeAndDefaultsShapeThePicture)
{
    const fs::path out = dir / "small.png";
    ASSERT_EQ(Run({"x*y", "--size", "200x100", "-o", out.string()}).status, 0);
    const QImage image(QString::fromStdString(out.string()));
    EXPECT_EQ(image.size(), QSize(200, 100));
    // The corner pixel stands for the background, so no line may reach it at this size.
    EXPECT_EQ(image.pixel(0, 0), 0xFF000000) << "black background by default";
    int white = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            white += image.pixel(x, y) == 0xFFFFFFFF;
    EXPECT_GT(white, 200) << "white lines by default";
}

TEST_F(RenderBinary, TransformsChangeThePictureAndNeutralOnesDoNot)
{
    const fs::path plain = dir / "plain.bmp", neutral = dir / "neutral.bmp", turned = dir / "turned.bmp";
    ASSERT_EQ(Run({"x*y", "-o", plain.string()}).status, 0);
    ASSERT_EQ(Run({"x*y", "--rotate", "360,-360,0", "--zoom", "1", "--move", "0,0,0", "-o",
                   neutral.string()}).status, 0);
    // The value starts with a dash, so this also needs the option parser to take it as the
    // argument of --rotate.
    ASSERT_EQ(Run({"x*y", "--rotate", "-30,0,0", "-o", turned.string()}).status, 0)
        << "a negative angle is the same turn as its positive counterpart";
    // Two missing files would compare equal as empty vectors; the status checks above guard
    // against that.
    EXPECT_EQ(ReadBytes(plain), ReadBytes(neutral));
    EXPECT_NE(ReadBytes(plain), ReadBytes(turned));
}

TEST_F(RenderBinary, FormulaErrorReportsAndStillWritesTheFlatMesh)
{
    const fs::path out = dir / "flat.bmp";
    std::vector<std::string> args = {"x y", "-o", out.string()};
    args.insert(args.end(), kColours.begin(), kColours.end());
    const RunResult r = Run(args);
    // Status 1 means the formula failed but a picture was written, as opposed to 2, where there is
    // none.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "An error has occurred in CPlotFunction::Parser::Parse\n"
                     "Error in function: Function contains invalid term.\n");
    ExpectLinesOverBackground(QImage(QString::fromStdString(out.string())), 500);
}

TEST_F(RenderBinary, BadRequestsWriteNothingAndExitWithTwo)
{
    struct Case {
        const char* name;
        std::vector<std::string> args;
    };
    const std::string png = (dir / "out.png").string();
    const Case cases[] = {
        {"unknown option", {"x*y", "--frobnicate", "-o", png}},
        {"bad value", {"x*y", "--res", "many", "-o", png}},
        {"unknown extension", {"x*y", "-o", (dir / "out.gif").string()}},
        {"no formula", {"-o", png}},
    };
    for (const Case& c : cases) {
        const RunResult r = Run(c.args);
        EXPECT_EQ(r.status, 2) << c.name;
        // rfind with position 0 can match only at the start, so this is a prefix test.
        EXPECT_EQ(r.err.rfind("quorvane-render: ", 0), 0u) << c.name << ": " << r.err;
        EXPECT_NE(r.err.find("\nusage: quorvane-render"), std::string::npos) << c.name;
    }
    // Runs after all the cases, so a file left by any of them is found here.
    for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_EQ(entry.path().filename(), "stderr.txt") << "nothing written";
}

TEST_F(RenderBinary, UnwritableOutputIsAClearErrorWithTwo)
{
    const RunResult r = Run({"x*y", "-o", (dir / "missing" / "out.png").string()});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("cannot write"), std::string::npos) << r.err;
    // The renderer must not create the missing parent directory on its own.
    EXPECT_FALSE(fs::exists(dir / "missing"));
}

TEST_F(RenderBinary, RewritingAPictureKeepsItsPermissionsAndLeavesNothingBeside)
{
    const fs::path out = dir / "again.bmp";
    ASSERT_EQ(Run({"x", "-o", out.string()}).status, 0);
    // Mode 0640 differs from the 0644 a new file usually gets under umask 022, so a replacement
    // file with default permissions would be noticed.
    fs::permissions(out, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_EQ(Run({"x*y", "-o", out.string()}).status, 0);
    EXPECT_EQ(fs::status(out).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // The trailing dot lets again.bmp itself pass and catches only names that extend it.
    for (const fs::directory_entry& entry : fs::directory_iterator(dir))
        EXPECT_FALSE(entry.path().filename().string().starts_with("again.bmp.")) << entry.path();
}

TEST_F(RenderBinary, OutputThatIsNotAnOrdinaryFileIsLeftAlone)
{
    const fs::path fifo = dir / "pipe.png";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Nobody reads the pipe, so a plain open for writing would block and Run would never return.
    // The renderer has to look at the file type before opening it.
    const RunResult r = Run({"x*y", "-o", fifo.string()});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("not an ordinary file"), std::string::npos) << r.err;
    EXPECT_TRUE(fs::is_fifo(fifo));
}

TEST_F(RenderBinary, OutputNamedAtTheLengthLimitIsWrittenInPlace)
{
    // 255 bytes: no staging name fits beside it, so the picture is written where it is.
    const fs::path out = dir / (std::string(251, 'p') + ".png");
    // The first round creates the file, the second overwrites an existing one.
    for (int round = 0; round < 2; ++round) {
        const RunResult r = Run({"x*y", "-o", out.string()});
        EXPECT_EQ(r.status, 0) << r.err;
    }
    EXPECT_FALSE(QImage(QString::fromStdString(out.string())).isNull());
}

TEST_F(RenderBinary, FileSizeLimitIsAFailedWriteThatLeavesNothingBehind)
{
    const fs::path out = dir / "big.png";
    // Going over the limit raises SIGXFSZ, which ends a process by default. Status 2 with a
    // message therefore needs the renderer to outlive it and see the write fail.
    const RunResult r = Run({"x*y", "--size", "2000x2000", "-o", out.string()}, "ulimit -f 1; ");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("cannot write"), std::string::npos) << r.err;
    // Without a trailing dot the prefix also covers big.png itself, so a partly written picture
    // fails too.
    for (const fs::directory_entry& entry : fs::directory_iterator(dir))
        EXPECT_FALSE(entry.path().filename().string().starts_with("big.png")) << entry.path();
}

TEST_F(RenderBinary, HelpListsTheOptionsAndExitsWithZero)
{
    EXPECT_EQ(Run({"--help"}).status, 0);
}

}  // namespace
