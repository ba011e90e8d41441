// The label face: its glyphs, its measure, and the one call that draws a label.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "vellumkit/LabelText.h"
#include "vellumkit/gdi.h"

#include "SansFace.h"
#include "TestSupport.h"

using namespace vellumkit;

using vellumkit::test_support::MemoryContext;

namespace {

// The pixels of Text at (0, 0) as rows of '#' (set) and '.' (not), LabelWidth wide.
std::vector<std::string> Art(const std::string& text)
{
    std::vector<std::string> rows(kLabelHeight, std::string(static_cast<std::size_t>(LabelWidth(text)), '.'));
    for (const POINTAPI& p : LabelPixels(text, 0, 0)) {
        EXPECT_GE(p.x, 0) << text;
        EXPECT_LT(p.x, LabelWidth(text)) << text;
        EXPECT_GE(p.y, 0) << text;
        EXPECT_LT(p.y, kLabelHeight) << text;
        if (p.x >= 0 && p.y >= 0 && p.x < LabelWidth(text) && p.y < kLabelHeight)
            rows[static_cast<std::size_t>(p.y)][static_cast<std::size_t>(p.x)] = '#';
    }
    return rows;
}

// A context's pixels as rows: '#' Colour, 'b' BackColour, '.' anything else.
std::vector<std::string> Picture(const MemoryContext& m, int32_t w, int32_t h, uint32_t colour, uint32_t back)
{
    std::vector<std::string> rows;
    for (int32_t y = 0; y < h; ++y) {
        std::string row;
        for (int32_t x = 0; x < w; ++x) {
            const uint32_t p = m.Pixel(x, y);
            row += p == colour ? '#' : p == back ? 'b' : '.';
        }
        rows.push_back(row);
    }
    return rows;
}

constexpr uint32_t kInk = 0x0000FF;    // red, 0x00BBGGRR
constexpr uint32_t kBack = 0xFF0000;   // blue
constexpr uint32_t kPaper = 0x00FF00;  // green: the context before the label

}  // namespace

