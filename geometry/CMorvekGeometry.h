#pragma once

#include "foundation/CMorvekBoundingBox.h"
#include "foundation/CMorvekEntity.h"
#include "foundation/CMorvekID.h"
#include "foundation/CMorvekIDCollection.h"
#include "foundation/MorvekExport.h"
#include "geometry/CMorvekPolygonsTable.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <utility>
#include <vector>

namespace Morvek
{

namespace Mesh
{
class MeshTransform;
class TextureMapping;
} // namespace Mesh

class CMorvek3DObject;
class CMorvek3DVertex;
class CMorvekDocument;
class CMorvekMatrix;
class CMorvekONArray;
class CMorvekONTextureMapping;
class CMorvekPolygonsTable;
class CMorvekTextureCoordinatesTable;
class CMorvekVerticiesNormalsTable;
class CMorvekVerticiesTable;
class MorvekUsedVertices;

// The mesh entity of a document. It owns no mesh data: it refers to one vertices table, one vertex-normals table
// and one polygons table, which several geometries may share, and one vertex index addresses the vertices, the
// normals and every texture-coordinates table of the 3D objects that use the geometry. It keeps the identifiers of
// those objects and caches the bounding box of the vertices its polygons use.
class MORVEK_EXPORT CMorvekGeometry : public CMorvekEntity
{
public:
    // From a vertex index that a texture-coordinate repair duplicated to the index of its duplicate.
    using ChangedVerticesMap = std::map<unsigned, unsigned>;
    // A vertex a repair duplicated and its duplicate; a vertex may have several.
    using VertexDuplicate = std::pair<unsigned, unsigned>;

    // A copy would have to be registered with the tables it shares; CreateCopy makes stored copies.
    CMorvekGeometry(const CMorvekGeometry&) = delete;
    CMorvekGeometry& operator=(const CMorvekGeometry&) = delete;
    // Leaves the tables' sets of referencing geometries as they are.
    ~CMorvekGeometry() override;

    // A new geometry without tables, stored in the document (the active one when null), owned by it; null when
    // the document does not take it.
    static CMorvekGeometry* Create(CMorvekDocument* document);
    // The unit cube spanning -0.5 to 0.5: 24 vertices and normals (four per face) and 12 triangles, winding
    // counter-clockwise seen from outside, in single-precision tables stored in the document. Null when the
    // document does not take it.
    static CMorvekGeometry* CreateBox(CMorvekDocument* document);
    // A copy stored in the document (the scratch document when null), with copies of the three tables stored
    // there too and the same box; it has no referencing objects. Null when the document does not take it.
    CMorvekGeometry* CreateCopy(CMorvekDocument* document) const;

    // ENTITY_GEOMETRY.
    enumEntityType EntityType() const override;
    // Sets the flag and marks the three table references alike, so that a table whose last live referrer this
    // was is deleted with it (and restored with it). Nothing when the flag already has the value.
    void MarkAsDeleted(bool deleted) override;

    // The entity record, the three table references, the count and identifiers of the referencing objects, then
    // the box as cached. Reading registers the references for resolution at the end of the file. False at the
    // first archive failure; what was read before it stays.
    bool WriteIntoArchive(CMorvekArchiveBase* archive) override;
    bool ReadFromArchive(CMorvekArchiveBase* archive) override;

    // Replace a reference; null clears it. The vertices and normals tables list the geometry among their
    // referencing geometries while it refers to them.
    void SetVerticiesTable(const CMorvekVerticiesTable* table);
    void SetVerticiesNormalsTable(const CMorvekVerticiesNormalsTable* table);
    void SetPolygonsTable(const CMorvekPolygonsTable* table);
    // The referenced table; null when the reference is unset, does not resolve or names another class.
    CMorvekVerticiesTable* VerticiesTable() const;
    CMorvekVerticiesNormalsTable* VerticiesNormalsTable() const;
    CMorvekPolygonsTable* PolygonsTable() const;

    // Replaces out with the ascending vertex indices below the vertices table's size that no polygon of any
    // geometry sharing this geometry's vertices or normals uses; empty without vertices or polygons table.
    void ListUnUsedIndexes(std::vector<std::size_t>& out) const;
    // What that listing looks at, for a pass that walks the polygons anyway: adds to used, made for the vertices
    // table's size, every vertex that a polygon of a geometry sharing this geometry's vertices or normals names,
    // but for the first `marked` polygons of this geometry's own polygons table, which the caller has added (and
    // which are taken out again when that table is not among them). Needs the vertices table.
    void MarkUsedVertices(MorvekUsedVertices& used, std::uint32_t marked) const;

