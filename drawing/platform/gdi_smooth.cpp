// Smooth drawing: the context's smoothing mode, and the strokes and fills it draws by the
// coverage raster.
//
// A stroke is built of pieces that the raster adds up: a quadrilateral per segment and, at a
// joint, whatever the two segments' butt ends leave open on its outer side. Where a miter
// fits, the two segments are instead cut along the joint's bisector (from the inner corner
// through the joint to the miter's tip), so that they meet edge to edge without overlapping
// and the joint's pixels get exactly the stroke's area; the cut is made only where it stays
// within both segments' halves, which every joint of a mesh's cells does.
#include "gdi_smooth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "CoverageRaster.h"
#include "gdi_internal.h"

namespace vellumkit::gdi {
using namespace detail;

namespace {

constexpr double kHalfWidth = 0.5;
constexpr double kMiterLimit = 10.0;  // cairo's default: 1 / sin(half the joint's angle) at most
// How far a stroke's pieces reach beyond its points: a miter's tip at most.
constexpr double kReach = kHalfWidth * kMiterLimit + 1.0;
// Geometry is clipped this far outside the raster's box: a piece cut there reaches no pixel of it.
constexpr double kMargin = kReach + 2.0;
// The most cells a raster's box holds at once; a taller shape is drawn in bands of rows.
constexpr double kBandCells = double(1 << 21);

struct Box {
    double left, top, right, bottom;
};

// Draw(raster) once for each band of rows of the box that lies on the target, each band
// started and finished (blended by Rule in Pixel) on its own.
template <class Draw>
void InBands(const PixelTarget& target, const Box& box, CoverageRule rule, uint32_t pixel, Draw&& draw)
{
    const double left = std::max(box.left, 0.0), right = std::min(box.right, double(target.Width));
    const double top = std::max(box.top, 0.0), bottom = std::min(box.bottom, double(target.Height));
    if (!(left < right && top < bottom))
        return;
    const double columns = std::ceil(right) - std::floor(left) + 2.0;
    const double rows = std::max(1.0, std::floor(kBandCells / columns));
    CoverageRaster& raster = ThreadRaster();
    for (double bandTop = std::floor(top); bandTop < bottom; bandTop += rows) {
        if (!raster.Begin(target, left, bandTop, right, std::min(bandTop + rows, bottom)))
            continue;
        draw(raster);
        raster.Finish(pixel, rule);
    }
}

// The segments a stroke has drawn, by their two ends in either order. A few are kept in a
// list; more in two hash tables taken in turn, so that a very long stroke still finds every
// segment among the last 16,384 or more while memory stays bounded.
class SegmentSet {
public:
    struct Key {
        int32_t ax, ay, bx, by;
        bool operator==(const Key&) const = default;
    };

    // Forgets the segments of the last stroke; Expected is how many the new one has at most.
    void Start(int64_t expected)
    {
        m_FewCount = 0;
        m_Hashed = expected > int64_t(m_Few.size());
        if (!m_Hashed)
            return;
        if (m_Tables[0].empty()) {
            m_Tables[0].resize(kSlots);
            m_Tables[1].resize(kSlots);
        }
        m_Marks[0] = m_Marks[1] = 0;
        NewTable();
    }

    // True when the segment from a to b (or b to a) was seen since Start; otherwise it is
    // remembered and the answer is false.
    bool Repeat(Key key)
    {
        if (key.bx < key.ax || (key.bx == key.ax && key.by < key.ay))
            key = Key{key.bx, key.by, key.ax, key.ay};
        if (!m_Hashed) {
            for (int32_t i = 0; i < m_FewCount; ++i)
                if (m_Few[size_t(i)] == key)
                    return true;
            m_Few[size_t(m_FewCount++)] = key;
            return false;
        }
        const size_t home = Hash(key) & (kSlots - 1);
        const int32_t older = 1 - m_Current;
        if (m_Marks[older] != 0 && Find(m_Tables[older], m_Marks[older], key, home) == nullptr)
            return true;
        Slot* slot = Find(m_Tables[m_Current], m_Marks[m_Current], key, home);
        if (slot == nullptr)
            return true;
        if (m_Filled == kSlots / 2) {
            NewTable();
            slot = Find(m_Tables[m_Current], m_Marks[m_Current], key, home);
        }
        *slot = Slot{key, m_Marks[m_Current]};
        ++m_Filled;
        return false;
    }

private:
    struct Slot {
        Key key;
        uint32_t mark;  // the table's mark while the slot holds a segment of its current round
    };
    static constexpr size_t kSlots = size_t(1) << 15;

