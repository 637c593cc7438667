// The font side of CMorvekDataMembersManager: the change of a property that holds a font, which the foundation
// declares and cannot define.
#include "foundation/CMorvekDataMembersManager.h"

#include "text/CMorvekFont.h"

namespace Morvek
{

void CMorvekDataMembersManager::DataMemberValueChanged(const CMorvekFont& value, int index)
{
    ChangeValue(value, index, DATA_MEMBER_FONT);
}

} // namespace Morvek
