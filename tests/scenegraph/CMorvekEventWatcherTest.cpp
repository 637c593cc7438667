/*
 * Checks that a library watcher is installed from the start, that its handlers accept null and
 * empty arguments, and that a spy takes its place as the current instance only until the spy goes
 * out of scope.
 */
#include "scenegraph/CMorvekEventWatcher.h"

#include "support/SpyEventWatcher.h"

#include <gtest/gtest.h>

namespace Morvek
{
namespace
{

TEST(CMorvekEventWatcher, TheLibrarysWatcherIsThereFromTheStartAndDoesNothing)
{
    CMorvekEventWatcher* library = CMorvekEventWatcher::Instance;
    ASSERT_NE(library, nullptr);
    library->OnTextEvent1(nullptr, CMorvekString(L"text"));
    library->OnTextEvent2(&library, CMorvekString());
    library->DecalObjectUpdated(nullptr);
    {
        const Testing::SpyEventWatcher spy;
        EXPECT_EQ(CMorvekEventWatcher::Instance, &spy);
        CMorvekEventWatcher::Instance->DecalObjectUpdated(nullptr);
        EXPECT_EQ(spy.updated.size(), 1u);
    }
    EXPECT_EQ(CMorvekEventWatcher::Instance, library);
}

} // namespace
} // namespace Morvek
