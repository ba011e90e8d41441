/*
 * Caches one solid brush per thread for clearing surfaces, replacing it when the colour changes.
 */
#include "modGDI.h"

#include "vellumkit/gdi.h"

namespace vellumkit::modGDI {

namespace {

// Exists marks validity separately because Colour 0 is a real colour.
struct ClearBrush {
    OLE_COLOR Colour = 0;
    bool Exists = false;
    int32_t Brush = 0;
};

// One per thread, shared by every surface of that thread.
thread_local ClearBrush t_ClearBrush;

}  // namespace

void FillWithColour(hDC Context, OLE_COLOR Colour, int32_t Width, int32_t Height)
{
    ClearBrush& brush = t_ClearBrush;
    if (!brush.Exists || brush.Colour != Colour) {
        // The old brush is deleted before its handle is overwritten, otherwise it would leak.
        if (brush.Exists)
            gdi::DeleteObject(brush.Brush);
        const LOGBRUSH description{BS_SOLID, Colour, 0};
        brush.Brush = gdi::CreateBrushIndirect(&description);
        brush.Colour = Colour;
        brush.Exists = true;
    }
    const RECT area{0, 0, Width, Height};
    gdi::FillRect(Context, &area, brush.Brush);
}

void ReleaseClearBrush()
{
    ClearBrush& brush = t_ClearBrush;
    if (!brush.Exists)
        return;
    gdi::DeleteObject(brush.Brush);
    // Colour and Brush keep stale values; Exists alone makes the next fill create a brush.
    brush.Exists = false;
}

void DeleteGdiObject(int32_t Object) { gdi::DeleteObject(Object); }

int32_t ClearBrushHandle() { return t_ClearBrush.Exists ? t_ClearBrush.Brush : 0; }

}  // namespace vellumkit::modGDI
