#pragma once

#include "foundation/MorvekExport.h"

namespace Morvek
{

class CMorvekEntity;
class CMorvekTextureCoordinatesTable;

// What a geometry asks of the entities that use it, which live in a layer above it: the texture-coordinates table
// each one lays over the geometry's vertices, which grows with them. The 3D objects provide it when the library is
// loaded (CMorvekProvider); while none is provided a geometry knows no table of its users.
class MORVEK_EXPORT CMorvekUsersTextureCoordinatesInterface
{
public:
    // The implementation provided; null while no layer provides one.
    static CMorvekUsersTextureCoordinatesInterface* Implementation() { return s_implementation; }
    // Makes the implementation, which lives as long as the library, the one that serves (null: none).
    static void Provide(CMorvekUsersTextureCoordinatesInterface* implementation) { s_implementation = implementation; }

    // The table the user lays over the geometry's vertices; null for none and for an entity of another kind.
    virtual CMorvekTextureCoordinatesTable* TextureCoordinatesTable(const CMorvekEntity& user) = 0;

protected:
    CMorvekUsersTextureCoordinatesInterface() = default;
    // Implementations are never deleted through the interface.
    ~CMorvekUsersTextureCoordinatesInterface() = default;

private:
    static CMorvekUsersTextureCoordinatesInterface* s_implementation;
};

} // namespace Morvek
