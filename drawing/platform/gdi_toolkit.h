// What the platform layer leaves to the toolkit (Qt): strokes of wide and styled pens,
// fills with hatched and pattern brushes, ellipses and arcs, scaled copies, text,
// reading picture files and the screen's resolution. Lines of thin solid pens, solid
// fills, block transfers, blends and the writing of pictures are the layer's own and
// need no toolkit.
//
// These live in a library of their own, libvellumkit-toolkit, opened beside
// libvellumkit on first use: a program that draws nothing of the kind never loads Qt.
// The table below is all the two libraries share; both are built from this tree
// together, so the objects of gdi_internal.h are passed as they are.
#pragma once

#include <cstdint>
#include <string>

#include "gdi_image.h"
#include "gdi_internal.h"
#include "gdi_loader.h"

namespace vellumkit::gdi::detail {

// Coordinates handed to the toolkit stay within this range; beyond it its raster
// engine's own arithmetic is not to be trusted.
inline constexpr double kPainterLimit = double(1 << 24);
inline double Limit(double v) { return v < -kPainterLimit ? -kPainterLimit : v > kPainterLimit ? kPainterLimit : v; }

// Raised when the table's layout changes.
inline constexpr uint32_t kToolkitVersion = 1;

// What a shape drawn by the toolkit is.
enum class ToolkitShape : int32_t { Ellipse, RoundRect, Arc, Chord, Pie };

// A picture the toolkit read: its pixels (null on failure), its resolution in dots per
// metre (0: the file stores none) and, on failure, whether the file could not be reached.
struct ToolkitPicture {
    Image Pixels;
    int32_t DotsPerMetreX = 0;
    int32_t DotsPerMetreY = 0;
    bool NotFound = false;
};

struct Toolkit {
    uint32_t Version;
    // The polyline through the points with the context's pen (wide or styled), aliased,
    // through pixel centres.
    void (*StrokePolyline)(const PixelTarget& Target, const ContextObject& Context, const POINTAPI* Points,
                           int32_t Count);
    // The polygon's even-odd interior with the context's brush (neither solid nor
    // hollow), through pixel centres.
    void (*FillPolygon)(const PixelTarget& Target, const ContextObject& Context, const POINTAPI* Points, int32_t Count);
    // Left..Left+Width x Top..Top+Height with Brush (neither solid nor hollow), in the
    // context's background mode and colour.
    void (*FillBox)(const PixelTarget& Target, const ContextObject& Context, const BrushObject& Brush, double Left,
                    double Top, double Width, double Height);
    // A shape in the box through pixel centres, outlined with the context's pen and
    // filled with its brush. RoundRect: A and B are the corner radii; Arc, Chord, Pie:
    // the start and the span in sixteenths of a degree.
    void (*DrawShape)(const PixelTarget& Target, const ContextObject& Context, ToolkitShape Shape, double Left,
                      double Top, double Width, double Height, double A, double B);
    // Part scaled into Left..Left+Width x Top..Top+Height, nearest pixel.
    void (*DrawScaled)(const PixelTarget& Target, const Image& Part, double Left, double Top, double Width,
                       double Height);
    // Text of Count bytes of Windows-1252 at (x, y) in the context's font and colours;
    // false when no GUI application could be had for it.
    bool (*DrawText)(const PixelTarget& Target, const ContextObject& Context, int32_t x, int32_t y, const char* Text,
                     int32_t Count);
    // Reads the picture file at Path (the file system's encoding), or the library's
    // resource Name.
    ToolkitPicture (*ReadFile)(const std::string& Path);
    ToolkitPicture (*ReadResource)(const std::string& Name);
    // The resolution the toolkit gives a picture that stores none.
    int32_t (*DefaultDotsPerMetre)(bool XAxis);
    // The primary screen's logical dots per inch while a GUI application runs; 0 without one.
    double (*ScreenDotsPerInch)(bool XAxis);
};

// The toolkit's table, opened on first use; nullptr when its library cannot be opened
// (the reason goes to standard error once).
const Toolkit* OpenToolkit();
// True when the toolkit's GUI library is already in the process (a program with a
// window): only then can there be a GUI application to ask about the screen.
bool ToolkitPresent();

}  // namespace vellumkit::gdi::detail

// The one symbol the toolkit library exports.
extern "C" const vellumkit::gdi::detail::Toolkit* vellumkit_toolkit();
