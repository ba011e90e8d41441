#include "vellumkit/CSpace.h"

#include <array>
#include <cmath>
#include <numbers>
#include <utility>

#include "Rounding.h"
#include "vellumkit/CDraw.h"
#include "vellumkit/CDrawingObjects.h"
#include "vellumkit/RaisedError.h"
#include "vellumkit/modTransform.h"

namespace vellumkit {

namespace {

constexpr const char* kSource = "CSpace";
constexpr size_t kGrowth = 10;

// Division as the projection needs it: by zero fails with error 11, zero by zero with 6.
double Divide(double a, double b)
{
    if (b == 0) {
        if (a == 0)
            throw RaisedError::Overflow(kSource);
        throw RaisedError::DivisionByZero(kSource);
    }
    return a / b;
}

// Oblique projection: depth moves a vertex by z / sx along x and z / sy along
// y, then the view port is mapped onto Width x Height pixels, world (Left, Top)
// to pixel (0, 0) and (Right, Bottom) to (Width, Height). The operations keep
// exactly this order; a failure raises and leaves Points as they were.
void ProjectVertices(const std::vector<POINT3D>& Vertices, const RECT& vp, double Angle, int32_t Width, int32_t Height,
                     std::vector<POINTAPI>& Points)
{
    const double sx = vp.Left < vp.Right ? Angle : -Angle;
    const double sy = vp.Top > vp.Bottom ? Angle : -Angle;
    const double kx = Divide(double(Width), double(vp.Right) - double(vp.Left));
    const double ky = Divide(double(Height), double(vp.Bottom) - double(vp.Top));
    const double left = vp.Left;
    const double top = vp.Top;

    if (sx != 0 && sy != 0) {
        // The common case, without a branch per vertex: every depth division is a plain
        // one, and a point fails only by not rounding into 32 bits. The rounding is that of
        // TryNearest; a rounded value inside the 32-bit range implies the value's own range
        // test. A strip with a failing point goes through the loop below, which raises at
        // the first failure as always.
        constexpr double kShift = 6755399441055744.0;  // 1.5 x 2^52, as in TryNearest
        const double leftK = left * kx;
        const double topK = top * ky;
        std::vector<POINTAPI> points;
        points.reserve(Vertices.size());
        bool fits = true;
        for (const POINT3D& v : Vertices) {
            const double rx = (((v.z / sx + v.x) * kx - leftK) + kShift) - kShift;
            const double ry = (((v.z / sy + v.y) * ky - topK) + kShift) - kShift;
            const bool ok = (rx >= -2147483648.0) & (rx <= 2147483647.0) & (ry >= -2147483648.0) & (ry <= 2147483647.0);
            fits &= ok;
            points.push_back(POINTAPI{static_cast<int32_t>(ok ? rx : 0.0), static_cast<int32_t>(ok ? ry : 0.0)});
        }
        if (fits) {
            Points = std::move(points);
            return;
        }
    }
    std::vector<POINTAPI> points(Vertices.size());
    for (size_t i = 0; i < Vertices.size(); ++i) {
        const POINT3D& v = Vertices[i];
        const double px = (Divide(v.z, sx) + v.x) * kx - left * kx;
        const double py = (Divide(v.z, sy) + v.y) * ky - top * ky;
        int32_t x, y;
        if (!TryNearest(px, x) || !TryNearest(py, y))
            throw RaisedError::Overflow(kSource);
        points[i] = POINTAPI{x, y};
    }
    Points = std::move(points);
}

// Sine and cosine of an angle in degrees, exact where they are 0, +-1/2 or +-1 (whole multiples
// of 30 degrees), so that level, upright and the default views put points on whole pixels
// where exact arithmetic does. A non-finite angle gives NaN.
void SinCosDegrees(double Degrees, double& Sine, double& Cosine)
{
    double turn = std::fmod(Degrees, 360.0);
    if (turn < 0)
        turn += 360.0;
    constexpr double h = std::numbers::sqrt3 / 2;
    constexpr std::array<double, 12> kSine{0, 0.5, h, 1, h, 0.5, 0, -0.5, -h, -1, -h, -0.5};
    if (std::fmod(turn, 30.0) == 0) {
        const auto step = static_cast<std::size_t>(turn / 30.0) % 12;
        Sine = kSine[step];
        Cosine = kSine[(step + 3) % 12];
        return;
    }
    const double radians = turn * (std::numbers::pi / 180.0);
    Sine = std::sin(radians);
    Cosine = std::cos(radians);
}

// The camera's parallel projection: each vertex's place on the picture plane (the plane's six
// coefficients, Plane), then the view port mapped onto Width x Height pixels as for the oblique
// one; a failure raises and leaves Points as they were.
void ProjectVerticesByCamera(const std::vector<POINT3D>& Vertices, const std::array<double, 6>& Plane, const RECT& vp,
                             int32_t Width, int32_t Height, std::vector<POINTAPI>& Points)
{
    const double kx = Divide(double(Width), double(vp.Right) - double(vp.Left));
    const double ky = Divide(double(Height), double(vp.Bottom) - double(vp.Top));
    const double leftK = double(vp.Left) * kx;
    const double topK = double(vp.Top) * ky;
    // The plane's coefficients scaled to pixels once, so a vertex costs six products.
    const double ax = Plane[0] * kx, ay = Plane[1] * kx, az = Plane[2] * kx;
    const double bx = Plane[3] * ky, by = Plane[4] * ky, bz = Plane[5] * ky;

    // As in the oblique path: the rounding of TryNearest without a branch per vertex, and a
    // strip with a point off the range (or NaN) goes through TryNearest to raise.
    constexpr double kShift = 6755399441055744.0;  // 1.5 x 2^52, as in TryNearest
    std::vector<POINTAPI> points;
    points.reserve(Vertices.size());
    bool fits = true;
    for (const POINT3D& v : Vertices) {
        const double rx = (((ax * v.x + ay * v.y + az * v.z) - leftK) + kShift) - kShift;
        const double ry = (((bx * v.x + by * v.y + bz * v.z) - topK) + kShift) - kShift;
        const bool ok = (rx >= -2147483648.0) & (rx <= 2147483647.0) & (ry >= -2147483648.0) & (ry <= 2147483647.0);
        fits &= ok;
        points.push_back(POINTAPI{static_cast<int32_t>(ok ? rx : 0.0), static_cast<int32_t>(ok ? ry : 0.0)});
    }
    for (std::size_t i = 0; !fits && i < points.size(); ++i) {
        const POINT3D& v = Vertices[i];
        if (!TryNearest((ax * v.x + ay * v.y + az * v.z) - leftK, points[i].x) ||
            !TryNearest((bx * v.x + by * v.y + bz * v.z) - topK, points[i].y))
            throw RaisedError::Overflow(kSource);
    }
    Points = std::move(points);
}

}  // namespace

CSpace::CSpace() : m_Slots(kGrowth + 1) {}

CSpace::~CSpace()
{
    Clear();
    if (m_hPen != 0 && m_Target) {
        try {
            m_Target->RemovePen(m_hPen);
        } catch (const RaisedError&) {
            // A pen handle is never negative; nothing to report from a destructor.
        }
    }
}

double CSpace::Angle() const { return m_dAngle; }

void CSpace::SetAngle(double Angle)
{
    m_dAngle = Angle;
    ProjectAll();
}

OLE_COLOR CSpace::Colour() const { return m_lColour; }

void CSpace::SetColour(OLE_COLOR Colour)
{
    if (!m_Target)
        throw RaisedError::MissingObject(kSource);
    if (m_hPen != 0)
        m_Target->RemovePen(m_hPen);
    m_lColour = Colour;
    m_hPen = m_Target->AddPen(PS_SOLID, 1, m_lColour);
}

RECT CSpace::ViewPort() const { return m_ViewPort; }

void CSpace::SetViewPort(const RECT& ViewPort)
{
    m_ViewPort = ViewPort;
    ProjectAll();
}

void CSpace::SetCamera(bool On, double ElevationDegrees, double AzimuthDegrees)
{
    m_bCamera = On;
    if (On) {
        m_dElevation = ElevationDegrees;
        m_dAzimuth = AzimuthDegrees;
        double sinE, cosE, sinA, cosA;
        SinCosDegrees(ElevationDegrees, sinE, cosE);
        SinCosDegrees(AzimuthDegrees, sinA, cosA);
        // Right, then up, then the depth -e (see the header).
        m_Plane[0] = -sinA;
        m_Plane[1] = 0;
        m_Plane[2] = cosA;
        m_Plane[3] = -sinE * cosA;
        m_Plane[4] = cosE;
        m_Plane[5] = -sinE * sinA;
        m_Depth[0] = -cosE * cosA;
        m_Depth[1] = -sinE;
        m_Depth[2] = -cosE * sinA;
    }
    ProjectAll();
}

void CSpace::Clear()
{
    m_Slots.clear();
    m_Slots.resize(kGrowth + 1);
}

void CSpace::Create3DSpace(std::shared_ptr<CDraw> Target, OLE_COLOR WireColour)
{
    if (!Target)
        throw RaisedError::MissingObject(kSource);
    m_Target = std::move(Target);
    modTransform::BuildTrigTables();
    m_lColour = WireColour;
    m_hPen = m_Target->AddPen(PS_SOLID, 1, m_lColour);
    m_ViewPort = RECT{-10, 10, 10, -10};
    m_dAngle = 2.5;
    m_lWidth = m_Target->Width();
    m_lHeight = m_Target->Height();
}

void CSpace::SetSize(int32_t Width, int32_t Height)
{
    m_lWidth = Width;
    m_lHeight = Height;
    ProjectAll();
}

HANDLE CSpace::FindFreeSlot()
{
    for (size_t i = 0; i < m_Slots.size(); ++i)
        if (!m_Slots[i].InUse)
            return static_cast<HANDLE>(i);
    const auto first = static_cast<HANDLE>(m_Slots.size());
    m_Slots.resize(m_Slots.size() + kGrowth);
    return first;
}

HANDLE CSpace::Add(const std::vector<POINT3D>& TriangleStrip) { return Add(std::vector<POINT3D>(TriangleStrip)); }

HANDLE CSpace::Add(std::vector<POINT3D>&& TriangleStrip)
{
    if (TriangleStrip.empty())
        throw RaisedError::Range(kSource);
    // Projected before a slot is taken: a strip that cannot be projected leaves the store as
    // it was, since the caller gets no handle for it.
    StripSlot strip;
    strip.Vertices = std::move(TriangleStrip);
    ProjectStrip(strip);
    strip.InUse = true;
    const HANDLE index = FindFreeSlot();
    m_Slots[index] = std::move(strip);
    return index;
}

void CSpace::Remove(HANDLE Index)
{
    if (Index < 0)
        throw RaisedError::Range(kSource);
    if (static_cast<size_t>(Index) >= m_Slots.size())
        return;
    m_Slots[Index] = StripSlot{};
}

void CSpace::Render()
{
    if (!m_Target)
        throw RaisedError::MissingObject(kSource);
    m_Target->SetPen(m_hPen);
    const std::shared_ptr<CDrawingObjects> drawing = m_Target->Drawing();
    for (const StripSlot& slot : m_Slots)
        if (slot.InUse)
            drawing->Polyline(slot.Points);
}

CSpace::StripSlot& CSpace::SlotInUse(HANDLE Index)
{
    if (Index < 0 || static_cast<size_t>(Index) >= m_Slots.size() || !m_Slots[Index].InUse)
        throw RaisedError::Range(kSource);
    return m_Slots[Index];
}

void CSpace::Translate(HANDLE Index, const POINT3D& Vector)
{
    StripSlot& slot = SlotInUse(Index);
    modTransform::TranslateStrip(slot.Vertices, Vector);
    ProjectStrip(slot);
}

void CSpace::Stretch(HANDLE Index, double Factor)
{
    StripSlot& slot = SlotInUse(Index);
    modTransform::StretchStrip(slot.Vertices, Factor);
    ProjectStrip(slot);
}

void CSpace::Rotate(HANDLE Index, int32_t Alpha, int32_t Beta, int32_t Gamma)
{
    StripSlot& slot = SlotInUse(Index);
    modTransform::RotateStrip(slot.Vertices, Alpha, Beta, Gamma);
    ProjectStrip(slot);
}

void CSpace::ProjectStrip(StripSlot& Slot) const
{
    if (m_bCamera)
        ProjectVerticesByCamera(Slot.Vertices, m_Plane, m_ViewPort, m_lWidth, m_lHeight, Slot.Points);
    else
        ProjectVertices(Slot.Vertices, m_ViewPort, m_dAngle, m_lWidth, m_lHeight, Slot.Points);
}

// The camera's projection: a vertex's place in the picture plane, (p . right, p . up), mapped
// onto the surface as the oblique path maps its plane z = 0, with the same rounding and the
// same failures (error 11 or 6 from the view port, 6 for a point off the 32-bit range).
void CSpace::ProjectAll()
{
    for (StripSlot& slot : m_Slots)
        if (slot.InUse)
            ProjectStrip(slot);
}

int32_t CSpace::HighestSlot() const { return static_cast<int32_t>(m_Slots.size()) - 1; }

bool CSpace::InUse(HANDLE Index) const
{
    return Index >= 0 && static_cast<size_t>(Index) < m_Slots.size() && m_Slots[Index].InUse;
}

const std::vector<POINT3D>& CSpace::Vertices(HANDLE Index) const
{
    static const std::vector<POINT3D> none;
    if (Index < 0 || static_cast<size_t>(Index) >= m_Slots.size())
        return none;
    return m_Slots[Index].Vertices;
}

const std::vector<POINTAPI>& CSpace::Points(HANDLE Index) const
{
    static const std::vector<POINTAPI> none;
    if (Index < 0 || static_cast<size_t>(Index) >= m_Slots.size())
        return none;
    return m_Slots[Index].Points;
}

std::vector<POINTAPI> CSpace::Project(const std::vector<POINT3D>& Vertices) const
{
    return Project(Vertices, m_ViewPort, m_lWidth, m_lHeight);
}

std::vector<POINTAPI> CSpace::Project(const std::vector<POINT3D>& Vertices, const RECT& ViewPort, int32_t Width,
                                      int32_t Height) const
{
    std::vector<POINTAPI> points;
    if (m_bCamera)
        ProjectVerticesByCamera(Vertices, m_Plane, ViewPort, Width, Height, points);
    else
        ProjectVertices(Vertices, ViewPort, m_dAngle, Width, Height, points);
    return points;
}

HANDLE CSpace::Pen() const { return m_hPen; }

}  // namespace vellumkit
