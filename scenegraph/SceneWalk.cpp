#include "scenegraph/SceneWalk.h"

#include "document/CMorvekDocument.h"
#include "scenegraph/DocumentScene.h"

namespace Morvek
{

namespace
{

constexpr std::size_t kFirstTableSize = 64;

std::size_t SlotOf(const void* address, std::size_t mask)
{
    // Fibonacci hashing of the address without its alignment bits spreads consecutive allocations.
    const auto bits = reinterpret_cast<std::uintptr_t>(address) >> 4;
    return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> 20) & mask;
}

} // namespace

SceneWalk::NodeSet::NodeSet() : m_inline{}, m_inlineCount(0), m_slotCount(0), m_generation(1) {}

bool SceneWalk::NodeSet::Insert(const void* address)
{
    if (!m_slots.empty())
    {
        return InsertIntoTable(address);
    }
    for (std::size_t k = 0; k < m_inlineCount; ++k)
    {
        if (m_inline[k] == address)
        {
            return false;
        }
    }
    if (m_inlineCount < kInlineCount)
    {
        m_inline[m_inlineCount++] = address;
        return true;
    }
    m_slots.assign(kFirstTableSize, Slot{nullptr, 0});
    for (std::size_t k = 0; k < m_inlineCount; ++k)
    {
        InsertIntoTable(m_inline[k]);
    }
    m_inlineCount = 0;
    return InsertIntoTable(address);
}

void SceneWalk::NodeSet::Clear()
{
    m_inlineCount = 0;
    m_slotCount = 0;
    if (++m_generation == 0)
    {
        // After four billion clears the generations start over, with every slot emptied once.
        for (Slot& slot : m_slots)
        {
            slot.generation = 0;
        }
        m_generation = 1;
    }
}

bool SceneWalk::NodeSet::InsertIntoTable(const void* address)
{
    if ((m_slotCount + 1) * 2 > m_slots.size())
    {
        Grow();
    }
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t k = SlotOf(address, mask);; k = (k + 1) & mask)
    {
        Slot& slot = m_slots[k];
        if (slot.generation != m_generation)
        {
            slot = Slot{address, m_generation};
            ++m_slotCount;
            return true;
        }
        if (slot.address == address)
        {
            return false;
        }
    }
}

void SceneWalk::NodeSet::Grow()
{
    std::vector<Slot> old(m_slots.size() * 2, Slot{nullptr, 0});
    old.swap(m_slots);
    const std::uint32_t generation = m_generation;
    m_slotCount = 0;
    for (const Slot& slot : old)
    {
        if (slot.generation == generation)
        {
            InsertIntoTable(slot.address);
        }
    }
}

SceneWalk::SceneWalk(const CMorvekDocument* document) : m_start(document), m_depth(0)
{
    if (document != nullptr)
    {
        m_onPath.emplace(document, 1);
    }
}

SceneWalk::~SceneWalk() = default;

bool SceneWalk::Visit(const CMorvekSceneNode* node)
{
    return node != nullptr && Current().reached.Insert(node);
}

bool SceneWalk::Enter(const CMorvekDocument* document, bool evenOnPath)
{
    if (document == nullptr)
    {
        return false;
    }
    std::size_t& on_path = m_onPath[document];
    if (on_path > 0 && !evenOnPath)
    {
        return false;
    }
    ++on_path;
    if (m_depth == m_entered.size())
    {
        m_entered.emplace_back(document);
    }
    else
    {
        m_entered[m_depth].document = document;
        m_entered[m_depth].reached.Clear();
    }
    ++m_depth;
    return true;
}

void SceneWalk::Leave()
{
    if (m_depth > 0)
    {
        --m_depth;
        --m_onPath[m_entered[m_depth].document];
    }
}

const std::vector<CMorvekSceneNode*>& SceneWalk::RootsOf(const CMorvekDocument* document)
{
    auto [listed, added] = m_roots.try_emplace(document);
    if (added)
    {
        DocumentScene::ListRoots(document, listed->second);
    }
    return listed->second;
}

SceneWalk::Placement& SceneWalk::Current()
{
    return m_depth == 0 ? m_start : m_entered[m_depth - 1];
}

} // namespace Morvek
