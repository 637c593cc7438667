#pragma once

#include "foundation/CMorvekBoundingBox.h"
#include "foundation/CMorvekEntity.h"
#include "foundation/CMorvekID.h"
#include "foundation/CMorvekIDCollection.h"
#include "foundation/CMorvekUUID.h"
#include "foundation/CMorvekUnit.h"
#include "foundation/MorvekExport.h"
#include "foundation/enumEntityType.h"
#include "foundation/enumTextureType.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <vector>

namespace Morvek
{

class CMorvek3DObject;
class CMorvekArchiveBase;
class CMorvekBasicGeneralMaterial;
class CMorvekCamera;
class CMorvekDocumentInstance;
class CMorvekDocumentsContainer;
class CMorvekEntity;
struct CMorvekEntityKind;
class CMorvekImage;
class CMorvekMaterial;
class CMorvekMatrix;
class CMorvekSceneNode;
class CMorvekString;
class CMorvekTablesCollection;
class CMorvekTexture;
class CMorvekTextureAttributesBake;
class CMorvekVerticiesNormalsTable;

// The store of one scene: a table of entities per entity kind. An entity's index is its position in the table
// of its kind; tables only grow, so an index never changes while its entity lives, and a destroyed entity leaves
// a null slot. Index 0 of every table holds a default entity that no identifier names. The document owns its
// entities: it is the holder of each, which the entity observes, set as it files the entity and cleared wherever
// the entity leaves its table.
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

    // Files the entity at the end of the table of its kind and answers its index, giving it its identifier
    // (this document's UUID, the index, its kind) and an unnamed entity its numbered name, as CMorvekEntity::Store,
    // which it is, does; 0, with nothing filed, for null, for a kind outside the known ones, for an entity whose
    // class is not the class of its kind, and for an entity a document holds already, this one or another. Slot 0
    // is the default entity's: in a table without one (a document made without its defaults) it stays empty, and
    // the first entity takes index 1.
    unsigned Store(CMorvekEntity* entity);

    // How far past the end of its table ModifyID may move an entity: a renumbering does not make a table grow by
    // more than half a megabyte of empty slots.
    static constexpr unsigned kSlotsAModifyIDMayAdd = 65536;

    // The entity at the index of the table of the kind; null for an empty slot, an index past the table's end
    // or a kind outside the known ones.
    CMorvekEntity* EntityAt(enumEntityType kind, unsigned index) const;
    // The length of the table of the kind, null slots included; 0 for a kind outside the known ones.
    unsigned TableSize(enumEntityType kind) const;
    // The table of the kind, null slots included; null for a kind outside the known ones. It stays at its address
    // as long as the document, while filing an entity may move its elements.
    const CMorvekEntityTable* Entities(enumEntityType kind) const;
    // The kinds (a mask of enumEntityType bits) whose tables have had an entity filed past the default's slot since
    // the document was last emptied: the table of any other kind holds its default alone, so that a listing of
    // many documents' nodes reads no table it has no use for.
    std::uint32_t KindsFiledPastDefaults() const { return m_kindsFiledPastDefaults; }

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
    // Every document that exists under the UUID, whether a container files it or not (kept past the end of its
    // container, or taken out of it): a search that follows the placements of documents finds through it the
    // documents a container may file again. Empty for a UUID no document has.
    static std::span<CMorvekDocument* const> WithUUID(const CMorvekUUID& uuid);

    // Destroy, then Initialize.
    void Reset();

    // A material library is neither written nor removed by a partial reset of the container.
    void SetAsMaterialLibrary(bool library);
    bool IsMaterialLibrary() const;
    // While the document deletes its entities (its reset, its end): what it holds goes with it.
    bool IsBeingDestroyed() const { return m_destroying; }
    // A document that cannot be reset survives a partial reset of the container.
    void MarkAsCannotBeReseted(bool cannot);
    bool CanBeReseted() const;

    enumLengthUnit LengthUnit() const;
    void SetLengthUnit(enumLengthUnit unit);

    // The identifiers of the document instances that place this document, as kept.
    const CMorvekIDCollection& InstancesReferencingThisDocument() const;

