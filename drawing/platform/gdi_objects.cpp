// The handle table, stock objects, contexts, object creation and selection,
// windows and the small queries of the layer.
#include "gdi_internal.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <utility>

namespace vellumkit::gdi {
namespace detail {
namespace {

// Bitmaps larger than this are refused, as the platform refuses what it
// cannot allocate.
constexpr int32_t kMaxBitmapSide = 32767;
// The count limit works alongside the side limit: 2^26 is 67,108,864 pixels, 256 MiB at four bytes
// each. 8192 x 8192 just fits, while 32767 x 2049 passes the side limit and is refused here.
constexpr int64_t kMaxBitmapPixels = int64_t(1) << 26;

// All that one thread knows of the layer. Objects and windows sit in separate maps but draw their
// handles from one counter, so a window's handle never equals a live object's. The objects are
// held by unique_ptr, so the raw pointers that contexts and the lookup cache keep stay valid when
// the map grows, and end only when the object is erased.
struct State {
    std::unordered_map<int32_t, std::unique_ptr<Object>> objects;
    std::unordered_map<hWnd, Window> windows;
    int32_t nextHandle = 0x100;
    std::unordered_map<int32_t, int32_t> stock;  // GetStockObject index -> handle
    HBITMAP defaultBitmap = 0;
    // The object found last: a picture's drawing calls name the same context thousands of
    // times in a row.
    int32_t lastHandle = 0;
    // Belongs to lastHandle and is meaningful only while that is not 0. Whatever erases an object
    // must clear the pair, as Unregister does, or the next lookup of that handle would return a
    // dangling pointer.
    Object* lastObject = nullptr;

    // Answers a repeated handle without hashing and otherwise searches the map. A failed search
    // leaves the cache as it was, so one bad handle between two drawing calls doesn't cost the
    // context its fast path.
    Object* Lookup(int32_t handle)
    {
        if (handle == lastHandle && handle != 0)
            return lastObject;
        const auto it = objects.find(handle);
        if (it == objects.end())
            return nullptr;
        lastHandle = handle;
        lastObject = it->second.get();
        return lastObject;
    }

    // The stock objects are made through this object's own methods, not through Register or S():
    // S() is still constructing the thread's State at this point, and entering it again would be
    // undefined behaviour.
    State() { MakeStockObjects(); }

    int32_t NewHandle()
    {
        // Handles are not reused; after 2^31 of them the counter wraps and
        // skips the live ones.
        for (;;) {
            const int32_t h = nextHandle;
            // The counter moves on before the handle is tested, so a handle still in use is passed
            // over on the next turn. Going back to 0x100 at the maximum avoids signed overflow and
            // keeps 0 and negative numbers from being handed out.
            nextHandle = nextHandle == std::numeric_limits<int32_t>::max() ? 0x100 : nextHandle + 1;
            if (!objects.contains(h) && !windows.contains(h))
                return h;
        }
    }

    // Registers an object that DeleteObject will not destroy. A negative index keeps it out of the
    // stock map, so StockHandle cannot find it; the caller must then remember the returned handle
    // itself.
    int32_t AddStock(int32_t index, std::unique_ptr<Object> item)
    {
        item->stock = true;
        const int32_t h = NewHandle();
        objects.emplace(h, std::move(item));
        if (index >= 0)
            stock[index] = h;
        return h;
    }

