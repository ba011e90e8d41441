#include "vellumkit/CBitMap.h"

#include <utility>

#include "Rounding.h"
#include "vellumkit/CDraw.h"
#include "vellumkit/RaisedError.h"
#include "vellumkit/gdi.h"
#include "gdi_blend.h"
#include "gdi_loader.h"

namespace vellumkit {

namespace {

constexpr const char* kSource = "CBitMap";

// Hundredths of a millimetre to pixels on a screen of TwipsPerPixel.
double ConversionFactor(float twipsPerPixel)
{
    return 1.0 / 1000.0 / 2.53968253968254 * 1440.0 / double(twipsPerPixel);
}

// The blend description of a constant opacity: source over destination,
// no flags, no alpha of the source's own. Error 6 outside 0 to 255.
uint32_t ConstantOpacity(double factor)
{
    int32_t opacity = 0;
    if (!TryNearest(factor * 255.0, opacity) || opacity < 0 || opacity > 255)
        throw RaisedError::Overflow(kSource);
    return gdi::BLENDFUNCTION{gdi::AC_SRC_OVER, 0, uint8_t(opacity), 0}.Packed();
}

}  // namespace

CBitMap::CBitMap()
    : m_dFactorX(ConversionFactor(gdi::ScreenTwipsPerPixelX())),
      m_dFactorY(ConversionFactor(gdi::ScreenTwipsPerPixelY()))
{
}

CBitMap::~CBitMap() { FreePicture(); }

std::shared_ptr<CDraw> CBitMap::Target() const { return m_Target; }
void CBitMap::SetTarget(std::shared_ptr<CDraw> Target) { m_Target = std::move(Target); }

int32_t CBitMap::Width() const { return m_lWidth; }
int32_t CBitMap::Height() const { return m_lHeight; }

void CBitMap::LoadFromFile(const std::string& FileName) { Load(false, FileName); }
void CBitMap::LoadFromResource(const std::string& ID) { Load(true, ID); }

void CBitMap::Load(bool FromResource, const std::string& Name)
{
    FreePicture();
    const hDC context = gdi::CreateCompatibleDC(0);
    const gdi::LoadedPicture picture = FromResource ? gdi::LoadResPicture(Name) : gdi::LoadPicture(Name);
    if (picture.Bitmap == 0) {
        // Nothing will own the new context: give it back at once.
        gdi::DeleteDC(context);
        throw RaisedError(picture.Error, kSource, picture.Description);
    }
    int32_t width = 0, height = 0;
    if (!TryNearest(picture.WidthHimetric * m_dFactorX, width) ||
        !TryNearest(picture.HeightHimetric * m_dFactorY, height)) {
        gdi::DeleteObject(picture.Bitmap);
        gdi::DeleteDC(context);
        throw RaisedError::Overflow(kSource);
    }
    m_hDC = context;
    m_hPicture = picture.Bitmap;
    m_hOldBitmap = gdi::SelectObject(m_hDC, m_hPicture);
    m_lWidth = width;
    m_lHeight = height;
    m_bLoaded = true;
}

void CBitMap::FreePicture()
{
    if (!m_bLoaded)
        return;
    gdi::SelectObject(m_hDC, m_hOldBitmap);
    gdi::DeleteObject(m_hPicture);
    gdi::DeleteDC(m_hDC);
    m_hDC = 0;
    m_hPicture = 0;
    m_hOldBitmap = 0;
    m_lWidth = 0;
    m_lHeight = 0;
    m_bLoaded = false;
}

hDC CBitMap::TargetDC() const
{
    if (!m_Target)
        throw RaisedError::MissingObject(kSource);
    return m_Target->DC();  // error 91 while the surface is not bound
}

void CBitMap::DrawSpriteFast(int32_t x, int32_t y)
{
    if (!m_bLoaded)
        return;
    gdi::BitBlt(TargetDC(), x, y, m_lWidth, m_lHeight, m_hDC, 0, 0, SRCCOPY);
}

void CBitMap::TransparentDraw(OLE_COLOR ColourKey, int32_t x, int32_t y)
{
    if (!m_bLoaded)
        return;
    gdi::TransparentBlt(TargetDC(), x, y, m_lWidth, m_lHeight, m_hDC, 0, 0, m_lWidth, m_lHeight, ColourKey);
}

void CBitMap::AlphaDraw(double Factor, int32_t x, int32_t y)
{
    if (!m_bLoaded)
        return;
    const uint32_t blend = ConstantOpacity(Factor);
    gdi::AlphaBlend(TargetDC(), x, y, m_lWidth, m_lHeight, m_hDC, 0, 0, m_lWidth, m_lHeight, blend);
}

void CBitMap::TransparentAlphaDraw(OLE_COLOR ColourKey, double Alpha, int32_t x, int32_t y)
{
    if (!m_bLoaded)
        return;
    const uint32_t blend = ConstantOpacity(Alpha);
    const hDC target = TargetDC();
    // The background under the picture, the picture's other pixels on top,
    // and that mixture blended back onto the background.
    const hDC scratch = gdi::CreateCompatibleDC(0);
    const int32_t scratchBitmap = gdi::CreateCompatibleBitmap(target, m_Target->Width(), m_Target->Height());
    const int32_t original = gdi::SelectObject(scratch, scratchBitmap);
    // Without its bitmap the scratch context would blend its default one in.
    if (original != 0) {
        gdi::BitBlt(scratch, 0, 0, m_lWidth, m_lHeight, target, x, y, SRCCOPY);
        gdi::TransparentBlt(scratch, 0, 0, m_lWidth, m_lHeight, m_hDC, 0, 0, m_lWidth, m_lHeight, ColourKey);
        gdi::AlphaBlend(target, x, y, m_lWidth, m_lHeight, scratch, 0, 0, m_lWidth, m_lHeight, blend);
    }
    gdi::SelectObject(scratch, original);
    gdi::DeleteObject(scratchBitmap);
    gdi::DeleteDC(scratch);
}

}  // namespace vellumkit
