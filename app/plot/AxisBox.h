#pragma once
// AxisBox: the box round a plot's surface that carries its scale, as gnuplot's border and
// matplotlib's panes do, instead of the three axes through the middle of the surface.
//
// - The box spans the sampled grid: the columns' x extent, the drawn heights (the space's y) and
//   the rows' extent (the space's z), in the plot's world coordinates; a flat surface gets a box
//   a tenth of the grid's larger side high about its height. The plot keeps its eight
//   corners in its space as strips of one vertex each, which draw nothing (a polyline needs two
//   points) and which every move, stretch and turn of the plot carries along with the mesh; the
//   box's lines are made afresh from them at each Render, for the view as it is then.
// - Corner c lies on the high side of the space's axis a where bit a of c is set: corner 0 at
//   the three lows, corner 7 at the three highs. Axis 0 is the function's x, axis 1 its value,
//   axis 2 its y.
// - The back faces are the three whose outward normals point away from the viewer, along the
//   line of sight. They are drawn before the surface: faint grid lines at the scale's ticks
//   (BoxGridColour), then their nine edges in the line colour. The three edges that meet at the
//   nearest corner lie in front of the surface and are not drawn.
// - The scale stands on edges of the box's outline on the picture: x and y on the base's (the
//   lowest heights') outline edges along them, which seen from above are the base's two edges
//   nearest the viewer along the line of sight; z on a vertical outline edge, the left or the
//   right one. Ticks point
//   outward, perpendicular to their edge on the picture, and every label lies beyond its tick,
//   wholly past the edge's line, so outside the box's outline and off the surface inside it.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <vellumkit/CSpace.h>
#include <vellumkit/LabelText.h>
#include <vellumkit/Types.h>

#include "plot/modTicks.h"

namespace quorvane {

inline constexpr int32_t kBoxCorners = 8;
using BoxCorners = std::array<vellumkit::POINT3D, kBoxCorners>;  // in world units
using BoxPoints = std::array<vellumkit::POINTAPI, kBoxCorners>;  // as projected on the picture

// The corners of the box from Low to High along each axis of the space.
BoxCorners BoxCornersOf(const vellumkit::POINT3D& Low, const vellumkit::POINT3D& High);

// The point at the fractions S0, S1, S2 of the box's extent along its edges from corner 0
// (corner c at the fractions of its bits); exact at the corners, on an edge between its two.
vellumkit::POINT3D BoxPoint(const BoxCorners& Corners, double S0, double S1, double S2);

// The direction Space's projection looks in, in world units and of unit length: points along it
// fall on one pixel, and their DepthOf grows along it. Under the oblique projection (x, y) is
// moved by z / Angle toward the upper right of the picture, so it is (-1/sx, -1/sy, 1) made
// unit, sx and sy being Angle with the sign that the view port's orientation gives its axis;
// under the camera it is the opposite of the direction toward the viewer. (0, 0, 1) for an
// Angle of 0.
vellumkit::POINT3D LineOfSight(const vellumkit::CSpace& Space);

// An edge of the box: from corner From to corner To, which differ in one bit, From's clear.
struct BoxEdge {
    int32_t From = 0, To = 0;
    bool operator==(const BoxEdge&) const = default;
};

// The box as the viewer sees it.
// - Far is the corner where the three back faces meet: bit a set where the high face of axis a
//   faces away. A face seen edge on counts as a back face on its low side. Far ^ 7 is the
//   nearest corner.
// - XEdge and YEdge are the base's edges along the space's x and z axes that lie on the
//   outline (between a back and a front face): of the base's two edges along each axis, the
//   nearer where the base faces away (seen from above), the farther where it faces the viewer
//   (seen from below).
// - SideEdges are the two vertical edges of the outline, the one whose middle lies farther left
//   on the picture first (the nearer one first where both lie alike).
struct BoxView {
    int32_t Far = 0;
    BoxEdge XEdge, YEdge;
    std::array<BoxEdge, 2> SideEdges;
};
BoxView ViewOfBox(const BoxCorners& Corners, const BoxPoints& Points, const vellumkit::CSpace& Space);

// The colour of the grid lines on the back faces: a quarter of the way from the back colour to
// the line colour, channel by channel, rounded to the nearest (0x00BBGGRR).
uint32_t BoxGridColour(uint32_t LineColour, uint32_t BackColour);

// The ticks along one axis of the box: their places as fractions of its extent from its low
// side (0) to its high side (1), and their labels.
struct BoxScale {
    std::vector<double> At;
    std::vector<std::string> Text;
};
using BoxScales = std::array<BoxScale, 3>;  // along the space's x, y (the heights) and z axes

// The names of the space's axes on the picture: the function's "x", its value "z" and its "y".
inline constexpr char kBoxAxisNames[3] = {'x', 'z', 'y'};

// The box's lines as the plot draws them, in this order; each line a polyline.
struct AxisBoxLines {
    std::vector<std::vector<vellumkit::POINTAPI>> Grid;   // on the back faces, in GridColour, first
    std::vector<std::vector<vellumkit::POINTAPI>> Edges;  // the back faces' edges, then; then the surface
    std::vector<std::vector<vellumkit::POINTAPI>> Ticks;  // the scale's ticks, after the surface
    uint32_t GridColour = 0;

