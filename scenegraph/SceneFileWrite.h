#pragma once

#include "foundation/CMorvekUUID.h"
#include "foundation/MorvekExport.h"

#include <set>
#include <span>
#include <unordered_set>
#include <vector>

namespace Morvek
{

class CMorvekDocument;
class CMorvekDocumentInstance;
class CMorvekID;

// The documents a whole scene file holds, for as long as it is written: the container's write and a document's
// stand-alone write make one, so that the records written meanwhile refer only to what the file holds. A child
// list naming a node of a document the file leaves out (a material library, a document no container files, a
// second document beside a stand-alone file) is one the reader refuses, since the node read cannot be found, and
// the document can have become a library or left its container since the node was made a child: the records
// leave such references out. The same goes for the tree links whose two ends do not agree, which the reader cuts:
// the scope settles the entries of the documents' nodes first (CMorvekSceneNode::SettleEntriesForWrite). Outside
// a file's write every reference is written.
//
// A node whose parent the file leaves out is a root in the file, below every instance placing its document: one
// of them may lie in its own subtree, through placements too, closing a ring that the scene does not hold. The
// file leaves out those placements as well, the instances written placing nothing, so that its reader finds
// trees (DocumentScene::PlacementsClosingRings over the documents, each node's parent as the file names it).
class MORVEK_EXPORT SceneFileWrite
{
public:
    // The file holds the documents (the document alone) until the scope ends. A scope made inside another holds
    // its own documents until it ends.
    explicit SceneFileWrite(const std::vector<CMorvekDocument*>& documents);
    explicit SceneFileWrite(const CMorvekDocument& document);
    ~SceneFileWrite();
    SceneFileWrite(const SceneFileWrite&) = delete;
    SceneFileWrite& operator=(const SceneFileWrite&) = delete;

    // Whether a record written now may refer to the entity the identifier names: outside a file's write always,
    // within one when the file holds the identifier's document. A record refers to its own document's entities
    // mostly, which writer_document spares the search: the UUID of the document whose record is written.
    static bool Holds(const CMorvekID& id, const CMorvekUUID& writer_document);
    // Whether a whole file is being written.
    static bool Writing() { return s_current != nullptr; }
    // Whether the file being written leaves out what the instance places; false outside a file's write.
    static bool LeavesOutPlacementOf(const CMorvekDocumentInstance& instance);

private:
    void FindPlacementsLeftOut(std::span<const CMorvekDocument* const> documents);

    std::set<CMorvekUUID> m_documents;
    std::unordered_set<const CMorvekDocumentInstance*> m_placementsLeftOut;
    const SceneFileWrite* m_outer;
    static const SceneFileWrite* s_current;
};

} // namespace Morvek
