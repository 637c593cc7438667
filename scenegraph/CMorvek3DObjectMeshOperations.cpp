// The operations of CMorvek3DObject on the meshes behind objects: merging, breaking, listing instances and
// making normals point outwards.
#include "scenegraph/CMorvek3DObject.h"

#include "document/CMorvekDocument.h"
#include "document/CMorvekDocumentsContainer.h"
#include "foundation/CMorvek3DVertex.h"
#include "foundation/CMorvekMatrix.h"
#include "foundation/CMorvekTransform.h"
#include "foundation/ReserveToAppend.h"
#include "geometry/CMorvek3DPolygon.h"
#include "geometry/CMorvekGeometry.h"
#include "geometry/CMorvekPolygonsTable.h"
#include "geometry/CMorvekTablesCreator.h"
#include "geometry/CMorvekTextureCoordinatesTable.h"
#include "geometry/CMorvekVerticiesNormalsTable.h"
#include "geometry/CMorvekVerticiesTable.h"
#include "scenegraph/CMorvekTransformNode.h"
#include "scenegraph/MeshBlocks.h"
#include "scenegraph/SceneWalk.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <numbers>
#include <set>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace Morvek
{

namespace
{

// The objects using the geometry, in its order; null entries stand for identifiers that no longer resolve.
std::vector<CMorvek3DObject*> UsersOf(const CMorvekGeometry& geometry)
{
    const std::unique_ptr<std::vector<CMorvek3DObject*>> users(geometry.ObjectsReferencingThisGeometry());
    return std::move(*users);
}

// Whether the object's normals, placed by world, point against its first proper face (see
// DoesObjectNeedToFlipNormals).
bool NeedsToFlipNormals(const CMorvek3DObject& object, const CMorvekMatrix& world)
{
    const CMorvekGeometry* geometry = object.Geometry();
    const CMorvekVerticiesTable* vertices = geometry != nullptr ? geometry->VerticiesTable() : nullptr;
    const CMorvekVerticiesNormalsTable* normals = geometry != nullptr ? geometry->VerticiesNormalsTable() : nullptr;
    const CMorvekPolygonsTable* polygons = geometry != nullptr ? geometry->PolygonsTable() : nullptr;
    if (vertices == nullptr || normals == nullptr || polygons == nullptr || vertices->Size() == 0 ||
        normals->Size() == 0 || polygons->Size() == 0)
    {
        return false;
    }
    // Corners beyond either table name no point and no normal.
    const std::uint64_t named = std::min(vertices->Size(), normals->Size());
    CMorvek3DVertex mean(0, 0, 0);
    CMorvek3DVertex face(0, 0, 0);
    const std::uint32_t polygon_count = polygons->Size();
    for (std::uint32_t p = 0; p < polygon_count; ++p)
    {
        const CMorvek3DPolygon* polygon = polygons->At(p);
        if (polygon->NumberOfCorners() < 3)
        {
            continue;
        }
        CMorvek3DVertex points[3];
        CMorvek3DVertex corner_normals[3];
        bool named_all = true;
        for (unsigned k = 0; k < 3 && named_all; ++k)
        {
            const unsigned index = polygon->VertexIndex(k);
            named_all = index < named;
            if (named_all)
            {
                // Copies: the next At may reuse the element.
                points[k] = *vertices->At(index);
                points[k].ModifyByTransform(world);
                corner_normals[k] = *normals->At(index);
                corner_normals[k].ModifyByTransformAsVector(world);
            }
        }
        if (!named_all)
        {
            continue;
        }
        mean = (mean + corner_normals[0] + corner_normals[1] + corner_normals[2]) / 3;
        mean.Normalize();
        face = (points[1] - points[0]) ^ (points[2] - points[0]);
        face.Normalize();
        // A degenerate face normalises to a vector of length 0.85: the next polygon decides.
        if (face.Length() >= 0.9)
        {
            break;
        }
    }
    return mean * face < 0;
}

// The world matrices of the nodes a pass meets, each the product along the chain NodePathToRoot follows, as
// ComputeNodePathFinalTransform makes it: each from its parent's, found once per node, so that the objects placed
// deep through document instances do not each multiply the whole chain above them again. A chain that loops is
// cut where it meets itself as seen from each node, so its nodes are not kept.
class WorldMatrices
{
public:
    CMorvekMatrix Of(const CMorvekSceneNode& node)
    {
        std::vector<const CMorvekSceneNode*> above;
        std::unordered_set<const CMorvekSceneNode*> met;
        CMorvekMatrix world;
        for (const CMorvekSceneNode* step = &node; step != nullptr; step = step->Parent(true))
        {
            if (const auto known = m_worlds.find(step); known != m_worlds.end())
            {
                world = known->second;
                break;
            }
            if (!met.insert(step).second)
            {
                return CMorvekSceneNode::ComputeNodePathFinalTransform(node.NodePathToRoot(true).nodes);
            }
            above.push_back(step);
        }
        for (auto step = above.rbegin(); step != above.rend(); ++step)
        {
            ApplyLocalTransform(world, *step);
            m_worlds.emplace(*step, world);
        }
        return world;
    }

private:
    std::unordered_map<const CMorvekSceneNode*, CMorvekMatrix> m_worlds;
};

} // namespace

CMorvek3DObject* CMorvek3DObject::Merge3DObjects(std::vector<CMorvek3DObject*> objects)
{
    std::erase(objects, nullptr);
    if (objects.empty())
    {
        return nullptr;
    }
    CMorvekDocument* document = CMorvekDocumentsContainer::DocumentsContainer()->ActiveDocument();
    CMorvekTablesCreator* creator = CMorvekTablesCreator::Instance();
    CMorvek3DObject* merged = Create(document);
    CMorvekGeometry* geometry = CMorvekGeometry::Create(document);
    CMorvekVerticiesTable* vertices = creator->CreateFloatVerticiesTable(document);
    CMorvekVerticiesNormalsTable* normals = creator->CreateFloatVerticiesNormalsTable(document);
    CMorvekPolygonsTable* polygons = CMorvekPolygonsTable::Create(document);
    if (merged == nullptr || geometry == nullptr || vertices == nullptr || normals == nullptr || polygons == nullptr)
    {
        return nullptr;
    }
    merged->SetMaterial(objects.front()->Material());
    geometry->SetVerticiesTable(vertices);
    geometry->SetVerticiesNormalsTable(normals);
    geometry->SetPolygonsTable(polygons);
    merged->SetGeometry(geometry);

    const CMorvekPoint3 no_normal{0, 0, 1};
    CMorvekTextureCoordinatesTable* coordinates = nullptr;
    std::uint64_t offset = 0;
    for (CMorvek3DObject* source : objects)
    {
        const CMorvekGeometry* source_geometry = source->Geometry();
        source->MarkAsDeleted(true);
        const CMorvekVerticiesTable* source_vertices =
            source_geometry != nullptr ? source_geometry->VerticiesTable() : nullptr;
        const CMorvekPolygonsTable* source_polygons =
            source_geometry != nullptr ? source_geometry->PolygonsTable() : nullptr;
        if (source_vertices == nullptr || source_polygons == nullptr)
        {
            continue;
        }
        const CMorvekTransform* transform = source->LocalTransform();
        const bool moves = transform != nullptr && !transform->IsIdentity();
        const CMorvekMatrix normal_matrix = moves ? NormalMatrix(transform->Matrix()) : CMorvekMatrix();
        const std::uint64_t count = source_vertices->Size();

        AppendVectors(*vertices, VectorValues(source_vertices, count), count, moves ? &transform->Matrix() : nullptr,
                      no_normal);
        AppendPolygons(*polygons, PolygonValues(*source_polygons), offset);
        AppendVectors(*normals, VectorValues(source_geometry->VerticiesNormalsTable(), count), count,
                      moves ? &normal_matrix : nullptr, no_normal);
        const CMorvekTextureCoordinatesTable* source_coordinates = source->TextureCoordinatesTable(TextureDiffuse);
        if (source_coordinates != nullptr && coordinates == nullptr)
        {
            // The sources merged before had no coordinates: theirs are (0, 0).
            coordinates = creator->CreateFloatTextureCoordinatesTable(document);
            if (coordinates != nullptr)
            {
                AppendCoordinates(*coordinates, {}, offset);
                merged->SetTextureCoordinatesTable(coordinates, TextureDiffuse);
            }
        }
        if (coordinates != nullptr)
        {
            AppendCoordinates(*coordinates, CoordinateValues(source_coordinates, count), count);
        }
        offset += count;
    }
    return merged;
}

void CMorvek3DObject::ListInstances(std::vector<CMorvek3DObject*>& instances, bool same_material, bool skip_hidden,
                                    bool skip_deleted)
{
    const CMorvekGeometry* geometry = Geometry();
    if (geometry == nullptr)
    {
        return;
    }
    const CMorvekEntity* material = MaterialEntity();
    const CMorvekTextureCoordinatesTable* coordinates = TextureCoordinatesTable(TextureDiffuse);
    for (CMorvek3DObject* candidate : UsersOf(*geometry))
    {
        if (candidate == nullptr || (skip_deleted && candidate->IsDeleted()) ||
            (skip_hidden && candidate->IsHidden()) || (same_material && candidate->MaterialEntity() != material))
        {
            continue;
        }
        // Another table addresses the mesh in another way, unless neither holds anything.
        const CMorvekTextureCoordinatesTable* other = candidate->TextureCoordinatesTable(TextureDiffuse);
        if (other == coordinates ||
            (other != nullptr && coordinates != nullptr && other->Size() == 0 && coordinates->Size() == 0))
        {
            instances.push_back(candidate);
        }
    }
}

bool CMorvek3DObject::Break(std::vector<CMorvek3DObject*>& pieces, bool use_normals, int max_faces_per_group,
                            CMorvekDocument* document)
{
    CMorvekGeometry* geometry = Geometry();
    if (geometry == nullptr)
    {
        return false;
    }
    // One document for the pieces' geometries and their objects.
    if (document == nullptr)
    {
        document = ID().Document();
    }
    std::vector<CMorvekGeometry*> parts;
    if (!geometry->Break(parts, use_normals, max_faces_per_group, document))
    {
        return false;
    }
    CMorvekMaterial* material = Material();
    // Every piece lies in the document, so whether each takes a copy of the material is known once.
    const bool copies_material = material != nullptr && TakesCopyOf(material, document);
    CMorvekTextureCoordinatesTable* coordinates = TextureCoordinatesTable(TextureDiffuse);
    CMorvekDecal* decal = Decal(0);
    // The pieces keep the source's vertex numbering, so the decal lies on them as it lay on the source.
    const CMorvekTransform* decal_transform = decal != nullptr ? DecalTransform(decal) : nullptr;
    CMorvekTextureCoordinatesTable* decal_coordinates =
        decal != nullptr ? DecalTextureCoordinatesTable(decal) : nullptr;
    // Breaks gathered into one list stay linear.
    ReserveToAppend(pieces, parts.size());
    const std::size_t first_piece = pieces.size();
    for (std::size_t k = 0; k < parts.size(); ++k)
    {
        CMorvekGeometry* part = parts[k];
        CMorvek3DObject* piece = Create(document);
        if (piece == nullptr)
        {
            continue;
        }
        piece->SetGeometry(part);
        if (copies_material)
        {
            piece->SetMaterial(material);
        }
        // A new piece has no table to leave: it takes the table as a live reference here, and joins its users
        // with the other pieces below, as it joins the material's.
        piece->m_textureCoordinatesTableID.AssignLive(coordinates);
        // A new piece holds no decal references: without a decal there are none to set.
        if (decal != nullptr)
        {
            if (decal_transform != nullptr)
            {
                piece->SetDecalTransform(decal_transform->CreateCopy(document), 0);
            }
            piece->SetDecalTextureCoordinatesTable(decal_coordinates, 0);
            piece->SetDecal(decal, 0);
        }
        pieces.push_back(piece);
    }
    // The pieces, made one after the other, join the material's and the table's users in one go each.
    const std::span<CMorvek3DObject* const> made(pieces.data() + first_piece, pieces.size() - first_piece);
    if (!copies_material)
    {
        JoinMaterial(made, material);
    }
    if (coordinates != nullptr)
    {
        coordinates->Add3DObjectsToObjectsReferencingThisTable(made);
    }
    return true;
}

std::vector<CMorvekSceneNode*> CMorvek3DObject::Break(bool use_normals, bool all_instances, int max_faces_per_group,
                                                      CMorvekDocument* document)
{
    std::vector<CMorvek3DObject*> instances;
    if (all_instances)
    {
        ListInstances(instances, false, false, false);
    }
    else
    {
        instances.push_back(this);
    }
    std::vector<CMorvekSceneNode*> nodes;
    std::vector<CMorvek3DObject*> pieces;
    if (!Break(pieces, use_normals, max_faces_per_group, document))
    {
        return nodes;
    }
    if (document == nullptr)
    {
        document = ID().Document();
    }
    CMorvekTransformNode* group = nullptr;
    std::vector<CMorvekSceneNode*> children;
    for (CMorvek3DObject* instance : instances)
    {
        CMorvekSceneNode* parent = instance->Parent(false);
        CMorvekTransformNode* node = nullptr;
        if (group == nullptr)
        {
            group = CMorvekTransformNode::Create(document);
            for (CMorvek3DObject* piece : pieces)
            {
                piece->SetParent(group);
            }
            node = group;
        }
        else
        {
            node = dynamic_cast<CMorvekTransformNode*>(group->CreateInstance(instance->ID().Document(), parent));
        }
        if (parent != nullptr)
        {
            parent->SetNodeTypeAssembly();
        }
        nodes.push_back(node);
        if (node == nullptr)
        {
            continue;
        }
        node->SetParent(parent);
        node->SetName(instance->Name());
        node->SetLocalTransform(instance->LocalTransform());
        node->SetNodeTypeAssembly();
        // Each instance's pieces look as the instance did.
        CMorvekMaterial* material = instance->Material();
        children.clear();
        node->Children(children, false);
        for (CMorvekSceneNode* child : children)
        {
            if (auto* object = dynamic_cast<CMorvek3DObject*>(child))
            {
                object->SetMaterial(material);
            }
        }
    }
    return nodes;
}

bool CMorvek3DObject::DoesObjectNeedToFlipNormals() const
{
    return NeedsToFlipNormals(*this, ComputeNodePathFinalTransform(NodePathToRoot(true).nodes));
}

std::vector<CMorvekVerticiesNormalsTable*>
CMorvek3DObject::GuaranteeCorrectNormals(std::vector<CMorvekSceneNode*>& roots)
{
    std::vector<CMorvekEntity*> found;
    for (CMorvekSceneNode* root : roots)
    {
        if (root != nullptr)
        {
            root->ListAllReferencedEntities(found, ENTITY_3D_OBJECT);
            if (dynamic_cast<CMorvek3DObject*>(root) != nullptr)
            {
                found.push_back(root);
            }
        }
    }
    struct Verdicts
    {
        std::vector<CMorvek3DObject*> right;
        std::vector<CMorvek3DObject*> flip;
    };
    std::map<CMorvekVerticiesNormalsTable*, Verdicts> by_table;
    WorldMatrices worlds;
    for (CMorvekEntity* entity : found)
    {
        auto* object = dynamic_cast<CMorvek3DObject*>(entity);
        CMorvekGeometry* geometry = object != nullptr ? object->Geometry() : nullptr;
        if (geometry == nullptr)
        {
            continue;
        }
        geometry->GenerateNormals(false, false, std::numbers::pi / 2);
        if (CMorvekVerticiesNormalsTable* normals = geometry->VerticiesNormalsTable())
        {
            Verdicts& verdicts = by_table[normals];
            (NeedsToFlipNormals(*object, worlds.Of(*object)) ? verdicts.flip : verdicts.right).push_back(object);
        }
    }

    std::vector<CMorvekVerticiesNormalsTable*> changed;
    for (auto& [normals, verdicts] : by_table)
    {
        if (verdicts.flip.empty())
        {
            continue;
        }
        if (verdicts.right.empty())
        {
            normals->FlipNormals();
            changed.push_back(normals);
            continue;
        }
        // Objects sharing the table disagree, as a mirrored instance does: the inward ones' geometries take a
        // negated copy, and the other users of those geometries move to new geometries on the original table.
        CMorvekDocument* document = normals->ID().Document();
        if (document == nullptr)
        {
            document = CMorvekDocumentsContainer::DocumentsContainer()->ActiveDocument();
        }
        CMorvekVerticiesNormalsTable* flipped =
            CMorvekTablesCreator::Instance()->CreateFloatVerticiesNormalsTable(document);
        if (flipped == nullptr)
        {
            continue;
        }
        AppendVectors(*flipped, VectorValues(normals, normals->Size()), normals->Size(), nullptr, {0, 0, 1});
        flipped->FlipNormals();
        std::vector<CMorvek3DObject*>& flip = verdicts.flip;
        std::sort(flip.begin(), flip.end());
        std::set<CMorvekGeometry*> geometries;
        for (const CMorvek3DObject* object : flip)
        {
            geometries.insert(object->Geometry());
        }
        for (CMorvekGeometry* geometry : geometries)
        {
            geometry->SetVerticiesNormalsTable(flipped);
            CMorvekGeometry* unflipped = nullptr;
            for (CMorvek3DObject* user : UsersOf(*geometry))
            {
                if (user == nullptr || std::binary_search(flip.begin(), flip.end(), user))
                {
                    continue;
                }
                if (unflipped == nullptr)
                {
                    unflipped = CMorvekGeometry::Create(geometry->ID().Document());
                    if (unflipped == nullptr)
                    {
                        break;
                    }
                    unflipped->SetVerticiesTable(geometry->VerticiesTable());
                    unflipped->SetVerticiesNormalsTable(normals);
                    unflipped->SetPolygonsTable(geometry->PolygonsTable());
                }
                user->SetGeometry(unflipped);
            }
        }
        changed.push_back(normals);
        changed.push_back(flipped);
    }
    return changed;
}

} // namespace Morvek