    // ---- Defined in scenegraph/CMorvekDocumentScene.cpp: the scene. Its listings rescan the tables on every call
    // and append to what the caller passes.

    // Every slot from index 1 of the node tables (cameras, transform nodes, 3D objects, light sources, B-splines,
    // 3D characters, 3D strings, section planes, decal objects, document instances), empty slots as null and
    // deleted nodes included. With through_instances each document instance is followed by the nodes of its
    // definition document listed the same way, unless that document is already being listed.
    void ListAllSceneNodes(std::vector<CMorvekSceneNode*>& nodes, bool through_instances) const;
    // The roots in ListAllSceneNodes order: the nodes whose parent reference names no scene node (a parent only
    // marked deleted still counts), deleted roots included.
    void ListRootSceneNodes(std::vector<CMorvekSceneNode*>& roots) const;
    int getNumRootSceneNodes() const;
    // Writes the roots into out, which must hold getNumRootSceneNodes() of them; the overload writes at most
    // capacity and answers the number written, which is safe when the document may change between the count and
    // the fill.
    void getRootSceneNodes(CMorvekSceneNode** const out) const;
    int getRootSceneNodes(CMorvekSceneNode** out, int capacity) const;
    // For each root: the root when its kind shares a bit with kinds, then what its subtree refers to
    // (CMorvekSceneNode::ListAllReferencedEntities); deleted entities included. The vector form appends in
    // address order.
    void ListAllReferencedEntities(std::set<CMorvekEntity*>& found, unsigned int kinds) const;
    void ListAllReferencedEntities(std::vector<CMorvekEntity*>& found, unsigned int kinds) const;
    // Whether a root that is neither deleted nor hidden has visible vertices.
    bool HasVisibleVerticies() const;
    // The boxes of the roots that are neither deleted nor hidden, each moved by its root's transform.
    void ListBoundingBoxes(std::vector<CMorvekBoundingBox>& boxes, int exclude_kinds);
    // The union of ListBoundingBoxes(flags), valid exactly when at least one valid box was listed; otherwise
    // the empty box.
    CMorvekBoundingBox BoundingBox(int flags);
    // Deletes the whole scene (every live root, flagged as deleted by traversal), or restores what such a call
    // deleted: roots deleted otherwise stay deleted.
    void MarkAsDeleted(bool deleted);
    // The document instances that place this document, in identifier order, deleted ones included. The vector
    // is emptied first.
    void ListInstancesReferencingThisDocument(std::vector<CMorvekDocumentInstance*>& instances) const;
    // Null does nothing; an instance is listed once.
    void AddDocumentInstanceToInstancesReferencingThisDocument(CMorvekDocumentInstance* instance);
    void RemoveDocumentInstanceFromInstancesReferencingThisDocument(CMorvekDocumentInstance* instance);
    // Makes the set of the instances that place this document hold exactly the instances given (none null, each
    // once), as a file's reader puts right the set a file held; true when that changed the set.
    bool SetInstancesReferencingThisDocument(const std::vector<CMorvekDocumentInstance*>& instances);

    // ---- Defined in scenegraph/CMorvekDocumentTreeCopy.cpp.

    // A new document (filed, active, initialised) holding tree copies of the live roots in their order; new_pass
    // starts a new copy pass with the first one. The active document is the last one made afterwards: copies of
    // instanced definitions are made the same way.
    CMorvekDocument* CreateTreeCopy(bool new_pass);
    // The resources copy of every root, deleted ones included, into target; answers the first root's answer
    // (true without roots).
    bool CreateReferencedResourcesCopy(CMorvekDocument* target, unsigned int kinds, bool new_pass);
    // Bakes the length unit into the scene once, so that it is in metres afterwards: the scale goes last into the
    // transform of the single transform-node root, or of a new assembly node above all roots. A transform the
    // carrier shares with other nodes is first replaced by a copy of its own, so that they are not scaled. Metres
    // only set the flag; a document without roots keeps it clear.
    void ApplyUnitToDocument();

    // ---- Defined in appearance/CMorvekDocumentMaterials.cpp.

