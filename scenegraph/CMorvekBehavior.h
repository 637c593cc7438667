#pragma once

#include "foundation/CMorvekID.h"
#include "foundation/CMorvekPtr.h"
#include "foundation/CMorvekReferenced.h"
#include "foundation/MorvekExport.h"

#include <map>

namespace Morvek
{

class CMorvekArchiveBase;
class CMorvekBehavior;
class CMorvekSceneNode;

// A node's behaviours: each held once, by a counted reference, in the order of the objects' addresses (so the
// order, and the order of the records, differs from run to run).
using CMorvekBehaviorSet = std::map<CMorvekBehavior*, CMorvekPtr<CMorvekBehavior>>;

// An object of the application's own class attached to scene nodes (CMorvekSceneNode::AddBehavior). Counted: each
// node that holds it holds one reference. The library keeps, writes and reads behaviours and defines none; a
// behaviour is stored as its type number, the structure description of its record and its record, and made again
// from the type number by CMorvekBehaviorFactory::Instance when a file is read.
class MORVEK_EXPORT CMorvekBehavior : public CMorvekReferenced
{
public:
    ~CMorvekBehavior() override;

    // The number CMorvekBehaviorFactory::Create takes to make this class again.
    virtual unsigned BehaviorTypeID() = 0;
    // The behaviour's own record, through the archive's operations only; false stops the caller. It runs twice
    // per write, once on a describing archive whose operations all answer true and once on the real one, and must
    // pass the same sequence both times.
    virtual bool WriteIntoArchive(CMorvekArchiveBase* archive) = 0;
    // Reads what WriteIntoArchive writes; false stops the caller.
    virtual bool ReadFromArchive(CMorvekArchiveBase* archive) = 0;

    // Attaches the behaviour to the node (null detaches it): the node field names the node from then on.
    void SetSceneNode(CMorvekSceneNode* node);
    // The node the behaviour is attached to; null when detached or when that node is gone.
    CMorvekSceneNode* SceneNode() const;
    // The node field: the null reference when detached. It is kept marked, so it holds no node alive.
    const CMorvekID& SceneNodeID() const { return m_node; }

    // The behaviour list record: the number of behaviours, then for each its type number, the structure
    // description of its record and the record. False at the first failure (of the archive, or of a behaviour's
    // writer on either run).
    static bool WriteBehaviorsIntoArchive(const CMorvekBehaviorSet& behaviors, CMorvekArchiveBase* archive);
    // Empties the set (each member loses the set's reference), then reads that record by the version of the file
    // being read, each behaviour made by CMorvekBehaviorFactory::Instance (the library's factory, made now when the
    // pointer is null). From version 10030 on, an entry whose type number the factory does not make is stepped
    // over through its description; before, each entry holds one unsigned (dropped) in place of the description,
    // and such an entry fails the read. False at the first failure; the behaviours read before it stay in the set,
    // and a behaviour whose own record failed is freed.
    static bool ReadBehaviorsFromArchive(CMorvekBehaviorSet& behaviors, CMorvekArchiveBase* archive);

protected:
    CMorvekBehavior();
    // The copy is detached and unreferenced.
    CMorvekBehavior(const CMorvekBehavior& other);
    // Keeps the target's node and count.
    CMorvekBehavior& operator=(const CMorvekBehavior& other);

private:
    CMorvekID m_node;
};

} // namespace Morvek
