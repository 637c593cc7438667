// The 3D-object side of CMorvekTextureCoordinatesTable: the objects that use a table, kept by the objects.
#include "geometry/CMorvekTextureCoordinatesTable.h"

#include "scenegraph/CMorvek3DObject.h"

namespace Morvek
{

// The caller owns the returned vector and must delete it. It is empty, not null, when no user
// resolves to a 3D object.
std::vector<CMorvek3DObject*>* CMorvekTextureCoordinatesTable::ObjectsReferencingThisTable() const
{
    auto* objects = new std::vector<CMorvek3DObject*>();
    for (const CMorvekID* id : m_users.Entries())
    {
        // Users are kept as IDs and resolved at each call; the cast drops an ID whose entity is
        // null or of another class.
        if (auto* object = dynamic_cast<CMorvek3DObject*>(id->Entity()))
        {
            objects->push_back(object);
        }
    }
    return objects;
}

void CMorvekTextureCoordinatesTable::Remove3DObjectFromObjectsReferencingThisTable(CMorvek3DObject* object)
{
    if (object != nullptr)
    {
        // Removal goes by the object's ID, the same key the add method inserts.
        m_users.Remove(object->ID());
    }
}

void CMorvekTextureCoordinatesTable::Add3DObjectToObjectsReferencingThisTable(CMorvek3DObject* object)
{
    if (object != nullptr)
    {
        m_users.Insert(object->ID());
    }
}

void CMorvekTextureCoordinatesTable::Add3DObjectsToObjectsReferencingThisTable(
    std::span<CMorvek3DObject* const> objects)
{
    m_users.InsertEach(objects);
}

} // namespace Morvek
