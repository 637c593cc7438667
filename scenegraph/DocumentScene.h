#pragma once

#include "foundation/CMorvekBoundingBox.h"
#include "foundation/MorvekExport.h"
#include "foundation/enumEntityType.h"

#include <cstddef>
#include <functional>
#include <set>
#include <vector>

namespace Morvek
{

class CMorvekDocument;
class CMorvekEntity;
class CMorvekSceneNode;
class SceneWalk;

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
    // throughInstances each document instance is followed by the nodes of its definition document, listed the
    // same way, unless that document is already being listed (a document that places itself).
    static void ListAllSceneNodes(const CMorvekDocument* document, std::vector<CMorvekSceneNode*>& nodes,
                                  bool throughInstances);
    // Appends the nodes whose parent reference names no scene node, in ListAllSceneNodes order; deleted ones
    // included, those of instanced documents not.
    static void ListRoots(const CMorvekDocument* document, std::vector<CMorvekSceneNode*>& roots);
    // The first document instance, in identifier order, that places the document; null when none does.
    static CMorvekSceneNode* FirstInstanceReferencing(const CMorvekDocument* document);

    // Appends the boxes of the roots that are neither deleted nor hidden, each moved by its root's transform,
    // continuing the walk.
    static void ListBoundingBoxes(const CMorvekDocument* document, std::vector<CMorvekBoundingBox>& boxes,
                                  int excludeKinds, SceneWalk& walk);
    // The union of the valid boxes ListBoundingBoxes lists, marked valid when there is one. Each node's boxes are
    // folded in as soon as they are listed, so that a large scene never holds all of them at once.
    static CMorvekBoundingBox BoundingBox(const CMorvekDocument* document, int excludeKinds, SceneWalk& walk);
    // Whether a root that is neither deleted nor hidden has visible vertices, continuing the walk.
    static bool HasVisibleVerticies(const CMorvekDocument* document, SceneWalk& walk);
    // For each root: the root when its kind shares a bit with kinds, then what the root's subtree refers to.
    static void ListAllReferencedEntities(const CMorvekDocument* document, std::set<CMorvekEntity*>& found,
                                          unsigned int kinds);

private:
    // ListBoundingBoxes; with listed, each node's boxes are handed to it once moved by their root's transform.
    static void ListRootsBoundingBoxes(
        const CMorvekDocument* document, std::vector<CMorvekBoundingBox>& boxes, int excludeKinds, SceneWalk& walk,
        const std::function<void(std::vector<CMorvekBoundingBox>& boxes, std::size_t first)>& listed);
};

} // namespace Morvek
