#pragma once

#include "foundation/MorvekExport.h"

#include <span>

namespace Morvek
{

class CMorvekDocument;
class CMorvekSceneNode;
class CMorvekUUID;

// The one guard of the rule that no scene node is its own ancestor, through document instances too. Every call
// that changes what a climb from a node passes through asks it first: SetParent (to a node, or to none, which
// hangs the node below every instance that places its document), ReplaceEntity of a node, SetDefinitionDocument,
// the twin of an instance (CMorvekDocumentInstance::CreateCopy) and a tree copy made within a pass that copied
// definitions before it. A call the guard refuses answers its failure value and changes nothing.
//
// What a node hangs below: the node its parent reference names and the node whose children list holds it (the
// same two in a tree; a climb follows the reference, a file keeps the list), and, when either is missing, every
// document instance that places its document (by the UUID each names, whether or not a container files that
// document, and those its set of placing instances lists): so a node that is the child of a node of another
// document hangs below that node, not below its own document's instances.
//
// A destruction cannot refuse, nor can a container filing a document. When a node goes, the children it listed
// become roots; when a container files a document while the documents holding its nodes' parents are filed
// nowhere, the parent references of those nodes name nothing the container can find, and the nodes become roots
// too. A new root whose subtree holds an instance placing the root's document would then lie below itself: once
// the destruction is over (the outermost CMorvekEntity::Destroy, document destruction or reset, or deletion of the
// documents of a container), or the document is filed, each such instance is left placing nothing, as a file's
// reader leaves the instance that closes a ring of placements (DocumentScene::CutPlacementsToTrees). A file's
// write, which leaves out the parents it does not hold, writes such an instance placing nothing in the file
// alone (SceneFileWrite).
class MORVEK_EXPORT AncestryGuard
{
public:
    // What a change hangs below something new: the nodes, with their subtrees, and the roots of the documents under
    // the UUIDs, with theirs (what every instance placing such a document shows).
    struct Below
    {
        std::span<const CMorvekSceneNode* const> nodes;
        std::span<const CMorvekUUID> rootsOf;
    };
    // What it hangs them below: the nodes, and every instance placing a document under the UUID (none when null).
    struct Above
    {
        std::span<const CMorvekSceneNode* const> nodes;
        const CMorvekUUID* placing = nullptr;
    };

    // Whether hanging below below under above closes a ring: whether a node of above lies in the subtree of a node
    // of below, through document instances, the nodes themselves included. Two searches take their steps in turn,
    // up from above (parents, and at a root the instances placing its document) and down from below (children
    // entries, and below an instance the roots of its document slot by slot), and the first to end answers, so
    // the answer costs about twice the shorter: the climb the change protects, or the subtree and the documents
    // it places. Neither lists a whole children list or a whole document in one step, and neither scans the
    // scene.
    static bool WouldCloseARing(const Below& below, const Above& above);

    // Called as a node is destroyed: the children it lists become roots once it is gone, to be looked at when the
    // destruction is over. Children in a document being destroyed are passed over: they go with it.
    static void NoteRootsMadeBy(const CMorvekSceneNode& destroyed);
    // Called as a container files the document: its nodes whose parent references name nodes out of reach now, in
    // documents no container files, hang below the instances placing the document from now on.
    static void NoteRootsMadeByFiling(const CMorvekDocument& document);
    // Called as a node is destroyed, after NoteRootsMadeBy (a list may hold the node itself): it was perhaps noted
    // as a root to look at.
    static void Forget(const CMorvekSceneNode& destroyed);

private:
    class Search;
};

} // namespace Morvek
