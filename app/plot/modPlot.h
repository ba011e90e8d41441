#pragma once
// modPlot: the helpers that move, scale and turn a plot's mesh and its axes together, and the
// rule that fits the view port to the mesh.
//
// A plot's axes are strips of two vertices, from -1000 to 1000 along x, y and z, drawn in the
// space's one wire colour, that the plot owns beside its mesh (CPlotFunction::CreateAxes). Added
// before any mesh, they hold the space's lowest slots, so a mesh never receives slot 0 and
// NULL_HANDLE (0) can mean "no mesh".

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <vellumkit/CSpace.h>

#include "plot/PlotSettings.h"

namespace quorvane {

class CPlotFunction;

struct AxisState {
    vellumkit::HANDLE hAxisX = 0;
    vellumkit::HANDLE hAxisY = 0;
    vellumkit::HANDLE hAxisZ = 0;
    bool Created = false;
    // With View.Box the axis box's eight corners take the axes' place (AxisBox.h), each a strip
    // of one vertex; Created is then false.
    std::array<vellumkit::HANDLE, 8> hBoxCorners{};
    bool BoxCreated = false;
};

// Each helper transforms the plot's mesh (hGrid) first, then its companion strips in use, then
// its x, y and z axis, then the axis box's corners, with the same arguments, all in the plot's
// space.
// - A mesh handle of NULL_HANDLE means no mesh: only the axes move. Axes not created yet are
//   left out.
// - A mesh handle the space no longer holds (after an empty formula removed the mesh, or a
//   resolution change) is passed over, so the axes still move with the view.
// - Any failure ends the helper and reaches the caller; later calls are not made.
void TranslatePlot(CPlotFunction& Plot, const vellumkit::POINT3D& Vector);
void StretchPlot(CPlotFunction& Plot, double Factor);
void RotatePlot(CPlotFunction& Plot, int32_t Alpha, int32_t Beta, int32_t Gamma);

// The view port (Left < Right, Top > Bottom, whole numbers) that shows the pixel extent of
// points, as projected through viewPort on a width x height picture, filling the picture with a
// margin of 5 % of the extent on each side and the same scale along x and y. A view port
// narrower than one unit is widened to one. False, and viewPort unchanged, for no points or an
// extent that whole numbers cannot hold.
bool FitViewPort(const std::vector<vellumkit::POINTAPI>& points, int32_t width, int32_t height,
                 vellumkit::RECT& viewPort);

// Sets the space's view port to the one that makes the mesh hMesh, as kDefaultViewPort
// projects it, fill a width x height picture (FitViewPort); the axes, which reach far beyond the
// surface, are cut at the picture's edges. kDefaultViewPort when there is no such mesh or it
// cannot be fitted. Space failures reach the caller.
void FitPlotToPicture(vellumkit::CSpace& Space, vellumkit::HANDLE hMesh, int32_t Width, int32_t Height);
// The same for a mesh of several strips, fitted as one; none in use: kDefaultViewPort.
void FitPlotToPicture(vellumkit::CSpace& Space, const std::vector<vellumkit::HANDLE>& Mesh, int32_t Width,
                      int32_t Height);
// The same for Plot: its mesh (MeshStrips), or where it has an axis box (View.Box, the box made)
// the box's corners, with room beyond them for the box's scale (BoxLabelRoom) where View.Ticks.
void FitPlotToPicture(CPlotFunction& Plot, int32_t Width, int32_t Height);

// FitViewPort with RoomX pixels kept free left and right of the fitted extent and RoomY above
// and below it: the extent with its margin fills at most the rest, at one scale along x and y,
// about the picture's middle. With no room it is FitViewPort; a room that leaves less than a
// pixel is taken as none.
bool FitViewPortWithRoom(const std::vector<vellumkit::POINTAPI>& points, int32_t width, int32_t height, int32_t roomX,
                         int32_t roomY, vellumkit::RECT& viewPort);

}  // namespace quorvane
