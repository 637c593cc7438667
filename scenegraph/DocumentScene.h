#pragma once

#include "foundation/CMorvekBoundingBox.h"
#include "foundation/MorvekExport.h"
#include "foundation/enumEntityType.h"

#include <functional>
#include <set>
#include <span>
#include <vector>

namespace Morvek
{

class CMorvekDocument;
class CMorvekDocumentInstance;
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
    // The parent of a node as a walk of PlacementsClosingRings sees it.
    using ParentOf = std::function<const CMorvekSceneNode*(const CMorvekSceneNode&)>;
    // The instances whose placements close a ring of placements among the documents, their trees trees with the
    // parents parent_of gives: an instance places its definition below the document of the root its parent chain
    // ends at, which may be another than its own when a node on the way is the child of a node of another
    // document; a walk down the placements from each document in turn, in order, each document's instances by
    // their slots, answers the instances met placing a document the walk is within, in the order met. Without
    // them the placements are trees, as AncestryGuard keeps them.
    static std::vector<CMorvekDocumentInstance*>
    PlacementsClosingRings(std::span<const CMorvekDocument* const> documents, const ParentOf& parent_of);
    // Makes the placements among documents just read from a file (every document the file filled, their trees made
    // trees by CMorvekSceneNode::CutToTrees) trees: every instance of PlacementsClosingRings is left placing
    // nothing, and each document's set of placing instances keeps only the instances that place it, which a
    // file's write alone writes. The bounded climbs and walks end on a ring all the same; this keeps the scene a
    // tree. True when anything was cut.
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
