// Inside the platform layer: the handle table, the objects behind the
// handles, windows and the recorder hook. Every source file of the layer
// works through this header.
//
// Conventions for a public call implemented in a new file:
// - look the context up with FindContext, the image it draws on with
//   TargetImage (nullptr: nothing to draw on, which is not a failure);
// - after drawing on a context call Drawn(context), so a window repaints;
// - put the body in a function of the file's anonymous namespace that returns
//   the result, early for a bad handle or argument; the public call is one
//   line, Recorded<&Body>("Name", arguments...), which runs it and records it;
// - never call another public function of the layer (it would be recorded too):
//   use the helpers here.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "gdi_image.h"
#include "gdi_loader.h"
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
    Image image;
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
    Image pattern;  // BS_PATTERN: a copy of the pattern bitmap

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
    int32_t smoothingMode = SM_ALIASED;
    POINTAPI position{0, 0};
};

struct Window {
    Image front;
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

// A new bitmap object holding Pixels; 0 for a null image.
HBITMAP AddBitmap(Image Pixels);

// --- Drawing helpers ------------------------------------------------------------
// The image the context draws on (its bitmap or its window's front image),
// ready for writing; nullptr if there is none (the screen, the default 1x1
// bitmap, a window that is gone).
Image* TargetImage(ContextObject& Context);
// The same, read-only.
const Image* SourceImage(const ContextObject& Context);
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
// Appends Call to the log.
void Record(RecordedCall Call);

// The end of an argument list, for the last argument's look at the one after it.
struct NoArgument {};

// Adds one argument of a call to its record; Next is the argument after it. Integers are
// recorded as they are. A point list or a text is recorded with the count that follows it
// (a text with no count after it ends at its 0 byte); a rectangle as its two corners; a
// brush description as its three fields; other pointers (places for results, raw memory)
// are left out.
template <class T, class Next>
void RecordArgument(RecordedCall& Call, [[maybe_unused]] const T& Value, [[maybe_unused]] const Next& Following)
{
    if constexpr (std::is_integral_v<T>) {
        Call.Args.push_back(static_cast<int64_t>(Value));
    } else if constexpr (std::is_same_v<T, const POINTAPI*>) {
        static_assert(std::is_same_v<Next, int32_t>, "a point list is followed by its count");
        if (Value && Following > 0)
            Call.Points.assign(Value, Value + Following);
    } else if constexpr (std::is_same_v<T, const char*>) {
        if constexpr (std::is_same_v<Next, int32_t>) {
            if (Value && Following > 0)
                Call.Text.assign(Value, static_cast<size_t>(Following));
        } else if (Value) {
            Call.Text = Value;
        }
    } else if constexpr (std::is_same_v<T, std::string>) {
        Call.Text = Value;
    } else if constexpr (std::is_same_v<T, const RECT*>) {
        if (Value)
            Call.Points = {POINTAPI{Value->Left, Value->Top}, POINTAPI{Value->Right, Value->Bottom}};
    } else if constexpr (std::is_same_v<T, const LOGBRUSH*>) {
        if (Value)
            Call.Args.insert(Call.Args.end(), {Value->lbStyle, Value->lbColor, Value->lbHatch});
    } else {
        static_assert(std::is_pointer_v<T>, "no record for this kind of argument");
    }
}

// Adds a call's result to its record: a number as it is; a loaded picture as its size and
// error after the arguments, and its bitmap as the result.
template <class R>
void RecordResult(RecordedCall& Call, const R& Result)
{
    if constexpr (std::is_integral_v<R>) {
        Call.Result = static_cast<int64_t>(Result);
    } else {
        static_assert(std::is_same_v<R, LoadedPicture>, "no record for this kind of result");
        Call.Args.insert(Call.Args.end(), {Result.WidthHimetric, Result.HeightHimetric, Result.Error});
        Call.Result = Result.Bitmap;
    }
}

// Adds the arguments of All (a tuple whose last element is a NoArgument) to Call in order,
// each with a look at the one after it.
template <class Tuple, size_t... I>
void RecordArguments(RecordedCall& Call, const Tuple& All, std::index_sequence<I...>)
{
    (RecordArgument(Call, std::get<I>(All), std::get<I + 1>(All)), ...);
}

// Records the call Name(Arguments...) = Result. Out of line and cold, and given its values by
// value, so that the drawing paths keep only the test of Recording() and hold nothing in
// memory for it.
template <class R, class... Args>
[[gnu::cold, gnu::noinline]] void RecordCall(const char* Name, R Result, Args... Arguments)
{
    RecordedCall call;
    call.Name = Name;
    const NoArgument end;
    RecordArguments(call, std::tuple<const Args&..., const NoArgument&>(Arguments..., end),
                    std::index_sequence_for<Args...>{});
    RecordResult(call, Result);
    Record(std::move(call));
}

// A public call of the layer: Body(Arguments...), recorded as Name while the recorder is
// on. With the recorder off the record costs one predictable branch.
template <auto Body, class... Args>
inline auto Recorded(const char* Name, const Args&... Arguments)
{
    auto result = Body(Arguments...);
    if (Recording()) [[unlikely]]
        RecordCall(Name, result, Arguments...);
    return result;
}

}  // namespace vellumkit::gdi::detail
