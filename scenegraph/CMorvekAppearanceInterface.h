#pragma once

#include "foundation/MorvekExport.h"

#include <span>

namespace Morvek
{

class CMorvek3DObject;
class CMorvekDecal;
class CMorvekDocument;
class CMorvekMaterial;

// What the 3D objects need of materials and decals, which live in the appearance layer above the scene graph:
// resolving an object's material and decal, joining and leaving their users, and copying them for a resources
// copy. The appearance layer provides it when the library is loaded (CMorvekProvider); the 3D object's members of
// the same names reach materials and decals only through it, and do nothing (or answer null) while none is
// provided.
class MORVEK_EXPORT CMorvekAppearanceInterface
{
public:
    // The implementation provided; null while no layer provides one.
    static CMorvekAppearanceInterface* Implementation() { return s_implementation; }
    // Makes the implementation, which lives as long as the library, the one that serves (null: none).
    static void Provide(CMorvekAppearanceInterface* implementation) { s_implementation = implementation; }

    // As CMorvek3DObject's members of the same names.
    virtual CMorvekMaterial* Material(const CMorvek3DObject& object) = 0;
    virtual void SetMaterial(CMorvek3DObject& object, CMorvekMaterial* material) = 0;
    virtual bool TakesCopyOf(const CMorvekMaterial& material, const CMorvekDocument* document) = 0;
    virtual void JoinMaterial(std::span<CMorvek3DObject* const> objects, CMorvekMaterial* material) = 0;
    virtual CMorvekDecal* Decal(const CMorvek3DObject& object) = 0;
    virtual void SetDecal(CMorvek3DObject& object, CMorvekDecal* decal) = 0;
    // The object leaves the users of its decal (through the decal's detach, so that the decal's reference passes
    // to an object that stays), or of its material; its references stay as they are.
    virtual void LeaveDecal(CMorvek3DObject& object) = 0;
    virtual void LeaveMaterial(CMorvek3DObject& object) = 0;
    // The material and decal parts of CMorvek3DObject::CreateDirectResourcesCopy: the object takes the pass's copy
    // in target of its material, or of its decal with its own copies of its decal transform and decal table.
    virtual void CopyMaterial(CMorvek3DObject& object, CMorvekDocument* target) = 0;
    virtual void CopyDecal(CMorvek3DObject& object, CMorvekDocument* target) = 0;

protected:
    CMorvekAppearanceInterface() = default;
    // Implementations are never deleted through the interface.
    ~CMorvekAppearanceInterface() = default;

private:
    static CMorvekAppearanceInterface* s_implementation;
};

} // namespace Morvek
