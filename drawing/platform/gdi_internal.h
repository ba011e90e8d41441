// Inside the platform layer: the handle table, the objects behind the
// handles, windows and the recorder hook. Every source file of the layer
// works through this header.
//
// Conventions for a public call implemented in a new file:
// - look the context up with FindContext, the image it draws on with
//   TargetImage (nullptr: nothing to draw on, which is not a failure);
// - after drawing on a context call Drawn(context), so a window repaints;
// - put the body in a function of the file's anonymous namespace that returns
//   the result, early for a bad handle or argument; the public call only calls
//   it and, if Recording(), Records the call with its scalar arguments and result;
// - never call another public function of the layer (it would be recorded too):
//   use the helpers here.
#pragma once

#include <QImage>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "vellumkit/gdi.h"

namespace vellumkit::gdi::detail {

enum class ObjectKind : uint8_t { Bitmap, Pen, Brush, Font, Context };

struct Object {
    explicit Object(ObjectKind Kind) : kind(Kind) {}
    virtual ~Object() = default;

    ObjectKind kind;
    bool stock = false;
    int32_t selections = 0;  // how many contexts hold it selected
};

struct BitmapObject : Object {
    BitmapObject() : Object(ObjectKind::Bitmap) {}
    QImage image;  // Format_RGB32
};

struct PenObject : Object {
    PenObject() : Object(ObjectKind::Pen) {}
    int32_t style = PS_SOLID;
    int32_t width = 1;  // at least 1
    uint32_t colour = 0;

    // The hot path: lines stepped on the pixels.
    bool IsThinSolid() const { return width == 1 && (style == PS_SOLID || style == PS_INSIDEFRAME); }
    bool IsNull() const { return style == PS_NULL; }
};

struct BrushObject : Object {
    BrushObject() : Object(ObjectKind::Brush) {}
    int32_t style = BS_SOLID;
    uint32_t colour = 0;
    int32_t hatch = 0;
    QImage pattern;  // BS_PATTERN: a copy of the pattern bitmap

    bool IsHollow() const { return style == BS_HOLLOW; }
};

struct FontObject : Object {
    FontObject() : Object(ObjectKind::Font) {}
    int32_t height = 0;
    int32_t width = 0;
    int32_t escapement = 0;  // tenths of a degree
    int32_t orientation = 0;
    int32_t weight = 0;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    uint32_t charSet = 0;
    uint32_t quality = 0;
    std::string face;  // Windows-1252
};

struct ContextObject : Object {
    ContextObject() : Object(ObjectKind::Context) {}
    bool memory = true;
    hWnd window = 0;  // window contexts; 0 with memory == false: the screen

    // Selected objects. A selected object cannot be destroyed, so the pointers stay valid.
    HBITMAP bitmapHandle = 0;
    BitmapObject* bitmap = nullptr;
    HPEN penHandle = 0;
    PenObject* pen = nullptr;
    HBRUSH brushHandle = 0;
    BrushObject* brush = nullptr;
    HFONT fontHandle = 0;
    FontObject* font = nullptr;

    uint32_t textColour = 0x000000;
    uint32_t bkColour = 0xFFFFFF;
    int32_t bkMode = OPAQUE;
    POINTAPI position{0, 0};
};

struct Window {
    QImage front;  // Format_RGB32
    RepaintCallback repaint;
};

// --- Handle table -------------------------------------------------------------
// Registers an object and returns its new handle (never 0, never reused).
int32_t Register(std::unique_ptr<Object> Item);
// Removes and destroys the object behind Handle (no checks).
void Unregister(int32_t Handle);
Object* Find(int32_t Handle);
ContextObject* FindContext(hDC Handle);
BitmapObject* FindBitmap(HBITMAP Handle);
PenObject* FindPen(HPEN Handle);
BrushObject* FindBrush(HBRUSH Handle);
FontObject* FindFont(HFONT Handle);
Window* FindWindow(hWnd Handle);
// Handle of a stock object (GetStockObject index), 0 for an unknown index.
int32_t StockHandle(int32_t Index);

// A new bitmap object holding Image (converted to Format_RGB32); 0 for a null image.
HBITMAP AddBitmap(QImage Image);

// --- Drawing helpers ------------------------------------------------------------
// The image the context draws on (its bitmap or its window's front image),
// ready for writing; nullptr if there is none (the screen, the default 1x1
// bitmap, a window that is gone).
QImage* TargetImage(ContextObject& Context);
// The same, read-only.
const QImage* SourceImage(const ContextObject& Context);
// Tells a window context's window that its front image changed.
void Drawn(const ContextObject& Context);

// 0x00BBGGRR -> 0xFFRRGGBB and back.
inline uint32_t ToPixel(uint32_t Colour)
{
    return 0xFF000000u | ((Colour & 0xFFu) << 16) | (Colour & 0xFF00u) | ((Colour >> 16) & 0xFFu);
}
inline uint32_t FromPixel(uint32_t Pixel)
{
    return ((Pixel & 0xFFu) << 16) | (Pixel & 0xFF00u) | ((Pixel >> 16) & 0xFFu);
}

// --- Recorder -------------------------------------------------------------------
bool Recording();
void Record(const char* Name, std::initializer_list<int64_t> Args, int64_t Result, std::vector<POINTAPI> Points = {},
            std::string Text = {});

}  // namespace vellumkit::gdi::detail
