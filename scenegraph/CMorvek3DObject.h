#pragma once

#include "foundation/CMorvekID.h"
#include "foundation/MorvekExport.h"
#include "foundation/enumTextureType.h"
#include "geometry/CMorvekGeometry.h"
#include "scenegraph/CMorvekSceneNode.h"

#include <cstddef>
#include <span>
#include <vector>

namespace Morvek
{

class CMorvekArchiveBase;
class CMorvekDecal;
class CMorvekDocument;
class CMorvekGeometry;
class CMorvekMaterial;
class CMorvekString;
class CMorvekTextureCoordinatesTable;
class CMorvekTransform;
class CMorvekVerticiesNormalsTable;

// The scene node that puts a mesh into a scene. The mesh is a geometry with its shared tables; the object only
// refers to it, to the material that colours it, to the texture coordinates of its diffuse texture, and to at
// most one decal with the transform and texture coordinates that place the decal on it. Several objects using
// one geometry are instances of one mesh, each placed by its own transform. One vertex index addresses the
// geometry's vertices and normals and both texture-coordinates tables.
//
// The object owns none of what it refers to. The geometry, the material, the diffuse table and the decal keep
// the identifiers of the objects that use them; the setters keep those sets current, and the destructor leaves
// them. Materials and decals live in the appearance layer above: the members that take them reach them through
// CMorvekAppearanceInterface, which that layer implements (appearance/CMorvek3DObjectAppearance.cpp).
class MORVEK_EXPORT CMorvek3DObject : public CMorvekSceneNode
{
public:
    // A new object without references, stored in the document (the active one when null), which names it
    // "3DGeom~<index>"; null when the document does not take it.
    static CMorvek3DObject* Create(CMorvekDocument* document);

    // Copy the scene-node part and the six references (marked, so they hold nothing alive); no set of users
    // changes.
    CMorvek3DObject(const CMorvek3DObject& other);
    CMorvek3DObject& operator=(const CMorvek3DObject& other);
    // Leaves the users of its geometry, material, diffuse table and decal (the decal through its detach, so that
    // a decal's reference passes on).
    ~CMorvek3DObject() override;

    // The scene-node record, then the identifiers of the geometry, the material, the diffuse table, the decal,
    // the decal transform and the decal table. Every version reads them alike; a reference naming another kind
    // than its field's reads as null, and every reference read is marked live. The users' own records list this
    // object, so reading changes no set of users. False at the first archive failure, keeping what was read.
    bool WriteIntoArchive(CMorvekArchiveBase* archive) override;
    bool ReadFromArchive(CMorvekArchiveBase* archive) override;
    // ENTITY_3D_OBJECT.
    enumEntityType EntityType() const override;
    // "3DGeom".
    CMorvekString EntityTypeName() const override;
    // As every node, then the six references alike, so that a resource this object alone held live goes with it
    // and comes back with it. Nothing when the flag already has the value.
    void MarkAsDeleted(bool deleted) override;
    // Nothing when hidden or deleted, not even the children's boxes; otherwise as every node, the geometry's box
    // being the object's own content.
    void ListBoundingBoxes(std::vector<CMorvekBoundingBox>& boxes, int exclude_kinds) override;
    // Takes the other object's geometry, material, name, diffuse table, decal transform, decal table and decal,
    // in that order, sharing them all. Null does nothing.
    virtual void SynchronizeWith(const CMorvek3DObject* other);

    // ---- References. Getters resolve on every call and answer null when the reference is null, does not
    // resolve or names another class. Setters accept null, which clears the reference.

    // Leaves the old geometry's users and joins the new one's; the reference is live.
    void SetGeometry(const CMorvekGeometry* geometry);
    CMorvekGeometry* Geometry() const;
    // Leaves the old material's users and joins the new one's; the reference is live. An object outside the
    // scratch document given a material of the scratch document takes a new copy of it, made in its own
    // document on every such call.
    void SetMaterial(CMorvekMaterial* material);
    CMorvekMaterial* Material() const;
    // The table of the diffuse texture; every other type has none, and setting it changes nothing. The old
    // table's reference is marked deleted before the new one is taken, so a table nothing else holds live is
    // deleted by traversal (and revived when it is taken again).
    void SetTextureCoordinatesTable(CMorvekTextureCoordinatesTable* table, enumTextureType type);
    CMorvekTextureCoordinatesTable* TextureCoordinatesTable(enumTextureType type) const;
    // The object carries at most one decal: slot numbers are accepted and not used, and DecalSlot answers 0.
    // SetDecal detaches this object from its old decal (which keeps its other objects) and attaches it to the new
    // one, whose reference is then live. An object without decal transform receives an identity transform and an
    // empty single-precision decal table made in its document; one that has a decal transform keeps both.
    void SetDecal(CMorvekDecal* decal, int slot);
    CMorvekDecal* Decal(int slot) const;
    int DecalSlot(CMorvekDecal* decal) const;
    // Where the decal lies on this object, and its texture coordinates; the decal asked for is not used.
    CMorvekTransform* DecalTransform(CMorvekDecal* decal) const;
    CMorvekTextureCoordinatesTable* DecalTextureCoordinatesTable(CMorvekDecal* decal) const;

    // ---- Defined in scenegraph/CMorvek3DObjectMeshOperations.cpp.