    // Runs while the table is empty, so the handles come out in order: the six brushes take 0x100
    // to 0x105, the three pens 0x106 to 0x108, the two fonts 0x109 and 0x10A, and the default
    // bitmap 0x10B. Handles given out later start at 0x10C. NewContext relies on BLACK_PEN,
    // WHITE_BRUSH and SYSTEM_FONT being among them.
    void MakeStockObjects()
    {
        auto brush = [this](int32_t index, int32_t style, uint32_t colour) {
            auto b = std::make_unique<BrushObject>();
            b->style = style;
            b->colour = colour;
            AddStock(index, std::move(b));
        };
        brush(WHITE_BRUSH, BS_SOLID, 0xFFFFFF);
        brush(LTGRAY_BRUSH, BS_SOLID, 0xC0C0C0);
        brush(GRAY_BRUSH, BS_SOLID, 0x808080);
        brush(DKGRAY_BRUSH, BS_SOLID, 0x404040);
        brush(BLACK_BRUSH, BS_SOLID, 0x000000);
        brush(NULL_BRUSH, BS_HOLLOW, 0);
        auto pen = [this](int32_t index, int32_t style, uint32_t colour) {
            auto p = std::make_unique<PenObject>();
            p->style = style;
            p->colour = colour;
            AddStock(index, std::move(p));
        };
        pen(WHITE_PEN, PS_SOLID, 0xFFFFFF);
        pen(BLACK_PEN, PS_SOLID, 0x000000);
        pen(NULL_PEN, PS_NULL, 0);
        auto font = [this](int32_t index, int32_t weight) {
            auto f = std::make_unique<FontObject>();
            f->height = 16;
            f->weight = weight;
            AddStock(index, std::move(f));
        };
        font(SYSTEM_FONT, FW_BOLD);
        font(DEFAULT_GUI_FONT, FW_NORMAL);
        // The bitmap every new memory context starts with. Its stock mark makes TargetImage refuse
        // to draw on it and lets any number of contexts hold it at once.
        auto bitmap = std::make_unique<BitmapObject>();
        bitmap->image = Image(1, 1, 0xFF000000u);
        defaultBitmap = AddStock(-1, std::move(bitmap));
    }
};

// The table exists once per thread: a thread's handles, stock objects and windows are its
// own, so threads that draw pictures side by side never share an object or need a lock.
// A handle made in one thread means nothing in another.
State& S()
{
    // Built on a thread's first call into the table and destroyed when the thread ends, along with
    // every object and window still registered in it.
    thread_local State state;
    return state;
}

// Finds an object and checks its kind before the cast, which is what makes the static_cast valid:
// a pen's handle passed as a brush gives nullptr, not a misread object.
template <class T>
T* FindKind(int32_t handle, ObjectKind kind)
{
    if (handle == 0)
        return nullptr;
    Object* object = S().Lookup(handle);
    return object && object->kind == kind ? static_cast<T*>(object) : nullptr;
}

// Builds a context with the default selections and counts each of them, so that ReleaseSelections
// can later take off exactly what was added. The context has no handle until the caller registers
// it.
std::unique_ptr<ContextObject> NewContext(bool memory, hWnd window)
{
    auto& s = S();
    auto dc = std::make_unique<ContextObject>();
    dc->memory = memory;
    dc->window = window;
    // Window and screen contexts keep a null bitmap; TargetImage and SourceImage find their pixels
    // through the window's handle instead.
    if (memory) {
        dc->bitmapHandle = s.defaultBitmap;
        dc->bitmap = FindBitmap(s.defaultBitmap);
        dc->bitmap->selections++;
    }
    dc->penHandle = s.stock[BLACK_PEN];
    dc->pen = FindPen(dc->penHandle);
    dc->pen->selections++;
    dc->brushHandle = s.stock[WHITE_BRUSH];
    dc->brush = FindBrush(dc->brushHandle);
    dc->brush->selections++;
    dc->fontHandle = s.stock[SYSTEM_FONT];
    dc->font = FindFont(dc->fontHandle);
    dc->font->selections++;
    return dc;
}

// Gives back the context's hold on its objects, so that DeleteObject accepts them again. The
// pointers are cleared but the handles are not, so the context is no longer usable and must be
// unregistered next.
void ReleaseSelections(ContextObject& dc)
{
    if (dc.bitmap)
        dc.bitmap->selections--;
    if (dc.pen)
        dc.pen->selections--;
    if (dc.brush)
        dc.brush->selections--;
    if (dc.font)
        dc.font->selections--;
    dc.bitmap = nullptr;
    dc.pen = nullptr;
    dc.brush = nullptr;
    dc.font = nullptr;
}

// Swaps a selection slot of a context; returns the previous handle.
template <class T>
int32_t Swap(int32_t& slotHandle, T*& slot, int32_t handle, T* object)
{
    // Selecting the object a slot already holds is harmless: its count goes down by one and up
    // again. The object must not be null, while the slot may be empty.
    const int32_t previous = slotHandle;
    if (slot)
        slot->selections--;
    object->selections++;
    slotHandle = handle;
    slot = object;
    return previous;
}

// Opaque black of at least 1 x 1, since Image makes a null image of any side below 1. The colour
// is only noted at first, so a large bitmap costs no filling until its pixels are needed.
Image BlackImage(int32_t width, int32_t height) { return Image(std::max(width, 1), std::max(height, 1), 0xFF000000u); }

}  // namespace

int32_t Register(std::unique_ptr<Object> item)
{
    auto& s = S();
    const int32_t h = s.NewHandle();
    s.objects.emplace(h, std::move(item));
    return h;
}

// The cached lookup goes before the object does, so that it never points at freed memory. Nothing
// here looks at selection counts: callers must first make sure no context still points at the
// object.
void Unregister(int32_t handle)
{
    auto& s = S();
    if (handle == s.lastHandle) {
        s.lastHandle = 0;
        s.lastObject = nullptr;
    }
    s.objects.erase(handle);
}

Object* Find(int32_t handle) { return handle == 0 ? nullptr : S().Lookup(handle); }

ContextObject* FindContext(hDC h) { return FindKind<ContextObject>(h, ObjectKind::Context); }
BitmapObject* FindBitmap(HBITMAP h) { return FindKind<BitmapObject>(h, ObjectKind::Bitmap); }
PenObject* FindPen(HPEN h) { return FindKind<PenObject>(h, ObjectKind::Pen); }
BrushObject* FindBrush(HBRUSH h) { return FindKind<BrushObject>(h, ObjectKind::Brush); }
FontObject* FindFont(HFONT h) { return FindKind<FontObject>(h, ObjectKind::Font); }

// The pointer stays good while other windows are added, and ends when this window is unregistered.
// Contexts therefore store the handle and look the window up on each use.
Window* FindWindow(hWnd h)
{
    if (h == 0)
        return nullptr;
    auto& windows = S().windows;
    const auto it = windows.find(h);
    return it == windows.end() ? nullptr : &it->second;
}

int32_t StockHandle(int32_t index)
{
    auto& stock = S().stock;
    const auto it = stock.find(index);
    return it == stock.end() ? 0 : it->second;
}

// Takes the pixels over by moving them, so an image still in one unwritten colour stays that way;
// a copy would have to write it out first.
HBITMAP AddBitmap(Image pixels)
{
    if (pixels.IsNull())
        return 0;
    auto bitmap = std::make_unique<BitmapObject>();
    bitmap->image = std::move(pixels);
    return Register(std::move(bitmap));
}

// The screen's context has window 0, which FindWindow answers with nullptr, so it needs no case of
// its own.
Image* TargetImage(ContextObject& dc)
{
    if (dc.memory) {
        if (!dc.bitmap || dc.bitmap->stock)
            return nullptr;
        return &dc.bitmap->image;
    }
    Window* window = FindWindow(dc.window);
    return window ? &window->front : nullptr;
}

// Unlike TargetImage this does return the stock bitmap, so a fresh memory context can be read and
// reports a size of 1 x 1 although it cannot be drawn on.
const Image* SourceImage(const ContextObject& dc)
{
    if (dc.memory)
        return dc.bitmap ? &dc.bitmap->image : nullptr;
    const Window* window = FindWindow(dc.window);
    return window ? &window->front : nullptr;
}

// Does nothing for a memory context, whose bitmap belongs to no window, nor for a window that is
// gone or has no callback.
void Drawn(const ContextObject& dc)
{
    if (dc.memory)
        return;
    Window* window = FindWindow(dc.window);
    if (!window || !window->repaint)
        return;
    // A copy: the callback may replace itself or remove the window.
    const RepaintCallback repaint = window->repaint;
    repaint();
}

}  // namespace detail

using namespace detail;

// --- Windows -----------------------------------------------------------------------

uint32_t ImageView::At(int32_t x, int32_t y) const
{
    // Outside the image the answer is 0, which differs from a black pixel made by this layer: that
    // is 0xFF000000.
    if (!Pixels || x < 0 || y < 0 || x >= Width || y >= Height)
        return 0;
    // The line length is in bytes and the pixels are 32-bit, hence the division. With 40 bytes per
    // line, (3, 2) is element 2 * 10 + 3 = 23.
    return Pixels[int64_t(y) * (BytesPerLine / 4) + x];
}

namespace {
// The view borrows the pixels and keeps no share in them, so it ends when the image is written,
// replaced or destroyed. Asking for ConstBits also writes out a colour still pending, so the view
// sees real values.
ImageView ViewOf(const Image& image)
{
    ImageView view;
    view.Pixels = image.ConstBits();
    view.Width = image.Width();
    view.Height = image.Height();
    view.BytesPerLine = image.BytesPerLine();
    return view;
}
}  // namespace

// Sizes are brought into 1 to kMaxBitmapSide instead of being refused, so a window of 0 x 0 gets a
// 1 x 1 image. The handle is reserved by being inserted: NewHandle alone does not mark it as
// taken.
hWnd RegisterWindow(int32_t width, int32_t height, RepaintCallback repaint)
{
    auto& s = S();
    const hWnd h = s.NewHandle();
    Window window;
    window.front = BlackImage(std::clamp(width, 1, kMaxBitmapSide), std::clamp(height, 1, kMaxBitmapSide));
    window.repaint = std::move(repaint);
    s.windows.emplace(h, std::move(window));
    return h;
}

// Contexts of the window are left alive. They find no image from then on, and ReleaseDC still
// accepts them because it compares only the handle's number.
bool UnregisterWindow(hWnd window) { return S().windows.erase(window) > 0; }

bool SetRepaintCallback(hWnd h, RepaintCallback repaint)
{
    Window* window = FindWindow(h);
    if (!window)
        return false;
    // An empty callback is allowed and turns repainting off, as Drawn tests for it.
    window->repaint = std::move(repaint);
    return true;
}

bool ResizeWindow(hWnd h, int32_t width, int32_t height)
{
    Window* window = FindWindow(h);
    if (!window)
        return false;
    // The old contents are dropped for black, even when the size is unchanged, and views of the
    // old image end here. No repaint is asked for; the callback and the window's contexts carry on
    // with the new image.
    window->front = BlackImage(std::clamp(width, 1, kMaxBitmapSide), std::clamp(height, 1, kMaxBitmapSide));
    return true;
}

bool IsWindow(hWnd h) { return FindWindow(h) != nullptr; }

ImageView FrontImage(hWnd h)
{
    const Window* window = FindWindow(h);
    return window ? ViewOf(window->front) : ImageView{};
}

ImageSize FrontImageSize(hWnd h)
{
    const Window* window = FindWindow(h);
    return window ? ImageSize{window->front.Width(), window->front.Height()} : ImageSize{};
}

ImageSize ContextImageSize(hDC h)
{
    const ContextObject* dc = FindContext(h);
    const Image* image = dc ? SourceImage(*dc) : nullptr;
    return image ? ImageSize{image->Width(), image->Height()} : ImageSize{};
}

ImageView BitmapPixels(HBITMAP h)
{
    const BitmapObject* bitmap = FindBitmap(h);
    return bitmap ? ViewOf(bitmap->image) : ImageView{};
}

ImageView ContextPixels(hDC h)
{
    const ContextObject* dc = FindContext(h);
    const Image* image = dc ? SourceImage(*dc) : nullptr;
    return image ? ViewOf(*image) : ImageView{};
}

// --- Contexts ----------------------------------------------------------------------

namespace {

// Each call makes a new context with default settings, even for the same window. Window 0 stands
// for the screen and needs no registered window.
hDC GetDCImpl(hWnd window)
{
    if (window != 0 && !FindWindow(window))
        return 0;
    return Register(NewContext(false, window));
}

int32_t ReleaseDCImpl(hWnd window, hDC h)
{
    ContextObject* dc = FindContext(h);
    // Only a window or screen context can be released, and only with the window it was made for.
    // Memory contexts go through DeleteDC, which in turn refuses these.
    if (!dc || dc->memory || dc->window != window)
        return 0;
    // The selections must be given back while the context still exists, since Unregister destroys
    // it and dc with it.
    ReleaseSelections(*dc);
    Unregister(h);
    return 1;
}

hDC CreateCompatibleDCImpl(hDC h)
{
    // The given context is only checked for being valid; nothing is taken over from it. 0 is
    // accepted as well.
    if (h != 0 && !FindContext(h))
        return 0;
    return Register(NewContext(true, 0));
}

int32_t DeleteDCImpl(hDC h)
{
    ContextObject* dc = FindContext(h);
    if (!dc || !dc->memory)
        return 0;
    ReleaseSelections(*dc);
    Unregister(h);
    return 1;
}

HBITMAP CreateCompatibleBitmapImpl(hDC h, int32_t width, int32_t height)
{
    if (h != 0 && !FindContext(h))
        return 0;
    // The product is taken in 64 bits because two sides of 32767 are then multiplied without
    // regard to the order of the tests. A side of 0 passes and becomes 1 in BlackImage; a negative
    // one is refused.
    if (width < 0 || height < 0 || width > kMaxBitmapSide || height > kMaxBitmapSide ||
        int64_t(width) * height > kMaxBitmapPixels)
        return 0;
    return AddBitmap(BlackImage(width, height));
}

// The object's kind picks the slot, so one call serves pens, brushes, fonts and bitmaps. The
// result is the handle that was in the slot, which callers select again to free their own object:
// a new memory context given a bitmap returns the default bitmap, and selecting that back brings
// the caller's bitmap from one selection to none, after which it can be deleted.
HGDIOBJ SelectObjectImpl(hDC h, HGDIOBJ object)
{
    ContextObject* dc = FindContext(h);
    Object* item = Find(object);
    if (!dc || !item)
        return 0;
    switch (item->kind) {
    case ObjectKind::Pen:
        return Swap(dc->penHandle, dc->pen, object, static_cast<PenObject*>(item));
    case ObjectKind::Brush:
        return Swap(dc->brushHandle, dc->brush, object, static_cast<BrushObject*>(item));
    case ObjectKind::Font:
        return Swap(dc->fontHandle, dc->font, object, static_cast<FontObject*>(item));
    case ObjectKind::Bitmap: {
        // Selecting the bitmap this context already holds is not a conflict, and the stock bitmap
        // is exempt because every fresh memory context shares it.
        auto* bitmap = static_cast<BitmapObject*>(item);
        // Only memory contexts hold bitmaps, and a bitmap lives in one context at a time.
        const bool elsewhere = !bitmap->stock && bitmap->selections > 0 && dc->bitmap != bitmap;
        if (!dc->memory || elsewhere)
            return 0;
        return Swap(dc->bitmapHandle, dc->bitmap, object, bitmap);
    }
    case ObjectKind::Context:
        return 0;
    }
    return 0;
}

HGDIOBJ GetCurrentObjectImpl(hDC h, int32_t type)
{
    const ContextObject* dc = FindContext(h);
    if (!dc)
        return 0;
    switch (type) {
    case OBJ_PEN:
        return dc->penHandle;
    case OBJ_BRUSH:
        return dc->brushHandle;
    case OBJ_FONT:
        return dc->fontHandle;
    case OBJ_BITMAP:
        return dc->memory ? dc->bitmapHandle : 0;
    default:
        return 0;
    }
}

int32_t DeleteObjectImpl(HGDIOBJ object)
{
    Object* item = Find(object);
    // Contexts are refused because destroying one here would skip ReleaseSelections and leave its
    // objects counted as selected for good.
    if (!item || item->kind == ObjectKind::Context)
        return 0;
    // Stock objects stay, and deleting them succeeds.
    if (item->stock)
        return 1;
    // A context keeps a raw pointer to what it has selected, so an object in use must outlive the
    // selection. The stock test comes first because stock objects are often selected and must
    // still report success.
    if (item->selections != 0)
        return 0;
    Unregister(object);
    return 1;
}

}  // namespace

hDC GetDC(hWnd window) { return Recorded<&GetDCImpl>("GetDC", window); }
int32_t ReleaseDC(hWnd window, hDC h) { return Recorded<&ReleaseDCImpl>("ReleaseDC", window, h); }
hDC CreateCompatibleDC(hDC h) { return Recorded<&CreateCompatibleDCImpl>("CreateCompatibleDC", h); }
int32_t DeleteDC(hDC h) { return Recorded<&DeleteDCImpl>("DeleteDC", h); }
HBITMAP CreateCompatibleBitmap(hDC h, int32_t width, int32_t height)
{
    return Recorded<&CreateCompatibleBitmapImpl>("CreateCompatibleBitmap", h, width, height);
}
HGDIOBJ SelectObject(hDC h, HGDIOBJ object) { return Recorded<&SelectObjectImpl>("SelectObject", h, object); }
HGDIOBJ GetCurrentObject(hDC h, int32_t type) { return Recorded<&GetCurrentObjectImpl>("GetCurrentObject", h, type); }
// StockHandle already returns the result and gives 0 for an unknown index, so it serves as the
// recorded body itself.
HGDIOBJ GetStockObject(int32_t index) { return Recorded<&StockHandle>("GetStockObject", index); }
int32_t DeleteObject(HGDIOBJ object) { return Recorded<&DeleteObjectImpl>("DeleteObject", object); }

// True for contexts and stock objects too, but not for windows, which live in their own map.
bool IsObject(HGDIOBJ object) { return Find(object) != nullptr; }

// --- Object creation --------------------------------------------------------------------

namespace {

HPEN CreatePenImpl(int32_t style, int32_t width, uint32_t colour)
{
    // The range test relies on the pen styles being numbered without gaps from PS_SOLID to
    // PS_INSIDEFRAME.
    if (style < PS_SOLID || style > PS_INSIDEFRAME)
        return 0;
    auto pen = std::make_unique<PenObject>();
    // Wider than one pixel the platform draws styled pens solid.
    pen->width = std::clamp(width, 1, 32767);
    // Tests the clamped width, so 0 counts as one pixel. PS_DASH at width 3 becomes PS_SOLID and
    // at width 0 or 1 stays dashed; PS_NULL and PS_INSIDEFRAME keep their style at every width.
    pen->style = (pen->width > 1 && style >= PS_DASH && style <= PS_DASHDOTDOT) ? PS_SOLID : style;
    pen->colour = colour & 0xFFFFFFu;
    return Register(std::move(pen));
}

// The meaning of hatch depends on the style: a hatch number for BS_HATCHED, a bitmap's handle for
// BS_PATTERN, and unused otherwise. The brush is registered only after these checks, so an early
// return frees it and uses up no handle.
HBRUSH MakeBrush(int32_t style, uint32_t colour, int32_t hatch)
{
    auto brush = std::make_unique<BrushObject>();
    brush->style = style;
    brush->colour = colour & 0xFFFFFFu;
    brush->hatch = hatch;
    switch (style) {
    case BS_SOLID:
    case BS_HOLLOW:
        break;
    case BS_HATCHED:
        if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS)
            return 0;
        break;
    case BS_PATTERN: {
        const BitmapObject* pattern = FindBitmap(hatch);
        if (!pattern)
            return 0;
        // Copy takes separate pixels at once, where assigning the image would share them. The
        // bitmap can be drawn on or deleted afterwards without changing the brush.
        brush->pattern = pattern->image.Copy();  // the platform copies the pattern
        break;
    }
    default:
        return 0;
    }
    return Register(std::move(brush));
}

HBRUSH CreateSolidBrushImpl(uint32_t colour) { return MakeBrush(BS_SOLID, colour, 0); }

HBRUSH CreateBrushIndirectImpl(const LOGBRUSH* logBrush)
{
    return logBrush ? MakeBrush(logBrush->lbStyle, logBrush->lbColor, logBrush->lbHatch) : 0;
}

// Stores the request without checking it or looking for a matching typeface, so this call does not
// report an unknown face. The unnamed parameters have no effect on the font but are still passed
// in, so that the recorder logs the full call.
HFONT CreateFontImpl(int32_t height, int32_t width, int32_t escapement, int32_t orientation, int32_t weight,
                     uint32_t italic, uint32_t underline, uint32_t strikeOut, uint32_t charSet,
                     uint32_t /*outPrecision*/, uint32_t /*clipPrecision*/, uint32_t quality,
                     uint32_t /*pitchAndFamily*/, const char* faceName)
{
    auto font = std::make_unique<FontObject>();
    font->height = height;
    font->width = width;
    font->escapement = escapement;
    font->orientation = orientation;
    font->weight = weight;
    font->italic = italic != 0;
    font->underline = underline != 0;
    font->strikeOut = strikeOut != 0;
    font->charSet = charSet;
    font->quality = quality;
    // A null name becomes an empty one; any other must end in a 0 byte, as no length comes with
    // it.
    font->face = faceName ? std::string(faceName) : std::string();
    return Register(std::move(font));
}

}  // namespace

