/*
 * Measures and draws short labels in one of two faces: a small bitmap face built in here, or a
 * TrueType face whose metrics and coverage come from sansface. DrawLabelText settles the face,
 * measures the text with the same functions callers use, fills the box behind it and then sets the
 * pixels of the text. The measuring functions fall back to the bitmap face's numbers when sansface
 * cannot answer. The bitmap face trims blank side columns, so its text is proportional, and its
 * width and its pixels must be worked out by the same column rule.
 */
#include "vellumkit/LabelText.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "SansFace.h"

#include "vellumkit/gdi.h"

namespace vellumkit {

namespace {

// --- The pixel face ------------------------------------------------------------------

// Rows from the top, 5 bits each, the highest bit the leftmost column.
struct Glyph {
    char character;
    std::array<uint8_t, 7> rows;
};

constexpr Glyph kGlyphs[] = {
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}}, {'-', {0x00, 0x00, 0x00, 0x0E, 0x00, 0x00, 0x00}},
    {'+', {0x00, 0x04, 0x04, 0x1F, 0x04, 0x04, 0x00}}, {'e', {0x00, 0x00, 0x0E, 0x11, 0x1F, 0x10, 0x0E}},
    {'x', {0x00, 0x00, 0x11, 0x0A, 0x04, 0x0A, 0x11}}, {'y', {0x00, 0x00, 0x11, 0x11, 0x0F, 0x01, 0x0E}},
    {'z', {0x00, 0x00, 0x1F, 0x02, 0x04, 0x08, 0x1F}},
};

constexpr int32_t kGlyphColumns = 5;

// A character without an entry gives nullptr, which callers treat as a blank of full width, not as
// an error.
const Glyph* GlyphOf(char c)
{
    for (const Glyph& g : kGlyphs)
        if (g.character == c)
            return &g;
    return nullptr;
}

// The first and last column a glyph sets; a blank glyph takes all five.
void ColumnsOf(const Glyph* g, int32_t& first, int32_t& last)
{
    // OR-ing the rows leaves one bit for each column set anywhere in the glyph: '1' gives 0x04 |
    // 0x0C | 0x0E = 0x0E, so columns 1 to 3.
    uint8_t used = 0;
    if (g)
        for (const uint8_t row : g->rows)
            used |= row;
    if (used == 0) {
        first = 0;
        last = kGlyphColumns - 1;
        return;
    }
    // The bounds start crossed, so the first set column replaces both.
    first = kGlyphColumns;
    last = -1;
    for (int32_t c = 0; c < kGlyphColumns; ++c)
        if (used & (0x10 >> c)) {
            first = std::min(first, c);
            last = std::max(last, c);
        }
}

// Trimmed widths plus one blank column between neighbours, none after the last: "1.5" is 3 + 1 + 2
// + 1 + 5 = 12. Empty text is 0 wide. Must agree with the advance in LabelPixels.
int32_t PixelWidth(const std::string& text)
{
    int32_t width = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        int32_t first = 0, last = 0;
        ColumnsOf(GlyphOf(text[i]), first, last);
        width += last - first + 1 + (i + 1 < text.size() ? 1 : 0);
    }
    return width;
}

void DrawPixelText(hDC context, int32_t left, int32_t top, const std::string& text, uint32_t colour)
{
    for (const POINTAPI& p : LabelPixels(text, left, top))
        gdi::SetPixel(context, p.x, p.y, colour);
}

// --- The TrueType face ----------------------------------------------------------------

constexpr int32_t kDefaultSansSize = 11;

int32_t SansSize(int32_t size) { return size < 1 ? kDefaultSansSize : size; }

uint8_t Mix(uint32_t back, uint32_t ink, uint32_t coverage, int32_t shift)
{
    const uint32_t b = (back >> shift) & 0xFF, i = (ink >> shift) & 0xFF;
    // Adding 127 rounds to nearest; coverage 0 gives back and 255 gives ink exactly.
    return static_cast<uint8_t>((b * (255 - coverage) + i * coverage + 127) / 255);
}

// Coverage in sixteen levels, the nearest, full only where the glyph covers the pixel whole: a
// label between the two colours of a plot keeps the picture within a palette of sixteen, half
// the bytes of one of 256 to deflate.
uint32_t SixteenLevels(uint32_t coverage)
{
    // 128 becomes level 8, so 136; 254 would round to level 15 but is held at 14, so 238; 8 and
    // below become 0.
    return coverage >= 255 ? 255 : std::min<uint32_t>(14, (coverage * 15 + 127) / 255) * 17;
}

