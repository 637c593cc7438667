#pragma once

#include "foundation/CMorvekBoundingBox.h"
#include "foundation/CMorvekID.h"
#include "foundation/CMorvekIDCollection.h"
#include "foundation/CMorvekUUID.h"
#include "foundation/CMorvekUnit.h"
#include "foundation/MorvekExport.h"
#include "foundation/enumEntityType.h"

#include <array>
#include <set>
#include <vector>

namespace Morvek
{

class CMorvekArchiveBase;
class CMorvekCamera;
class CMorvekDocumentInstance;
class CMorvekDocumentsContainer;
class CMorvekEntity;
class CMorvekImage;
class CMorvekMaterial;
class CMorvekSceneNode;

// The store of one scene: a table of entities per entity kind. An entity's index is its position in the table
// of its kind; tables only grow, so an index never changes while its entity lives, and a destroyed entity leaves
// a null slot. Index 0 of every table holds a default entity that no identifier names. The document owns its
// entities.
class MORVEK_EXPORT CMorvekDocument
{
public:
    // A new document with a fresh UUID, filed in the documents container and made its active document; with
    // initialize true it also receives the default entities.
    static CMorvekDocument* Create(bool initialize);

    // Deletes every entity; the document is not taken out of the container.
    ~CMorvekDocument();
    // A copy would share the entities and delete them a second time.
    CMorvekDocument(const CMorvekDocument&) = delete;
    CMorvekDocument& operator=(const CMorvekDocument&) = delete;

    // Files the entity at the end of the table of its kind and answers its index; 0, with nothing filed, for
    // null, for a kind outside the known ones, for an entity whose class is not the class of its kind, and for
    // an entity already filed, here or in another document. Entities file themselves through CMorvekEntity::Store.
    unsigned Store(CMorvekEntity* entity);

    // The entity at the index of the table of the kind; null for an empty slot, an index past the table's end
    // or a kind outside the known ones.
    CMorvekEntity* EntityAt(enumEntityType kind, unsigned index) const;
    // The length of the table of the kind, null slots included; 0 for a kind outside the known ones.
    unsigned TableSize(enumEntityType kind) const;

    CMorvekEntity* TransformNodes(unsigned index) const;
    CMorvekEntity* Objects(unsigned index) const;
    CMorvekEntity* Geometries(unsigned index) const;
    CMorvekEntity* Materials(unsigned index) const;
    CMorvekEntity* Transforms(unsigned index) const;
    CMorvekEntity* VerticiesTables(unsigned index) const;
    CMorvekEntity* VerticiesNormalsTables(unsigned index) const;
    CMorvekEntity* PolygonsTables(unsigned index) const;
    CMorvekEntity* TextureCoordinatesTables(unsigned index) const;
    CMorvekEntity* Cams(unsigned index) const;
    CMorvekEntity* Images(unsigned index) const;
    CMorvekEntity* DocumentsInstances(unsigned index) const;
    CMorvekEntity* Decals(unsigned index) const;
    CMorvekEntity* LightSources(unsigned index) const;
    CMorvekEntity* Lights(unsigned index) const;
    CMorvekEntity* BSplines(unsigned index) const;
    CMorvekEntity* Chars3D(unsigned index) const;
    CMorvekEntity* String3D(unsigned index) const;
    CMorvekEntity* String3DInfo(unsigned index) const;
    CMorvekEntity* MaterialGroup(unsigned index) const;
    CMorvekEntity* SectionPlane(unsigned index) const;
    CMorvekEntity* DecalObject(unsigned index) const;

    const CMorvekUUID& UUID() const;

    // Destroy, then Initialize.
    void Reset();

    // The camera the active-camera identifier names, or the default camera (null when the camera table is
    // empty) while that identifier is null. Defined with the camera class, which it casts to.
    CMorvekCamera* ActiveCamera();
    // Null clears the active-camera identifier.
    void SetActiveCamera(CMorvekCamera* camera);
    // The image the active-image identifier names; while that identifier is null, a new image is made in this
    // document and becomes the active one. Defined with the image class.
    CMorvekImage* ActiveImage();
    // Null clears the active-image identifier.
    void SetActiveImage(const CMorvekImage* image);

