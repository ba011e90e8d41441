/*
 * Keeps an off-screen bitmap selected into its own memory context, so drawing goes to DC() and
 * BltDC copies the finished picture to a target's top-left corner. m_bExists guards release and
 * copying, making both harmless before CreateBuffer.
 */
#include "vellumkit/CBackBuffer.h"

#include "vellumkit/gdi.h"

namespace vellumkit {

CBackBuffer::CBackBuffer() = default;

CBackBuffer::~CBackBuffer() { DeleteBuffer(); }

hDC CBackBuffer::DC() const { return m_hDC; }
int32_t CBackBuffer::Width() const { return m_lWidth; }
int32_t CBackBuffer::Height() const { return m_lHeight; }

void CBackBuffer::CreateBuffer(hDC MirrorDC, int32_t Width, int32_t Height)
{
    m_lWidth = Width;
    m_lHeight = Height;
    DeleteBuffer();
    m_hDC = gdi::CreateCompatibleDC(MirrorDC);
    m_hBitmap = gdi::CreateCompatibleBitmap(MirrorDC, Width, Height);
    m_hOldBitmap = gdi::SelectObject(m_hDC, m_hBitmap);
    m_bExists = true;
}

void CBackBuffer::DeleteBuffer()
{
    if (!m_bExists)
        return;
    // The bitmap must leave the context first, since a selected object cannot be deleted.
    gdi::SelectObject(m_hDC, m_hOldBitmap);
    gdi::DeleteObject(m_hBitmap);
    gdi::DeleteDC(m_hDC);
    m_bExists = false;
}

void CBackBuffer::BltDC(hDC Target)
{
    if (!m_bExists)
        return;
    gdi::BitBlt(Target, 0, 0, m_lWidth, m_lHeight, m_hDC, 0, 0, SRCCOPY);
}

}  // namespace vellumkit
