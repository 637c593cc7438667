/*
 * Keeps the behaviours and helpers of a scene node and carries both through an archive. Either
 * collection is allocated on first use, and a null pointer stands for none. Behaviours sit in a
 * set keyed by the behaviour and refer back to the node, so attaching and detaching change both
 * sides; helpers sit in a vector and carry their position in it as index. Writing and reading go
 * in one order, which must stay the same in both: behaviours, helper count, helpers.
 */
#include "scenegraph/CMorvekSceneNode.h"

#include "foundation/CMorvekArchiveBase.h"
#include "scenegraph/CMorvekBehaviorsFinder.h"
#include "scenegraph/CMorvekHelper.h"

#include <memory>
#include <utility>

namespace Morvek
{

namespace
{

// Files from these versions on carry the fields named.
constexpr unsigned kVersionWithBehaviors = 10016;
constexpr unsigned kVersionWithHelpers = 10026;

} // namespace

// A behaviour already listed keeps its one entry, but its reference to the node is set again,
// which takes it back if another node took it meanwhile. The set of that other node is not touched
// here.
void CMorvekSceneNode::AddBehavior(CMorvekBehavior* behavior)
{
    if (behavior == nullptr)
    {
        return;
    }
    if (!m_behaviors)
    {
        m_behaviors = std::make_unique<CMorvekBehaviorSet>();
    }
    m_behaviors->try_emplace(behavior, behavior);
    behavior->SetSceneNode(this);
}

// A behaviour that is not listed is left as it is, its node reference included.
void CMorvekSceneNode::RemoveBehavior(CMorvekBehavior* behavior)
{
    if (!m_behaviors)
    {
        return;
    }
    const auto member = m_behaviors->find(behavior);
    if (member == m_behaviors->end())
    {
        return;
    }
    // Detached before the erase, which may free it.
    DetachBehavior(behavior);
    m_behaviors->erase(member);
}

void CMorvekSceneNode::DetachBehavior(CMorvekBehavior* behavior) const
{
    // A behaviour that another node took since is left attached there.
    if (behavior->SceneNodeID() == ID())
    {
        behavior->SetSceneNode(nullptr);
    }
}

void CMorvekSceneNode::LetBehaviorsGo()
{
    if (!m_behaviors)
    {
        return;
    }
    // Detached while the set still holds them; the set goes only afterwards.
    for (const auto& member : *m_behaviors)
    {
        DetachBehavior(member.first);
    }
    m_behaviors.reset();
}

// Appends to the caller's vector, which is not cleared first.
void CMorvekSceneNode::ListBehaviors(std::vector<CMorvekBehavior*>& behaviors, bool own_only)
{
    if (!own_only)
    {
        CMorvekBehaviorsFinder finder(&behaviors);
        finder.Traverse(this, CMorvekMatrix(), nullptr);
        return;
    }
    if (!m_behaviors)
    {
        return;
    }
    for (const auto& member : *m_behaviors)
    {
        behaviors.push_back(member.first);
    }
}

CMorvekHelper* CMorvekSceneNode::AddNewHelper(CMorvekPtr<CMorvekBasicHelper> basic_helper)
{
    if (!basic_helper)
    {
        return nullptr;
    }
    CMorvekHelper* helper = AppendHelper(new CMorvekHelper(basic_helper));
    helper->SetOwner(ID());
    return helper;
}

CMorvekHelper* CMorvekSceneNode::AppendHelper(CMorvekPtr<CMorvekHelper> helper)
{
    if (!m_helpers)
    {
        m_helpers = std::make_unique<std::vector<CMorvekPtr<CMorvekHelper>>>();
    }
    // The size before the insertion is the position the helper gets: with two helpers present, the
    // new one has index 2.
    helper->SetIndex(static_cast<int>(m_helpers->size()));
    return m_helpers->emplace_back(std::move(helper)).Get();
}

void CMorvekSceneNode::AddHelpersOf(const CMorvekSceneNode& other)
{
    if (!other.m_helpers)
    {
        return;
    }
    // New helpers are made around the other node's basic helpers, so owner and index are this
    // node's own; numbering goes on after the helpers already here.
    for (const CMorvekPtr<CMorvekHelper>& helper : *other.m_helpers)
    {
        AddNewHelper(helper->BasicHelper());
    }
}

void CMorvekSceneNode::ListHelpers(std::vector<CMorvekHelper*>& helpers)
{
    if (!m_helpers)
    {
        return;
    }
    for (const CMorvekPtr<CMorvekHelper>& helper : *m_helpers)
    {
        helpers.push_back(helper.Get());
    }
}

CMorvekHelper* CMorvekSceneNode::Helper(int index)
{
    if (!m_helpers || index < 0 || static_cast<std::size_t>(index) >= m_helpers->size())
    {
        return nullptr;
    }
    return (*m_helpers)[static_cast<std::size_t>(index)].Get();
}

bool CMorvekSceneNode::WriteBehaviorsAndHelpers(CMorvekArchiveBase* archive) const
{
    const std::size_t helper_count = m_helpers ? m_helpers->size() : 0;
    // A node without behaviours still writes an empty set, because the reader expects that record
    // before the count.
    if (!CMorvekBehavior::WriteBehaviorsIntoArchive(m_behaviors ? *m_behaviors : CMorvekBehaviorSet(), archive) ||
        !archive->WriteUnsigned(static_cast<std::uint32_t>(helper_count)))
    {
        return false;
    }
    for (std::size_t k = 0; k < helper_count; ++k)
    {
        if (!(*m_helpers)[k]->WriteIntoArchive(archive))
        {
            return false;
        }
    }
    return true;
}

bool CMorvekSceneNode::ReadBehaviorsAndHelpers(CMorvekArchiveBase* archive, unsigned version)
{
    if (version >= kVersionWithBehaviors)
    {
        LetBehaviorsGo();
        CMorvekBehaviorSet behaviors;
        const bool read = CMorvekBehavior::ReadBehaviorsFromArchive(behaviors, archive);
        // What the list holds is attached here, as AddBehavior attaches it, whatever the behaviours' own records
        // say; the node's identifier is read by then.
        for (const auto& member : behaviors)
        {
            member.first->SetSceneNode(this);
        }
        // Done before the result is checked: after a failed read, the behaviours attached above
        // stay listed by the node they refer to.
        if (!behaviors.empty())
        {
            m_behaviors = std::make_unique<CMorvekBehaviorSet>(std::move(behaviors));
        }
        if (!read)
        {
            return false;
        }
    }
    // A file of version 10020, for example, ends here with success: its behaviours are read, and
    // the helpers the node has stay.
    if (version < kVersionWithHelpers)
    {
        return true;
    }
    std::uint32_t helper_count = 0;
    if (!archive->ReadUnsigned(helper_count))
    {
        return false;
    }
    // The old helpers go only once the count is read. If a later record fails, those appended
    // before it stay.
    m_helpers.reset();
    // The count comes from the file: nothing is sized by it, and the first failed record ends the loop, the
    // helper it was read into dropped with it.
    for (std::uint32_t k = 0; k < helper_count; ++k)
    {
        CMorvekPtr<CMorvekHelper> helper(new CMorvekHelper(nullptr));
        if (!helper->ReadFromArchive(archive))
        {
            return false;
        }
        AppendHelper(std::move(helper));
    }
    return true;
}

} // namespace Morvek
