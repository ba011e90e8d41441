// A picture loaded into an off-screen context and copied onto the back buffer
// of a drawing surface: plainly, with one colour left out, with a constant
// opacity, or both. What it draws shows with the surface's next Flip.
//
// - Empty from creation until a load succeeds; a failed load leaves it empty
//   (the previous picture is released first). While empty, Width and Height
//   are 0 and every drawing member does nothing.
// - Drawing members fail with error 91 when Target is not set or its surface
//   is not bound, and with error 6 when the opacity nearest(value x 255)
//   falls outside 0 to 255; in both cases nothing is drawn.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "vellumkit/Types.h"

namespace vellumkit {

class CDraw;

class CBitMap {
public:
    // Fixes the conversion factors from the screen's twips per pixel.
    CBitMap();
    // Releases the loaded picture.
    ~CBitMap();
    CBitMap(const CBitMap&) = delete;
    CBitMap& operator=(const CBitMap&) = delete;

    std::shared_ptr<CDraw> Target() const;
    void SetTarget(std::shared_ptr<CDraw> Target);

    // The loaded picture's size in screen pixels: its size in hundredths of a
    // millimetre times the conversion factor, rounded (halves to even).
    // Note: the physical size comes from the resolution the file stores, so a
    // 40 x 30 picture saved at 72 dpi is 53 x 40 on a 96-dpi screen; drawing
    // copies that many pixels of the bitmap, clipped to what it holds.
    int32_t Width() const;
    int32_t Height() const;

    // Fails with the loader's error (53 "File not found", 481 "Invalid
    // picture") when the file cannot be read as a picture.
    void LoadFromFile(const std::string& FileName);
    // The bitmap resource ID of the library. The library ships none: every ID
    // fails with error 326, like an unreadable file.
    void LoadFromResource(const std::string& ID);

    // Copies the picture to (x, y) of the back buffer.
    void DrawSpriteFast(int32_t x = 0, int32_t y = 0);
    // As DrawSpriteFast, leaving the picture's ColourKey pixels out.
    void TransparentDraw(OLE_COLOR ColourKey, int32_t x = 0, int32_t y = 0);
    // Mixes the picture with the back buffer in the ratio Factor to 1 - Factor
    // (constant opacity nearest(Factor x 255)).
    void AlphaDraw(double Factor, int32_t x = 0, int32_t y = 0);
    // The picture without its ColourKey pixels (they keep the background),
    // mixed with the back buffer in the ratio Alpha to 1 - Alpha.
    void TransparentAlphaDraw(OLE_COLOR ColourKey, double Alpha, int32_t x = 0, int32_t y = 0);

private:
    void Load(bool FromResource, const std::string& Name);
    void FreePicture();
    // The target's back buffer context; error 91 without a bound target.
    hDC TargetDC() const;

    double m_dFactorX;
    double m_dFactorY;
    std::shared_ptr<CDraw> m_Target;
    hDC m_hDC = 0;
    int32_t m_hOldBitmap = 0;
    int32_t m_hPicture = 0;
    int32_t m_lWidth = 0;
    int32_t m_lHeight = 0;
    bool m_bLoaded = false;
};

}  // namespace vellumkit