HPEN CreatePen(int32_t style, int32_t width, uint32_t colour)
{
    return Recorded<&CreatePenImpl>("CreatePen", style, width, colour);
}
HBRUSH CreateSolidBrush(uint32_t colour) { return Recorded<&CreateSolidBrushImpl>("CreateSolidBrush", colour); }
HBRUSH CreateBrushIndirect(const LOGBRUSH* logBrush)
{
    return Recorded<&CreateBrushIndirectImpl>("CreateBrushIndirect", logBrush);
}
HFONT CreateFontA(int32_t height, int32_t width, int32_t escapement, int32_t orientation, int32_t weight,
                  uint32_t italic, uint32_t underline, uint32_t strikeOut, uint32_t charSet, uint32_t outPrecision,
                  uint32_t clipPrecision, uint32_t quality, uint32_t pitchAndFamily, const char* faceName)
{
    return Recorded<&CreateFontImpl>("CreateFontA", height, width, escapement, orientation, weight, italic, underline,
                                     strikeOut, charSet, outPrecision, clipPrecision, quality, pitchAndFamily,
                                     faceName);
}

// --- Queries ----------------------------------------------------------------------------

namespace {

int32_t GetDeviceCapsImpl(hDC h, int32_t index)
{
    const ContextObject* dc = FindContext(h);
    if (!dc)
        return 0;
    // Null for the screen and for a window that is gone, whose HORZRES and VERTRES are then 0. A
    // memory context answers with the size of its selected bitmap.
    const Image* image = SourceImage(*dc);
    switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY:
        return 96;
    case BITSPIXEL:
        return 32;
    case PLANES:
        return 1;
    case HORZRES:
        return image ? image->Width() : 0;
    case VERTRES:
        return image ? image->Height() : 0;
    default:
        return 0;
    }
}

