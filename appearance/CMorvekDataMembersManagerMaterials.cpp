// The material side of CMorvekDataMembersManager: the change of a property that holds a basic material, which the
// foundation declares and cannot define.
#include "foundation/CMorvekDataMembersManager.h"

#include "appearance/CMorvekBasicMaterialPtr.h"

namespace Morvek
{

void CMorvekDataMembersManager::DataMemberValueChanged(const CMorvekBasicMaterialPtr& value, int index)
{
    ChangeValue(value, index, DATA_MEMBER_DATA_MEMBERS);
}

} // namespace Morvek
