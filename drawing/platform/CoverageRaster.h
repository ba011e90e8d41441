// Anti-aliased coverage of shapes on 32-bit pixels, for the smooth drawing mode.
//
// A shape is a set of closed polygons given edge by edge. Each edge adds, to the cells it
// crosses in each row, the signed area it sweeps to its right (accumulation as font-rs and
// stb_truetype's second rasterizer do it); a running sum along the row then gives every pixel
// the exact area of it that the shape covers. Work and memory follow the shape's box, not the
// image: the buffer covers the box clipped to the image, each row is summed only where edges
// touched it (and filled straight on to the right when the sum stays inside the shape).
// Chosen over exact-area scan conversion with sorted edge lists because a thin stroke is
// many short edges: each costs a few cells per row it crosses and nothing is sorted, and the
// one buffer serves the even-odd fill and the stroke's sum of pieces alike.
//
// - Coordinates are pixels of the target: pixel (x, y) is the square x..x+1 x y..y+1.
// - Any coordinates are safe. Edges are clipped in doubles to the buffer's rows and pinned to
//   its columns (a part left of the box counts as an edge on its left side, a part right of
//   it as nothing) before they touch a cell; pixels outside the image are never written.
// - One raster per thread (ThreadRaster): its buffer grows to the largest box drawn on that
//   thread and is kept, zeroed, for the next shape; a shape allocates nothing else.
#pragma once

#include <cstdint>
#include <vector>

#include "LineStepper.h"

namespace vellumkit::gdi::detail {

struct PointF {
    double x, y;
};

enum class CoverageRule : uint8_t {
    EvenOdd,  // inside where the winding number is odd
    Union,    // pieces added in the same sense, the sum clamped to one pixel
};

class CoverageRaster {
public:
    // Starts a shape that lies within Left..Right x Top..Bottom on Target. False (and nothing
    // to do) when no pixel of the box is inside the image; the box is then not started.
    bool Begin(const PixelTarget& Target, double Left, double Top, double Right, double Bottom);

    // The started box, in pixels of the target: Left() <= x < Right(), Top() <= y < Bottom().
    int32_t Left() const { return m_Left; }
    int32_t Top() const { return m_Top; }
    int32_t Right() const { return m_Left + m_Width; }
    int32_t Bottom() const { return m_Top + m_Height; }

    // The edge from (x0, y0) to (x1, y1), with Weight (+1 or -1) on the side it sweeps.
    void AddEdge(double x0, double y0, double x1, double y1, float Weight);
    // A closed polygon counted +1 inside whichever way round it goes (for CoverageRule::Union);
    // one of zero area adds nothing.
    void AddPiece(const PointF* Points, int32_t Count);
    // A closed polygon with Weight on the side its edges sweep (as AddEdge): for polygons whose
    // orientation is known.
    void AddPolygon(const PointF* Points, int32_t Count, float Weight);
    // Count edges from From[i] to To[i], each as AddEdge.
    void AddEdges(const PointF* From, const PointF* To, int32_t Count, float Weight);

    // Blends Pixel (0xFFRRGGBB) source-over onto the target by the coverage, each pixel's
    // coverage rounded to 8 bits (full coverage writes Pixel itself), and leaves the buffer
    // zeroed for the next shape.
    void Finish(uint32_t Pixel, CoverageRule Rule);

private:
    // An edge inside the buffer: 0 <= x <= width, 0 <= y0 < y1 <= height.
    void AddInside(double x0, double y0, double x1, double y1, float weight);

    template <CoverageRule Rule>
    void FinishRows(uint32_t pixel);

    PixelTarget m_Target{};
    int32_t m_Left = 0, m_Top = 0, m_Width = 0, m_Height = 0;
    // Width + kSpare cells a row: an edge on the right border writes up to two cells past it.
    static constexpr int32_t kSpare = 3;
    std::vector<float> m_Cells;
    // Per row, the first and last cell written (first > last: none).
    std::vector<int32_t> m_First, m_Last;
};

// The calling thread's raster.
CoverageRaster& ThreadRaster();

// Source-over of an opaque colour with 8-bit Alpha (0..255) onto Below, both 0xFFRRGGBB,
// each channel rounded to nearest: (Colour * Alpha + Below * (255 - Alpha)) / 255.
inline uint32_t BlendPixel(uint32_t Below, uint32_t Colour, uint32_t Alpha)
{
    const uint32_t rest = 255u - Alpha;
    // Red and blue in one word, green in another: each channel's sum stays below 65536.
    uint32_t rb = (Colour & 0x00FF00FFu) * Alpha + (Below & 0x00FF00FFu) * rest + 0x00800080u;
    uint32_t g = (Colour & 0x0000FF00u) * Alpha + (Below & 0x0000FF00u) * rest + 0x00008000u;
    // round(t / 255) = (t + 128 + ((t + 128) >> 8)) >> 8 for t <= 255 * 255.
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    g = ((g + ((g >> 8) & 0x00FFFF00u)) >> 8) & 0x0000FF00u;
    return 0xFF000000u | rb | g;
}

}  // namespace vellumkit::gdi::detail
