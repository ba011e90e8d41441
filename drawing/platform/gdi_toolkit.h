// What the platform layer leaves to the toolkit (Qt): strokes of wide and styled pens,
// fills with hatched and pattern brushes, ellipses and arcs, scaled copies, text,
// reading picture files and the screen's resolution. Lines of thin solid pens, solid
// fills, block transfers, blends and the writing of pictures are the layer's own and
// need no toolkit.
//
// These live in a library of their own, libvellumkit-toolkit, opened beside
// libvellumkit on first use: a program that draws nothing of the kind never loads Qt.
// The two share only the C table of toolkit_joint.h; Toolkit below puts the layer's
// objects into its structs and takes the results back.
#pragma once

#include <cstdint>
#include <string>

#include "gdi_image.h"
#include "gdi_internal.h"
#include "gdi_loader.h"
#include "toolkit_joint.h"

namespace vellumkit::gdi::detail {

using joint::kPainterLimit;
using joint::Limit;

// What a shape drawn by the toolkit is.
using ToolkitShape = joint::Shape;

// A picture the toolkit read: its pixels (null on failure), its resolution in dots per
// metre (0: the file stores none) and, on failure, whether the file could not be reached.
struct ToolkitPicture {
    Image Pixels;
    int32_t DotsPerMetreX = 0;
    int32_t DotsPerMetreY = 0;
    bool NotFound = false;
};

// The toolkit's table in the layer's terms.
class Toolkit {
public:
    explicit Toolkit(const VellumkitToolkit& Table) : m_Table(&Table) {}
    // True when this calls the functions of Table.
    bool Calls(const VellumkitToolkit& Table) const { return m_Table == &Table; }

    // The polyline through the points with the context's pen (wide or styled), aliased,
    // through pixel centres.
    void StrokePolyline(const PixelTarget& Target, const ContextObject& Context, const POINTAPI* Points,
                        int32_t Count) const;
    // The polygon's even-odd interior with the context's brush (neither solid nor
    // hollow), through pixel centres.
    void FillPolygon(const PixelTarget& Target, const ContextObject& Context, const POINTAPI* Points,
                     int32_t Count) const;
    // Left..Left+Width x Top..Top+Height with Brush (neither solid nor hollow), in the
    // context's background mode and colour.
    void FillBox(const PixelTarget& Target, const ContextObject& Context, const BrushObject& Brush, double Left,
                 double Top, double Width, double Height) const;
    // A shape in the box through pixel centres, outlined with the context's pen and
    // filled with its brush. RoundRect: A and B are the corner radii; Arc, Chord, Pie:
    // the start and the span in sixteenths of a degree.
    void DrawShape(const PixelTarget& Target, const ContextObject& Context, ToolkitShape Shape, double Left, double Top,
                   double Width, double Height, double A, double B) const;
    // Part scaled into Left..Left+Width x Top..Top+Height, nearest pixel.
    void DrawScaled(const PixelTarget& Target, const Image& Part, double Left, double Top, double Width,
                    double Height) const;
    // Text of Count bytes of Windows-1252 at (x, y) in the context's font and colours;
    // false when no GUI application could be had for it.
    bool DrawText(const PixelTarget& Target, const ContextObject& Context, int32_t x, int32_t y, const char* Text,
                  int32_t Count) const;
    // Reads the picture file at Path (the file system's encoding), or the library's
    // resource Name.
    ToolkitPicture ReadFile(const std::string& Path) const;
    ToolkitPicture ReadResource(const std::string& Name) const;
    // The resolution the toolkit gives a picture that stores none.
    int32_t DefaultDotsPerMetre(bool XAxis) const;
    // The primary screen's logical dots per inch while a GUI application runs; 0 without one.
    double ScreenDotsPerInch(bool XAxis) const;

private:
    const VellumkitToolkit* m_Table;
};

// The toolkit, opened on first use; nullptr when its library cannot be opened or was built
// for another version of the joint (the reason goes to standard error once).
const Toolkit* OpenToolkit();
// True when the toolkit's GUI library is already in the process (a program with a
// window): only then can there be a GUI application to ask about the screen.
bool ToolkitPresent();

// For tests: opens the toolkit library at Path instead, or the usual one again for
// nullptr, and has OpenToolkit give that from now on. Not for use while another thread
// draws.
void ReopenToolkit(const char* Path);

}  // namespace vellumkit::gdi::detail