    // A material library is neither written nor removed by a partial reset of the container.
    void SetAsMaterialLibrary(bool library);
    bool IsMaterialLibrary() const;
    // A document that cannot be reset survives a partial reset of the container.
    void MarkAsCannotBeReseted(bool cannot);
    bool CanBeReseted() const;

    enumLengthUnit LengthUnit() const;
    void SetLengthUnit(enumLengthUnit unit);

    // ---- The scene file (defined with the scene file).

    // The document record: its UUID, the active-camera and active-image identifiers, the materials section, a
    // section per other table (slot count, then per slot from 1 a present flag and the entity's record), 94
    // reserved zeros and the document instances that place it and are live. False at the first archive failure.
    bool WriteIntoArchive(CMorvekArchiveBase* archive) const;
    // Reads a document record into this document, which the container made, initialised and filed under the
    // renewal of the stored UUID: each table is emptied and read afresh, entities landing at their stored slots.
    // False at the first archive failure, for a UUID other than this document's, for an entity of a kind that
    // cannot be made, and for an entity record naming another slot (which is put right first); what was read
    // before stays.
    bool ReadFromArchive(CMorvekArchiveBase* archive);
    // A whole scene file holding this document alone, which a read makes the active document.
    bool WriteStandAloneIntoArchive(CMorvekArchiveBase* archive) const;

    // ---- The scene: listings that rescan the tables on every call and append to what the caller passes.

    // Every slot from index 1 of the node tables (cameras, transform nodes, 3D objects, light sources, B-splines,
    // 3D characters, 3D strings, section planes, decal objects, document instances), empty slots as null and
    // deleted nodes included. With throughInstances each document instance is followed by the nodes of its
    // definition document listed the same way, unless that document is already being listed.
    void ListAllSceneNodes(std::vector<CMorvekSceneNode*>& nodes, bool throughInstances) const;
    // The roots in ListAllSceneNodes order: the nodes whose parent reference names no scene node (a parent only
    // marked deleted still counts), deleted roots included.
    void ListRootSceneNodes(std::vector<CMorvekSceneNode*>& roots) const;
    int getNumRootSceneNodes() const;
    // Writes the roots into out, which must hold getNumRootSceneNodes() of them; the overload writes at most
    // capacity and answers the number written, which is safe when the document may change between the count and
    // the fill.
    void getRootSceneNodes(CMorvekSceneNode** const out) const;
    int getRootSceneNodes(CMorvekSceneNode** out, int capacity) const;
    // The cameras and the materials the scene reaches; defined with the camera and the material classes.
    void ListAllReferencedCams(std::vector<CMorvekCamera*>& cams, bool excludeDeleted);
    void ListAllReferencedMaterials(std::vector<CMorvekMaterial*>& materials, bool excludeDeleted,
                                    bool onlyUsedByObjects);
    // For each root: the root when its kind shares a bit with kinds, then what its subtree refers to
    // (CMorvekSceneNode::ListAllReferencedEntities); deleted entities included. The vector form appends in
    // address order.
    void ListAllReferencedEntities(std::set<CMorvekEntity*>& found, unsigned int kinds) const;
    void ListAllReferencedEntities(std::vector<CMorvekEntity*>& found, unsigned int kinds) const;
    // Whether a root that is neither deleted nor hidden has visible vertices.
    bool HasVisibleVerticies() const;
    // The boxes of the roots that are neither deleted nor hidden, each moved by its root's transform.
    void ListBoundingBoxes(std::vector<CMorvekBoundingBox>& boxes, int excludeKinds);
    // The union of ListBoundingBoxes(flags), valid exactly when at least one valid box was listed; otherwise
    // the empty box.
    CMorvekBoundingBox BoundingBox(int flags);
    // Deletes the whole scene (every live root, flagged as deleted by traversal), or restores what such a call
    // deleted: roots deleted otherwise stay deleted.
    void MarkAsDeleted(bool deleted);
    // Marks deleted every material that no 3D object neither deleted nor hidden uses; defined with materials.
    void DeleteUnsedMaterials();

