// Lines, arcs, closed shapes, polygons, polylines and stars on one drawing
// context (the back buffer of the surface that owns it). Outlines use the
// selected pen, fills the selected brush.
//
// Primitives
// - Coordinates are pixels of the context: x to the right, y downward.
// - Every member but Star hands its arguments unchanged to the platform; the
//   platform's results are ignored, so on context 0 nothing happens.
// - Polyline joins the points in order: for a triangle strip that is the
//   zig-zag through the strip, not the closing edge of each triangle.
#pragma once

#include <cstdint>
#include <vector>

#include "vellumkit/Types.h"

namespace vellumkit {

class CDrawingObjects {
public:
    CDrawingObjects() = default;

    // Library-internal: the context to draw on (the surface's buffer rebuild sets it).
    void SetTargetDC(hDC Context) { m_hDC = Context; }
    hDC TargetDC() const { return m_hDC; }

    // Moves the current position.
    void Locate(int32_t x, int32_t y);
    // A line from the current position to (x, y), which becomes the current position.
    void DrawLine(int32_t x, int32_t y);
    // A line of zero length at (x, y); the current position becomes (x, y).
    void Point(int32_t x, int32_t y);
    void Arc(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3, int32_t X4, int32_t Y4);
    void Chord(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3, int32_t X4, int32_t Y4);
    void Pie(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3, int32_t X4, int32_t Y4);
    void Ellipse(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
    // Closed and filled. An empty sequence fails with error 9 and draws nothing.
    void Polygon(const std::vector<POINTAPI>& Points);
    // Open. An empty sequence fails with error 9; a single point is passed with count 1.
    void Polyline(const std::vector<POINTAPI>& Points);
    void Rectangle(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
    void RoundRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3);
    // A closed, filled polygon of 2 x Count vertices alternating between
    // OuterRadius (even indices) and InnerRadius, clockwise on the screen from
    // the angle -Phase (radians). Count below 1 fails with error 9, a Count
    // whose double does not fit in 32 bits or a vertex that does not fit fails
    // with error 6; nothing is drawn then.
    void Star(int32_t x, int32_t y, int32_t InnerRadius, int32_t OuterRadius, int32_t Count, double Phase);
    // The vertices Star draws, computed the same way (for callers and tests).
    static std::vector<POINTAPI> StarPoints(int32_t x, int32_t y, int32_t InnerRadius, int32_t OuterRadius,
                                            int32_t Count, double Phase);

private:
    hDC m_hDC = 0;
};

}  // namespace vellumkit
