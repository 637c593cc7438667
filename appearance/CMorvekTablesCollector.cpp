#include "appearance/CMorvekTablesCollector.h"

#include "appearance/CMorvekDecal.h"
#include "appearance/CMorvekLightSource.h"
#include "scenegraph/CMorvek3DObject.h"

#include <cassert>

namespace Morvek
{

CMorvekTablesCollector::CMorvekTablesCollector(CMorvekTablesCollection& collection,
                                               std::vector<CMorvekTablesCollection>* collections)
    : m_collection(&collection), m_collections(collections), m_usedIndexes(collection.usedIndexes),
      m_last(collection.objectIndexMap.end())
{
    assert((collections == nullptr || collections->empty() || m_collection < collections->data() ||
            m_collection >= collections->data() + collections->size()) &&
           "the collection is not one of the list's");
}

CMorvekTablesCollector::CMorvekTablesCollector(const CMorvekTablesCollector& other)
    : CMorvekNodeVisitor(other), m_collection(other.m_collection), m_collections(other.m_collections),
      m_usedIndexes(other.m_collection->usedIndexes), m_last(other.m_collection->objectIndexMap.end())
{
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
    if (decal != nullptr && !decal->IsDeleted())
    {
        // The new collection's address is taken after the append, which may have moved the list's elements.
        m_collections->emplace_back().Add(object, world, m_usedIndexes, nullptr);
        return true;
    }
    m_collection->Add(object, world, m_usedIndexes, &m_last);
    return true;
}

} // namespace Morvek
