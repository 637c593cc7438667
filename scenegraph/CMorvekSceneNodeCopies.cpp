#include "scenegraph/CMorvekSceneNode.h"

#include "document/CMorvekDocument.h"
#include "foundation/CMorvekTransform.h"
#include "geometry/CMorvekGeometry.h"
#include "scenegraph/AncestryGuard.h"
#include "scenegraph/CMorvek3DObject.h"
#include "scenegraph/CMorvekCopiedCharactersInterface.h"
#include "scenegraph/CMorvekDocumentInstance.h"
#include "scenegraph/SceneWalker.h"

#include <unordered_set>
#include <utility>
#include <vector>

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

} // namespace

CMorvekSceneNode* CMorvekSceneNode::CreateTreeCopy(CMorvekDocument* target, CMorvekSceneNode* new_parent,
                                                   bool top_level)
{
    if (IsDeleted())
    {
        return nullptr;
    }
    if (top_level)
    {
        StartTreeCopyPass();
    }
    CMorvekDocument* document = ID().Document();
    if (target == nullptr)
    {
        target = document;
    }
    // A fresh pass copies every definition it meets anew, so its copies hang below nothing but new_parent or the
    // target's roots, and the source, a tree, makes a tree of them.
    if (!top_level && !documentsProcessed.empty() && TreeCopyWouldCloseARing(*target, new_parent))
    {
        return nullptr;
    }
    // Where copies go, and the copy of the node whose children are being copied (new_parent above the top).
    struct Copying
    {
        CMorvekDocument* target;
        CMorvekSceneNode* copy;
    };
    // A document instance whose definition is copied (once per pass) while the walk is in it: as the recursive
    // copy this walk replaces did, the instance's copy places the copied definition and joins its parent only
    // once the definition is copied whole, then its characters are re-pointed.
    struct Placing
    {
        CMorvekSceneNode* source;
        CMorvekDocumentInstance* copy;
        CMorvekSceneNode* under;
        CMorvekDocument* definition;
        std::vector<CMorvekSceneNode*> roots;
    };
    class Copies
    {
    public:
        using State = Copying;
        static constexpr PlacedDocuments TakesUpPlacedDocuments() { return PlacedDocuments::BeforeChildren; }
        // The pass's map of copied definitions keeps a document that places itself from being copied forever.
        static constexpr bool EntersDocumentsOnPath() { return true; }

        Copies(const CMorvekSceneNode* top, SceneWalk& walk, bool copies_may_be_reached)
            : m_top(top), m_walk(walk), m_copiesMayBeReached(copies_may_be_reached)
        {
        }

        WalkStep Reach(CMorvekSceneNode* node, CMorvekSceneNode*, Copying& copying)
        {
            if (node != m_top && node->IsDeleted())
            {
                return WalkStep::Skip;
            }
            CMorvekSceneNode* under = copying.copy;
            CMorvekSceneNode* copy = node->CopyForTree(copying.target);
            if (copy == nullptr)
            {
                return WalkStep::Skip;
            }
            // A copy that lands in a list being copied (a new parent inside the subtree) is not copied in turn: the
            // walk asks for every node, and the copy counts as reached.
            if (m_copiesMayBeReached)
            {
                m_walk.Visit(copy);
            }
            if (m_first == nullptr)
            {
                m_first = copy;
            }
            if (under == nullptr && node != m_top)
            {
                m_placing.back().roots.push_back(copy);
            }
            copying.copy = copy;
            m_entering = false;
            CMorvekDocument* definition = SceneWalk::PlacedDocument(node);
            auto* instance_copy = definition != nullptr ? dynamic_cast<CMorvekDocumentInstance*>(copy) : nullptr;
            if (instance_copy != nullptr)
            {
                auto [filed, added] = documentsProcessed.try_emplace(definition, nullptr);
                if (added)
                {
                    // Filed before the scene is copied: an instance of the definition met inside it places the
                    // copy.
                    filed->second = CMorvekDocument::Create(true);
                    m_placing.push_back(Placing{node, instance_copy, under, filed->second, {}});
                    m_entering = true;
                    return WalkStep::DescendNoLeave;
                }
                instance_copy->SetDefinitionDocument(filed->second);
            }
            node->AttachTreeCopy(copy, under);
            return WalkStep::DescendNoLeave;
        }
        bool Enters(CMorvekSceneNode*, const CMorvekDocument*, Copying&, Copying& roots)
        {
            if (!m_entering)
            {
                return false;
            }
            m_entering = false;
            roots = Copying{m_placing.back().definition, nullptr};
            return true;
        }
        void Left(CMorvekSceneNode*, Copying&, Copying*)
        {
            const Placing placing = std::move(m_placing.back());
            m_placing.pop_back();
            placing.copy->SetDefinitionDocument(placing.definition);
            placing.source->AttachTreeCopy(placing.copy, placing.under);
            // Once every root is in, so that a character and its string may lie under different roots.
            for (CMorvekSceneNode* root : placing.roots)
            {
                ChangeCopiedCharactersOwners(root);
            }
        }

        CMorvekSceneNode* First() const { return m_first; }

    private:
        const CMorvekSceneNode* m_top;
        SceneWalk& m_walk;
        const bool m_copiesMayBeReached;
        CMorvekSceneNode* m_first = nullptr;
        std::vector<Placing> m_placing;
        // Whether the node just reached has its definition copied now.
        bool m_entering = false;
    };

    // Only the top copy joins a list that is not a copy's, new_parent's: without it no copy can land in a list
    // being copied, and the walk spares the bookkeeping of every node and copy, which outgrows the caches.
    const bool copiesMayBeReached = new_parent != nullptr;
    SceneWalk walk(document);
    Copies hooks(this, walk, copiesMayBeReached);
    SceneWalker<Copies> walker(walk, hooks, copiesMayBeReached);
    walker.Schedule(this, nullptr, Copying{target, new_parent});
    walker.Run();
    CMorvekSceneNode* top = hooks.First();
    if (top_level && top != nullptr)
    {
        ChangeCopiedCharactersOwners(top);
    }
    return top;
}

