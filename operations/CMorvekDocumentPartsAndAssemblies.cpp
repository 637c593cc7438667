#include "document/CMorvekDocument.h"
#include "document/CMorvekDocumentsContainer.h"
#include "foundation/CMorvekEntity.h"
#include "foundation/CMorvekMatrix.h"
#include "foundation/CMorvekString.h"
#include "foundation/CMorvekTransform.h"
#include "operations/DocumentNodeSlots.h"
#include "scenegraph/CMorvekSceneNode.h"
#include "scenegraph/CMorvekTransformNode.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace Morvek
{

namespace
{

// What keeps a grouping node: 3D objects, cameras, lights, B-splines, 3D characters and 3D strings.
constexpr unsigned int kKindsKeepingGroups = 0x36003;

// The names Store gives unnamed nodes, and no name at all, once the "~<index>" is cut off.
bool HasAutomaticName(const CMorvekSceneNode& node)
{
    std::wstring_view name(static_cast<const wchar_t*>(node.Name()));
    const std::size_t tilde = name.rfind(L'~');
    if (tilde != std::wstring_view::npos)
    {
        name = name.substr(0, tilde);
    }
    return name.empty() || name == L"3DGeom" || name == L"Assembly" || name == L"Transform";
}

void DetachAndDelete(CMorvekSceneNode& node)
{
    node.SetParent(nullptr);
    node.MarkAsDeleted(true);
}

bool HasExactlyOneChild(const CMorvekSceneNode& node)
{
    std::vector<CMorvekSceneNode*> children;
    node.Children(children, false);
    return children.size() == 1;
}

// Resetting the folded node's transform T moves every node that uses T: that is sound only when each of them
// is a grouping node whose children all use U, which then takes T's placement.
bool MayResetInPlace(const CMorvekTransform& t, const CMorvekTransform& u)
{
    std::vector<CMorvekSceneNode*> users;
    u.ListSceneNodesReferencingThisTransform(users, false);
    for (const CMorvekSceneNode* user : users)
    {
        const CMorvekSceneNode* parent = user->Parent(false);
        if (parent == nullptr || parent->LocalTransform() != &t)
        {
            return false;
        }
    }
    std::vector<CMorvekSceneNode*> holders;
    t.ListSceneNodesReferencingThisTransform(holders, false);
    std::vector<CMorvekSceneNode*> children;
    for (const CMorvekSceneNode* holder : holders)
    {
        if (holder->EntityType() != ENTITY_TRANSFORM_NODE)
        {
            return false;
        }
        children.clear();
        holder->Children(children, false);
        for (const CMorvekSceneNode* child : children)
        {
            if (child->LocalTransform() != &u)
            {
                return false;
            }
        }
    }
    return true;
}

// Gives the child the folded node's placement T on top of its own.
void TakeOverPlacement(CMorvekSceneNode& child, CMorvekTransform& t)
{
    CMorvekTransform* u = child.LocalTransform();
    if (u == nullptr)
    {
        child.SetLocalTransform(&t);
        return;
    }
    const CMorvekMatrix saved = t.Matrix();
    CMorvekTransform* target = u;
    if (MayResetInPlace(t, *u))
    {
        // The matrix only: the uniformization stays what it was.
        t.LoadMatrix(CMorvekMatrix());
    }
    else
    {
        target = CMorvekTransform::Create(child.ID().Document());
        target->LoadMatrix(u->Matrix());
        child.SetLocalTransform(target);
    }
    target->LoadMatrix(saved * target->Matrix());
}

CMorvekSceneNode* LiveNode(CMorvekEntity* entity)
{
    auto* node = dynamic_cast<CMorvekSceneNode*>(entity);
    return node != nullptr && !node->IsDeleted() ? node : nullptr;
}

} // namespace

void CMorvekDocument::SetPartsAndAssemblies()
{
    if (m_partsAndAssemblies)
    {
        return;
    }
    m_partsAndAssemblies = true;

    // Ancestors folded or found unfoldable once need no second visit: what is above them is done too.
    std::set<CMorvekSceneNode*> handled;
    std::set<CMorvekSceneNode*> handledParents;
    CMorvekTransformNode* sharedPart = nullptr;
    for (const enumEntityType kind : {ENTITY_3D_OBJECT, ENTITY_CAMERA})
    {
        for (unsigned index = 1; index < TableSize(kind); ++index)
        {
            CMorvekSceneNode* node = LiveNode(EntityAt(kind, index));
            if (node == nullptr)
            {
                continue;
            }
            CMorvekSceneNode* parent = node->Parent(false);
            if (parent == nullptr)
            {
                if (kind == ENTITY_CAMERA || node->NodeType() == CMorvekSceneNode::NODE_TYPE_ASSEMBLY)
                {
                    continue;
                }
                if (sharedPart == nullptr)
                {
                    sharedPart = CMorvekTransformNode::Create(this);
                    sharedPart->SetNodeType(CMorvekSceneNode::NODE_TYPE_PART);
                }
                node->SetParent(sharedPart);
                continue;
            }
            if (parent->NodeType() != CMorvekSceneNode::NODE_TYPE_ASSEMBLY)
            {
                parent->SetNodeType(CMorvekSceneNode::NODE_TYPE_PART);
            }
            FixAncestors(parent->Parent(false), true, &handled);
            if (handledParents.insert(parent).second && HasExactlyOneChild(*parent))
            {
                parent->SetNodeType(CMorvekSceneNode::NODE_TYPE_PART);
            }
        }
    }

    for (unsigned index = 1; index < TableSize(ENTITY_DOCUMENT_INSTANCE); ++index)
    {
        auto* instance = dynamic_cast<CMorvekSceneNode*>(EntityAt(ENTITY_DOCUMENT_INSTANCE, index));
        if (instance == nullptr)
        {
            continue;
        }
        instance->SetNodeType(CMorvekSceneNode::NODE_TYPE_ASSEMBLY);
        CMorvekDocument* definition = instance->DefinitionDocument();
        if (definition != nullptr && !definition->m_partsAndAssemblies)
        {
            definition->SetPartsAndAssemblies();
        }
        FixAncestors(instance->Parent(false), true, &handled);
    }

    CleanUnusedTransformNodes();
}

void CMorvekDocument::FixAncestors(CMorvekSceneNode* node, bool makeAssemblies, std::set<CMorvekSceneNode*>* handled)
{
    for (unsigned steps = NodeSlotsOf(*this); node != nullptr && steps > 0; --steps)
    {
        if (handled != nullptr && !handled->insert(node).second)
        {
            return;
        }
        if (makeAssemblies)
        {
            node->SetNodeType(CMorvekSceneNode::NODE_TYPE_ASSEMBLY);
        }
        CMorvekSceneNode* parent = node->Parent(false);
        FixUnusedAssembly(node);
        node = parent;
    }
}

void CMorvekDocument::FixUnusedAssembly(CMorvekSceneNode* node)
{
    // A document instance shows its definition, not its children: it is never folded nor removed here.
    if (node == nullptr || node->NodeType() != CMorvekSceneNode::NODE_TYPE_ASSEMBLY ||
        node->EntityType() == ENTITY_DOCUMENT_INSTANCE)
    {
        return;
    }
    std::vector<CMorvekSceneNode*> children;
    node->Children(children, false);
    if (children.empty())
    {
        DetachAndDelete(*node);
        return;
    }
    if (children.size() != 1 || !HasAutomaticName(*node))
    {
        return;
    }
    CMorvekSceneNode& child = *children.front();
    CMorvekTransform* t = node->LocalTransform();
    if (t != nullptr && !t->Matrix().IsIdentity())
    {
        TakeOverPlacement(child, *t);
    }
    // The child leaves first: deleting the node while it still lists the child would delete the child with it.
    child.SetParent(node->Parent(false));
    DetachAndDelete(*node);
}

void CMorvekDocument::CleanUnusedTransformNodes()
{
    std::vector<CMorvekEntity*> found;
    for (unsigned index = 0; index < TableSize(ENTITY_TRANSFORM_NODE); ++index)
    {
        CMorvekSceneNode* node = LiveNode(EntityAt(ENTITY_TRANSFORM_NODE, index));
        if (node == nullptr)
        {
            continue;
        }
        if (node->NodeType() == CMorvekSceneNode::NODE_TYPE_PART)
        {
            std::vector<CMorvekSceneNode*> children;
            node->Children(children, false);
            if (children.empty())
            {
                CMorvekSceneNode* parent = node->Parent(false);
                DetachAndDelete(*node);
                FixAncestors(parent, false, nullptr);
            }
        }
        found.clear();
        node->ListAllReferencedEntities(found, kKindsKeepingGroups);
        bool holdsLive = false;
        for (const CMorvekEntity* entity : found)
        {
            if (!entity->IsDeleted())
            {
                holdsLive = true;
                break;
            }
        }
        if (!holdsLive)
        {
            DetachAndDelete(*node);
        }
    }
}

} // namespace Morvek
