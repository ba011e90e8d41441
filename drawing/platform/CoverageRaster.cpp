#include "CoverageRaster.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "gdi_image.h"

namespace vellumkit::gdi::detail {

namespace {

// The coverage of a pixel whose running sum is Sum, as an 8-bit alpha.
template <CoverageRule Rule>
inline uint32_t AlphaOf(float sum)
{
    float cover = std::fabs(sum);
    if constexpr (Rule == CoverageRule::EvenOdd) {
        if (cover > 1.0f) {
            cover -= 2.0f * std::floor(cover * 0.5f);
            if (cover > 1.0f)
                cover = 2.0f - cover;
        }
    } else {
        cover = std::min(cover, 1.0f);
    }
    return static_cast<uint32_t>(cover * 255.0f + 0.5f);
}

inline void Put(uint32_t& below, uint32_t pixel, uint32_t alpha)
{
    if (alpha >= 255)
        below = pixel;
    else if (alpha != 0)
        below = BlendPixel(below, pixel, alpha);
}

}  // namespace

bool CoverageRaster::Begin(const PixelTarget& target, double left, double top, double right, double bottom)
{
    // Compared before converting, so that boxes beyond 32 bits (or not numbers) stay harmless.
    const double l = std::max(left, 0.0), t = std::max(top, 0.0);
    const double r = std::min(right, double(target.Width)), b = std::min(bottom, double(target.Height));
    if (!(l < r && t < b))
        return false;
    m_Target = target;
    m_Left = static_cast<int32_t>(std::floor(l));
    m_Top = static_cast<int32_t>(std::floor(t));
    m_Width = static_cast<int32_t>(std::ceil(r)) - m_Left;
    m_Height = static_cast<int32_t>(std::ceil(b)) - m_Top;
    const size_t cells = size_t(m_Width + kSpare) * size_t(m_Height);
    if (m_Cells.size() < cells)
        m_Cells.resize(cells, 0.0f);  // the cells in use are zero between shapes
    if (m_First.size() < size_t(m_Height)) {
        m_First.resize(size_t(m_Height));
        m_Last.resize(size_t(m_Height));
    }
    std::fill_n(m_First.begin(), m_Height, std::numeric_limits<int32_t>::max());
    std::fill_n(m_Last.begin(), m_Height, -1);
    return true;
}

void CoverageRaster::AddEdge(double x0, double y0, double x1, double y1, float weight)
{
    if (!(y0 < y1) && !(y1 < y0))
        return;  // horizontal: it sweeps no area (or a coordinate is not a number)
    if (y0 > y1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
        weight = -weight;
    }
    x0 -= m_Left;
    x1 -= m_Left;
    y0 -= m_Top;
    y1 -= m_Top;
    const double height = m_Height, width = m_Width;
    if (y1 <= 0.0 || y0 >= height)
        return;
    // The part within the rows, each end worked out from the original ones.
    const double ox = x0, oy = y0, dx = x1 - x0, dy = y1 - y0;
    if (y0 < 0.0) {
        x0 = ox + dx * (-oy / dy);
        y0 = 0.0;
    }
    if (y1 > height) {
        x1 = ox + dx * ((height - oy) / dy);
        y1 = height;
    }
    if (x0 >= 0.0 && x1 >= 0.0 && x0 <= width && x1 <= width) {
        AddInside(x0, y0, x1, y1, weight);
        return;
    }
    if (x0 >= width && x1 >= width)
        return;
    if (x0 <= 0.0 && x1 <= 0.0) {
        AddInside(0.0, y0, 0.0, y1, weight);
        return;
    }
    // Pieces between the crossings of the left and right borders: left of the box a piece
    // counts on the border, right of it not at all.
    double cuts[2];
    int32_t cutCount = 0;
    const double ex = x1 - x0, ey = y1 - y0;
    for (const double border : {0.0, width})
        if ((x0 < border) != (x1 < border))
            cuts[cutCount++] = (border - x0) / ex;
    if (cutCount == 2 && cuts[1] < cuts[0])
        std::swap(cuts[0], cuts[1]);
    double ta = 0.0;
    for (int32_t k = 0; k <= cutCount; ++k) {
        const double tb = k < cutCount ? cuts[k] : 1.0;
        const double ya = y0 + ey * ta, yb = k < cutCount ? y0 + ey * tb : y1;
        const double xa = x0 + ex * ta, xb = k < cutCount ? x0 + ex * tb : x1;
        ta = tb;
        if (!(ya < yb))
            continue;
        const double middle = 0.5 * (xa + xb);
        if (middle >= width)
            continue;
        if (middle <= 0.0)
            AddInside(0.0, ya, 0.0, yb, weight);
        else
            AddInside(std::clamp(xa, 0.0, width), ya, std::clamp(xb, 0.0, width), yb, weight);
    }
}

// Row by row, the area the edge sweeps to its right goes into the cells it crosses and the
// rest of its height into the cell after them, so that the running sum along the row is the
// covered area of each pixel.
void CoverageRaster::AddInside(double x0, double y0, double x1, double y1, float weight)
{
    const double dxdy = (x1 - x0) / (y1 - y0);
    const size_t stride = size_t(m_Width) + kSpare;
    const auto firstRow = static_cast<int32_t>(y0);
    const int32_t endRow = std::min(static_cast<int32_t>(std::ceil(y1)), m_Height);
    float* cells = m_Cells.data() + size_t(firstRow) * stride;
    int32_t* firstCell = m_First.data() + firstRow;
    int32_t* lastCell = m_Last.data() + firstRow;
    const float width = float(m_Width);
    double x = x0, top = y0;
    if (std::fabs(dxdy) <= 1.0) {
        // Steep: within a row the edge meets one cell or two, the same sums either way and no
        // branch to guess.
        const float slope = float(std::fabs(dxdy));
        const float inverse = 1.0f / slope;  // 1 / (hi - lo) of a whole row (unused when vertical)
        for (int32_t row = firstRow; row < endRow; ++row, cells += stride, ++firstCell, ++lastCell) {
            const double bottom = std::min(double(row) + 1.0, y1);
            const float dy = float(bottom - top);
            const double next = row + 1 == endRow ? x1 : x + dxdy * (bottom - top);
            const float d = dy * weight;
            const float lo = std::clamp(float(std::min(x, next)), 0.0f, width);
            const float hi = std::clamp(float(std::max(x, next)), 0.0f, width);
            x = next;
            top = bottom;
            const auto first = static_cast<int32_t>(lo);  // lo >= 0: truncation is floor
            const float f0 = lo - float(first);
            const float f1 = hi - float(first) - 1.0f;  // how far it reaches into the next cell
            float c0, c1, c2;
            if (f1 > 0.0f) {
                const float s = dy == 1.0f ? inverse : 1.0f / (hi - lo);
                const float a0 = 0.5f * s * (1.0f - f0) * (1.0f - f0);
                const float am = 0.5f * s * f1 * f1;
                c0 = d * a0;
                c1 = d * (1.0f - a0 - am);
                c2 = d * am;
            } else {
                const float inCell = d * (0.5f * (lo + hi) - float(first));
                c0 = d - inCell;
                c1 = inCell;
                c2 = 0.0f;
            }
            cells[first] += c0;
            cells[first + 1] += c1;
            cells[first + 2] += c2;
            *firstCell = std::min(*firstCell, first);
            *lastCell = std::max(*lastCell, first + 2);
        }
        return;
    }
    for (int32_t row = firstRow; row < endRow; ++row, cells += stride, ++firstCell, ++lastCell) {
        const double bottom = std::min(double(row) + 1.0, y1);
        const double next = row + 1 == endRow ? x1 : x + dxdy * (bottom - top);
        const float d = float(bottom - top) * weight;
        const float lo = std::clamp(float(std::min(x, next)), 0.0f, width);
        const float hi = std::clamp(float(std::max(x, next)), 0.0f, width);
        x = next;
        top = bottom;
        const auto first = static_cast<int32_t>(lo);
        const auto last = static_cast<int32_t>(std::ceil(hi));
        if (last <= first + 1) {
            const float inCell = d * (0.5f * (lo + hi) - float(first));
            cells[first] += d - inCell;
            cells[first + 1] += inCell;
            *firstCell = std::min(*firstCell, first);
            *lastCell = std::max(*lastCell, first + 1);
            continue;
        }
        const float s = 1.0f / (hi - lo);
        const float f0 = lo - float(first);
        const float a0 = 0.5f * s * (1.0f - f0) * (1.0f - f0);
        const float f1 = hi - float(last) + 1.0f;
        const float am = 0.5f * s * f1 * f1;
        cells[first] += d * a0;
        if (last == first + 2) {
            cells[first + 1] += d * (1.0f - a0 - am);
        } else {
            const float a1 = s * (1.5f - f0);
            cells[first + 1] += d * (a1 - a0);
            const float step = d * s;
            for (int32_t i = first + 2; i < last - 1; ++i)
                cells[i] += step;
            const float a2 = a1 + float(last - first - 3) * s;
            cells[last - 1] += d * (1.0f - a2 - am);
        }
        cells[last] += d * am;
        *firstCell = std::min(*firstCell, first);
        *lastCell = std::max(*lastCell, last);
    }
}

void CoverageRaster::AddPiece(const PointF* points, int32_t count)
{
    if (count < 3)
        return;
    double twiceArea = 0.0;
    for (int32_t i = 0; i < count; ++i) {
        const PointF& a = points[i];
        const PointF& b = points[i + 1 < count ? i + 1 : 0];
        twiceArea += a.x * b.y - b.x * a.y;
    }
    if (twiceArea == 0.0 || !std::isfinite(twiceArea))
        return;
    // With y growing downward, a polygon of negative area goes down its left side: +1 inside.
    AddPolygon(points, count, twiceArea < 0.0 ? 1.0f : -1.0f);
}

void CoverageRaster::AddPolygon(const PointF* points, int32_t count, float weight)
{
    PointF to[8];
    if (count > 8) {
        for (int32_t i = 0; i < count; ++i) {
            const PointF& b = points[i + 1 < count ? i + 1 : 0];
            AddEdge(points[i].x, points[i].y, b.x, b.y, weight);
        }
        return;
    }
    for (int32_t i = 0; i < count; ++i)
        to[i] = points[i + 1 < count ? i + 1 : 0];
    AddEdges(points, to, count, weight);
}

void CoverageRaster::AddEdges(const PointF* from, const PointF* to, int32_t count, float weight)
{
    double minX = from[0].x, maxX = minX, minY = from[0].y, maxY = minY;
    for (int32_t i = 0; i < count; ++i)
        for (const PointF& p : {from[i], to[i]}) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
    // Edges inside the box need no clipping (nor can they be other than numbers).
    if (!(minX >= m_Left && maxX <= Right() && minY >= m_Top && maxY <= Bottom())) {
        for (int32_t i = 0; i < count; ++i)
            AddEdge(from[i].x, from[i].y, to[i].x, to[i].y, weight);
        return;
    }
    for (int32_t i = 0; i < count; ++i) {
        const PointF& a = from[i];
        const PointF& b = to[i];
        if (a.y < b.y)
            AddInside(a.x - m_Left, a.y - m_Top, b.x - m_Left, b.y - m_Top, weight);
        else if (b.y < a.y)
            AddInside(b.x - m_Left, b.y - m_Top, a.x - m_Left, a.y - m_Top, -weight);
    }
}

template <CoverageRule Rule>
void CoverageRaster::FinishRows(uint32_t pixel)
{
    const size_t stride = size_t(m_Width) + kSpare;
    for (int32_t row = 0; row < m_Height; ++row) {
        const int32_t first = m_First[row], last = m_Last[row];
        if (first > last)
            continue;
        float* const cells = m_Cells.data() + size_t(row) * stride;
        uint32_t* const line = m_Target.Bits + intptr_t(m_Top + row) * m_Target.Stride + m_Left;
        const int32_t seen = std::min(last, m_Width - 1);
        float sum = 0.0f;
        for (int32_t x = first; x <= seen; ++x) {
            sum += cells[x];
            cells[x] = 0.0f;
            Put(line[x], pixel, AlphaOf<Rule>(sum));
        }
        for (int32_t x = seen + 1; x <= last; ++x)
            cells[x] = 0.0f;
        // Right of the last cell written the sum stays as it is, up to the box's right side.
        if (last + 1 < m_Width) {
            const uint32_t alpha = AlphaOf<Rule>(sum);
            if (alpha >= 255)
                FillPixels(line + last + 1, size_t(m_Width - last - 1), pixel);
            else if (alpha != 0)
                for (int32_t x = last + 1; x < m_Width; ++x)
                    line[x] = BlendPixel(line[x], pixel, alpha);
        }
    }
}

void CoverageRaster::Finish(uint32_t pixel, CoverageRule rule)
{
    if (rule == CoverageRule::EvenOdd)
        FinishRows<CoverageRule::EvenOdd>(pixel);
    else
        FinishRows<CoverageRule::Union>(pixel);
    m_Width = m_Height = 0;
}

CoverageRaster& ThreadRaster()
{
    thread_local CoverageRaster raster;
    return raster;
}

}  // namespace vellumkit::gdi::detail
