// A set of triangle strips in world coordinates, moved, scaled and rotated in
// place and drawn as a wireframe on a drawing surface through an oblique
// parallel projection: depth shifts a point toward the upper right by the
// depth divided by Angle, then the world ViewPort is stretched onto the surface.
// A camera (SetCamera) may take the oblique projection's place: a parallel
// projection along the camera's line of sight, mapped onto the surface through
// the same ViewPort.
//
// Strips
// - Add copies the caller's vertices and returns the lowest free slot number;
//   the first strip of an empty store gets 0 (the value of NULL_HANDLE).
// - The store has slots 0 to 10 and grows by 10 slots at a time.
// - Points are computed when a strip or the projection changes; Render only
//   hands one polyline per strip, in slot order, to the surface.
// - Transforms work about the world origin and change the stored vertices for good.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "vellumkit/Types.h"

namespace vellumkit {

class CDraw;

class CSpace {
public:
    // Not set up: no target, Angle, ViewPort, Width and Height 0; every
    // projection fails until Create3DSpace.
    CSpace();
    // Clear, then removes its pen from the target unless the pen handle is 0.
    ~CSpace();
    CSpace(const CSpace&) = delete;
    CSpace& operator=(const CSpace&) = delete;

    double Angle() const;
    // Stores the value, then projects every strip again.
    void SetAngle(double Angle);
    OLE_COLOR Colour() const;
    // Removes the old pen (unless its handle is 0) and makes a solid one-pixel pen.
    void SetColour(OLE_COLOR Colour);
    RECT ViewPort() const;
    // Stores the value, then projects every strip again.
    void SetViewPort(const RECT& ViewPort);

    // The camera
    // - World y is up (the heights), x and z span the ground plane; the oblique
    //   projection's depth is z, away from the viewer.
    // - Azimuth turns about the vertical y axis: at azimuth 0 the camera looks from
    //   +x toward the origin, and a positive azimuth moves it from +x toward +z
    //   (at 90 it looks from +z, at -90 from -z, the oblique view's side): seen from
    //   above, with x to the right and z up the page, counter-clockwise. Elevation
    //   is the angle above the ground plane: 0 looks level, 90 straight down.
    // - These are matplotlib's azim and elev with its x, y, z as our x, z, y: the same
    //   two angles give the same picture.
    // - Toward the viewer is e = (cos E cos A, sin E, cos E sin A); a point's
    //   place in the picture plane is (p . r, p . u) with right r = (-sin A, 0, cos A)
    //   and up u = (-sin E cos A, cos E, -sin E sin A), which the ViewPort maps
    //   onto the surface as it maps the oblique projection's plane z = 0. At
    //   elevation 0, azimuth -90 the picture is the oblique one without the depth shift.
    // - The default 30, -60 is the customary view of a 3D plot: x runs to the
    //   lower right, toward the viewer, and depth z recedes to the upper right.
    // - Nothing skews: a circle of radius r in a plane whose normal makes the angle
    //   t with e projects to an ellipse with the axes r and r |cos t|.
    // On: stores the angles and projects every strip again; Off: the oblique
    // projection again (the angles stay stored). Angle is not used while the camera
    // is on, so an Angle of 0 does not fail; the ViewPort's failures stay (error
    // 11, or 6 where zero is divided by zero), and a non-finite angle fails as
    // a point off the 32-bit range does (error 6). Strips not yet projected keep
    // their old points.
    void SetCamera(bool On, double ElevationDegrees = 30, double AzimuthDegrees = -60);
    bool Camera() const { return m_bCamera; }
    double CameraElevation() const { return m_dElevation; }
    double CameraAzimuth() const { return m_dAzimuth; }
    // The depth of a point along the current view, larger = farther from the viewer:
    // the world z under the oblique projection (exactly), the distance behind the
    // picture plane through the origin, -(p . e), under the camera.
    double DepthOf(const POINT3D& Point) const
    {
        if (!m_bCamera)
            return Point.z;
        return m_Depth[0] * Point.x + m_Depth[1] * Point.y + m_Depth[2] * Point.z;
    }

