#include "scenegraph/DocumentScene.h"

#include "document/CMorvekDocument.h"
#include "foundation/CMorvekIDCollection.h"
#include "scenegraph/CMorvekSceneNode.h"
#include "scenegraph/SceneWalk.h"

#include <algorithm>

namespace Morvek
{

namespace
{

// The node in a slot of one of the document's tables of scene nodes; null for an empty slot. A document files an
// entity only in the table of a kind it is of, so the slot's kind tells the class without a cast per node.
CMorvekSceneNode* NodeInTable(const CMorvekDocument* document, enumEntityType kind, unsigned index)
{
    return static_cast<CMorvekSceneNode*>(document->EntityAt(kind, index));
}

// The listing of a document and, through its instances, of the documents it places; path holds the documents
// being listed, so that none is entered from within itself.
void ListNodesAlong(const CMorvekDocument* document, std::vector<CMorvekSceneNode*>& nodes, bool throughInstances,
                    std::vector<const CMorvekDocument*>& path)
{
    path.push_back(document);
    for (const enumEntityType kind : DocumentScene::kNodeTables)
    {
        const unsigned size = document->TableSize(kind);
        for (unsigned index = 1; index < size; ++index)
        {
            CMorvekSceneNode* node = NodeInTable(document, kind, index);
            nodes.push_back(node);
            if (!throughInstances || node == nullptr)
            {
                continue;
            }
            const CMorvekDocument* definition = node->DefinitionDocument();
            if (definition != nullptr && std::find(path.begin(), path.end(), definition) == path.end())
            {
                ListNodesAlong(definition, nodes, true, path);
            }
        }
    }
    path.pop_back();
}

} // namespace

void DocumentScene::ListAllSceneNodes(const CMorvekDocument* document, std::vector<CMorvekSceneNode*>& nodes,
                                      bool throughInstances)
{
    std::vector<const CMorvekDocument*> path;
    ListNodesAlong(document, nodes, throughInstances, path);
}

void DocumentScene::ListRoots(const CMorvekDocument* document, std::vector<CMorvekSceneNode*>& roots)
{
    for (const enumEntityType kind : kNodeTables)
    {
        const unsigned size = document->TableSize(kind);
        for (unsigned index = 1; index < size; ++index)
        {
            CMorvekSceneNode* node = NodeInTable(document, kind, index);
            if (node != nullptr && node->Parent(false) == nullptr)
            {
                roots.push_back(node);
            }
        }
    }
}

CMorvekSceneNode* DocumentScene::FirstInstanceReferencing(const CMorvekDocument* document)
{
    for (const CMorvekID* id : document->InstancesReferencingThisDocument().Entries())
    {
        CMorvekSceneNode* instance = SceneNodeOf(*id);
        if (instance != nullptr && instance->EntityType() == ENTITY_DOCUMENT_INSTANCE)
        {
            return instance;
        }
    }
    return nullptr;
}

void DocumentScene::ListRootsBoundingBoxes(const CMorvekDocument* document, std::vector<CMorvekBoundingBox>& boxes,
                                           int excludeKinds, SceneWalk& walk,
                                           const CMorvekSceneNode::ListedBoxes& listed)
{
    for (CMorvekSceneNode* root : walk.RootsOf(document))
    {
        if (root->IsDeleted() || root->IsHidden())
        {
            continue;
        }
        if (!listed)
        {
            const std::size_t first = boxes.size();
            root->ListBoundingBoxesInWalk(boxes, excludeKinds, walk);
            CMorvekBoundingBox::ModifyByTransform(boxes, root->LocalTransform(), first);
            continue;
        }
        CMorvekTransform* transform = root->LocalTransform();
        root->ListBoundingBoxesInWalk(boxes, excludeKinds, walk,
                                      [&](std::vector<CMorvekBoundingBox>& node_boxes, std::size_t first)
                                      {
                                          CMorvekBoundingBox::ModifyByTransform(node_boxes, transform, first);
                                          listed(node_boxes, first);
                                      });
    }
}

void DocumentScene::ListBoundingBoxes(const CMorvekDocument* document, std::vector<CMorvekBoundingBox>& boxes,
                                      int excludeKinds, SceneWalk& walk)
{
    ListRootsBoundingBoxes(document, boxes, excludeKinds, walk, {});
}

CMorvekBoundingBox DocumentScene::BoundingBox(const CMorvekDocument* document, int excludeKinds, SceneWalk& walk)
{
    CMorvekBoundingBox box;
    bool any_valid = false;
    std::vector<CMorvekBoundingBox> boxes;
    ListRootsBoundingBoxes(document, boxes, excludeKinds, walk,
                           [&](std::vector<CMorvekBoundingBox>& node_boxes, std::size_t first)
                           {
                               for (std::size_t k = first; k < node_boxes.size(); ++k)
                               {
                                   if (node_boxes[k].IsValid())
                                   {
                                       box.Include(node_boxes[k]);
                                       any_valid = true;
                                   }
                               }
                               node_boxes.erase(node_boxes.begin() + static_cast<std::ptrdiff_t>(first),
                                                node_boxes.end());
                           });
    // Boxes that are not valid bound nothing: a scene that lists only those has no extent.
    box.MarkAsValid(any_valid);
    return box;
}

bool DocumentScene::HasVisibleVerticies(const CMorvekDocument* document, SceneWalk& walk)
{
    const std::vector<CMorvekSceneNode*>& roots = walk.RootsOf(document);
    return std::any_of(roots.begin(), roots.end(),
                       [&](const CMorvekSceneNode* root)
                       { return !root->IsDeleted() && !root->IsHidden() && root->HasVisibleVerticiesInWalk(walk); });
}

void DocumentScene::ListAllReferencedEntities(const CMorvekDocument* document, std::set<CMorvekEntity*>& found,
                                              unsigned int kinds)
{
    std::vector<CMorvekSceneNode*> roots;
    ListRoots(document, roots);
    for (CMorvekSceneNode* root : roots)
    {
        if ((static_cast<unsigned>(root->EntityType()) & kinds) != 0)
        {
            found.insert(root);
        }
        root->ListAllReferencedEntities(found, kinds);
    }
}

} // namespace Morvek
