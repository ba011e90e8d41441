// Pictures: snapshots of bitmaps and windows, written as Windows bitmap files
// or PNG.
#include "gdi_internal.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <cstdio>
#include <cstring>
#include <optional>

namespace vellumkit::gdi {
using namespace detail;

struct Picture::Impl {
    Image image;  // shares the source's pixels until one of them changes
};

namespace {

std::shared_ptr<const Picture::Impl> Snapshot(const Image* image)
{
    if (!image || image->IsNull())
        return nullptr;
    auto impl = std::make_shared<Picture::Impl>();
    impl->image = *image;
    return impl;
}

void PutU16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    PutU16(out, v & 0xFFFFu);
    PutU16(out, v >> 16);
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    if (bytes.empty())
        return false;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

// True when every pixel of the row is a or b.
bool OnlyTwo(const uint32_t* row, int w, uint32_t a, uint32_t b)
{
    int x = 0;
#ifdef __SSE2__
    const __m128i va = _mm_set1_epi32(int(a));
    const __m128i vb = _mm_set1_epi32(int(b));
    __m128i all = _mm_set1_epi32(-1);
    for (; x + 4 <= w; x += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
        all = _mm_and_si128(all, _mm_or_si128(_mm_cmpeq_epi32(p, va), _mm_cmpeq_epi32(p, vb)));
    }
    if (_mm_movemask_epi8(all) != 0xFFFF)
        return false;
#endif
    for (; x < w; ++x)
        if (row[x] != a && row[x] != b)
            return false;
    return true;
}

// One row of a one-bit picture, first pixel in the top bit: 1 where the pixel is `one`, for a
// row that should hold only `one` and `other`. False, with the row's bytes undefined, when it
// holds a third colour.
bool CheckedMonoRow(const uint32_t* row, int w, uint32_t one, uint32_t other, uint8_t* out)
{
    int x = 0;
#ifdef __SSE2__
    static constexpr uint8_t reversed[16] = {0x0, 0x8, 0x4, 0xC, 0x2, 0xA, 0x6, 0xE,
                                             0x1, 0x9, 0x5, 0xD, 0x3, 0xB, 0x7, 0xF};
    const __m128i vOne = _mm_set1_epi32(int(one));
    const __m128i vOther = _mm_set1_epi32(int(other));
    __m128i all = _mm_set1_epi32(-1);
    for (; x + 8 <= w; x += 8) {
        const __m128i p0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
        const __m128i p1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x + 4));
        const __m128i one0 = _mm_cmpeq_epi32(p0, vOne), one1 = _mm_cmpeq_epi32(p1, vOne);
        all = _mm_and_si128(all, _mm_or_si128(one0, _mm_cmpeq_epi32(p0, vOther)));
        all = _mm_and_si128(all, _mm_or_si128(one1, _mm_cmpeq_epi32(p1, vOther)));
        const int low = _mm_movemask_ps(_mm_castsi128_ps(one0));
        const int high = _mm_movemask_ps(_mm_castsi128_ps(one1));
        out[x >> 3] = uint8_t((reversed[low] << 4) | reversed[high]);
    }
    if (_mm_movemask_epi8(all) != 0xFFFF)
        return false;
#endif
    for (; x < w; x += 8) {
        unsigned bits = 0;
        const int n = std::min(8, w - x);
        for (int k = 0; k < n; ++k) {
            const uint32_t p = row[x + k];
            if (p != one && p != other)
                return false;
            bits |= unsigned(p == one) << (7 - k);
        }
        out[x >> 3] = uint8_t(bits);
    }
    return true;
}

// What libpng is told about a picture.
struct PngLayout {
    int width, height;
    int bitDepth;    // 1, 4 or 8
    int colourType;  // PNG_COLOR_TYPE_PALETTE or PNG_COLOR_TYPE_RGB
    int level;       // zlib's compression level
    int strategy;    // and its strategy
    bool rgb32;      // rows of 0xFFRRGGBB words, stored as red, green and blue bytes
};

void AppendPngBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    try {
        out->insert(out->end(), data, data + length);
    } catch (...) {
        png_error(png, "out of memory");
    }
}

void NoFlush(png_structp) {}

// libpng reports a failure by a jump back into this function, so it keeps no object that
// needs a destructor between the jump's target and the library's calls.
bool WritePng(const PngLayout& layout, const std::vector<png_color>& palette, const std::vector<png_const_bytep>& rows,
              std::vector<uint8_t>& out)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_set_write_fn(png, &out, AppendPngBytes, NoFlush);
    png_set_compression_level(png, layout.level);
    png_set_compression_strategy(png, layout.strategy);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_IHDR(png, info, png_uint_32(layout.width), png_uint_32(layout.height), layout.bitDepth, layout.colourType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!palette.empty())
        png_set_PLTE(png, info, palette.data(), int(palette.size()));
    png_write_info(png, info);
    if (layout.rgb32) {
        png_set_bgr(png);  // the words' bytes in memory are blue, green, red, unused
        png_set_filler(png, 0, PNG_FILLER_AFTER);
    }
    for (const png_const_bytep row : rows)
        png_write_row(png, row);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// A picture's pixels as indices into a palette: a bit a pixel for at most two colours, four
