#include "scenegraph/CMorvekEventWatcher.h"

namespace Morvek
{

namespace
{

// The library's watcher, made during constant initialisation (so that no dynamic initialiser of any file can find
// Instance null) and never destroyed (so that it outlives every static object that might announce something).
union LibraryWatcher
{
    constexpr LibraryWatcher() : watcher() {}
    ~LibraryWatcher() {}
    CMorvekEventWatcher watcher;
};

constinit LibraryWatcher g_libraryWatcher;

} // namespace

constinit CMorvekEventWatcher* CMorvekEventWatcher::Instance = &g_libraryWatcher.watcher;

CMorvekEventWatcher::~CMorvekEventWatcher() = default;

void CMorvekEventWatcher::OnTextEvent1(void* /*source*/, CMorvekString /*text*/) {}

void CMorvekEventWatcher::OnTextEvent2(void* /*source*/, CMorvekString /*text*/) {}

void CMorvekEventWatcher::DecalObjectUpdated(CMorvekDecalObject* /*decalObject*/) {}

} // namespace Morvek
