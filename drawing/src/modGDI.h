// The one solid brush every surface clears with, and the deletion of platform objects.
#pragma once

#include <cstdint>

#include "vellumkit/Types.h"

namespace vellumkit::modGDI {

// Fills (0, 0, Width, Height) of Context with Colour. The shared brush is
// made again only when the colour differs from the last one.
void FillWithColour(hDC Context, OLE_COLOR Colour, int32_t Width, int32_t Height);
// Destroys the shared brush if it exists; the next fill makes it again.
void ReleaseClearBrush();
// DeleteObject on Object; the result is ignored.
void DeleteGdiObject(int32_t Object);

// For tests: the shared brush's handle (0 when it does not exist).
int32_t ClearBrushHandle();

}  // namespace vellumkit::modGDI
