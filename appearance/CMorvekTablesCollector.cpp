#include "appearance/CMorvekTablesCollector.h"

#include "appearance/CMorvekDecal.h"
#include "appearance/CMorvekLightSource.h"
#include "scenegraph/CMorvek3DObject.h"

#include <algorithm>
#include <cassert>
#include <cstdint>

namespace Morvek
{

CMorvekTablesCollector::CMorvekTablesCollector(CMorvekTablesCollection& collection,
                                               std::vector<CMorvekTablesCollection>* collections)
    : m_collection(&collection), m_collections(collections), m_usedIndexes(collection.usedIndexes), m_deferring(false)
{
    assert((collections == nullptr || collections->empty() || m_collection < collections->data() ||
            m_collection >= collections->data() + collections->size()) &&
           "the collection is not one of the list's");
}

CMorvekTablesCollector::CMorvekTablesCollector(const CMorvekTablesCollector& other)
    : CMorvekNodeVisitor(other), m_collection(other.m_collection), m_collections(other.m_collections),
      m_usedIndexes(other.m_collection->usedIndexes), m_deferring(false)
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
    CMorvekTablesCollection* target = m_collection;
    std::size_t position = SIZE_MAX;
    if (decal != nullptr && !decal->IsDeleted())
    {
        // The new collection's address is taken after the append, which may have moved the list's elements.
        target = &m_collections->emplace_back();
        position = m_collections->size() - 1;
    }
    if (m_deferring)
    {
        m_deferred->push_back(Deferred{object, world, position});
        return true;
    }
    target->Add(object, world, m_usedIndexes, nullptr);
    return true;
}

void CMorvekTablesCollector::Defer()
{
    m_deferring = true;
}

void CMorvekTablesCollector::AddDeferred()
{
    // Each reference is read as it was resolved before (the entry itself resolves it again): the polygons table's
    // header, then its block list, then its first polygons and its slot in the cache, each asked for a few objects
    // after what it leads to, so that their loads overlap the work on the entries.
    constexpr std::size_t kStep = 4;
    const std::size_t count = m_deferred->size();
    const auto geometry_at = [this, count](std::size_t k)
    { return k < count ? (*m_deferred)[k].object->CachedGeometry() : nullptr; };
    const auto polygons_at = [&geometry_at](std::size_t k)
    {
        const CMorvekGeometry* geometry = geometry_at(k);
        return geometry != nullptr ? geometry->CachedPolygonsTable() : nullptr;
    };
    // The collection takes every object but those that go alone into collections of their own.
    m_collection->Reserve(static_cast<std::size_t>(std::count_if(
        m_deferred->begin(), m_deferred->end(), [](const Deferred& item) { return item.target == SIZE_MAX; })));
    m_usedIndexes.Reserve(count);
    auto last = m_collection->objectIndexMap.end();
    for (std::size_t k = 0; k < count; ++k)
    {
        if (const CMorvekPolygonsTable* polygons = polygons_at(k + 3 * kStep))
        {
            polygons->FetchHeaderAhead();
        }
        if (const CMorvekPolygonsTable* polygons = polygons_at(k + 2 * kStep))
        {
            polygons->FetchBlockListAhead();
        }
        if (const CMorvekPolygonsTable* polygons = polygons_at(k + kStep))
        {
            polygons->FetchPolygonsAhead();
            m_usedIndexes.FetchSlotAhead(polygons);
        }
        const Deferred& item = (*m_deferred)[k];
        if (item.target == SIZE_MAX)
        {
            m_collection->Add(item.object, item.world, m_usedIndexes, &last);
        }
        else
        {
            (*m_collections)[item.target].Add(item.object, item.world, m_usedIndexes, nullptr);
        }
    }
    m_deferred->clear();
    m_deferring = false;
}

} // namespace Morvek
