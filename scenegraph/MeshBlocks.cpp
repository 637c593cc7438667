#include "scenegraph/MeshBlocks.h"

#include "foundation/CMorvek3DVertex.h"
#include "foundation/CMorvekMatrix.h"
#include "foundation/CMorvekTextureCoordinate.h"
#include "geometry/CMorvek3DPolygon.h"
#include "geometry/CMorvek3DVectorsTable.h"
#include "geometry/CMorvekPolygonsTable.h"
#include "geometry/CMorvekTextureCoordinatesTable.h"

#include <algorithm>
#include <cmath>

namespace Morvek
{

namespace
{

// Below this a placement squashes space flat and has no normals to give.
constexpr double kSingularDeterminant = 1e-12;

double LinearDeterminant(const CMorvekMatrix& m)
{
    return m.M(0, 0) * (m.M(1, 1) * m.M(2, 2) - m.M(1, 2) * m.M(2, 1)) -
           m.M(0, 1) * (m.M(1, 0) * m.M(2, 2) - m.M(1, 2) * m.M(2, 0)) +
           m.M(0, 2) * (m.M(1, 0) * m.M(2, 1) - m.M(1, 1) * m.M(2, 0));
}

} // namespace

CMorvekMatrix NormalMatrix(const CMorvekMatrix& matrix)
{
    CMorvekMatrix linear = matrix;
    for (int row = 0; row < 3; ++row)
    {
        linear.M(row, 3) = 0;
    }
    for (int column = 0; column < 4; ++column)
    {
        linear.M(3, column) = column == 3 ? 1 : 0;
    }
    return linear.Inverse().Transpose();
}

void AppendVectors(CMorvek3DVectorsTable& target, const CMorvek3DVectorsTable* source, std::uint64_t count,
                   const CMorvekMatrix* matrix, const CMorvek3DVertex& padding)
{
    const std::uint64_t available = source != nullptr ? std::min(source->Size(), count) : 0;
    for (std::uint64_t k = 0; k < available; ++k)
    {
        CMorvek3DVertex vector = *source->At(k);
        if (matrix != nullptr)
        {
            vector.ModifyByTransform(*matrix);
        }
        target.PushBack(vector.X(), vector.Y(), vector.Z());
    }
    for (std::uint64_t k = available; k < count; ++k)
    {
        target.PushBack(padding.X(), padding.Y(), padding.Z());
    }
}

void AppendNormals(CMorvek3DVectorsTable& target, const CMorvek3DVectorsTable* source, std::uint64_t count,
                   const CMorvekMatrix& placement)
{
    const CMorvek3DVertex padding(0, 0, 1);
    const double determinant = LinearDeterminant(placement);
    if (std::abs(determinant) < kSingularDeterminant || placement.IsIdentity())
    {
        AppendVectors(target, source, count, nullptr, padding);
        return;
    }
    CMorvekMatrix turn = NormalMatrix(placement);
    if (determinant < 0)
    {
        // A mirror turns the faces inside out; their normals keep pointing outwards.
        for (int k = 0; k < 12; ++k)
        {
            turn.M(k) = -turn.M(k);
        }
    }
    const std::uint64_t available = source != nullptr ? std::min(source->Size(), count) : 0;
    for (std::uint64_t k = 0; k < available; ++k)
    {
        const CMorvek3DVertex* normal = source->At(k);
        const double x = normal->X();
        const double y = normal->Y();
        const double z = normal->Z();
        CMorvek3DVertex turned(turn.M(0, 0) * x + turn.M(0, 1) * y + turn.M(0, 2) * z,
                               turn.M(1, 0) * x + turn.M(1, 1) * y + turn.M(1, 2) * z,
                               turn.M(2, 0) * x + turn.M(2, 1) * y + turn.M(2, 2) * z);
        if (turned.Length2() > 0)
        {
            turned.Normalize();
        }
        target.PushBack(turned.X(), turned.Y(), turned.Z());
    }
    for (std::uint64_t k = available; k < count; ++k)
    {
        target.PushBack(padding.X(), padding.Y(), padding.Z());
    }
}

void AppendCoordinates(CMorvekTextureCoordinatesTable& target, const CMorvekTextureCoordinatesTable* source,
                       std::uint64_t count)
{
    const std::uint64_t available = source != nullptr ? std::min(source->Size(), count) : 0;
    for (std::uint64_t k = 0; k < available; ++k)
    {
        const CMorvekTextureCoordinate coordinate = *source->At(k);
        target.PushBack(coordinate.U(), coordinate.V());
    }
    for (std::uint64_t k = available; k < count; ++k)
    {
        target.PushBack(0, 0);
    }
}

void AppendPolygons(CMorvekPolygonsTable& target, const CMorvekPolygonsTable& source, std::uint64_t offset)
{
    const std::uint32_t count = source.Size();
    for (std::uint32_t p = 0; p < count; ++p)
    {
        CMorvek3DPolygon* polygon = target.AddPolygon(false, 0, 0);
        for (const std::uint32_t corner : source.At(p)->Corners())
        {
            polygon->AddCorner(static_cast<int>(corner + offset));
        }
    }
}

} // namespace Morvek