bool CMorvekSceneNode::TreeCopyWouldCloseARing(const CMorvekDocument& target, const CMorvekSceneNode* new_parent) const
{
    struct None
    {
    };
    // The copies of the definitions this pass copied before, which the copies of their instances will place.
    class EarlierCopies
    {
    public:
        using State = None;
        static constexpr PlacedDocuments TakesUpPlacedDocuments() { return PlacedDocuments::BeforeChildren; }
        static constexpr bool EntersDocumentsOnPath() { return true; }

        EarlierCopies(const CMorvekSceneNode* top, std::vector<CMorvekUUID>& placed) : m_top(top), m_placed(placed) {}

        WalkStep Reach(CMorvekSceneNode* node, CMorvekSceneNode*, None&)
        {
            return node != m_top && node->IsDeleted() ? WalkStep::Skip : WalkStep::DescendNoLeave;
        }
        bool Enters(CMorvekSceneNode*, const CMorvekDocument* definition, None&, None&)
        {
            const auto copied = documentsProcessed.find(const_cast<CMorvekDocument*>(definition));
            if (copied == documentsProcessed.end())
            {
                return m_entered.insert(definition).second;
            }
            if (copied->second != nullptr)
            {
                m_placed.push_back(copied->second->UUID());
            }
            return false;
        }

    private:
        const CMorvekSceneNode* m_top;
        std::vector<CMorvekUUID>& m_placed;
        std::unordered_set<const CMorvekDocument*> m_entered;
    };
    std::vector<CMorvekUUID> placed;
    EarlierCopies hooks(this, placed);
    WalkScene(const_cast<CMorvekSceneNode*>(this), nullptr, hooks, None{});
    if (placed.empty())
    {
        return false;
    }
    const CMorvekSceneNode* const above[] = {new_parent};
    return new_parent != nullptr ? AncestryGuard::WouldCloseARing({{}, placed}, {above, nullptr})
                                 : AncestryGuard::WouldCloseARing({{}, placed}, {{}, &target.UUID()});
}

void CMorvekSceneNode::ChangeCopiedCharactersOwners(CMorvekSceneNode* copy)
{
    if (CMorvekCopiedCharactersInterface* characters = CMorvekCopiedCharactersInterface::Implementation())
    {
        characters->ChangeCopiedCharactersOwners(copy);
    }
}

void CMorvekSceneNode::StartTreeCopyPass()
{
    documentsProcessed.clear();
    m_string3DIDsMap.clear();
}

CMorvekSceneNode* CMorvekSceneNode::CopyForTree(CMorvekDocument* target)
{
    if (LocalTransform() == nullptr)
    {
        SetLocalTransform(CMorvekTransform::Create(ID().Document()));
    }
    return CreateDirectCopy(target, true);
}

void CMorvekSceneNode::AttachTreeCopy(CMorvekSceneNode* copy, CMorvekSceneNode* parent) const
{
    copy->SetNodeType(m_nodeType);
    copy->SetParent(parent);
    copy->SetLocalTransform(LocalTransform());
    copy->m_hidden = m_hidden;
    copy->m_fixed = m_fixed;
    copy->SetPivoteTransform(PivoteTransform());
    copy->m_hasNonRenderableGeometry = m_hasNonRenderableGeometry;
    copy->AddHelpersOf(*this);
}