    static uint64_t Hash(const Key& k)
    {
        uint64_t h = (uint64_t(uint32_t(k.ax)) | uint64_t(uint32_t(k.ay)) << 32) * 0x9E3779B97F4A7C15ull;
        h ^= (uint64_t(uint32_t(k.bx)) | uint64_t(uint32_t(k.by)) << 32) * 0xC2B2AE3D27D4EB4Full;
        h ^= h >> 29;
        h *= 0xBF58476D1CE4E5B9ull;
        return h ^ (h >> 32);
    }

    // The slot holding Key (nullptr: found), else the free slot where it would go.
    static Slot* Find(std::vector<Slot>& table, uint32_t mark, const Key& key, size_t home)
    {
        for (size_t i = home;; i = (i + 1) & (kSlots - 1)) {
            Slot& slot = table[i];
            if (slot.mark != mark)
                return &slot;
            if (slot.key == key)
                return nullptr;
        }
    }

    // The older table becomes the current one, emptied by a new mark; the current one is kept
    // as the older for look-ups.
    void NewTable()
    {
        const int32_t older = m_Current;
        m_Current = 1 - m_Current;
        if (++m_NextMark == 0) {  // marks ran out: clear both tables and count again
            for (auto& table : m_Tables)
                std::fill(table.begin(), table.end(), Slot{});
            m_Marks[older] = 0;
            m_NextMark = 1;
        }
        m_Marks[m_Current] = m_NextMark;
        m_Filled = 0;
    }

    std::array<Key, 16> m_Few{};
    int32_t m_FewCount = 0;
    bool m_Hashed = false;
    std::vector<Slot> m_Tables[2];
    uint32_t m_Marks[2] = {0, 0};
    int32_t m_Current = 0;
    uint32_t m_NextMark = 0;
    size_t m_Filled = 0;
};

SegmentSet& ThreadSegments()
{
    thread_local SegmentSet segments;
    return segments;
}

PointF operator+(PointF a, PointF b) { return PointF{a.x + b.x, a.y + b.y}; }
PointF operator-(PointF a, PointF b) { return PointF{a.x - b.x, a.y - b.y}; }
PointF operator*(PointF a, double k) { return PointF{a.x * k, a.y * k}; }

// Builds a stroke's pieces segment by segment, each segment added once the joint at its end
// is known. The first segment waits for the end, where a closed stroke's last joint decides
// its start.
class Stroker {
public:
    Stroker(CoverageRaster& raster, int64_t segments)
        : m_Raster(raster), m_Clip{raster.Left() - kMargin, raster.Top() - kMargin, raster.Right() + kMargin,
                                   raster.Bottom() + kMargin},
          m_Seen(ThreadSegments())
    {
        m_Seen.Start(segments);
    }

    // The segment from a to b (distinct points), after the one added before.
    void Add(const POINTAPI& a, const POINTAPI& b)
    {
        const Segment s = MakeSegment(a, b);
        if (m_Count == 0) {
            m_First = m_Last = s;
            m_LastStart = Butt(s.a, s.normal);
            m_Count = 1;
            return;
        }
        End lastEnd, start;
        Join(m_Last, s, lastEnd, start);
        const Quad before = m_Before;
        m_Before = m_Last.repeat ? Quad{} : QuadOf(m_Last, m_LastStart, lastEnd);
        if (m_Count == 1)
            m_FirstEnd = lastEnd;
        else
            Emit(m_Last, m_LastStart, lastEnd, before);
        m_Last = s;
        m_LastStart = start;
        ++m_Count;
    }

    // Adds what is left: the last segment, the first one and, closed, the joint between them.
    void Finish(bool closed)
    {
        if (m_Count == 0)
            return;
        End firstStart = Butt(m_First.a, m_First.normal);
        End lastEnd = Butt(m_Last.b, m_Last.normal);
        if (m_Count == 1) {
            Emit(m_First, firstStart, lastEnd, Quad{});
            return;
        }
        if (closed)
            Join(m_Last, m_First, lastEnd, firstStart);
        Emit(m_Last, m_LastStart, lastEnd, m_Before);
        Emit(m_First, firstStart, m_FirstEnd, QuadOf(m_Last, m_LastStart, lastEnd));
    }

private:
    // A segment drawn before in this stroke (a repeat) has only its ends and steps.
    struct Segment {
        PointF a, b;     // ends, on pixel centres
        int64_t dx, dy;  // b - a in whole pixels
        PointF normal;   // half the width, to the left of the direction (y down: clockwise)
        PointF unit;     // the direction
        double length;
        bool repeat;  // drawn before in this stroke
    };
    // The corners at one end of a segment: on the side of +normal and of -normal.
    struct End {
        PointF plus, minus;
        bool shared = false;    // the neighbour's end is the same edge the other way round
        bool overlaps = false;  // a start only: the segment before overlaps this one there
    };
    // A segment's quadrilateral as drawn (none: nothing of it inside the clip box).
    struct Quad {
        PointF corner[4];
        bool drawn = false;
    };