    // One new object in the active document holding the sources' meshes in one new geometry with new
    // single-precision tables, in the frame of the sources' parents: each source's vertices moved by its local
    // transform, its normals by the inverse transpose of that transform's linear part (not renormalised), its
    // polygons renumbered and made single-sided with material slots 0. Each source adds exactly one normal and,
    // once any source has a diffuse table, one texture coordinate per vertex: missing normals are (0, 0, 1) and
    // missing coordinates (0, 0), extra ones are dropped. The object takes the first source's material. Every
    // source is marked deleted, with geometry or without; null entries are skipped. Null when no source is given.
    static CMorvek3DObject* Merge3DObjects(std::vector<CMorvek3DObject*> objects);
    // Appends one new object per connected piece of the geometry (CMorvekGeometry::Break), each in the document
    // (this object's when null) with its piece's geometry, this object's material, diffuse table and decal, a
    // copy of the decal transform and the decal table shared. No parent, no transform. False, with nothing made,
    // without geometry or when the geometry does not split.
    bool Break(std::vector<CMorvek3DObject*>& pieces, bool use_normals, int max_faces_per_group,
               CMorvekDocument* document);
    // Breaks this object, or with all_instances every instance of its geometry (ListInstances), into pieces
    // gathered under one assembly group per instance: the first group holds the new pieces, every later one is
    // an instance of it made in the instance's document. Each group sits under its instance's parent (which
    // becomes an assembly) with the instance's name and transform, and its objects take the instance's material.
    // The instances stay as they are. Empty when the geometry does not split; an entry is null where no group
    // could be made.
    std::vector<CMorvekSceneNode*> Break(bool use_normals, bool all_instances, int max_faces_per_group,
                                         CMorvekDocument* document);
    // Appends the objects using this object's geometry (itself among them), in the geometry's order, that have
    // this object's diffuse table (or another one, when both tables are empty), leaving out those of another
    // material, hidden or deleted ones when asked. Nothing without geometry.
    void ListInstances(std::vector<CMorvek3DObject*>& instances, bool same_material, bool skip_hidden,
                       bool skip_deleted);
    // Makes the vertex normals of the 3D objects at and below the roots point outwards: normals are generated
    // where missing, and a normals table whose objects all look inwards is negated in place. When objects sharing
    // a table disagree, the inward ones' geometries take a negated copy, and every other user of those geometries
    // moves to a new geometry on the original table. Answers the tables negated in place, and for each table in
    // dispute the original and then its copy.
    static std::vector<CMorvekVerticiesNormalsTable*> GuaranteeCorrectNormals(std::vector<CMorvekSceneNode*>& roots);

    // ---- Defined in appearance/CMorvek3DObjectAppearance.cpp.

    // The implementation of CMorvekAppearanceInterface, in the appearance layer, where the material and decal
    // classes are; a class of this one, so that it reaches the references it changes. That layer provides its one
    // object of it.
    class Appearance;

protected:
    // No non-renderable geometry; six null references.
    CMorvek3DObject();

    // Each replaces its reference: the old one marked deleted (so a resource nothing else holds live goes), then
    // the new one taken and marked live. Neither transform nor table keeps a set of users.
    void SetDecalTransform(CMorvekTransform* transform, int slot);
    void SetDecalTextureCoordinatesTable(CMorvekTextureCoordinatesTable* table, int slot);

    // A new plain 3D object in target that shares everything with this one (SynchronizeWith); kinds derived from
    // this one are copied as plain objects.
    CMorvekSceneNode* CreateDirectCopy(CMorvekDocument* target, bool deep) const override;
    // Takes copies in target, one per pass through the copy maps, of the material (4), the geometry with its tables
    // (8) and the decal (0x1000); with the decal each object also takes its own copies of its decal transform and
    // decal table where it has them. The diffuse table is shared as it is.
    void CreateDirectResourcesCopy(CMorvekDocument* target, unsigned int kinds) override;
    // The geometry's box, in the object's frame, unless exclude_kinds holds the 3D-object bit or the box holds no
    // point (its minimum is not below its maximum, in the order of x, then y, then z).
    void ListOwnBoundingBoxes(std::vector<CMorvekBoundingBox>& boxes, int exclude_kinds) override;
    // As every node; first the object leaves the sets of users of its decal, diffuse table, material and geometry,
    // as its destruction would: the replacement is listed by what it uses itself.
    void HandOverTo(CMorvekEntity& replacement) override;

    // ---- Defined in scenegraph/CMorvek3DObjectMeshOperations.cpp.

    // Whether the normals point inwards as the object is placed in the world: the running mean of the normals of
    // the polygons' first three corners, against the face normal of the first polygon that is not degenerate.
    // False unless the geometry has vertices, normals and polygons.
    bool DoesObjectNeedToFlipNormals() const;

private:
    friend class CMorvekSceneNode;

    // Takes the object out of the sets of users of its decal, diffuse table, material and geometry.
    void LeaveWhatItUses();

    // The material reference's entity when it is a material, for the scene walks that see no material class.
    CMorvekEntity* MaterialEntity() const;
    // Whether an object of the document is given a copy of the material rather than the material itself.
    static bool TakesCopyOf(const CMorvekMaterial* material, const CMorvekDocument* document);
    // Objects just made, which hold no material yet, join the material's users and take it as a live reference,
    // in one go.
    static void JoinMaterial(std::span<CMorvek3DObject* const> objects, CMorvekMaterial* material);
    // The prefix of the numbered names Create gives, looked up once.
    static const CMorvekString& NamePrefix();

    CMorvekID m_geometryID;
    CMorvekID m_materialID;
    CMorvekID m_textureCoordinatesTableID;
    CMorvekID m_decalID;
    CMorvekID m_decalTransformID;
    CMorvekID m_decalTextureCoordinatesTableID;
};

} // namespace Morvek
