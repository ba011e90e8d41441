#include "vellumkit/LabelText.h"

#include <algorithm>
#include <array>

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
    uint8_t used = 0;
    if (g)
        for (const uint8_t row : g->rows)
            used |= row;
    if (used == 0) {
        first = 0;
        last = kGlyphColumns - 1;
        return;
    }
    first = kGlyphColumns;
    last = -1;
    for (int32_t c = 0; c < kGlyphColumns; ++c)
        if (used & (0x10 >> c)) {
            first = std::min(first, c);
            last = std::max(last, c);
        }
}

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

}  // namespace

int32_t LabelWidth(const std::string& Text, LabelFace Face)
{
    switch (Face) {
    case LF_Pixel:
    default:
        return PixelWidth(Text);
    }
}

int32_t LabelHeight(LabelFace Face)
{
    switch (Face) {
    case LF_Pixel:
    default:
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
        if (g)
            for (int32_t r = 0; r < kLabelHeight; ++r)
                for (int32_t col = first; col <= last; ++col)
                    if (g->rows[static_cast<std::size_t>(r)] & (0x10 >> col))
                        pixels.push_back({x + col - first, Top + r});
        x += last - first + 2;
    }
    return pixels;
}

void DrawLabelText(hDC Context, int32_t Left, int32_t Top, const std::string& Text, uint32_t Colour,
                   uint32_t BackColour, LabelFace Face)
{
    const RECT box{Left - 1, Top - 1, Left + LabelWidth(Text, Face) + 1, Top + LabelHeight(Face) + 1};
    const gdi::HBRUSH back = gdi::CreateSolidBrush(BackColour);
    gdi::FillRect(Context, &box, back);
    gdi::DeleteObject(back);
    switch (Face) {
    case LF_Pixel:
    default:
        DrawPixelText(Context, Left, Top, Text, Colour);
        break;
    }
}

}  // namespace vellumkit
