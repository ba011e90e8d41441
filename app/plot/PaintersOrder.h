#pragma once
// Hidden-line removal for the plot, the way wireframe plotters do it: the painter's order.
// Every cell of the mesh is drawn as a polygon filled with the back colour and outlined with the
// line colour, from the farthest cell to the nearest, so a nearer part of the surface covers
// what lies behind it. The other strips (the axes) are cut into pieces about one cell long that
// take their places in the same order, so an axis shows in front of the surface and not behind.
//
// Depth is the space's DepthOf, larger = farther from the viewer: the world z under the oblique
// projection (which moves a point up and to the right by z / Angle), the distance along the
// line of sight under the camera. A cell's depth is the mean depth of its four corners, a
// piece's the mean of its two ends.

#include <cstdint>
#include <string>
#include <vector>

#include <vellumkit/CDraw.h>
#include <vellumkit/CSpace.h>
#include <vellumkit/Types.h>

namespace quorvane {

struct PaintersPicture {
    struct Item {
        uint32_t first;       // index of its first point
        bool cell;            // a cell: four corners, closed and filled; else a piece: two ends, open
        int16_t colour = -1;  // a cell's entry of the colour map (ColourMap.h); -1: the plain look
        uint32_t Count() const { return cell ? 4 : 2; }
    };
    std::vector<vellumkit::POINTAPI> points;
    std::vector<Item> items;  // the farthest first
};

// The picture of space on a width x height surface in the painter's order. mesh is the strip
// of cells as the landscape builds it (quads of five vertices, the fifth closing the fourth
// edge); a mesh handle not in use draws no cells. Pieces lying wholly on the far side of one
// of the picture's edges are left out. Fails as the projection does.
PaintersPicture PaintersOrder(const vellumkit::CSpace& space, vellumkit::HANDLE mesh, int32_t width, int32_t height);
// The same for a mesh of several such strips (a mesh with holes), each a set of cells.
PaintersPicture PaintersOrder(const vellumkit::CSpace& space, const std::vector<vellumkit::HANDLE>& mesh, int32_t width,
                              int32_t height);
// The same with the cells coloured: cellColours[s][c] is the entry of cell c of mesh[s] (a cell
// it has no entry for keeps -1).
PaintersPicture PaintersOrder(const vellumkit::CSpace& space, const std::vector<vellumkit::HANDLE>& mesh, int32_t width,
                              int32_t height, const std::vector<std::vector<uint8_t>>& cellColours);

// Draws the items in order with pen and brush (a solid brush of the back colour), which stay
// selected.
void DrawPaintersPicture(vellumkit::CDraw& drawing, vellumkit::HANDLE pen, vellumkit::HANDLE brush,
                         const PaintersPicture& picture);
// The same with coloured cells: a cell of entry i is filled with fills[i] and outlined with
// edges[i] (both kColourMapSize long, the entries of the picture's cells made); a pen or brush is
// selected only when it changes from one item to the next.
void DrawPaintersPicture(vellumkit::CDraw& drawing, vellumkit::HANDLE pen, vellumkit::HANDLE brush,
                         const PaintersPicture& picture, const vellumkit::HANDLE* fills,
                         const vellumkit::HANDLE* edges);

// The positions 0..n-1 of depths ordered from the largest depth to the smallest; equal depths
// keep their order. Linear in n (a radix sort of the depths' bits). Depths are finite.
std::vector<uint32_t> FarthestFirst(const std::vector<double>& depths);

}  // namespace quorvane