    // The box of the vertices that polygons use, computed when not valid and then kept (valid even when nothing
    // was included). Code that moves vertices calls InvalidateBoundingBox.
    const CMorvekBoundingBox& BoundingBox() const;
    void InvalidateBoundingBox();

    // Appends n when it is not 0.
    void PushBackImportedPolygonsCount(std::size_t n);
    const std::vector<std::size_t>& ImportedPolygonsCounts() const { return m_importedPolygonCounts; }

    // Fills the normals table with one unit normal per vertex from the faces of the polygons (angle in radians).
    // Without a vertices table nothing happens. Without a normals table one is made in the vertices table's
    // document; then without polygons nothing more happens, nor when force is false and there already is a normal
    // per vertex. Otherwise the normals table is sized to the vertices and filled: without split, vertices of
    // equal position and equal current normal are welded and smoothed across; with split, a vertex shared by faces
    // whose normals differ by angle or more is duplicated (positions, normals and the texture coordinates of the
    // objects using the geometry grow alike, and the polygons are renumbered in place).
    void GenerateNormals(bool force, bool split, double angle);
    // Appends groups of polygon indices that hang together through shared vertex positions (and equal normals too
    // when use_normals is true and there is a normal per vertex), each piece dealt into groups of at most
    // |max_faces| faces (0: no limit). Pieces come in ascending order of their smallest welded vertex index, faces
    // in ascending order. Makes a normals table as GenerateNormals does when there is none.
    void ComputeConnectedFaces(std::vector<std::vector<int>>& groups, bool use_normals, int max_faces);
    // With two groups or more, appends one new geometry per group to parts, stored in the document (this
    // geometry's when null): each shares the vertices and normals tables and owns a new polygons table with the
    // group's polygons as they are. False, with nothing made, for fewer than two groups.
    bool Break(std::vector<CMorvekGeometry*>& parts, bool use_normals, int max_faces, CMorvekDocument* document);

    // ---- Defined in geometry/CMorvekGeometryTextureCoordinates.cpp.

    // Texture-coordinate generation. Each method fills the table with one (u, v) per vertex by projecting the
    // vertices through a mapping: the table is padded with (0, 0) or cut to the vertices table's size and
    // overwritten (emptied when there is no vertices table). The normals steer the box sides and the caps of a
    // capped cylinder when there is one per vertex. Nothing happens for a null table.
    //
    // The cylinder, sphere and box methods then repair the table when the geometry has vertices, normals and
    // polygons tables of the table's size: a polygon across the cylinder's or sphere's wrap line, or across sides of
    // the box, gets duplicated vertices (reusing vertices that no polygon uses, else appended to the vertices,
    // normals and this table alike) carrying coordinates that continue across it, and its corners are renumbered.
    // The texture-coordinates tables of the objects using the geometry grow so that each duplicate carries its
    // source's coordinates there too. changed, when given and the repair ran, is replaced by the duplicated vertices,
    // each with its last duplicate.