    static End Butt(PointF p, PointF normal) { return End{p + normal, p - normal, false}; }

    Segment MakeSegment(const POINTAPI& a, const POINTAPI& b)
    {
        Segment s{};
        s.a = PointF{a.x + 0.5, a.y + 0.5};
        s.b = PointF{b.x + 0.5, b.y + 0.5};
        s.dx = int64_t(b.x) - a.x;
        s.dy = int64_t(b.y) - a.y;
        s.repeat = m_Seen.Repeat(SegmentSet::Key{a.x, a.y, b.x, b.y});
        if (s.repeat)
            return s;  // neither drawn nor joined: its direction is not needed
        s.length = std::sqrt(double(s.dx) * double(s.dx) + double(s.dy) * double(s.dy));
        const double inverse = 1.0 / s.length;
        s.unit = PointF{double(s.dx) * inverse, double(s.dy) * inverse};
        s.normal = PointF{-s.unit.y * kHalfWidth, s.unit.x * kHalfWidth};
        return s;
    }

    bool Inside(PointF p) const
    {
        return p.x >= m_Clip.left && p.x <= m_Clip.right && p.y >= m_Clip.top && p.y <= m_Clip.bottom;
    }

    // The joint of s into t: the corners of s's end and t's start, and the piece that fills
    // the joint's outer side when the two are not cut to meet.
    void Join(const Segment& s, const Segment& t, End& sEnd, End& tStart)
    {
        const PointF p = s.b;
        sEnd = Butt(p, s.normal);
        tStart = Butt(p, t.normal);
        // Beyond the clip box nothing can reach the raster. A joint with a segment drawn
        // before adds nothing either: in a mesh gone over again, what it would add to the
        // outer side lies inside the segments already drawn from the vertex, and would be
        // counted twice.
        if (!Inside(p) || s.repeat || t.repeat)
            return;
        const __int128 cross = __int128(s.dx) * t.dy - __int128(s.dy) * t.dx;
        if (cross == 0) {
            // Straight on, the butt ends meet; straight back, the same line again.
            const __int128 dot = __int128(s.dx) * t.dx + __int128(s.dy) * t.dy;
            sEnd.shared = tStart.shared = dot > 0;
            return;
        }
        const double cosine = s.unit.x * t.unit.x + s.unit.y * t.unit.y;
        const double sine = s.unit.x * t.unit.y - s.unit.y * t.unit.x;
        // The outer side is to the right of a turn to the left, and the other way round.
        const PointF outS = cross > 0 ? s.normal * -1.0 : s.normal;
        const PointF outT = cross > 0 ? t.normal * -1.0 : t.normal;
        if (kMiterLimit * kMiterLimit * (1.0 + cosine) < 2.0) {
            const PointF bevel[3] = {p, p + outS, p + outT};
            m_Raster.AddPiece(bevel, 3);
            tStart.overlaps = true;
            return;
        }
        const PointF miter = (outS + outT) * (1.0 / (1.0 + cosine));
        // How far back along each segment the inner corner lies.
        const double cut = kHalfWidth * std::fabs(sine) / (1.0 + cosine);
        if (cut <= 0.5 * s.length && cut <= 0.5 * t.length) {
            const PointF tip = p + miter, inner = p - miter;
            sEnd = cross > 0 ? End{inner, tip, true} : End{tip, inner, true};
            tStart = sEnd;
            return;
        }
        const PointF kite[4] = {p, p + outS, p + miter, p + outT};
        m_Raster.AddPiece(kite, 4);
        tStart.overlaps = true;
    }

