#include "scenegraph/SceneWalk.h"

#include "document/CMorvekDocument.h"
#include "foundation/DestructionWatch.h"
#include "scenegraph/DocumentScene.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace Morvek
{

namespace
{

constexpr std::size_t kFirstTableSize = 64;

// Where the search for the address (and the number that goes with it) starts in a table of mask + 1 slots, a
// power of two: Fibonacci hashing, whose top bits spread addresses that differ in any of theirs.
std::size_t SlotOf(const void* address, std::size_t mask, std::uint64_t number)
{
    const std::uint64_t bits = (reinterpret_cast<std::uintptr_t>(address) >> 4) ^ (number * 0xC2B2AE3D27D4EB4Full);
    return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> (64 - std::popcount(mask)));
}

} // namespace

SceneWalk::ReachedSet::ReachedSet() : m_inline{}, m_inlineCount(0), m_slotCount(0) {}

bool SceneWalk::ReachedSet::Insert(const void* address, std::uint64_t placement)
{
    const Slot reached{address, placement};
    if (!m_slots.empty())
    {
        return InsertIntoTable(reached);
    }
    for (std::size_t k = 0; k < m_inlineCount; ++k)
    {
        if (m_inline[k].address == address && m_inline[k].placement == placement)
        {
            return false;
        }
    }
    if (m_inlineCount < kInlineCount)
    {
        m_inline[m_inlineCount++] = reached;
        return true;
    }
    m_slots.assign(kFirstTableSize, Slot{nullptr, 0});
    for (std::size_t k = 0; k < m_inlineCount; ++k)
    {
        InsertIntoTable(m_inline[k]);
    }
    m_inlineCount = 0;
    return InsertIntoTable(reached);
}

bool SceneWalk::ReachedSet::InsertIntoTable(const Slot& reached)
{
    if ((m_slotCount + 1) * 2 > m_slots.size())
    {
        Grow();
    }
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t k = SlotOf(reached.address, mask, reached.placement);; k = (k + 1) & mask)
    {
        Slot& slot = m_slots[k];
        if (slot.address == nullptr)
        {
            slot = reached;
            ++m_slotCount;
            return true;
        }
        if (slot.address == reached.address && slot.placement == reached.placement)
        {
            return false;
        }
    }
}

void SceneWalk::ReachedSet::Grow()
{
    std::vector<Slot> old(m_slots.size() * 2, Slot{nullptr, 0});
    old.swap(m_slots);
    m_slotCount = 0;
    for (const Slot& slot : old)
    {
        if (slot.address != nullptr)
        {
            InsertIntoTable(slot);
        }
    }
}

SceneWalk::SceneWalk(const CMorvekDocument* document) : m_placements(0)
{
    DestructionWatch::Open();
    Met* met = document != nullptr ? &m_met[document] : nullptr;
    if (met != nullptr)
    {
        ++met->onPath;
    }
    m_path.push_back(Placement{document, met, 0, nullptr});
}

SceneWalk::~SceneWalk()
{
    DestructionWatch::Close();
}

bool SceneWalk::Visit(const CMorvekSceneNode* node)
{
    if (node == nullptr)
    {
        return false;
    }
    Placement& current = m_path.back();
    if (current.first == nullptr)
    {
        current.first = node;
        return true;
    }
    return current.first != node && m_reached.Insert(node, current.serial);
}

bool SceneWalk::Enter(const CMorvekDocument* document, bool even_on_path)
{
    if (document == nullptr)
    {
        return false;
    }
    Met& met = m_met[document];
    if (met.onPath > 0 && !even_on_path)
    {
        return false;
    }
    ++met.onPath;
    m_path.push_back(Placement{document, &met, ++m_placements, nullptr});
    return true;
}

void SceneWalk::Leave()
{
    if (m_path.size() > 1)
    {
        --m_path.back().met->onPath;
        m_path.pop_back();
    }
}

SceneWalk::Roots SceneWalk::RootsOf(const CMorvekDocument* document)
{
    // A placement's roots are asked for as it is entered.
    const Placement& current = m_path.back();
    Met& met = current.document == document && document != nullptr ? *current.met : m_met[document];
    if (!met.listed || met.rootsListed != DestructionWatch::Serial())
    {
        // A listing made before a destruction stays where it is, for the placements that walk it still.
        met.listed = true;
        met.rootsListed = DestructionWatch::Serial();
        m_listed.clear();
        DocumentScene::ListRoots(document, m_listed);
        met.rootsFirst = m_roots.size();
        met.rootsCount = m_listed.size();
        m_roots.insert(m_roots.end(), m_listed.begin(), m_listed.end());
    }
    return Roots{met.rootsFirst, met.rootsCount, met.rootsListed};
}

} // namespace Morvek
