/*
 * Makes helper shapes from a class name and reads and writes the part of their record that the
 * kinds share. Creation asks the registered kinds first and the list of creation functions only
 * when none of them answers, so a function cannot replace a registered kind. Writing and reading
 * both take the base part first and the flag second, and must keep the same order.
 */
#include "scenegraph/CMorvekBasicHelper.h"

#include "foundation/CMorvekArchiveBase.h"
#include "foundation/CMorvekString.h"

namespace Morvek
{

namespace
{

// Constant-initialised, so that it is empty before the kinds register, whatever the order of initialisation.
constinit CMorvekBasicHelper::Kinds registeredKinds;

} // namespace

std::vector<CMorvekBasicHelper::CreationFunction> CMorvekBasicHelper::HelperCreationFunctions;

bool CMorvekBasicHelper::RegisterKind(Kinds::Kind& kind)
{
    return registeredKinds.Add(kind);
}

CMorvekBasicHelper* CMorvekBasicHelper::CreateBasicHelper(const CMorvekString& class_name)
{
    if (CMorvekBasicHelper* made = registeredKinds.Make(class_name))
    {
        return made;
    }
    for (const CreationFunction create : HelperCreationFunctions)
    {
        // Calling a null entry would be undefined, so it is passed over and the functions after it
        // are still asked.
        if (create == nullptr)
        {
            continue;
        }
        if (CMorvekBasicHelper* made = create(class_name))
        {
            return made;
        }
    }
    return nullptr;
}

CMorvekBasicHelper::CMorvekBasicHelper(bool base_flag) : CMorvekDataMembersManager(false), m_baseFlag(base_flag) {}

CMorvekBasicHelper::CMorvekBasicHelper(const CMorvekBasicHelper& other) = default;

CMorvekBasicHelper& CMorvekBasicHelper::operator=(const CMorvekBasicHelper& other) = default;

CMorvekBasicHelper::~CMorvekBasicHelper() = default;

bool CMorvekBasicHelper::BaseFlag() const
{
    return m_baseFlag;
}

void* CMorvekBasicHelper::Reserved()
{
    return nullptr;
}

bool CMorvekBasicHelper::WriteIntoArchive(CMorvekArchiveBase* archive)
{
    return CMorvekDataMembersManager::WriteIntoArchive(archive) && archive->WriteBool(m_baseFlag);
}

bool CMorvekBasicHelper::ReadFromArchive(CMorvekArchiveBase* archive)
{
    // When the base part fails, the flag is not read and keeps its value.
    return CMorvekDataMembersManager::ReadFromArchive(archive) && archive->ReadBool(m_baseFlag);
}

} // namespace Morvek
