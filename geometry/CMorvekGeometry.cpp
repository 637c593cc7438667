#include "geometry/CMorvekGeometry.h"

#include "document/CMorvekDocumentsContainer.h"
#include "foundation/CMorvekArchiveBase.h"
#include "foundation/CMorvekEntityKinds.h"
#include "geometry/CMorvekBasicFloatVerticesTable.h"
#include "geometry/CMorvekPolygonsTable.h"
#include "geometry/CMorvekTablesCreator.h"
#include "geometry/CMorvekTextureCoordinatesTable.h"
#include "geometry/CMorvekVerticiesNormalsTable.h"
#include "geometry/CMorvekVerticiesTable.h"
#include "geometry/MeshConnectivity.h"
#include "geometry/MeshFaces.h"
#include "geometry/MeshNormals.h"
#include "geometry/MorvekFloatConversion.h"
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

// Appends a face for every polygon to the mesh, face f standing for polygon f with all its slots. False (the mesh
// unusable) when the polygons are too many for the mesh to index.
bool AppendPolygonFaces(Mesh::PolygonMesh& mesh, const CMorvekPolygonsTable& polygons)
{
    const std::uint32_t polygon_count = polygons.Size();
    std::size_t corner_count = 0;
    for (std::uint32_t i = 0; i < polygon_count; ++i)
    {
        corner_count += polygons.At(i)->Corners().size();
    }
    mesh.Reserve(0, polygon_count, corner_count);
    for (std::uint32_t i = 0; i < polygon_count; ++i)
    {
        if (!mesh.AppendFace(polygons.At(i)->Corners()))
        {
            return false;
        }
    }
    return true;
}

// Which of the first vertex_count vertices the corners name.
std::vector<bool> NamedVertices(std::span<const std::uint32_t> corners, std::size_t vertex_count)
{
    std::vector<bool> named(vertex_count, false);
    for (const std::uint32_t corner : corners)
    {
        if (corner < vertex_count)
        {
            named[corner] = true;
        }
    }
    return named;
}

// Makes the table hold exactly count entries, appending (0, 1, 0) or dropping from the end.
void ResizeNormalsTable(CMorvekVerticiesNormalsTable& normals, std::uint64_t count)
{
    if (CMorvekBasicFloatVerticesTable* storage = FloatStorageOf(normals))
    {
        storage->Resize(count, {0.0f, 1.0f, 0.0f});
        return;
    }
    while (normals.Size() < count)
    {
        normals.PushBack(0.0, 1.0, 0.0);
    }
    while (normals.Size() > count)
    {
        normals.RemoveLast();
    }
}

// Writes the mesh's vertex normals back: every table vertex t that a corner names receives the normal of mesh
// vertex remap[t] (of mesh vertex t when remap is empty). The others keep their entry. named holds one entry per
// table vertex.
void CopyMeshVertexNormals(std::span<const Mesh::Float3> mesh_normals, const std::vector<bool>& named,
                           std::span<const std::uint32_t> remap, CMorvekVerticiesNormalsTable& normals)
{
    // Straight into the records of a single-precision storage: the same floats ModifyAt would store.
    CMorvekBasicFloatVerticesTable* storage = FloatStorageOf(normals);
    const std::span<Mesh::Float3> records = storage != nullptr ? storage->Records() : std::span<Mesh::Float3>();
    for (std::size_t t = 0; t < named.size(); ++t)
    {
        const std::size_t m = remap.empty() ? t : remap[t];
        if (!named[t] || m >= mesh_normals.size())
        {
            continue;
        }
        if (t < records.size())
        {
            records[t] = mesh_normals[m];
        }
        else
        {
            normals.ModifyAt(t, CMorvek3DVertex(mesh_normals[m].x, mesh_normals[m].y, mesh_normals[m].z));
        }
    }
}

