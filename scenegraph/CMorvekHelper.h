#pragma once

#include "foundation/CMorvekDataMembersManager.h"
#include "foundation/CMorvekID.h"
#include "foundation/CMorvekPtr.h"
#include "foundation/MorvekExport.h"
#include "scenegraph/CMorvekBasicHelper.h"

#include <cstdint>

namespace Morvek
{

class CMorvekArchiveBase;

// One helper gizmo of a scene node: its position in the node's helper list, the node that holds it, two flags and
// its own copy of a basic helper (the shape). Counted: the node's list holds each helper through a CMorvekPtr. No
// name, no chooser, no properties; helpers are not copied.
//
// Its record is self-describing: the basic helper's class name and the description of the basic helper's record
// stand ahead of that record, so that a reader that cannot make the class steps over it.
class MORVEK_EXPORT CMorvekHelper : public CMorvekDataMembersManager
{
public:
    // Holds a copy of basic_helper made by its MakeCopy, never basic_helper itself; a default 3D point helper (see
    // CMorvekHelper3DPoint) when basic_helper is null or its copy is null or no basic helper (such a copy is freed).
    // Index -1, no owner, both flags false.
    explicit CMorvekHelper(CMorvekPtr<CMorvekBasicHelper> basic_helper);
    CMorvekHelper(const CMorvekHelper&) = delete;
    CMorvekHelper& operator=(const CMorvekHelper&) = delete;
    ~CMorvekHelper() override;

    // The position in the owner's helper list, which the node sets as it adds or reads the helper; -1 before.
    int Index() const { return m_index; }
    void SetIndex(int index) { m_index = index; }
    // The scene node that holds the helper. The reference is kept marked, so it holds no node alive.
    const CMorvekID& Owner() const { return m_owner; }
    void SetOwner(const CMorvekID& owner);
    bool FirstFlag() const { return m_firstFlag; }
    void SetFirstFlag(bool flag) { m_firstFlag = flag; }
    // Decal objects set it on the helpers of their corners and centre.
    bool LastFlag() const { return m_lastFlag; }
    void SetLastFlag(bool flag) { m_lastFlag = flag; }
    // The helper's own basic helper: changes to it change the helper. Null only after a read that failed.
    CMorvekBasicHelper* BasicHelper() const { return m_basicHelper.Get(); }

    // The record: the properties record (bool false), the index as unsigned, the owner's identifier record, the
    // first flag, the basic helper's class name, the structure description of the basic helper's record, that
    // record, the last flag. A helper left without a basic helper by a failed read takes a default 3D point helper
    // first. False at the first archive failure.
    bool WriteIntoArchive(CMorvekArchiveBase* archive) override;
    // Reads that record by the version of the file being read. From version 10030 on, a class name that
    // CreateBasicHelper cannot make is stepped over through its description and a default 3D point helper stands
    // in for it; before, such a name fails the read (the helper is left without a basic helper), and one unsigned
    // that stands before the name is dropped. Files before 10068 hold no last flag, which becomes false. False at
    // the first archive failure, keeping what was read before it.
    bool ReadFromArchive(CMorvekArchiveBase* archive) override;

private:
    std::int32_t m_index;
    CMorvekID m_owner;
    bool m_firstFlag;
    CMorvekPtr<CMorvekBasicHelper> m_basicHelper;
    bool m_lastFlag;
};

} // namespace Morvek
