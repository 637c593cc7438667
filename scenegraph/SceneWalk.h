#pragma once

#include "foundation/CMorvekMatrix.h"
#include "foundation/CMorvekTransform.h"
#include "foundation/MorvekExport.h"
#include "foundation/enumEntityType.h"
#include "scenegraph/CMorvekSceneNode.h"
#include "scenegraph/ReachedSet.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <unordered_map>
#include <vector>

namespace Morvek
{

class CMorvekDocument;
class CMorvekEntity;

// What every walk over scene trees keeps (SceneWalk) and the small lookups the walks share; the walker that
// drives a walk with its hooks is in scenegraph/SceneWalker.h.

// The bookkeeping of one walk over scene trees. Scenes come from files, which store children lists and parent
// references apart: a list may loop, name a node twice or name a node of another tree, a parent chain may loop,
// and a document may place itself through document instances, directly or through others. A walk therefore
// reaches each node at most twice per placement of the document it is in, once along the tree of tracked entries
// and once below other entries (see SceneWalker), so it ends after at most twice as many steps as there are node
// slots per placement; and it enters a document placed by an instance only when that document is not on its
// current path (unless the walk guards itself otherwise), so a document placed many times without a cycle is
// still walked once per placement.
//
// A walk lives for one outermost call of an operation. Walks nest freely: each keeps its own bookkeeping.
class MORVEK_EXPORT SceneWalk
{
public:
    // Begins a walk in a document, the first on its path; null when the start lies in none. The walk keeps a
    // DestructionWatch open as long as it lives.
    explicit SceneWalk(const CMorvekDocument* document);
    ~SceneWalk();
    SceneWalk(const SceneWalk&) = delete;
    SceneWalk& operator=(const SceneWalk&) = delete;

    // True the first time the node is asked for in the current placement; false when it was asked for there
    // before, and for null.
    bool Visit(const CMorvekSceneNode* node);
    // Enters a document placed by a document instance: false, entering nothing, for null and, unless even_on_path,
    // for a document on the current path (the start's included). Otherwise every node counts as not asked for
    // until the matching Leave.
    bool Enter(const CMorvekDocument* document, bool even_on_path = false);
    // Back to the placement Enter left; nothing when none was entered.
    void Leave();
    // Where the document's roots (DocumentScene::ListRoots) are listed among the walk's roots (RootAt), and the
    // destruction serial (DestructionWatch) at their listing: listed once per walk however often the document is
    // placed, since a walk does not change which nodes are roots, unless a visit destroyed a node since the last
    // listing, which leaves the list of the roots of then, not of the document's roots now.
    struct Roots
    {
        std::size_t first;
        std::size_t count;
        std::uint64_t listed;
    };
    Roots RootsOf(const CMorvekDocument* document);
    CMorvekSceneNode* RootAt(std::size_t index) const { return m_roots[index]; }

    // The document the node places (DefinitionDocument): the kind's flag spares every other node the virtual
    // call.
    static CMorvekDocument* PlacedDocument(const CMorvekSceneNode* node)
    {
        return node->m_placesDocument ? node->DefinitionDocument() : nullptr;
    }

private:
    // A document the walk met: how many times it is on the current path (the start's included), and where its
    // roots are listed once they are.
    struct Met
    {
        std::uint32_t onPath = 0;
        bool listed = false;
        std::size_t rootsFirst = 0;
        std::size_t rootsCount = 0;
        std::uint64_t rootsListed = 0;
    };

    struct Placement
    {
        const CMorvekDocument* document;
        // What the walk keeps of the document; null for the start outside any document.
        Met* met;
        std::uint64_t serial;
        // The first node reached in it, which the set of reached nodes does not hold: most placements of a chain of
        // documents reach one root and nothing else there.
        const CMorvekSceneNode* first;
    };

    // The walk keeps what grows with the documents it enters in pieces the heap hands out again from one walk to
    // the next, rather than in arrays large enough to be mapped afresh from the system for each walk.
    // The nodes reached, each with the placement it was reached in (a number of its own for every placement
    // entered).
    ReachedSet m_reached;
    // Entries stay where they are made, so that a placement keeps its document's.
    std::unordered_map<const CMorvekDocument*, Met> m_met;
    std::deque<CMorvekSceneNode*> m_roots;
    // The roots of the document being listed, in room kept from one listing to the next.
    std::vector<CMorvekSceneNode*> m_listed;
    // The placements on the current path, the start's first, and the number of placements entered.
    std::deque<Placement> m_path;
    std::uint64_t m_placements;
};

// The entity as a scene node; null for null and for every other kind of entity.
inline CMorvekSceneNode* AsSceneNode(CMorvekEntity* entity)
{
    return dynamic_cast<CMorvekSceneNode*>(entity);
}

// The scene node an identifier names; null when it names none. An identifier resolves in its document's table of
// its own kind, and a document files an entity only in the table of a kind it is of: the identifier's kind tells
// the class, which spares walks a cast (and a look at the entity) per node.
inline CMorvekSceneNode* SceneNodeOf(const CMorvekID& id)
{
    if ((static_cast<std::uint32_t>(id.EntityType()) & kSceneNodeKinds) == 0)
    {
        return nullptr;
    }
    return static_cast<CMorvekSceneNode*>(id.Entity());
}

// matrix := matrix * the node's local matrix, unless the node has no transform or its matrix is the identity.
inline void ApplyLocalTransform(CMorvekMatrix& matrix, const CMorvekSceneNode* node)
{
    // The product skips an identity factor itself.
    const CMorvekTransform* transform = node != nullptr ? node->LocalTransform() : nullptr;
    if (transform != nullptr)
    {
        matrix *= transform->Matrix();
    }
}

} // namespace Morvek
