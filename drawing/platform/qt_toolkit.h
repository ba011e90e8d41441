// Inside the toolkit library: the functions behind its table (gdi_toolkit.h), and the
// wrapping of the layer's pixels as Qt images, which paint on them in place.
#pragma once

#include <QImage>

#include "gdi_toolkit.h"

namespace vellumkit::gdi::detail::qt {

// The pixels as a Qt image that draws on them directly (no copy).
inline QImage Wrap(const PixelTarget& Target)
{
    return QImage(reinterpret_cast<uchar*>(Target.Bits), Target.Width, Target.Height, qsizetype(Target.Stride) * 4,
                  QImage::Format_RGB32);
}
// A read-only Qt image of the pixels (no copy).
inline QImage Wrap(const Image& Pixels)
{
    return QImage(reinterpret_cast<const uchar*>(Pixels.ConstBits()), Pixels.Width(), Pixels.Height(),
                  Pixels.BytesPerLine(), QImage::Format_RGB32);
}

void StrokePolyline(const PixelTarget& Target, const ContextObject& Context, const POINTAPI* Points, int32_t Count);
void FillPolygon(const PixelTarget& Target, const ContextObject& Context, const POINTAPI* Points, int32_t Count);
void FillBox(const PixelTarget& Target, const ContextObject& Context, const BrushObject& Brush, double Left, double Top,
             double Width, double Height);
void DrawShape(const PixelTarget& Target, const ContextObject& Context, ToolkitShape Shape, double Left, double Top,
               double Width, double Height, double A, double B);
void DrawScaled(const PixelTarget& Target, const Image& Part, double Left, double Top, double Width, double Height);
bool DrawText(const PixelTarget& Target, const ContextObject& Context, int32_t x, int32_t y, const char* Text,
              int32_t Count);
ToolkitPicture ReadFile(const std::string& Path);
ToolkitPicture ReadResource(const std::string& Name);
int32_t DefaultDotsPerMetre(bool XAxis);
double ScreenDotsPerInch(bool XAxis);

}  // namespace vellumkit::gdi::detail::qt
