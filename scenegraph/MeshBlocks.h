#pragma once

#include "foundation/CMorvekPoint3.h"
#include "geometry/CMorvek3DPolygon.h"

#include <cstdint>
#include <span>
#include <vector>

// Appending one source mesh's tables, moved by a placement, as a block of a merged mesh: merged objects and
// combined instances keep one index addressing every table, so each block holds exactly as many entries of each
// table as the source has vertices. A source is read once into plain values, so that a block can be appended many
// times (once per placement) without going back to its tables element by element.
namespace Morvek
{

class CMorvek3DVectorsTable;
class CMorvekMatrix;
class CMorvekPolygonsTable;
class CMorvekTextureCoordinatesTable;

// The first count vectors of source (all of them when it has fewer, none for null) as x, y, z triples, each copied
// out of At before the next At.
std::vector<double> VectorValues(const CMorvek3DVectorsTable* source, std::uint64_t count);
// The first count coordinates of source (all of them when it has fewer, none for null) as u, v pairs.
std::vector<double> CoordinateValues(const CMorvekTextureCoordinatesTable* source, std::uint64_t count);
// The polygons of source as a block appends them at offset 0: single-sided, material slots 0, every slot of the
// source a counted corner.
std::vector<CMorvek3DPolygon> PolygonValues(const CMorvekPolygonsTable& source);

// Appends exactly count vectors to target: those of values moved by matrix as points unless that is null, then,
// past the end of values, padding unmoved.
void AppendVectors(CMorvek3DVectorsTable& target, std::span<const double> values, std::uint64_t count,
                   const CMorvekMatrix* matrix, const CMorvekPoint3& padding);
// The matrix that moves normals as the matrix moves points: the inverse transpose of its linear part (the
// translation, as part of it, would make the lengths of the moved normals depend on their directions).
CMorvekMatrix NormalMatrix(const CMorvekMatrix& matrix);
// Appends exactly count normals of values turned as directions by the placement (the inverse transpose of its
// linear part, negated for a mirroring placement) and of unit length again; a singular placement leaves them as
// they are. Past the end of values each is (0, 0, 1).
void AppendNormals(CMorvek3DVectorsTable& target, std::span<const double> values, std::uint64_t count,
                   const CMorvekMatrix& placement);
// Appends exactly count coordinates: those of values, then (0, 0) for each one they lack.
void AppendCoordinates(CMorvekTextureCoordinatesTable& target, std::span<const double> values, std::uint64_t count);
// Appends the polygons with their counted corners raised by offset.
void AppendPolygons(CMorvekPolygonsTable& target, std::span<const CMorvek3DPolygon> polygons, std::uint64_t offset);

} // namespace Morvek
