// An off-screen drawing context with a bitmap of a given size, compatible with
// a given context, that can be copied to another context.
#pragma once

#include <cstdint>

#include "vellumkit/Types.h"

namespace vellumkit {

class CBackBuffer {
public:
    CBackBuffer();
    // Performs DeleteBuffer.
    ~CBackBuffer();
    CBackBuffer(const CBackBuffer&) = delete;
    CBackBuffer& operator=(const CBackBuffer&) = delete;

    // The buffer's context; 0 before the first CreateBuffer.
    hDC DC() const;
    int32_t Width() const;
    int32_t Height() const;

    // Records the size, deletes any existing buffer, then makes a context and a
    // Width x Height bitmap compatible with MirrorDC and selects the bitmap.
    void CreateBuffer(hDC MirrorDC, int32_t Width, int32_t Height);
    // Puts the original bitmap back, deletes the buffer's bitmap and context;
    // nothing when no buffer exists.
    void DeleteBuffer();
    // Copies the whole buffer to (0, 0) of Target; nothing when no buffer exists.
    void BltDC(hDC Target);

private:
    hDC m_hDC = 0;
    int32_t m_hBitmap = 0;
    int32_t m_hOldBitmap = 0;
    int32_t m_lWidth = 0;
    int32_t m_lHeight = 0;
    bool m_bExists = false;
};

}  // namespace vellumkit