    // The document instances that place this document, in identifier order, deleted ones included. The vector
    // is emptied first.
    void ListInstancesReferencingThisDocument(std::vector<CMorvekDocumentInstance*>& instances) const;
    // Null does nothing; an instance is listed once.
    void AddDocumentInstanceToInstancesReferencingThisDocument(CMorvekDocumentInstance* instance);
    void RemoveDocumentInstanceFromInstancesReferencingThisDocument(CMorvekDocumentInstance* instance);
    // The identifiers of those instances, as kept.
    const CMorvekIDCollection& InstancesReferencingThisDocument() const;

    // A new document (filed, active, initialised) holding tree copies of the live roots in their order; newPass
    // starts a new copy pass with the first one. The active document is the last one made afterwards: copies of
    // instanced definitions are made the same way.
    CMorvekDocument* CreateTreeCopy(bool newPass);
    // The resources copy of every root, deleted ones included, into target; answers the first root's answer
    // (true without roots).
    bool CreateReferencedResourcesCopy(CMorvekDocument* target, unsigned int kinds, bool newPass);
    // Bakes the length unit into the scene once, so that it is in metres afterwards: the scale goes last into the
    // transform of the single transform-node root, or of a new assembly node above all roots. A transform the
    // carrier shares with other nodes is first replaced by a copy of its own, so that they are not scaled. Metres
    // only set the flag; a document without roots keeps it clear.
    void ApplyUnitToDocument();

protected:
    friend class CMorvekDocumentsContainer;

    CMorvekDocument();

    void SetUUID(const CMorvekUUID& uuid);
    // Creates the default entity of every kind at index 0 and resets the active identifiers and the flags.
    void Initialize();
    // Deletes every entity and empties the tables; clears the active-camera identifier.
    void Destroy();

private:
    friend class CMorvekDocumentInstance;

    using Table = std::vector<CMorvekEntity*>;

    // The table of a single-bit kind among the known ones; null otherwise.
    Table* TableOf(enumEntityType kind);
    const Table* TableOf(enumEntityType kind) const;
    // Files the entity as Store does; true when it was filed, with its index.
    bool File(CMorvekEntity* entity, unsigned& index);
    // Empties the slot without deleting what it holds.
    void ClearSlot(enumEntityType kind, unsigned index);
    bool WriteMaterialsIntoArchive(CMorvekArchiveBase* archive) const;
    bool ReadMaterialsFromArchive(CMorvekArchiveBase* archive);
    bool ReadEntitiesFromArchive(CMorvekArchiveBase* archive, enumEntityType kind);
    // Deletes what the table holds and makes its fresh default; false when a registered kind makes none.
    bool EmptyTableForReading(enumEntityType kind);
    // Reads the record of an entity just made for the slot; false when it is not there or its record fails.
    bool ReadEntityIntoNextSlot(CMorvekArchiveBase* archive, CMorvekEntity* entity, unsigned slot);
    // Copies the live roots into the document, the first with newPass.
    void CopyLiveRootsInto(CMorvekDocument* copy, bool newPass);

    // Indexed by the bit position of the kind.
    std::array<Table, kEntityKindCount> m_tables;
    CMorvekID m_activeCameraID;
    CMorvekID m_activeImageID;
    CMorvekUUID m_uuid;
    bool m_partsAndAssemblies;
    bool m_textureAttributesUsed;
    bool m_textureAttributesReset;
    bool m_materialLibrary;
    // The document instances that show this document.
    CMorvekIDCollection m_referencingInstances;
    bool m_canBeReset;
    CMorvekUnit m_lengthUnit;
};

} // namespace Morvek
