/*
 * Passes drawing calls straight to the platform on the device context m_hDC, whose selected pen,
 * brush and current position the calls share. Locate sets that position and DrawLine continues
 * from it, so their order matters. Results of the platform calls are ignored; exceptions come only
 * from the checks on point lists and star geometry. Star takes its outline from StarPoints, which
 * touches no device context.
 */
#include "vellumkit/CDrawingObjects.h"

#include <cmath>

#include "Rounding.h"
#include "vellumkit/RaisedError.h"
#include "vellumkit/gdi.h"

namespace vellumkit {

namespace {
constexpr const char* kSource = "CDrawingObjects";
// Ten decimals, not the full-precision value: the star's angles depend on it.
constexpr double kStarPi = 3.1415926535;
// More vertices than this would not fit in memory anyway; refused before allocating.
constexpr int32_t kMaxStarCount = 1 << 24;
}  // namespace

void CDrawingObjects::Locate(int32_t x, int32_t y) { gdi::MoveToEx(m_hDC, x, y, nullptr); }

void CDrawingObjects::DrawLine(int32_t x, int32_t y) { gdi::LineTo(m_hDC, x, y); }

// A line of zero length from the point to itself; the current position ends up at (x, y).
void CDrawingObjects::Point(int32_t x, int32_t y)
{
    gdi::MoveToEx(m_hDC, x, y, nullptr);
    gdi::LineTo(m_hDC, x, y);
}

void CDrawingObjects::Arc(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3, int32_t X4,
                          int32_t Y4)
{
    gdi::Arc(m_hDC, X1, Y1, X2, Y2, X3, Y3, X4, Y4);
}

void CDrawingObjects::Chord(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3, int32_t X4,
                            int32_t Y4)
{
    gdi::Chord(m_hDC, X1, Y1, X2, Y2, X3, Y3, X4, Y4);
}

void CDrawingObjects::Pie(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3, int32_t X4,
                          int32_t Y4)
{
    gdi::Pie(m_hDC, X1, Y1, X2, Y2, X3, Y3, X4, Y4);
}

void CDrawingObjects::Ellipse(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) { gdi::Ellipse(m_hDC, X1, Y1, X2, Y2); }

void CDrawingObjects::Polygon(const std::vector<POINTAPI>& Points)
{
    // An empty list is refused before its data pointer reaches the platform.
    if (Points.empty())
        throw RaisedError::Range(kSource);
    gdi::Polygon(m_hDC, Points.data(), static_cast<int32_t>(Points.size()));
}

void CDrawingObjects::Polyline(const std::vector<POINTAPI>& Points)
{
    if (Points.empty())
        throw RaisedError::Range(kSource);
    gdi::Polyline(m_hDC, Points.data(), static_cast<int32_t>(Points.size()));
}

void CDrawingObjects::Rectangle(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2)
{
    gdi::Rectangle(m_hDC, X1, Y1, X2, Y2);
}

void CDrawingObjects::RoundRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3)
{
    gdi::RoundRect(m_hDC, X1, Y1, X2, Y2, X3, Y3);
}

std::vector<POINTAPI> CDrawingObjects::StarPoints(int32_t x, int32_t y, int32_t InnerRadius, int32_t OuterRadius,
                                                  int32_t Count, double Phase)
{
    if (Count < 1)
        throw RaisedError::Range(kSource);
    // Tested before the memory limit, so a count whose doubled value exceeds 32 bits raises
    // overflow, while 20000000 raises error 7.
    if (Count > INT32_MAX / 2)
        throw RaisedError::Overflow(kSource);
    if (Count > kMaxStarCount)
        throw RaisedError(7, kSource, "Out of memory");
    // Half the angle between two outer vertices: for Count 5 it is 36 degrees, putting outer
    // vertices at 0, 72, 144 and inner ones at 36, 108 when Phase is 0.
    const double step = kStarPi / Count;
    std::vector<POINTAPI> points(static_cast<size_t>(2) * Count);
    for (int32_t i = 0; i < Count; ++i) {
        const double a = (2.0 * i) * step - Phase;
        // Even indices hold outer vertices, odd ones inner. With x 100, OuterRadius 50 and Phase
        // 0, the first x is 150. A coordinate beyond 32 bits raises overflow.
        points[2 * i] =
            POINTAPI{Nearest(std::cos(a) * OuterRadius + x, kSource), Nearest(std::sin(a) * OuterRadius + y, kSource)};
        const double b = (2.0 * i + 1) * step - Phase;
        points[2 * i + 1] =
            POINTAPI{Nearest(std::cos(b) * InnerRadius + x, kSource), Nearest(std::sin(b) * InnerRadius + y, kSource)};
    }
    return points;
}

void CDrawingObjects::Star(int32_t x, int32_t y, int32_t InnerRadius, int32_t OuterRadius, int32_t Count, double Phase)
{
    // All vertices are computed first, so a failure draws nothing.
    const std::vector<POINTAPI> points = StarPoints(x, y, InnerRadius, OuterRadius, Count, Phase);
    gdi::Polygon(m_hDC, points.data(), static_cast<int32_t>(points.size()));
}

}  // namespace vellumkit
