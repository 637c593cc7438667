#pragma once

#include "foundation/CMorvekEntity.h"
#include "foundation/CMorvekID.h"

// The members of CMorvekID that containers run once per element. Include CMorvekID.h, which brings them in.

namespace Morvek
{

inline void CMorvekID::TakePlaceInReferrers(CMorvekID& other)
{
    // The mark moves along, so the entity's count of live references stays as it is. The links are kept in
    // locals: read back from this identifier, each would wait for the stores through its neighbours.
    CMorvekID* const previous = other.m_previousReferrer;
    CMorvekID* const next = other.m_nextReferrer;
    m_previousReferrer = previous;
    m_nextReferrer = next;
    CMorvekID*& first = other.m_entity->m_referrers;
    if (&other == first)
    {
        first = this;
    }
    else
    {
        previous->m_nextReferrer = this;
    }
    // Without a next member this is the last one, which the first member links to (that may be this one itself).
    (next != nullptr ? next : first)->m_previousReferrer = this;
    // The other one's links mean nothing once it caches no entity.
    other.m_entity = nullptr;
}

inline void CMorvekID::JoinReferrers(CMorvekEntity& entity)
{
    CMorvekID* first = entity.m_referrers;
    if (first == nullptr)
    {
        entity.m_referrers = this;
        m_previousReferrer = this;
    }
    else
    {
        CMorvekID* last = first->m_previousReferrer;
        last->m_nextReferrer = this;
        m_previousReferrer = last;
        first->m_previousReferrer = this;
    }
    m_nextReferrer = nullptr;
    if (!m_deleted && !entity.IsOwnID(this))
    {
        ++entity.m_liveReferrerCount;
    }
}

// The links are left as they are: they mean something only while the identifier caches an entity.
inline void CMorvekID::LeaveReferrers(CMorvekEntity& entity)
{
    CMorvekID* previous = m_previousReferrer;
    CMorvekID* next = m_nextReferrer;
    // Only the first member's previous link, which names the last member, does not lead back to it.
    if (previous->m_nextReferrer == this) [[likely]]
    {
        previous->m_nextReferrer = next;
        // Without a next member this was the last one, which the first member links to.
        (next != nullptr ? next : entity.m_referrers)->m_previousReferrer = previous;
    }
    else
    {
        entity.m_referrers = next;
        if (next != nullptr)
        {
            // The new first member takes the link to the last one.
            next->m_previousReferrer = previous;
        }
    }
    if (!m_deleted && !entity.IsOwnID(this))
    {
        --entity.m_liveReferrerCount;
    }
}

inline void CMorvekEntity::ReferrerMarkChanged(const CMorvekID& id)
{
    // The identifier caches this entity, so it is a member of the list: no lookup is needed, which keeps the
    // check of a deletion by traversal constant in time.
    if (IsOwnID(&id))
    {
        return;
    }
    if (id.m_deleted)
    {
        --m_liveReferrerCount;
    }
    else
    {
        ++m_liveReferrerCount;
    }
}

inline void CMorvekID::JoinReadingIDsIfReading()
{
    if (s_readingMvkFile && m_readingSlot == 0) [[unlikely]]
    {
        JoinReadingIDs();
    }
}

inline CMorvekID::CMorvekID()
    : m_index(0), m_entityType(static_cast<enumEntityType>(0)), m_nextReferrer(nullptr), m_entity(nullptr),
      m_previousReferrer(nullptr), m_readingSlot(0), m_deleted(true), m_collected(false)
{
    JoinReadingIDsIfReading();
}

// The links are written once, by the join or as null, so that a copy stores each field a single time.
inline CMorvekID::CMorvekID(const CMorvekID& other)
    : m_index(other.m_index), m_entityType(other.m_entityType), m_entity(other.m_entity),
      m_documentUUID(other.m_documentUUID), m_readingSlot(0), m_deleted(true), m_collected(false)
{
    if (m_entity != nullptr)
    {
        JoinReferrers(*m_entity);
    }
    else
    {
        m_nextReferrer = nullptr;
        m_previousReferrer = nullptr;
    }
    JoinReadingIDsIfReading();
}

inline CMorvekID::CMorvekID(CMorvekID&& other) noexcept
    : m_index(other.m_index), m_entityType(other.m_entityType), m_entity(other.m_entity),
      m_documentUUID(other.m_documentUUID), m_readingSlot(0), m_deleted(other.m_deleted), m_collected(false)
{
    if (m_entity != nullptr)
    {
        TakePlaceInReferrers(other);
    }
    else
    {
        m_nextReferrer = nullptr;
        m_previousReferrer = nullptr;
    }
    JoinReadingIDsIfReading();
}

inline CMorvekID::~CMorvekID()
{
    if (m_entity != nullptr)
    {
        LeaveReferrers(*m_entity);
    }
    if (m_readingSlot != 0) [[unlikely]]
    {
        LeaveReadingIDs(m_readingSlot);
    }
}

} // namespace Morvek
