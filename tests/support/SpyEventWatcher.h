#pragma once

#include "scenegraph/CMorvekEventWatcher.h"

#include <vector>

namespace Morvek::Testing
{

// A watcher that records the announcements it receives. It is the process's watcher for its lifetime: made, it
// installs itself; destroyed, it puts back the watcher it replaced. A fixture that holds one observes the calls of
// its tests and leaves the process as it found it.
class SpyEventWatcher : public CMorvekEventWatcher
{
public:
    SpyEventWatcher() : m_replaced(Instance) { Instance = this; }
    ~SpyEventWatcher() override { Instance = m_replaced; }
    SpyEventWatcher(const SpyEventWatcher&) = delete;
    SpyEventWatcher& operator=(const SpyEventWatcher&) = delete;

    void DecalObjectUpdated(CMorvekDecalObject* decal_object) override { updated.push_back(decal_object); }

    // The decal objects announced, in call order.
    std::vector<CMorvekDecalObject*> updated;

private:
    CMorvekEventWatcher* m_replaced;
};

} // namespace Morvek::Testing
