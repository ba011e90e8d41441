// The label face: its glyphs, its measure, and the one call that draws a label.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "vellumkit/LabelText.h"
#include "vellumkit/gdi.h"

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