void DrawSansText(hDC context, int32_t left, int32_t top, const std::string& text, int32_t size, uint32_t colour,
                  uint32_t backColour)
{
    sansface::Layout layout;
    if (!sansface::Lay(text, SansSize(size), layout))
        return;
    for (int32_t y = 0; y < layout.Height; ++y)
        for (int32_t x = 0; x < layout.Width; ++x) {
            // Coverage is stored row by row; the cast makes the index arithmetic size_t rather
            // than int32_t.
            const uint32_t coverage = SixteenLevels(layout.Coverage[static_cast<std::size_t>(y) * layout.Width + x]);
            if (coverage == 0)
                continue;
            // Blends with the given background and never reads the picture, so backColour must be
            // the colour already under the text.
            const uint32_t mixed = Mix(backColour, colour, coverage, 0) |
                                   static_cast<uint32_t>(Mix(backColour, colour, coverage, 8)) << 8 |
                                   static_cast<uint32_t>(Mix(backColour, colour, coverage, 16)) << 16;
            gdi::SetPixel(context, left + x, top + y, mixed);
        }
}

}  // namespace

int32_t LabelPixelSize(int32_t Width, int32_t Height)
{
    const double shorter = std::min(Width, Height);
    // Scales with the shorter side and never goes under 9: 455 gives 11, 910 gives 22, and 300
    // rounds to 7 and is raised to 9.
    return std::max<int32_t>(9, static_cast<int32_t>(std::lround(11.0 * shorter / 455.0)));
}

bool SansFaceFound() { return sansface::Found(); }

LabelFace DrawnFace(LabelFace Face)
{
    switch (Face) {
    case LF_Sans:
        return sansface::Found() ? LF_Sans : LF_Pixel;
    case LF_Pixel:
    default:
        return LF_Pixel;
    }
}

int32_t LabelWidth(const std::string& Text, LabelFace Face, int32_t Size)
{
    int32_t width = 0;
    switch (Face) {
    case LF_Sans:
        if (sansface::Width(Text, SansSize(Size), width))
            return width;
        // Without a TrueType width the text is measured as the pixel face, where Size has no
        // effect.
        [[fallthrough]];
    case LF_Pixel:
    default:
        return PixelWidth(Text);
    }
}

int32_t LabelHeight(LabelFace Face, int32_t Size)
{
    int32_t ascent = 0, height = 0;
    switch (Face) {
    case LF_Sans:
        if (sansface::Metrics(SansSize(Size), ascent, height))
            return height;
        [[fallthrough]];
    case LF_Pixel:
    default:
        return kLabelHeight;
    }
}

int32_t LabelAscent(LabelFace Face, int32_t Size)
{
    int32_t ascent = 0, height = 0;
    switch (Face) {
    case LF_Sans:
        if (sansface::Metrics(SansSize(Size), ascent, height))
            return ascent;
        [[fallthrough]];
    case LF_Pixel:
    default:
        // The pixel face has no rows below its baseline, so its ascent is its whole height.
        return kLabelHeight;
    }
}

std::vector<POINTAPI> LabelPixels(const std::string& Text, int32_t Left, int32_t Top)
{
    std::vector<POINTAPI> pixels;
    int32_t x = Left;
    for (const char c : Text) {
        const Glyph* g = GlyphOf(c);
        int32_t first = 0, last = 0;
        ColumnsOf(g, first, last);
        // Subtracting first moves the trimmed glyph against x. The row loop indexes the seven rows
        // of a Glyph, so kLabelHeight must not exceed 7.
        if (g)
            for (int32_t r = 0; r < kLabelHeight; ++r)
                for (int32_t col = first; col <= last; ++col)
                    if (g->rows[static_cast<std::size_t>(r)] & (0x10 >> col))
                        pixels.push_back({x + col - first, Top + r});
        // The glyph's width, last - first + 1, plus one blank column; unlisted characters advance
        // too.
        x += last - first + 2;
    }
    return pixels;
}

void DrawLabelText(hDC Context, int32_t Left, int32_t Top, const std::string& Text, uint32_t Colour,
                   uint32_t BackColour, LabelFace Face, int32_t Size)
{
    // Settled before measuring, so that the box and the text are of the same face.
    Face = DrawnFace(Face);
    const RECT box{Left - 1, Top - 1, Left + LabelWidth(Text, Face, Size) + 1, Top + LabelHeight(Face, Size) + 1};
    const gdi::HBRUSH back = gdi::CreateSolidBrush(BackColour);
    // Filled first, because both faces leave the pixels outside their glyphs untouched.
    gdi::FillRect(Context, &box, back);
    gdi::DeleteObject(back);
    switch (Face) {
    case LF_Sans:
        DrawSansText(Context, Left, Top, Text, Size, Colour, BackColour);
        break;
    case LF_Pixel:
    default:
        DrawPixelText(Context, Left, Top, Text, Colour);
        break;
    }
}

}  // namespace vellumkit