CMorvekSceneNode* CMorvekSceneNode::CreateInstance(CMorvekDocument* target, CMorvekSceneNode* new_parent)
{
    CMorvekSceneNode* copy = CreateTreeCopy(target, new_parent, true);
    const CMorvekTransform* transform = LocalTransform();
    if (copy != nullptr && transform != nullptr)
    {
        copy->SetLocalTransform(transform->CreateCopy(copy->ID().Document()));
    }
    return copy;
}

bool CMorvekSceneNode::CreateReferencedResourcesCopy(CMorvekDocument* target, unsigned int kinds, bool top_level)
{
    if (top_level)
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
    // The state is where the copies go: a definition's own resources are copied into the definition itself, once
    // per pass, in its place among the instance's content, as the definition's own resources copy would.
    class Resources
    {
    public:
        using State = CMorvekDocument*;
        static constexpr PlacedDocuments TakesUpPlacedDocuments() { return PlacedDocuments::BeforeChildren; }
        // The pass's map of documents keeps a document that places itself from being walked forever.
        static constexpr bool EntersDocumentsOnPath() { return true; }

        explicit Resources(unsigned int kinds) : m_kinds(kinds) {}

        WalkStep Reach(CMorvekSceneNode* node, CMorvekSceneNode*, CMorvekDocument*& target)
        {
            CMorvekTransform* transform = (m_kinds & ENTITY_TRANSFORM) != 0 ? node->LocalTransform() : nullptr;
            if (transform != nullptr)
            {
                auto [copy, added] = transformsMap.try_emplace(transform, nullptr);
                if (added)
                {
                    copy->second = transform->CreateCopy(target);
                }
                node->SetLocalTransform(copy->second);
            }
            node->CreateDirectResourcesCopy(target, m_kinds);
            return WalkStep::DescendNoLeave;
        }
        bool Enters(CMorvekSceneNode*, const CMorvekDocument* definition, CMorvekDocument*&, CMorvekDocument*& roots)
        {
            auto* placed = const_cast<CMorvekDocument*>(definition);
            roots = placed;
            return documentsProcessed.try_emplace(placed, placed).second;
        }

    private:
        unsigned int m_kinds;
    };
    Resources hooks(kinds);
    WalkScene(this, nullptr, hooks, target);
    return true;
}

void CMorvekSceneNode::ListAllReferencedEntities(std::set<CMorvekEntity*>& out, unsigned int kinds) const
{
    ListReferencedEntities(this, nullptr, out, kinds);
}

void CMorvekSceneNode::ListReferencedEntities(const CMorvekSceneNode* top, const CMorvekDocument* document,
                                              std::set<CMorvekEntity*>& out, unsigned int kinds)
{
    struct None
    {
    };
    class Referenced
    {
    public:
        using State = None;
        static constexpr PlacedDocuments TakesUpPlacedDocuments() { return PlacedDocuments::AfterChildren; }
        // Each definition is entered once per call, the top's own document included.
        static constexpr bool EntersDocumentsOnPath() { return true; }

        Referenced(const CMorvekSceneNode* top, std::set<CMorvekEntity*>& out, unsigned int kinds)
            : m_top(top), m_out(out), m_kinds(kinds)
        {
        }

        WalkStep Reach(CMorvekSceneNode* node, CMorvekSceneNode*, None&)
        {
            if (node != m_top && (static_cast<unsigned>(node->EntityType()) & m_kinds) != 0)
            {
                m_out.insert(node);
            }
            CMorvekTransform* transform = (m_kinds & ENTITY_TRANSFORM) != 0 ? node->LocalTransform() : nullptr;
            if (transform != nullptr)
            {
                m_out.insert(transform);
            }
            // Asked for alone, the geometries and the materials of the 3D objects count too.
            const auto* object = m_kinds == ENTITY_GEOMETRY || m_kinds == ENTITY_MATERIAL
                                     ? dynamic_cast<const CMorvek3DObject*>(node)
                                     : nullptr;
            CMorvekEntity* resource = nullptr;
            if (object != nullptr)
            {
                resource = m_kinds == ENTITY_GEOMETRY ? object->Geometry() : object->MaterialEntity();
            }
            if (resource != nullptr)
            {
                m_out.insert(resource);
            }
            return WalkStep::DescendNoLeave;
        }
        bool Enters(CMorvekSceneNode*, const CMorvekDocument* definition, None&, None&)
        {
            return m_entered.insert(definition).second;
        }

    private:
        const CMorvekSceneNode* m_top;
        std::set<CMorvekEntity*>& m_out;
        unsigned int m_kinds;
        std::unordered_set<const CMorvekDocument*> m_entered;
    };
    Referenced hooks(top, out, kinds);
    WalkScene(const_cast<CMorvekSceneNode*>(top), document, hooks, None{});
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
