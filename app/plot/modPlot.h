#pragma once
// modPlot: the three coordinate axes that share the plot's space with the mesh, and the helpers
// that move, scale and turn the mesh and the axes together.
//
// - The axes are strips of two vertices, from -1000 to 1000 along x, y and z, drawn in the
//   space's one wire colour. Their handles are program-wide state: there is one plot.
// - Added before any mesh, they hold the space's lowest slots, so a mesh never receives slot 0
//   and NULL_HANDLE (0) can mean "no mesh".

#include <cstdint>
#include <memory>

#include <vellumkit/CSpace.h>

namespace quorvane {

struct AxisState {
    vellumkit::HANDLE hAxisX = 0;
    vellumkit::HANDLE hAxisY = 0;
    vellumkit::HANDLE hAxisZ = 0;
    bool Created = false;
};

// The axis handles as the last CreateAxes left them.
const AxisState& Axes();

// Removes the three axes (x, y, z) if they were created, then adds them afresh, untransformed,
// in that order. Space failures reach the caller.
void CreateAxes(vellumkit::CSpace& Space);

// Forgets the axes without touching any space: for a space made afresh (the program has one
// space for its whole run and never needs this; tests and the renderer do).
void ForgetAxes();

// Each helper transforms the mesh first, then the x, y and z axis, with the same arguments.
// - A mesh handle of NULL_HANDLE means no mesh: only the axes move. Axes not created yet are
//   left out.
// - A mesh handle the space no longer holds (after an empty formula removed the mesh, or a
//   resolution change) is passed over, so the axes still move with the view.
// - Any failure ends the helper and reaches the caller; later calls are not made.
void TranslatePlot(vellumkit::CSpace& Space, vellumkit::HANDLE hMesh, const vellumkit::POINT3D& Vector);
void StretchPlot(vellumkit::CSpace& Space, vellumkit::HANDLE hMesh, double Factor);
void RotatePlot(vellumkit::CSpace& Space, vellumkit::HANDLE hMesh, int32_t Alpha, int32_t Beta, int32_t Gamma);

}  // namespace quorvane