// The split mesh's vertex t is table vertex t, so its vertex normals are computed straight into the records of a
// single-precision storage of as many entries, sparing a mesh-wide copy; the entries of vertices no corner names are
// put back as they were. False, nothing done, for any other storage or a mesh without face normals.
bool ComputeSplitNormalsIntoRecords(const Mesh::PolygonMesh& mesh, const std::vector<bool>& named,
                                    CMorvekVerticiesNormalsTable& normals)
{
    CMorvekBasicFloatVerticesTable* storage = FloatStorageOf(normals);
    if (storage == nullptr || storage->Records().size() != mesh.VertexCount() || named.size() != mesh.VertexCount() ||
        !mesh.HasFaceNormals())
    {
        return false;
    }
    const std::span<Mesh::Float3> records = storage->Records();
    std::vector<std::pair<std::size_t, Mesh::Float3>> kept;
    for (std::size_t t = 0; t < records.size(); ++t)
    {
        if (!named[t])
        {
            kept.emplace_back(t, records[t]);
        }
    }
    Mesh::ComputeVertexNormals(records, mesh.FaceNormals(), records.size(), mesh.Corners(), mesh.FaceOffsets());
    Mesh::UnitizeVectors(records);
    for (const auto& [t, value] : kept)
    {
        records[t] = value;
    }
    return true;
}

// Gives the polygons the mesh's corners, face f standing for polygon f.
void CopyMeshCorners(const Mesh::PolygonMesh& mesh, CMorvekPolygonsTable& polygons)
{
    const std::uint32_t polygon_count = polygons.Size();
    for (std::uint32_t i = 0; i < polygon_count; ++i)
    {
        CMorvek3DPolygon* polygon = polygons.At(i);
        const std::span<const std::uint32_t> corners = mesh.FaceCorners(i);
        for (unsigned j = 0; j < corners.size(); ++j)
        {
            if (unsigned* slot = polygon->At(j))
            {
                *slot = corners[j];
            }
        }
    }
}

// Points the reference at the entity and marks it live, restoring an entity that was deleted only because its
// references were.
void ReferTo(CMorvekID& reference, const CMorvekEntity* entity)
{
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
        return geometry;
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
    const auto copy_vectors = [](const CMorvek3DVectorsTable& source, CMorvek3DVectorsTable& target)
    {
        const std::uint64_t count = source.Size();
        for (std::uint64_t i = 0; i < count; ++i)
        {
            const CMorvek3DVertex value = *source.At(i);
            target.PushBack(value.X(), value.Y(), value.Z());
        }
    };
    if (const CMorvekVerticiesTable* vertices = VerticiesTable())
    {
        if (CMorvekVerticiesTable* target = creator->CreateFloatVerticiesTable(document))
        {
            copy_vectors(*vertices, *target);
            copy->SetVerticiesTable(target);
        }
    }
    if (const CMorvekVerticiesNormalsTable* normals = VerticiesNormalsTable())
    {
        if (CMorvekVerticiesNormalsTable* target = creator->CreateFloatVerticiesNormalsTable(document))
        {
            copy_vectors(*normals, *target);
            copy->SetVerticiesNormalsTable(target);
        }
    }
    if (const CMorvekPolygonsTable* polygons = PolygonsTable())
    {
        auto target = std::make_unique<CMorvekPolygonsTable>(*polygons);
        if (target->Store(document))
        {
            copy->SetPolygonsTable(target.release());
        }
    }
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
        if (!reference->ReadFromArchive(archive, kind))
        {
            return false;
        }
        reference->MarkAsDeleted(false);
    }
    return m_objects.ReadFromArchive(archive, k3DObjectKinds) && m_box.ReadFromArchive(archive);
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
    return dynamic_cast<CMorvekVerticiesTable*>(m_verticesID.Entity());
}

CMorvekVerticiesNormalsTable* CMorvekGeometry::VerticiesNormalsTable() const
{
    return dynamic_cast<CMorvekVerticiesNormalsTable*>(m_normalsID.Entity());
}

CMorvekPolygonsTable* CMorvekGeometry::PolygonsTable() const
{
    return dynamic_cast<CMorvekPolygonsTable*>(m_polygonsID.Entity());
}

