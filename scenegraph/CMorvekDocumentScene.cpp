// The document's scene listings, box and deletion, over its root nodes.
#include "document/CMorvekDocument.h"

#include "scenegraph/CMorvekDocumentInstance.h"
#include "scenegraph/CMorvekSceneNode.h"
#include "scenegraph/DocumentScene.h"

#include <algorithm>

namespace Morvek
{

void CMorvekDocument::ListAllSceneNodes(std::vector<CMorvekSceneNode*>& nodes, bool through_instances) const
{
    DocumentScene::ListAllSceneNodes(this, nodes, through_instances);
}

void CMorvekDocument::ListRootSceneNodes(std::vector<CMorvekSceneNode*>& roots) const
{
    DocumentScene::ListRoots(this, roots);
}

// Builds the whole root list just to count it, so a caller that wants the roots as well does
// better to list them once.
int CMorvekDocument::getNumRootSceneNodes() const
{
    std::vector<CMorvekSceneNode*> roots;
    ListRootSceneNodes(roots);
    return static_cast<int>(roots.size());
}

// The array must have room for as many pointers as getNumRootSceneNodes returns; that count is
// passed on as the capacity, and the roots are listed a second time to fill it.
void CMorvekDocument::getRootSceneNodes(CMorvekSceneNode** const out) const
{
    getRootSceneNodes(out, getNumRootSceneNodes());
}

int CMorvekDocument::getRootSceneNodes(CMorvekSceneNode** out, int capacity) const
{
    std::vector<CMorvekSceneNode*> roots;
    ListRootSceneNodes(roots);
    // Clamped at both ends: with 5 roots and a capacity of 3, three pointers are written and 3 is
    // returned; a negative capacity counts as 0 and leaves out untouched. The result is the number
    // written, not the number of roots.
    const int count = std::min(static_cast<int>(roots.size()), std::max(capacity, 0));
    std::copy_n(roots.begin(), count, out);
    return count;
}

void CMorvekDocument::ListAllReferencedEntities(std::set<CMorvekEntity*>& found, unsigned int kinds) const
{
    DocumentScene::ListAllReferencedEntities(this, found, kinds);
}

void CMorvekDocument::ListAllReferencedEntities(std::vector<CMorvekEntity*>& found, unsigned int kinds) const
{
    // The set keeps an entity reached by several paths from being appended twice in one call.
    // Entries already in found stay and are not compared, and the new ones come in the set's
    // pointer order.
    std::set<CMorvekEntity*> entities;
    ListAllReferencedEntities(entities, kinds);
    found.insert(found.end(), entities.begin(), entities.end());
}

bool CMorvekDocument::HasVisibleVerticies() const
{
    return DocumentScene::HasVisibleVerticies(this);
}

void CMorvekDocument::ListBoundingBoxes(std::vector<CMorvekBoundingBox>& boxes, int exclude_kinds)
{
    DocumentScene::ListBoundingBoxes(this, boxes, exclude_kinds);
}

CMorvekBoundingBox CMorvekDocument::BoundingBox(int flags)
{
    return DocumentScene::BoundingBox(this, flags);
}

void CMorvekDocument::MarkAsDeleted(bool deleted)
{
    std::vector<CMorvekSceneNode*> roots;
    ListRootSceneNodes(roots);
    for (CMorvekSceneNode* root : roots)
    {
        // The traversal flag remembers which roots this call deleted. With root A live and root B
        // deleted on its own, deleting flags A and passes over B; restoring then brings back A and
        // leaves B deleted, since B does not carry the flag.
        if (deleted && !root->IsDeleted())
        {
            root->MarkAsDeleted(true);
            root->SetDeletedByIDTraversal(true);
        }
        else if (!deleted && root->IsDeleted() && root->WasDeletedByIDTraversal())
        {
            root->MarkAsDeleted(false);
            root->SetDeletedByIDTraversal(false);
        }
    }
}

void CMorvekDocument::ListInstancesReferencingThisDocument(std::vector<CMorvekDocumentInstance*>& instances) const
{
    // Unlike the listings above that append, this one starts from an empty vector.
    instances.clear();
    for (const CMorvekID* id : m_referencingInstances.Entries())
    {
        // An identifier that leads to no entity, or to one of another class, is skipped, so the
        // result can be shorter than the set.
        if (auto* instance = dynamic_cast<CMorvekDocumentInstance*>(id->Entity()))
        {
            instances.push_back(instance);
        }
    }
}

void CMorvekDocument::AddDocumentInstanceToInstancesReferencingThisDocument(CMorvekDocumentInstance* instance)
{
    if (instance != nullptr)
    {
        // The set stores the identifier, not the pointer. The instance's own definition UUID is
        // not touched here, so the caller keeps the two sides in step.
        m_referencingInstances.Insert(instance->ID());
    }
}

void CMorvekDocument::RemoveDocumentInstanceFromInstancesReferencingThisDocument(CMorvekDocumentInstance* instance)
{
    if (instance != nullptr)
    {
        m_referencingInstances.Remove(instance->ID());
    }
}

bool CMorvekDocument::SetInstancesReferencingThisDocument(const std::vector<CMorvekDocumentInstance*>& instances)
{
    // For a list that names each instance once, equal counts plus containment mean equal sets,
    // whatever the order: a set of a and b given the list b, a returns false and is left alone.
    // The pointers must not be null.
    const bool same = m_referencingInstances.Count() == instances.size() &&
                      std::all_of(instances.begin(), instances.end(),
                                  [this](const CMorvekDocumentInstance* instance)
                                  { return m_referencingInstances.Contains(instance->ID()); });
    if (same)
    {
        return false;
    }
    m_referencingInstances.Clear();
    for (const CMorvekDocumentInstance* instance : instances)
    {
        m_referencingInstances.Insert(instance->ID());
    }
    return true;
}

} // namespace Morvek
