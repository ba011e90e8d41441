#pragma once
// CLandScape: the sampled heights of one plotted function on a Width x Height grid, and the one
// strip that draws them as a wireframe in a 3D space.
//
// Strip order (the space draws a strip as one polyline through its vertices, so the order is
// the picture):
// - Grid point (X, Y) becomes the vertex (X, height, Y): columns along the space's x axis, rows
//   along its z axis, heights up. No scaling, no offset.
// - The quad of column c and row r outlines one cell and comes back to its first corner:
//   V(c, r), V(c+1, r), V(c+1, r+1), V(c, r+1), V(c, r).
// - Columns go in pairs: column i forward (rows 0 up to Height-2), then column i+1 backward
//   (rows Height-2 down to 0), for i = 0, 2, ... while i <= Width-3. Every step between two
//   quads runs along a grid line.
// - So the strip has 5 * (Height-1) * P vertices with P = 2 * floor((Width-1) / 2) passes.
//   Note: for an even Width the last column takes part in no quad and is never drawn.
// - Points marked failed (the holes) take no part: every quad with a failed corner is left
//   out, and the strip is cut there into pieces, each one run of the quads that follow each
//   other in the order above. With no failed point the strip is the one described.
// - Heights are drawn times HeightScale (1 unless set), so a height of 0 stays 0.

#include <cstdint>
#include <memory>
#include <vector>

#include <vellumkit/CSpace.h>

namespace quorvane {

class CLandScape {
public:
    // The height at grid point (X, Y). Fails with the range error (9) outside the grid or
    // before Create; nothing is stored then. A new height reaches the space only with the next
    // CreateStrip.
    double LandData(int32_t X, int32_t Y) const;
    void SetLandData(int32_t X, int32_t Y, double Value);

    // Whether grid point (X, Y) is marked failed; fails as LandData does. Create clears the marks.
    bool Failed(int32_t X, int32_t Y) const;
    void SetFailed(int32_t X, int32_t Y, bool Value);
    void ClearFailed();
    // The number of points marked failed.
    int32_t FailedCount() const { return m_lFailed; }

    // The lowest and highest of all heights as the strip draws them (times HeightScale); false,
    // and nothing set, for an empty grid or when one of them is not finite.
    bool DrawnHeightRange(double& Low, double& High) const;

    // The lowest and highest of the finite heights of the points not marked failed, as sampled
    // (without HeightScale); false, and nothing set, when there is none.
    bool SampledHeightRange(double& Low, double& High) const;

    // The factor the heights are drawn with; takes effect with the next CreateStrip.
    double HeightScale() const { return m_dHeightScale; }
    void SetHeightScale(double Value) { m_dHeightScale = Value; }

    // The space that receives the strip. Set by the owner; the landscape only uses it.
    const std::shared_ptr<vellumkit::CSpace>& Target() const { return m_Target; }
    void SetTarget(std::shared_ptr<vellumkit::CSpace> Target) { m_Target = std::move(Target); }

    // The handle of the current strip in Target, or NULL_HANDLE when there is none. With failed
    // points it is the first piece of the strip, and hPieces holds the handles of the others.
    vellumkit::HANDLE hObject() const { return m_hObject; }
    const std::vector<vellumkit::HANDLE>& hPieces() const { return m_hPieces; }

    int32_t Width() const { return m_lWidth; }
    int32_t Height() const { return m_lHeight; }

    // Destroy, then a fresh Width x Height grid of zero heights (old heights are never kept).
    // A negative size fails with the range error (9) before anything changes.
    void Create(int32_t Width, int32_t Height);

    // Removes the current strip from Target if there is one, then forgets the grid (size 0 x 0).
    void Destroy();

    // Removes the pieces after the first from Target (an empty formula takes the mesh away).
    void RemovePieces();

    // Builds the strip from the heights as they are now, removes the previous strip from Target
    // and adds the new one; returns its handle (also kept in hObject).
    // Note: a grid narrower than 3 or lower than 2 has no quad; then the previous strip is
    // removed, nothing is added and NULL_HANDLE is returned.
    // A failure of Target's Remove or Add reaches the caller; hObject keeps its value then.
    vellumkit::HANDLE CreateStrip();
    // The same with every vertex moved by Offset, to the values CSpace::Translate would give
    // (each coordinate plus the offset's), without a second pass over the strip.
    vellumkit::HANDLE CreateStrip(const vellumkit::POINT3D& Offset);

    // The strip CreateStrip would add, without touching Target (for tests and measurements),
    // with no failed point.
    std::vector<vellumkit::POINT3D> BuildStrip() const;
    std::vector<vellumkit::POINT3D> BuildStrip(const vellumkit::POINT3D& Offset) const;
    // The pieces CreateStrip adds: the strip cut at the quads with a failed corner; none when
    // every quad has one.
    std::vector<std::vector<vellumkit::POINT3D>> BuildPieces() const;
    // Both moved by Offset as CreateStrip(Offset) moves them.
    std::vector<std::vector<vellumkit::POINT3D>> BuildPieces(const vellumkit::POINT3D& Offset) const;
    // The grid point of each vertex of BuildPieces, piece by piece and vertex by vertex, as
    // X * Height + Y: what colours the mesh by its heights as sampled, whatever its moves and turns.
    std::vector<std::vector<uint32_t>> PieceGridPoints() const;

private:
    size_t IndexOf(int32_t X, int32_t Y) const;  // raises the range error outside the grid
    vellumkit::CSpace& Space() const;            // raises the missing-object error (91) if unset

    std::vector<double> m_Grid;     // column-major: (X, Y) at X * m_lHeight + Y
    std::vector<uint8_t> m_Failed;  // the marks, in the order of m_Grid
    int32_t m_lFailed = 0;
    double m_dHeightScale = 1;
    std::vector<vellumkit::HANDLE> m_hPieces;
    int32_t m_lWidth = 0;
    int32_t m_lHeight = 0;
    std::shared_ptr<vellumkit::CSpace> m_Target;
    vellumkit::HANDLE m_hObject = 0;  // NULL_HANDLE
};

}  // namespace quorvane
