#include "vellumkit/CDraw.h"

#include <algorithm>
#include <cstdint>

#include "Rounding.h"
#include "modClasses.h"
#include "modGDI.h"
#include "vellumkit/CBackBuffer.h"
#include "vellumkit/CDrawingObjects.h"
#include "vellumkit/RaisedError.h"
#include "vellumkit/ViewTarget.h"
#include "vellumkit/gdi.h"

namespace vellumkit {

namespace {
constexpr const char* kSource = "CDraw";
constexpr int32_t kLogPixelsY = 90;
}  // namespace

CDraw::CDraw() : m_Drawing(std::make_shared<CDrawingObjects>()) {}

CDraw::~CDraw()
{
    if (!m_bBound) {
        // Pens and brushes made before any binding were never selected
        // anywhere; nobody else can reach them, so they go too.
        DestroyTables();
        DestroyRetired();
        return;
    }
    // The platform refuses to destroy what is still selected: put the
    // defaults back into the buffer first.
    const hDC buffer = m_BackBuffer ? m_BackBuffer->DC() : 0;
    gdi::SelectObject(buffer, gdi::GetStockObject(gdi::BLACK_PEN));
    gdi::SelectObject(buffer, gdi::GetStockObject(gdi::WHITE_BRUSH));
    gdi::SelectObject(buffer, gdi::GetStockObject(gdi::SYSTEM_FONT));
    DestroyTables();
    gdi::ReleaseDC(m_hHeldWnd, m_hDC);
    m_BackBuffer.reset();
    DestroyRetired();
    modGDI::ReleaseClearBrush();
    m_bBound = false;
}

void CDraw::DestroyTables()
{
    for (const CObjectsGDI* table : {&m_Pens, &m_Brushes, &m_Fonts}) {
        for (HANDLE i = 0; i <= table->Count(); ++i)
            if (const int32_t object = table->Item(i))
                modGDI::DeleteGdiObject(object);
    }
}

void CDraw::RequireBound() const
{
    if (!m_bBound)
        throw RaisedError::MissingObject(kSource);
}

hWnd CDraw::ViewPortWnd() const { return m_hWnd; }

void CDraw::SetViewPortWnd(hWnd Window)
{
    m_hWnd = Window;
    RebuildBuffer();
}

void CDraw::SetViewPort(const ViewTarget& Target)
{
    const ViewTargetKind kind = Target.Kind();
    if (kind != ViewTargetKind::Form && kind != ViewTargetKind::PictureBox)
        throw RaisedError(ERR_LIBRARY, "CDraw:ViewPort", "Invalid target control");
    m_hWnd = Target.WindowHandle();
    m_lWidth = Target.InnerWidth();
    m_lHeight = Target.InnerHeight();
    RebuildBuffer();
}

void CDraw::RebuildBuffer()
{
    const hDC windowDC = gdi::GetDC(m_hWnd);
    m_BackBuffer = modClasses::CreateBackBuffer(windowDC, m_lWidth, m_lHeight);
    gdi::ReleaseDC(m_hWnd, windowDC);
    // The held context is released with the window it came from, which the
    // platform knows; the surface may have been moved to another window since.
    if (m_hDC != 0)
        gdi::ReleaseDC(m_hHeldWnd, m_hDC);
    m_hDC = gdi::GetDC(m_hWnd);
    m_hHeldWnd = m_hWnd;
    m_Drawing->SetTargetDC(m_BackBuffer->DC());
    m_bBound = true;
    // The old buffer is gone, and with it its selections.
    DestroyRetired();
}

hDC CDraw::DC() const
{
    RequireBound();
    return m_BackBuffer->DC();
}

std::shared_ptr<CDrawingObjects> CDraw::Drawing() const { return m_Drawing; }

int32_t CDraw::Width() const { return m_lWidth; }
int32_t CDraw::Height() const { return m_lHeight; }

HANDLE CDraw::AddPen(PenStyles Style, int32_t Width, OLE_COLOR Colour)
{
    return m_Pens.Add(gdi::CreatePen(Style, Width, Colour));
}

void CDraw::RemovePen(HANDLE Index) { RemoveFrom(m_Pens, Index); }

HANDLE CDraw::AddSolidBrush(OLE_COLOR Colour) { return m_Brushes.Add(gdi::CreateSolidBrush(Colour)); }

HANDLE CDraw::AddBrush(BrushStyles Style, OLE_COLOR Colour, HatchStyle Hatch)
{
    const LOGBRUSH description{Style, Colour, Hatch};
    return m_Brushes.Add(gdi::CreateBrushIndirect(&description));
}

void CDraw::RemoveBrush(HANDLE Index) { RemoveFrom(m_Brushes, Index); }

HANDLE CDraw::AddFont(const std::string& FontFace, int32_t FontSize, vellumkit::FontWeight FontWeight, BOOL Italic,
                      BOOL Underline, BOOL StrikeThrough, double Orientation)
{
    RequireBound();
    const int32_t pixelsPerInch = gdi::GetDeviceCaps(m_BackBuffer->DC(), kLogPixelsY);
    const int32_t height = gdi::MulDiv(FontSize, pixelsPerInch, 72);
    const int32_t tenths = Nearest(Orientation * 10.0, kSource);
    // Text is already one byte per character in the code page.
    // A negative height asks for the character height; the lowest value has no negation.
    const int32_t characterHeight = height == INT32_MIN ? INT32_MAX : -height;
    const int32_t font =
        gdi::CreateFontA(characterHeight, 0, tenths, tenths, FontWeight, Italic != 0 ? 1 : 0, Underline != 0 ? 1 : 0,
                         StrikeThrough != 0 ? 1 : 0, OEM_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                         DEFAULT_QUALITY, 0, FontFace.c_str());
    return m_Fonts.Add(font);
}

void CDraw::RemoveFont(HANDLE Index) { RemoveFrom(m_Fonts, Index); }

void CDraw::RemoveFrom(CObjectsGDI& Table, HANDLE Index)
{
    const int32_t object = Table.Item(Index);
    Table.Remove(Index);
    RetireObject(object);
}

void CDraw::SelectFrom(const CObjectsGDI& Table, HANDLE Index)
{
    RequireBound();
    gdi::SelectObject(m_BackBuffer->DC(), Table.Item(Index));
    if (!m_Retired.empty())
        DestroyRetired();
}

void CDraw::SetPen(HANDLE Index) { SelectFrom(m_Pens, Index); }
void CDraw::SetBrush(HANDLE Index) { SelectFrom(m_Brushes, Index); }
void CDraw::SetFont(HANDLE Index) { SelectFrom(m_Fonts, Index); }

OLE_COLOR CDraw::TextColour() const
{
    RequireBound();
    return gdi::GetTextColor(m_BackBuffer->DC());
}

void CDraw::SetTextColour(OLE_COLOR Colour)
{
    RequireBound();
    gdi::SetTextColor(m_BackBuffer->DC(), Colour);
}

void CDraw::BitBlt(hDC Source, int32_t SrcLeft, int32_t SrcTop, int32_t Width, int32_t Height, int32_t DestLeft,
                   int32_t DestTop, uint32_t ROP)
{
    RequireBound();
    gdi::BitBlt(m_BackBuffer->DC(), DestLeft, DestTop, Width, Height, Source, SrcLeft, SrcTop, ROP);
}

void CDraw::TextOut(const std::string& Text, int32_t x, int32_t y)
{
    RequireBound();
    gdi::TextOutA(m_BackBuffer->DC(), x, y, Text.data(), static_cast<int32_t>(Text.size()));
}

void CDraw::Flip()
{
    RequireBound();
    m_BackBuffer->BltDC(m_hDC);
}

void CDraw::Clear(OLE_COLOR Colour)
{
    RequireBound();
    modGDI::FillWithColour(m_BackBuffer->DC(), Colour, m_lWidth, m_lHeight);
}

// A removed object is destroyed at once unless it is still selected into the
// buffer; then it waits until it no longer is.
void CDraw::RetireObject(int32_t Object)
{
    if (Object == 0)
        return;
    if (gdi::IsObject(Object) && gdi::DeleteObject(Object) == 0)
        m_Retired.push_back(Object);
}

void CDraw::DestroyRetired()
{
    std::erase_if(m_Retired, [](int32_t object) { return !gdi::IsObject(object) || gdi::DeleteObject(object) != 0; });
}

}  // namespace vellumkit
