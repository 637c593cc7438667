#include "operations/SceneFileRead.h"

#include "appearance/CMorvekMaterialGroup.h"
#include "foundation/CMorvekID.h"

namespace Morvek
{

SceneFileRead::SceneFileRead() : m_outermost(!CMorvekID::IsReadingMvkFile())
{
    if (m_outermost)
    {
        CMorvekID::SetReadingMvkFile(true);
        CMorvekMaterialGroup::ForgetGroupNamesRead();
    }
}

SceneFileRead::~SceneFileRead()
{
    // Left on, every identifier made afterwards would register for a resolution that never comes.
    if (m_outermost)
    {
        CMorvekID::SetReadingMvkFile(false);
        CMorvekMaterialGroup::ForgetGroupNamesRead();
    }
}

} // namespace Morvek
