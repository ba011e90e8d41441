// Pictures: snapshots of bitmaps and windows, written as Windows bitmap files
// or PNG.
#include "gdi_internal.h"

#include <QBuffer>
#include <QImageWriter>

#include <cstdio>
#include <cstring>

namespace vellumkit::gdi {
using namespace detail;

struct Picture::Impl {
    QImage image; // Format_RGB32; shares the source's pixels until one of them changes
};

namespace {

std::shared_ptr<const Picture::Impl> Snapshot(const QImage* image)
{
    if (!image || image->isNull()) return nullptr;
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
    if (bytes.empty()) return false;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

// The picture with a palette when it has few colours: PNG then compresses a
// bit or a byte per pixel instead of three.
QImage PaletteImage(const QImage& image)
{
    QList<QRgb> palette;
    const int w = image.width();
    const int h = image.height();
    // Pass 1: the colours, stopping at 257.
    uint32_t last = 0;
    bool haveLast = false;
    for (int y = 0; y < h && palette.size() <= 256; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const uint32_t p = row[x];
            if (haveLast && p == last) continue;
            if (!palette.contains(p)) {
                palette.append(p);
                if (palette.size() > 256) break;
            }
            last = p;
            haveLast = true;
        }
    }
    if (palette.size() > 256) return image;

    auto indexOf = [&](uint32_t p) { return int(palette.indexOf(p)); };
    if (palette.size() <= 2) {
        QImage mono(w, h, QImage::Format_Mono);
        if (palette.size() == 1) palette.append(palette.front());
        mono.setColorTable(palette);
        for (int y = 0; y < h; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
            uchar* out = mono.scanLine(y);
            std::memset(out, 0, size_t(mono.bytesPerLine()));
            const uint32_t one = palette[1];
            for (int x = 0; x < w; ++x)
                if (row[x] == one && one != palette[0]) out[x >> 3] |= uchar(0x80u >> (x & 7));
        }
        return mono;
    }
    QImage indexed(w, h, QImage::Format_Indexed8);
    indexed.setColorTable(palette);
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
        uchar* out = indexed.scanLine(y);
        uint32_t cached = row[0];
        int cachedIndex = indexOf(cached);
        for (int x = 0; x < w; ++x) {
            if (row[x] != cached) {
                cached = row[x];
                cachedIndex = indexOf(cached);
            }
            out[x] = uchar(cachedIndex);
        }
    }
    return indexed;
}

} // namespace

Picture::Picture() = default;
Picture::~Picture() = default;
Picture::Picture(const Picture&) = default;
Picture& Picture::operator=(const Picture&) = default;

Picture Picture::FromBitmap(HBITMAP handle, bool takeOwnership)
{
    Picture picture;
    BitmapObject* bitmap = FindBitmap(handle);
    if (!bitmap) return picture;
    picture.m_Impl = Snapshot(&bitmap->image);
    if (takeOwnership && !bitmap->stock && bitmap->selections == 0) Unregister(handle);
    return picture;
}

Picture Picture::FromWindow(hWnd window)
{
    Picture picture;
    if (const Window* w = FindWindow(window)) picture.m_Impl = Snapshot(&w->front);
    return picture;
}

Picture Picture::FromContext(hDC context)
{
    Picture picture;
    if (const ContextObject* dc = FindContext(context)) picture.m_Impl = Snapshot(SourceImage(*dc));
    return picture;
}

bool Picture::IsEmpty() const { return !m_Impl; }
int32_t Picture::Width() const { return m_Impl ? m_Impl->image.width() : 0; }
int32_t Picture::Height() const { return m_Impl ? m_Impl->image.height() : 0; }

ImageView Picture::Pixels() const
{
    if (!m_Impl) return {};
    const QImage& image = m_Impl->image;
    return ImageView{reinterpret_cast<const uint32_t*>(image.constBits()), image.width(), image.height(),
                     static_cast<int32_t>(image.bytesPerLine())};
}

std::vector<uint8_t> Picture::BmpBytes() const
{
    std::vector<uint8_t> out;
    if (!m_Impl) return out;
    const QImage& image = m_Impl->image;
    const uint32_t w = uint32_t(image.width());
    const uint32_t h = uint32_t(image.height());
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
        const auto* src = reinterpret_cast<const uint32_t*>(image.constScanLine(int(h - 1 - row)));
        uint8_t* dst = p + size_t(row) * rowBytes;
        for (uint32_t x = 0; x < w; ++x) {
            const uint32_t px = src[x];
            dst[3 * x] = uint8_t(px);           // blue
            dst[3 * x + 1] = uint8_t(px >> 8);  // green
            dst[3 * x + 2] = uint8_t(px >> 16); // red
        }
        // padding bytes are already 0
    }
    return out;
}

bool Picture::SaveAsBmp(const std::string& path) const { return WriteFile(path, BmpBytes()); }

std::vector<uint8_t> Picture::PngBytes() const
{
    std::vector<uint8_t> out;
    if (!m_Impl) return out;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    // Light compression: a wireframe compresses well even so, and writing stays fast.
    writer.setCompression(1);
    if (!writer.write(PaletteImage(m_Impl->image))) return out;
    out.assign(reinterpret_cast<const uint8_t*>(bytes.constData()),
               reinterpret_cast<const uint8_t*>(bytes.constData()) + bytes.size());
    return out;
}

bool Picture::SaveAsPng(const std::string& path) const { return WriteFile(path, PngBytes()); }

} // namespace vellumkit::gdi
