/*
 * Moves points and normals by a matrix that the constructor classifies once, so that Point and
 * Normal can return early or skip the division by w.
 */
#include "geometry/MeshTransform.h"

#include <cmath>

namespace Morvek::Mesh
{

namespace
{

constexpr double kIdentityTolerance = 1e-9;
constexpr double kWZeroTolerance = 1e-9;

} // namespace

MeshTransform::MeshTransform() : m_identity(true), m_affine(true) {}

MeshTransform::MeshTransform(const CMorvekXform& xform)
    : m_xform(xform), m_identity(xform.IsIdentity(kIdentityTolerance)),
      m_affine(xform.m[3][0] == 0.0 && xform.m[3][1] == 0.0 && xform.m[3][2] == 0.0 && xform.m[3][3] == 1.0)
{
    // A near-identity matrix is replaced by the exact one, so Xform() agrees with Point and
    // Normal, which return their input. Its bottom row may be slightly off, hence m_affine is set
    // again.
    if (m_identity)
    {
        m_xform = CMorvekXform();
        m_affine = true;
        return;
    }
    // The translation and the bottom row take no part in moving a direction.
    CMorvekXform linear;
    for (int row = 0; row < 3; ++row)
    {
        for (int column = 0; column < 3; ++column)
        {
            linear.m[row][column] = xform.m[row][column];
        }
    }
    // A scale of 2 along x becomes 0.5 here, so Normal's results are not of unit length in
    // general.
    m_normal_xform = linear.Inverse().Transpose();
}

CMorvekPoint3 MeshTransform::Point(const CMorvekPoint3& point) const
{
    if (m_identity)
    {
        return point;
    }
    double w = 1.0;
    const CMorvekPoint3 moved = m_xform.MultiplyPoint(point, w);
    if (m_affine)
    {
        return moved;
    }
    // The magnitude keeps signs: w = -2 halves the coordinates without mirroring them, and w =
    // 1e-10 leaves them undivided.
    w = std::fabs(w) < kWZeroTolerance ? 1.0 : std::fabs(w);
    return {moved.x / w, moved.y / w, moved.z / w};
}

CMorvekPoint3 MeshTransform::Normal(const CMorvekPoint3& normal) const
{
    if (m_identity)
    {
        return normal;
    }
    const double(&n)[4][4] = m_normal_xform.m;
    return {n[0][0] * normal.x + n[0][1] * normal.y + n[0][2] * normal.z,
            n[1][0] * normal.x + n[1][1] * normal.y + n[1][2] * normal.z,
            n[2][0] * normal.x + n[2][1] * normal.y + n[2][2] * normal.z};
}

} // namespace Morvek::Mesh
