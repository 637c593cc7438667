/*
 * Builds one block of a merged mesh by copying a source's vertices, normals, texture coordinates
 * and polygons onto the ends of the target tables. VectorValues, CoordinateValues and
 * PolygonValues first read the source tables into plain arrays, which the Append functions then
 * write out, once for each placement. Vectors, normals and coordinates are cut or padded to the
 * count the caller passes, so a block using the same count for all three keeps one index valid
 * across them. Normals go through the inverse transpose of the placement, points through the
 * placement itself.
 */
#include "scenegraph/MeshBlocks.h"

#include "foundation/CMorvek3DVertex.h"
#include "foundation/CMorvekMatrix.h"
#include "foundation/CMorvekTextureCoordinate.h"
#include "geometry/CMorvek3DVectorsTable.h"
#include "geometry/CMorvekPolygonsTable.h"
#include "geometry/CMorvekTextureCoordinatesTable.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <utility>

namespace Morvek
{

namespace
{

// Below this a placement squashes space flat and has no normals to give.
constexpr double kSingularDeterminant = 1e-12;

// Padding goes into the tables through a buffer of this many, so that each block reaches its table in a few calls.
constexpr std::size_t kBufferedValues = 3 * 256;

// Expands along the first row of the upper left 3x3 part, so the translation plays no role.
// Scaling by 2, 3 and 4 gives 24; mirroring one axis gives -1, the sign AppendNormals tests.
double LinearDeterminant(const CMorvekMatrix& m)
{
    return m.M(0, 0) * (m.M(1, 1) * m.M(2, 2) - m.M(1, 2) * m.M(2, 1)) -
           m.M(0, 1) * (m.M(1, 0) * m.M(2, 2) - m.M(1, 2) * m.M(2, 0)) +
           m.M(0, 2) * (m.M(1, 0) * m.M(2, 1) - m.M(1, 1) * m.M(2, 0));
}

// Appends count copies of the element's values (a triple or a pair) through the buffer.
template <class Table> void AppendRepeated(Table& target, std::span<const double> element, std::uint64_t count)
{
    if (count == 0)
    {
        return;
    }
    std::array<double, kBufferedValues> buffer;
    // 768 values hold 256 whole triples or 384 whole pairs, so no element is split between two
    // calls.
    const std::size_t per_buffer = buffer.size() / element.size();
    for (std::size_t k = 0; k < per_buffer; ++k)
    {
        std::copy(element.begin(), element.end(), buffer.begin() + std::ptrdiff_t(k * element.size()));
    }
    for (std::uint64_t done = 0; done < count; done += per_buffer)
    {
        const std::uint64_t now = std::min<std::uint64_t>(per_buffer, count - done);
        target.PushBackValues(std::span<const double>(buffer).first(now * element.size()));
    }
}

// The values of the first count elements of source (fewer when it has fewer, none for null), each appended by
// take before the next At.
template <class Table, class Take>
std::vector<double> ValuesOf(const Table* source, std::uint64_t count, std::size_t per_element, Take take)
{
    // A null source counts as empty, and the smaller of size and count keeps At within the table.
    const std::uint64_t available = source != nullptr ? std::min(source->Size(), count) : 0;
    std::vector<double> values;
    values.reserve(per_element * available);
    for (std::uint64_t k = 0; k < available; ++k)
    {
        take(*source->At(k), values);
    }
    return values;
}

} // namespace

std::vector<double> VectorValues(const CMorvek3DVectorsTable* source, std::uint64_t count)
{
    return ValuesOf(source, count, 3,
                    [](const CMorvek3DVertex& vector, std::vector<double>& values) {
                        values.insert(values.end(), {vector.X(), vector.Y(), vector.Z()});
                    });
}

std::vector<double> CoordinateValues(const CMorvekTextureCoordinatesTable* source, std::uint64_t count)
{
    return ValuesOf(source, count, 2,
                    [](const CMorvekTextureCoordinate& coordinate, std::vector<double>& values) {
                        values.insert(values.end(), {coordinate.U(), coordinate.V()});
                    });
}

std::vector<CMorvek3DPolygon> PolygonValues(const CMorvekPolygonsTable& source)
{
    const std::uint32_t count = source.Size();
    std::vector<CMorvek3DPolygon> polygons(count);
    for (std::uint32_t p = 0; p < count; ++p)
    {
        for (const std::uint32_t corner : std::as_const(source.PolygonAt(p)).Corners())
        {
            polygons[p].AddCorner(static_cast<int>(corner));
        }
    }
    return polygons;
}

CMorvekMatrix NormalMatrix(const CMorvekMatrix& matrix)
{
    CMorvekMatrix linear = matrix;
    for (int row = 0; row < 3; ++row)
    {
        linear.M(row, 3) = 0;
    }
    for (int column = 0; column < 4; ++column)
    {
        // With the bottom row reset to 0, 0, 0, 1 as well, the inverse depends on the 3x3 part
        // alone.
        linear.M(3, column) = column == 3 ? 1 : 0;
    }
    // Scaling x by 2 gives a factor of 0.5 here: the normal direction (1, 1, 0) becomes (0.5, 1,
    // 0), still at right angles to the surface, whose tangent (1, -1, 0) became (2, -1, 0).
    return linear.Inverse().Transpose();
}

void AppendVectors(CMorvek3DVectorsTable& target, std::span<const double> values, std::uint64_t count,
                   const CMorvekMatrix* matrix, const CMorvekPoint3& padding)
{
    // Whole triples only, and at most count of them, so count - available below cannot wrap
    // around: 5 triples for a count of 8 leave 3 to pad.
    const std::uint64_t available = std::min<std::uint64_t>(values.size() / 3, count);
    const std::span<const double> moved = values.first(3 * available);
    if (matrix == nullptr || matrix->IsIdentity())
    {
        target.PushBackValues(moved);
    }
    else
    {
        const CMorvekXform& xform = matrix->Xform();
        target.PushBackMoved(moved, [&xform](const CMorvekPoint3& point) { return xform.TransformPoint(point); });
    }
    const double element[] = {padding.x, padding.y, padding.z};
    AppendRepeated(target, element, count - available);
}

void AppendNormals(CMorvek3DVectorsTable& target, std::span<const double> values, std::uint64_t count,
                   const CMorvekMatrix& placement)
{
    const CMorvekPoint3 padding{0, 0, 1};
    const double determinant = LinearDeterminant(placement);
    // A null matrix makes AppendVectors copy the normals as they are, without bringing them to
    // unit length. The singular case has to leave here, before NormalMatrix inverts the placement.
    if (std::abs(determinant) < kSingularDeterminant || placement.IsIdentity())
    {
        AppendVectors(target, values, count, nullptr, padding);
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
    const std::uint64_t available = std::min<std::uint64_t>(values.size() / 3, count);
    // The faces of a flat region share one normal: a run of normals equal bit for bit is turned once.
    CMorvekPoint3 source;
    CMorvekPoint3 result;
    // Until the first normal has been turned, source and result hold nothing to reuse.
    bool turnedOne = false;
    target.PushBackMoved(values.first(3 * available),
                         [&](const CMorvekPoint3& normal)
                         {
                             // Comparing bits errs only towards extra work: 0.0 and -0.0 count as
                             // different and are turned again.
                             if (turnedOne && std::memcmp(&normal, &source, sizeof(normal)) == 0)
                             {
                                 return result;
                             }
                             const CMorvekPoint3 turned{
                                 turn.M(0, 0) * normal.x + turn.M(0, 1) * normal.y + turn.M(0, 2) * normal.z,
                                 turn.M(1, 0) * normal.x + turn.M(1, 1) * normal.y + turn.M(1, 2) * normal.z,
                                 turn.M(2, 0) * normal.x + turn.M(2, 1) * normal.y + turn.M(2, 2) * normal.z};
                             source = normal;
                             // A zero vector has no direction and is kept as it is, since bringing
                             // it to unit length would divide by zero.
                             result = turned.LengthSquared() > 0 ? CMorvek3DVertex::Normalized(turned) : turned;
                             turnedOne = true;
                             return result;
                         });
    const double element[] = {padding.x, padding.y, padding.z};
    AppendRepeated(target, element, count - available);
}

void AppendCoordinates(CMorvekTextureCoordinatesTable& target, std::span<const double> values, std::uint64_t count)
{
    const std::uint64_t available = std::min<std::uint64_t>(values.size() / 2, count);
    target.PushBackValues(values.first(2 * available));
    const double element[] = {0, 0};
    AppendRepeated(target, element, count - available);
}

void AppendPolygons(CMorvekPolygonsTable& target, std::span<const CMorvek3DPolygon> polygons, std::uint64_t offset)
{
    // With an offset of 100 a corner 2 becomes 102. The table takes the offset in 32 bits, so it
    // must fit in that.
    target.PushBackPolygons(polygons, static_cast<std::uint32_t>(offset));
}

} // namespace Morvek
