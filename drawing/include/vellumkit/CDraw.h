// A drawing surface bound to one window. Everything is drawn into an
// off-screen back buffer the size of the window's inner area; Flip copies the
// whole buffer to the window in one block transfer.
//
// - The surface owns tables of pens, brushes and fonts; Add* returns the slot
//   number (HANDLE) to select them with. Handles mean something only for the
//   surface that handed them out.
// - Until the surface is bound (SetViewPort, SetViewPortWnd), DC, AddFont,
//   SetPen/SetBrush/SetFont, TextColour, BitBlt, TextOut, Flip and Clear fail
//   with error 91. Pens and brushes can be added before.
// - Every rebuild of the buffer starts with the platform's default pen, brush
//   and font and black text; the tables keep their objects.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vellumkit/CObjectsGDI.h"
#include "vellumkit/Types.h"

namespace vellumkit {

class CBackBuffer;
class CDrawingObjects;
class ViewTarget;

class CDraw {
public:
    CDraw();
    // Destroys the objects its tables still record (for a bound surface after
    // putting the defaults back into the buffer); a bound surface also releases
    // its window context, lets the buffer go and releases the shared clear brush.
    ~CDraw();
    CDraw(const CDraw&) = delete;
    CDraw& operator=(const CDraw&) = delete;

    hWnd ViewPortWnd() const;
    // Binds to Window with the current Width and Height and rebuilds the buffer.
    void SetViewPortWnd(hWnd Window);
    // Binds to the target's window and inner size and rebuilds the buffer. A
    // target that is neither a form nor a picture box fails with -2147221504,
    // "CDraw:ViewPort", "Invalid target control", and changes nothing.
    void SetViewPort(const ViewTarget& Target);

    // The back buffer's context: every drawing of the surface goes through it.
    hDC DC() const;
    // Draws on the current back buffer; the same object for the surface's whole life.
    std::shared_ptr<CDrawingObjects> Drawing() const;
    // The bound window's inner size as read at binding (0 before).
    int32_t Width() const;
    int32_t Height() const;

    HANDLE AddPen(PenStyles Style, int32_t Width, OLE_COLOR Colour);
    // Frees the slot; a negative Index fails with error 9, one above the highest slot is ignored.
    void RemovePen(HANDLE Index);
    HANDLE AddSolidBrush(OLE_COLOR Colour);
    HANDLE AddBrush(BrushStyles Style, OLE_COLOR Colour, HatchStyle Hatch);
    void RemoveBrush(HANDLE Index);
    // Character height MulDiv(FontSize, 96, 72); Orientation in degrees,
    // rounded to tenths (halves to even; error 6 if that does not fit in 32 bits).
    HANDLE AddFont(const std::string& FontFace, int32_t FontSize, vellumkit::FontWeight FontWeight, BOOL Italic,
                   BOOL Underline, BOOL StrikeThrough, double Orientation);
    void RemoveFont(HANDLE Index);

    // Select the recorded object into the back buffer. A slot that holds no
    // object leaves the selection as it was; a negative Index fails with error 9.
    void SetPen(HANDLE Index);
    void SetBrush(HANDLE Index);
    void SetFont(HANDLE Index);

    OLE_COLOR TextColour() const;
    void SetTextColour(OLE_COLOR Colour);

    // The platform's BitBlt onto the back buffer.
    void BitBlt(hDC Source, int32_t SrcLeft, int32_t SrcTop, int32_t Width, int32_t Height, int32_t DestLeft = 0,
                int32_t DestTop = 0, uint32_t ROP = SRCCOPY);
    // Text is Windows-1252; drawn in the selected font and the text colour.
    void TextOut(const std::string& Text, int32_t x, int32_t y);
    // Copies the back buffer to the window.
    void Flip();
    // Fills (0, 0, Width, Height) of the back buffer with Colour.
    void Clear(OLE_COLOR Colour = 0);

private:
    void RequireBound() const;
    void RebuildBuffer();
    void SelectFrom(const CObjectsGDI& Table, HANDLE Index);
    void RemoveFrom(CObjectsGDI& Table, HANDLE Index);
    void DestroyTables();
    void RetireObject(int32_t Object);
    void DestroyRetired();

    std::shared_ptr<CBackBuffer> m_BackBuffer;
    hWnd m_hWnd = 0;
    hDC m_hDC = 0;
    hWnd m_hHeldWnd = 0;  // the window m_hDC came from
    int32_t m_lWidth = 0;
    int32_t m_lHeight = 0;
    bool m_bBound = false;
    CObjectsGDI m_Pens;
    CObjectsGDI m_Brushes;
    CObjectsGDI m_Fonts;
    std::shared_ptr<CDrawingObjects> m_Drawing;
    // Removed objects, destroyed as soon as they are no longer selected.
    std::vector<int32_t> m_Retired;
};

}  // namespace vellumkit
