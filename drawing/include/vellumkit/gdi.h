// Vellumkit's platform layer: a small GDI-style drawing API of our own, backed
// by an in-memory raster engine. The library's classes call it by the usual
// names with the usual arguments in the usual order; callers that hold a
// context (CDraw::DC) may use it directly.
//
// General rules
// - Handles are 32-bit; 0 is never a valid handle. A call with a bad handle
//   fails the way the platform does (returns 0, CLR_INVALID or does nothing);
//   it never crashes.
// - Colours are 0x00BBGGRR. Pixels of bitmaps and windows are 32-bit
//   0xFFRRGGBB, one row after another (BytesPerLine apart).
// - A memory context draws into the bitmap selected into it; a window context
//   (GetDC) draws into the window's front image and then calls the window's
//   repaint callback.
// - Lines and polylines with a solid pen one pixel wide are stepped on the
//   pixels directly; a line's last pixel is not drawn. Everything else is
//   drawn aliased.
// - A context set to SM_SMOOTH (SetSmoothingMode) draws its lines with a solid
//   pen one pixel wide (LineTo, Polyline, the outlines of Polygon and
//   Rectangle) and its solid fills of polygons anti-aliased instead: a line is
//   a stroke one pixel wide from pixel centre to pixel centre, the whole
//   segment with butt ends and mitred joints, a polyline one stroke whose
//   overlaps are not put down twice; a fill covers the even-odd interior with
//   its vertices on pixel corners, as the aliased fill takes them, so a
//   rectangle's fill covers whole pixels. Each pixel gets the colour
//   source-over by the area covered, in 8 bits: a pixel covered whole gets the
//   colour itself. Wide and styled pens, other brushes, text and block
//   transfers are drawn as in SM_ALIASED.
// - Lines of thin solid pens, solid fills, block transfers, blends and the
//   writing of pictures are done by the library itself. Wide and styled pens,
//   hatched and pattern brushes, ellipses, arcs, StretchBlt, text and the
//   loading of picture files are left to its toolkit library,
//   libvellumkit-toolkit (Qt), which it opens from its own folder the first
//   time one of them is drawn: a program that draws none of them never loads
//   Qt. When the toolkit cannot be opened, such a call fails (returns 0) and
//   the reason goes to standard error once.
// - Nothing here needs a running GUI application except text (TextOutA): the
//   first text drawn without one creates an off-screen application object.
// - One table per thread: handles, stock objects, windows and the recorder
//   belong to the thread that made them, and a handle means nothing in another
//   thread. Threads may draw side by side without locks. Text starts the GUI
//   application object, so it is drawn on the program's main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vellumkit/Types.h"

namespace vellumkit::gdi {

using HGDIOBJ = int32_t;
using HBITMAP = int32_t;
using HPEN = int32_t;
using HBRUSH = int32_t;
using HFONT = int32_t;

inline constexpr uint32_t CLR_INVALID = 0xFFFFFFFF;

// Raster operations understood by BitBlt (StretchBlt: SRCCOPY only).
inline constexpr uint32_t BLACKNESS = 0x00000042;
inline constexpr uint32_t NOTSRCCOPY = 0x00330008;
inline constexpr uint32_t DSTINVERT = 0x00550009;
inline constexpr uint32_t SRCINVERT = 0x00660046;
inline constexpr uint32_t SRCAND = 0x008800C6;
inline constexpr uint32_t SRCPAINT = 0x00EE0086;
inline constexpr uint32_t PATCOPY = 0x00F00021;
inline constexpr uint32_t WHITENESS = 0x00FF0062;
// SRCCOPY (0x00CC0020) comes from Types.h.

// GetStockObject indices.
enum StockObjects : int32_t {
    WHITE_BRUSH = 0,
    LTGRAY_BRUSH = 1,
    GRAY_BRUSH = 2,
    DKGRAY_BRUSH = 3,
    BLACK_BRUSH = 4,
    NULL_BRUSH = 5,
    HOLLOW_BRUSH = 5,
    WHITE_PEN = 6,
    BLACK_PEN = 7,
    NULL_PEN = 8,
    SYSTEM_FONT = 13,
    DEFAULT_GUI_FONT = 17,
};

// GetDeviceCaps indices.
enum DeviceCaps : int32_t {
    HORZRES = 8,
    VERTRES = 10,
    BITSPIXEL = 12,
    PLANES = 14,
    LOGPIXELSX = 88,
    LOGPIXELSY = 90,
};

// GetCurrentObject kinds.
enum ObjectTypes : int32_t {
    OBJ_PEN = 1,
    OBJ_BRUSH = 2,
    OBJ_FONT = 6,
    OBJ_BITMAP = 7,
};

// SetBkMode values.
enum BackgroundModes : int32_t {
    TRANSPARENT = 1,
    OPAQUE = 2,
};

// SetSmoothingMode values.
enum SmoothingModes : int32_t {
    SM_ALIASED = 1,
    SM_SMOOTH = 2,
};

// --- Windows -------------------------------------------------------------------
// A window is a front image of its inner size. The program's widget registers
// itself, paints the front image and sets a repaint callback; the headless
// renderer and the tests use OffscreenWindow (OffscreenWindow.h).

using RepaintCallback = std::function<void()>;

// A read-only view of 32-bit 0xFFRRGGBB pixels. Pixels is nullptr when the
// window or bitmap does not exist. Valid until the next drawing on, resizing or
// removal of what it shows.
struct ImageView {
    const uint32_t* Pixels = nullptr;
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t BytesPerLine = 0;

