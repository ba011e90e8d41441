#include "vellumkit/modTransform.h"

#include <cmath>

#include "vellumkit/RaisedError.h"

namespace vellumkit::modTransform {

namespace {

constexpr const char* kSource = "modTransform";

struct TrigTables {
    double cosine[360];
    double sine[360];
    bool built = false;
};

// One copy per thread that uses the library.
thread_local TrigTables t_Tables;

const TrigTables& Tables()
{
    BuildTrigTables();
    return t_Tables;
}

void RequireVertices(std::span<POINT3D> vertices)
{
    if (vertices.empty())
        throw RaisedError::Range(kSource);
}

// The rotation step for one reduced angle; 0 skips, a negative one fails.
int32_t StepAngle(int32_t angle, std::span<POINT3D> vertices)
{
    const int32_t reduced = angle % 360;  // the remainder keeps the angle's sign
    if (reduced == 0)
        return 0;
    RequireVertices(vertices);
    if (reduced < 0)
        throw RaisedError::Range(kSource);
    return reduced;
}

}  // namespace

void BuildTrigTables()
{
    TrigTables& t = t_Tables;
    if (t.built)
        return;
    for (int i = 0; i < 360; ++i) {
        const double angle = i * k;
        t.cosine[i] = std::cos(angle);
        t.sine[i] = std::sin(angle);
    }
    t.built = true;
}

double Cosine(int32_t Degree) { return Tables().cosine[((Degree % 360) + 360) % 360]; }
double Sine(int32_t Degree) { return Tables().sine[((Degree % 360) + 360) % 360]; }

void TranslateStrip(std::span<POINT3D> Vertices, const POINT3D& Vector)
{
    RequireVertices(Vertices);
    for (POINT3D& v : Vertices) {
        const double x = v.x + Vector.x, y = v.y + Vector.y, z = v.z + Vector.z;
        if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z))
            throw RaisedError::Overflow(kSource);
        v = POINT3D{x, y, z};
    }
}

void StretchStrip(std::span<POINT3D> Vertices, double Factor)
{
    RequireVertices(Vertices);
    for (POINT3D& v : Vertices) {
        const double x = v.x * Factor, y = v.y * Factor, z = v.z * Factor;
        if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z))
            throw RaisedError::Overflow(kSource);
        v = POINT3D{x, y, z};
    }
}

namespace {

// Turns every vertex in the plane of its coordinates P and Q: p' = p c - q s, q' = p s + q c.
template <double POINT3D::*P, double POINT3D::*Q>
void TurnPlane(std::span<POINT3D> Vertices, double c, double s)
{
    for (POINT3D& v : Vertices) {
        const double p = v.*P, q = v.*Q;
        const double np = p * c - q * s;
        const double nq = p * s + q * c;
        if (!std::isfinite(np) || !std::isfinite(nq))
            throw RaisedError::Overflow(kSource);
        v.*P = np;
        v.*Q = nq;
    }
}

}  // namespace

void RotateStrip(std::span<POINT3D> Vertices, int32_t Alpha, int32_t Beta, int32_t Gamma)
{
    const TrigTables& t = Tables();
    // About x the plane is (y, z), about y it is (z, x), about z it is (x, y).
    if (const int32_t a = StepAngle(Alpha, Vertices))
        TurnPlane<&POINT3D::y, &POINT3D::z>(Vertices, t.cosine[a], t.sine[a]);
    if (const int32_t b = StepAngle(Beta, Vertices))
        TurnPlane<&POINT3D::z, &POINT3D::x>(Vertices, t.cosine[b], t.sine[b]);
    if (const int32_t g = StepAngle(Gamma, Vertices))
        TurnPlane<&POINT3D::x, &POINT3D::y>(Vertices, t.cosine[g], t.sine[g]);
}

}  // namespace vellumkit::modTransform
