#include "plot/modPlot.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <utility>
#include <vector>

#include <vellumkit/RaisedError.h>

#include "plot/AxisBox.h"
#include "plot/CPlotFunction.h"

namespace quorvane {

using vellumkit::CSpace;
using vellumkit::HANDLE;
using vellumkit::POINT3D;

namespace {

constexpr HANDLE kNoMesh = 0;             // NULL_HANDLE
constexpr double kFitMargin = 0.05;       // of the extent, on each side
constexpr double kLargestViewPort = 1e9;  // whole numbers well inside int32_t

// Runs op on the mesh, then on the companion strips, the three axes and the box's corners; a
// failure ends it there.
// A mesh the space no longer holds (an empty formula removed it) is passed over, so the axes
// still follow the view.
template <typename Op>
void TransformPlot(CPlotFunction& Plot, Op op)
{
    CSpace& space = *Plot.m_Space;
    const HANDLE hMesh = Plot.hGrid();
    if (hMesh != kNoMesh && space.InUse(hMesh))
        op(space, hMesh);
    for (const HANDLE h : Plot.CompanionStrips())
        if (space.InUse(h))
            op(space, h);
    const AxisState& axes = Plot.Axes();
    if (axes.Created) {
        op(space, axes.hAxisX);
        op(space, axes.hAxisY);
        op(space, axes.hAxisZ);
    }
    if (axes.BoxCreated)
        for (const HANDLE h : axes.hBoxCorners)
            op(space, h);
}

// FitViewPort with the extent and its margin fitted into innerWidth x innerHeight pixels about
// the picture's middle instead of the whole picture.
bool FitInside(const std::vector<vellumkit::POINTAPI>& points, int32_t width, int32_t height, int32_t innerWidth,
               int32_t innerHeight, vellumkit::RECT& viewPort)
{
    if (points.empty() || width < 1 || height < 1)
        return false;
    const auto [minX, maxX] =
        std::minmax_element(points.begin(), points.end(), [](const auto& a, const auto& b) { return a.x < b.x; });
    const auto [minY, maxY] =
        std::minmax_element(points.begin(), points.end(), [](const auto& a, const auto& b) { return a.y < b.y; });
    // Pixels back to world units: (Left, Top) is pixel (0, 0), (Right, Bottom) is (width, height).
    const double unitsX = (double(viewPort.Right) - double(viewPort.Left)) / width;
    const double unitsY = (double(viewPort.Bottom) - double(viewPort.Top)) / height;
    const double x0 = viewPort.Left + minX->x * unitsX, x1 = viewPort.Left + maxX->x * unitsX;
    const double y0 = viewPort.Top + minY->y * unitsY, y1 = viewPort.Top + maxY->y * unitsY;
    const double centreX = (x0 + x1) / 2, centreY = (y0 + y1) / 2;
    const double scale =
        std::max(std::abs(x1 - x0) / innerWidth, std::abs(y1 - y0) / innerHeight) * (1 + 2 * kFitMargin);
    // Whole units, but not one more for the last bits of a product that is whole.
    const double spanX = std::max(1.0, std::ceil(scale * width - 1e-9));
    const double spanY = std::max(1.0, std::ceil(scale * height - 1e-9));
    const double left = std::nearbyint(centreX - spanX / 2),
                 bottom = std::nearbyint(centreY - spanY / 2);  // halves to even
    if (!(std::abs(left) + spanX < kLargestViewPort && std::abs(bottom) + spanY < kLargestViewPort))
        return false;
    viewPort = vellumkit::RECT{static_cast<int32_t>(left), static_cast<int32_t>(bottom + spanY),
                               static_cast<int32_t>(left + spanX), static_cast<int32_t>(bottom)};
    return true;
}

}  // namespace

void TranslatePlot(CPlotFunction& Plot, const POINT3D& Vector)
{
    TransformPlot(Plot, [&](CSpace& s, HANDLE h) { s.Translate(h, Vector); });
}

void StretchPlot(CPlotFunction& Plot, double Factor)
{
    TransformPlot(Plot, [&](CSpace& s, HANDLE h) { s.Stretch(h, Factor); });
}

void RotatePlot(CPlotFunction& Plot, int32_t Alpha, int32_t Beta, int32_t Gamma)
{
    TransformPlot(Plot, [&](CSpace& s, HANDLE h) { s.Rotate(h, Alpha, Beta, Gamma); });
}

bool FitViewPort(const std::vector<vellumkit::POINTAPI>& points, int32_t width, int32_t height,
                 vellumkit::RECT& viewPort)
{
    return FitInside(points, width, height, width, height, viewPort);
}

bool FitViewPortWithRoom(const std::vector<vellumkit::POINTAPI>& points, int32_t width, int32_t height, int32_t roomX,
                         int32_t roomY, vellumkit::RECT& viewPort)
{
    if (roomX < 0 || width - 2 * int64_t{roomX} < 1)
        roomX = 0;
    if (roomY < 0 || height - 2 * int64_t{roomY} < 1)
        roomY = 0;
    return FitInside(points, width, height, width - 2 * roomX, height - 2 * roomY, viewPort);
}

void FitPlotToPicture(CSpace& Space, HANDLE hMesh, int32_t Width, int32_t Height)
{
    // Must come before Points is read, because FitViewPort converts the pixels back on the
    // assumption that they were projected through kDefaultViewPort.
    Space.SetViewPort(kDefaultViewPort);
    vellumkit::RECT viewPort = kDefaultViewPort;
    if (hMesh != kNoMesh && Space.InUse(hMesh) && FitViewPort(Space.Points(hMesh), Width, Height, viewPort))
        Space.SetViewPort(viewPort);
}

void FitPlotToPicture(CSpace& Space, const std::vector<HANDLE>& Mesh, int32_t Width, int32_t Height)
{
    if (Mesh.size() == 1)
        return FitPlotToPicture(Space, Mesh.front(), Width, Height);
    Space.SetViewPort(kDefaultViewPort);
    // Strips no longer in use add nothing; if no points are gathered, FitViewPort returns false
    // and the default view port set above stays.
    std::vector<vellumkit::POINTAPI> points;
    for (const HANDLE h : Mesh)
        if (Space.InUse(h))
            points.insert(points.end(), Space.Points(h).begin(), Space.Points(h).end());
    vellumkit::RECT viewPort = kDefaultViewPort;
    if (FitViewPort(points, Width, Height, viewPort))
        Space.SetViewPort(viewPort);
}

void FitPlotToPicture(CPlotFunction& Plot, int32_t Width, int32_t Height)
{
    CSpace& space = *Plot.m_Space;
    const AxisState& axes = Plot.Axes();
    if (!Plot.Look().View.Box || !axes.BoxCreated)
        return FitPlotToPicture(space, Plot.MeshStrips(), Width, Height);
    space.SetViewPort(kDefaultViewPort);
    std::vector<vellumkit::POINTAPI> corners;
    for (const HANDLE h : axes.hBoxCorners)
        if (space.InUse(h) && !space.Points(h).empty())
            corners.push_back(space.Points(h).front());
    int32_t roomX = 0, roomY = 0;
    if (Plot.Look().View.Ticks)
        BoxLabelRoom(Plot.AxisBoxScales(), BoxLabelStyleOf(Width, Height), roomX, roomY);
    vellumkit::RECT viewPort = kDefaultViewPort;
    if (FitViewPortWithRoom(corners, Width, Height, roomX, roomY, viewPort))
        space.SetViewPort(viewPort);
}

}  // namespace quorvane
