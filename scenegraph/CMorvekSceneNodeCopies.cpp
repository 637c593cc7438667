#include "scenegraph/CMorvekSceneNode.h"

#include "document/CMorvekDocument.h"
#include "foundation/CMorvekTransform.h"
#include "geometry/CMorvekGeometry.h"
#include "scenegraph/CMorvek3DObject.h"
#include "scenegraph/DocumentScene.h"
#include "scenegraph/SceneWalk.h"

namespace Morvek
{

namespace
{

// A copy pass of resources runs only for at least one of materials, transforms and decals.
constexpr unsigned kKindsThatStartAResourcesCopy = ENTITY_MATERIAL | ENTITY_TRANSFORM | ENTITY_DECAL;
// What ListAllReferencedSceneNodes lists: 3D objects, transform nodes, document instances, light sources, 3D
// characters and strings, section planes.
constexpr unsigned kListedSceneNodeKinds = ENTITY_3D_OBJECT | ENTITY_TRANSFORM_NODE | ENTITY_DOCUMENT_INSTANCE |
                                           ENTITY_LIGHT_SOURCE | ENTITY_CHAR_3D | ENTITY_STRING_3D |
                                           ENTITY_SECTION_PLANE;

struct None
{
};

// The definition documents ListAllReferencedEntities entered during its outermost call, and how deep its calls
// are nested.
std::set<const CMorvekDocument*>& EnteredDefinitions()
{
    static std::set<const CMorvekDocument*> entered;
    return entered;
}
int g_referencedEntitiesDepth = 0;

// Constant-initialised, so an installation at load time cannot be undone by this file's own initialisation.
void (*copiedCharactersOwnersChange)(CMorvekSceneNode* copy) = nullptr;

} // namespace

CMorvekSceneNode* CMorvekSceneNode::CreateTreeCopy(CMorvekDocument* target, CMorvekSceneNode* newParent, bool topLevel)
{
    if (IsDeleted())
    {
        return nullptr;
    }
    if (topLevel)
    {
        StartTreeCopyPass();
    }
    CMorvekDocument* document = ID().Document();
    if (target == nullptr)
    {
        target = document;
    }
    CMorvekSceneNode* top = nullptr;
    // Only the top copy joins a list that is not a copy's, newParent's: without it no copy can land in a list
    // being copied, and the walk spares the bookkeeping of every node and copy, which outgrows the caches.
    const bool copiesMayBeReached = newParent != nullptr;
    SceneWalk walk(document);
    WalkSubtree(
        walk, this, nullptr, newParent,
        [&](CMorvekSceneNode* node, CMorvekSceneNode* parent, CMorvekSceneNode*& copyParent)
        {
            if (parent != nullptr && node->IsDeleted())
            {
                return WalkStep::Skip;
            }
            CMorvekSceneNode* copy = node->CopyForTree(target, copyParent);
            if (copy == nullptr)
            {
                return WalkStep::Skip;
            }
            // A copy that lands in a list being copied (a new parent inside the subtree) is not copied in turn: the
            // walk asks for every node, and the copy counts as reached.
            if (copiesMayBeReached)
            {
                walk.Visit(copy);
            }
            if (top == nullptr)
            {
                top = copy;
            }
            copyParent = copy;
            return WalkStep::DescendNoLeave;
        },
        [](CMorvekSceneNode*, CMorvekSceneNode*&, CMorvekSceneNode**) {}, copiesMayBeReached);
    if (topLevel && top != nullptr)
    {
        ChangeCopiedCharactersOwners(top);
    }
    return top;
}

void CMorvekSceneNode::ChangeCopiedCharactersOwners(CMorvekSceneNode* copy)
{
    if (copiedCharactersOwnersChange != nullptr)
    {
        copiedCharactersOwnersChange(copy);
    }
}

void CMorvekSceneNode::InstallCopiedCharactersOwnersChange(void (*change)(CMorvekSceneNode* copy))
{
    copiedCharactersOwnersChange = change;
}

void CMorvekSceneNode::StartTreeCopyPass()
{
    documentsProcessed.clear();
    m_string3DIDsMap.clear();
}

CMorvekSceneNode* CMorvekSceneNode::CopyForTree(CMorvekDocument* target, CMorvekSceneNode* parent)
{
    if (LocalTransform() == nullptr)
    {
        SetLocalTransform(CMorvekTransform::Create(ID().Document()));
    }
    CMorvekSceneNode* copy = CreateDirectCopy(target, true);
    if (copy == nullptr)
    {
        return nullptr;
    }
    copy->SetNodeType(m_nodeType);
    copy->SetParent(parent);
    copy->SetLocalTransform(LocalTransform());
    copy->m_hidden = m_hidden;
    copy->m_fixed = m_fixed;
    copy->SetPivoteTransform(PivoteTransform());
    copy->m_hasNonRenderableGeometry = m_hasNonRenderableGeometry;
    copy->AddHelpersOf(*this);
    return copy;
}

CMorvekSceneNode* CMorvekSceneNode::CreateInstance(CMorvekDocument* target, CMorvekSceneNode* newParent)
{
    CMorvekSceneNode* copy = CreateTreeCopy(target, newParent, true);
    const CMorvekTransform* transform = LocalTransform();
    if (copy != nullptr && transform != nullptr)
    {
        copy->SetLocalTransform(transform->CreateCopy(copy->ID().Document()));
    }
    return copy;
}

bool CMorvekSceneNode::CreateReferencedResourcesCopy(CMorvekDocument* target, unsigned int kinds, bool topLevel)
{
    if (topLevel)
    {
        documentsProcessed.clear();
        transformsMap.clear();
        materialsMap.clear();
        geometriesMap.clear();
        decalsMap.clear();
        lightsMap.clear();
        m_string3DInfosMap.clear();
    }
    CMorvekDocument* document = ID().Document();
    if (target == nullptr)
    {
        target = document;
    }
    if ((kinds & kKindsThatStartAResourcesCopy) == 0)
    {
        return false;
    }
    SceneWalk walk(document);
    WalkSubtree(
        walk, this, nullptr, None{},
        [&](CMorvekSceneNode* node, CMorvekSceneNode*, None&)
        {
            CMorvekTransform* transform = (kinds & ENTITY_TRANSFORM) != 0 ? node->LocalTransform() : nullptr;
            if (transform != nullptr)
            {
                auto [copy, added] = transformsMap.try_emplace(transform, nullptr);
                if (added)
                {
                    copy->second = transform->CreateCopy(target);
                }
                node->SetLocalTransform(copy->second);
            }
            node->CreateDirectResourcesCopy(target, kinds);
            return WalkStep::DescendNoLeave;
        },
        [](CMorvekSceneNode*, None&, None*) {});
    return true;
}

void CMorvekSceneNode::ListAllReferencedEntities(std::set<CMorvekEntity*>& out, unsigned int kinds) const
{
    if (g_referencedEntitiesDepth == 0)
    {
        EnteredDefinitions().clear();
    }
    ++g_referencedEntitiesDepth;
    SceneWalk walk(ID().Document());
    WalkSubtree(
        walk, const_cast<CMorvekSceneNode*>(this), nullptr, None{},
        [&](CMorvekSceneNode* node, CMorvekSceneNode* parent, None&)
        {
            if (parent != nullptr && (static_cast<unsigned>(node->EntityType()) & kinds) != 0)
            {
                out.insert(node);
            }
            const CMorvekDocument* definition = node->DefinitionDocument();
            if (definition != nullptr && EnteredDefinitions().insert(definition).second)
            {
                DocumentScene::ListAllReferencedEntities(definition, out, kinds);
            }
            CMorvekTransform* transform = (kinds & ENTITY_TRANSFORM) != 0 ? node->LocalTransform() : nullptr;
            if (transform != nullptr)
            {
                out.insert(transform);
            }
            // Asked for alone, the geometries and the materials of the 3D objects count too.
            const auto* object = kinds == ENTITY_GEOMETRY || kinds == ENTITY_MATERIAL
                                     ? dynamic_cast<const CMorvek3DObject*>(node)
                                     : nullptr;
            CMorvekEntity* resource = nullptr;
            if (object != nullptr)
            {
                resource = kinds == ENTITY_GEOMETRY ? object->Geometry() : object->MaterialEntity();
            }
            if (resource != nullptr)
            {
                out.insert(resource);
            }
            return WalkStep::DescendNoLeave;
        },
        [](CMorvekSceneNode*, None&, None*) {});
    --g_referencedEntitiesDepth;
}

void CMorvekSceneNode::ListAllReferencedEntities(std::vector<CMorvekEntity*>& out, unsigned int kinds) const
{
    std::set<CMorvekEntity*> found;
    ListAllReferencedEntities(found, kinds);
    out.insert(out.end(), found.begin(), found.end());
}

void CMorvekSceneNode::ListAllReferencedSceneNodes(std::vector<CMorvekSceneNode*>& out) const
{
    std::vector<CMorvekEntity*> found;
    ListAllReferencedEntities(found, kListedSceneNodeKinds);
    for (CMorvekEntity* entity : found)
    {
        if (CMorvekSceneNode* node = AsSceneNode(entity))
        {
            out.push_back(node);
        }
    }
}

} // namespace Morvek