// bits for up to 16 (the anti-aliased labels' levels between two colours), a byte for up to 256. Empty (no palette)
// when the picture has more colours.
struct PaletteImage {
    std::vector<uint32_t> palette;  // 0xFFRRGGBB
    int bitDepth = 0;               // 1, 4 or 8
    size_t bytesPerRow = 0;
    std::vector<uint8_t> indices;  // the rows one after another

    const uint8_t* Row(int y) const { return indices.data() + size_t(y) * bytesPerRow; }
};

// ToPalette for a picture of more than two colours (TwoColours takes the others): half a byte
// a pixel for up to 16, high nibble first, a byte for up to 256.
PaletteImage ManyColours(const Image& image)
{
    PaletteImage result;
    const int w = image.Width();
    const int h = image.Height();
    uint32_t colours[256];
    int count = 0;
    // The colours met so far by value, for an anti-aliased picture's hundreds of colours:
    // open addressing over four times as many slots as a palette holds.
    constexpr uint32_t kSlots = 1024;
    uint32_t keys[kSlots];
    int16_t indices[kSlots];
    std::fill(indices, indices + kSlots, int16_t(-1));
    const auto slotOf = [](uint32_t p) { return (p * 2654435761u) >> 22; };  // the top 10 bits
    auto find = [&](uint32_t p) -> int {
        for (uint32_t s = slotOf(p);; s = (s + 1) & (kSlots - 1)) {
            if (indices[s] < 0)
                return -1;
            if (keys[s] == p)
                return indices[s];
        }
    };
    auto add = [&](uint32_t p) {
        uint32_t s = slotOf(p);
        while (indices[s] >= 0)
            s = (s + 1) & (kSlots - 1);
        keys[s] = p;
        indices[s] = int16_t(count);
        colours[count++] = p;
    };
    // Pass 1: the colours. A row holding only the last two colours seen is
    // passed over in one sweep; only other rows are looked at pixel by pixel.
    uint32_t lastA = image.ConstRow(0)[0];
    uint32_t lastB = lastA;
    add(lastA);
    for (int y = 0; y < h; ++y) {
        const uint32_t* row = image.ConstRow(y);
        if (OnlyTwo(row, w, lastA, lastB))
            continue;
        for (int x = 0; x < w; ++x) {
            const uint32_t p = row[x];
            if (p == lastA || p == lastB)
                continue;
            if (find(p) < 0) {
                if (count == 256)
                    return result;  // too many for a palette
                add(p);
            }
            lastB = lastA;
            lastA = p;
        }
    }

    result.palette.assign(colours, colours + count);
    const bool nibbles = count <= 16;
    result.bitDepth = nibbles ? 4 : 8;
    result.bytesPerRow = nibbles ? (size_t(w) + 1) / 2 : size_t(w);
    result.indices.resize(result.bytesPerRow * size_t(h));
    for (int y = 0; y < h; ++y) {
        const uint32_t* row = image.ConstRow(y);
        uint8_t* out = result.indices.data() + size_t(y) * result.bytesPerRow;
        uint32_t cached = row[0];
        int cachedIndex = find(cached);
        for (int x = 0; x < w; ++x) {
            if (row[x] != cached) {
                cached = row[x];
                cachedIndex = find(cached);
            }
            if (nibbles)
                out[x >> 1] |= uint8_t(cachedIndex << ((x & 1) ? 0 : 4));
            else
                out[x] = uint8_t(cachedIndex);
        }
    }
    return result;
}

// The one-bit form of a picture of at most two colours, in one pass; nullopt when it has
// more. The first pixel's colour is index 0, the next colour met in row order index 1.
std::optional<PaletteImage> TwoColours(const Image& image)
{
    const int w = image.Width();
    const int h = image.Height();
    const uint32_t first = image.ConstRow(0)[0];
    uint32_t second = first;
    bool two = false;
    PaletteImage result;
    result.bitDepth = 1;
    result.bytesPerRow = (size_t(w) + 7) / 8;
    result.indices.resize(result.bytesPerRow * size_t(h));
    for (int y = 0; y < h; ++y) {
        const uint32_t* row = image.ConstRow(y);
        uint8_t* out = result.indices.data() + size_t(y) * result.bytesPerRow;
        if (!two) {
            const uint32_t* other = std::find_if(row, row + w, [first](uint32_t p) { return p != first; });
            if (other == row + w)
                continue;  // every index 0, as the bytes already are
            second = *other;
            two = true;
        }
        if (!CheckedMonoRow(row, w, second, first, out))
            return std::nullopt;
    }
    result.palette = {first, second};
    return result;
}

// The picture with a palette when it has few colours: PNG then compresses a
// bit or a byte per pixel instead of three. The plot has two colours.
PaletteImage ToPalette(const Image& image)
{
    if (std::optional<PaletteImage> two = TwoColours(image))
        return std::move(*two);
    return ManyColours(image);
}

}  // namespace

