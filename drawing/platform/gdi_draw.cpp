// Drawing calls: lines, shapes, fills and block transfers.
//
// Thin solid pens are stepped on the pixels (LineStepper.h) and solid brushes fill
// the pixels directly, or both are drawn anti-aliased on a context in SM_SMOOTH
// (gdi_smooth.h); wide and styled pens, other brushes, ellipses, arcs and scaled
// copies are the toolkit's (gdi_toolkit.h), drawn aliased on the target.
#include "gdi_internal.h"
#include "gdi_smooth.h"
#include "gdi_toolkit.h"
#include "LineStepper.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

namespace vellumkit::gdi {
using namespace detail;

namespace {

// Runs Draw(toolkit) for what only the toolkit draws; false when it cannot be had.
template <class Draw>
bool ByToolkit(Draw&& draw)
{
    const Toolkit* toolkit = OpenToolkit();
    if (!toolkit)
        return false;
    draw(*toolkit);
    return true;
}

// Wide or styled pens: the toolkit's stroke.
bool PaintPolyline(Image& image, const ContextObject& dc, const POINTAPI* points, int32_t count)
{
    return ByToolkit([&](const Toolkit& toolkit) { toolkit.StrokePolyline(image.Target(), dc, points, count); });
}

// Draws the open or closed path through the points with the context's pen.
// False when the toolkit was needed and cannot be had.
bool Outline(Image& image, const ContextObject& dc, const POINTAPI* points, int32_t count, bool closed)
{
    if (!dc.pen || dc.pen->IsNull() || count < 2)
        return true;
    if (dc.pen->IsThinSolid()) {
        const PixelTarget target = image.Target();
        const uint32_t pixel = ToPixel(dc.pen->colour);
        if (dc.smoothingMode == SM_SMOOTH) {
            StrokeSmooth(target, points, count, closed, pixel);
            return true;
        }
        for (int32_t i = 0; i + 1 < count; ++i)
            StepLine(target, points[i].x, points[i].y, points[i + 1].x, points[i + 1].y, pixel);
        if (closed)
            StepLine(target, points[count - 1].x, points[count - 1].y, points[0].x, points[0].y, pixel);
        return true;
    }
    if (!closed)
        return PaintPolyline(image, dc, points, count);
    std::vector<POINTAPI> ring(points, points + count);
    ring.push_back(points[0]);
    return PaintPolyline(image, dc, ring.data(), static_cast<int32_t>(ring.size()));
}

void FillSolid(Image& image, int64_t left, int64_t top, int64_t right, int64_t bottom, uint32_t pixel)
{
    left = std::max<int64_t>(left, 0);
    top = std::max<int64_t>(top, 0);
    right = std::min<int64_t>(right, image.Width());
    bottom = std::min<int64_t>(bottom, image.Height());
    if (left >= right || top >= bottom)
        return;
    const int64_t stride = image.Width();
    if (left == 0 && top == 0 && right == stride && bottom == image.Height()) {
        image.Fill(pixel);  // written when the pixels are next needed
        return;
    }
    uint32_t* const bits = image.Bits();
    for (int64_t y = top; y < bottom; ++y)
        FillPixels(bits + y * stride + left, size_t(right - left), pixel);
}

// The box of a shape bounded by (l, t)-(r, b), normalised, through pixel centres.
struct Box {
    double left, top, width, height;
};
Box ShapeBox(int32_t l, int32_t t, int32_t r, int32_t b)
{
    const double x0 = Limit(std::min(l, r)), x1 = Limit(std::max(l, r));
    const double y0 = Limit(std::min(t, b)), y1 = Limit(std::max(t, b));
    return Box{x0 + 0.5, y0 + 0.5, std::max(x1 - x0 - 1.0, 0.0), std::max(y1 - y0 - 1.0, 0.0)};
}

// A shape on context h: 0 for an unknown context or arguments that are not valid, else 1.
// Draw(image, context) runs only when the context has an image to draw on, and the window
// is told of the drawing afterwards; it returns false when it needed the toolkit and could
// not have it, which fails the call.
template <typename Draw>
int32_t DrawShape(hDC h, bool argumentsValid, Draw&& draw)
{
    ContextObject* dc = FindContext(h);
    if (!dc || !argumentsValid)
        return 0;
    Image* image = TargetImage(*dc);
    if (!image)
        return 1;
    const bool drawn = draw(*image, *dc);
    Drawn(*dc);
    return drawn ? 1 : 0;
}

// A shape that only the toolkit draws.
bool ToolkitShapeOn(Image& image, const ContextObject& dc, ToolkitShape shape, const Box& box, double a, double b)
{
    return ByToolkit([&](const Toolkit& toolkit) {
        toolkit.DrawShape(image.Target(), dc, shape, box.left, box.top, box.width, box.height, a, b);
    });
}

enum class ArcKind { Arc, Chord, Pie };

int32_t ArcShape(ArcKind kind, hDC h, int32_t l, int32_t t, int32_t r, int32_t b, int32_t x3, int32_t y3, int32_t x4,
                 int32_t y4)
{
    return DrawShape(h, true, [&](Image& image, const ContextObject& dc) {
        const Box box = ShapeBox(l, t, r, b);
        const double cx = (double(l) + r) / 2.0;
        const double cy = (double(t) + b) / 2.0;
        const double rx = std::max(std::abs(double(r) - l) / 2.0, 0.5);
        const double ry = std::max(std::abs(double(b) - t) / 2.0, 0.5);
        // Angles of the radials, counter-clockwise on the screen (y grows downward).
        auto angle = [&](int32_t x, int32_t y) { return std::atan2(-(y - cy) / ry, (x - cx) / rx) * 180.0 / M_PI; };
        const double start = angle(x3, y3);
        double span = angle(x4, y4) - start;
        while (span <= 0)
            span += 360.0;
        const int a16 = static_cast<int>(std::lround(start * 16.0));
        const int s16 = static_cast<int>(std::lround(span * 16.0));
        const ToolkitShape shape = kind == ArcKind::Arc     ? ToolkitShape::Arc
                                   : kind == ArcKind::Chord ? ToolkitShape::Chord
                                                            : ToolkitShape::Pie;
        return ToolkitShapeOn(image, dc, shape, box, a16, s16);
    });
}

// ArcShape of one kind, with the arguments of the public call.
template <ArcKind kind>
int32_t ArcOf(hDC h, int32_t l, int32_t t, int32_t r, int32_t b, int32_t x3, int32_t y3, int32_t x4, int32_t y4)
{
    return ArcShape(kind, h, l, t, r, b, x3, y3, x4, y4);
}

// The bodies of the public calls below, which record them. Each returns as soon
// as its result is known: failure for a bad context or argument, success when
// there is nothing to draw on.

int32_t MoveToExImpl(hDC h, int32_t x, int32_t y, POINTAPI* previous)
{
    ContextObject* dc = FindContext(h);
    if (!dc)
        return 0;
    if (previous)
        *previous = dc->position;
    dc->position = POINTAPI{x, y};
    return 1;
}

int32_t LineToImpl(hDC h, int32_t x, int32_t y)
{
    ContextObject* dc = FindContext(h);
    if (!dc)
        return 0;
    const POINTAPI line[2] = {dc->position, POINTAPI{x, y}};
    bool drawn = true;
    if (Image* image = TargetImage(*dc); image && dc->pen && !dc->pen->IsNull()) {
        drawn = Outline(*image, *dc, line, 2, false);
        Drawn(*dc);
    }
    dc->position = POINTAPI{x, y};
    return drawn ? 1 : 0;
}

int32_t PolylineImpl(hDC h, const POINTAPI* points, int32_t count)
{
    ContextObject* dc = FindContext(h);
    if (!dc || !points || count < 2)
        return 0;
    Image* image = TargetImage(*dc);
    if (!image || !dc->pen || dc->pen->IsNull())
        return 1;
    const bool drawn = Outline(*image, *dc, points, count, false);
    Drawn(*dc);
    return drawn ? 1 : 0;
}

// Sorts a few elements (a cell's edges, a row's crossings) by insertion, more with std::sort.
template <class T, class Less>
void SortFew(T* first, T* last, Less less)
{
    if (last - first < 2)
        return;
    if (last - first > 16) {
        std::sort(first, last, less);
        return;
    }
    for (T* i = first + 1; i < last; ++i) {
        T value = *i;
        T* j = i;
        for (; j > first && less(value, *(j - 1)); --j)
            *j = *(j - 1);
        *j = value;
    }
}

// Fills the even-odd interior of the polygon with one pixel value, as the platform does: the
// vertices lie on pixel corners and a pixel is inside when its centre is, a centre on a left
// edge counting as inside and one on a right edge as outside. So a rectangle's right and
// bottom edges stay out. Each scan line meets the edges at a pixel centre's height, which is
// never a vertex's; far-out vertices need no clipping, the arithmetic is in doubles.
void FillSolidPolygon(Image& image, uint32_t pixel, const POINTAPI* points, int32_t count)
{
    struct Edge {
        double top, bottom;  // top < bottom
        double x, dx;        // x at y = top, and its change down to bottom
        double height;       // bottom - top
    };
    // The edges, the ones that meet the current row, and where they meet it: on the stack
    // for the small polygons a picture may hold many thousands of.
    constexpr int32_t kSmall = 8;
    Edge smallEdges[kSmall];
    const Edge* smallActive[kSmall];
    double smallCrossings[kSmall];
    std::vector<Edge> bigEdges;
    std::vector<const Edge*> bigActive;
    std::vector<double> bigCrossings;
    if (count > kSmall) {
        bigEdges.resize(static_cast<size_t>(count));
        bigActive.resize(static_cast<size_t>(count));
        bigCrossings.resize(static_cast<size_t>(count));
    }
    Edge* const edges = count > kSmall ? bigEdges.data() : smallEdges;
    const Edge** const active = count > kSmall ? bigActive.data() : smallActive;
    double* const crossings = count > kSmall ? bigCrossings.data() : smallCrossings;

    size_t edgeCount = 0;
    for (int32_t i = 0; i < count; ++i) {
        const POINTAPI& a = points[i];
        const POINTAPI& b = points[i + 1 < count ? i + 1 : 0];
        if (a.y == b.y)
            continue;
        const POINTAPI& upper = a.y < b.y ? a : b;
        const POINTAPI& lower = a.y < b.y ? b : a;
        edges[edgeCount++] = Edge{double(upper.y), double(lower.y), double(upper.x), double(lower.x) - double(upper.x),
                                  double(lower.y) - double(upper.y)};
    }
    if (edgeCount == 0)
        return;
    SortFew(edges, edges + edgeCount, [](const Edge& l, const Edge& r) { return l.top < r.top; });
    double bottom = edges[0].bottom;
    for (size_t e = 1; e < edgeCount; ++e)
        bottom = std::max(bottom, edges[e].bottom);
    // Rows whose centres lie between the highest top and the lowest bottom.
    const int64_t firstRow = std::max<int64_t>(0, int64_t(std::ceil(edges[0].top - 0.5)));
    const int64_t endRow = std::min<int64_t>(image.Height(), int64_t(std::ceil(bottom - 0.5)));
    if (firstRow >= endRow)
        return;

    const PixelTarget target = image.Target();
    // The first pixel whose centre lies at or right of x, within 0..width.
    const double width = target.Width;
    const auto firstRightOf = [width](double x) {
        const double v = std::clamp(x - 0.5, 0.0, width);
        const auto whole = static_cast<int64_t>(v);  // v >= 0: truncation is floor
        return whole + (double(whole) < v ? 1 : 0);
    };
    size_t next = 0, activeCount = 0;
    for (int64_t row = firstRow; row < endRow; ++row) {
        const double y = double(row) + 0.5;
        while (next < edgeCount && edges[next].top < y)
            active[activeCount++] = &edges[next++];
        size_t kept = 0;
        for (size_t a = 0; a < activeCount; ++a)
            if (active[a]->bottom > y)
                active[kept++] = active[a];
        activeCount = kept;
        // Multiplied before dividing: a centre that lies on an edge is found exactly there.
        for (size_t a = 0; a < activeCount; ++a) {
            const Edge& e = *active[a];
            crossings[a] = e.x + (y - e.top) * e.dx / e.height;
        }
        SortFew(crossings, crossings + activeCount, std::less<double>());
        uint32_t* const line = target.Bits + row * target.Stride;
        for (size_t k = 0; k + 1 < activeCount; k += 2) {
            // Pixels whose centres x + 0.5 lie in [left, right).
            const int64_t left = firstRightOf(crossings[k]);
            const int64_t right = firstRightOf(crossings[k + 1]);
            if (left < right)
                FillPixels(line + left, size_t(right - left), pixel);
        }
    }
}

// Fills the polygon's even-odd interior with the context's brush (not hollow). False when
// the brush needs the toolkit and it cannot be had.
bool FillPolygon(Image& image, const ContextObject& dc, const POINTAPI* points, int32_t count)
{
    if (dc.brush->style == BS_SOLID) {
        if (dc.smoothingMode == SM_SMOOTH)
            FillSmooth(image.Target(), points, count, ToPixel(dc.brush->colour));
        else
            FillSolidPolygon(image, ToPixel(dc.brush->colour), points, count);
        return true;
    }
    return ByToolkit([&](const Toolkit& toolkit) { toolkit.FillPolygon(image.Target(), dc, points, count); });
}

// A brush that is neither solid nor hollow over a box, by the toolkit.
bool FillBoxWith(Image& image, const ContextObject& dc, const BrushObject& brush, double left, double top, double width,
                 double height)
{
    return ByToolkit(
        [&](const Toolkit& toolkit) { toolkit.FillBox(image.Target(), dc, brush, left, top, width, height); });
}

int32_t PolygonImpl(hDC h, const POINTAPI* points, int32_t count)
{
    return DrawShape(h, points && count >= 2, [&](Image& image, const ContextObject& dc) {
        bool drawn = true;
        if (dc.brush && !dc.brush->IsHollow())
            drawn = FillPolygon(image, dc, points, count);
        return Outline(image, dc, points, count, true) && drawn;
    });
}

int32_t RectangleImpl(hDC h, int32_t l, int32_t t, int32_t r, int32_t b)
{
    return DrawShape(h, true, [&](Image& image, const ContextObject& dc) {
        bool drawn = true;
        const int64_t x0 = std::min(l, r), x1 = std::max(l, r);
        const int64_t y0 = std::min(t, b), y1 = std::max(t, b);
        const bool nullPen = !dc.pen || dc.pen->IsNull();
        // Without a pen the platform fills one pixel less to the right and bottom.
        const int64_t fillRight = nullPen ? x1 - 1 : x1, fillBottom = nullPen ? y1 - 1 : y1;
        if (dc.brush && !dc.brush->IsHollow()) {
            if (dc.brush->style == BS_SOLID) {
                FillSolid(image, x0, y0, fillRight, fillBottom, ToPixel(dc.brush->colour));
            } else if (x0 < fillRight && y0 < fillBottom) {
                drawn = FillBoxWith(image, dc, *dc.brush, Limit(x0), Limit(y0), Limit(fillRight) - Limit(x0),
                                    Limit(fillBottom) - Limit(y0));
            }
        }
        if (!nullPen && x1 - x0 >= 1 && y1 - y0 >= 1) {
            const POINTAPI ring[4] = {{int32_t(x0), int32_t(y0)},
                                      {int32_t(x1 - 1), int32_t(y0)},
                                      {int32_t(x1 - 1), int32_t(y1 - 1)},
                                      {int32_t(x0), int32_t(y1 - 1)}};
            if (x1 - x0 == 1 || y1 - y0 == 1) {
                // A one-pixel-thin rectangle: the stepper would leave its far end out.
                FillSolid(image, x0, y0, x1, y1, ToPixel(dc.pen->colour));
            } else {
                drawn = Outline(image, dc, ring, 4, true) && drawn;
            }
        }
        return drawn;
    });
}

int32_t RoundRectImpl(hDC h, int32_t l, int32_t t, int32_t r, int32_t b, int32_t w, int32_t eh)
{
    return DrawShape(h, true, [&](Image& image, const ContextObject& dc) {
        return ToolkitShapeOn(image, dc, ToolkitShape::RoundRect, ShapeBox(l, t, r, b), std::abs(Limit(w)) / 2.0,
                              std::abs(Limit(eh)) / 2.0);
    });
}

int32_t EllipseImpl(hDC h, int32_t l, int32_t t, int32_t r, int32_t b)
{
    return DrawShape(h, true, [&](Image& image, const ContextObject& dc) {
        return ToolkitShapeOn(image, dc, ToolkitShape::Ellipse, ShapeBox(l, t, r, b), 0, 0);
    });
}

int32_t FillRectImpl(hDC h, const RECT* area, HBRUSH hBrush)
{
    ContextObject* dc = FindContext(h);
    const BrushObject* brush = FindBrush(hBrush);
    if (!dc || !area || !brush)
        return 0;
    Image* image = TargetImage(*dc);
    if (!image || brush->IsHollow())
        return 1;
    bool drawn = true;
    if (brush->style == BS_SOLID) {
        FillSolid(*image, area->Left, area->Top, area->Right, area->Bottom, ToPixel(brush->colour));
    } else {
        const int64_t left = std::max<int64_t>(area->Left, 0);
        const int64_t top = std::max<int64_t>(area->Top, 0);
        const int64_t right = std::min<int64_t>(area->Right, image->Width());
        const int64_t bottom = std::min<int64_t>(area->Bottom, image->Height());
        if (left < right && top < bottom)
            drawn =
                FillBoxWith(*image, *dc, *brush, double(left), double(top), double(right - left), double(bottom - top));
    }
    Drawn(*dc);
    return drawn ? 1 : 0;
}

// The per-pixel raster operations of BitBlt; nullptr for one we do not know.
using RopFn = uint32_t (*)(uint32_t dest, uint32_t source, uint32_t pattern);
RopFn RopOf(uint32_t rop, bool& usesSource)
{
    usesSource = true;
    switch (rop) {
    case SRCCOPY:
        return [](uint32_t, uint32_t s, uint32_t) { return s; };
    case NOTSRCCOPY:
        return [](uint32_t, uint32_t s, uint32_t) { return ~s; };
    case SRCINVERT:
        return [](uint32_t d, uint32_t s, uint32_t) { return d ^ s; };
    case SRCAND:
        return [](uint32_t d, uint32_t s, uint32_t) { return d & s; };
    case SRCPAINT:
        return [](uint32_t d, uint32_t s, uint32_t) { return d | s; };
    default:
        break;
    }
    usesSource = false;
    switch (rop) {
    case DSTINVERT:
        return [](uint32_t d, uint32_t, uint32_t) { return ~d; };
    case BLACKNESS:
        return [](uint32_t, uint32_t, uint32_t) { return 0u; };
    case WHITENESS:
        return [](uint32_t, uint32_t, uint32_t) { return 0xFFFFFFu; };
    case PATCOPY:
        return [](uint32_t, uint32_t, uint32_t p) { return p; };
    default:
        return nullptr;
    }
}

int32_t BitBltImpl(hDC hDest, int32_t x, int32_t y, int32_t w, int32_t h, hDC hSrc, int32_t sx, int32_t sy,
                   uint32_t rop)
{
    ContextObject* dest = FindContext(hDest);
    if (!dest)
        return 0;
    bool usesSource = false;
    const RopFn fn = RopOf(rop, usesSource);
    if (!fn)
        return 0;
    const ContextObject* src = usesSource ? FindContext(hSrc) : nullptr;
    if (usesSource && !src)
        return 0;
    Image* target = TargetImage(*dest);
    const Image* source = usesSource ? SourceImage(*src) : nullptr;
    if (!target || (usesSource && !source) || w <= 0 || h <= 0)
        return 1;

    // The destination area that is inside the target and, shifted, inside the source.
    int64_t left = std::max<int64_t>(x, 0);
    int64_t top = std::max<int64_t>(y, 0);
    int64_t right = std::min<int64_t>(int64_t(x) + w, target->Width());
    int64_t bottom = std::min<int64_t>(int64_t(y) + h, target->Height());
    const int64_t shiftX = int64_t(sx) - x;
    const int64_t shiftY = int64_t(sy) - y;
    if (source) {
        left = std::max<int64_t>(left, -shiftX);
        top = std::max<int64_t>(top, -shiftY);
        right = std::min<int64_t>(right, source->Width() - shiftX);
        bottom = std::min<int64_t>(bottom, source->Height() - shiftY);
    }
    if (left >= right || top >= bottom)
        return 1;

    if (!usesSource && rop == PATCOPY && dest->brush && dest->brush->style != BS_SOLID) {
        bool drawn = true;
        if (!dest->brush->IsHollow())
            drawn = FillBoxWith(*target, *dest, *dest->brush, double(left), double(top), double(right - left),
                                double(bottom - top));
        Drawn(*dest);
        return drawn ? 1 : 0;
    }

    // A copy within one image goes through a temporary so overlaps are safe.
    Image overlapCopy;
    const Image* from = source;
    if (source && source == target) {
        overlapCopy =
            source->Copy(int32_t(left + shiftX), int32_t(top + shiftY), int32_t(right - left), int32_t(bottom - top));
        if (overlapCopy.IsNull())
            return 0;
        from = &overlapCopy;
    }
    const int64_t fromX = (from == &overlapCopy) ? -left : shiftX;
    const int64_t fromY = (from == &overlapCopy) ? -top : shiftY;
    const uint32_t pattern = dest->brush && !dest->brush->IsHollow() ? dest->brush->colour : 0;
    const uint32_t patternPixel = ToPixel(pattern);
    const size_t rowPixels = size_t(right - left);
    // A copy over the whole target need not settle what the target held; one of a whole
    // source of the same size (a flip of a back buffer) shares the source's pixels until
    // either is drawn on again.
    const bool whole = rop == SRCCOPY && left == 0 && top == 0 && right == target->Width() &&
                       bottom == target->Height() && from != target;
    if (whole && from == source && shiftX == 0 && shiftY == 0 && source->Width() == target->Width() &&
        source->Height() == target->Height()) {
        *target = *source;
        Drawn(*dest);
        return 1;
    }
    uint32_t* const bits = whole ? target->BitsToOverwrite() : target->Bits();
    for (int64_t row = top; row < bottom; ++row) {
        uint32_t* d = bits + row * target->Width() + left;
        const uint32_t* s = from ? from->ConstRow(int32_t(row + fromY)) + (left + fromX) : nullptr;
        if (rop == SRCCOPY) {
            std::memcpy(d, s, rowPixels * sizeof(uint32_t));
            continue;
        }
        for (size_t i = 0; i < rowPixels; ++i)
            d[i] = 0xFF000000u | fn(d[i], s ? s[i] : 0u, patternPixel);
    }
    Drawn(*dest);
    return 1;
}

int32_t StretchBltImpl(hDC hDest, int32_t x, int32_t y, int32_t w, int32_t h, hDC hSrc, int32_t sx, int32_t sy,
                       int32_t sw, int32_t sh, uint32_t rop)
{
    ContextObject* dest = FindContext(hDest);
    const ContextObject* src = FindContext(hSrc);
    if (!dest || !src || rop != SRCCOPY)
        return 0;
    Image* target = TargetImage(*dest);
    const Image* source = SourceImage(*src);
    if (!target || !source || w == 0 || h == 0 || sw == 0 || sh == 0)
        return 1;

    // Normalise negative extents into mirror flags; a negative extent at x covers x + w + 1 .. x.
    bool mirrorX = false, mirrorY = false;
    double dx = x, dy = y, dw = w, dh = h, fx = sx, fy = sy, fw = sw, fh = sh;
    if (dw < 0) {
        dx += dw + 1;
        dw = -dw;
        mirrorX = !mirrorX;
    }
    if (dh < 0) {
        dy += dh + 1;
        dh = -dh;
        mirrorY = !mirrorY;
    }
    if (fw < 0) {
        fx += fw + 1;
        fw = -fw;
        mirrorX = !mirrorX;
    }
    if (fh < 0) {
        fy += fh + 1;
        fh = -fh;
        mirrorY = !mirrorY;
    }

    // Keep only the part of the source inside its image, and the matching destination part.
    const double cx0 = std::max(fx, 0.0), cy0 = std::max(fy, 0.0);
    const double cx1 = std::min(fx + fw, double(source->Width()));
    const double cy1 = std::min(fy + fh, double(source->Height()));
    if (cx0 >= cx1 || cy0 >= cy1)
        return 1;
    const double scaleX = dw / fw, scaleY = dh / fh;
    double tx0 = mirrorX ? dx + (fx + fw - cx1) * scaleX : dx + (cx0 - fx) * scaleX;
    double ty0 = mirrorY ? dy + (fy + fh - cy1) * scaleY : dy + (cy0 - fy) * scaleY;
    const double tw = (cx1 - cx0) * scaleX, th = (cy1 - cy0) * scaleY;
    if (tx0 + tw < 0 || ty0 + th < 0 || tx0 > target->Width() || ty0 > target->Height())
        return 1;

    Image part = source->Copy(int32_t(cx0), int32_t(cy0), int32_t(std::ceil(cx1) - int32_t(cx0)),
                              int32_t(std::ceil(cy1) - int32_t(cy0)));
    if (mirrorX || mirrorY)
        part = part.Mirrored(mirrorX, mirrorY);
    if (part.IsNull())
        return 0;
    if (!ByToolkit([&](const Toolkit& toolkit) {
            toolkit.DrawScaled(target->Target(), part, Limit(tx0), Limit(ty0), std::min(tw, kPainterLimit),
                               std::min(th, kPainterLimit));
        }))
        return 0;
    Drawn(*dest);
    return 1;
}

uint32_t GetPixelImpl(hDC h, int32_t x, int32_t y)
{
    const ContextObject* dc = FindContext(h);
    if (!dc)
        return CLR_INVALID;
    const Image* image = SourceImage(*dc);
    if (!image || x < 0 || y < 0 || x >= image->Width() || y >= image->Height())
        return CLR_INVALID;
    return FromPixel(image->ConstRow(y)[x]);
}

uint32_t SetPixelImpl(hDC h, int32_t x, int32_t y, uint32_t colour)
{
    ContextObject* dc = FindContext(h);
    if (!dc)
        return CLR_INVALID;
    Image* image = TargetImage(*dc);
    if (!image || x < 0 || y < 0 || x >= image->Width() || y >= image->Height())
        return CLR_INVALID;
    image->Row(y)[x] = ToPixel(colour);
    Drawn(*dc);
    return colour & 0xFFFFFFu;
}

}  // namespace

// --- Lines ---------------------------------------------------------------------------

int32_t MoveToEx(hDC h, int32_t x, int32_t y, POINTAPI* previous)
{
    return Recorded<&MoveToExImpl>("MoveToEx", h, x, y, previous);
}
int32_t LineTo(hDC h, int32_t x, int32_t y) { return Recorded<&LineToImpl>("LineTo", h, x, y); }
int32_t Polyline(hDC h, const POINTAPI* points, int32_t count)
{
    return Recorded<&PolylineImpl>("Polyline", h, points, count);
}

// --- Shapes --------------------------------------------------------------------------

int32_t Polygon(hDC h, const POINTAPI* points, int32_t count)
{
    return Recorded<&PolygonImpl>("Polygon", h, points, count);
}
int32_t Rectangle(hDC h, int32_t l, int32_t t, int32_t r, int32_t b)
{
    return Recorded<&RectangleImpl>("Rectangle", h, l, t, r, b);
}
int32_t RoundRect(hDC h, int32_t l, int32_t t, int32_t r, int32_t b, int32_t w, int32_t eh)
{
    return Recorded<&RoundRectImpl>("RoundRect", h, l, t, r, b, w, eh);
}
int32_t Ellipse(hDC h, int32_t l, int32_t t, int32_t r, int32_t b)
{
    return Recorded<&EllipseImpl>("Ellipse", h, l, t, r, b);
}
int32_t Arc(hDC h, int32_t l, int32_t t, int32_t r, int32_t b, int32_t x3, int32_t y3, int32_t x4, int32_t y4)
{
    return Recorded<&ArcOf<ArcKind::Arc>>("Arc", h, l, t, r, b, x3, y3, x4, y4);
}
int32_t Chord(hDC h, int32_t l, int32_t t, int32_t r, int32_t b, int32_t x3, int32_t y3, int32_t x4, int32_t y4)
{
    return Recorded<&ArcOf<ArcKind::Chord>>("Chord", h, l, t, r, b, x3, y3, x4, y4);
}
int32_t Pie(hDC h, int32_t l, int32_t t, int32_t r, int32_t b, int32_t x3, int32_t y3, int32_t x4, int32_t y4)
{
    return Recorded<&ArcOf<ArcKind::Pie>>("Pie", h, l, t, r, b, x3, y3, x4, y4);
}

// --- Fills and transfers ---------------------------------------------------------------

int32_t FillRect(hDC h, const RECT* area, HBRUSH hBrush)
{
    return Recorded<&FillRectImpl>("FillRect", h, area, hBrush);
}
int32_t BitBlt(hDC dest, int32_t x, int32_t y, int32_t w, int32_t h, hDC src, int32_t sx, int32_t sy, uint32_t rop)
{
    return Recorded<&BitBltImpl>("BitBlt", dest, x, y, w, h, src, sx, sy, rop);
}
int32_t StretchBlt(hDC dest, int32_t x, int32_t y, int32_t w, int32_t h, hDC src, int32_t sx, int32_t sy, int32_t sw,
                   int32_t sh, uint32_t rop)
{
    return Recorded<&StretchBltImpl>("StretchBlt", dest, x, y, w, h, src, sx, sy, sw, sh, rop);
}
uint32_t GetPixel(hDC h, int32_t x, int32_t y) { return Recorded<&GetPixelImpl>("GetPixel", h, x, y); }
uint32_t SetPixel(hDC h, int32_t x, int32_t y, uint32_t colour)
{
    return Recorded<&SetPixelImpl>("SetPixel", h, x, y, colour);
}

}  // namespace vellumkit::gdi
