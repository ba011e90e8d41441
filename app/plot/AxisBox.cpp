#include "plot/AxisBox.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace quorvane {

using vellumkit::POINT3D;
using vellumkit::POINTAPI;

namespace {

double Dot(const POINT3D& a, const POINT3D& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

POINT3D Minus(const POINT3D& a, const POINT3D& b) { return POINT3D{a.x - b.x, a.y - b.y, a.z - b.z}; }

POINT3D Lerp(const POINT3D& a, const POINT3D& b, double t)
{
    return POINT3D{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

int32_t Bit(int32_t corner, int32_t axis) { return (corner >> axis) & 1; }

// The edge along axis from the corner that has Sides' bits on the other two axes.
BoxEdge EdgeAlong(int32_t axis, int32_t sides)
{
    const int32_t from = sides & ~(1 << axis);
    return BoxEdge{from, from | (1 << axis)};
}

// A direction on the picture, of unit length or (0, 0) for none.
struct Direction {
    double x = 0, y = 0;
    bool None() const { return x == 0 && y == 0; }
};

// The normal of the edge from a to b on the picture that points away from centre; where the
// edge has no length, the direction from centre to it; none where that has none either.
Direction OutwardNormal(const POINTAPI& a, const POINTAPI& b, double centreX, double centreY)
{
    const double ex = double(b.x) - a.x, ey = double(b.y) - a.y;
    const double midX = (double(a.x) + b.x) / 2 - centreX, midY = (double(a.y) + b.y) / 2 - centreY;
    const double length = std::hypot(ex, ey);
    Direction n;
    if (length > 0) {
        n = Direction{-ey / length, ex / length};
        if (n.x * midX + n.y * midY < 0)
            n = Direction{-n.x, -n.y};
        return n;
    }
    const double away = std::hypot(midX, midY);
    if (away > 0)
        n = Direction{midX / away, midY / away};
    return n;
}

// How far a label's box reaches beyond the line through (x, y) across n, in pixels.
double Reach(const PlacedLabel& label, double x, double y, const Direction& n)
{
    double reach = -std::numeric_limits<double>::infinity();
    for (const double cx : {double(label.Left), double(label.Left + label.Width)})
        for (const double cy : {double(label.Top), double(label.Top + label.Height)})
            reach = std::max(reach, n.x * (cx - x) + n.y * (cy - y));
    return reach;
}

POINTAPI Rounded(double x, double y)
{
    return POINTAPI{static_cast<int32_t>(std::floor(x + 0.5)), static_cast<int32_t>(std::floor(y + 0.5))};
}

bool InsidePicture(const PlacedLabel& label, const BoxLabelStyle& style)
{
    return label.Left >= 0 && label.Top >= 0 && label.Left + label.Width <= style.Width &&
           label.Top + label.Height <= style.Height;
}

// One axis of the scale as it would be placed on one edge.
struct AxisCandidates {
    Direction Normal;
    std::vector<std::vector<POINTAPI>> Ticks;
    std::vector<PlacedLabel> Labels;  // the ticks' labels, from the low side
    PlacedLabel Name;
    bool Usable = false;     // the edge has a direction on the picture
    std::size_t Wanted = 0;  // the labels of its ticks
};

AxisCandidates AxisOnEdge(const vellumkit::CSpace& space, const BoxCorners& corners, const BoxPoints& points,
                          double centreX, double centreY, const BoxEdge& edge, const BoxScale& scale, char name,
                          const BoxLabelStyle& style)
{
    AxisCandidates axis;
    axis.Wanted = scale.At.size();
    const POINTAPI a = points[static_cast<std::size_t>(edge.From)], b = points[static_cast<std::size_t>(edge.To)];
    axis.Normal = OutwardNormal(a, b, centreX, centreY);
    if (axis.Normal.None())
        return axis;
    axis.Usable = true;
    const Direction n = axis.Normal;
    const POINT3D& from = corners[static_cast<std::size_t>(edge.From)];
    const POINT3D& to = corners[static_cast<std::size_t>(edge.To)];
    std::vector<POINT3D> along;
    along.reserve(scale.At.size() + 1);
    for (const double t : scale.At)
        along.push_back(Lerp(from, to, t));
    along.push_back(Lerp(from, to, 0.5));
    const std::vector<POINTAPI> projected = space.Project(along);
    const int32_t length = BoxTickLength(style.Size);
    // The edge's line through a's pixel centre: how far each label reaches past it.
    const double lineX = a.x + 0.5, lineY = a.y + 0.5;
    double farthest = length;
    for (std::size_t i = 0; i < scale.At.size(); ++i) {
        const POINTAPI p = projected[i];
        const POINTAPI end = Rounded(p.x + n.x * length, p.y + n.y * length);
        axis.Ticks.push_back({p, end});
        const PlacedLabel label = PlaceLabelBeyond(scale.Text[i], end, n.x, n.y, style.Face, style.Size);
        axis.Labels.push_back(label);
        if (InsidePicture(label, style))
            farthest = std::max(farthest, Reach(label, lineX, lineY, n));
    }
    // The name beside the middle, beyond the farthest label of the edge.
    const POINTAPI middle = projected.back();
    const double beyond = std::ceil(farthest) + kLabelGap;
    axis.Name = PlaceLabelBeyond(std::string(1, name), Rounded(middle.x + n.x * beyond, middle.y + n.y * beyond), n.x,
                                 n.y, style.Face, style.Size);
    return axis;
}

// The labels of the three axes placed by the rule of PlaceBoxScale, into drawing.
void PlaceLabels(const std::array<AxisCandidates, 3>& axes, const std::array<int32_t, 3>& order,
                 const BoxLabelStyle& style, const std::vector<PlacedLabel>& reserved, BoxScaleDrawing& drawing)
{
    const auto free = [&](const PlacedLabel& label) {
        if (!InsidePicture(label, style))
            return false;
        for (const PlacedLabel& other : reserved)
            if (BoxLabelsOverlap(label, other))
                return false;
        for (const PlacedLabel& other : drawing.Labels)
            if (BoxLabelsOverlap(label, other))
                return false;
        return true;
    };
    const auto place = [&](const PlacedLabel& label) {
        if (free(label))
            drawing.Labels.push_back(label);
        else
            ++drawing.Skipped;
    };
    for (const int32_t a : order) {
        const AxisCandidates& axis = axes[static_cast<std::size_t>(a)];
        if (axis.Usable)
            place(axis.Name);
        else
            ++drawing.Skipped;
    }
    for (const int32_t a : order) {
        const AxisCandidates& axis = axes[static_cast<std::size_t>(a)];
        for (const PlacedLabel& label : axis.Labels)
            place(label);
        if (!axis.Usable)
            drawing.Skipped += static_cast<int32_t>(axis.Wanted);
        drawing.Ticks.insert(drawing.Ticks.end(), axis.Ticks.begin(), axis.Ticks.end());
    }
}

}  // namespace

BoxCorners BoxCornersOf(const POINT3D& Low, const POINT3D& High)
{
    BoxCorners corners;
    for (int32_t c = 0; c < kBoxCorners; ++c)
        corners[static_cast<std::size_t>(c)] =
            POINT3D{Bit(c, 0) ? High.x : Low.x, Bit(c, 1) ? High.y : Low.y, Bit(c, 2) ? High.z : Low.z};
    return corners;
}

POINT3D BoxPoint(const BoxCorners& Corners, double S0, double S1, double S2)
{
    // Along x on the four edges, then along y between them, then along z.
    const auto at = [&](int32_t c) { return Corners[static_cast<std::size_t>(c)]; };
    const POINT3D low = Lerp(Lerp(at(0), at(1), S0), Lerp(at(2), at(3), S0), S1);
    const POINT3D high = Lerp(Lerp(at(4), at(5), S0), Lerp(at(6), at(7), S0), S1);
    return Lerp(low, high, S2);
}

POINT3D LineOfSight(const vellumkit::CSpace& Space)
{
    if (Space.Camera()) {
        // The depth is the distance along the line of sight: its gradient is the line.
        return POINT3D{Space.DepthOf(POINT3D{1, 0, 0}), Space.DepthOf(POINT3D{0, 1, 0}),
                       Space.DepthOf(POINT3D{0, 0, 1})};
    }
    const double angle = Space.Angle();
    if (angle == 0 || !std::isfinite(angle))
        return POINT3D{0, 0, 1};
    const vellumkit::RECT viewPort = Space.ViewPort();
    const double sx = viewPort.Left < viewPort.Right ? angle : -angle;
    const double sy = viewPort.Top > viewPort.Bottom ? angle : -angle;
    const POINT3D sight{-1 / sx, -1 / sy, 1};
    const double length = std::sqrt(Dot(sight, sight));
    return POINT3D{sight.x / length, sight.y / length, sight.z / length};
}

BoxView ViewOfBox(const BoxCorners& Corners, const BoxPoints& Points, const vellumkit::CSpace& Space)
{
    const POINT3D sight = LineOfSight(Space);
    BoxView view;
    for (int32_t a = 0; a < 3; ++a) {
        // The high face's outward normal runs along the box's edges on this axis.
        const POINT3D edge = Minus(Corners[static_cast<std::size_t>(1 << a)], Corners[0]);
        const double along = Dot(edge, sight);
        if (along > 1e-12 * std::sqrt(Dot(edge, edge)))
            view.Far |= 1 << a;
    }
    const int32_t far = view.Far;
    // Seen from above (the base faces away) the base's outline edges are its nearer ones.
    const bool fromAbove = Bit(far, 1) == 0;
    const int32_t nearX = Bit(far, 0) ^ 1, nearZ = Bit(far, 2) ^ 1;
    const int32_t xSideZ = fromAbove ? nearZ : Bit(far, 2);
    const int32_t zSideX = fromAbove ? nearX : Bit(far, 0);
    view.XEdge = EdgeAlong(0, xSideZ << 2);
    view.YEdge = EdgeAlong(2, zSideX);
    BoxEdge first = EdgeAlong(1, Bit(far, 0) | (nearZ << 2));
    BoxEdge second = EdgeAlong(1, nearX | (Bit(far, 2) << 2));
    const auto middleX = [&](const BoxEdge& e) {
        return double(Points[static_cast<std::size_t>(e.From)].x) + Points[static_cast<std::size_t>(e.To)].x;
    };
    const auto depth = [&](const BoxEdge& e) {
        return Space.DepthOf(Corners[static_cast<std::size_t>(e.From)]) +
               Space.DepthOf(Corners[static_cast<std::size_t>(e.To)]);
    };
    if (middleX(second) < middleX(first) || (middleX(second) == middleX(first) && depth(second) < depth(first)))
        std::swap(first, second);
    view.SideEdges = {first, second};
    return view;
}

uint32_t BoxGridColour(uint32_t LineColour, uint32_t BackColour)
{
    uint32_t colour = 0;
    for (const int32_t shift : {0, 8, 16}) {
        const uint32_t line = (LineColour >> shift) & 0xFF, back = (BackColour >> shift) & 0xFF;
        colour |= ((3 * back + line + 2) / 4) << shift;
    }
    return colour;
}

void MakeBoxPanes(const vellumkit::CSpace& Space, const BoxCorners& Corners, const BoxPoints& Points,
                  const BoxView& View, const BoxScales& Scales, AxisBoxLines& Lines)
{
    constexpr double kInside = 1e-9;  // a tick nearer a side than this lies on an edge
    std::vector<POINT3D> ends;
    for (int32_t a = 0; a < 3; ++a) {
        // The back face of axis a, across it the lines at the ticks of each other axis.
        const double side = Bit(View.Far, a);
        for (int32_t b = 0; b < 3; ++b) {
            if (b == a)
                continue;
            const int32_t c = 3 - a - b;
            for (const double t : Scales[static_cast<std::size_t>(b)].At) {
                if (!(t > kInside && t < 1 - kInside))
                    continue;
                for (const double s : {0.0, 1.0}) {
                    double u[3];
                    u[a] = side;
                    u[b] = t;
                    u[c] = s;
                    ends.push_back(BoxPoint(Corners, u[0], u[1], u[2]));
                }
            }
        }
    }
    const std::vector<POINTAPI> projected = ends.empty() ? std::vector<POINTAPI>() : Space.Project(ends);
    Lines.Grid.clear();
    for (std::size_t i = 0; i + 1 < projected.size(); i += 2)
        Lines.Grid.push_back({projected[i], projected[i + 1]});

    // The corners next to the far one and those two steps from it alternate round the outline.
    const int32_t f = View.Far;
    const auto at = [&](int32_t corner) { return Points[static_cast<std::size_t>(corner)]; };
    Lines.Edges.clear();
    Lines.Edges.push_back({at(f ^ 1), at(f ^ 3), at(f ^ 2), at(f ^ 6), at(f ^ 4), at(f ^ 5), at(f ^ 1)});
    for (const int32_t next : {1, 2, 4})
        Lines.Edges.push_back({at(f), at(f ^ next)});
}

BoxLabelStyle BoxLabelStyleOf(int32_t Width, int32_t Height)
{
    const vellumkit::LabelFace face = vellumkit::DrawnFace(vellumkit::LF_Sans);
    return BoxLabelStyle{face, face == vellumkit::LF_Pixel ? 0 : vellumkit::LabelPixelSize(Width, Height), Width,
                         Height};
}

int32_t BoxTickLength(int32_t Size) { return std::max(3, static_cast<int32_t>(std::lround(0.5 * Size))); }

BoxScaleDrawing PlaceBoxScale(const vellumkit::CSpace& Space, const BoxCorners& Corners, const BoxPoints& Points,
                              const BoxView& View, const BoxScales& Scales, const BoxLabelStyle& Style,
                              const std::vector<PlacedLabel>& Reserved)
{
    double centreX = 0, centreY = 0;
    for (const POINTAPI& p : Points) {
        centreX += p.x;
        centreY += p.y;
    }
    centreX /= kBoxCorners;
    centreY /= kBoxCorners;
    const auto onEdge = [&](int32_t axis, const BoxEdge& edge) {
        return AxisOnEdge(Space, Corners, Points, centreX, centreY, edge, Scales[static_cast<std::size_t>(axis)],
                          kBoxAxisNames[axis], Style);
    };
    const AxisCandidates x = onEdge(0, View.XEdge), y = onEdge(2, View.YEdge);
    // Drawn in the order x, y, z of the function: the space's axes 0, 2, 1.
    constexpr std::array<int32_t, 3> order = {0, 2, 1};
    BoxScaleDrawing best;
    for (std::size_t s = 0; s < View.SideEdges.size(); ++s) {
        BoxScaleDrawing drawing;
        drawing.Edges = {View.XEdge, View.SideEdges[s], View.YEdge};
        PlaceLabels({x, onEdge(1, View.SideEdges[s]), y}, order, Style, Reserved, drawing);
        if (s == 0 || drawing.Skipped < best.Skipped)
            best = std::move(drawing);
    }
    return best;
}

void BoxLabelRoom(const BoxScales& Scales, const BoxLabelStyle& Style, int32_t& RoomX, int32_t& RoomY)
{
    RoomX = RoomY = 0;
    int32_t widest = -1;
    for (const BoxScale& scale : Scales)
        for (const std::string& text : scale.Text)
            widest = std::max(widest, vellumkit::LabelWidth(text, Style.Face, Style.Size));
    if (widest < 0)
        return;
    const int32_t height = vellumkit::LabelHeight(Style.Face, Style.Size);
    const int32_t name = vellumkit::LabelWidth("z", Style.Face, Style.Size);
    const int32_t tick = BoxTickLength(Style.Size) + 2 * kLabelGap + 2;
    RoomX = tick + widest + name + 2;
    RoomY = tick + 2 * height + 2;
}

bool BoxLabelsOverlap(const PlacedLabel& A, const PlacedLabel& B)
{
    return A.Left <= B.Left + B.Width && B.Left <= A.Left + A.Width && A.Top <= B.Top + B.Height &&
           B.Top <= A.Top + A.Height;
}

}  // namespace quorvane
