#pragma once

#include "foundation/CMorvekPoint3.h"
#include "foundation/CMorvekXform.h"
#include "foundation/MorvekExport.h"

namespace Morvek::Mesh
{

// A transform applied to a mesh's vertices before a mapping evaluates them: positions move as points (the upper
// three rows divided by |w| of the bottom row, a w within 1e-9 of 0 counting as 1) and normals by the inverse
// transpose of the linear part, so that they stay perpendicular to the moved surface. A matrix within 1e-9 of the
// identity is the identity.
class MORVEK_EXPORT MeshTransform
{
public:
    // The identity.
    MeshTransform();
    explicit MeshTransform(const CMorvekXform& xform);

    bool IsIdentity() const { return m_identity; }
    // The bottom row is exactly (0, 0, 0, 1): positions move without a division.
    bool IsAffine() const { return m_affine; }
    const CMorvekXform& Xform() const { return m_xform; }
    // The linear part's inverse transpose, which moves normals.
    const CMorvekXform& NormalXform() const { return m_normal_xform; }

    CMorvekPoint3 Point(const CMorvekPoint3& point) const;
    CMorvekPoint3 Normal(const CMorvekPoint3& normal) const;

private:
    CMorvekXform m_xform;
    CMorvekXform m_normal_xform;
    bool m_identity;
    bool m_affine;
};

} // namespace Morvek::Mesh