    // The materials the scene reaches.
    void ListAllReferencedMaterials(std::vector<CMorvekMaterial*>& materials, bool exclude_deleted,
                                    bool only_used_by_objects);
    // Marks deleted every material that no 3D object neither deleted nor hidden uses.
    void DeleteUnsedMaterials();

    // ---- Defined in appearance/CMorvekDocumentImages.cpp.

    // The image the active-image identifier names; while that identifier is null, a new image is made in this
    // document and becomes the active one.
    CMorvekImage* ActiveImage();
    // Null clears the active-image identifier.
    void SetActiveImage(const CMorvekImage* image);

    // ---- Defined in appearance/CMorvekDocumentTablesCollection.cpp.

    // Appends the 3D objects the scene shows to the collection, each with its world matrix placed by matrix,
    // then makes the document's default material the collection's entry 0; the collection is not emptied first.
    // With collections, each object carrying a live decal goes alone into a new collection appended there (see
    // CMorvekTablesCollector).
    void LoadIntoTablesCollection(CMorvekTablesCollection& collection, const CMorvekMatrix& matrix,
                                  std::vector<CMorvekTablesCollection>* collections);

    // ---- Defined in viewing/CMorvekDocumentCameras.cpp.

    // The camera the active-camera identifier names, or the default camera (null when the camera table is
    // empty) while that identifier is null.
    CMorvekCamera* ActiveCamera();
    // Null clears the active-camera identifier.
    void SetActiveCamera(CMorvekCamera* camera);
    // The cameras the scene reaches.
    void ListAllReferencedCams(std::vector<CMorvekCamera*>& cams, bool exclude_deleted);

    // ---- Defined in operations/CMorvekDocumentFile.cpp: the scene file.

    // The document record: its UUID, the active-camera and active-image identifiers, the materials section, a
    // section per other table (slot count, then per slot from 1 a present flag and the entity's record), 94
    // reserved zeros and the document instances that place it, are live and lie in the file being written (see
    // SceneFileWrite). False at the first archive failure.
    bool WriteIntoArchive(CMorvekArchiveBase* archive) const;
    // Reads a document record into this document, which the container made, initialised and filed under the
    // renewal of the stored UUID: each table is emptied and read afresh, entities landing at their stored slots (a
    // write preparation in force is undone before the first table).
    // False at the first archive failure, for a UUID other than this document's, for an entity of a kind that
    // cannot be made, and for an entity record naming another slot (which is put right first); what was read
    // before stays. False, with nothing read and nothing changed, outside a scene file's read (a document's own
    // record read back into it alone), which could not keep the links other documents have with it.
    bool ReadFromArchive(CMorvekArchiveBase* archive);
    // A whole scene file holding this document alone, which a read makes the active document.
    bool WriteStandAloneIntoArchive(CMorvekArchiveBase* archive) const;

    // ---- Defined in operations/CMorvekDocumentPrint.cpp.

    // A listing for people, which nothing reads back: the count of every main table (slots past the default
    // entity), then a block per present entity of those tables with its identifier and the mesh tables' elements
    // and transforms' matrices.
    void Print(std::ostream& out) const;
    // The listing into the file, which is emptied first; a file that cannot be opened gets nothing.
    void Print(CMorvekString file_name) const;

    // ---- Defined in operations/CMorvekDocumentPartsAndAssemblies.cpp.

    // Once per document: gives the top-level 3D objects one new shared part node, makes the parent of every live
    // object or camera a part and every node above an assembly, folds assemblies with an automatic name that
    // wrap a single child into it (their placement kept), removes grouping nodes that hold nothing live, and does
    // the same first in the definition documents of document instances. World placements do not change.
    void SetPartsAndAssemblies();

    // ---- Defined in operations/CMorvekDocumentMeshOperations.cpp.

