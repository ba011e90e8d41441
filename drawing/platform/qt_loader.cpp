// The toolkit's picture reader (Qt's image reader) and the screen's resolution.
#include "qt_toolkit.h"

#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QScreen>

#include <utility>

namespace vellumkit::gdi::detail::qt {

namespace {

// Where the library's own bitmap resources would live in Qt's resource system.
constexpr const char* kResourcePrefix = ":/vellumkit/bitmaps/";

// The reader's picture as 32-bit pixels; a reader that cannot reach its file says so.
ToolkitPicture Read(QImageReader& reader)
{
    ToolkitPicture picture;
    QImage image = reader.read();
    if (image.isNull()) {
        const auto error = reader.error();
        picture.NotFound = error == QImageReader::FileNotFoundError || error == QImageReader::DeviceError;
        return picture;
    }
    if (image.format() != QImage::Format_RGB32)
        image = image.convertToFormat(QImage::Format_RGB32);
    if (image.isNull())
        return picture;
    Image pixels(image.width(), image.height(), 0);
    if (pixels.IsNull())
        return picture;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
        std::copy(row, row + image.width(), pixels.Row(y));
    }
    picture.Pixels = std::move(pixels);
    picture.DotsPerMetreX = image.dotsPerMeterX();
    picture.DotsPerMetreY = image.dotsPerMeterY();
    return picture;
}

}  // namespace

ToolkitPicture ReadFile(const std::string& path)
{
    QImageReader reader(QFile::decodeName(QByteArray::fromStdString(path)));
    return Read(reader);
}

ToolkitPicture ReadResource(const std::string& name)
{
    QImageReader reader(QString::fromLatin1(kResourcePrefix) +
                        QString::fromLatin1(name.data(), qsizetype(name.size())));
    return Read(reader);
}

// The resolution Qt gives a picture whose file stores none: the same as a freshly made
// image's in this process.
int32_t DefaultDotsPerMetre(bool xAxis)
{
    const QImage probe(1, 1, QImage::Format_RGB32);
    return xAxis ? probe.dotsPerMeterX() : probe.dotsPerMeterY();
}

double ScreenDotsPerInch(bool xAxis)
{
    const auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    const QScreen* screen = app ? QGuiApplication::primaryScreen() : nullptr;
    return screen ? (xAxis ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY()) : 0.0;
}

}  // namespace vellumkit::gdi::detail::qt
