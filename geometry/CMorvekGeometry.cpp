#include "geometry/CMorvekGeometry.h"

#include "document/CMorvekDocumentsContainer.h"
#include "foundation/CMorvekArchiveBase.h"
#include "foundation/CMorvekEntityKinds.h"
#include "foundation/CMorvekRecordRead.h"
#include "foundation/ReserveToAppend.h"
#include "geometry/CMorvekBasicFloatTable.h"
#include "geometry/CMorvekPolygonsTable.h"
#include "geometry/CMorvekTablesCreator.h"
#include "geometry/CMorvekTextureCoordinatesTable.h"
#include "geometry/CMorvekUsersTextureCoordinatesInterface.h"
#include "geometry/CMorvekVerticiesNormalsTable.h"
#include "geometry/CMorvekVerticiesTable.h"
#include "geometry/MeshConnectivity.h"
#include "geometry/MeshFacePasses.h"
#include "geometry/MeshFaces.h"
#include "geometry/MeshNormals.h"
#include "geometry/MorvekFloatConversion.h"
#include "geometry/MorvekUsedVertices.h"
#include "geometry/PolygonMesh.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace Morvek
{

namespace
{

const CMorvekEntityKinds::Registrar<CMorvekGeometry, &CMorvekGeometry::Create> kGeometryKind(ENTITY_GEOMETRY,
                                                                                             "CMorvekGeometry");

// The unit cube: four vertices per face, each with the face's normal.
struct BoxFace
{
    double corners[4][3];
    double normal[3];
};

constexpr BoxFace kBoxFaces[6] = {
    {{{-0.5, 0.5, 0.5}, {0.5, 0.5, 0.5}, {0.5, 0.5, -0.5}, {-0.5, 0.5, -0.5}}, {0.0, 1.0, 0.0}},
    {{{0.5, 0.5, 0.5}, {0.5, -0.5, 0.5}, {0.5, -0.5, -0.5}, {0.5, 0.5, -0.5}}, {1.0, 0.0, 0.0}},
    {{{0.5, -0.5, 0.5}, {-0.5, -0.5, 0.5}, {-0.5, -0.5, -0.5}, {0.5, -0.5, -0.5}}, {0.0, -1.0, 0.0}},
    {{{-0.5, -0.5, 0.5}, {-0.5, 0.5, 0.5}, {-0.5, 0.5, -0.5}, {-0.5, -0.5, -0.5}}, {-1.0, 0.0, 0.0}},
    {{{0.5, 0.5, 0.5}, {-0.5, 0.5, 0.5}, {-0.5, -0.5, 0.5}, {0.5, -0.5, 0.5}}, {0.0, 0.0, 1.0}},
    {{{-0.5, -0.5, -0.5}, {-0.5, 0.5, -0.5}, {0.5, 0.5, -0.5}, {0.5, -0.5, -0.5}}, {0.0, 0.0, -1.0}},
};

// The last face does not follow the pattern of the others.
constexpr int kBoxTriangles[12][3] = {{0, 1, 3},    {3, 1, 2},    {4, 5, 7},    {7, 5, 6},
                                      {8, 9, 11},   {11, 9, 10},  {12, 13, 15}, {15, 13, 14},
                                      {16, 17, 19}, {19, 17, 18}, {21, 22, 20}, {20, 22, 23}};

Mesh::Float3 ToFloat3(const CMorvek3DVertex& vertex)
{
    return {ToNearestFloat(vertex.X()), ToNearestFloat(vertex.Y()), ToNearestFloat(vertex.Z())};
}

// The polygons as the mesh passes take faces, face f standing for polygon f with all its slots.
class PolygonFaces
{
public:
    explicit PolygonFaces(const CMorvekPolygonsTable& polygons) : m_polygons(polygons), m_count(polygons.Size()) {}

    std::size_t Count() const { return m_count; }
    std::span<std::uint32_t> Corners(std::size_t f) const
    {
        return m_polygons.PolygonAt(static_cast<std::uint32_t>(f)).Corners();
    }

private:
    const CMorvekPolygonsTable& m_polygons;
    std::size_t m_count;
};

// What normal generation and connected faces work in: scratch of one call, which goes back at its end (a geometry
// of a million triangles takes tens of megabytes of it).
struct WorkingSet
{
    Mesh::MeshWorkspace workspace;
    Mesh::PolygonMesh mesh;
    std::vector<std::uint32_t> remap;
    std::vector<std::uint32_t> copy_sources;
    std::vector<std::uint32_t> piece_of_face;
    std::vector<Mesh::Float3> positions;
    std::vector<Mesh::Float3> normals;
    // The split's normal of every face, by face, and the faces it passed over, in ascending order, with their
    // normals over the vertices the split made.
    std::vector<Mesh::Float3> face_normals;
    std::vector<std::uint32_t> faces_passed_over;
    std::vector<Mesh::Float3> passed_over_normals;
};

// The single-precision storage in use by the table, or null for any other storage.
CMorvekBasicFloatVerticesTable* FloatStorageOf(const CMorvek3DVectorsTable& table)
{
    return dynamic_cast<CMorvekBasicFloatVerticesTable*>(table.BasicTable());
}

// The vectors of the table as floats: the records of a single-precision storage themselves, else converted into
// scratch. Valid until the table or the scratch changes.
std::span<const Mesh::Float3> FloatVectorsOf(const CMorvek3DVectorsTable& table, std::vector<Mesh::Float3>& scratch)
{
    if (const CMorvekBasicFloatVerticesTable* storage = FloatStorageOf(table))
    {
        return storage->Records();
    }
    const std::uint64_t count = table.Size();
    scratch.clear();
    scratch.reserve(count);
    // Each value is taken before the next At: single-precision storages share one scratch vertex.
    for (std::uint64_t i = 0; i < count; ++i)
    {
        scratch.push_back(ToFloat3(*table.At(i)));
    }
    return scratch;
}

// Empties the mesh and gives it a face for every polygon, face f standing for polygon f with all its slots. False
// (the mesh unusable) when the polygons are too many for the mesh to index.
bool AssignPolygonFaces(Mesh::PolygonMesh& mesh, const CMorvekPolygonsTable& polygons)
{
    mesh.Clear();
    const std::uint32_t polygon_count = polygons.Size();
    std::size_t corner_count = 0;
    for (std::uint32_t i = 0; i < polygon_count; ++i)
    {
        corner_count += std::as_const(polygons.PolygonAt(i)).Corners().size();
    }
    mesh.Reserve(0, polygon_count, corner_count);
    for (std::uint32_t i = 0; i < polygon_count; ++i)
    {
        if (!mesh.AppendFace(std::as_const(polygons.PolygonAt(i)).Corners()))
        {
            return false;
        }
    }
    return true;
}

// Makes the table hold exactly count entries, appending copies of fill or dropping from the end.
void ResizeVectorsTable(CMorvek3DVectorsTable& table, std::uint64_t count, const Mesh::Float3& fill)
{
    if (CMorvekBasicFloatVerticesTable* storage = FloatStorageOf(table))
    {
        storage->Resize(count, fill);
        return;
    }
    while (table.Size() < count)
    {
        table.PushBack(fill.x, fill.y, fill.z);
    }
    while (table.Size() > count)
    {
        table.RemoveLast();
    }
}

// Appends to the target the source's values, as floats, which is what the target's single-precision storage keeps.
void CopyVectors(const CMorvek3DVectorsTable& source, CMorvek3DVectorsTable& target)
{
    std::vector<Mesh::Float3> scratch;
    const std::span<const Mesh::Float3> values = FloatVectorsOf(source, scratch);
    if (CMorvekBasicFloatVerticesTable* storage = FloatStorageOf(target))
    {
        const std::size_t start = storage->Records().size();
        storage->Resize(start + values.size(), {});
        std::copy(values.begin(), values.end(), storage->Records().begin() + std::ptrdiff_t(start));
        return;
    }
    for (const Mesh::Float3& value : values)
    {
        target.PushBack(value.x, value.y, value.z);
    }
}

// Appends the split's vertex copies: new vertex k takes the single-precision position of vertex copy_sources[k].
// Answers the vertices as floats, copies included: the records of a single-precision storage, else the scratch
// positions, which are the vertices as floats and grow with them.
std::span<const Mesh::Float3> AppendVertexCopies(CMorvekVerticiesTable& vertices,
                                                 std::span<const std::uint32_t> copy_sources,
                                                 std::vector<Mesh::Float3>& positions)
{
    if (CMorvekBasicFloatVerticesTable* storage = FloatStorageOf(vertices))
    {
        const std::size_t start = storage->Records().size();
        storage->Resize(start + copy_sources.size(), {});
        const std::span<Mesh::Float3> records = storage->Records();
        for (std::size_t k = 0; k < copy_sources.size(); ++k)
        {
            records[start + k] = records[copy_sources[k]];
        }
        return records;
    }
    for (const std::uint32_t source : copy_sources)
    {
        const Mesh::Float3 position = positions[source];
        positions.push_back(position);
        vertices.PushBack(position.x, position.y, position.z);
    }
    return positions;
}

// Undoes a creation that could not be completed: the geometry (null allowed) leaves its tables' sets and goes, and
// so do the tables made for it (null entries skipped).
void DestroyMade(CMorvekGeometry* geometry, std::initializer_list<CMorvekEntity*> tables)
{
    if (geometry != nullptr)
    {
        geometry->SetVerticiesTable(nullptr);
        geometry->SetVerticiesNormalsTable(nullptr);
        geometry->SetPolygonsTable(nullptr);
        CMorvekEntity::Destroy(geometry);
    }
    for (CMorvekEntity* table : tables)
    {
        CMorvekEntity::Destroy(table);
    }
}

// Writes computed normals back into the table for every vertex that a polygon names; the others keep their entry.
void WriteUsedNormals(std::span<const Mesh::Float3> computed, const CMorvekPolygonsTable& polygons,
                      CMorvekVerticiesNormalsTable& normals)
{
    MorvekUsedVertices used(computed.size());
    used.Mark(polygons);
    used.ForEach([&](std::uint64_t t)
                 { normals.ModifyAt(t, CMorvek3DVertex(computed[t].x, computed[t].y, computed[t].z)); });
}

// The smooth normals: vertices of equal position and equal current normal welded, straight into the records of a
// single-precision storage (which are both the key and the result) or through scratch for any other storage.
void ComputeSmoothNormals(std::span<const Mesh::Float3> positions, const CMorvekPolygonsTable& polygons,
                          CMorvekVerticiesNormalsTable& normals, WorkingSet& working)
{
    const PolygonFaces faces(polygons);
    if (CMorvekBasicFloatVerticesTable* storage = FloatStorageOf(normals))
    {
        const std::span<Mesh::Float3> records = storage->Records();
        Mesh::ComputeWeldedVertexNormals(records, positions, records, faces, working.workspace);
        return;
    }
    const std::span<const Mesh::Float3> key_normals = FloatVectorsOf(normals, working.normals);
    std::vector<Mesh::Float3> computed(key_normals.begin(), key_normals.end());
    if (Mesh::ComputeWeldedVertexNormals(computed, positions, key_normals, faces, working.workspace))
    {
        WriteUsedNormals(computed, polygons, normals);
    }
}

// The faces of a source whose numbers a list holds, in list order.
class ListedFaces
{
public:
    ListedFaces(const PolygonFaces& faces, std::span<const std::uint32_t> listed) : m_faces(faces), m_listed(listed) {}

    std::size_t Count() const { return m_listed.size(); }
    std::span<std::uint32_t> Corners(std::size_t k) const { return m_faces.Corners(m_listed[k]); }

private:
    const PolygonFaces& m_faces;
    std::span<const std::uint32_t> m_listed;
};

// The split's normal of every face (the mesh layer's), in a pass of its own ahead of the split so that the faces'
// square roots overlap, and the faces the split passes over (not valid over the vertices before it, IsValidFace).
void ComputeSplitFaceNormals(std::span<const Mesh::Float3> positions, const PolygonFaces& faces,
                             std::uint64_t vertex_count, WorkingSet& working)
{
    const std::size_t face_count = faces.Count();
    working.face_normals.resize(face_count);
    Mesh::ComputeSplitFaceNormals(working.face_normals, positions, faces);
    working.faces_passed_over.clear();
    for (std::size_t f = 0; f < face_count; ++f)
    {
        if (!Mesh::IsValidFace(faces.Corners(f), vertex_count))
        {
            working.faces_passed_over.push_back(std::uint32_t(f));
        }
    }
}

// After the split, vertex t of the table is the split's vertex t, copies included, so the vertex normals are computed
// over the table's entries: straight into the records of a single-precision storage (the entries of vertices no
// polygon names put back as they were), or through scratch for any other storage.
//
// A face the split took keeps the normal the split gave it: its renumbered corners name copies at their sources'
// positions. Only a face the split passed over, whose corners may name copies now, has its normal computed here.
void ComputeSplitNormals(std::span<const Mesh::Float3> positions, const CMorvekPolygonsTable& polygons,
                         CMorvekVerticiesNormalsTable& normals, WorkingSet& working)
{
    const std::uint64_t count = normals.Size();
    const PolygonFaces faces(polygons);
    const std::vector<std::uint32_t>& passed_over = working.faces_passed_over;
    if (!passed_over.empty())
    {
        std::vector<Mesh::Float3>& redone = working.passed_over_normals;
        redone.resize(passed_over.size());
        Mesh::ComputeSplitFaceNormals(redone, positions, ListedFaces(faces, passed_over));
        for (std::size_t k = 0; k < passed_over.size(); ++k)
        {
            working.face_normals[passed_over[k]] = redone[k];
        }
    }
    const auto normal_of = [&working](std::size_t f) { return working.face_normals[f]; };
    const auto compute = [&](std::span<Mesh::Float3> target)
    {
        Mesh::SumVertexNormals(target, faces, normal_of);
        Mesh::UnitizeVectors(target);
    };
    CMorvekBasicFloatVerticesTable* storage = FloatStorageOf(normals);
    if (storage == nullptr)
    {
        std::vector<Mesh::Float3> computed(count);
        compute(computed);
        WriteUsedNormals(computed, polygons, normals);
        return;
    }
    MorvekUsedVertices used(count);
    used.Mark(polygons);
    const std::span<Mesh::Float3> records = storage->Records();
    std::vector<std::pair<std::uint64_t, Mesh::Float3>> kept;
    for (std::uint64_t t = 0; t < count; ++t)
    {
        if (!used.Contains(t))
        {
            kept.emplace_back(t, records[t]);
        }
    }
    compute(records);
    for (const auto& [t, value] : kept)
    {
        records[t] = value;
    }
}

// Points the reference at the entity and marks it live, restoring an entity that was deleted only because its
// references were. The reference is marked deleted before it takes the entity's identifier, whose assignment keeps
// the mark: so the reference always goes from deleted to live, also when it was live before.
void ReferTo(CMorvekID& reference, const CMorvekEntity* entity)
{
    reference.setDefault();
    reference.MarkAsDeleted(true);
    reference = entity->ID();
    reference.Entity();
    reference.MarkAsDeleted(false);
}

} // namespace

CMorvekGeometry::CMorvekGeometry() = default;

CMorvekGeometry::~CMorvekGeometry() = default;

CMorvekGeometry* CMorvekGeometry::Create(CMorvekDocument* document)
{
    auto geometry = std::unique_ptr<CMorvekGeometry>(new CMorvekGeometry());
    return geometry->Store(document) ? geometry.release() : nullptr;
}

CMorvekGeometry* CMorvekGeometry::CreateBox(CMorvekDocument* document)
{
    CMorvekGeometry* geometry = Create(document);
    if (geometry == nullptr)
    {
        return nullptr;
    }
    CMorvekTablesCreator* creator = CMorvekTablesCreator::Instance();
    CMorvekVerticiesTable* vertices = creator->CreateFloatVerticiesTable(document);
    CMorvekVerticiesNormalsTable* normals = creator->CreateFloatVerticiesNormalsTable(document);
    CMorvekPolygonsTable* polygons = CMorvekPolygonsTable::Create(document);
    if (vertices == nullptr || normals == nullptr || polygons == nullptr)
    {
        DestroyMade(geometry, {vertices, normals, polygons});
        return nullptr;
    }
    geometry->SetVerticiesTable(vertices);
    geometry->SetVerticiesNormalsTable(normals);
    geometry->SetPolygonsTable(polygons);
    for (const BoxFace& face : kBoxFaces)
    {
        for (const auto& corner : face.corners)
        {
            vertices->PushBack(corner[0], corner[1], corner[2]);
        }
    }
    for (const BoxFace& face : kBoxFaces)
    {
        for (int k = 0; k < 4; ++k)
        {
            normals->PushBack(face.normal[0], face.normal[1], face.normal[2]);
        }
    }
    for (const auto& triangle : kBoxTriangles)
    {
        polygons->AddPolygon(triangle[0], triangle[1], triangle[2], false, 0, 0);
    }
    return geometry;
}

CMorvekGeometry* CMorvekGeometry::CreateCopy(CMorvekDocument* document) const
{
    if (document == nullptr)
    {
        document = CMorvekDocumentsContainer::DocumentsContainer()->TheTempDocument();
    }
    CMorvekGeometry* copy = Create(document);
    if (copy == nullptr)
    {
        return nullptr;
    }
    CMorvekTablesCreator* creator = CMorvekTablesCreator::Instance();
    const CMorvekVerticiesTable* vertices = VerticiesTable();
    const CMorvekVerticiesNormalsTable* normals = VerticiesNormalsTable();
    const CMorvekPolygonsTable* polygons = PolygonsTable();
    CMorvekVerticiesTable* vertices_copy = vertices != nullptr ? creator->CreateFloatVerticiesTable(document) : nullptr;
    CMorvekVerticiesNormalsTable* normals_copy =
        normals != nullptr ? creator->CreateFloatVerticiesNormalsTable(document) : nullptr;
    CMorvekPolygonsTable* polygons_copy = nullptr;
    if (polygons != nullptr)
    {
        auto table = std::make_unique<CMorvekPolygonsTable>(*polygons);
        polygons_copy = table->Store(document) ? table.release() : nullptr;
    }
    // A copy without one of the tables would not stand for this geometry.
    if ((vertices != nullptr && vertices_copy == nullptr) || (normals != nullptr && normals_copy == nullptr) ||
        (polygons != nullptr && polygons_copy == nullptr))
    {
        DestroyMade(copy, {vertices_copy, normals_copy, polygons_copy});
        return nullptr;
    }
    if (vertices_copy != nullptr)
    {
        CopyVectors(*vertices, *vertices_copy);
        copy->SetVerticiesTable(vertices_copy);
    }
    if (normals_copy != nullptr)
    {
        CopyVectors(*normals, *normals_copy);
        copy->SetVerticiesNormalsTable(normals_copy);
    }
    copy->SetPolygonsTable(polygons_copy);
    copy->m_box = m_box;
    copy->m_importedPolygonCounts = m_importedPolygonCounts;
    return copy;
}

enumEntityType CMorvekGeometry::EntityType() const
{
    return ENTITY_GEOMETRY;
}

void CMorvekGeometry::MarkAsDeleted(bool deleted)
{
    if (IsDeleted() == deleted)
    {
        return;
    }
    CMorvekEntity::MarkAsDeleted(deleted);
    m_verticesID.MarkAsDeleted(deleted);
    m_normalsID.MarkAsDeleted(deleted);
    m_polygonsID.MarkAsDeleted(deleted);
}

bool CMorvekGeometry::WriteIntoArchive(CMorvekArchiveBase* archive)
{
    return CMorvekEntity::WriteIntoArchive(archive) && m_verticesID.WriteIntoArchive(archive) &&
           m_normalsID.WriteIntoArchive(archive) && m_polygonsID.WriteIntoArchive(archive) &&
           m_objects.WriteIntoArchive(archive) && m_box.WriteIntoArchive(archive);
}

bool CMorvekGeometry::ReadFromArchive(CMorvekArchiveBase* archive)
{
    if (CMorvekRecordRead::Guards(*this))
    {
        return CMorvekRecordRead::AllOrNothing<CMorvekGeometry>(*this, archive);
    }
    if (!CMorvekEntity::ReadFromArchive(archive))
    {
        return false;
    }
    // The references resolve only when the whole file is in: here only their marks become live.
    const std::pair<CMorvekID*, enumEntityType> references[] = {
        {&m_verticesID, ENTITY_VERTICES_TABLE},
        {&m_normalsID, ENTITY_VERTICES_NORMALS_TABLE},
        {&m_polygonsID, ENTITY_POLYGONS_TABLE},
    };
    for (const auto& [reference, kind] : references)
    {
        if (!CMorvekRecordRead::ReadLink(archive, *reference, kind, CMorvekRecordRead::Mark::kLive))
        {
            return false;
        }
    }
    return CMorvekRecordRead::ReadLink(archive, m_objects, k3DObjectKinds) && m_box.ReadFromArchive(archive);
}

void CMorvekGeometry::SetVerticiesTable(const CMorvekVerticiesTable* table)
{
    if (CMorvekVerticiesTable* old_table = VerticiesTable())
    {
        old_table->RemoveGeometryFromGeometriesReferencingThisTable(this);
    }
    m_verticesID.setDefault();
    if (table == nullptr)
    {
        return;
    }
    ReferTo(m_verticesID, table);
    const_cast<CMorvekVerticiesTable*>(table)->AddGeometryToGeometriesReferencingThisTable(this);
}

void CMorvekGeometry::SetVerticiesNormalsTable(const CMorvekVerticiesNormalsTable* table)
{
    if (CMorvekVerticiesNormalsTable* old_table = VerticiesNormalsTable())
    {
        old_table->RemoveGeometryFromGeometriesReferencingThisTable(this);
    }
    m_normalsID.setDefault();
    if (table == nullptr)
    {
        return;
    }
    ReferTo(m_normalsID, table);
    const_cast<CMorvekVerticiesNormalsTable*>(table)->AddGeometryToGeometriesReferencingThisTable(this);
}

void CMorvekGeometry::SetPolygonsTable(const CMorvekPolygonsTable* table)
{
    m_polygonsID.setDefault();
    if (table != nullptr)
    {
        ReferTo(m_polygonsID, table);
    }
}

CMorvekVerticiesTable* CMorvekGeometry::VerticiesTable() const
{
    return m_verticesID.EntityAs<CMorvekVerticiesTable>(ENTITY_VERTICES_TABLE);
}

CMorvekVerticiesNormalsTable* CMorvekGeometry::VerticiesNormalsTable() const
{
    return m_normalsID.EntityAs<CMorvekVerticiesNormalsTable>(ENTITY_VERTICES_NORMALS_TABLE);
}

CMorvekPolygonsTable* CMorvekGeometry::PolygonsTable() const
{
    return m_polygonsID.EntityAs<CMorvekPolygonsTable>(ENTITY_POLYGONS_TABLE);
}

void CMorvekGeometry::ListUnUsedIndexes(std::vector<std::size_t>& out) const
{
    out.clear();
    const CMorvekVerticiesTable* vertices = VerticiesTable();
    if (vertices == nullptr || PolygonsTable() == nullptr)
    {
        return;
    }
    // Indices at or past the vertex count name no vertex and do not hide an unused one.
    MorvekUsedVertices used(vertices->Size());
    MarkUsedVertices(used, 0);
    used.ForEachUnused([&](std::uint64_t vertex) { out.push_back(vertex); });
}

void CMorvekGeometry::MarkUsedVertices(MorvekUsedVertices& used, std::uint32_t marked) const
{
    const CMorvekVerticiesTable* vertices = VerticiesTable();
    std::vector<CMorvekGeometry*> sharing;
    vertices->ListGeometriesReferencingThisTable(sharing);
    if (const CMorvekVerticiesNormalsTable* normals = VerticiesNormalsTable())
    {
        normals->ListGeometriesReferencingThisTable(sharing);
    }
    std::vector<const CMorvekPolygonsTable*> tables;
    tables.reserve(sharing.size());
    for (const CMorvekGeometry* geometry : sharing)
    {
        if (const CMorvekPolygonsTable* polygons = geometry->PolygonsTable())
        {
            tables.push_back(polygons);
        }
    }
    std::sort(tables.begin(), tables.end());
    tables.erase(std::unique(tables.begin(), tables.end()), tables.end());

    const CMorvekPolygonsTable* own = PolygonsTable();
    if (marked != 0 && !std::binary_search(tables.begin(), tables.end(), own))
    {
        used = MorvekUsedVertices(vertices->Size());
    }
    for (const CMorvekPolygonsTable* polygons : tables)
    {
        used.Mark(*polygons, polygons == own ? marked : 0);
    }
}

const CMorvekBoundingBox& CMorvekGeometry::BoundingBox() const
{
    if (!m_box.IsValid())
    {
        m_box.Include(const_cast<CMorvekGeometry*>(this));
        m_box.MarkAsValid(true);
    }
    return m_box;
}

void CMorvekGeometry::InvalidateBoundingBox()
{
    m_box.MarkAsValid(false);
}

void CMorvekGeometry::PushBackImportedPolygonsCount(std::size_t n)
{
    if (n != 0)
    {
        m_importedPolygonCounts.push_back(n);
    }
}

CMorvekVerticiesNormalsTable* CMorvekGeometry::GuaranteeNormalsTable(const CMorvekVerticiesTable* vertices)
{
    CMorvekVerticiesNormalsTable* normals = VerticiesNormalsTable();
    if (normals == nullptr)
    {
        normals = CMorvekTablesCreator::Instance()->CreateFloatVerticiesNormalsTable(vertices->ID().Document());
        SetVerticiesNormalsTable(normals);
    }
    return normals;
}

void CMorvekGeometry::GenerateNormals(bool force, bool split, double angle)
{
    CMorvekVerticiesTable* vertices = VerticiesTable();
    if (vertices == nullptr)
    {
        return;
    }
    CMorvekVerticiesNormalsTable* normals = GuaranteeNormalsTable(vertices);
    CMorvekPolygonsTable* polygons = PolygonsTable();
    if (normals == nullptr || polygons == nullptr)
    {
        return;
    }
    const std::uint64_t vertex_count = vertices->Size();
    if (!force && normals->Size() == vertex_count)
    {
        return;
    }
    ResizeVectorsTable(*normals, vertex_count, {0.0f, 1.0f, 0.0f});
    WorkingSet working;
    const std::span<const Mesh::Float3> positions = FloatVectorsOf(*vertices, working.positions);
    if (!split)
    {
        // The table's normals enter only the weld's key, straight from the polygons' corners.
        ComputeSmoothNormals(positions, *polygons, *normals, working);
        return;
    }
    // The split rebuilds every vertex normal, so the table's do not take part. It renumbers the polygons' corners
    // in place; table vertex t stays vertex t, and the copies are appended in order behind the vertices.
    const PolygonFaces faces(*polygons);
    std::size_t corner_count = 0;
    for (std::size_t f = 0; f < faces.Count(); ++f)
    {
        corner_count += faces.Corners(f).size();
    }
    if (vertex_count > Mesh::kMaxVertexCount || corner_count > Mesh::kMaxVertexCount - vertex_count)
    {
        return;
    }
    ComputeSplitFaceNormals(positions, faces, vertex_count, working);
    Mesh::SplitCorners(
        working.copy_sources, faces, vertex_count, corner_count, angle,
        [&working](std::size_t f) { return working.face_normals[f]; }, working.workspace);
    const std::span<const Mesh::Float3> split_positions =
        AppendVertexCopies(*vertices, working.copy_sources, working.positions);
    ResizeVectorsTable(*normals, vertex_count + working.copy_sources.size(), {});
    ExtendTextureCoordinatesOfUsers(vertex_count, working.copy_sources);
    ComputeSplitNormals(split_positions, *polygons, *normals, working);
}

void CMorvekGeometry::ExtendTextureCoordinatesOfUsers(std::uint64_t vertex_count,
                                                      std::span<const std::uint32_t> copy_sources)
{
    for (CMorvekTextureCoordinatesTable* table : TextureCoordinatesTablesOfUsers())
    {
        table->ExtendForVertexCopies(vertex_count, copy_sources);
    }
}

std::vector<CMorvekTextureCoordinatesTable*> CMorvekGeometry::TextureCoordinatesTablesOfUsers() const
{
    std::vector<CMorvekTextureCoordinatesTable*> tables;
    CMorvekUsersTextureCoordinatesInterface* users = CMorvekUsersTextureCoordinatesInterface::Implementation();
    if (users == nullptr)
    {
        return tables;
    }
    for (const CMorvekID* id : m_objects.Entries())
    {
        const CMorvekEntity* user = id->Entity();
        CMorvekTextureCoordinatesTable* table = user != nullptr ? users->TextureCoordinatesTable(*user) : nullptr;
        if (table != nullptr)
        {
            tables.push_back(table);
        }
    }
    // Instances usually share one table, which must grow once.
    std::sort(tables.begin(), tables.end());
    tables.erase(std::unique(tables.begin(), tables.end()), tables.end());
    return tables;
}

void CMorvekGeometry::ComputeConnectedFaces(std::vector<std::vector<int>>& groups, bool use_normals, int max_faces)
{
    const CMorvekVerticiesTable* vertices = VerticiesTable();
    if (vertices == nullptr)
    {
        return;
    }
    const CMorvekVerticiesNormalsTable* normals = GuaranteeNormalsTable(vertices);
    const CMorvekPolygonsTable* polygons = PolygonsTable();
    if (normals == nullptr || polygons == nullptr)
    {
        return;
    }
    WorkingSet working;
    if (!AssignPolygonFaces(working.mesh, *polygons))
    {
        return;
    }
    const std::span<const Mesh::Float3> positions = FloatVectorsOf(*vertices, working.positions);
    // Normals of another count than the vertices' never join the key.
    std::span<const Mesh::Float3> key_normals;
    if (use_normals && normals->Size() == positions.size())
    {
        key_normals = FloatVectorsOf(*normals, working.normals);
    }
    if (!working.mesh.AssignWeldedVertices(positions, key_normals, working.remap))
    {
        return;
    }
    std::size_t piece_count = 0;
    if (working.mesh.ComputeConnectedPieces(working.piece_of_face, piece_count))
    {
        Mesh::AppendFaceGroups(groups, working.piece_of_face, piece_count, max_faces);
    }
}

bool CMorvekGeometry::Break(std::vector<CMorvekGeometry*>& parts, bool use_normals, int max_faces,
                            CMorvekDocument* document)
{
    std::vector<std::vector<int>> groups;
    ComputeConnectedFaces(groups, use_normals, max_faces);
    if (groups.size() < 2)
    {
        return false;
    }
    const CMorvekPolygonsTable* polygons = PolygonsTable();
    const CMorvekVerticiesTable* vertices = VerticiesTable();
    const CMorvekVerticiesNormalsTable* normals = VerticiesNormalsTable();
    if (document == nullptr)
    {
        document = ID().Document();
    }
    const std::size_t first_part = parts.size();
    // Breaks gathered into one list stay linear.
    ReserveToAppend(parts, groups.size());
    std::vector<CMorvekPolygonsTable*> made_polygons;
    made_polygons.reserve(groups.size());
    for (const std::vector<int>& group : groups)
    {
        CMorvekGeometry* part = Create(document);
        CMorvekPolygonsTable* part_polygons = CMorvekPolygonsTable::Create(document);
        if (part == nullptr || part_polygons == nullptr)
        {
            // A part per group or none: the parts made so far go again, each with its polygons table.
            DestroyMade(part, {part_polygons});
            for (std::size_t k = 0; k < made_polygons.size(); ++k)
            {
                DestroyMade(parts[first_part + k], {made_polygons[k]});
            }
            parts.resize(first_part);
            return false;
        }
        parts.push_back(part);
        made_polygons.push_back(part_polygons);
        part->SetVerticiesTable(vertices);
        part->SetVerticiesNormalsTable(normals);
        part->SetPolygonsTable(part_polygons);
        // Every polygon as it is: quads and larger ones too, with their flags and material slots.
        for (const int index : group)
        {
            part_polygons->AddCreatedPolygon(CMorvek3DPolygon(*polygons->At(static_cast<unsigned>(index))));
        }
    }
    return true;
}

CMorvekIDCollection* CMorvekGeometry::UsersOfThis()
{
    return &m_objects;
}

} // namespace Morvek
