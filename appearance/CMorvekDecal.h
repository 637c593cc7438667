#pragma once

#include "appearance/CMorvekTexture.h"
#include "foundation/CMorvek3DVertex.h"
#include "foundation/CMorvekBoundingBox.h"
#include "foundation/CMorvekEntity.h"
#include "foundation/CMorvekID.h"
#include "foundation/CMorvekIDCollection.h"
#include "foundation/CMorvekMatrix.h"
#include "foundation/MorvekExport.h"

#include <utility>
#include <vector>

namespace Morvek
{

class CMorvek3DObject;
class CMorvekArchiveBase;
class CMorvekDocument;

// The document entity that lays an image onto 3D objects: a colour texture and a mask texture, the image
// rectangle (aspect ratio, local transform, and the up and right vectors spanning its projection plane), and the
// identifiers of the 3D objects that carry it (kept by the objects). One of them is the reference object, whose
// local-to-world matrix at the time it became the reference is the modification matrix M: comparing M with where
// the reference object is now tells how it moved since. Fields are stored as given, unchecked.
class MORVEK_EXPORT CMorvekDecal : public CMorvekEntity
{
public:
    // A new decal stored in the document (the active one when null), which owns it; null when there is no
    // document to store it in.
    static CMorvekDecal* Create(CMorvekDocument* document);
    // A new decal stored in the document (the scratch document when null) with this decal's name, textures,
    // aspect ratio, local transform and vectors; no objects, identity M and no reference. Null when it cannot be
    // stored.
    CMorvekDecal* CreateCopy(CMorvekDocument* document) const;

    // Copies the properties and every field, objects and reference included; the copy is not stored.
    CMorvekDecal(const CMorvekDecal& other);
    // As the entity assigns (the identity stays this decal's), plus every field.
    CMorvekDecal& operator=(const CMorvekDecal& other);
    ~CMorvekDecal() override;

    // The undo snapshot: CreateCopy into the scratch document, which owns it.
    CMorvekDataMembersManager* MakeCopy() override;
    // Takes the name and both textures of a decal; anything else is ignored.
    void RestoreFromCopy(CMorvekDataMembersManager* copy) override;
    // The record has no entity part, so a decal read keeps the name storing gave it: the texture, the mask
    // texture, the count and identifiers of the objects, the aspect ratio, the local transform, the up and right
    // vectors, M and the reference. Identifiers read resolve when the file has been read; repeated ones count
    // once. False at the first archive failure, keeping what was read before it.
    bool WriteIntoArchive(CMorvekArchiveBase* archive) override;
    bool ReadFromArchive(CMorvekArchiveBase* archive) override;
    // 0 "Name"; then the texture's properties; then the mask texture's, each shown as "Mask File". An edit goes
    // through the texture's own handling.
    const void* DataMemberSearch(int index, enumDataMemberType& kind, CMorvekString& name, bool for_change) override;
    // ENTITY_DECAL.
    enumEntityType EntityType() const override;
    // "Decal".
    CMorvekString EntityTypeName() const override;

    CMorvekTexture& Texture() { return m_texture; }
    CMorvekTexture& MaskTexture() { return m_maskTexture; }
    void SetTexture(CMorvekTexture texture) { m_texture = std::move(texture); }
    void SetMaskTexture(CMorvekTexture texture) { m_maskTexture = std::move(texture); }
    double AspectRatio() const { return m_aspectRatio; }
    void SetAspectRatio(double ratio) { m_aspectRatio = ratio; }
    const CMorvekMatrix& LocalTransform() const { return m_localTransform; }
    void SetLocalTransform(const CMorvekMatrix& transform) { m_localTransform = transform; }
    const CMorvek3DVertex& UpVector() const { return m_upVector; }
    const CMorvek3DVertex& RightVector() const { return m_rightVector; }
    // Copies the coordinates of both vectors as given.
    void SetProjectionPlane(CMorvek3DVertex up, CMorvek3DVertex right);

    // The objects, kept by the 3D objects.
    // Attaches the object: attaching to a decal without objects makes it the reference and M its local-to-world
    // matrix. Null is ignored; an object is listed once.
    void Add3DObjectToObjectsReferencingThisTable(CMorvek3DObject* object);
    // Detaches the object. When it was the reference and others remain, the first of them that is a 3D object
    // becomes the reference and M is rebased so that the modification matrix stays what it was; with none, the
    // reference and M stay. Null and objects not attached are ignored.
    void Remove3DObjectFromObjectsReferencingThisDecal(CMorvek3DObject* object);
    // Appends, in identifier order, the attached identifiers that resolve to 3D objects; the vector is not
    // emptied first.
    void List3DObjectsReferencingThisDecal(std::vector<CMorvek3DObject*>& objects) const;
    // How the reference object moved since it became the reference: M^-1 x W(reference), or with conjugate
    // M x that x M^-1; the identity when the reference is no 3D object.
    CMorvekMatrix ComputeReference3DObjectModificationMatrix(bool conjugate) const;
    // The box of the attached objects in the frame in which the reference object sits at M, fitted to the aspect
    // ratio and then carried by the local transform when asked. Valid exactly when a valid object box went in.
    CMorvekBoundingBox BoundingBox(bool apply_local_transform, bool fit_aspect_ratio) const;

private:
    CMorvekIDCollection* UsersOfThis() override;

    CMorvekDecal();

    // M^-1.
    CMorvekMatrix InverseOfModificationMatrix() const;

    CMorvekIDCollection m_objects;
    CMorvekTexture m_texture;
    CMorvekTexture m_maskTexture;
    double m_aspectRatio;
    CMorvekMatrix m_localTransform;
    CMorvek3DVertex m_upVector;
    CMorvek3DVertex m_rightVector;
    CMorvekMatrix m_modificationMatrix;
    CMorvekID m_referenceID;
};

} // namespace Morvek