// Every glyph of the pixel face, as wide as the columns it sets.
TEST(LabelText, EachGlyphOfThePixelFaceIsItsDotMatrix)
{
    struct Case {
        char character;
        std::array<const char*, 7> rows;
    };
    const Case cases[] = {
        {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
        {'1', {".#.", "##.", ".#.", ".#.", ".#.", ".#.", "###"}},
        {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
        {'3', {"#####", "...#.", "..#..", "...#.", "....#", "#...#", ".###."}},
        {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
        {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
        {'6', {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."}},
        {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
        {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
        {'9', {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."}},
        {'.', {"..", "..", "..", "..", "..", "##", "##"}},
        {'-', {"...", "...", "...", "###", "...", "...", "..."}},
        {'+', {".....", "..#..", "..#..", "#####", "..#..", "..#..", "....."}},
        {'e', {".....", ".....", ".###.", "#...#", "#####", "#....", ".###."}},
        {'x', {".....", ".....", "#...#", ".#.#.", "..#..", ".#.#.", "#...#"}},
        {'y', {".....", ".....", "#...#", "#...#", ".####", "....#", ".###."}},
        {'z', {".....", ".....", "#####", "...#.", "..#..", ".#...", "#####"}},
    };
    for (const Case& c : cases) {
        const std::string text(1, c.character);
        EXPECT_EQ(Art(text), std::vector<std::string>(c.rows.begin(), c.rows.end())) << text;
    }
}

TEST(LabelText, WidthsAddTheGlyphsWithOneBlankColumnBetween)
{
    struct Case {
        const char* text;
        int32_t width;
        const char* what;
    };
    const Case cases[] = {
        {"", 0, "nothing"},
        {"0", 5, "a full glyph"},
        {"1", 3, "a narrow glyph"},
        {".", 2, "the narrowest glyph"},
        {"-0.5", 3 + 1 + 5 + 1 + 2 + 1 + 5, "a blank column after each but the last"},
        {"?", 5, "no glyph: a blank cell"},
        {"??", 5 + 1 + 5, "blank cells are spaced as glyphs"},
        {"1e+05", 3 + 1 + 5 + 1 + 5 + 1 + 5 + 1 + 5, "the exponent form"},
        {"xyz", 5 + 1 + 5 + 1 + 5, "the axes' names"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LabelWidth(c.text), c.width) << c.what;
        EXPECT_EQ(LabelWidth(c.text, LF_Pixel), c.width) << c.what;
        EXPECT_EQ(LabelWidth(c.text, static_cast<LabelFace>(99)), c.width) << c.what << ": an unknown face";
    }
    EXPECT_EQ(LabelHeight(), 7);
    EXPECT_EQ(LabelHeight(LF_Pixel), kLabelHeight);
    EXPECT_EQ(LabelHeight(static_cast<LabelFace>(99)), kLabelHeight);
}

TEST(LabelText, PixelsFollowEachOtherWithABlankColumnAndMoveWithTheCorner)
{
    // "-1": the minus (3 wide), one blank column, the one (3 wide).
    EXPECT_EQ(Art("-1"),
              (std::vector<std::string>{".....#.", "....##.", ".....#.", "###..#.", ".....#.", ".....#.", "....###"}));
    // A character without a glyph sets nothing and takes its cell.
    EXPECT_TRUE(LabelPixels("?", 0, 0).empty());
    EXPECT_EQ(Art("?1"), (std::vector<std::string>{".......#.", "......##.", ".......#.", ".......#.", ".......#.",
                                                   ".......#.", "......###"}));
    // At another corner the same pixels, moved and in the same order.
    const std::vector<POINTAPI> atOrigin = LabelPixels("-0.5", 0, 0);
    const std::vector<POINTAPI> moved = LabelPixels("-0.5", -7, 30);
    ASSERT_EQ(moved.size(), atOrigin.size());
    for (std::size_t i = 0; i < moved.size(); ++i)
        EXPECT_EQ(moved[i], (POINTAPI{atOrigin[i].x - 7, atOrigin[i].y + 30})) << i;
}

// The box one pixel wider all round in the back colour, the text over it in its colour, and
// nothing else touched.
TEST(LabelText, DrawingPaintsTheWiderBoxThenTheText)
{
    MemoryContext m(11, 11, kPaper);
    DrawLabelText(m.dc, 2, 2, "-1", kInk, kBack);
    EXPECT_EQ(Picture(m, 11, 11, kInk, kBack), (std::vector<std::string>{
                                                   "...........",
                                                   ".bbbbbbbbb.",
                                                   ".bbbbbb#bb.",
                                                   ".bbbbb##bb.",
                                                   ".bbbbbb#bb.",
                                                   ".b###bb#bb.",
                                                   ".bbbbbb#bb.",
                                                   ".bbbbbb#bb.",
                                                   ".bbbbb###b.",
                                                   ".bbbbbbbbb.",
                                                   "...........",
                                               }));
}

TEST(LabelText, DrawingLeavesOutWhatFallsOutsideTheContext)
{
    struct Case {
        int32_t left, top;
        const char* what;
    };
    const Case cases[] = {
        {-3, 1, "past the left edge"},
        {4, -5, "past the top edge"},
        {6, 6, "past the bottom right corner"},
        {-40, -40, "wholly outside"},
    };
    for (const Case& c : cases) {
        MemoryContext m(9, 9, kPaper);
        DrawLabelText(m.dc, c.left, c.top, "10", kInk, kBack);
        // What lands inside is what a context large enough shows there.
        MemoryContext large(60, 60, kPaper);
        DrawLabelText(large.dc, c.left + 40, c.top + 40, "10", kInk, kBack);
        for (int32_t y = 0; y < 9; ++y)
            for (int32_t x = 0; x < 9; ++x)
                ASSERT_EQ(m.Pixel(x, y), large.Pixel(x + 40, y + 40)) << c.what << " at " << x << ", " << y;
    }
    DrawLabelText(0, 0, 0, "10", kInk, kBack);  // a bad context: nothing, and no failure
}

TEST(LabelText, DrawingLeavesNoObjectBehind)
{
    MemoryContext m(20, 12);
    gdi::ScopedRecorder recorder;
    DrawLabelText(m.dc, 1, 1, "0.5", kInk, kBack);
    const std::vector<gdi::RecordedCall> made = recorder.Calls("CreateSolidBrush");
    const std::vector<gdi::RecordedCall> deleted = recorder.Calls("DeleteObject");
    ASSERT_EQ(made.size(), 1u);
    ASSERT_EQ(deleted.size(), 1u);
    ASSERT_FALSE(deleted[0].Args.empty());
    EXPECT_EQ(deleted[0].Args[0], made[0].Result);
    EXPECT_EQ(deleted[0].Result, 1);
    EXPECT_EQ(recorder.Calls("SetPixel").size(), LabelPixels("0.5", 1, 1).size());
}

// --- The TrueType face ------------------------------------------------------------------

namespace {

// Sets VELLUMKIT_LABEL_FACE (or clears it) and forgets the face for the life of the fixture.
class FaceFile {
public:
    explicit FaceFile(const char* file)
    {
        if (const char* was = std::getenv("VELLUMKIT_LABEL_FACE"))
            m_Was = was;
        if (file)
            ::setenv("VELLUMKIT_LABEL_FACE", file, 1);
        else
            ::unsetenv("VELLUMKIT_LABEL_FACE");
        sansface::Forget();
    }
    ~FaceFile()
    {
        if (m_Was)
            ::setenv("VELLUMKIT_LABEL_FACE", m_Was->c_str(), 1);
        else
            ::unsetenv("VELLUMKIT_LABEL_FACE");
        sansface::Forget();
    }

private:
    std::optional<std::string> m_Was;
};

// The rows from the first to the last a drawn label inks, and whether all its ink lies in its
// box; the context is kPaper, the box kBack.
struct Ink {
    int32_t top = -1, bottom = -1, inked = 0, between = 0, full = 0;
    bool outside = false;
};
Ink InkOf(const MemoryContext& m, int32_t w, int32_t h, int32_t left, int32_t top, int32_t width, int32_t height)
{
    Ink ink;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const uint32_t p = m.Pixel(x, y);
            if (p == kPaper || p == kBack)
                continue;
            ++ink.inked;
            ink.full += p == kInk;
            // Red over blue: only the red and blue channels, summing to 255 give or take rounding.
            const uint32_t red = p & 0xFF, green = (p >> 8) & 0xFF, blue = (p >> 16) & 0xFF;
            ink.between += p != kInk && green == 0 && red + blue >= 254 && red + blue <= 256;
            ink.outside = ink.outside || x < left || y < top || x >= left + width || y >= top + height;
            if (ink.top < 0)
                ink.top = y;
            ink.bottom = y;
        }
    return ink;
}

}  // namespace

TEST(LabelSize, FollowsTheShorterSideOfThePicture)
{
    struct Case {
        int32_t width, height, size;
    };
    const Case cases[] = {
        {457, 455, 11}, {455, 457, 11}, {300, 300, 9}, {1600, 1600, 39}, {1600, 300, 9}, {910, 910, 22},
        {475, 476, 11}, {496, 496, 12}, {100, 100, 9}, {0, 0, 9},        {-5, 800, 9},   {4000, 800, 19},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LabelPixelSize(c.width, c.height), c.size) << c.width << " x " << c.height;
}

// The box follows the size: the face's ascent and descent at the picture's size, and a digit's
// ink about three quarters of the size high, on the baseline, inside the box.
TEST(LabelSans, ALabelsHeightFollowsThePicture)
{
    FaceFile file(nullptr);
    ASSERT_TRUE(SansFaceFound()) << "fonts-dejavu-core is installed";
    struct Case {
        int32_t width, height;
        int32_t size, boxHeight, ascent, digitRows;
    };
    const Case cases[] = {
        {457, 455, 11, 14, 11, 8},
        {300, 300, 9, 12, 9, 7},
        {1600, 1600, 39, 47, 37, 29},
    };
    for (const Case& c : cases) {
        const int32_t size = LabelPixelSize(c.width, c.height);
        EXPECT_EQ(size, c.size);
        EXPECT_EQ(LabelHeight(LF_Sans, size), c.boxHeight) << size;
        EXPECT_EQ(LabelAscent(LF_Sans, size), c.ascent) << size;
        const int32_t width = LabelWidth("10", LF_Sans, size);
        EXPECT_GT(width, size) << "two digits";
        EXPECT_LT(width, 2 * size) << "two digits";
        MemoryContext m(width + 10, c.boxHeight + 10, kPaper);
        DrawLabelText(m.dc, 5, 5, "10", kInk, kBack, LF_Sans, size);
        const Ink ink = InkOf(m, width + 10, c.boxHeight + 10, 5, 5, width, c.boxHeight);
        EXPECT_FALSE(ink.outside) << size;
        EXPECT_EQ(ink.bottom, 5 + c.ascent - 1) << size << ": digits sit on the baseline";
        EXPECT_EQ(ink.bottom - ink.top + 1, c.digitRows) << size;
        // The box one pixel wider all round.
        EXPECT_EQ(m.Pixel(4, 4), kBack);
        EXPECT_EQ(m.Pixel(5 + width, 5 + c.boxHeight), kBack);
        EXPECT_EQ(m.Pixel(3, 4), kPaper);
        EXPECT_EQ(m.Pixel(6 + width, 6 + c.boxHeight), kPaper);
    }
}

// The glyphs are anti-aliased: their edges mix the line colour into the back colour.
TEST(LabelSans, GlyphsAreAntiAliased)
{
    FaceFile file(nullptr);
    ASSERT_TRUE(SansFaceFound());
    struct Case {
        const char* text;
        bool whole;  // some pixel covered whole (a straight stem or bar)
    };
    const Case cases[] = {{"x", false}, {"y", false}, {"-0.25", true}, {"2e+307", true}, {"z", true}, {"10", true}};
    for (const Case& c : cases) {
        const char* text = c.text;
        const int32_t width = LabelWidth(text, LF_Sans, 11), height = LabelHeight(LF_Sans, 11);
        MemoryContext m(width + 4, height + 4, kPaper);
        DrawLabelText(m.dc, 2, 2, text, kInk, kBack, LF_Sans, 11);
        const Ink ink = InkOf(m, width + 4, height + 4, 2, 2, width, height);
        EXPECT_FALSE(ink.outside) << text;
        EXPECT_GT(ink.between, 0) << text << ": pixels between the two colours";
        EXPECT_EQ(ink.inked, ink.between + ink.full) << text << ": nothing but the two colours mixed";
        EXPECT_EQ(ink.full > 0, c.whole) << text << ": pixels the glyphs cover whole";
    }
    // Its width is its ink's: the first and the last column of the box are inked.
    const int32_t width = LabelWidth("10", LF_Sans, 20), height = LabelHeight(LF_Sans, 20);
    MemoryContext m(width, height, kPaper);
    DrawLabelText(m.dc, 0, 0, "10", kInk, kBack, LF_Sans, 20);
    bool first = false, last = false;
    for (int32_t y = 0; y < height; ++y) {
        first = first || m.Pixel(0, y) != kBack;
        last = last || m.Pixel(width - 1, y) != kBack;
    }
    EXPECT_TRUE(first);
    EXPECT_TRUE(last);
    EXPECT_GT(LabelWidth("100", LF_Sans, 20), width);
}

// Without a face file the sans face is the pixel face: measured and drawn alike.
TEST(LabelSans, WithoutAFaceFileItIsThePixelFace)
{
    for (const char* file : {"", "/nonexistent/DejaVuSans.ttf"}) {
        FaceFile none(file);
        EXPECT_FALSE(SansFaceFound()) << file;
        EXPECT_EQ(DrawnFace(LF_Sans), LF_Pixel) << file;
        EXPECT_EQ(LabelHeight(LF_Sans, 39), kLabelHeight);
        EXPECT_EQ(LabelAscent(LF_Sans, 39), kLabelHeight);
        EXPECT_EQ(LabelWidth("-0.5", LF_Sans, 39), LabelWidth("-0.5"));
        MemoryContext sans(30, 12, kPaper), pixel(30, 12, kPaper);
        DrawLabelText(sans.dc, 2, 2, "-0.5", kInk, kBack, LF_Sans, 39);
        DrawLabelText(pixel.dc, 2, 2, "-0.5", kInk, kBack, LF_Pixel);
        EXPECT_EQ(sans.Pixels(), pixel.Pixels()) << file;
    }
    FaceFile named("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    EXPECT_TRUE(SansFaceFound()) << "the face at the file named";
    EXPECT_EQ(DrawnFace(LF_Sans), LF_Sans);
}

// The face is opened once, by the first label that needs it; pixel labels open none.
TEST(LabelSans, TheFaceIsOpenedOnlyForALabelInIt)
{
    FaceFile file(nullptr);
    const int32_t before = sansface::Opens();
    MemoryContext m(40, 20, kPaper);
    DrawLabelText(m.dc, 1, 1, "-0.5", kInk, kBack, LF_Pixel);
    DrawLabelText(m.dc, 1, 1, "-0.5", kInk, kBack, static_cast<LabelFace>(99));
    EXPECT_EQ(LabelWidth("10"), 9);
    EXPECT_EQ(LabelHeight(), kLabelHeight);
    EXPECT_EQ(sansface::Opens(), before) << "no face for the pixel face";
    DrawLabelText(m.dc, 1, 1, "-0.5", kInk, kBack, LF_Sans, 11);
    EXPECT_EQ(sansface::Opens(), before + 1);
    for (const int32_t size : {9, 11, 39})
        DrawLabelText(m.dc, 1, 1, "2e+307", kInk, kBack, LF_Sans, size);
    EXPECT_EQ(sansface::Opens(), before + 1) << "kept for the process";
}
