// Inside the toolkit library: the functions behind its table (toolkit_joint.h), and the
// joint's structs as Qt's objects. Images wrap the layer's pixels, so painting on them
// draws in place.
#pragma once

#include <QColor>
#include <QImage>

#include "toolkit_joint.h"
#include "vellumkit/gdi.h"

namespace vellumkit::gdi::qt {

// 0x00BBGGRR as a Qt colour.
inline QColor ColourOf(uint32_t Colour)
{
    return QColor::fromRgb(0xFF000000u | ((Colour & 0xFFu) << 16) | (Colour & 0xFF00u) | ((Colour >> 16) & 0xFFu));
}

// The pixels as a Qt image that draws on them directly (no copy).
inline QImage Wrap(const VellumkitTarget& Target)
{
    return QImage(reinterpret_cast<uchar*>(Target.Bits), Target.Width, Target.Height, qsizetype(Target.Stride) * 4,
                  QImage::Format_RGB32);
}
// A read-only Qt image of the pixels (no copy).
inline QImage Wrap(const VellumkitImage& Pixels)
{
    return QImage(reinterpret_cast<const uchar*>(Pixels.Bits), Pixels.Width, Pixels.Height,
                  qsizetype(Pixels.Stride) * 4, QImage::Format_RGB32);
}

void StrokePolyline(const VellumkitTarget* Target, const VellumkitContext* Context, const POINTAPI* Points,
                    int32_t Count);
void FillPolygon(const VellumkitTarget* Target, const VellumkitContext* Context, const POINTAPI* Points, int32_t Count);
void FillBox(const VellumkitTarget* Target, const VellumkitContext* Context, const VellumkitBrush* Brush, double Left,
             double Top, double Width, double Height);
void DrawShape(const VellumkitTarget* Target, const VellumkitContext* Context, int32_t Shape, double Left, double Top,
               double Width, double Height, double A, double B);
void DrawScaled(const VellumkitTarget* Target, const VellumkitImage* Part, double Left, double Top, double Width,
                double Height);
int32_t DrawText(const VellumkitTarget* Target, const VellumkitContext* Context, int32_t x, int32_t y,
                 const VellumkitText* Text);
void ReadFile(const VellumkitText* Path, const VellumkitPictureSink* Sink, VellumkitPicture* Result);
void ReadResource(const VellumkitText* Name, const VellumkitPictureSink* Sink, VellumkitPicture* Result);
int32_t DefaultDotsPerMetre(int32_t XAxis);
double ScreenDotsPerInch(int32_t XAxis);

}  // namespace vellumkit::gdi::qt
