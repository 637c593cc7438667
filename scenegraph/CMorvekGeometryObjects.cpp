// The 3D-object side of CMorvekGeometry: the objects that use a geometry, kept by the objects.
#include "geometry/CMorvekGeometry.h"

#include "geometry/CMorvekTextureCoordinatesTable.h"
#include "scenegraph/CMorvek3DObject.h"

#include <algorithm>

namespace Morvek
{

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

std::vector<CMorvekTextureCoordinatesTable*> CMorvekGeometry::TextureCoordinatesTablesOfUsers() const
{
    std::vector<CMorvekTextureCoordinatesTable*> tables;
    for (const CMorvekID* id : m_objects.Entries())
    {
        const auto* object = dynamic_cast<const CMorvek3DObject*>(id->Entity());
        CMorvekTextureCoordinatesTable* table =
            object != nullptr ? object->TextureCoordinatesTable(TextureDiffuse) : nullptr;
        if (table != nullptr)
        {
            tables.push_back(table);
        }
    }
    // Instances usually share one table, which must grow once.
    std::sort(tables.begin(), tables.end());
    tables.erase(std::unique(tables.begin(), tables.end()), tables.end());
    return tables;
}

} // namespace Morvek
