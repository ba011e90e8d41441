// The toolkit's picture reader (Qt's image reader) and the screen's resolution.
#include "qt_toolkit.h"

#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QScreen>

#include <algorithm>
#include <cstdint>

namespace vellumkit::gdi::qt {

namespace {

// Where the library's own bitmap resources would live in Qt's resource system.
constexpr const char* kResourcePrefix = ":/vellumkit/bitmaps/";

// The reader's picture as 32-bit pixels into the sink; a reader that cannot reach its file
// says so.
void Read(QImageReader& reader, const VellumkitPictureSink& sink, VellumkitPicture& result)
{
    result = VellumkitPicture{};
    QImage image = reader.read();
    if (image.isNull()) {
        const auto error = reader.error();
        result.NotFound = error == QImageReader::FileNotFoundError || error == QImageReader::DeviceError;
        return;
    }
    if (image.format() != QImage::Format_RGB32)
        image = image.convertToFormat(QImage::Format_RGB32);
    if (image.isNull())
        return;
    uint32_t* pixels = sink.Allocate(sink.Owner, image.width(), image.height());
    if (!pixels)
        return;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
        std::copy(row, row + image.width(), pixels + qsizetype(y) * image.width());
    }
    result.Read = 1;
    result.DotsPerMetreX = image.dotsPerMeterX();
    result.DotsPerMetreY = image.dotsPerMeterY();
}

}  // namespace

void ReadFile(const VellumkitText* path, const VellumkitPictureSink* sink, VellumkitPicture* result)
{
    QImageReader reader(QFile::decodeName(QByteArray(path->Bytes, qsizetype(path->Length))));
    Read(reader, *sink, *result);
}

void ReadResource(const VellumkitText* name, const VellumkitPictureSink* sink, VellumkitPicture* result)
{
    QImageReader reader(QString::fromLatin1(kResourcePrefix) +
                        QString::fromLatin1(name->Bytes, qsizetype(name->Length)));
    Read(reader, *sink, *result);
}

// The resolution Qt gives a picture whose file stores none: the same as a freshly made
// image's in this process.
int32_t DefaultDotsPerMetre(int32_t xAxis)
{
    const QImage probe(1, 1, QImage::Format_RGB32);
    return xAxis ? probe.dotsPerMeterX() : probe.dotsPerMeterY();
}

double ScreenDotsPerInch(int32_t xAxis)
{
    const auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    const QScreen* screen = app ? QGuiApplication::primaryScreen() : nullptr;
    return screen ? (xAxis ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY()) : 0.0;
}

}  // namespace vellumkit::gdi::qt
