/*
 * Turns a space's mesh strips and its other strips into one list of cells and line pieces sorted
 * by depth, then draws that list. PaintersOrder gathers the cells first and the line pieces
 * second, keeping items and depths in step, and FarthestFirst returns the permutation that puts
 * the items in drawing order. Items refer to their points by index, so sorting moves the items and
 * leaves the points where they are. Of the two DrawPaintersPicture functions, one keeps a single
 * pen and brush, the other switches them by each cell's colour entry.
 */
#include "plot/PaintersOrder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>

#include <vellumkit/CDrawingObjects.h>
#include <vellumkit/gdi.h>

namespace quorvane {

namespace {

using vellumkit::POINT3D;
using vellumkit::POINTAPI;

constexpr std::size_t kQuadVertices = 5;  // the landscape closes each cell on its first corner
constexpr int32_t kMaxPiecesPerSegment = 1 << 16;

// A key whose unsigned order is the reverse of the depths' order: the farthest first.
uint64_t FarthestFirstKey(double depth)
{
    const uint64_t bits = std::bit_cast<uint64_t>(depth == 0 ? 0.0 : depth);  // -0 sorts as 0
    // Negative doubles order backwards in their bits, positive ones forwards.
    const uint64_t ascending = (bits >> 63) != 0 ? ~bits : bits | (uint64_t{1} << 63);
    // 1.0 has the bits 0x3FF0000000000000, which become 0xBFF0000000000000 above and
    // 0x400FFFFFFFFFFFFF here. -1.0 ends as 0xBFF0000000000000, a larger key, so it comes later.
    return ~ascending;
}

// Whether the segment lies wholly beyond one edge of a width x height picture.
bool Outside(const POINTAPI& a, const POINTAPI& b, int32_t width, int32_t height)
{
    // A segment from (-5, 2) to (2, -5) misses the picture but is beyond no single edge, so it is
    // kept.
    return (a.x < 0 && b.x < 0) || (a.y < 0 && b.y < 0) || (a.x >= width && b.x >= width) ||
           (a.y >= height && b.y >= height);
}

double Distance(const POINT3D& a, const POINT3D& b) { return std::hypot(b.x - a.x, b.y - a.y, b.z - a.z); }

}  // namespace

std::vector<uint32_t> FarthestFirst(const std::vector<double>& depths)
{
    const std::size_t n = depths.size();
    std::vector<uint64_t> keys(n);
    std::vector<uint32_t> order(n), next(n);
    for (std::size_t i = 0; i < n; ++i) {
        keys[i] = FarthestFirstKey(depths[i]);
        // Starting from the identity is what leaves equal depths in their given order after the
        // stable passes.
        order[i] = static_cast<uint32_t>(i);
    }
    // Least significant byte first; each pass is stable, so the whole sort is.
    for (int shift = 0; shift < 64; shift += 8) {
        // Byte b is counted in start[b + 1], so the running sum below makes start[b] the number of
        // keys with a smaller byte, the first free place for b. The bytes 2, 0, 2 give start[0] =
        // 0 and start[2] = 1.
        std::array<std::size_t, 257> start{};
        for (const uint64_t key : keys)
            ++start[((key >> shift) & 0xFF) + 1];
        // With no depths n is 0, which matches the zero counts, so every pass is skipped and the
        // result is empty.
        if (std::find(start.begin() + 1, start.end(), n) != start.end())
            continue;  // every key has the same byte here
        for (std::size_t b = 1; b < start.size(); ++b)
            start[b] += start[b - 1];
        // Walks order, not 0..n-1, because the result of the earlier passes must survive among
        // keys whose byte is equal here.
        for (const uint32_t i : order)
            next[start[(keys[i] >> shift) & 0xFF]++] = i;
        order.swap(next);
    }
    return order;
}

PaintersPicture PaintersOrder(const vellumkit::CSpace& space, vellumkit::HANDLE mesh, int32_t width, int32_t height)
{
    return PaintersOrder(space, std::vector<vellumkit::HANDLE>{mesh}, width, height);
}

PaintersPicture PaintersOrder(const vellumkit::CSpace& space, const std::vector<vellumkit::HANDLE>& mesh, int32_t width,
                              int32_t height)
{
    static const std::vector<std::vector<uint8_t>> uncoloured;
    return PaintersOrder(space, mesh, width, height, uncoloured);
}

PaintersPicture PaintersOrder(const vellumkit::CSpace& space, const std::vector<vellumkit::HANDLE>& mesh, int32_t width,
                              int32_t height, const std::vector<std::vector<uint8_t>>& cellColours)
{
    PaintersPicture unsorted;
    // depths[i] belongs to unsorted.items[i]: whatever adds an item must add its depth too, or the
    // sort pairs them wrongly.
    std::vector<double> depths;
    double cellEdge = 1;  // the length a piece of a line should have, in world units
    bool edgeFound = false;

    for (std::size_t m = 0; m < mesh.size(); ++m) {
        const vellumkit::HANDLE strip = mesh[m];
        // Skipping a strip still advances m, so cellColours stays matched to mesh.
        if (!space.InUse(strip))
            continue;
        const std::vector<uint8_t>* colours = m < cellColours.size() ? &cellColours[m] : nullptr;
        const std::vector<POINT3D>& vertices = space.Vertices(strip);
        const std::vector<POINTAPI>& points = space.Points(strip);
        // Vertices left over after the last whole cell are ignored: 12 vertices make 2 cells.
        const std::size_t cells = vertices.size() / kQuadVertices;
        unsorted.points.reserve(unsorted.points.size() + cells * 4);
        unsorted.items.reserve(unsorted.items.size() + cells);
        depths.reserve(depths.size() + cells);
        for (std::size_t c = 0; c < cells; ++c) {
            const std::size_t first = c * kQuadVertices;
            unsorted.items.push_back({static_cast<uint32_t>(unsorted.points.size()), true,
                                      colours && c < colours->size() ? int16_t((*colours)[c]) : int16_t(-1)});
            unsorted.points.insert(unsorted.points.end(), points.begin() + static_cast<std::ptrdiff_t>(first),
                                   points.begin() + static_cast<std::ptrdiff_t>(first + 4));
            // The fifth vertex is left out, as it would count the first corner twice.
            depths.push_back((space.DepthOf(vertices[first]) + space.DepthOf(vertices[first + 1]) +
                              space.DepthOf(vertices[first + 2]) + space.DepthOf(vertices[first + 3])) /
                             4);
        }
        // The first strip in use that has a cell sets the piece length from its first cell's first
        // edge. If that edge has no length, the default of 1 stays, which keeps the division below
        // from dividing by zero.
        if (!edgeFound && cells > 0) {
            edgeFound = true;
            if (Distance(vertices[0], vertices[1]) > 0)
                cellEdge = Distance(vertices[0], vertices[1]);
        }
    }

    for (vellumkit::HANDLE slot = 0; slot <= space.HighestSlot(); ++slot) {
        if (!space.InUse(slot) || std::find(mesh.begin(), mesh.end(), slot) != mesh.end())
            continue;
        const std::vector<POINT3D>& line = space.Vertices(slot);
        // Written as s + 1 < size because size - 1 would wrap for an empty strip. A strip of one
        // point has no segment.
        for (std::size_t s = 0; s + 1 < line.size(); ++s) {
            const POINT3D& a = line[s];
            const POINT3D& b = line[s + 1];
            const double wanted = std::ceil(Distance(a, b) / cellEdge);
            // A length of 2.5 with a cellEdge of 1 gives 3 pieces, and a segment of no length
            // gives 1. The finite test comes first because converting NaN or an infinity to an
            // integer is undefined.
            const int32_t pieces = std::isfinite(wanted)
                                       ? static_cast<int32_t>(std::clamp(wanted, 1.0, double(kMaxPiecesPerSegment)))
                                       : kMaxPiecesPerSegment;
            std::vector<POINT3D> ends(static_cast<std::size_t>(pieces) + 1);
            for (int32_t i = 0; i <= pieces; ++i) {
                const double t = double(i) / pieces;
                ends[static_cast<std::size_t>(i)] =
                    POINT3D{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
            }
            const std::vector<POINTAPI> projected = space.Project(ends);
            for (std::size_t i = 0; i + 1 < projected.size(); ++i) {
                if (Outside(projected[i], projected[i + 1], width, height))
                    continue;
                unsorted.items.push_back({static_cast<uint32_t>(unsorted.points.size()), false});
                unsorted.points.push_back(projected[i]);
                unsorted.points.push_back(projected[i + 1]);
                // Reached only for a piece that was kept, so the depths stay in step with the
                // items. The depth comes from the world ends, not from the projected points.
                depths.push_back((space.DepthOf(ends[i]) + space.DepthOf(ends[i + 1])) / 2);
            }
        }
    }

    PaintersPicture picture;
    // The points can be moved unsorted because each item carries the index of its first point.
    picture.points = std::move(unsorted.points);
    picture.items.reserve(unsorted.items.size());
    for (const uint32_t i : FarthestFirst(depths))
        picture.items.push_back(unsorted.items[i]);
    return picture;
}

void DrawPaintersPicture(vellumkit::CDraw& drawing, vellumkit::HANDLE pen, vellumkit::HANDLE brush,
                         const PaintersPicture& picture)
{
    drawing.SetPen(pen);
    drawing.SetBrush(brush);
    const auto objects = drawing.Drawing();
    std::vector<POINTAPI> shape;
    for (const PaintersPicture::Item& item : picture.items) {
        const auto first = picture.points.begin() + item.first;
        shape.assign(first, first + item.Count());
        // Four points are enough for a cell because Polygon draws the closing edge itself.
        if (item.cell)
            objects->Polygon(shape);
        else
            objects->Polyline(shape);
    }
}

void DrawPaintersPicture(vellumkit::CDraw& drawing, vellumkit::HANDLE pen, vellumkit::HANDLE brush,
                         const PaintersPicture& picture, const vellumkit::HANDLE* fills, const vellumkit::HANDLE* edges)
{
    const vellumkit::hDC context = drawing.DC();
    // These track what is selected now; -1 stands for nothing yet, so the first item's handles
    // differ and get selected.
    vellumkit::HANDLE selectedPen = -1, selectedBrush = -1;
    const auto select = [&](vellumkit::HANDLE wantedPen, vellumkit::HANDLE wantedBrush) {
        if (wantedPen != selectedPen)
            drawing.SetPen(selectedPen = wantedPen);
        if (wantedBrush != selectedBrush)
            drawing.SetBrush(selectedBrush = wantedBrush);
    };
    for (const PaintersPicture::Item& item : picture.items) {
        const POINTAPI* first = picture.points.data() + item.first;
        const auto count = static_cast<int32_t>(item.Count());
        if (!item.cell) {
            // An open line needs no brush, so the last cell's brush stays selected and the next
            // cell may reuse it.
            if (pen != selectedPen)
                drawing.SetPen(selectedPen = pen);
            vellumkit::gdi::Polyline(context, first, count);
        } else {
            // The entry indexes both arrays directly, so they must reach the highest entry in the
            // picture.
            if (item.colour >= 0)
                select(edges[item.colour], fills[item.colour]);
            else
                select(pen, brush);
            vellumkit::gdi::Polygon(context, first, count);
        }
    }
    // As the plain drawing leaves them.
    select(pen, brush);
}

}  // namespace quorvane
