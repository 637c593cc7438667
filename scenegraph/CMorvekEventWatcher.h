#pragma once

#include "foundation/CMorvekString.h"
#include "foundation/MorvekExport.h"

namespace Morvek
{

class CMorvekDecalObject;

// The one process-wide object through which scene objects announce changes, called synchronously on the caller's
// thread. The library's own watcher does nothing with any announcement; an application that wants them puts a
// watcher of its own class into Instance.
class MORVEK_EXPORT CMorvekEventWatcher
{
public:
    // The watcher announcements go to. Set to the library's watcher before any code of the library runs (it is
    // constant-initialised), which is never freed; the application may point it at its own watcher, which it then
    // keeps alive while the pointer names it. Never null unless the application makes it so.
    static CMorvekEventWatcher* Instance;

    constexpr CMorvekEventWatcher() = default;
    virtual ~CMorvekEventWatcher();

    // Not announced by the library; kept for the application. The first argument is the application's own and is
    // not looked at. Nothing in the library's watcher.
    virtual void OnTextEvent1(void* source, CMorvekString text);
    virtual void OnTextEvent2(void* source, CMorvekString text);
    // A decal object's corner or centre was placed by a call that asked for the announcement. Nothing in the
    // library's watcher.
    virtual void DecalObjectUpdated(CMorvekDecalObject* decal_object);
};

} // namespace Morvek
