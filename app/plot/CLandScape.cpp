/*
 * Holds a grid of heights with failure marks and turns it into polyline strips that it swaps in
 * and out of a shared space. Create sizes the grid, the setters fill it, and CreateStrip builds
 * the vertices, cuts them where points are marked, removes what it added before and adds the
 * result, so a target must be set before there is a strip to add. Heights and marks share one
 * column-major layout. The strip and the list of its grid points are built by separate walks over
 * the quads in the same order, and both are cut by the same helper, which keeps them in step.
 */
#include "plot/CLandScape.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <utility>

#include "plot/RaisedError.h"

namespace quorvane {

using vellumkit::HANDLE;
using vellumkit::POINT3D;

namespace {
constexpr HANDLE kNoStrip = 0;  // NULL_HANDLE

[[noreturn]] void RaiseOutOfRange() { throw RaisedError(ERR_RANGE, "CLandScape", "Subscript out of range"); }

// Calls quad(c, r) for the quads of a Width x Height grid in the strip's order.
template <typename Quad>
void ForEachQuad(int32_t width, int32_t height, Quad quad)
{
    // A 4 x 3 grid gives i = 0 alone and the quads (0,0), (0,1), (1,1), (1,0); at i = 2 the second
    // column of the pair would need a grid column 4.
    for (int32_t i = 0; i <= width - 3; i += 2) {
        for (int32_t r = 0; r <= height - 2; ++r)
            quad(i, r);
        for (int32_t r = height - 2; r >= 0; --r)
            quad(i + 1, r);
    }
}

// Strip, five values per quad in the strip's order, cut into the runs of the quads without a
// failed corner (failed: the marks of a column-major Width x Height grid).
template <typename T>
std::vector<std::vector<T>> CutAtFailedQuads(const std::vector<T>& strip, int32_t width, int32_t height,
                                             const std::vector<uint8_t>& failed)
{
    std::vector<std::vector<T>> pieces;
    std::size_t quad = 0;
    bool open = false;  // whether the last quad went into the last piece
    // The same layout as IndexOf but without its range check; ForEachQuad keeps c + 1 and r + 1
    // inside the grid.
    const auto marked = [&](int32_t x, int32_t y) {
        return failed[static_cast<size_t>(x) * static_cast<size_t>(height) + static_cast<size_t>(y)] != 0;
    };
    ForEachQuad(width, height, [&](int32_t c, int32_t r) {
        if (marked(c, r) || marked(c + 1, r) || marked(c + 1, r + 1) || marked(c, r + 1)) {
            // Ends the current piece, so the next whole quad starts a new one. With quad 2 of 0 to
            // 5 failed, the pieces are quads 0-1 (10 values) and 3-5 (15 values).
            open = false;
        } else {
            // A piece is made just before its first quad goes in, so no piece is ever empty, even
            // with several failed quads in a row.
            if (!open)
                pieces.emplace_back();
            const auto first = strip.begin() + static_cast<std::ptrdiff_t>(5 * quad);
            pieces.back().insert(pieces.back().end(), first, first + 5);
            open = true;
        }
        // Counts left-out quads too, because 5 * quad is a place in the uncut strip.
        ++quad;
    });
    return pieces;
}
}  // namespace

vellumkit::CSpace& CLandScape::Space() const
{
    if (!m_Target)
        throw RaisedError(ERR_MISSING_OBJECT, "CLandScape", "Object variable not set");
    return *m_Target;
}

size_t CLandScape::IndexOf(int32_t X, int32_t Y) const
{
    // Both coordinates are checked, not just the final index: with a height of 4, (0, 4) would
    // give 4, which is the place of (1, 0).
    if (X < 0 || X >= m_lWidth || Y < 0 || Y >= m_lHeight)
        RaiseOutOfRange();
    return static_cast<size_t>(X) * static_cast<size_t>(m_lHeight) + static_cast<size_t>(Y);
}

double CLandScape::LandData(int32_t X, int32_t Y) const { return m_Grid[IndexOf(X, Y)]; }

void CLandScape::SetLandData(int32_t X, int32_t Y, double Value) { m_Grid[IndexOf(X, Y)] = Value; }

bool CLandScape::Failed(int32_t X, int32_t Y) const { return m_Failed[IndexOf(X, Y)] != 0; }

void CLandScape::SetFailed(int32_t X, int32_t Y, bool Value)
{
    uint8_t& mark = m_Failed[IndexOf(X, Y)];
    // Adds the difference between new and old mark, so it must run before the mark is overwritten.
    // Marking a marked point again adds 1 - 1 = 0.
    m_lFailed += int32_t(Value) - int32_t(mark);
    mark = Value ? 1 : 0;
}

bool CLandScape::SampledHeightRange(double& Low, double& High) const
{
    bool any = false;
    double low = 0, high = 0;
    for (size_t i = 0; i < m_Grid.size(); ++i) {
        const double z = m_Grid[i];
        if (m_Failed[i] != 0 || !std::isfinite(z))
            continue;
        // The first usable height replaces the starting 0, which would otherwise stay as the low
        // of an all-positive grid.
        low = any ? std::min(low, z) : z;
        high = any ? std::max(high, z) : z;
        any = true;
    }
    if (any) {
        Low = low;
        High = high;
    }
    return any;
}

bool CLandScape::DrawnHeightRange(double& Low, double& High) const
{
    if (m_Grid.empty())
        return false;
    const double scale = m_dHeightScale;
    double low = 0, high = 0;
    for (size_t i = 0; i < m_Grid.size(); ++i) {
        // Failed points count here with their stored heights, unlike in SampledHeightRange.
        // Finiteness is tested after scaling, since a finite height can overflow in the product.
        const double drawn = scale == 1 ? m_Grid[i] : m_Grid[i] * scale;  // as BuildStrip draws it
        if (!std::isfinite(drawn))
            return false;
        low = i == 0 ? drawn : std::min(low, drawn);
        high = i == 0 ? drawn : std::max(high, drawn);
    }
    Low = low;
    High = high;
    return true;
}

void CLandScape::Create(int32_t Width, int32_t Height)
{
    if (Width < 0 || Height < 0)
        RaiseOutOfRange();
    Destroy();
    m_Grid.assign(static_cast<size_t>(Width) * static_cast<size_t>(Height), 0.0);
    m_Failed.assign(m_Grid.size(), 0);
    // The sizes are set after the allocations: if one throws, they are still 0 from Destroy and
    // IndexOf refuses every point.
    m_lWidth = Width;
    m_lHeight = Height;
}

void CLandScape::Destroy()
{
    // Space() is asked for only when there is a strip, so an empty landscape can be destroyed, and
    // Create can run, without a target.
    if (m_hObject != kNoStrip) {
        Space().Remove(m_hObject);
        m_hObject = kNoStrip;
    }
    RemovePieces();
    m_lWidth = 0;
    m_lHeight = 0;
    m_Grid.clear();
    m_Grid.shrink_to_fit();
    m_Failed.clear();
    m_Failed.shrink_to_fit();
    m_lFailed = 0;
}

void CLandScape::ClearFailed()
{
    if (m_lFailed == 0)
        return;
    std::fill(m_Failed.begin(), m_Failed.end(), uint8_t{0});
    m_lFailed = 0;
}

void CLandScape::RemovePieces()
{
    for (const HANDLE piece : m_hPieces)
        Space().Remove(piece);
    m_hPieces.clear();
}

std::vector<POINT3D> CLandScape::BuildStrip() const { return BuildStrip(POINT3D{0, 0, 0}); }

std::vector<POINT3D> CLandScape::BuildStrip(const POINT3D& Offset) const
{
    std::vector<POINT3D> strip;
    if (m_lWidth < 3 || m_lHeight < 2)
        return strip;
    // The integer division drops an unpaired column: widths 5 and 6 both give 4 passes, and with a
    // height of 4 that makes 5 * 3 * 4 = 60 vertices.
    const int32_t passes = 2 * ((m_lWidth - 1) / 2);
    // Sized once and written in place: the strip is built at every rebuild of the plot.
    strip.resize(5 * static_cast<size_t>(m_lHeight - 1) * static_cast<size_t>(passes));
    POINT3D* out = strip.data();

    const double* grid = m_Grid.data();
    const auto height = static_cast<size_t>(m_lHeight);
    const double scale = m_dHeightScale;
    // Without an offset the sums are the plain values (a height of -0 included); with one they
    // are those of a translation of the plain strip.
    const bool moved = !(Offset == POINT3D{0, 0, 0});
    auto vertex = [grid, height, scale, moved, Offset](int32_t x, int32_t y) {
        const double z = grid[static_cast<size_t>(x) * height + static_cast<size_t>(y)];
        const POINT3D v{static_cast<double>(x), scale == 1 ? z : z * scale, static_cast<double>(y)};
        return moved ? POINT3D{v.x + Offset.x, v.y + Offset.y, v.z + Offset.z} : v;
    };
    auto appendQuad = [&](int32_t c, int32_t r) {
        out[0] = vertex(c, r);
        out[1] = vertex(c + 1, r);
        out[2] = vertex(c + 1, r + 1);
        out[3] = vertex(c, r + 1);
        out[4] = vertex(c, r);
        out += 5;
    };

    // This walk must stay the same as ForEachQuad's: CutAtFailedQuads finds quad n at vertex 5 *
    // n, and PieceGridPoints lists its points in that order. The writes through out are unchecked,
    // so the size computed above must change with the loops.
    for (int32_t i = 0; i <= m_lWidth - 3; i += 2) {
        for (int32_t r = 0; r <= m_lHeight - 2; ++r)
            appendQuad(i, r);
        for (int32_t r = m_lHeight - 2; r >= 0; --r)
            appendQuad(i + 1, r);
    }
    assert(out == strip.data() + strip.size() && "one quad of five vertices per row and pass");
    return strip;
}

std::vector<std::vector<POINT3D>> CLandScape::BuildPieces() const { return BuildPieces(POINT3D{0, 0, 0}); }

std::vector<std::vector<POINT3D>> CLandScape::BuildPieces(const POINT3D& Offset) const
{
    std::vector<std::vector<POINT3D>> pieces;
    const std::vector<POINT3D> strip = BuildStrip(Offset);
    if (m_lFailed == 0) {
        if (!strip.empty())
            pieces.push_back(strip);
        return pieces;
    }
    return CutAtFailedQuads(strip, m_lWidth, m_lHeight, m_Failed);
}

std::vector<std::vector<uint32_t>> CLandScape::PieceGridPoints() const
{
    std::vector<uint32_t> strip;
    // Keeps the reserve from an empty grid, where a height of 0 would turn Height - 1 into a huge
    // unsigned number.
    if (m_lWidth >= 3 && m_lHeight >= 2)
        strip.reserve(5 * static_cast<size_t>(m_lHeight - 1) * static_cast<size_t>(2 * ((m_lWidth - 1) / 2)));
    // The index IndexOf gives: with a height of 4, point (2, 1) is 9.
    const auto at = [this](int32_t x, int32_t y) { return static_cast<uint32_t>(x * m_lHeight + y); };
    // The corners in the order of BuildStrip's quads.
    ForEachQuad(m_lWidth, m_lHeight, [&](int32_t c, int32_t r) {
        strip.insert(strip.end(), {at(c, r), at(c + 1, r), at(c + 1, r + 1), at(c, r + 1), at(c, r)});
    });
    std::vector<std::vector<uint32_t>> pieces;
    if (m_lFailed == 0) {
        if (!strip.empty())
            pieces.push_back(std::move(strip));
        return pieces;
    }
    return CutAtFailedQuads(strip, m_lWidth, m_lHeight, m_Failed);
}

HANDLE CLandScape::CreateStrip() { return CreateStrip(POINT3D{0, 0, 0}); }

HANDLE CLandScape::CreateStrip(const POINT3D& Offset)
{
    if (m_lFailed == 0) {
        // Built before anything is removed, so a failed allocation here leaves the previous strip
        // in place.
        std::vector<POINT3D> strip = BuildStrip(Offset);
        if (m_hObject != kNoStrip)
            Space().Remove(m_hObject);
        // An earlier strip with failed points may have left further pieces, even though this one
        // is whole.
        RemovePieces();
        if (strip.empty()) {
            m_hObject = kNoStrip;
            return m_hObject;
        }
        m_hObject = Space().Add(std::move(strip));
        return m_hObject;
    }
    std::vector<std::vector<POINT3D>> pieces = BuildPieces(Offset);
    if (m_hObject != kNoStrip)
        Space().Remove(m_hObject);
    // Stays the result when every quad has a failed corner, as the loop below then adds nothing.
    m_hObject = kNoStrip;
    RemovePieces();
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const HANDLE h = Space().Add(std::move(pieces[i]));
        if (i == 0)
            m_hObject = h;
        else
            m_hPieces.push_back(h);
    }
    return m_hObject;
}

}  // namespace quorvane
