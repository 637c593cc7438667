#include "scenegraph/CMorvekBasicHelper.h"

#include "foundation/CMorvekArchiveBase.h"
#include "foundation/CMorvekString.h"
#include "scenegraph/CMorvekHelper3DPoint.h"
#include "scenegraph/CMorvekHelperArrow.h"
#include "scenegraph/CMorvekHelperDirection.h"
#include "scenegraph/CMorvekHelperLightSphere.h"
#include "scenegraph/CMorvekHelperRect.h"
#include "scenegraph/CMorvekHelperXYZAxes.h"

namespace Morvek
{

namespace
{

template <class Kind> CMorvekBasicHelper* MakeKind()
{
    return new Kind();
}

// The library's kinds in the order their names are compared.
const struct
{
    const wchar_t* className;
    CMorvekBasicHelper* (*make)();
} kLibraryKinds[] = {
    {L"CMorvekHelper3DPoint", &MakeKind<CMorvekHelper3DPoint>},
    {L"CMorvekHelperXYZAxes", &MakeKind<CMorvekHelperXYZAxes>},
    {L"CMorvekHelperLightSphere", &MakeKind<CMorvekHelperLightSphere>},
    {L"CMorvekHelperDirection", &MakeKind<CMorvekHelperDirection>},
    {L"CMorvekHelperArrow", &MakeKind<CMorvekHelperArrow>},
    {L"CMorvekHelperRect", &MakeKind<CMorvekHelperRect>},
};

} // namespace

std::vector<CMorvekBasicHelper::CreationFunction> CMorvekBasicHelper::HelperCreationFunctions;

CMorvekBasicHelper* CMorvekBasicHelper::CreateBasicHelper(const CMorvekString& className)
{
    for (const auto& kind : kLibraryKinds)
    {
        if (className == kind.className)
        {
            return kind.make();
        }
    }
    for (const CreationFunction create : HelperCreationFunctions)
    {
        if (create == nullptr)
        {
            continue;
        }
        if (CMorvekBasicHelper* made = create(className))
        {
            return made;
        }
    }
    return nullptr;
}

CMorvekBasicHelper::CMorvekBasicHelper(bool baseFlag) : CMorvekDataMembersManager(false), m_baseFlag(baseFlag) {}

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
    return CMorvekDataMembersManager::ReadFromArchive(archive) && archive->ReadBool(m_baseFlag);
}

} // namespace Morvek