Picture::Picture() = default;
Picture::~Picture() = default;
Picture::Picture(const Picture&) = default;
Picture& Picture::operator=(const Picture&) = default;

Picture Picture::FromBitmap(HBITMAP handle, bool takeOwnership)
{
    Picture picture;
    BitmapObject* bitmap = FindBitmap(handle);
    if (!bitmap)
        return picture;
    picture.m_Impl = Snapshot(&bitmap->image);
    if (takeOwnership && !bitmap->stock && bitmap->selections == 0)
        Unregister(handle);
    return picture;
}

Picture Picture::FromWindow(hWnd window)
{
    Picture picture;
    if (const Window* w = FindWindow(window))
        picture.m_Impl = Snapshot(&w->front);
    return picture;
}

Picture Picture::FromContext(hDC context)
{
    Picture picture;
    if (const ContextObject* dc = FindContext(context))
        picture.m_Impl = Snapshot(SourceImage(*dc));
    return picture;
}

bool Picture::IsEmpty() const { return !m_Impl; }
int32_t Picture::Width() const { return m_Impl ? m_Impl->image.Width() : 0; }
int32_t Picture::Height() const { return m_Impl ? m_Impl->image.Height() : 0; }

ImageView Picture::Pixels() const
{
    if (!m_Impl)
        return {};
    const Image& image = m_Impl->image;
    return ImageView{image.ConstBits(), image.Width(), image.Height(), image.BytesPerLine()};
}

std::vector<uint8_t> Picture::BmpBytes() const
{
    std::vector<uint8_t> out;
    if (!m_Impl)
        return out;
    const Image& image = m_Impl->image;
    const uint32_t w = uint32_t(image.Width());
    const uint32_t h = uint32_t(image.Height());
    const uint32_t rowBytes = (w * 3 + 3) & ~3u;
    const uint32_t pixelBytes = rowBytes * h;
    constexpr uint32_t headerBytes = 14 + 40;
    out.reserve(headerBytes + pixelBytes);
    // BITMAPFILEHEADER
    out.push_back('B');
    out.push_back('M');
    PutU32(out, headerBytes + pixelBytes);
    PutU32(out, 0);
    PutU32(out, headerBytes);
    // BITMAPINFOHEADER: bottom-up rows, 24 bits per pixel, no compression, 96 dpi
    PutU32(out, 40);
    PutU32(out, w);
    PutU32(out, h);
    PutU16(out, 1);
    PutU16(out, 24);
    PutU32(out, 0);
    PutU32(out, pixelBytes);
    PutU32(out, 3780);
    PutU32(out, 3780);
    PutU32(out, 0);
    PutU32(out, 0);
    out.resize(headerBytes + pixelBytes);
    uint8_t* p = out.data() + headerBytes;
    for (uint32_t row = 0; row < h; ++row) {
        const uint32_t* src = image.ConstRow(int32_t(h - 1 - row));
        uint8_t* dst = p + size_t(row) * rowBytes;
        for (uint32_t x = 0; x < w; ++x) {
            const uint32_t px = src[x];
            dst[3 * x] = uint8_t(px);            // blue
            dst[3 * x + 1] = uint8_t(px >> 8);   // green
            dst[3 * x + 2] = uint8_t(px >> 16);  // red
        }
        // padding bytes are already 0
    }
    return out;
}

bool Picture::SaveAsBmp(const std::string& path) const { return WriteFile(path, BmpBytes()); }

std::vector<uint8_t> Picture::PngBytes() const
{
    std::vector<uint8_t> out;
    if (!m_Impl)
        return out;
    // A one-bit picture of the plot is mostly runs of the background's bit between a few lines:
    // zlib's run-length strategy makes it about a seventh of its stored size in about the time
    // of its fastest level (faster on larger pictures, and smaller). Other pictures get zlib's
    // fastest level.
    const Image& image = m_Impl->image;
    const PaletteImage picture = ToPalette(image);
    const bool mono = picture.bitDepth == 1;
    std::vector<png_color> palette;
    for (const uint32_t colour : picture.palette)
        palette.push_back(png_color{png_byte(colour >> 16), png_byte(colour >> 8), png_byte(colour)});
    std::vector<png_const_bytep> rows(static_cast<size_t>(image.Height()));
    for (int y = 0; y < image.Height(); ++y)
        rows[static_cast<size_t>(y)] =
            palette.empty() ? reinterpret_cast<png_const_bytep>(image.ConstRow(y)) : picture.Row(y);
    const PngLayout layout{image.Width(),
                           image.Height(),
                           palette.empty() ? 8 : picture.bitDepth,
                           palette.empty() ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_PALETTE,
                           1,
                           mono ? Z_RLE : Z_DEFAULT_STRATEGY,
                           palette.empty()};
    if (!WritePng(layout, palette, rows, out))
        out.clear();
    return out;
}

bool Picture::SaveAsPng(const std::string& path) const { return WriteFile(path, PngBytes()); }

}  // namespace vellumkit::gdi
