#pragma once

#include "foundation/CMorvekUUID.h"
#include "foundation/MorvekExport.h"

#include <set>
#include <vector>

namespace Morvek
{

class CMorvekDocument;
class CMorvekID;

// The documents a whole scene file holds, for as long as it is written: the container's write and a document's
// stand-alone write make one, so that the records written meanwhile refer only to what the file holds. A child
// list naming a node of a document the file leaves out (a material library, a document no container files, a
// second document beside a stand-alone file) is one the reader refuses, since the node read cannot be found, and
// the document can have become a library or left its container since the node was made a child: the records
// leave such references out. The same goes for the tree links whose two ends do not agree, which the reader cuts:
// the scope settles the entries of the documents' nodes first (CMorvekSceneNode::SettleEntriesForWrite). Outside
// a file's write every reference is written.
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

private:
    std::set<CMorvekUUID> m_documents;
    const SceneFileWrite* m_outer;
    static const SceneFileWrite* s_current;
};

} // namespace Morvek
