// Fills rectangles of a drawing surface's back buffer with linear colour
// gradients: left to right (GD_HORIZONTALLY) or bottom to top (GD_VERICALLY).
// What it draws shows with the surface's next Flip.
//
// - The gradient runs from colFrom at the starting edge to one step short of
//   colTo at the far edge (a step is the colour distance over the width, or
//   over four times the height for the vertical form).
// - Any other direction draws nothing and does not fail.
// - Drawing fails with error 91 when Target is not set or its surface is not bound.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "vellumkit/Types.h"

namespace vellumkit {

class CDraw;

class CGradient {
public:
    std::shared_ptr<CDraw> Target() const;
    void SetTarget(std::shared_ptr<CDraw> Target);

    // Fills Position (pixels). A rectangle without width (horizontal) or
    // height (vertical) fails with -2147221504, "CGradient", and draws nothing.
    void DrawGradient(const RECT& Position, OLE_COLOR colFrom, OLE_COLOR colTo,
                      GradientDirection Direction = GD_HORIZONTALLY);
    // Divides Position into equal bands, one per pair of neighbouring colours,
    // the first colour at the left (bottom) edge. Fewer than two colours draw
    // nothing. Note: a band that rounds to no width fails as DrawGradient does,
    // after the bands before it have been drawn.
    void DrawGradientEx(const RECT& Position, const std::vector<OLE_COLOR>& Colors,
                        GradientDirection Direction = GD_HORIZONTALLY);

private:
    std::shared_ptr<CDraw> m_Target;
};

}  // namespace vellumkit
