#pragma once

#include "foundation/CMorvekBoundingBox.h"
#include "foundation/MorvekExport.h"
#include "foundation/enumEntityType.h"

#include <functional>
#include <set>
#include <vector>

namespace Morvek
{

class CMorvekDocument;
class CMorvekEntity;
class CMorvekSceneNode;
class CMorvekUUID;

// The walks over a whole document's scene, starting from its roots, on which the document's scene operations and
// the walks through document instances are built.
class MORVEK_EXPORT DocumentScene
{
public:
    // The tables that hold scene nodes, in the order listings give their nodes.
    static constexpr enumEntityType kNodeTables[] = {
        ENTITY_CAMERA,  ENTITY_TRANSFORM_NODE, ENTITY_3D_OBJECT,     ENTITY_LIGHT_SOURCE, ENTITY_BSPLINE,
        ENTITY_CHAR_3D, ENTITY_STRING_3D,      ENTITY_SECTION_PLANE, ENTITY_DECAL_OBJECT, ENTITY_DOCUMENT_INSTANCE,
    };

    // Appends every slot from index 1 of the node tables, empty ones as null, deleted nodes included; with
    // through_instances each document instance is followed by the nodes of its definition document, listed the
    // same way, unless that document is already being listed (a document that places itself).
    static void ListAllSceneNodes(const CMorvekDocument* document, std::vector<CMorvekSceneNode*>& nodes,
                                  bool through_instances);
    // Appends the nodes whose parent reference names no scene node, in ListAllSceneNodes order; deleted ones
    // included, those of instanced documents not.
    static void ListRoots(const CMorvekDocument* document, std::vector<CMorvekSceneNode*>& roots);
    // The first document instance, in identifier order, that places the document; null when none does.
    static CMorvekSceneNode* FirstInstanceReferencing(const CMorvekDocument* document);
    // Whether an instance of the document under placing_uuid that placed definition would close a ring of
    // documents: definition is that document, or places it through its instances at any depth (an instance naming
    // placing_uuid counts). Placements are followed into every document that exists under the UUID they name
    // (CMorvekDocument::WithUUID), whether a container files it or not, so that no ring closes once the documents
    // filed nowhere are filed again; a node that is the child of a node of another document places its document
    // below that one as an instance would. Two searches take their steps in turn, down from definition through the
    // nodes each document holds and up from the documents under placing_uuid through the instances placing each
    // and the parents of its nodes, and the first to end answers, so that the answer costs about twice the shorter:
    // linear when a chain of documents is placed from the top or from the bottom, n log n in any order.
    static bool WouldCloseARing(const CMorvekUUID& placing_uuid, const CMorvekDocument& definition);
    // Makes the placements among documents just read from a file (every document the file filled) trees, as
    // SetDefinitionDocument keeps them: every instance that closes a ring of placements is left placing nothing
    // (the one found placing a document that a walk down the placements, from each document in turn, is within),
    // and each document's set of placing instances keeps only the instances that place it, which a file's write
    // alone writes. The bounded climbs and walks end on a ring all the same; this keeps the scene a tree. True
    // when anything was cut.
    static bool CutPlacementsToTrees(const std::vector<CMorvekDocument*>& documents);

    // Appends the boxes of the roots that are neither deleted nor hidden, each moved by its root's transform.
    static void ListBoundingBoxes(const CMorvekDocument* document, std::vector<CMorvekBoundingBox>& boxes,
                                  int exclude_kinds);
    // The union of the valid boxes ListBoundingBoxes lists, marked valid when there is one. Each node's boxes are
    // folded in as soon as they are listed, so that a large scene never holds all of them at once.
    static CMorvekBoundingBox BoundingBox(const CMorvekDocument* document, int exclude_kinds);
    // Whether a root that is neither deleted nor hidden has visible vertices.
    static bool HasVisibleVerticies(const CMorvekDocument* document);
    // For each root: the root when its kind shares a bit with kinds, then what the root's subtree refers to.
    static void ListAllReferencedEntities(const CMorvekDocument* document, std::set<CMorvekEntity*>& found,
                                          unsigned int kinds);

    // What a document-wide operation does in the documents its document instances place, as the operation's
    // recursion into each of them would, without recursion: so that a chain of documents each placing the next
    // is handled in constant stack.
    struct PlacedDocumentsWork
    {
        // When a document is taken up, the first one first.
        std::function<void(CMorvekDocument& document)> enter;
        // For each present slot of the document's table of instances, in order: the document the instance places
        // that is to be taken up now (null for none), which is handled whole before after runs for the instance.
        std::function<CMorvekDocument*(CMorvekSceneNode& instance)> next;
        std::function<void(CMorvekDocument& document, CMorvekSceneNode& instance)> after;
        // Once every slot of the document is handled.
        std::function<void(CMorvekDocument& document)> leave;
    };
    // Handles the document, then, depth first, what next leads to; a callback left empty does nothing (next then
    // leads nowhere).
    static void ForEachPlacedDocument(CMorvekDocument& document, const PlacedDocumentsWork& work);
};

} // namespace Morvek
