#pragma once

#include "foundation/CMorvek3DVertex.h"
#include "foundation/CMorvekBoundingBox.h"
#include "foundation/CMorvekEntity.h"
#include "foundation/CMorvekID.h"
#include "foundation/CMorvekMatrix.h"
#include "foundation/CMorvekPtr.h"
#include "foundation/MorvekExport.h"
#include "scenegraph/CMorvekBehavior.h"
#include "scenegraph/CMorvekNodePath.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace Morvek
{

class CMorvekArchiveBase;
class CMorvekBasicHelper;
class CMorvekBehavior;
class CMorvekDecal;
class CMorvekDocument;
class CMorvekGeometry;
class CMorvekHelper;
class CMorvekLight;
class CMorvekMaterial;
class CMorvekString;
class CMorvekString3DInfo;
class CMorvekTransform;
class DocumentScene;
class SceneWalk;

// Base of every node of a scene tree. A node lives in one document, which owns it, and refers to its parent, its
// local transform (a CMorvekTransform that several nodes may share) and its ordered children by identifier only.
// It adds a node type, a pivot matrix kept for the caller, hidden and fixed flags, a caller's tag, behaviours and
// helpers, and the operations through which trees are linked, placed, walked, bounded, copied and deleted.
//
// Deletion cascades through references: marking a node deleted marks its transform reference and its children
// entries, and an entity whose referring references (its own apart) all carry the mark is deleted with it, so a
// subtree goes with its root while whatever another owner still holds stays. The parent reference never holds the
// parent alive.
//
// Scenes come from files, so children lists and parent chains may loop or name nodes of other trees: every walk
// ends on them, reaching each node at most twice per placement of its document (see SceneWalk).
class MORVEK_EXPORT CMorvekSceneNode : public CMorvekEntity
{
public:
    // Any 32-bit value may be stored; EntityTypeName calls other values "Node".
    enum enumNodeType : std::int32_t
    {
        NODE_TYPE_PART = 0,
        NODE_TYPE_ASSEMBLY = 1,
        NODE_TYPE_TRANSFORM = 2
    };

    // Takes the node out of its local transform's set of nodes (the count stays) and out of its parent's list,
    // detaches its behaviours and lets them and its helpers go.
    ~CMorvekSceneNode() override;
    // As the entity assigns, then every member as the copy constructor copies it.
    CMorvekSceneNode& operator=(const CMorvekSceneNode& other);

    // The node record: fixed, hidden, the entity record, parent, local transform, the count and identifiers of
    // the children that are not null, node type, pivot, has and hides non-renderable geometry, the behaviour list
    // record (see CMorvekBehavior), then the count and records of the helpers. The reader reads the pivot above
    // version 10000, has-non-renderable-geometry from 10031, hides-non-renderable-geometry from 10012, behaviours
    // from 10016 and helpers from 10026; children are appended, while the behaviours and helpers read replace the
    // node's own (each behaviour read is attached to the node; each helper's index is its position). While a whole
    // file is written, a parent or child in a document the file leaves out is written as none, and not listed
    // (see SceneFileWrite), and so are the tree links the two ends do not agree on, which a node's copy or
    // assignment leaves: the parent only while its list holds the node, a child only through the entry that holds
    // it (see SettleEntriesForWrite), as the reader keeps them. False at the first archive failure or failed helper
    // record (that helper is dropped), keeping what was read before it.
    bool WriteIntoArchive(CMorvekArchiveBase* archive) override;
    // The parent as the node's record names it now: while a whole file is written, none when the file leaves the
    // parent out; otherwise Parent(false).
    CMorvekSceneNode* ParentInFile() const;
    bool ReadFromArchive(CMorvekArchiveBase* archive) override;
    // "Part", "Assembly", "Transform" by node type; "Node" for any other value.
    CMorvekString EntityTypeName() const override;
    // Sets the flag and marks the local-transform reference and every children entry alike; nothing when the
    // flag already has the value.
    void MarkAsDeleted(bool deleted) override;
    // Appends the boxes of what the subtree shows, in this node's frame: for every child that is neither deleted
    // nor hidden its subtree's boxes moved by its local transform, then the node's own content (see
    // ListOwnBoundingBoxes). exclude_kinds is a mask of entity kinds whose own content is left out. A kind may
    // override this only to decide whether anything is listed at all.
    virtual void ListBoundingBoxes(std::vector<CMorvekBoundingBox>& boxes, int exclude_kinds);
    // The document a document instance places; null for every other kind.
    virtual CMorvekDocument* DefinitionDocument() const;

    enumNodeType NodeType() const;
    void SetNodeType(enumNodeType type);
    bool IsPart() const;
    bool IsAssembly() const;
    void SetNodeTypePart();
    void SetNodeTypeAssembly();

    bool IsHidden() const;
    void Hide();
    void UnHide();
    bool IsFixed() const;
    void Fix();
    void UnFix();
    bool HasNonRenderableGeometry() const;
    bool IsNonRenderableGeometryHidden() const;
    void HideNonRenderableGeometry(bool hide);
    // Free for the caller: neither archived nor copied by tree copies.
    int Tag() const;
    void SetTag(int tag);
    // Kept for the caller; nothing in the library uses it. The identity unless set.
    CMorvekMatrix PivoteTransform() const;
    void SetPivoteTransform(const CMorvekMatrix& pivot);

    // The copy maps of the passes, from a source entity to its copy, filled and emptied as CreateTreeCopy and
    // CreateReferencedResourcesCopy say. They hold plain pointers, which may dangle once their entities are gone.
    static std::map<CMorvekDocument*, CMorvekDocument*> documentsProcessed;
    static std::map<CMorvekTransform*, CMorvekTransform*> transformsMap;
    static std::map<CMorvekMaterial*, CMorvekMaterial*> materialsMap;
    static std::map<CMorvekGeometry*, CMorvekGeometry*> geometriesMap;
    static std::map<CMorvekDecal*, CMorvekDecal*> decalsMap;
    static std::map<CMorvekLight*, CMorvekLight*> lightsMap;
    static std::map<CMorvekString3DInfo*, CMorvekString3DInfo*> m_string3DInfosMap;
    static std::map<CMorvekID, CMorvekID> m_string3DIDsMap;
    // The source's copy in target that the copy map files, made (with the source's CreateCopy) on the first
    // request of a pass; a source that made no copy stays without one for the rest of the pass.
    template <class T> static T* CopyOnce(std::map<T*, T*>& copies, T* source, CMorvekDocument* target)
    {
        auto [entry, added] = copies.try_emplace(source, nullptr);
        if (added)
        {
            entry->second = source->CreateCopy(target);
        }
        return entry->second;
    }

    // ---- Defined in scenegraph/CMorvekSceneNodeHelpers.cpp: behaviours and helpers.

    // Holds a counted reference to the behaviour (once, however often it is added) and attaches it to this node
    // (SetSceneNode), also when another node holds it too. Nothing for null.
    void AddBehavior(CMorvekBehavior* behavior);
    // Lets a behaviour of the node go, freeing it when that was its last reference; it is detached first when it
    // is attached to this node. Nothing for null or a behaviour the node does not hold.
    void RemoveBehavior(CMorvekBehavior* behavior);
    // Appends the node's own behaviours (own_only), or those of every node of the subtree that is neither deleted
    // nor hidden, with their subtrees (so nothing for a hidden or deleted node), once per placement of an
    // instanced document. Within one node the order is that of the objects' addresses.
    void ListBehaviors(std::vector<CMorvekBehavior*>& behaviors, bool own_only);
    // Appends a new helper holding its own copy of the basic helper (see CMorvekHelper), with the index of its
    // position and this node as owner, and answers it; the node's list holds it. Null, adding nothing, for null.
    CMorvekHelper* AddNewHelper(CMorvekPtr<CMorvekBasicHelper> basic_helper);
    // Appends the node's helpers in list order.
    void ListHelpers(std::vector<CMorvekHelper*>& helpers);
    // The helper at the position; null out of range.
    CMorvekHelper* Helper(int index);

    // ---- Defined in scenegraph/CMorvekSceneNodeTree.cpp: the tree, the local transform and the matrices.

    // Moves the node to the end of parent's children (null makes it a root) and answers a copy of its parent
    // reference afterwards. Trees stay trees: a move that would hang the node below itself is refused, with
    // nothing changed and the reference it had answered (see AncestryGuard): the node itself and its descendants
    // as parent, descendants through document instances included, below every instance that places a document (a
    // document placed by two instances lies below both, where NodePathToRoot and IsChildOf follow only the
    // first), and none when an instance placing the node's document lies below it, since a root hangs below those.
    // The search costs about twice the shorter of the walk up from the new parent and the walk down from the
    // node, so that a chain of documents placed one by one is built in linear time from the top or the bottom.
    // Adding the child clears its entry's mark, which revives a child that was deleted by traversal, with its
    // subtree.
    CMorvekID SetParent(CMorvekSceneNode* parent);
    // SetParent for a move up the node's own chain, to its parent's parent, or from a root to another root of its
    // document, which the caller knows to close no ring: the search by which SetParent refuses a loop, which makes
    // moving the nodes of a long chain one by one quadratic when both walks are long, is left out. Any other
    // parent, none included, goes through SetParent.
    CMorvekID MoveUnderOutsideSubtree(CMorvekSceneNode* parent);
    // The node the parent reference names when it is a scene node; otherwise, with through_instances, the first
    // document instance (in identifier order) that places the node's document, else null.
    CMorvekSceneNode* Parent(bool through_instances) const;
    // Appends the children in list order (deleted ones included), then, for a document instance with
    // through_instances, the roots of its definition document.
    void Children(std::vector<CMorvekSceneNode*>& out, bool through_instances) const;
    // A child as walks see it: tracked when the entry is the one through which the child joined this node, so
    // that the entry is the child's only such entry anywhere (see SceneWalk).
    struct WalkChild
    {
        CMorvekSceneNode* node;
        bool tracked;
    };
    // Appends the children as Children(out, false) does, each with whether it is tracked.
    void ChildrenToWalk(std::vector<WalkChild>& out) const;
    // The number of nodes Children appends.
    int getNumChildren(bool through_instances) const;
    // Writes the nodes Children appends into out, which must hold getNumChildren(through_instances) of them;
    // the overload writes at most capacity and answers the number written.
    void getChildren(CMorvekSceneNode** out, bool through_instances) const;
    int getChildren(CMorvekSceneNode** out, int capacity, bool through_instances) const;
    // Whether node is on NodePathToRoot(include_self): with include_self false, whether it is an ancestor, through
    // document instances. False for null.
    bool IsChildOf(const CMorvekSceneNode* node, bool include_self) const;
    // The nodes from the root down to this node (include_self) or to its parent, following Parent(true).
    CMorvekNodePath NodePathToRoot(bool include_self) const;
    // Makes the parent references and children lists of nodes just read from a file (every node of the
    // documents the file filled, null slots allowed) form trees, cutting what does not: the entries that cannot
    // hold their child (it names another parent, or an earlier entry holds it, or it is no scene node) are
    // removed, a parent reference to a node that lists the node nowhere is cleared, and each loop of parent
    // references is opened where the walk up from the first node in the list that hangs in or below it closes
    // it: the node whose parent that walk has met already becomes a root. True when anything was cut.
    static bool CutToTrees(const std::vector<CMorvekSceneNode*>& nodes);
    // Before a whole file is written, for every node of the documents it holds (null slots allowed): gives each
    // child the entry its file's reader gives it, so that the records write only the tree links both ends agree
    // on, which the reader keeps (see WriteIntoArchive). An entry stops holding a child whose parent reference
    // names another node (an assignment takes the reference member by member), and the first entry of a list that
    // names a child whose parent reference names the list's node holds it, one read or copied included. Only
    // which entry holds which child changes: no list, reference or entity does.
    static void SettleEntriesForWrite(const std::vector<CMorvekSceneNode*>& nodes);
    // Every descendant (document instances not entered, deleted nodes included), each node's children together
    // and before the children of any of them: for children a, b of which a has a1, a2, a1 has x and b has b1,
    // the answer is a, b, a1, a2, x, b1.
    std::vector<CMorvekSceneNode*> ListAllChildrenTrees() const;

    // The local transform.

    // Leaves the current transform (its count lowered, the node out of its set), then takes the transform (null
    // for none): its count is raised, the node joins its set and a transform deleted by traversal is revived. A
    // node of a document takes a copy, made in its document, of a transform of the scratch document.
    void SetLocalTransform(CMorvekTransform* transform);
    // Null when the reference names no transform.
    CMorvekTransform* LocalTransform() const;

    // The matrices: W = L(root) * ... * L(node), identities skipped.

    // A new transform in the scratch document holding the world matrix along the parent references (document
    // instances are not crossed); the scratch document owns it.
    CMorvekTransform* CalculateTransform() const;
    // m * the world matrix along the parent references.
    CMorvekMatrix CalculateTransformIncluding(const CMorvekMatrix& m) const;
    // CalculateTransform with t's matrix applied last (unless null or the identity).
    CMorvekTransform* CalculateTransformIncluding(const CMorvekTransform* t) const;
    // The product of the local matrices of every node of the path but the last (root first), and of all of them;
    // null entries and nodes without a transform count as the identity, an empty path gives the identity.
    static CMorvekMatrix ComputeNodePathPreFinalTransform(const std::vector<CMorvekSceneNode*>& path);
    static CMorvekMatrix ComputeNodePathFinalTransform(const std::vector<CMorvekSceneNode*>& path);
    // The world matrix through document instances: of the node itself (final) or of its parent's frame.
    CMorvekMatrix LocalToWorldMatrix(bool final) const;

    // ---- Defined in scenegraph/CMorvekSceneNodeCopies.cpp: copies and listings.

    // Copies the subtree into target (null: the node's own document) under new_parent, each node through its
    // kind's CreateDirectCopy: node type, flags, pivot and has-non-renderable-geometry follow, the copies share
    // the source transforms (a source without one gains an identity transform first), and deleted children are
    // left out. top_level starts a new pass (StartTreeCopyPass) and, once the subtree is copied, re-points the
    // copied 3D characters to the copies of their strings (ChangeCopiedCharactersOwners). Null for a deleted node
    // or when the kind makes no copy.
    CMorvekSceneNode* CreateTreeCopy(CMorvekDocument* target, CMorvekSceneNode* new_parent, bool top_level);
    // Empties documentsProcessed and m_string3DIDsMap, which a tree-copy pass fills.
    static void StartTreeCopyPass();
    // Points every 3D character of the copied tree (its top included) at the copy of its string recorded during
    // the pass, or at no string when its string was not copied, through the CMorvekCopiedCharactersInterface that
    // the 3D text, a layer above, provides; nothing while none is provided.
    static void ChangeCopiedCharactersOwners(CMorvekSceneNode* copy);
    // A new-pass tree copy whose top node has a transform of its own with the source's matrix.
    CMorvekSceneNode* CreateInstance(CMorvekDocument* target, CMorvekSceneNode* new_parent);
    // Gives the subtree (deleted nodes included) its own copies in target (null: the node's document) of the
    // resources of the kinds named: each resource is copied once per pass through the copy maps, which top_level
    // empties. False, copying nothing, unless kinds holds materials (4), transforms (64) or decals (4096).
    bool CreateReferencedResourcesCopy(CMorvekDocument* target, unsigned int kinds, bool top_level);
    // Adds what the subtree refers to of the kinds: the descendants of those kinds (not this node), each node's
    // transform for 64, and through document instances what their definitions refer to, each definition entered
    // once per outermost call. Deleted nodes take part.
    void ListAllReferencedEntities(std::set<CMorvekEntity*>& out, unsigned int kinds) const;
    // The same, appended in address order.
    void ListAllReferencedEntities(std::vector<CMorvekEntity*>& out, unsigned int kinds) const;
    // The 3D objects, transform nodes, instances, light sources, 3D characters, strings and section planes below.
    void ListAllReferencedSceneNodes(std::vector<CMorvekSceneNode*>& out) const;

    // ---- Defined in scenegraph/CMorvekSceneNodeVisitors.cpp: walks with a visitor (CMorvekNodeVisitor).

    // Gives every node of the subtree whose transform other nodes use too (deleted ones and those outside the
    // subtree counted) a copy of its own in its document; appends each such node to changed and the transform it
    // left to formerly_shared.
    void SeperateInstances(std::vector<CMorvekSceneNode*>& changed, std::vector<CMorvekTransform*>& formerly_shared);
    // The vertices and polygons placed in the subtree, once per placement; deleted nodes and their subtrees are
    // left out, hidden ones counted.
    void VerticesAndPolygonsCount(long& vertices, long& polygons);

    // ---- Defined in scenegraph/CMorvekSceneNodeBounds.cpp: bounds and distances.

    // The union of ListBoundingBoxes, moved by the node's own transform when in_parent_frame, marked valid; the
    // empty box when nothing is listed.
    CMorvekBoundingBox BoundingBox(bool in_parent_frame, int exclude_kinds);
    // The lowest signed distance along plane_normal, from the plane through plane_point, of what the subtree shows,
    // the subtree placed by m: all points at exactly that distance are averaged into nearest, with their number
    // in count (either may be null). 1.79769313e+308 when nothing was found; a hidden or deleted node answers that
    // at once and writes neither output.
    double ComputeDistanceToPlane(const CMorvek3DVertex& plane_point, const CMorvek3DVertex& plane_normal,
                                  const CMorvekMatrix& m, CMorvek3DVertex* nearest, int* count);
    // The same over the nodes the paths lead to, each placed by its path; with skip_fixed, paths that lead to a
    // fixed node are left out.
    static double ComputeDistanceToPlane(const std::vector<CMorvekNodePath>& paths, const CMorvek3DVertex& plane_point,
                                         const CMorvek3DVertex& plane_normal, CMorvek3DVertex* nearest, int* count,
                                         bool skip_fixed);
    // Whether anything the subtree shows (neither hidden nor deleted) has vertices.
    bool HasVisibleVerticies() const;

protected:
    // places_document: whether the kind's DefinitionDocument may answer a document.
    explicit CMorvekSceneNode(bool has_non_renderable_geometry = false, bool places_document = false);
    // Copies the entity part as entities copy, the references (marked, so they hold nothing alive), the children
    // entries, pivot, node type, flags and tag, and holds the other's behaviours too (they stay attached where they
    // are); the copy's helpers are new ones with their own copies of the other's basic helpers, owned by the copy
    // as it is when copied. The transform's count and set are not touched.
    CMorvekSceneNode(const CMorvekSceneNode& other);

    // Index 0: the name; index 1, only with non-renderable geometry: "Hide Geometry" (bool).
    const void* DataMemberSearch(int index, enumDataMemberType& kind, CMorvekString& name, bool for_change) override;

    // A new node of the same kind stored in target with the kind's own data (its name, the resources it uses);
    // deep asks a document instance to copy its definition as well. Null when nothing can be made.
    virtual CMorvekSceneNode* CreateDirectCopy(CMorvekDocument* target, bool deep) const = 0;
    // Points the node at copies in target of the resources of the kinds named, taken from the copy maps.
    virtual void CreateDirectResourcesCopy(CMorvekDocument* target, unsigned int kinds) = 0;
    // Appends the boxes of the node's own content in its own frame, leaving out kinds of exclude_kinds; nothing
    // here. (The document a document instance places is walked as part of the instance's subtree.)
    virtual void ListOwnBoundingBoxes(std::vector<CMorvekBoundingBox>& boxes, int exclude_kinds);

    // ---- Defined in scenegraph/CMorvekSceneNodeTree.cpp.

    // Takes other's name, a copy of its children list (entries marked, so they hold no child alive), its parent
    // reference (the parent does not list this node), and a copy of its transform made in other's document.
    void CopySharedBaseFrom(const CMorvekSceneNode* other);
    // A node is replaced only by a node outside its subtree, and only when the replacement, taking the node's
    // place and children, would not lie below itself (AncestryGuard): not when the node lies in its subtree, nor
    // when what it would hang below (the node's parent, or, for a root, the instances placing the replacement's
    // document) lies below it or below the children it takes.
    bool MayBeReplacedBy(const CMorvekEntity& replacement) const override;
    // The replacement takes this node's place in the tree, as moves make it: it leaves its own parent and takes
    // this node's entry in its parent's list (none for a root: it becomes a root), and every child this node lists
    // moves to the end of its list, in order, its own children staying first. This node leaves its transform's set
    // of nodes, which the replacement, using its own transform, does not join.
    void HandOverTo(CMorvekEntity& replacement) override;

private:
    friend class AncestryGuard;
    friend class DocumentScene;
    friend class SceneWalk;
    // Tests read the references as stored, without resolving them, which a document filed nowhere does not do.
    friend class CMorvekSceneNodeTestAccess;

    // A children-list entry. While the entry is the one through which its child was added, it also points at the
    // child, which knows the entry in turn, so that the child leaves the list in constant time and walks need not
    // resolve it. An entry read from a file is taken over the first time it is resolved and found to name a child
    // whose parent reference names this node.
    struct ChildEntry
    {
        explicit ChildEntry(const CMorvekID& child_id) : id(child_id) {}
        // Next to the list's links, so that a walk along the list reads one line per entry.
        CMorvekSceneNode* child = nullptr;
        CMorvekID id;
    };
    // Node-stable, so that each entry keeps its mark and its registration with its child.
    using ChildList = std::list<ChildEntry>;

    // The nearest points found so far by a distance search.
    struct Nearest
    {
        double distance;
        CMorvek3DVertex point;
        int count;
    };

    void AddChild(CMorvekSceneNode* child);
    // AddChild, the entry put before position.
    void InsertChild(CMorvekSceneNode* child, ChildList::iterator position);
    // Removes every entry naming the child; the one it was added through goes over to the end of heir's list when
    // heir is given, and the answer tells whether it did.
    bool RemoveChild(CMorvekSceneNode* child, CMorvekSceneNode* heir);
    // The entry no longer points at its child.
    void Untrack(ChildList::iterator entry);
    // Appends an entry that points at no child.
    void AppendUntrackedEntry(const CMorvekID& child_id);
    void CopyChildEntriesFrom(const CMorvekSceneNode& other);
    void ReleaseChildEntries();
    void CopyMembersFrom(const CMorvekSceneNode& other);

    // Scenes outgrow the caches, so what moves and walks read of a node comes first, side by side: the children
    // list and the links to the parent's entry, then the parent reference (a move reads no more), then the
    // transform reference (which walks read with the children list).
    //
    // The bookkeeping of which entry points at which child changes when const walks take entries over; it is
    // not part of the node's value.
    mutable ChildList m_children;
    // Entries that point at no child: read, copied, or left by a child that moved elsewhere.
    mutable std::uint32_t m_untrackedChildren;
    // Whether the kind places a document (see DefinitionDocument), so that a move need not ask the kind.
    const bool m_placesDocument;
    // Beside it, on the line walks ask for ahead: every walk's visit tests it first.
    bool m_hidden;
    // The node whose list holds the entry through which this node was added, and that entry.
    mutable CMorvekSceneNode* m_listedBy;
    mutable ChildList::iterator m_entryInParent;
    CMorvekID m_parentID;
    CMorvekID m_localTransformID;
    // Held apart and only when it is not the identity, which it is for nearly every node: nodes are made by the
    // thousand, and 16 inline doubles would be written for each.
    std::unique_ptr<CMorvekMatrix> m_pivot;
    enumNodeType m_nodeType;
    bool m_fixed;
    bool m_hasNonRenderableGeometry;
    bool m_nonRenderableGeometryHidden;
    int m_tag;
    // Made with the first behaviour, as the helpers' list is: few nodes carry any.
    std::unique_ptr<CMorvekBehaviorSet> m_behaviors;
    // Made with the first helper; holds no null.
    std::unique_ptr<std::vector<CMorvekPtr<CMorvekHelper>>> m_helpers;

private:
    // Whether the record names the parent reference, or none in its place (see WriteIntoArchive).
    bool WritesParent() const;

    // ---- Defined in scenegraph/CMorvekSceneNodeHelpers.cpp.

    // Items 12 to 14 of the record.
    bool WriteBehaviorsAndHelpers(CMorvekArchiveBase* archive) const;
    bool ReadBehaviorsAndHelpers(CMorvekArchiveBase* archive, unsigned version);
    // Clears the behaviour's node field when it names this node.
    void DetachBehavior(CMorvekBehavior* behavior) const;
    // Empties the behaviour set, each member detached first.
    void LetBehaviorsGo();
    // Appends the helper at the end of the list (made when absent), its index set to its position.
    CMorvekHelper* AppendHelper(CMorvekPtr<CMorvekHelper> helper);
    // Appends, through AddNewHelper, a helper for each of other's with the other's basic helper.
    void AddHelpersOf(const CMorvekSceneNode& other);

    // ---- Defined in scenegraph/CMorvekSceneNodeTree.cpp.

    // The scene node the entry names (null for none), taking the entry over when it may; tracked tells whether
    // the entry points at its child.
    CMorvekSceneNode* ChildOf(ChildList::iterator entry, bool& tracked) const;
    // Whether moving the node under parent (null for none) would hang it below itself (AncestryGuard).
    bool WouldCloseARingUnder(const CMorvekSceneNode* parent) const;
    // The move of SetParent, without its question.
    CMorvekID Relink(CMorvekSceneNode* parent);
    // The node whose list holds this node's entry, an entry read or copied taken over when it holds the node; null
    // for none.
    CMorvekSceneNode* HoldingParent() const;
    // The parent chain, nearest first, each node once.
    std::vector<CMorvekSceneNode*> ParentChain() const;

    // ---- Defined in scenegraph/CMorvekSceneNodeCopies.cpp.

    // One node's part of CreateTreeCopy: the copy of this node in target (the node gains an identity transform
    // first when it has none), then its attachment under parent with the node's type, transform, flags, pivot
    // and helpers.
    CMorvekSceneNode* CopyForTree(CMorvekDocument* target);
    void AttachTreeCopy(CMorvekSceneNode* copy, CMorvekSceneNode* parent) const;
    // Whether the subtree's copy under new_parent (none: a root of target) would lie below one of the copies of
    // definitions that the pass made before, which the copies of their instances place.
    bool TreeCopyWouldCloseARing(const CMorvekDocument& target, const CMorvekSceneNode* new_parent) const;
    // The walk behind ListAllReferencedEntities: from top, or, when top is null, from the roots of document.
    static void ListReferencedEntities(const CMorvekSceneNode* top, const CMorvekDocument* document,
                                       std::set<CMorvekEntity*>& out, unsigned int kinds);

    // ---- Defined in scenegraph/CMorvekSceneNodeBounds.cpp.

    // Called after the own boxes of each node that has any, boxes[first..], are listed and moved into the frame of
    // the walk's top node (of the roots' document); it may take them out of boxes.
    using ListedBoxes = std::function<void(std::vector<CMorvekBoundingBox>& boxes, std::size_t first)>;
    // The walks behind the public operations: from top, or, when top is null, from the roots of document, which
    // count as children of the walk's top (left out when deleted or hidden, and placed by their transforms).
    static void ListBoxes(CMorvekSceneNode* top, const CMorvekDocument* document,
                          std::vector<CMorvekBoundingBox>& boxes, int exclude_kinds, const ListedBoxes& listed);
    Nearest ComputeDistance(const CMorvek3DVertex& plane_point, const CMorvek3DVertex& plane_normal,
                            const CMorvekMatrix& m);
    static bool HasVisibleVerticiesBelow(const CMorvekSceneNode* top, const CMorvekDocument* document);
    // The candidates of the node's own content, at the node's world matrix.
    void AccumulateOwnNearestPoints(const CMorvek3DVertex& plane_point, const CMorvek3DVertex& plane_normal,
                                    const CMorvekMatrix& world, Nearest& best) const;
    // The vertices the geometry's polygons name, at the world matrix.
    static void AccumulateUsedVertices(const CMorvekGeometry* geometry, const CMorvek3DVertex& plane_point,
                                       const CMorvek3DVertex& plane_normal, const CMorvekMatrix& world, Nearest& best);
    static void AccumulateNearestPoint(Nearest& best, double distance, const CMorvek3DVertex& point, int count);
};

} // namespace Morvek