    bool Empty() const { return Grid.empty() && Edges.empty() && Ticks.empty(); }
};

// Sets Lines.Grid and Lines.Edges for the back faces of View: a grid line across a back face at
// each tick of Scales strictly inside the box (one at its side would lie on an edge), then the
// outline round the far corner's three faces and the three edges from the far corner. Fails
// as Space.Project does.
void MakeBoxPanes(const vellumkit::CSpace& Space, const BoxCorners& Corners, const BoxPoints& Points,
                  const BoxView& View, const BoxScales& Scales, AxisBoxLines& Lines);

// How the scale's labels are drawn: in Face at Size on a Width x Height picture.
struct BoxLabelStyle {
    vellumkit::LabelFace Face = vellumkit::LF_Pixel;
    int32_t Size = 0;
    int32_t Width = 0, Height = 0;
};

// The plot's labels on a Width x Height picture: DejaVu Sans (or the pixel face without its
// file) at LabelPixelSize.
BoxLabelStyle BoxLabelStyleOf(int32_t Width, int32_t Height);

// The length of the box's ticks on the picture: max(3, round(Size / 2)) pixels (6 at 11).
int32_t BoxTickLength(int32_t Size);

// The scale placed on the box's edges.
// - Edges[a] is the edge that carries the scale of the space's axis a: XEdge, the chosen side
//   edge and YEdge.
// - Ticks holds one tick of BoxTickLength per value of the scales, outward from its edge.
// - Labels holds the axes' names first ("x", "y", "z" as placed), then the ticks' labels,
//   axis by axis (x, y, z) from the low side. Each lies wholly beyond the line of its edge (by
//   its tick and kLabelGap); a name stands beside the middle of its edge, beyond the farthest
//   of its edge's tick labels.
// - Skipped counts the labels left out by this rule: a label that would reach outside the
//   picture, or cover (BoxLabelsOverlap) one of Reserved or one placed before it, is not drawn;
//   the names are placed before the ticks' labels. An edge that projects to a point points
//   its ticks away from the box's middle on the picture; where that has no direction either
//   (the box on one pixel) the edge takes neither ticks nor labels, and they count as skipped.
// - The side edge is the one of View.SideEdges that leaves out fewer labels, the first (left)
//   one where both leave out as many.
struct BoxScaleDrawing {
    std::array<BoxEdge, 3> Edges;
    std::vector<std::vector<vellumkit::POINTAPI>> Ticks;
    std::vector<PlacedLabel> Labels;
    int32_t Skipped = 0;
};
BoxScaleDrawing PlaceBoxScale(const vellumkit::CSpace& Space, const BoxCorners& Corners, const BoxPoints& Points,
                              const BoxView& View, const BoxScales& Scales, const BoxLabelStyle& Style,
                              const std::vector<PlacedLabel>& Reserved);

// The room, in pixels on each side, that the scale's ticks and labels need beyond the box's
// outline: beside it (RoomX: a tick, the widest label and a name) and above or below it (RoomY:
// a tick, a label and a name). Both 0 without any tick.
void BoxLabelRoom(const BoxScales& Scales, const BoxLabelStyle& Style, int32_t& RoomX, int32_t& RoomY);

// Whether one label's box as drawn (one pixel wider all round) reaches into the other's box: the
// rule that keeps the central axes' labels apart too.
bool BoxLabelsOverlap(const PlacedLabel& A, const PlacedLabel& B);

}  // namespace quorvane
