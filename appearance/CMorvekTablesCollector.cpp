#include "appearance/CMorvekTablesCollector.h"

#include "appearance/CMorvekDecal.h"
#include "appearance/CMorvekLightSource.h"
#include "scenegraph/CMorvek3DObject.h"

#include <cassert>

namespace Morvek
{

CMorvekTablesCollector::CMorvekTablesCollector(CMorvekTablesCollection& collection,
                                               std::vector<CMorvekTablesCollection>* collections)
    : m_collection(&collection), m_collections(collections), m_usedIndexes(collection.usedIndexes)
{
    assert((collections == nullptr || collections->empty() || m_collection < collections->data() ||
            m_collection >= collections->data() + collections->size()) &&
           "the collection is not one of the list's");
}

CMorvekTablesCollector::CMorvekTablesCollector(const CMorvekTablesCollector& other)
    : CMorvekNodeVisitor(other), m_collection(other.m_collection), m_collections(other.m_collections),
      m_usedIndexes(other.m_collection->usedIndexes)
{
}

void CMorvekTablesCollector::Reserve(std::size_t count)
{
    m_collection->Reserve(count);
    m_usedIndexes.Reserve(count);
}

bool CMorvekTablesCollector::Apply(CMorvekSceneNode* node, CMorvekMatrix& world, CMorvekSceneNode*)
{
    if (node == nullptr || node->IsDefault() || node->IsDeleted() || node->IsHidden())
    {
        return false;
    }
    auto* object = dynamic_cast<CMorvek3DObject*>(node);
    if (object == nullptr)
    {
        if (auto* source = dynamic_cast<CMorvekLightSource*>(node))
        {
            m_collection->Add(source, world);
        }
        return true;
    }
    const CMorvekDecal* decal = m_collections != nullptr ? object->Decal(0) : nullptr;
    CMorvekTablesCollection* target = m_collection;
    if (decal != nullptr && !decal->IsDeleted())
    {
        // The new collection's address is taken after the append, which may have moved the list's elements.
        target = &m_collections->emplace_back();
    }
    target->Add(object, world, m_usedIndexes);
    return true;
}

} // namespace Morvek