    // The segment's quadrilateral between the corners of its ends, cut where its line leaves
    // the clip box (the ends there are butt ends, out of the raster's reach). Start and End
    // come back as drawn.
    Quad ClipQuad(const Segment& s, End& start, End& end) const
    {
        Quad quad;
        // The same way round for every segment: down its left side.
        if (Inside(s.a) && Inside(s.b)) {
            quad.corner[0] = start.plus;
            quad.corner[1] = end.plus;
            quad.corner[2] = end.minus;
            quad.corner[3] = start.minus;
            quad.drawn = true;
            return quad;
        }
        const PointF d = s.b - s.a;
        double t0 = 0.0, t1 = 1.0;
        const auto clip = [&](double p, double q) {
            if (p == 0.0)
                return q >= 0.0;
            const double r = q / p;
            if (p < 0.0)
                t0 = std::max(t0, r);
            else
                t1 = std::min(t1, r);
            return t0 <= t1;
        };
        if (!clip(-d.x, s.a.x - m_Clip.left) || !clip(d.x, m_Clip.right - s.a.x) || !clip(-d.y, s.a.y - m_Clip.top) ||
            !clip(d.y, m_Clip.bottom - s.a.y))
            return quad;
        if (t0 > 0.0)
            start = Butt(s.a + d * t0, s.normal);
        if (t1 < 1.0)
            end = Butt(s.a + d * t1, s.normal);
        quad.corner[0] = start.plus;
        quad.corner[1] = end.plus;
        quad.corner[2] = end.minus;
        quad.corner[3] = start.minus;
        quad.drawn = true;
        return quad;
    }
    Quad QuadOf(const Segment& s, End start, End end) const { return ClipQuad(s, start, end); }

    // Draws the segment's quadrilateral. An end shared with the neighbour is left out of both
    // (the two would cancel). Where the segment before overlaps its start (a joint that is not
    // cut), only the part outside Before's quadrilateral is drawn, so that the overlap counts
    // once.
    void Emit(const Segment& s, End start, End end, const Quad& before)
    {
        if (s.repeat)
            return;
        const Quad quad = ClipQuad(s, start, end);
        if (!quad.drawn)
            return;
        if (start.overlaps && before.drawn && EmitOutside(quad, before, start, end))
            return;
        PointF from[4] = {start.plus, end.minus}, to[4] = {end.plus, start.minus};
        int32_t count = 2;
        if (!end.shared) {
            from[count] = end.plus;
            to[count++] = end.minus;
        }
        if (!start.shared) {
            from[count] = start.minus;
            to[count++] = start.plus;
        }
        m_Raster.AddEdges(from, to, count, 1.0f);
    }

    // Whether q lies inside the half-plane left of a to b, seen in the orientation of a
    // quadrilateral whose signed area has the sign Sense.
    static bool InsideOf(PointF a, PointF b, PointF q, double sense)
    {
        return ((b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x)) * sense >= 0.0;
    }

    // Polygon (Count corners) clipped to the half-plane left of a to b (Keep) or right of it,
    // into Out; the count of Out's corners.
    static int32_t ClipBy(const PointF* polygon, int32_t count, PointF a, PointF b, double sense, bool keep,
                          PointF* out)
    {
        int32_t n = 0;
        for (int32_t i = 0; i < count; ++i) {
            const PointF p = polygon[i], q = polygon[i + 1 < count ? i + 1 : 0];
            const bool pIn = InsideOf(a, b, p, sense) == keep, qIn = InsideOf(a, b, q, sense) == keep;
            if (pIn)
                out[n++] = p;
            if (pIn != qIn) {
                const double sp = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
                const double sq = (b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x);
                out[n++] = p + (q - p) * (sp / (sp - sq));
            }
        }
        return n;
    }

