#pragma once

#include "foundation/MorvekExport.h"

namespace Morvek
{

class CMorvekSceneNode;

// What a tree copy needs of the 3D text, which lives in a layer above the scene graph: once a top-level copy is
// made, its 3D characters are pointed at the copies of their strings. The 3D text provides it when the library is
// loaded (CMorvekProvider); CMorvekSceneNode::ChangeCopiedCharactersOwners reaches it only through it and does
// nothing while none is provided.
class MORVEK_EXPORT CMorvekCopiedCharactersInterface
{
public:
    // The implementation provided; null while no layer provides one.
    static CMorvekCopiedCharactersInterface* Implementation() { return s_implementation; }
    // Makes the implementation, which lives as long as the library, the one that serves (null: none).
    static void Provide(CMorvekCopiedCharactersInterface* implementation) { s_implementation = implementation; }

    // Points every 3D character of the copied tree (copy included) at the copy of its string recorded during the
    // pass, or at no string when its string was not copied; nothing for null.
    virtual void ChangeCopiedCharactersOwners(CMorvekSceneNode* copy) = 0;

protected:
    CMorvekCopiedCharactersInterface() = default;
    // Implementations are never deleted through the interface.
    ~CMorvekCopiedCharactersInterface() = default;

private:
    static CMorvekCopiedCharactersInterface* s_implementation;
};

} // namespace Morvek
