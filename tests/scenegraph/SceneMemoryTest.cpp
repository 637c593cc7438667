#include "document/CMorvekDocument.h"
#include "document/CMorvekDocumentsContainer.h"
#include "foundation/CMorvekIDCollection.h"
#include "foundation/CMorvekUUID.h"
#include "platform/system/AddressSanitizer.h"
#include "platform/system/MemoryPages.h"
#include "scenegraph/CMorvek3DObject.h"
#include "support/GroupedObjectsScene.h"

#include <gtest/gtest.h>

#ifdef MORVEK_SYSTEM_ADDRESS_SANITIZER
#include <sanitizer/allocator_interface.h>
#else
#include <malloc.h>
#endif

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace Morvek
{
namespace
{

// The bytes the heap has handed out and not had back.
std::size_t HeapBytesInUse()
{
#ifdef MORVEK_SYSTEM_ADDRESS_SANITIZER
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 heap = mallinfo2();
    return heap.uordblks + heap.hblkhd;
#endif
}

// The resident bytes once the heap's free room has gone back to the system.
std::size_t TrimmedResidentBytes()
{
#ifndef MORVEK_SYSTEM_ADDRESS_SANITIZER
    malloc_trim(0);
#endif
    return MorvekSystem::ResidentBytes();
}

void ResetDocuments()
{
    CMorvekDocumentsContainer::DocumentsContainer()->Reset(true);
}

// Run in a process of its own, whose heap nothing before it has used: exits with 0 when the memory the scene held
// went back with its reset, else tells what stayed.
[[noreturn]] void MakeAndResetInAFreshProcess()
{
    // Enough for the document's table of objects to take pages of its own rather than heap.
    constexpr std::size_t kObjectCount = 200000;
    CMorvekUUID::UseSequentialGeneration(true);
    // What the library makes once for the process (the container, the names' prefixes) is made first.
    Testing::MakeGroupedObjectsScene(1000);
    ResetDocuments();
    const std::size_t heap_before = HeapBytesInUse();
    const std::size_t resident_before = TrimmedResidentBytes();
    Testing::MakeGroupedObjectsScene(kObjectCount);
    const std::size_t heap_made = HeapBytesInUse();
    const std::size_t resident_made = MorvekSystem::ResidentBytes();
    ResetDocuments();
    const std::size_t heap_after = HeapBytesInUse();
    const std::size_t resident_after = TrimmedResidentBytes();

    // Growth is measured against what the scene took, a twentieth of it allowed for the heap's own bookkeeping; the
    // resident set, which the sanitizer's quarantine keeps full, a quarter of it for pages the heap shares.
    const auto held = [](std::size_t after, std::size_t before) { return after > before ? after - before : 0; };
    const bool heap_back = held(heap_after, heap_before) <= held(heap_made, heap_before) / 20;
    const bool resident_back = MorvekSystem::kAddressSanitizer ||
                               held(resident_after, resident_before) <= held(resident_made, resident_before) / 4;
    std::fprintf(stderr, "heap: %zu before, %zu made, %zu after; resident: %zu before, %zu made, %zu after\n",
                 heap_before, heap_made, heap_after, resident_before, resident_made, resident_after);
    if (heap_back && resident_back)
    {
        std::fprintf(stderr, "given back\n");
    }
    std::exit(heap_back && resident_back ? 0 : 1);
}

// The memory a scene of 3D objects held goes back when its documents are reset: nothing keeps it for the process.
TEST(SceneMemory, ResetGivesTheSceneMemoryBack)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(MakeAndResetInAFreshProcess(), ::testing::ExitedWithCode(0), "given back");
}

// Reads through what was freed: the sanitizer reports each read, whatever made the memory.
struct UseAfterFree
{
    const char* name;
    std::function<void()> use;
};

const UseAfterFree kUsesAfterFree[] = {
    {"a destroyed 3D object",
     []
     {
         CMorvek3DObject* object = CMorvek3DObject::Create(CMorvekDocument::Create(true));
         CMorvekEntity::Destroy(object);
         std::fprintf(stderr, "%u\n", object->ID().Index());
     }},
    {"a removed back-reference",
     []
     {
         CMorvekDocument* document = CMorvekDocument::Create(true);
         CMorvekIDCollection users;
         users.Insert(CMorvek3DObject::Create(document)->ID());
         const std::vector<const CMorvekID*> entries = users.Entries();
         users.Clear();
         std::fprintf(stderr, "%u\n", entries.front()->Index());
     }},
};

TEST(SceneMemory, TheSanitizerReportsAUseAfterFree)
{
    if (!MorvekSystem::kAddressSanitizer)
    {
        GTEST_SKIP() << "only the address sanitizer reports a use after free";
    }
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const UseAfterFree& use : kUsesAfterFree)
    {
        EXPECT_DEATH(use.use(), "heap-use-after-free") << use.name;
    }
}

} // namespace
} // namespace Morvek
