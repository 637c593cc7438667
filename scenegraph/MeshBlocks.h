#pragma once

#include <cstdint>

// Appending one source mesh's tables, moved by a placement, as a block of a merged mesh: merged objects and
// combined instances keep one index addressing every table, so each block holds exactly as many entries of each
// table as the source has vertices.
namespace Morvek
{

class CMorvek3DVectorsTable;
class CMorvek3DVertex;
class CMorvekMatrix;
class CMorvekPolygonsTable;
class CMorvekTextureCoordinatesTable;

// Appends exactly count vectors of source to target, each moved by matrix as a point unless that is null: past
// the end of source (or without one) each is padding, unmoved. Each value is copied out of At before the next At.
void AppendVectors(CMorvek3DVectorsTable& target, const CMorvek3DVectorsTable* source, std::uint64_t count,
                   const CMorvekMatrix* matrix, const CMorvek3DVertex& padding);
// The matrix that moves normals as the matrix moves points: the inverse transpose of its linear part (the
// translation, as part of it, would make the lengths of the moved normals depend on their directions).
CMorvekMatrix NormalMatrix(const CMorvekMatrix& matrix);
// Appends exactly count normals of source turned as directions by the placement (the inverse transpose of its
// linear part, negated for a mirroring placement) and of unit length again; a singular placement leaves them as
// they are. Past the end of source each is (0, 0, 1).
void AppendNormals(CMorvek3DVectorsTable& target, const CMorvek3DVectorsTable* source, std::uint64_t count,
                   const CMorvekMatrix& placement);
// Appends exactly count coordinates of source (none for null), then (0, 0) for each one it lacks.
void AppendCoordinates(CMorvekTextureCoordinatesTable& target, const CMorvekTextureCoordinatesTable* source,
                       std::uint64_t count);
// Appends every polygon of source with its corners raised by offset, single-sided and with material slots 0.
void AppendPolygons(CMorvekPolygonsTable& target, const CMorvekPolygonsTable& source, std::uint64_t offset);

} // namespace Morvek
