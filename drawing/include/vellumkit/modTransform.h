// In-place transforms of one triangle strip: move, scale about the origin and
// rotate about the coordinate axes by whole degrees through sine and cosine
// tables (one entry per degree, built once).
//
// - Every operation walks the vertices from index 0 upward and overwrites them.
// - An empty sequence fails with error 9 before anything changes.
// - A result too large for a double fails with error 6; vertices before the
//   failing one keep their new values, the failing one keeps its old value.
#pragma once

#include <cstdint>
#include <span>

#include "vellumkit/Types.h"

namespace vellumkit::modTransform {

// The table factor: slightly less than the exact pi / 180.
inline constexpr double k = 0.017453292519943278;

// Fills both tables once; later calls change nothing.
void BuildTrigTables();
// cos(Degree x k) and sin(Degree x k) for Degree 0 to 359 (builds the tables if needed).
double Cosine(int32_t Degree);
double Sine(int32_t Degree);

void TranslateStrip(std::span<POINT3D> Vertices, const POINT3D& Vector);
void StretchStrip(std::span<POINT3D> Vertices, double Factor);
// About x by Alpha, then y by Beta, then z by Gamma, each over the whole
// sequence. Each angle is reduced to its remainder by 360 (keeping the sign);
// a reduced 0 skips its step. A negative reduced angle fails with error 9 when
// its step starts; steps of earlier axes stay applied.
void RotateStrip(std::span<POINT3D> Vertices, int32_t Alpha, int32_t Beta, int32_t Gamma);

}  // namespace vellumkit::modTransform
