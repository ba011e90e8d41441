// The toolkit's drawing: wide and styled pens, hatched and pattern brushes, ellipses,
// arcs and scaled copies, each by an aliased QPainter on the layer's own pixels.
#include "qt_toolkit.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace vellumkit::gdi::qt {

namespace {

using joint::Limit;

QPen PenOf(const VellumkitPen& pen)
{
    if (pen.Style == PS_NULL)
        return QPen(Qt::NoPen);
    QPen result(ColourOf(pen.Colour));
    if (pen.Width <= 1) {
        result.setWidth(0);  // cosmetic: one pixel whatever the transform
        result.setCapStyle(Qt::FlatCap);
    } else {
        result.setWidth(pen.Width);
        result.setCapStyle(Qt::RoundCap);
        result.setJoinStyle(Qt::RoundJoin);
    }
    // The platform's one-pixel dash patterns, in pixels.
    switch (pen.Style) {
    case PS_DASH:
        result.setDashPattern({18, 6});
        break;
    case PS_DOT:
        result.setDashPattern({3, 3});
        break;
    case PS_DASHDOT:
        result.setDashPattern({9, 6, 3, 6});
        break;
    case PS_DASHDOTDOT:
        result.setDashPattern({9, 3, 3, 3, 3, 3});
        break;
    default:
        break;
    }
    return result;
}

QBrush BrushOf(const VellumkitBrush& brush)
{
    switch (brush.Style) {
    case BS_SOLID:
        return QBrush(ColourOf(brush.Colour));
    case BS_HATCHED: {
        static constexpr Qt::BrushStyle patterns[] = {Qt::HorPattern,   Qt::VerPattern,   Qt::FDiagPattern,
                                                      Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
        return QBrush(ColourOf(brush.Colour), patterns[std::clamp(brush.Hatch, 0, 5)]);
    }
    case BS_PATTERN:
        return QBrush(Wrap(brush.Pattern));
    default:
        return QBrush(Qt::NoBrush);
    }
}

void Prepare(QPainter& painter, const VellumkitContext& dc)
{
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBackgroundMode(dc.BkMode == OPAQUE ? Qt::OpaqueMode : Qt::TransparentMode);
    painter.setBackground(ColourOf(dc.BkColour));
    painter.setPen(PenOf(dc.Pen));
    painter.setBrush(BrushOf(dc.Brush));
}

// Pixel centres: QPainter's aliased strokes then hit the same pixels as the stepper.
QPointF Centre(int32_t x, int32_t y) { return QPointF(Limit(x) + 0.5, Limit(y) + 0.5); }

// Clips the segment to the box with Liang-Barsky; false if nothing is left.
bool ClipSegment(double& x0, double& y0, double& x1, double& y1, double lo, double hiX, double hiY)
{
    double t0 = 0.0;
    double t1 = 1.0;
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0 - lo, hiX - x0, y0 - lo, hiY - y0};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double r = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, r);
        else
            t1 = std::min(t1, r);
        if (t0 > t1)
            return false;
    }
    x1 = x0 + t1 * dx;
    y1 = y0 + t1 * dy;
    x0 = x0 + t0 * dx;
    y0 = y0 + t0 * dy;
    return true;
}

// Cuts a closed polygon (pixel centres) to the box lo..hiX x lo..hiY with Sutherland-Hodgman,
// one box side at a time. The result covers exactly the polygon's even-odd interior inside the
// box; the edges it adds run along the box, outside the image when the box has a margin, so
// the fill the image shows is the polygon's own, however far out its vertices lie.
QPolygonF ClipPolygon(const QPolygonF& shape, double lo, double hiX, double hiY)
{
    struct Side {
        int axis;  // 0: x, 1: y
        double bound;
        bool keepBelow;
    };
    const Side sides[] = {{0, lo, false}, {0, hiX, true}, {1, lo, false}, {1, hiY, true}};
    QPolygonF current = shape;
    for (const Side& side : sides) {
        if (current.isEmpty())
            break;
        const auto coord = [&](const QPointF& p) { return side.axis == 0 ? p.x() : p.y(); };
        const auto inside = [&](const QPointF& p) {
            return side.keepBelow ? coord(p) <= side.bound : coord(p) >= side.bound;
        };
        QPolygonF next;
        next.reserve(current.size() + 4);
        for (qsizetype i = 0; i < current.size(); ++i) {
            const QPointF& a = current[i];
            const QPointF& b = current[(i + 1) % current.size()];
            const bool aIn = inside(a);
            const bool bIn = inside(b);
            if (aIn)
                next.append(a);
            if (aIn != bIn) {
                const double t = (side.bound - coord(a)) / (coord(b) - coord(a));
                QPointF cut = a + (b - a) * t;
                (side.axis == 0 ? cut.rx() : cut.ry()) = side.bound;  // exactly on the side
                next.append(cut);
            }
        }
        current = std::move(next);
    }
    return current;
}