    // Appends groups of the 3D objects under the roots that share a geometry (CMorvek3DObject::ListInstances with
    // same_material), visible and live members only, in identifier order of their first candidate. Hidden or
    // deleted objects start a group unless skipped; an object is in one group at most, and only with objects of
    // its own document. The vector is not emptied first.
    void ListInstances(std::vector<std::vector<CMorvek3DObject*>>& groups, bool same_material, bool skip_hidden,
                       bool skip_deleted) const;
    // Replaces each group of at least minimum instances (none for a negative minimum) whose first object holds at
    // most largest vertices by new objects, one per node where the members' paths part, whose new geometry holds
    // one copy of the shared mesh per member moved by the member's placement below that node. Members with live
    // children are left out. The members are deleted afterwards, with what only they used.
    void CombineInstances(int minimum, int largest, bool with_hidden, bool with_deleted);
    // Generates the normals of every geometry, then of every definition document of the instances, each once
    // however often it is placed.
    void GenerateNormals(bool force);
    // CMorvek3DObject::GuaranteeCorrectNormals over the roots.
    std::vector<CMorvekVerticiesNormalsTable*> GuaranteeCorrectNormals();

    // ---- Defined in operations/CMorvekDocumentTextures.cpp.

    // Bakes the angle and scales of each material's diffuse texture into the texture coordinates of the 3D
    // objects using it, here and in the definition documents of the instances, each document once, then gives
    // exactly the textures so baked neutral attributes. A table another object also uses, live or deleted, of
    // any document, is first copied for the object. An appearance whose baked texture could not be made neutral
    // again is not baked, so that a second call never bakes twice.
    void ApplyTexturesAttributes();
    // Gives every texture of every material the scene references, empty ones included, the folder.
    void SetTexturesPath(CMorvekString path);
    // Appends the textures (those with a file name, or all) of the materials ListAllReferencedMaterials lists,
    // in its order; the pointers address the materials' own textures.
    void ListAllReferencedTextures(std::vector<CMorvekTexture*>& out, bool all, bool exclude_deleted,
                                   bool only_used_by_objects);
    // Inserts a copy of each such texture with its material; either flag turns both filters on. Textures the
    // texture order finds equivalent keep the order they were listed in.
    void ListAllReferencedTextures(std::multimap<CMorvekTexture, CMorvekMaterial*>& out, bool all, bool exclude_deleted,
                                   bool only_used_by_objects);

    // ---- Defined in document/CMorvekDocumentWritePreparation.cpp: writing, which the preparation and its undo
    // bracket.
    //
    // The write bracket is PrepareToWriteIntoArchive, the write, then PrepareToWriteIntoArchiveUndo; the container's
    // pair brackets every document it writes and numbers their 3D characters as well. Its rule: whatever is done
    // inside the bracket is made safe, and the undo restores only what still lives. No call is refused because a
    // bracket is open. Whatever a call does meanwhile (destroy, store, replace, renumber, move, read a record into a
    // document, reset a document, reset or terminate the container), no table, table as it was before the
    // preparation, 3D-character numbering or back-reference collection is left holding anything freed; a write
    // made inside still writes a file its reader takes; and the undo gives what still lives its layout back, keeps
    // what was stored inside (behind the others) and passes over what was destroyed. So an entity destroyed inside
    // leaves both forms of its table; ModifyID moves an entity in the table as the undo puts it back, its
    // identifiers keeping the write's numbering until the undo; a document reset, or read into from a record,
    // undoes its own preparation first; the container's Reset and Terminate undo the whole bracket first; a 3D
    // character or string destroyed inside leaves the numbering, and characters a string numbers inside follow the
    // others after the undo; and the back-reference collections hold the references to entities left out of the
    // write, which are named by index 0 meanwhile, apart from their order until the undo (CMorvekIDCollection).

    // Compacts every table but the 3D-string information: slot 0 becomes null and the live entities follow in
    // their order, every identifier that refers to one carrying its new index, every identifier of a deleted one
    // index 0. A table already prepared is left alone.
    void PrepareToWriteIntoArchive();
    // Puts every prepared table back as it was, every entity that still lives at its former index (or the one a
    // ModifyID inside gave it); an entity stored while prepared is kept, after the others. Nothing happens to a
    // table that is not prepared.
    void PrepareToWriteIntoArchiveUndo();

protected:
    friend class CMorvekDocumentsContainer;

