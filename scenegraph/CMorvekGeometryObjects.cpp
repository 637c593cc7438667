// The 3D-object side of CMorvekGeometry: the objects that use a geometry, kept by the objects.
#include "geometry/CMorvekGeometry.h"

#include "foundation/CMorvekProvider.h"
#include "geometry/CMorvekUsersTextureCoordinatesInterface.h"
#include "scenegraph/CMorvek3DObject.h"

namespace Morvek
{

namespace
{

// A geometry grows the diffuse tables of the objects that use it.
class DiffuseTables final : public CMorvekUsersTextureCoordinatesInterface
{
public:
    CMorvekTextureCoordinatesTable* TextureCoordinatesTable(const CMorvekEntity& user) override
    {
        const auto* object = dynamic_cast<const CMorvek3DObject*>(&user);
        return object != nullptr ? object->TextureCoordinatesTable(TextureDiffuse) : nullptr;
    }
};

DiffuseTables diffuseTables;
const CMorvekProvider<CMorvekUsersTextureCoordinatesInterface> kDiffuseTables(diffuseTables);

} // namespace

std::vector<CMorvek3DObject*>* CMorvekGeometry::ObjectsReferencingThisGeometry() const
{
    auto* objects = new std::vector<CMorvek3DObject*>();
    const std::vector<const CMorvekID*> entries = m_objects.Entries();
    objects->reserve(entries.size());
    for (const CMorvekID* id : entries)
    {
        objects->push_back(dynamic_cast<CMorvek3DObject*>(id->Entity()));
    }
    return objects;
}

void CMorvekGeometry::Add3DObjectToObjectsReferencingThisGeometry(CMorvek3DObject* object)
{
    if (object != nullptr)
    {
        m_objects.Insert(object->ID());
    }
}

void CMorvekGeometry::Remove3DObjectFromObjectsReferencingThisGeometry(CMorvek3DObject* object)
{
    if (object != nullptr)
    {
        m_objects.Remove(object->ID());
    }
}

} // namespace Morvek
