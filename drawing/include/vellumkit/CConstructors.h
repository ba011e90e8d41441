// Global object that creates ready-to-use library objects and record values.
// Each factory creates the object and performs exactly one set-up step; its
// errors pass to the caller and no object is returned.
#pragma once

#include <cstdint>
#include <memory>

#include "vellumkit/Types.h"

namespace vellumkit {

class CBackBuffer;
class CBitMap;
class CDraw;
class CGradient;
class CSpace;
class ViewTarget;

class CConstructors {
public:
    // A surface bound to the target's window (CDraw::SetViewPort).
    static std::shared_ptr<CDraw> NewCDraw(const ViewTarget& Target);
    // A back buffer after CreateBuffer(MirrorDC, Width, Height).
    static std::shared_ptr<CBackBuffer> NewCBackBuffer(hDC MirrorDC, int32_t Width, int32_t Height);
    // A gradient painter drawing on Target.
    static std::shared_ptr<CGradient> NewCGradient(std::shared_ptr<CDraw> Target);
    // An empty bitmap drawing on Target.
    static std::shared_ptr<CBitMap> NewCBitMap(std::shared_ptr<CDraw> Target);
    // A space after Create3DSpace(Target, WireColour).
    static std::shared_ptr<CSpace> NewCSpace(std::shared_ptr<CDraw> Target, OLE_COLOR WireColour = 16777215);

    static constexpr POINT3D MakeVertex(double x = 0, double y = 0, double z = 0) { return POINT3D{x, y, z}; }
    // No normalisation: inverted rectangles stay as given.
    static constexpr RECT MakeRect(int32_t Left = 0, int32_t Top = 0, int32_t Right = 0, int32_t Bottom = 0)
    {
        return RECT{Left, Top, Right, Bottom};
    }
};

}  // namespace vellumkit