// Computes number * numerator / denominator, rounded to the nearest integer with halves going away
// from zero. The result -1 marks a failure but can also be a true quotient, so callers cannot tell
// the two apart by it.
int32_t MulDivImpl(int32_t number, int32_t numerator, int32_t denominator)
{
    if (denominator == 0)
        return -1;
    // Two 32-bit factors give at most 2^62 in magnitude, so neither the product nor the half added
    // for rounding overflows 64 bits.
    const int64_t product = int64_t(number) * numerator;
    const int64_t magnitude =
        (std::llabs(product) + std::llabs(int64_t(denominator)) / 2) / std::llabs(int64_t(denominator));
    // Rounding is done on magnitudes and the sign put back here, which keeps it symmetric: 7 * 1 /
    // 2 gives (7 + 1) / 2 = 4, and -7 * 1 / 2 gives -4.
    const int64_t value = ((product < 0) != (denominator < 0)) ? -magnitude : magnitude;
    // Reached for example by the smallest int32_t times -1 over 1, which is 2^31, one more than
    // fits.
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        return -1;
    return static_cast<int32_t>(value);
}

}  // namespace

int32_t GetDeviceCaps(hDC h, int32_t index) { return Recorded<&GetDeviceCapsImpl>("GetDeviceCaps", h, index); }
int32_t MulDiv(int32_t number, int32_t numerator, int32_t denominator)
{
    return Recorded<&MulDivImpl>("MulDiv", number, numerator, denominator);
}

