#pragma once

#include "foundation/CMorvekPoint3.h"
#include "foundation/MorvekExport.h"
#include "geometry/Float2.h"
#include "geometry/Float3.h"
#include "geometry/MappingFrame.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace Morvek::Mesh
{

class MeshTransform;

// The bounds of a mapping's box along one of its axes.
struct MappingInterval
{
    double min = -1.0;
    double max = 1.0;
};

// A texture mapping: how a position (and, for some kinds, its normal) becomes a texture coordinate. Every kind but
// the surface-parameter one first maps the positions by its point transform, which carries the mapping's box onto
// the cube [-1, 1]^3 of its frame; a box length of exactly 0 counts as 2. Results are rounded to float.
//
// - Plane: u = 0.5 r.x + 0.5, v = 0.5 r.y + 0.5; normals take no part.
// - Box: each vertex belongs to one side of the box, chosen by its normal and else by its position (see Evaluate),
//   and takes the coordinates of that side (see SideCoordinates).
// - Cylinder: u runs once around the Z axis counter-clockwise from +X, v along it; a capped cylinder maps what lies
//   beyond its ends, or faces along the axis near them, onto the caps, planar.
// - Sphere: u is the longitude from +X, v the latitude from the south pole.
// - Surface parameters: a mesh without surface parameters gives (0, 0) everywhere.
class MORVEK_EXPORT TextureMapping
{
public:
    enum class Kind
    {
        kPlane,
        kBox,
        kCylinder,
        kSphere,
        kSurfaceParameters,
    };

    // The side numbers of a box mapping.
    static constexpr int kSideXMinus = 1;
    static constexpr int kSideXPlus = 2;
    static constexpr int kSideYMinus = 3;
    static constexpr int kSideYPlus = 4;
    static constexpr int kSideZMinus = 5;
    static constexpr int kSideZPlus = 6;

    // The default mapping: the plane mapping of the world frame with the box [-1, 1]^3, which takes the raw
    // coordinates (u = 0.5 x + 0.5, v = 0.5 y + 0.5) and gives side 1 to every vertex. A mapping whose set-up
    // failed stays as it was.
    TextureMapping();
    virtual ~TextureMapping();

    // The mapping of the frame's plane, or of its box (capped or not: whether the ends along Z are sides of their
    // own), with these bounds along its axes. Never fails: the frame is valid by construction.
    void SetPlaneMapping(const MappingFrame& frame, MappingInterval dx, MappingInterval dy, MappingInterval dz);
    void SetBoxMapping(const MappingFrame& frame, MappingInterval dx, MappingInterval dy, MappingInterval dz,
                       bool capped);
    // The cylinder about the Z axis through centre, of the radius (0 counts as 1) and spanning height/2 either
    // side of the centre. False, mapping unchanged, when a value is not finite.
    bool SetCylinderMapping(const CMorvekPoint3& centre, double radius, double height, bool capped);
    // The sphere about centre in the world frame; a negative radius mirrors it. False, mapping unchanged, when a
    // value is not finite.
    bool SetSphereMapping(const CMorvekPoint3& centre, double radius);
    void SetSurfaceParameterMapping();

    Kind MappingKind() const { return m_kind; }
    bool IsCapped() const { return m_capped; }
    // Whether Evaluate reads normals: the box and the capped cylinder do.
    bool UsesNormals() const { return m_kind == Kind::kBox || (m_kind == Kind::kCylinder && m_capped); }

    // The point transform: the mapping's box onto [-1, 1]^3.
    CMorvekPoint3 MapPoint(const CMorvekPoint3& point) const;
    // The normal transform: each component along an axis scaled by half the box's length along it, so that a
    // dominant direction is judged in the cube.
    CMorvekPoint3 MapNormal(const CMorvekPoint3& normal) const;

    // Writes the texture coordinate of positions[i] to out[i] for every position out has room for, after moving it
    // (and its normal) by the mesh transform. normals holds one normal per position or is empty (another count
    // counts as empty); only the box and the capped cylinder read them. sides, when it has room for every position
    // evaluated, receives for each its box side (1 to 6) under a box mapping and 1 under any other.
    void Evaluate(std::span<Float2> out, std::span<std::uint8_t> sides, std::span<const Float3> positions,
                  std::span<const Float3> normals, const MeshTransform& transform) const;

protected:
    // The side's coordinates (s, t) of a point r mapped into the cube, before they become u = 0.5 s + 0.5 and
    // v = 0.5 t + 0.5: side 1 (-r.y, r.z), 2 (r.y, r.z), 3 (r.x, r.z), 4 (-r.x, r.z), 5 (-r.x, r.y), 6 (r.x, r.y),
    // any other (r.x, r.y).
    static void SideCoordinates(const CMorvekPoint3& r, int side, double& s, double& t);

private:
    friend class MappingLanes;

    // Evaluate with the box, cylinder-wall and sphere loops on lanes of this width (see MappingLanes), or a vertex at
    // a time. The lanes keep their place by the million-triangle soup's mappings, repairs included: box, cylinder
    // and sphere take 35, 44 and 63 ms on AVX2 lanes and 29, 32 and 47 ms on AVX-512 ones, against 62, 86 and 127
    // ms a vertex at a time (BM_Morvek_BoxMapping, BM_Morvek_CylinderMapping, BM_Morvek_SphereMapping).
    void EvaluateOnLanes(std::size_t width, std::span<Float2> out, std::span<std::uint8_t> sides,
                         std::span<const Float3> positions, std::span<const Float3> normals,
                         const MeshTransform& transform) const;

    // Sets the point and normal transforms of a box with these bounds along the frame's axes.
    void SetBox(const MappingFrame& frame, MappingInterval dx, MappingInterval dy, MappingInterval dz);

    Kind m_kind;
    bool m_capped;
    // Rows of the point transform (three coefficients and the offset) and of the normal transform.
    double m_point[3][4];
    double m_normal[3][3];
};

} // namespace Morvek::Mesh