    // Draws the part of Quad outside Before as up to four convex pieces: the part outside
    // Before's first side, then of what is inside that, the part outside its second, and so
    // on. False (nothing drawn) when an end of Quad shared with its neighbour reaches into
    // Before, which that end's edge would then not cancel.
    bool EmitOutside(const Quad& quad, const Quad& before, const End& start, const End& end)
    {
        const PointF* b = before.corner;
        double twiceArea = 0.0;
        for (int32_t i = 0; i < 4; ++i)
            twiceArea += b[i].x * b[(i + 1) % 4].y - b[(i + 1) % 4].x * b[i].y;
        const double sense = twiceArea < 0.0 ? -1.0 : 1.0;
        // An edge p-q lies outside Before when one of Before's sides has both ends beyond it.
        const auto clear = [&](PointF p, PointF q) {
            for (int32_t i = 0; i < 4; ++i)
                if (!InsideOf(b[i], b[(i + 1) % 4], p, sense) && !InsideOf(b[i], b[(i + 1) % 4], q, sense))
                    return true;
            return false;
        };
        if ((end.shared && !clear(end.plus, end.minus)) || (start.shared && !clear(start.plus, start.minus)))
            return false;
        PointF rest[12], next[12], piece[12];
        int32_t restCount = 4;
        std::copy(quad.corner, quad.corner + 4, rest);
        for (int32_t i = 0; i < 4 && restCount >= 3; ++i) {
            const PointF a = b[i], c = b[(i + 1) % 4];
            const int32_t pieceCount = ClipBy(rest, restCount, a, c, sense, false, piece);
            if (pieceCount >= 3)
                m_Raster.AddPolygon(piece, pieceCount, 1.0f);
            restCount = ClipBy(rest, restCount, a, c, sense, true, next);
            std::copy(next, next + restCount, rest);
        }
        // The pieces are closed: give back the shared ends' edges that the neighbours leave out.
        if (end.shared)
            m_Raster.AddEdges(&end.minus, &end.plus, 1, 1.0f);
        if (start.shared)
            m_Raster.AddEdges(&start.plus, &start.minus, 1, 1.0f);
        return true;
    }

    CoverageRaster& m_Raster;
    Box m_Clip;
    SegmentSet& m_Seen;
    int64_t m_Count = 0;
    Segment m_First{}, m_Last{};
    End m_FirstEnd{}, m_LastStart{};
    Quad m_Before{};  // the quadrilateral of the segment before m_Last
};

int32_t SetSmoothingModeImpl(hDC h, int32_t mode)
{
    ContextObject* dc = FindContext(h);
    if (!dc || (mode != SM_ALIASED && mode != SM_SMOOTH))
        return 0;
    const int32_t previous = dc->smoothingMode;
    dc->smoothingMode = mode;
    return previous;
}

int32_t GetSmoothingModeImpl(hDC h)
{
    const ContextObject* dc = FindContext(h);
    return dc ? dc->smoothingMode : 0;
}

}  // namespace

namespace detail {

void StrokeSmooth(const PixelTarget& target, const POINTAPI* points, int32_t count, bool closed, uint32_t pixel)
{
    if (!points || count < 2)
        return;
    int32_t minX = points[0].x, maxX = points[0].x, minY = points[0].y, maxY = points[0].y;
    for (int32_t i = 1; i < count; ++i) {
        minX = std::min(minX, points[i].x);
        maxX = std::max(maxX, points[i].x);
        minY = std::min(minY, points[i].y);
        maxY = std::max(maxY, points[i].y);
    }
    const Box box{minX + 0.5 - kReach, minY + 0.5 - kReach, maxX + 0.5 + kReach, maxY + 0.5 + kReach};
    const int32_t segments = closed ? count : count - 1;
    InBands(target, box, CoverageRule::Union, pixel, [&](CoverageRaster& raster) {
        Stroker stroker(raster, segments);
        for (int32_t i = 0; i < segments; ++i) {
            const POINTAPI& a = points[i];
            const POINTAPI& b = points[i + 1 < count ? i + 1 : 0];
            if (a.x != b.x || a.y != b.y)
                stroker.Add(a, b);
        }
        stroker.Finish(closed);
    });
}

void FillSmooth(const PixelTarget& target, const POINTAPI* points, int32_t count, uint32_t pixel)
{
    if (!points || count < 3)
        return;
    int32_t minX = points[0].x, maxX = points[0].x, minY = points[0].y, maxY = points[0].y;
    for (int32_t i = 1; i < count; ++i) {
        minX = std::min(minX, points[i].x);
        maxX = std::max(maxX, points[i].x);
        minY = std::min(minY, points[i].y);
        maxY = std::max(maxY, points[i].y);
    }
    InBands(target, Box{double(minX), double(minY), double(maxX), double(maxY)}, CoverageRule::EvenOdd, pixel,
            [&](CoverageRaster& raster) {
                for (int32_t i = 0; i < count; ++i) {
                    const POINTAPI& a = points[i];
                    const POINTAPI& b = points[i + 1 < count ? i + 1 : 0];
                    raster.AddEdge(a.x, a.y, b.x, b.y, 1.0f);
                }
            });
}

}  // namespace detail

int32_t SetSmoothingMode(hDC h, int32_t mode) { return Recorded<&SetSmoothingModeImpl>("SetSmoothingMode", h, mode); }
int32_t GetSmoothingMode(hDC h) { return Recorded<&GetSmoothingModeImpl>("GetSmoothingMode", h); }

}  // namespace vellumkit::gdi