    // Discards every strip; slots 0 to 10 afresh. Pen and settings stay.
    void Clear();
    // Keeps Target, builds the trig tables, makes the pen, view port
    // (-10, 10, 10, -10), Angle 2.5, and reads the target's size once.
    // A null Target fails with error 91.
    void Create3DSpace(std::shared_ptr<CDraw> Target, OLE_COLOR WireColour = 16777215);
    // Maps the view port onto Width x Height pixels from now on instead of the size
    // Create3DSpace read (a target bound again at another size, a picture drawn at
    // another size), then projects every strip again; fails as SetViewPort does.
    void SetSize(int32_t Width, int32_t Height);
    // An empty sequence fails with error 9; a strip that cannot be projected
    // fails with the projection's error. In both cases no slot is taken.
    HANDLE Add(const std::vector<POINT3D>& TriangleStrip);
    // The same, taking over the caller's vertices instead of copying them.
    HANDLE Add(std::vector<POINT3D>&& TriangleStrip);
    // Frees the slot; above the highest slot: ignored; negative: error 9.
    void Remove(HANDLE Index);
    // Selects the pen, then draws every strip in use with Polyline, slot 0 upward.
    void Render();
    // A free or unknown Index fails with error 9 and changes nothing.
    void Translate(HANDLE Index, const POINT3D& Vector);
    void Stretch(HANDLE Index, double Factor);
    // A negative angle that is not a multiple of 360 fails with error 9; the
    // rotations already applied stay and the strip is not projected again.
    void Rotate(HANDLE Index, int32_t Alpha, int32_t Beta, int32_t Gamma);

    // Inspection (for the renderer, tests and benchmarks): the highest slot
    // number, and a strip's vertices and projected points (empty for a free slot).
    int32_t HighestSlot() const;
    // Whether the slot holds a strip; false for a free slot and for any other number.
    bool InUse(HANDLE Index) const;
    // The references stay valid until the strip or its slot changes.
    const std::vector<POINT3D>& Vertices(HANDLE Index) const;
    const std::vector<POINTAPI>& Points(HANDLE Index) const;
    // The points a strip of these vertices would get in the current projection, without
    // storing it; fails as the projection of an added strip does.
    std::vector<POINTAPI> Project(const std::vector<POINT3D>& Vertices) const;
    // The same with ViewPort mapped onto Width x Height pixels (and the space's Angle).
    std::vector<POINTAPI> Project(const std::vector<POINT3D>& Vertices, const RECT& ViewPort, int32_t Width,
                                  int32_t Height) const;
    // The pen's slot in the target's pen table.
    HANDLE Pen() const;

private:
    struct StripSlot {
        std::vector<POINT3D> Vertices;
        std::vector<POINTAPI> Points;
        bool InUse = false;
    };
    HANDLE FindFreeSlot();
    StripSlot& SlotInUse(HANDLE Index);
    void ProjectStrip(StripSlot& Slot) const;
    void ProjectAll();

    std::shared_ptr<CDraw> m_Target;
    HANDLE m_hPen = 0;
    OLE_COLOR m_lColour = 0;
    double m_dAngle = 0;
    RECT m_ViewPort{0, 0, 0, 0};
    int32_t m_lWidth = 0;
    int32_t m_lHeight = 0;
    std::vector<StripSlot> m_Slots;
    bool m_bCamera = false;
    double m_dElevation = 30;
    double m_dAzimuth = -60;
    // Made by SetCamera from the angles, read only while the camera is on: the picture
    // plane's right (x, y, z) and up (x, y, z), and -e, whose dot product is a point's depth.
    std::array<double, 6> m_Plane{1, 0, 0, 0, 1, 0};
    double m_Depth[3] = {0, 0, 1};
};

}  // namespace vellumkit