// Wide or styled pens: QPainter, with far-out segments cut to the image (plus
// a margin for the pen) first.
void PaintPolyline(QImage& image, const VellumkitContext& dc, const POINTAPI* points, int32_t count)
{
    QPainter painter(&image);
    Prepare(painter, dc);
    const double margin = 2.0 * dc.Pen.Width + 64.0;
    const double lo = -margin;
    const double hiX = image.width() + margin;
    const double hiY = image.height() + margin;
    bool far = false;
    for (int32_t i = 0; i < count && !far; ++i)
        far = points[i].x < lo || points[i].y < lo || points[i].x > hiX || points[i].y > hiY;
    if (!far) {
        QPolygonF line;
        line.reserve(count);
        for (int32_t i = 0; i < count; ++i)
            line.append(Centre(points[i].x, points[i].y));
        painter.drawPolyline(line);
        return;
    }
    for (int32_t i = 0; i + 1 < count; ++i) {
        double x0 = points[i].x, y0 = points[i].y, x1 = points[i + 1].x, y1 = points[i + 1].y;
        if (ClipSegment(x0, y0, x1, y1, lo, hiX, hiY))
            painter.drawLine(QPointF(x0 + 0.5, y0 + 0.5), QPointF(x1 + 0.5, y1 + 0.5));
    }
}

}  // namespace

void StrokePolyline(const VellumkitTarget* target, const VellumkitContext* dc, const POINTAPI* points, int32_t count)
{
    QImage image = Wrap(*target);
    PaintPolyline(image, *dc, points, count);
}

void FillPolygon(const VellumkitTarget* target, const VellumkitContext* dc, const POINTAPI* points, int32_t count)
{
    QImage image = Wrap(*target);
    QPainter painter(&image);
    Prepare(painter, *dc);
    painter.setPen(Qt::NoPen);
    // Cut to the image first rather than clamping far-out vertices, which would
    // change the shape and fill along the wrong edge.
    QPolygonF shape;
    shape.reserve(count);
    for (int32_t i = 0; i < count; ++i)
        shape.append(QPointF(points[i].x + 0.5, points[i].y + 0.5));
    const double margin = 64.0;
    shape = ClipPolygon(shape, -margin, image.width() + margin, image.height() + margin);
    if (shape.size() >= 3)
        painter.drawPolygon(shape, Qt::OddEvenFill);
}

void FillBox(const VellumkitTarget* target, const VellumkitContext* dc, const VellumkitBrush* brush, double left,
             double top, double width, double height)
{
    QImage image = Wrap(*target);
    QPainter painter(&image);
    Prepare(painter, *dc);
    painter.fillRect(QRectF(left, top, width, height), BrushOf(*brush));
}

void DrawShape(const VellumkitTarget* target, const VellumkitContext* dc, int32_t shape, double left, double top,
               double width, double height, double a, double b)
{
    QImage image = Wrap(*target);
    QPainter painter(&image);
    Prepare(painter, *dc);
    const QRectF box(left, top, width, height);
    const int a16 = int(a), s16 = int(b);
    switch (joint::Shape(shape)) {
    case joint::Shape::Ellipse:
        painter.drawEllipse(box);
        break;
    case joint::Shape::RoundRect:
        painter.drawRoundedRect(box, a, b, Qt::AbsoluteSize);
        break;
    case joint::Shape::Arc:
        painter.setBrush(Qt::NoBrush);
        painter.drawArc(box, a16, s16);
        break;
    case joint::Shape::Chord:
        painter.drawChord(box, a16, s16);
        break;
    case joint::Shape::Pie:
        painter.drawPie(box, a16, s16);
        break;
    }
}

void DrawScaled(const VellumkitTarget* target, const VellumkitImage* part, double left, double top, double width,
                double height)
{
    QImage image = Wrap(*target);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QRectF(left, top, width, height), Wrap(*part));
}

}  // namespace vellumkit::gdi::qt
