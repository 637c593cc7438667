// Texture-coordinate generation: the mappings that fill a texture-coordinates table from a geometry's vertices, and
// the repairs that give polygons across a wrap line or across box sides vertices of their own.
#include "geometry/CMorvekGeometry.h"

#include "foundation/CMorvek3DVertex.h"
#include "foundation/CMorvekMatrix.h"
#include "foundation/CMorvekTextureCoordinate.h"
#include "geometry/CMorvekBasicFloatTable.h"
#include "geometry/CMorvekONArray.h"
#include "geometry/CMorvekONTextureMapping.h"
#include "geometry/CMorvekPolygonsTable.h"
#include "geometry/CMorvekTextureCoordinatesTable.h"
#include "geometry/CMorvekVerticiesNormalsTable.h"
#include "geometry/CMorvekVerticiesTable.h"
#include "geometry/MappingFrame.h"
#include "geometry/MeshTransform.h"
#include "geometry/MorvekFloatConversion.h"
#include "geometry/MorvekUsedVertices.h"
#include "geometry/TextureMapping.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace Morvek
{

namespace
{

// Vertices go through the mapping a block at a time, so that no call holds a copy of a whole table.
constexpr std::size_t kBlockSize = 1024;

// The seam test measures the angle between two corners as a fraction of this turn.
constexpr double kTurn = 6.283185307179586;

// The single-precision storages in use by the tables, or null for any other storage: whole-table passes read and
// write their records straight.
CMorvekBasicFloatVerticesTable* FloatRecordsOf(const CMorvek3DVectorsTable& table)
{
    return dynamic_cast<CMorvekBasicFloatVerticesTable*>(table.BasicTable());
}

CMorvekBasicFloatTextureCoordinatesTable* FloatRecordsOf(const CMorvekTextureCoordinatesTable& table)
{
    return dynamic_cast<CMorvekBasicFloatTextureCoordinatesTable*>(table.BasicTable());
}

// Reads a vectors table in single precision, as the mapping takes it, a block at a time: the records of a
// single-precision storage themselves, else each value converted in turn.
class VectorBlockReader
{
public:
    explicit VectorBlockReader(const CMorvek3DVectorsTable& table) : m_table(table), m_records(FloatRecordsOf(table)) {}

    // The values [first, first + count), which must lie within the table; valid until the next Read.
    std::span<const Mesh::Float3> Read(std::uint64_t first, std::size_t count)
    {
        if (m_records != nullptr)
        {
            return m_records->Records().subspan(first, count);
        }
        for (std::size_t k = 0; k < count; ++k)
        {
            // A copy before the next At: single-precision storages share one scratch vertex.
            const CMorvek3DVertex value = *m_table.At(first + k);
            m_block[k] = {ToNearestFloat(value.X()), ToNearestFloat(value.Y()), ToNearestFloat(value.Z())};
        }
        return std::span<const Mesh::Float3>(m_block.data(), count);
    }

private:
    const CMorvek3DVectorsTable& m_table;
    const CMorvekBasicFloatVerticesTable* m_records;
    std::array<Mesh::Float3, kBlockSize> m_block;
};

// Makes the table hold exactly count coordinates, appending (0, 0) or dropping from the end.
void ResizeCoordinates(CMorvekTextureCoordinatesTable& table, std::uint64_t count)
{
    if (CMorvekBasicFloatTextureCoordinatesTable* records = FloatRecordsOf(table))
    {
        records->Resize(count, {0.0f, 0.0f});
        return;
    }
    while (table.Size() < count)
    {
        table.PushBack(0.0, 0.0);
    }
    while (table.Size() > count)
    {
        table.RemoveLast();
    }
}

// Overwrites the coordinates from first on, which must lie within the table, each float widened, through the
// table's own calls: for storages other than single-precision records.
void WriteCoordinates(CMorvekTextureCoordinatesTable& table, std::uint64_t first, std::span<const Mesh::Float2> values)
{
    for (std::size_t k = 0; k < values.size(); ++k)
    {
        table.ModifyAt(first + k, values[k].u, values[k].v);
    }
}

// Reads coordinates of a table that may grow meanwhile, each value copied out at once.
class CoordinateReader
{
public:
    explicit CoordinateReader(const CMorvekTextureCoordinatesTable& table)
        : m_table(table), m_records(FloatRecordsOf(table))
    {
    }

    // index lies within the table.
    double U(std::uint64_t index) const
    {
        return m_records != nullptr ? double(m_records->Records()[index].u) : m_table.At(index)->U();
    }
    CMorvekTextureCoordinate At(std::uint64_t index) const
    {
        if (m_records != nullptr)
        {
            const CMorvekBasicFloatTextureCoordinatesTable::Record record = m_records->Records()[index];
            return {record.u, record.v};
        }
        return *m_table.At(index);
    }

private:
    const CMorvekTextureCoordinatesTable& m_table;
    const CMorvekBasicFloatTextureCoordinatesTable* m_records;
};

// What both repairs share: the tables they run on, a duplicate of a vertex in the last index no polygon uses or
// appended to the three tables, the corners of a polygon renumbered to its duplicates, and the list of every
// duplicate a corner took. When all three tables keep single-precision records the repair reads and writes those
// records straight, with the values the tables' own calls would give.
class VertexRepair
{
public:
    // The repair runs only when the geometry has its three tables and the vertices, the normals and the texture
    // table are of one size.
    // changed, when given, is to hold each duplicated vertex with its last duplicate once the repair is done.
    VertexRepair(const CMorvekGeometry& geometry, CMorvekTextureCoordinatesTable* table,
                 CMorvekGeometry::ChangedVerticesMap* changed)
        : m_geometry(geometry), m_vertices(geometry.VerticiesTable()), m_normals(geometry.VerticiesNormalsTable()),
          m_polygons(geometry.PolygonsTable()), m_table(table), m_changed(changed)
    {
        if (m_changed != nullptr)
        {
            m_changed_entry = m_changed->begin();
        }
        m_can_run = m_table != nullptr && m_vertices != nullptr && m_normals != nullptr && m_polygons != nullptr &&
                    m_vertices->Size() == m_table->Size() && m_normals->Size() == m_table->Size();
        m_vertex_count = m_can_run ? m_table->Size() : 0;
        m_used = MorvekUsedVertices(m_vertex_count);
        if (m_can_run)
        {
            m_vertex_records = FloatRecordsOf(*m_vertices);
            m_normal_records = FloatRecordsOf(*m_normals);
            m_coordinate_records = FloatRecordsOf(*m_table);
            if (m_vertex_records == nullptr || m_normal_records == nullptr || m_coordinate_records == nullptr)
            {
                m_vertex_records = nullptr;
            }
        }
    }

    bool CanRun() const { return m_can_run; }
    // Corners at or past this count name no vertex and are skipped.
    std::uint64_t VertexCount() const { return m_vertex_count; }
    const CMorvekPolygonsTable& Polygons() const { return *m_polygons; }

    // The position and the normal of a vertex below the vertex count.
    CMorvekPoint3 Position(std::uint32_t vertex) const
    {
        return m_vertex_records != nullptr ? Widened(m_vertex_records->Records()[vertex])
                                           : m_vertices->At(vertex)->Point();
    }
    CMorvekPoint3 Normal(std::uint32_t vertex) const
    {
        return m_vertex_records != nullptr ? Widened(m_normal_records->Records()[vertex])
                                           : m_normals->At(vertex)->Point();
    }

    // Takes in the corners of the next polygon of the table, in order from the first, before any duplicate is
    // made for it: until the first duplicate, the vertices they use count towards the unused ones, so that listing
    // those reads only the polygons not walked yet.
    void Walk(std::span<const std::uint32_t> corners)
    {
        if (!m_free_listed)
        {
            m_used.Mark(corners);
            ++m_walked;
        }
    }
    // For a pass that walks every polygon of the table before its first duplicate, in place of Walk: the marks the
    // walk adds to, then the number of polygons walked.
    MorvekUsedVertices& WalkMarks() { return m_used; }
    void WalkedAll(std::uint32_t count) { m_walked = count; }

    // Makes room for count more duplicates, so that appending them moves no table.
    void Reserve(std::uint64_t count)
    {
        const std::uint64_t size = m_table->Size() + count;
        m_table->Reserve(size);
        m_normals->Reserve(size);
        m_vertices->Reserve(size);
    }

    // Makes a duplicate of the vertex, with its position and normal and the coordinate (u, v), for the current
    // polygon's corner at slot. False, with nothing renumbered, when appending puts the three tables out of step
    // (what was appended stays) or gives an index that no corner can hold.
    bool Duplicate(std::uint32_t source, std::size_t slot, double u, double v)
    {
        std::uint64_t index = 0;
        if (!TakeIndex(index))
        {
            return false;
        }
        if (m_vertex_records != nullptr)
        {
            m_coordinate_records->Records()[index] = {ToNearestFloat(u), ToNearestFloat(v)};
            const std::span<Mesh::Float3> normals = m_normal_records->Records();
            normals[index] = AsModified(normals[source]);
            const std::span<Mesh::Float3> positions = m_vertex_records->Records();
            positions[index] = AsModified(positions[source]);
        }
        else
        {
            m_table->ModifyAt(index, u, v);
            // Each value is copied before the next At: single-precision storages share one scratch vertex.
            const CMorvek3DVertex normal = *m_normals->At(source);
            m_normals->ModifyAt(index, normal);
            const CMorvek3DVertex position = *m_vertices->At(source);
            m_vertices->ModifyAt(index, position);
        }
        m_slots.emplace_back(slot, static_cast<std::uint32_t>(index));
        return true;
    }

    // Gives the polygon's corners the duplicates made for them since the last call, each slot its last one (quads
    // and larger polygons too), and lists each (old vertex, new vertex) pair in corner order.
    void FinishPolygon(CMorvek3DPolygon& polygon)
    {
        if (m_slots.empty())
        {
            return;
        }
        const std::span<const std::uint32_t> corners = polygon.Corners();
        m_corners.assign(corners.begin(), corners.end());
        for (const auto& [slot, index] : m_slots)
        {
            m_corners[slot] = index;
        }
        for (unsigned c = 0; c < m_corners.size(); ++c)
        {
            if (m_corners[c] != corners[c])
            {
                m_duplicates.emplace_back(corners[c], m_corners[c]);
                FollowInChanged(corners[c], m_corners[c]);
                *polygon.At(c) = m_corners[c];
            }
        }
        m_slots.clear();
    }

    // Gives the changed-vertex map every duplicate listed, each source its last one.
    void FinishChanged()
    {
        if (m_changed == nullptr || (m_changed_in_step && m_changed_entry == m_changed->end()))
        {
            return;
        }
        // Otherwise the entries of the map's old content carry the new one, so that a caller passing the same map
        // again makes and frees no entries.
        CMorvekGeometry::ChangedVerticesMap old;
        old.swap(*m_changed);
        // Sources come mostly in ascending order: the end is the place to try first.
        for (const auto& [source, duplicate] : m_duplicates)
        {
            if (old.empty())
            {
                m_changed->insert_or_assign(m_changed->end(), source, duplicate);
                continue;
            }
            auto entry = old.extract(old.begin());
            entry.key() = source;
            entry.mapped() = duplicate;
            // A source already listed keeps its entry and takes the later duplicate.
            m_changed->insert(m_changed->end(), std::move(entry))->second = duplicate;
        }
    }

    std::span<const CMorvekGeometry::VertexDuplicate> Duplicates() const { return m_duplicates; }

private:
    // A caller passing the same map again for the same mapping finds it listing the same sources. While the map's
    // keys in order are the sources one for one (so the sources ascend and none repeats), each entry takes its new
    // duplicate as the duplicate is made and the tree keeps its shape: each step to the next entry, which waits for
    // memory, overlaps the duplicates' own waits instead of making a walk of its own after them. At the first source
    // that differs, or when entries are left over, the map is built afresh at the end.
    void FollowInChanged(std::uint32_t source, std::uint32_t duplicate)
    {
        if (m_changed == nullptr || !m_changed_in_step)
        {
            return;
        }
        if (m_changed_entry == m_changed->end() || m_changed_entry->first != source)
        {
            m_changed_in_step = false;
            return;
        }
        m_changed_entry->second = duplicate;
        ++m_changed_entry;
    }

    // A record as ModifyAt stores the value At reads from it: the same floats, a NaN made the quiet NaN.
    static Mesh::Float3 AsModified(const Mesh::Float3& record)
    {
        return {ToNearestFloat(record.x), ToNearestFloat(record.y), ToNearestFloat(record.z)};
    }

    static CMorvekPoint3 Widened(const Mesh::Float3& record) { return {record.x, record.y, record.z}; }

    // The last index that no polygon used when the repair began, else one appended to the texture table, the
    // normals and the vertices in that order.
    bool TakeIndex(std::uint64_t& index)
    {
        if (!m_free_listed)
        {
            // Listed at the first duplicate: nothing has changed before it, so the list is that of the start.
            m_used.Flush();
            m_geometry.MarkUsedVertices(m_used, m_walked);
            m_used.ForEachUnused([&](std::uint64_t vertex) { m_free.push_back(vertex); });
            m_free_listed = true;
        }
        if (!m_free.empty())
        {
            index = m_free.back();
            m_free.pop_back();
            return true;
        }
        if (m_vertex_records != nullptr)
        {
            // Records of their own are never out of step: they grew together from one size.
            index = m_coordinate_records->PushBackRecord({0.0f, 0.0f});
            m_normal_records->PushBackRecord({0.0f, 1.0f, 0.0f});
            m_vertex_records->PushBackRecord({0.0f, 0.0f, 0.0f});
            return index <= std::numeric_limits<std::uint32_t>::max();
        }
        index = m_table->PushBack(0.0, 0.0);
        if (m_normals->PushBack(0.0, 1.0, 0.0) != index || m_vertices->PushBack(0.0, 0.0, 0.0) != index)
        {
            return false;
        }
        return index <= std::numeric_limits<std::uint32_t>::max();
    }

    const CMorvekGeometry& m_geometry;
    CMorvekVerticiesTable* m_vertices;
    CMorvekVerticiesNormalsTable* m_normals;
    const CMorvekPolygonsTable* m_polygons;
    CMorvekTextureCoordinatesTable* m_table;
    bool m_can_run = false;
    std::uint64_t m_vertex_count = 0;
    // All three set, or the vertex records null: the tables go through their own calls.
    CMorvekBasicFloatVerticesTable* m_vertex_records = nullptr;
    CMorvekBasicFloatVerticesTable* m_normal_records = nullptr;
    CMorvekBasicFloatTextureCoordinatesTable* m_coordinate_records = nullptr;
    bool m_free_listed = false;
    // The vertices that the walked polygons use, until the unused ones are listed.
    MorvekUsedVertices m_used{0};
    std::uint32_t m_walked = 0;
    std::vector<std::size_t> m_free;
    // The current polygon's slots and the duplicates they take, in the order made.
    std::vector<std::pair<std::size_t, std::uint32_t>> m_slots;
    std::vector<std::uint32_t> m_corners;
    std::vector<CMorvekGeometry::VertexDuplicate> m_duplicates;
    CMorvekGeometry::ChangedVerticesMap* m_changed;
    // The entry the next duplicate is to meet while the duplicates follow the map's keys.
    CMorvekGeometry::ChangedVerticesMap::iterator m_changed_entry;
    bool m_changed_in_step = true;
};

// The direction from the axis through centre to the vertex (moved by the transform), in the XY plane, normalized
// as vertices normalize: a vertex on the axis gives (0, 0.85, 0).
CMorvek3DVertex SeamDirection(const VertexRepair& repair, std::uint32_t vertex, const CMorvekPoint3& centre,
                              const Mesh::MeshTransform& transform)
{
    const CMorvekPoint3 position = transform.Point(repair.Position(vertex));
    CMorvek3DVertex direction(position.x - centre.x, position.y - centre.y, 0.0);
    direction.Normalize();
    return direction;
}

// The edge crosses the wrap line when its corners' u differ by far more than the angle between them warrants: by
// more than half a turn beyond it. The angle is at most half a turn, so no edge whose u differ by half or less
// crosses, and the angle is measured only for the others.
template <class AngleFraction> bool CrossesWrapLine(double du, AngleFraction angle_fraction)
{
    return du > 0.5 && std::fabs(du - angle_fraction()) > 0.5;
}

// The frame of a plane or box mapping: normal and u_axis brought into the geometry's coordinates by the inverse of
// the matrix and normalized (the normal reversed when the inverse mirrors), the plane through origin with X along
// u_axis and Y along normal x u_axis. False when they make no plane, or the origin is not finite.
bool PlaneFrame(const CMorvekMatrix* matrix, CMorvek3DVertex normal, CMorvek3DVertex u_axis,
                const CMorvek3DVertex& origin, Mesh::MappingFrame& frame)
{
    const CMorvekMatrix inverse = matrix != nullptr ? matrix->Inverse() : CMorvekMatrix();
    normal.ModifyByTransformAsVector(inverse);
    u_axis.ModifyByTransformAsVector(inverse);
    if (inverse.HasMirror())
    {
        normal = normal * -1.0;
    }
    const CMorvek3DVertex v_axis = normal ^ u_axis;
    return frame.Set(origin.Point(), u_axis.Point(), v_axis.Point());
}

// Half the box's extent along each axis of the frame, over its eight corners.
CMorvekPoint3 HalfExtents(const CMorvekBoundingBox& box, const Mesh::MappingFrame& frame)
{
    std::vector<CMorvek3DVertex> corners;
    box.ListCorners(corners);
    CMorvekPoint3 low{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
                      std::numeric_limits<double>::infinity()};
    CMorvekPoint3 high = low * -1.0;
    for (const CMorvek3DVertex& corner : corners)
    {
        const CMorvekPoint3 p = frame.AxisCoordinates(corner.Point());
        low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    }
    return (high - low) * 0.5;
}

Mesh::MeshTransform MeshTransformOf(const CMorvekMatrix* matrix)
{
    return matrix != nullptr ? Mesh::MeshTransform(matrix->Xform()) : Mesh::MeshTransform();
}

// The box repair's pass over a run of polygons, from polygon k on, up to the first that may need a duplicate or
// whose corners its marks take one at a time, which it returns (the run's size when there is none): it marks the
// corners of the triangles before it, each on one side with its corners in one of the whole words of the marks.
// Most polygons are such triangles.
std::size_t SkipTrianglesOnOneSide(std::span<const CMorvek3DPolygon> run, std::size_t k, const CMorvekONArray& sides,
                                   std::uint64_t whole_words, MorvekUsedVertices& used)
{
    MorvekUsedVertices::Gathering marks(used);
    const std::uint8_t* const side_of = sides.data();
    for (; k < run.size(); ++k)
    {
        const std::span<const std::uint32_t> corners = run[k].Corners();
        if (corners.size() != 3)
        {
            break;
        }
        const std::uint32_t a = corners[0];
        const std::uint32_t b = corners[1];
        const std::uint32_t c = corners[2];
        if (((a ^ b) | (a ^ c)) >= 64 || (a >> 6) >= whole_words ||
            ((side_of[a] ^ side_of[b]) | (side_of[a] ^ side_of[c])) != 0)
        {
            break;
        }
        marks.MarkInWord(a >> 6, (std::uint64_t{1} << (a & 63)) | (std::uint64_t{1} << (b & 63)) |
                                     (std::uint64_t{1} << (c & 63)));
    }
    return k;
}

} // namespace

void CMorvekGeometry::CreateTextureCoordinatesCylinder(CMorvekTextureCoordinatesTable* table,
                                                       const CMorvek3DVertex& centre, double radius, double height,
                                                       bool capped, const CMorvekMatrix* matrix,
                                                       ChangedVerticesMap* changed)
{
    if (table == nullptr)
    {
        return;
    }
    Mesh::TextureMapping mapping;
    // A set-up that fails leaves the default mapping, whose coordinates the table then takes.
    mapping.SetCylinderMapping(centre.Point(), radius, height, capped);
    const Mesh::MeshTransform transform = MeshTransformOf(matrix);
    FillTextureCoordinatesTable(*table, mapping, transform, nullptr);
    FixTextureCoordinatesTable(centre, table, transform, changed);
}

void CMorvekGeometry::CreateTextureCoordinatesSphere(CMorvekTextureCoordinatesTable* table,
                                                     const CMorvek3DVertex& centre, double radius,
                                                     const CMorvekMatrix* matrix, ChangedVerticesMap* changed)
{
    if (table == nullptr)
    {
        return;
    }
    Mesh::TextureMapping mapping;
    mapping.SetSphereMapping(centre.Point(), radius);
    const Mesh::MeshTransform transform = MeshTransformOf(matrix);
    FillTextureCoordinatesTable(*table, mapping, transform, nullptr);
    FixTextureCoordinatesTable(centre, table, transform, changed);
}

void CMorvekGeometry::CreateTextureCoordinatesSurface(CMorvekTextureCoordinatesTable* table,
                                                      const CMorvekMatrix* matrix)
{
    if (table == nullptr)
    {
        return;
    }
    Mesh::TextureMapping mapping;
    mapping.SetSurfaceParameterMapping();
    FillTextureCoordinatesTable(*table, mapping, MeshTransformOf(matrix), nullptr);
}

void CMorvekGeometry::CreateTextureCoordinatesPlane(CMorvekTextureCoordinatesTable* table,
                                                    const CMorvekBoundingBox& box, const CMorvekMatrix* matrix,
                                                    CMorvek3DVertex normal, CMorvek3DVertex u_axis)
{
    if (table == nullptr)
    {
        return;
    }
    Mesh::TextureMapping mapping;
    Mesh::MappingFrame frame;
    if (PlaneFrame(matrix, normal, u_axis, box.Center(), frame))
    {
        const CMorvekPoint3 half = HalfExtents(box, frame);
        mapping.SetPlaneMapping(frame, {-half.x, half.x}, {-half.y, half.y}, {-half.z, half.z});
    }
    FillTextureCoordinatesTable(*table, mapping, Mesh::MeshTransform(), nullptr);
}

void CMorvekGeometry::CreateTextureCoordinatesPlane(CMorvekTextureCoordinatesTable* table, const CMorvekMatrix* matrix,
                                                    double width, double height, CMorvek3DVertex origin,
                                                    CMorvek3DVertex normal, CMorvek3DVertex u_axis)
{
    if (table == nullptr)
    {
        return;
    }
    Mesh::TextureMapping mapping;
    Mesh::MappingFrame frame;
    if (PlaneFrame(matrix, normal, u_axis, origin, frame))
    {
        mapping.SetPlaneMapping(frame, {-0.5 * width, 0.5 * width}, {-0.5 * height, 0.5 * height}, {-0.5, 0.5});
    }
    FillTextureCoordinatesTable(*table, mapping, Mesh::MeshTransform(), nullptr);
}

void CMorvekGeometry::CreateTextureCoordinatesBox(CMorvekTextureCoordinatesTable* table, const CMorvekBoundingBox& box,
                                                  bool capped, const CMorvekMatrix* matrix, CMorvek3DVertex normal,
                                                  CMorvek3DVertex u_axis, ChangedVerticesMap* changed)
{
    if (table == nullptr)
    {
        return;
    }
    CMorvekONTextureMapping mapping;
    Mesh::MappingFrame frame;
    if (PlaneFrame(matrix, normal, u_axis, box.Center(), frame))
    {
        const CMorvekPoint3 half = HalfExtents(box, frame);
        mapping.SetBoxMapping(frame, {-half.x, half.x}, {-half.y, half.y}, {-half.z, half.z}, capped);
    }
    CMorvekONArray sides;
    FillTextureCoordinatesTable(*table, mapping, Mesh::MeshTransform(), &sides);
    FixTextureCoordinatesTableForBoxGeneration(table, mapping, sides, changed);
}

void CMorvekGeometry::FillTextureCoordinatesTable(CMorvekTextureCoordinatesTable& table,
                                                  const Mesh::TextureMapping& mapping,
                                                  const Mesh::MeshTransform& transform, CMorvekONArray* sides) const
{
    // The coordinates come from the positions alone; without a vertices table there are none.
    const CMorvekVerticiesTable* vertices = VerticiesTable();
    const std::uint64_t count = vertices != nullptr ? vertices->Size() : 0;
    ResizeCoordinates(table, count);
    if (sides != nullptr)
    {
        // Each block's sides are appended as they come, so that the array is written once rather than zeroed first.
        sides->clear();
        sides->reserve(count);
    }
    if (count == 0)
    {
        return;
    }
    const CMorvekVerticiesNormalsTable* normals = VerticiesNormalsTable();
    const bool with_normals = mapping.UsesNormals() && normals != nullptr && normals->Size() == count;
    VectorBlockReader positions(*vertices);
    std::optional<VectorBlockReader> normal_blocks;
    if (with_normals)
    {
        normal_blocks.emplace(*normals);
    }
    // Single-precision records take the mapping's results straight; any other storage through a block.
    CMorvekBasicFloatTextureCoordinatesTable* records = FloatRecordsOf(table);
    std::array<Mesh::Float2, kBlockSize> block;
    std::array<std::uint8_t, kBlockSize> block_sides;
    for (std::uint64_t first = 0; first < count; first += kBlockSize)
    {
        const std::size_t block_count = static_cast<std::size_t>(std::min<std::uint64_t>(kBlockSize, count - first));
        const std::span<Mesh::Float2> results = records != nullptr ? records->Records().subspan(first, block_count)
                                                                   : std::span<Mesh::Float2>(block.data(), block_count);
        const std::span<std::uint8_t> results_sides =
            sides != nullptr ? std::span<std::uint8_t>(block_sides.data(), block_count) : std::span<std::uint8_t>();
        mapping.Evaluate(results, results_sides, positions.Read(first, block_count),
                         normal_blocks ? normal_blocks->Read(first, block_count) : std::span<const Mesh::Float3>(),
                         transform);
        if (records == nullptr)
        {
            WriteCoordinates(table, first, results);
        }
        if (sides != nullptr)
        {
            sides->insert(sides->end(), results_sides.begin(), results_sides.end());
        }
    }
}

void CMorvekGeometry::FixTextureCoordinatesTable(const CMorvek3DVertex& centre, CMorvekTextureCoordinatesTable* table,
                                                 const Mesh::MeshTransform& transform, ChangedVerticesMap* changed)
{
    VertexRepair repair(*this, table, changed);
    if (!repair.CanRun())
    {
        return;
    }
    const CMorvekPolygonsTable& polygons = repair.Polygons();
    const std::uint64_t vertex_count = repair.VertexCount();
    const CoordinateReader coordinates(*table);
    const std::uint32_t polygon_count = polygons.Size();
    for (std::uint32_t i = 0; i < polygon_count; ++i)
    {
        CMorvek3DPolygon& polygon = polygons.PolygonAt(i);
        const std::span<const std::uint32_t> corners = std::as_const(polygon).Corners();
        repair.Walk(corners);
        const std::size_t corner_count = corners.size();
        // The walk goes round the corners that name a vertex, from the first of them back to it.
        std::size_t first = 0;
        while (first < corner_count && corners[first] >= vertex_count)
        {
            ++first;
        }
        if (first == corner_count)
        {
            continue;
        }
        std::size_t previous_slot = first;
        std::uint32_t previous = corners[first];
        double previous_u = coordinates.U(previous);
        for (std::size_t h = first + 1; h <= corner_count; ++h)
        {
            const std::size_t slot = h < corner_count ? h : first;
            const std::uint32_t current = corners[slot];
            if (current >= vertex_count)
            {
                continue;
            }
            const double current_u = coordinates.U(current);
            const auto angle_fraction = [&]
            {
                const CMorvek3DVertex from = SeamDirection(repair, previous, centre.Point(), transform);
                const CMorvek3DVertex to = SeamDirection(repair, current, centre.Point(), transform);
                return std::fabs(std::acos(std::clamp(from * to, -1.0, 1.0)) / kTurn);
            };
            if (CrossesWrapLine(std::fabs(current_u - previous_u), angle_fraction))
            {
                // The lower end moves up by a turn.
                const bool previous_is_lower = current_u > previous_u;
                const std::uint32_t source = previous_is_lower ? previous : current;
                const CMorvekTextureCoordinate uv = coordinates.At(source);
                if (!repair.Duplicate(source, previous_is_lower ? previous_slot : slot, uv.U() + 1.0, uv.V()))
                {
                    // The edge is left alone, and the next one starts from the same corner.
                    continue;
                }
            }
            // The next edge starts from this polygon's own vertex, not from a duplicate.
            previous_slot = slot;
            previous = current;
            previous_u = current_u;
        }
        repair.FinishPolygon(polygon);
    }
    repair.FinishChanged();
    ResizeTextureCoordinatesTablesAffectedByTextureCoordinatesGenerationFix(table, repair.Duplicates());
}

void CMorvekGeometry::FixTextureCoordinatesTableForBoxGeneration(CMorvekTextureCoordinatesTable* table,
                                                                 const CMorvekONTextureMapping& mapping,
                                                                 const CMorvekONArray& sides,
                                                                 ChangedVerticesMap* changed)
{
    VertexRepair repair(*this, table, changed);
    if (!repair.CanRun())
    {
        return;
    }
    const CMorvekPolygonsTable& polygons = repair.Polygons();
    // Corners past the sides name no vertex of the mapping's evaluation.
    const std::uint64_t vertex_count = std::min<std::uint64_t>(repair.VertexCount(), sides.size());
    const std::uint32_t polygon_count = polygons.Size();
    // First the corners off their polygon's side, in polygon and corner order, from one pass over the polygons
    // and the sides; then their duplicates, with the tables' room made once.
    struct OffSideCorner
    {
        std::uint32_t polygon;
        std::uint32_t slot;
        std::uint32_t vertex;
        int side;
    };
    std::vector<OffSideCorner> off_side;
    // Corners within these words lie below the vertex count.
    const std::uint64_t whole_words = vertex_count >> 6;
    // The walk's marks are made in the same pass: nothing is duplicated before its end.
    MorvekUsedVertices& marks = repair.WalkMarks();
    for (std::uint32_t first = 0; first < polygon_count;)
    {
        const std::span<const CMorvek3DPolygon> run = polygons.RunFrom(first);
        const std::uint32_t next = first + static_cast<std::uint32_t>(run.size());
        for (std::size_t k = SkipTrianglesOnOneSide(run, 0, sides, whole_words, marks); k < run.size();
             k = SkipTrianglesOnOneSide(run, k + 1, sides, whole_words, marks))
        {
            const std::span<const std::uint32_t> corners = run[k].Corners();
            marks.Mark(corners);
            if (corners.size() == 3 && corners[0] < vertex_count && corners[1] < vertex_count &&
                corners[2] < vertex_count && sides[corners[0]] == sides[corners[1]] &&
                sides[corners[1]] == sides[corners[2]])
            {
                continue;
            }
            // The polygon's side is the smallest side number among its corners.
            int side = std::numeric_limits<int>::max();
            for (const std::uint32_t vertex : corners)
            {
                if (vertex < vertex_count)
                {
                    side = std::min(side, int{sides[vertex]});
                }
            }
            for (std::uint32_t c = 0; c < corners.size(); ++c)
            {
                const std::uint32_t vertex = corners[c];
                if (vertex < vertex_count && sides[vertex] != side)
                {
                    off_side.push_back({first + static_cast<std::uint32_t>(k), c, vertex, side});
                }
            }
        }
        first = next;
    }
    repair.WalkedAll(polygon_count);
    repair.Reserve(off_side.size());
    for (std::size_t k = 0; k < off_side.size(); ++k)
    {
        const OffSideCorner& corner = off_side[k];
        CMorvekPoint3 uv;
        mapping.EvaluateBoxSide(repair.Position(corner.vertex), repair.Normal(corner.vertex), uv, corner.side);
        repair.Duplicate(corner.vertex, corner.slot, uv.x, uv.y);
        if (k + 1 == off_side.size() || off_side[k + 1].polygon != corner.polygon)
        {
            repair.FinishPolygon(polygons.PolygonAt(corner.polygon));
        }
    }
    repair.FinishChanged();
    ResizeTextureCoordinatesTablesAffectedByTextureCoordinatesGenerationFix(table, repair.Duplicates());
}

void CMorvekGeometry::ResizeTextureCoordinatesTablesAffectedByTextureCoordinatesGenerationFix(
    const CMorvekTextureCoordinatesTable* table, std::span<const VertexDuplicate> duplicates)
{
    if (table == nullptr || duplicates.empty())
    {
        return;
    }
    for (CMorvekTextureCoordinatesTable* other : TextureCoordinatesTablesOfUsers())
    {
        if (other != table)
        {
            other->ExtendForDuplicates(*table, duplicates);
        }
    }
}

} // namespace Morvek
