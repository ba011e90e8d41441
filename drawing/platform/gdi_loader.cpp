// The picture loader and the screen's twips per pixel. Files are read by the
// toolkit's image reader (gdi_toolkit.h); the sizes and failures are worked out here.
#include "gdi_internal.h"
#include "gdi_loader.h"
#include "gdi_toolkit.h"

#include <cmath>
#include <limits>
#include <utility>

namespace vellumkit::gdi {
using namespace detail;

namespace {

constexpr double kDefaultDotsPerInch = 96.0;
constexpr double kTwipsPerInch = 1440.0;
constexpr double kMetresPerInch = 0.0254;
constexpr double kHimetricPerMetre = 100000.0;

// Pixels to hundredths of a millimetre at DotsPerMetre, 96 dots per inch when
// the file stored no resolution (the toolkit then gives its default).
int32_t Himetric(const Toolkit& toolkit, int pixels, int dotsPerMetre, bool xAxis)
{
    const double perMetre = dotsPerMetre > 0 && dotsPerMetre != toolkit.DefaultDotsPerMetre(xAxis)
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

// A picture the toolkit read as a new bitmap; one it could not reach gives NotFound.
LoadedPicture Loaded(const Toolkit& toolkit, ToolkitPicture read, int32_t notFound, const std::string& notFoundText)
{
    if (read.Pixels.IsNull()) {
        if (read.NotFound)
            return Failure(notFound, notFoundText);
        return Failure(PICTURE_INVALID, "Invalid picture");
    }
    LoadedPicture picture;
    picture.WidthHimetric = Himetric(toolkit, read.Pixels.Width(), read.DotsPerMetreX, true);
    picture.HeightHimetric = Himetric(toolkit, read.Pixels.Height(), read.DotsPerMetreY, false);
    picture.Bitmap = AddBitmap(std::move(read.Pixels));
    if (picture.Bitmap == 0)
        return Failure(PICTURE_INVALID, "Invalid picture");
    return picture;
}

// No picture can be read without the toolkit.
LoadedPicture NoToolkit() { return Failure(PICTURE_INVALID, "Invalid picture"); }

float TwipsPerPixel(bool xAxis)
{
    // Without the toolkit's GUI library in the process there is no GUI application and no
    // screen to ask: a 96-dpi one.
    const Toolkit* toolkit = ToolkitPresent() ? OpenToolkit() : nullptr;
    const double dpi = toolkit ? toolkit->ScreenDotsPerInch(xAxis) : 0.0;
    return float(kTwipsPerInch / (dpi > 0 ? dpi : kDefaultDotsPerInch));
}

LoadedPicture LoadPictureImpl(const std::string& path)
{
    if (path.empty())
        return Failure(PICTURE_FILE_NOT_FOUND, "File not found");
    const Toolkit* toolkit = OpenToolkit();
    if (!toolkit)
        return NoToolkit();
    return Loaded(*toolkit, toolkit->ReadFile(path), PICTURE_FILE_NOT_FOUND, "File not found");
}

LoadedPicture LoadResPictureImpl(const std::string& name)
{
    const std::string notFound = "Resource with identifier '" + name + "' not found";
    // A name is one resource, never a path into the resource tree.
    if (name.empty() || name.find_first_of("/\\") != std::string::npos)
        return Failure(PICTURE_RESOURCE_NOT_FOUND, notFound);
    const Toolkit* toolkit = OpenToolkit();
    if (!toolkit)
        return NoToolkit();
    return Loaded(*toolkit, toolkit->ReadResource(name), PICTURE_RESOURCE_NOT_FOUND, notFound);
}

}  // namespace

LoadedPicture LoadPicture(const std::string& path) { return Recorded<&LoadPictureImpl>("LoadPicture", path); }
LoadedPicture LoadResPicture(const std::string& name) { return Recorded<&LoadResPictureImpl>("LoadResPicture", name); }

float ScreenTwipsPerPixelX() { return TwipsPerPixel(true); }
float ScreenTwipsPerPixelY() { return TwipsPerPixel(false); }

}  // namespace vellumkit::gdi
