#include "scenegraph/CMorvekBehavior.h"

#include "foundation/CMorvekArchiveBase.h"
#include "foundation/CMorvekDocumentsInterface.h"
#include "scenegraph/CMorvekBehaviorFactory.h"
#include "scenegraph/CMorvekSceneNode.h"
#include "scenegraph/MorvekDescribedRecord.h"

#include <cstdint>
#include <vector>

namespace Morvek
{

namespace
{

// Files from this version on describe each behaviour's record; before it an unsigned stands in its place.
constexpr std::uint32_t kVersionWithDescription = 10030;

CMorvekBehaviorFactory& Factory()
{
    if (CMorvekBehaviorFactory::Instance == nullptr)
    {
        CMorvekBehaviorFactory::Instance = new CMorvekBehaviorFactory();
    }
    return *CMorvekBehaviorFactory::Instance;
}

} // namespace

CMorvekBehavior::CMorvekBehavior() = default;

CMorvekBehavior::CMorvekBehavior(const CMorvekBehavior& other) : CMorvekReferenced(other) {}

CMorvekBehavior& CMorvekBehavior::operator=(const CMorvekBehavior& other)
{
    CMorvekReferenced::operator=(other);
    return *this;
}

CMorvekBehavior::~CMorvekBehavior() = default;

void CMorvekBehavior::SetSceneNode(CMorvekSceneNode* node)
{
    m_node.setDefault();
    if (node != nullptr)
    {
        m_node = node->ID();
    }
}

CMorvekSceneNode* CMorvekBehavior::SceneNode() const
{
    return dynamic_cast<CMorvekSceneNode*>(m_node.Entity());
}

bool CMorvekBehavior::WriteBehaviorsIntoArchive(const CMorvekBehaviorSet& behaviors, CMorvekArchiveBase* archive)
{
    // The set is the caller's and may hold a null member, which is no behaviour to write: the count is that of
    // the others.
    std::vector<CMorvekBehavior*> members;
    members.reserve(behaviors.size());
    for (const auto& member : behaviors)
    {
        if (member.first != nullptr)
        {
            members.push_back(member.first);
        }
    }
    if (!archive->WriteUnsigned(static_cast<std::uint32_t>(members.size())))
    {
        return false;
    }
    for (CMorvekBehavior* behavior : members)
    {
        if (!archive->WriteUnsigned(behavior->BehaviorTypeID()) || !WriteDescribedRecord(archive, *behavior))
        {
            return false;
        }
    }
    return true;
}

bool CMorvekBehavior::ReadBehaviorsFromArchive(CMorvekBehaviorSet& behaviors, CMorvekArchiveBase* archive)
{
    behaviors.clear();
    const std::uint32_t version = CMorvekDocumentsInterface::CurrentReadVersion();
    std::uint32_t count = 0;
    if (!archive->ReadUnsigned(count))
    {
        return false;
    }
    // The count comes from the file: nothing is sized by it, and the first failed read ends the loop.
    for (std::uint32_t k = 0; k < count; ++k)
    {
        std::uint32_t type_id = 0;
        if (!archive->ReadUnsigned(type_id))
        {
            return false;
        }
        // Held from the start, so that a behaviour whose record fails is freed.
        const CMorvekPtr<CMorvekBehavior> made(Factory().Create(type_id));
        CMorvekBehavior* behavior = made.Get();
        if (version < kVersionWithDescription)
        {
            std::uint32_t dropped = 0;
            if (!archive->ReadUnsigned(dropped) || behavior == nullptr || !behavior->ReadFromArchive(archive))
            {
                return false;
            }
        }
        else if (!ReadDescribedRecord(archive, behavior))
        {
            return false;
        }
        if (behavior != nullptr)
        {
            behaviors.emplace(behavior, made);
        }
    }
    return true;
}

} // namespace Morvek