void CMorvekGeometry::ListUnUsedIndexes(std::vector<std::size_t>& out) const
{
    out.clear();
    const CMorvekVerticiesTable* vertices = VerticiesTable();
    if (vertices == nullptr || PolygonsTable() == nullptr)
    {
        return;
    }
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

    // Indices at or past the vertex count name no vertex and do not hide an unused one.
    const std::uint64_t vertex_count = vertices->Size();
    std::vector<bool> used(vertex_count, false);
    for (const CMorvekPolygonsTable* polygons : tables)
    {
        const std::uint32_t polygon_count = polygons->Size();
        for (std::uint32_t i = 0; i < polygon_count; ++i)
        {
            for (const std::uint32_t corner : polygons->At(i)->Corners())
            {
                if (corner < vertex_count)
                {
                    used[corner] = true;
                }
            }
        }
    }
    for (std::uint64_t i = 0; i < vertex_count; ++i)
    {
        if (!used[i])
        {
            out.push_back(i);
        }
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
    ResizeNormalsTable(*normals, vertex_count);

    Mesh::PolygonMesh mesh;
    if (!AppendPolygonFaces(mesh, *polygons))
    {
        return;
    }
    std::vector<Mesh::Float3> position_scratch;
    const std::span<const Mesh::Float3> positions = FloatVectorsOf(*vertices, position_scratch);
    // Table vertex t is mesh vertex remap[t] after the weld, and stays mesh vertex t through the split.
    std::vector<std::uint32_t> remap;
    std::vector<bool> named;
    if (split)
    {
        // The split rebuilds every vertex normal, so the table's do not enter the mesh.
        mesh.AppendVertices(positions);
        std::vector<std::uint32_t> copy_sources;
        if (!mesh.SplitVerticesByAngle(angle, copy_sources))
        {
            return;
        }
        const std::span<const Mesh::Float3> split_positions = mesh.Vertices();
        for (std::size_t k = 0; k < copy_sources.size(); ++k)
        {
            const Mesh::Float3& position = split_positions[vertex_count + k];
            vertices->PushBack(position.x, position.y, position.z);
            normals->PushBack(0.0, 0.0, 0.0);
        }
        CopyMeshCorners(mesh, *polygons);
        ExtendTextureCoordinatesOfUsers(vertex_count, copy_sources);
        named = NamedVertices(mesh.Corners(), normals->Size());
        if (ComputeSplitNormalsIntoRecords(mesh, named, *normals))
        {
            return;
        }
    }
    else
    {
        named = NamedVertices(mesh.Corners(), vertex_count);
        // The table's normals enter only the weld's key; faces are never removed or reordered, so face f still
        // stands for polygon f after the weld.
        std::vector<Mesh::Float3> normal_scratch;
        if (!mesh.AssignWeldedVertices(positions, FloatVectorsOf(*normals, normal_scratch), remap))
        {
            return;
        }
    }
    mesh.ComputeVertexNormals();
    mesh.UnitizeVertexNormals();
    CopyMeshVertexNormals(mesh.VertexNormals(), named, remap, *normals);
}

void CMorvekGeometry::ExtendTextureCoordinatesOfUsers(std::uint64_t vertex_count,
                                                      std::span<const std::uint32_t> copy_sources)
{
    for (CMorvekTextureCoordinatesTable* table : TextureCoordinatesTablesOfUsers())
    {
        table->ExtendForVertexCopies(vertex_count, copy_sources);
    }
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
    Mesh::PolygonMesh mesh;
    if (!AppendPolygonFaces(mesh, *polygons))
    {
        return;
    }
    std::vector<Mesh::Float3> position_scratch;
    std::vector<Mesh::Float3> normal_scratch;
    const std::span<const Mesh::Float3> positions = FloatVectorsOf(*vertices, position_scratch);
    // Normals of another count than the vertices' never join the key.
    std::span<const Mesh::Float3> key_normals;
    if (use_normals && normals->Size() == positions.size())
    {
        key_normals = FloatVectorsOf(*normals, normal_scratch);
    }
    std::vector<std::uint32_t> remap;
    if (!mesh.AssignWeldedVertices(positions, key_normals, remap))
    {
        return;
    }
    std::vector<std::uint32_t> piece_of_face;
    std::size_t piece_count = 0;
    if (mesh.ComputeConnectedPieces(piece_of_face, piece_count))
    {
        Mesh::AppendFaceGroups(groups, piece_of_face, piece_count, max_faces);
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
    for (const std::vector<int>& group : groups)
    {
        CMorvekGeometry* part = Create(document);
        CMorvekPolygonsTable* part_polygons = CMorvekPolygonsTable::Create(document);
        if (part == nullptr || part_polygons == nullptr)
        {
            break;
        }
        parts.push_back(part);
        part->SetVerticiesTable(vertices);
        part->SetVerticiesNormalsTable(normals);
        part->SetPolygonsTable(part_polygons);
        // Every polygon as it is: quads and larger ones too, with their flags and material slots.
        for (const int index : group)
        {
            part_polygons->AddCreatedPolygon(new CMorvek3DPolygon(*polygons->At(static_cast<unsigned>(index))));
        }
    }
    return true;
}

} // namespace Morvek