    // The cylinder about the Z axis through centre, u running counter-clockwise from +X; a radius of 0 counts as 1.
    // The matrix, when given, moves the vertices (and normals) before they are mapped and tested for the seam.
    void CreateTextureCoordinatesCylinder(CMorvekTextureCoordinatesTable* table, const CMorvek3DVertex& centre,
                                          double radius, double height, bool capped, const CMorvekMatrix* matrix,
                                          ChangedVerticesMap* changed);
    // The sphere about centre in the world frame; the matrix as for the cylinder.
    void CreateTextureCoordinatesSphere(CMorvekTextureCoordinatesTable* table, const CMorvek3DVertex& centre,
                                        double radius, const CMorvekMatrix* matrix, ChangedVerticesMap* changed);
    // (0, 0) for every vertex: the geometry carries no surface parameters.
    void CreateTextureCoordinatesSurface(CMorvekTextureCoordinatesTable* table, const CMorvekMatrix* matrix);
    // The plane through the box's centre across normal, u along u_axis, spanning the box. Both directions are
    // brought into the geometry's coordinates by the inverse of the matrix (normal reversed when it mirrors); a
    // zero direction counts as (0, 0.85, 0). Directions that make no plane, or an empty box, leave the default
    // mapping: u = 0.5 x + 0.5, v = 0.5 y + 0.5.
    void CreateTextureCoordinatesPlane(CMorvekTextureCoordinatesTable* table, const CMorvekBoundingBox& box,
                                       const CMorvekMatrix* matrix, CMorvek3DVertex normal, CMorvek3DVertex u_axis);
    // The plane through origin, spanning width along u and height along v; directions as above.
    void CreateTextureCoordinatesPlane(CMorvekTextureCoordinatesTable* table, const CMorvekMatrix* matrix, double width,
                                       double height, CMorvek3DVertex origin, CMorvek3DVertex normal,
                                       CMorvek3DVertex u_axis);
    // The box spanning the given box in the plane's frame (capped: its ends along normal are sides too); each
    // polygon takes its coordinates from the side of its corner with the smallest side number.
    void CreateTextureCoordinatesBox(CMorvekTextureCoordinatesTable* table, const CMorvekBoundingBox& box, bool capped,
                                     const CMorvekMatrix* matrix, CMorvek3DVertex normal, CMorvek3DVertex u_axis,
                                     ChangedVerticesMap* changed);

    // ---- Defined in scenegraph/CMorvekGeometryObjects.cpp.

    // One entry per recorded object in identifier order; null where the identifier no longer resolves to a 3D
    // object. The caller owns the vector.
    std::vector<CMorvek3DObject*>* ObjectsReferencingThisGeometry() const;
    // Null does nothing; an object is listed once.
    void Add3DObjectToObjectsReferencingThisGeometry(CMorvek3DObject* object);
    void Remove3DObjectFromObjectsReferencingThisGeometry(CMorvek3DObject* object);

private:
    CMorvekIDCollection* UsersOfThis() override;

    CMorvekGeometry();

    // The normals table, made in the vertices table's document and set when there is none.
    CMorvekVerticiesNormalsTable* GuaranteeNormalsTable(const CMorvekVerticiesTable* vertices);
    // Keeps the texture coordinates of the objects using the geometry addressed by vertex index after the
    // vertices gained copies (see CMorvekTextureCoordinatesTable::ExtendForVertexCopies).
    void ExtendTextureCoordinatesOfUsers(std::uint64_t vertex_count, std::span<const std::uint32_t> copy_sources);
    // The texture-coordinates tables of the objects using the geometry, each once.
    std::vector<CMorvekTextureCoordinatesTable*> TextureCoordinatesTablesOfUsers() const;

    CMorvekID m_verticesID;
    CMorvekID m_normalsID;
    CMorvekID m_polygonsID;
    CMorvekIDCollection m_objects;
    mutable CMorvekBoundingBox m_box;
    std::vector<std::size_t> m_importedPolygonCounts;

private:
    // ---- Defined in geometry/CMorvekGeometryTextureCoordinates.cpp.

    // Fills the table from the mapping (see the texture-coordinate generation methods); sides, when given,
    // receives the box side of every vertex.
    void FillTextureCoordinatesTable(CMorvekTextureCoordinatesTable& table, const Mesh::TextureMapping& mapping,
                                     const Mesh::MeshTransform& transform, CMorvekONArray* sides) const;
    // The repairs after a cylinder or sphere mapping about centre, which sees the vertices as the transform moves
    // them, and after a box mapping with the side it gave each vertex.
    void FixTextureCoordinatesTable(const CMorvek3DVertex& centre, CMorvekTextureCoordinatesTable* table,
                                    const Mesh::MeshTransform& transform, ChangedVerticesMap* changed);
    void FixTextureCoordinatesTableForBoxGeneration(CMorvekTextureCoordinatesTable* table,
                                                    const CMorvekONTextureMapping& mapping, const CMorvekONArray& sides,
                                                    ChangedVerticesMap* changed);
    // Keeps every user's texture-coordinates table but the repaired one addressed by vertex index.
    void ResizeTextureCoordinatesTablesAffectedByTextureCoordinatesGenerationFix(
        const CMorvekTextureCoordinatesTable* table, std::span<const VertexDuplicate> duplicates);
};

} // namespace Morvek