    // The pixel at (x, y); 0 outside the image.
    uint32_t At(int32_t x, int32_t y) const;
};

// Registers a window with a front image of Width x Height (sizes below 1 are
// taken as 1), filled black. Returns its handle; never 0.
hWnd RegisterWindow(int32_t Width, int32_t Height, RepaintCallback Repaint = {});
// Removes the window. Contexts still obtained from it stay valid handles but
// draw nothing. Returns false for an unknown window.
bool UnregisterWindow(hWnd Window);
// Replaces the callback run after drawing reaches the window. False for an unknown window.
bool SetRepaintCallback(hWnd Window, RepaintCallback Repaint);
// Gives the window a new front image of the new size (black). False for an unknown window.
bool ResizeWindow(hWnd Window, int32_t Width, int32_t Height);
bool IsWindow(hWnd Window);
ImageView FrontImage(hWnd Window);
// The size of the window's front image; 0 x 0 for an unknown window. Unlike FrontImage it
// needs no pixels, so a window not drawn on yet writes none for it.
struct ImageSize {
    int32_t Width = 0;
    int32_t Height = 0;
};
ImageSize FrontImageSize(hWnd Window);

// --- Contexts and objects --------------------------------------------------------
// A new context starts with a 1x1 default bitmap (memory contexts), BLACK_PEN,
// WHITE_BRUSH, SYSTEM_FONT, black text, white background, OPAQUE, SM_ALIASED,
// position (0, 0).

// A context drawing on the window's front image; 0 for an unknown window.
// GetDC(0) gives a screen-like context that draws nowhere.
hDC GetDC(hWnd Window);
// 1 if Context came from GetDC(Window) and is now released, else 0.
int32_t ReleaseDC(hWnd Window, hDC Context);
// A memory context; Context may be 0 (the screen). Returns 0 for a bad context.
hDC CreateCompatibleDC(hDC Context);
// Deletes a memory context, releasing what is selected into it. 0 on failure.
int32_t DeleteDC(hDC Context);
// A 32-bit bitmap (black). Sizes of 0 give a 1x1 bitmap; negative or too
// large sizes, or a bad context, give 0.
HBITMAP CreateCompatibleBitmap(hDC Context, int32_t Width, int32_t Height);
// Selects a pen, brush, font or (memory contexts only) a bitmap; returns the
// object selected before, or 0 and changes nothing when Context or Object is bad
// (Object 0 included), or when a bitmap is already selected into another context.
HGDIOBJ SelectObject(hDC Context, HGDIOBJ Object);
HGDIOBJ GetCurrentObject(hDC Context, int32_t Type);
HGDIOBJ GetStockObject(int32_t Index);
// Destroys a pen, brush, font or bitmap. Refuses (returns 0) an object that is
// still selected into a context, a context handle and a bad handle. Stock
// objects are never destroyed (returns 1).
int32_t DeleteObject(HGDIOBJ Object);
// True while Object names a live pen, brush, font, bitmap or context.
bool IsObject(HGDIOBJ Object);

HPEN CreatePen(int32_t Style, int32_t Width, uint32_t Colour);
HBRUSH CreateSolidBrush(uint32_t Colour);
// BS_SOLID, BS_HOLLOW, BS_HATCHED (lbHatch a HatchStyle) and BS_PATTERN
// (lbHatch a bitmap handle); other styles give 0.
HBRUSH CreateBrushIndirect(const LOGBRUSH* Brush);
// A negative Height asks for that character height, a positive one for that
// cell height, 0 for the default. Escapement is in tenths of a degree,
// counter-clockwise.
HFONT CreateFontA(int32_t Height, int32_t Width, int32_t Escapement, int32_t Orientation, int32_t Weight,
                  uint32_t Italic, uint32_t Underline, uint32_t StrikeOut, uint32_t CharSet, uint32_t OutPrecision,
                  uint32_t ClipPrecision, uint32_t Quality, uint32_t PitchAndFamily, const char* FaceName);

// LOGPIXELSX/LOGPIXELSY: 96; HORZRES/VERTRES: the size of what the context
// draws on; BITSPIXEL 32; PLANES 1. 0 for a bad context or index.
int32_t GetDeviceCaps(hDC Context, int32_t Index);
// Number x Numerator / Denominator in 64 bits, rounded half away from zero;
// -1 when Denominator is 0 or the result does not fit in 32 bits.
int32_t MulDiv(int32_t Number, int32_t Numerator, int32_t Denominator);

// Return the previous colour or mode; CLR_INVALID / 0 for a bad context.
uint32_t SetTextColor(hDC Context, uint32_t Colour);
uint32_t GetTextColor(hDC Context);
uint32_t SetBkColor(hDC Context, uint32_t Colour);
uint32_t GetBkColor(hDC Context);
int32_t SetBkMode(hDC Context, int32_t Mode);
int32_t GetBkMode(hDC Context);
// Thin solid lines and solid polygon fills anti-aliased (SM_SMOOTH) or stepped on the
// pixels (SM_ALIASED, what a new context starts with). Set returns the previous mode, and 0
// (changing nothing) for a bad context or an unknown mode; Get returns 0 for a bad context.
int32_t SetSmoothingMode(hDC Context, int32_t Mode);
int32_t GetSmoothingMode(hDC Context);

// --- Drawing -----------------------------------------------------------------------
// All return nonzero on success and 0 for a bad context or argument. Drawing is
// clipped to the target image; any coordinates are safe.

// Moves the current position; the old one goes to *Previous unless it is null.
int32_t MoveToEx(hDC Context, int32_t x, int32_t y, POINTAPI* Previous);
// A line from the current position to (x, y), without its last pixel; the
// current position becomes (x, y).
int32_t LineTo(hDC Context, int32_t x, int32_t y);
// Joins Count points in order (Count >= 2); neither uses nor moves the current position.
int32_t Polyline(hDC Context, const POINTAPI* Points, int32_t Count);
// Closed, filled with the brush (alternate fill), outlined with the pen (Count >= 2).
int32_t Polygon(hDC Context, const POINTAPI* Points, int32_t Count);
// Shapes bounded by (Left, Top)-(Right, Bottom), right and bottom edges excluded.
int32_t Rectangle(hDC Context, int32_t Left, int32_t Top, int32_t Right, int32_t Bottom);
int32_t RoundRect(hDC Context, int32_t Left, int32_t Top, int32_t Right, int32_t Bottom, int32_t EllipseWidth,
                  int32_t EllipseHeight);
int32_t Ellipse(hDC Context, int32_t Left, int32_t Top, int32_t Right, int32_t Bottom);
// Counter-clockwise from the radial through (XStart, YStart) to the radial
// through (XEnd, YEnd); equal radials give the whole ellipse.
int32_t Arc(hDC Context, int32_t Left, int32_t Top, int32_t Right, int32_t Bottom, int32_t XStart, int32_t YStart,
            int32_t XEnd, int32_t YEnd);
int32_t Chord(hDC Context, int32_t Left, int32_t Top, int32_t Right, int32_t Bottom, int32_t XStart, int32_t YStart,
              int32_t XEnd, int32_t YEnd);
int32_t Pie(hDC Context, int32_t Left, int32_t Top, int32_t Right, int32_t Bottom, int32_t XStart, int32_t YStart,
            int32_t XEnd, int32_t YEnd);
// Fills Left..Right-1 x Top..Bottom-1 with Brush; the selected pen and brush are not used.
int32_t FillRect(hDC Context, const RECT* Area, HBRUSH Brush);
// Text in the selected font and text colour, (x, y) the top left corner of the
// text cell; Text holds Count bytes of Windows-1252.
int32_t TextOutA(hDC Context, int32_t x, int32_t y, const char* Text, int32_t Count);
// Copies Width x Height from (SrcLeft, SrcTop) of Source to (DestLeft, DestTop)
// of Dest with a raster operation; Source may be 0 for operations without a source.
int32_t BitBlt(hDC Dest, int32_t DestLeft, int32_t DestTop, int32_t Width, int32_t Height, hDC Source, int32_t SrcLeft,
               int32_t SrcTop, uint32_t Rop);
// As BitBlt with scaling (nearest pixel); negative extents mirror. SRCCOPY only.
int32_t StretchBlt(hDC Dest, int32_t DestLeft, int32_t DestTop, int32_t DestWidth, int32_t DestHeight, hDC Source,
                   int32_t SrcLeft, int32_t SrcTop, int32_t SrcWidth, int32_t SrcHeight, uint32_t Rop);
// The colour at (x, y) as 0x00BBGGRR; CLR_INVALID outside the image or for a bad context.
uint32_t GetPixel(hDC Context, int32_t x, int32_t y);
uint32_t SetPixel(hDC Context, int32_t x, int32_t y, uint32_t Colour);

// The pixels of a bitmap, or of what a context draws on (its bitmap or window).
ImageView BitmapPixels(HBITMAP Bitmap);
ImageView ContextPixels(hDC Context);
// The size of what a context draws on, without its pixels; 0 x 0 when it draws on nothing.
ImageSize ContextImageSize(hDC Context);

// --- Pictures ---------------------------------------------------------------------
// A snapshot of a bitmap's or a window's pixels that can be written as a
// Windows bitmap file (24 bits per pixel, bottom-up rows) or as PNG. Taking
// the snapshot copies nothing until the source is drawn on again.
class Picture {
public:
    Picture();  // empty
    ~Picture();
    Picture(const Picture&);
    Picture& operator=(const Picture&);

