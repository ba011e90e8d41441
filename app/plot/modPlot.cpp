#include "plot/modPlot.h"

#include <vellumkit/RaisedError.h>

#include <exception>
#include <vector>

namespace quorvane {

using vellumkit::CSpace;
using vellumkit::HANDLE;
using vellumkit::POINT3D;

namespace {

AxisState g_Axes;

constexpr HANDLE kNoMesh = 0;  // NULL_HANDLE

// Runs op on the mesh, then on the three axes; a failure ends it there. A mesh the space no
// longer holds (an empty formula removed it) is passed over, so the axes still follow the view.
template <typename Op>
void TransformPlot(CSpace& Space, HANDLE hMesh, Op op)
{
    if (hMesh != kNoMesh && Space.InUse(hMesh))
        op(Space, hMesh);
    if (!g_Axes.Created)
        return;
    op(Space, g_Axes.hAxisX);
    op(Space, g_Axes.hAxisY);
    op(Space, g_Axes.hAxisZ);
}

}  // namespace

const AxisState& Axes() { return g_Axes; }

void ForgetAxes() { g_Axes = AxisState{}; }

void CreateAxes(CSpace& Space)
{
    if (g_Axes.Created) {
        Space.Remove(g_Axes.hAxisX);
        Space.Remove(g_Axes.hAxisY);
        Space.Remove(g_Axes.hAxisZ);
    }
    g_Axes.hAxisX = Space.Add(std::vector<POINT3D>{{-1000, 0, 0}, {1000, 0, 0}});
    g_Axes.hAxisY = Space.Add(std::vector<POINT3D>{{0, -1000, 0}, {0, 1000, 0}});
    g_Axes.hAxisZ = Space.Add(std::vector<POINT3D>{{0, 0, -1000}, {0, 0, 1000}});
    g_Axes.Created = true;
}

void TranslatePlot(CSpace& Space, HANDLE hMesh, const POINT3D& Vector)
{
    TransformPlot(Space, hMesh, [&](CSpace& s, HANDLE h) { s.Translate(h, Vector); });
}

void StretchPlot(CSpace& Space, HANDLE hMesh, double Factor)
{
    TransformPlot(Space, hMesh, [&](CSpace& s, HANDLE h) { s.Stretch(h, Factor); });
}

void RotatePlot(CSpace& Space, HANDLE hMesh, int32_t Alpha, int32_t Beta, int32_t Gamma)
{
    TransformPlot(Space, hMesh, [&](CSpace& s, HANDLE h) { s.Rotate(h, Alpha, Beta, Gamma); });
}

}  // namespace quorvane
