#pragma once

#include "foundation/CMorvekPoint3.h"
#include "foundation/MorvekExport.h"

#include <cmath>

namespace Morvek
{

// A 4x4 transform of doubles, m[row][column], acting on column vectors: the arithmetic under CMorvekMatrix
// (products, inverse, transpose, determinant and the general rotations).
class MORVEK_EXPORT CMorvekXform
{
public:
    // The identity. Inline: every scene node holds a matrix.
    CMorvekXform() : m{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}} {}

    // True when every diagonal element lies within tolerance of 1 and every other element within tolerance of 0,
    // bounds included.
    bool IsIdentity(double tolerance) const;

    // The pure translation by (x, y, z): the identity with that last column.
    static CMorvekXform Translation(double x, double y, double z);

    // Rotation by angle (radians, right-handed) about the axis through the origin. The axis is unitized; a zero
    // axis gives the identity.
    static CMorvekXform Rotation(double angle, CMorvekPoint3 axis);

    // The minimal rotation about the origin that turns direction from onto direction to. Each direction is unitized
    // when its length is not 1 within 1.490116119385e-8. Parallel directions give the identity, opposite ones a half
    // turn about a unit vector perpendicular to from; a zero direction gives the identity.
    static CMorvekXform Rotation(CMorvekPoint3 from, CMorvekPoint3 to);

    // The product this * other (other applied first).
    CMorvekXform operator*(const CMorvekXform& other) const;

    CMorvekXform Transpose() const;

    double Determinant() const;

    // The inverse by Gauss-Jordan elimination with full pivoting. A singular matrix gives a finite partial result:
    // the elimination stops at the first pivot that is 0 (or whose reciprocal is not finite), and the rows of the
    // result that belong to the columns never reached are 0. So the inverse of diag(2, 0, 1, 1) is
    // diag(0.5, 0, 1, 1). invertible, when given, tells whether every pivot was used.
    CMorvekXform Inverse(bool* invertible = nullptr) const;

    // The point transformed with its homogeneous coordinate 1, without any division; w receives the fourth row.
    CMorvekPoint3 MultiplyPoint(const CMorvekPoint3& point, double& w) const
    {
        w = m[3][0] * point.x + m[3][1] * point.y + m[3][2] * point.z + m[3][3];
        return {m[0][0] * point.x + m[0][1] * point.y + m[0][2] * point.z + m[0][3],
                m[1][0] * point.x + m[1][1] * point.y + m[1][2] * point.z + m[1][3],
                m[2][0] * point.x + m[2][1] * point.y + m[2][2] * point.z + m[2][3]};
    }
    // The point transformed, divided by |w| of the bottom row; a w within 1e-9 of 0 counts as 1. Inline, as whole
    // meshes move through it.
    CMorvekPoint3 TransformPoint(const CMorvekPoint3& point) const
    {
        constexpr double kWZeroTolerance = 1e-9;
        double w = 0.0;
        const CMorvekPoint3 result = MultiplyPoint(point, w);
        if (w == 1.0)
        {
            // Dividing by 1 changes nothing: an affine transform needs no division.
            return result;
        }
        if (w > -kWZeroTolerance && w < kWZeroTolerance)
        {
            w = 1.0;
        }
        w = std::fabs(w);
        return {result.x / w, result.y / w, result.z / w};
    }

    double m[4][4];
};

} // namespace Morvek
