#pragma once

#include "SceneGraphTest.h"
#include "appearance/CMorvekDecal.h"
#include "appearance/CMorvekMaterial.h"
#include "geometry/CMorvekGeometry.h"
#include "geometry/CMorvekTablesCreator.h"
#include "geometry/CMorvekTextureCoordinatesTable.h"
#include "geometry/GeometryBuilder.h"
#include "scenegraph/CMorvek3DObject.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace Morvek
{

namespace Testing
{

// The users of a geometry, a texture-coordinates table, a material and a decal, in their order.
inline std::vector<CMorvek3DObject*> UsersOf(const CMorvekGeometry* geometry)
{
    const std::unique_ptr<std::vector<CMorvek3DObject*>> users(geometry->ObjectsReferencingThisGeometry());
    return *users;
}
inline std::vector<CMorvek3DObject*> UsersOf(const CMorvekTextureCoordinatesTable* table)
{
    const std::unique_ptr<std::vector<CMorvek3DObject*>> users(table->ObjectsReferencingThisTable());
    return *users;
}
inline std::vector<CMorvek3DObject*> UsersOf(const CMorvekMaterial* material)
{
    std::vector<CMorvek3DObject*> users;
    material->GetObjectsReferencingThisMaterial(users, false, false);
    return users;
}
inline std::vector<CMorvek3DObject*> UsersOf(const CMorvekDecal* decal)
{
    std::vector<CMorvek3DObject*> users;
    decal->List3DObjectsReferencingThisDecal(users);
    return users;
}

// The triangle (0,0,0), (1,0,0), (0,1,0) in the document with the normals given.
inline CMorvekGeometry* Triangle(CMorvekDocument* document, const Point& normal = {0, 0, 1})
{
    const std::vector<Point> normals(3, normal);
    return BuildGeometry(document, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}, &normals);
}

// A texture-coordinates table of the document holding the pairs.
inline CMorvekTextureCoordinatesTable* Coordinates(CMorvekDocument* document,
                                                   const std::vector<std::pair<double, double>>& pairs = {})
{
    CMorvekTextureCoordinatesTable* table =
        CMorvekTablesCreator::Instance()->CreateFloatTextureCoordinatesTable(document);
    for (const auto& [u, v] : pairs)
    {
        table->PushBack(u, v);
    }
    return table;
}

} // namespace Testing

// Scenes of 3D objects: small meshes, objects placing them, and what objects refer to.
class ObjectsTest : public SceneGraphTest
{
protected:
    using Point = Testing::Point;
    using Users = std::vector<CMorvek3DObject*>;

    CMorvekGeometry* Triangle(const Point& normal = {0, 0, 1}) const { return Testing::Triangle(m_document, normal); }

    // Two triangles that share no vertex: two pieces.
    CMorvekGeometry* TwoPieces() const
    {
        const std::vector<Point> normals(6, Point{0, 0, 1});
        return Testing::BuildGeometry(m_document, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 0, 0}, {6, 0, 0}, {5, 1, 0}},
                                      {{0, 1, 2}, {3, 4, 5}}, &normals);
    }

    // A new object of the test document placing the geometry under parent (none when null).
    CMorvek3DObject* Object(CMorvekGeometry* geometry = nullptr, CMorvekSceneNode* parent = nullptr) const
    {
        CMorvek3DObject* object = CMorvek3DObject::Create(m_document);
        object->SetGeometry(geometry);
        object->SetParent(parent);
        return object;
    }

    CMorvekMaterial* Material() const { return CMorvekMaterial::Create(m_document); }
    CMorvekDecal* Decal() const { return CMorvekDecal::Create(m_document); }

    CMorvekTextureCoordinatesTable* Coordinates(const std::vector<std::pair<double, double>>& pairs = {}) const
    {
        return Testing::Coordinates(m_document, pairs);
    }

    // The objects, in identifier order as the sets of users give them.
    static std::vector<CMorvek3DObject*> Objects(std::vector<CMorvek3DObject*> objects)
    {
        std::sort(objects.begin(), objects.end(),
                  [](const CMorvek3DObject* a, const CMorvek3DObject* b) { return a->ID() < b->ID(); });
        return objects;
    }
};

} // namespace Morvek
