#pragma once

#include "foundation/CMorvekID.h"
#include "foundation/CMorvekIDCollection.h"
#include "foundation/CMorvekUUID.h"
#include "foundation/CMorvekUnit.h"
#include "foundation/MorvekExport.h"
#include "foundation/enumEntityType.h"

#include <array>
#include <vector>

namespace Morvek
{

class CMorvekCamera;
class CMorvekDocumentsContainer;
class CMorvekEntity;
class CMorvekImage;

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

protected:
    friend class CMorvekDocumentsContainer;

    CMorvekDocument();

    void SetUUID(const CMorvekUUID& uuid);
    // Creates the default entity of every kind at index 0 and resets the active identifiers and the flags.
    void Initialize();
    // Deletes every entity and empties the tables; clears the active-camera identifier.
    void Destroy();

private:
    using Table = std::vector<CMorvekEntity*>;

    // The table of a single-bit kind among the known ones; null otherwise.
    Table* TableOf(enumEntityType kind);
    const Table* TableOf(enumEntityType kind) const;
    // Files the entity as Store does; true when it was filed, with its index.
    bool File(CMorvekEntity* entity, unsigned& index);
    // Empties the slot without deleting what it holds.
    void ClearSlot(enumEntityType kind, unsigned index);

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
