// The picture loader (Qt's image reader) and the screen's twips per pixel.
#include "gdi_internal.h"
#include "gdi_loader.h"

#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QScreen>

#include <cmath>
#include <limits>
#include <utility>

namespace vellumkit::gdi {
using namespace detail;

namespace {

// Where the library's own bitmap resources would live in Qt's resource system.
constexpr const char* kResourcePrefix = ":/vellumkit/bitmaps/";
constexpr double kDefaultDotsPerInch = 96.0;
constexpr double kTwipsPerInch = 1440.0;
constexpr double kMetresPerInch = 0.0254;
constexpr double kHimetricPerMetre = 100000.0;

// The resolution Qt gives a picture whose file stores none: the same as a
// freshly made image's in this process.
int DefaultDotsPerMetre(bool xAxis)
{
    const QImage probe(1, 1, QImage::Format_RGB32);
    return xAxis ? probe.dotsPerMeterX() : probe.dotsPerMeterY();
}

// Pixels to hundredths of a millimetre at DotsPerMetre, 96 dots per inch when
// the file stored no resolution.
int32_t Himetric(int pixels, int dotsPerMetre, bool xAxis)
{
    const double perMetre = dotsPerMetre > 0 && dotsPerMetre != DefaultDotsPerMetre(xAxis)
                                ? double(dotsPerMetre)
                                : kDefaultDotsPerInch / kMetresPerInch;
    const double value = std::nearbyint(double(pixels) * kHimetricPerMetre / perMetre);
    constexpr double kMax = double(std::numeric_limits<int32_t>::max());
    return value >= kMax ? std::numeric_limits<int32_t>::max() : int32_t(value);
}

LoadedPicture Failure(int32_t error, std::string description)
{
    LoadedPicture picture;
    picture.Error = error;
    picture.Description = std::move(description);
    return picture;
}

// Reads through Reader; a reader that cannot reach its file gives NotFound.
LoadedPicture Read(QImageReader& reader, int32_t notFound, const std::string& notFoundText)
{
    QImage image = reader.read();
    if (image.isNull()) {
        const auto error = reader.error();
        if (error == QImageReader::FileNotFoundError || error == QImageReader::DeviceError)
            return Failure(notFound, notFoundText);
        return Failure(PICTURE_INVALID, "Invalid picture");
    }
    LoadedPicture picture;
    picture.WidthHimetric = Himetric(image.width(), image.dotsPerMeterX(), true);
    picture.HeightHimetric = Himetric(image.height(), image.dotsPerMeterY(), false);
    picture.Bitmap = AddBitmap(std::move(image));
    if (picture.Bitmap == 0)
        return Failure(PICTURE_INVALID, "Invalid picture");
    return picture;
}

float TwipsPerPixel(bool xAxis)
{
    // Without a GUI application there is no screen to ask: a 96-dpi one.
    const auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    const QScreen* screen = app ? QGuiApplication::primaryScreen() : nullptr;
    const double dpi = screen ? (xAxis ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY()) : 0.0;
    return float(kTwipsPerInch / (dpi > 0 ? dpi : kDefaultDotsPerInch));
}

LoadedPicture LoadPictureImpl(const std::string& path)
{
    if (path.empty())
        return Failure(PICTURE_FILE_NOT_FOUND, "File not found");
    QImageReader reader(QFile::decodeName(QByteArray::fromStdString(path)));
    return Read(reader, PICTURE_FILE_NOT_FOUND, "File not found");
}

LoadedPicture LoadResPictureImpl(const std::string& name)
{
    const std::string notFound = "Resource with identifier '" + name + "' not found";
    // A name is one resource, never a path into the resource tree.
    if (name.empty() || name.find_first_of("/\\") != std::string::npos)
        return Failure(PICTURE_RESOURCE_NOT_FOUND, notFound);
    QImageReader reader(QString::fromLatin1(kResourcePrefix) +
                        QString::fromLatin1(name.data(), qsizetype(name.size())));
    return Read(reader, PICTURE_RESOURCE_NOT_FOUND, notFound);
}

}  // namespace

LoadedPicture LoadPicture(const std::string& path) { return Recorded<&LoadPictureImpl>("LoadPicture", path); }
LoadedPicture LoadResPicture(const std::string& name) { return Recorded<&LoadResPictureImpl>("LoadResPicture", name); }

float ScreenTwipsPerPixelX() { return TwipsPerPixel(true); }
float ScreenTwipsPerPixelY() { return TwipsPerPixel(false); }

}  // namespace vellumkit::gdi
