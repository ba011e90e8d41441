// Smooth (anti-aliased) lines and fills of a context in SM_SMOOTH, by the coverage raster
// (CoverageRaster.h).
//
// - A stroke is one pixel wide, centred on the line from pixel centre to pixel centre
//   ((x + 0.5, y + 0.5)), with butt ends and mitred joints (a bevel where the miter would
//   reach more than ten half-widths out, as cairo's default limit has it). A polyline is one
//   stroke: the areas of its pieces are added up, clamped to the whole pixel, and the colour
//   is put down once. Consecutive segments are cut to meet without overlapping (or, at a
//   sharp joint, the later one leaves out what the earlier one covers), so a joint gets
//   exactly the stroke's area; a segment the stroke drew before (a mesh's shared edge, gone
//   over again) is not drawn again, nor are its joints. Other overlaps of one stroke with
//   itself (crossings, a vertex it comes back to) add up where cairo takes their union.
// - A fill covers the polygon's even-odd interior with its vertices on pixel corners, as the
//   aliased fill takes them: an axis-aligned rectangle covers whole pixels only.
// - Colours are 0xFFRRGGBB, put down source-over by each pixel's coverage in 8 bits.
#pragma once

#include <cstdint>

#include "LineStepper.h"
#include "vellumkit/Types.h"

namespace vellumkit::gdi::detail {

// The stroke through Count points (closed: back to the first one too).
void StrokeSmooth(const PixelTarget& Target, const POINTAPI* Points, int32_t Count, bool Closed, uint32_t Pixel);
// The even-odd interior of the polygon of Count points.
void FillSmooth(const PixelTarget& Target, const POINTAPI* Points, int32_t Count, uint32_t Pixel);

}  // namespace vellumkit::gdi::detail
