/*
 * Makes the library's objects and hands each one over under shared ownership with its first setup
 * step already done. An exception during that step reaches the caller, who then gets no object.
 */
#include "vellumkit/CConstructors.h"

#include "modClasses.h"

#include "vellumkit/CBackBuffer.h"
#include "vellumkit/CBitMap.h"
#include "vellumkit/CDraw.h"
#include "vellumkit/CGradient.h"
#include "vellumkit/CSpace.h"

namespace vellumkit {

std::shared_ptr<CDraw> CConstructors::NewCDraw(const ViewTarget& Target)
{
    // A target that is neither a form nor a picture box makes SetViewPort throw.
    auto surface = std::make_shared<CDraw>();
    surface->SetViewPort(Target);  // on failure the unbound surface is simply let go
    return surface;
}

std::shared_ptr<CBackBuffer> CConstructors::NewCBackBuffer(hDC MirrorDC, int32_t Width, int32_t Height)
{
    return modClasses::CreateBackBuffer(MirrorDC, Width, Height);
}

std::shared_ptr<CGradient> CConstructors::NewCGradient(std::shared_ptr<CDraw> Target)
{
    auto gradient = std::make_shared<CGradient>();
    gradient->SetTarget(std::move(Target));
    return gradient;
}

std::shared_ptr<CBitMap> CConstructors::NewCBitMap(std::shared_ptr<CDraw> Target)
{
    // Only the target is set here; the draw methods do nothing until a picture is loaded.
    auto bitmap = std::make_shared<CBitMap>();
    bitmap->SetTarget(std::move(Target));
    return bitmap;
}

std::shared_ptr<CSpace> CConstructors::NewCSpace(std::shared_ptr<CDraw> Target, OLE_COLOR WireColour)
{
    auto space = std::make_shared<CSpace>();
    space->Create3DSpace(std::move(Target), WireColour);
    return space;
}

}  // namespace vellumkit