    // Empty for a bad handle. With TakeOwnership the bitmap is destroyed once
    // copied (unless it is still selected into a context, where it stays).
    static Picture FromBitmap(HBITMAP Bitmap, bool TakeOwnership = false);
    static Picture FromWindow(hWnd Window);
    // What the context draws on: its selected bitmap or its window's front image.
    static Picture FromContext(hDC Context);

    bool IsEmpty() const;
    int32_t Width() const;
    int32_t Height() const;
    ImageView Pixels() const;

    // The whole .bmp file; empty for an empty picture.
    std::vector<uint8_t> BmpBytes() const;
    // Writes BmpBytes to Path, replacing a file of that name. False on failure.
    bool SaveAsBmp(const std::string& Path) const;
    // The whole .png file; empty for an empty picture. Pictures of at most 256
    // colours are written with a palette.
    std::vector<uint8_t> PngBytes() const;
    bool SaveAsPng(const std::string& Path) const;

    struct Impl;  // opaque: the pixels, inside the layer

private:
    std::shared_ptr<const Impl> m_Impl;
};

// --- Call recorder -------------------------------------------------------------------
// Tests switch it on to see every call of this layer with its arguments.

struct RecordedCall {
    std::string Name;              // "SelectObject", "Polyline", ...
    std::vector<int64_t> Args;     // the scalar arguments in order (pointers left out)
    std::vector<POINTAPI> Points;  // Polyline/Polygon points; FillRect's rectangle as two points
    std::string Text;              // TextOutA's text, CreateFontA's face name
    int64_t Result = 0;            // what the call returned
    // For example "Polyline(4097, [(1,2),(3,4)], 2) = 1".
    std::string ToString() const;
};

// Clears the log and starts recording.
void StartRecording();
// Stops recording and hands back the log.
std::vector<RecordedCall> StopRecording();
bool IsRecording();
// The calls recorded so far.
const std::vector<RecordedCall>& RecordedCalls();

// Records for the lifetime of the object.
class ScopedRecorder {
public:
    ScopedRecorder() { StartRecording(); }
    ~ScopedRecorder()
    {
        if (IsRecording())
            StopRecording();
    }
    ScopedRecorder(const ScopedRecorder&) = delete;
    ScopedRecorder& operator=(const ScopedRecorder&) = delete;
    const std::vector<RecordedCall>& Calls() const { return RecordedCalls(); }
    // The recorded calls of one name, in order.
    std::vector<RecordedCall> Calls(const std::string& Name) const;
};

}  // namespace vellumkit::gdi