    CMorvekDocument();

    // Files the document under the UUID in the documents that exist (WithUUID), out from under its former one.
    void SetUUID(const CMorvekUUID& uuid);
    // Creates the default entity of every kind at index 0 and resets the active identifiers and the flags.
    void Initialize();
    // Deletes every entity and empties the tables; clears the active-camera identifier.
    void Destroy();
    // For a document that leaves its container alive: the identifiers that cache its entities stop answering from
    // their caches (CMorvekEntity::UnconfirmReferrers), and resolve to null while no container files the document.
    void UnconfirmReferrers();

private:
    using Table = CMorvekEntityTable;

    // The table of a single-bit kind among the known ones; null otherwise.
    Table* TableOf(enumEntityType kind);
    const Table* TableOf(enumEntityType kind) const;
    // Files the entity as Store does and becomes its holder; true when it was filed, with its index.
    bool File(CMorvekEntity* entity, unsigned& index);
    // Makes the kind's default entity, which lands at slot 0 of its table (emptied by the caller); null when none is
    // made.
    CMorvekEntity* MakeDefault(const CMorvekEntityKind& descriptor);
    // CMorvekEntity::ModifyID of an entity this document holds.
    bool Move(CMorvekEntity& entity, unsigned index);
    // Empties every slot that holds the entity, in the table and, while the table is prepared for a write, in the
    // table as it was before, and lets the entity go; nothing when this document does not hold it.
    void LetGo(CMorvekEntity& entity);
    // Empties the slot and lets go of the entity it held, which it answers (null for an empty slot) for the caller
    // to delete.
    static CMorvekEntity* TakeOut(CMorvekEntity*& slot);
    // Clears the holder of an entity that no slot holds any more.
    static void ClearHolder(CMorvekEntity& entity);

    // A table as the undo of the write preparation puts it back (as it was, with what ModifyID moved inside), the
    // length of its compacted form, and how many of its entities ModifyID moved inside.
    struct SavedTable
    {
        Table entities;
        std::size_t preparedLength = 0;
        std::size_t moved = 0;
    };

    std::uint32_t m_kindsFiledPastDefaults;
    // The kind whose default is being made, which alone may take slot 0; 0 otherwise.
    std::uint32_t m_defaultBeingMade;
    // Indexed by the bit position of the kind.
    std::array<Table, kEntityKindCount> m_tables;
    // Indexed as the tables; present exactly while the table is prepared for a write.
    std::array<std::unique_ptr<SavedTable>, kEntityKindCount> m_savedTables;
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
    bool m_destroying;
    CMorvekUnit m_lengthUnit;
    // The container that files the document; null while none does. Set and cleared by the container alone.
    const CMorvekDocumentsContainer* m_container;

private:
    // ---- Defined in operations/CMorvekDocumentFile.cpp.

    bool WriteMaterialsIntoArchive(CMorvekArchiveBase* archive) const;
    bool ReadMaterialsFromArchive(CMorvekArchiveBase* archive);
    bool ReadEntitiesFromArchive(CMorvekArchiveBase* archive, enumEntityType kind);
    // Deletes what the table holds and makes its fresh default; false when a registered kind makes none.
    bool EmptyTableForReading(enumEntityType kind);
    // Reads the record of an entity just made for the slot; false when it is not there or its record fails.
    bool ReadEntityIntoNextSlot(CMorvekArchiveBase* archive, CMorvekEntity* entity, unsigned slot);

    // ---- Defined in operations/CMorvekDocumentTextures.cpp.

    // The halves of ApplyTexturesAttributes, each guarded by its flag, which it sets while clearing the other's.
    void UseTexturesAttributes(CMorvekTextureAttributesBake& bake);
    void ResetTexturesAttributes(CMorvekTextureAttributesBake& bake);
    // Bakes the material's texture of the type into the object's coordinates (only a diffuse texture with a file
    // name is ever baked); true when coordinates were baked.
    static bool UseTextureAttributesIn(CMorvek3DObject* object, const CMorvekBasicGeneralMaterial* material,
                                       enumTextureType type);
};

} // namespace Morvek