namespace {

// Gives a context's colour Field a new value and answers the one it had; CLR_INVALID for a
// bad context.
template <uint32_t ContextObject::*Field>
uint32_t SwapColour(hDC h, uint32_t colour)
{
    ContextObject* dc = FindContext(h);
    if (!dc)
        return CLR_INVALID;
    const uint32_t previous = dc->*Field;
    // The top byte is dropped, so only the 24 colour bits are stored and later returned.
    dc->*Field = colour & 0xFFFFFFu;
    return previous;
}

int32_t SetBkModeImpl(hDC h, int32_t mode)
{
    ContextObject* dc = FindContext(h);
    // An unknown mode leaves the context as it was and gives the same 0 as a bad context.
    if (!dc || (mode != TRANSPARENT && mode != OPAQUE))
        return 0;
    const int32_t previous = dc->bkMode;
    dc->bkMode = mode;
    return previous;
}

// A context's setting Field, or Invalid for a bad context.
template <auto Field, auto Invalid>
auto ReadSetting(hDC h)
{
    const ContextObject* dc = FindContext(h);
    return dc ? dc->*Field : Invalid;
}

}  // namespace

uint32_t SetTextColor(hDC h, uint32_t colour)
{
    // The field is a template argument, so each colour gets its own function with the plain
    // (context, colour) parameters that Recorded passes on and logs.
    return Recorded<&SwapColour<&ContextObject::textColour>>("SetTextColor", h, colour);
}
uint32_t GetTextColor(hDC h)
{
    return Recorded<&ReadSetting<&ContextObject::textColour, CLR_INVALID>>("GetTextColor", h);
}
uint32_t SetBkColor(hDC h, uint32_t colour)
{
    return Recorded<&SwapColour<&ContextObject::bkColour>>("SetBkColor", h, colour);
}
uint32_t GetBkColor(hDC h) { return Recorded<&ReadSetting<&ContextObject::bkColour, CLR_INVALID>>("GetBkColor", h); }
int32_t SetBkMode(hDC h, int32_t mode) { return Recorded<&SetBkModeImpl>("SetBkMode", h, mode); }
int32_t GetBkMode(hDC h) { return Recorded<&ReadSetting<&ContextObject::bkMode, int32_t{0}>>("GetBkMode", h); }

}  // namespace vellumkit::gdi
