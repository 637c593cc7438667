#pragma once

#include "foundation/CMorvekPoint3.h"
#include "foundation/MorvekExport.h"
#include "geometry/TextureMapping.h"

namespace Morvek
{

// The mapping that box texture coordinates are generated with: the project's texture mapping, which can also give a
// point's coordinates on a side other than its own, as the box repair needs for a polygon whose corners lie on
// different sides.
class MORVEK_EXPORT CMorvekONTextureMapping : public Mesh::TextureMapping
{
public:
    CMorvekONTextureMapping();
    ~CMorvekONTextureMapping() override;

    // Writes to result the texture coordinate of point on the side (1 to 6; any other number maps as the plane):
    // (0.5 s + 0.5, 0.5 t + 0.5, 0), with (s, t) the side's coordinates of the point mapped into the mapping's
    // cube. The normal takes no part.
    void EvaluateBoxSide(const CMorvekPoint3& point, const CMorvekPoint3& normal, CMorvekPoint3& result,
                         int side) const;
};

} // namespace Morvek
