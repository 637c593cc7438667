#include "document/CMorvekDocument.h"
#include "document/CMorvekDocumentsContainer.h"
#include "foundation/CMorvekIDCollection.h"
#include "foundation/CMorvekUUID.h"
#include "geometry/CMorvekGeometry.h"
#include "geometry/GeometryBuilder.h"
#include "platform/system/AddressSanitizer.h"
#include "platform/system/MemoryPages.h"
#include "scenegraph/CMorvek3DObject.h"
#include "support/GroupedObjectsScene.h"
#include "support/HeapBytes.h"

#include <gtest/gtest.h>

#ifndef MORVEK_SYSTEM_ADDRESS_SANITIZER
#include <malloc.h>
#endif

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <numbers>
#include <vector>

namespace Morvek
{
namespace
{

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

// A grid of n by n squares, each in two triangles, on a wavy surface, so that a split by angle has corners to split.
CMorvekGeometry* WavyGrid(CMorvekDocument* document, int n)
{
    std::vector<Testing::Point> vertices;
    for (int row = 0; row <= n; ++row)
    {
        for (int column = 0; column <= n; ++column)
        {
            vertices.push_back({double(column), double(row), double((row * 7 + column * 3) % 5)});
        }
    }
    std::vector<std::vector<int>> triangles;
    for (int row = 0; row < n; ++row)
    {
        for (int column = 0; column < n; ++column)
        {
            const int corner = row * (n + 1) + column;
            triangles.push_back({corner, corner + 1, corner + n + 2});
            triangles.push_back({corner, corner + n + 2, corner + n + 1});
        }
    }
    return Testing::BuildGeometry(document, vertices, triangles);
}

// What a scene does with memory, once at a small size and once at its size.
struct SceneUse
{
    const char* name;
    std::function<void(bool small)> use;
};

const SceneUse kSceneUses[] = {
    // Enough objects for the document's table of objects to take pages of its own rather than heap.
    {"3D objects with their children lists and sets of users",
     [](bool small) { Testing::MakeGroupedObjectsScene(small ? 1000 : 200000); }},
    {"a mesh's smooth normals, split normals and connected faces",
     [](bool small)
     {
         CMorvekGeometry* geometry = WavyGrid(CMorvekDocument::Create(true), small ? 10 : 300);
         geometry->GenerateNormals(true, false, 0.0);
         geometry->GenerateNormals(true, true, std::numbers::pi / 6);
         std::vector<std::vector<int>> groups;
         geometry->ComputeConnectedFaces(groups, false, 0);
     }},
};

// Run in a process of its own, whose heap nothing before it has used: exits with 0 when the memory the use held
// went back with the reset of its documents, else tells what stayed.
[[noreturn]] void UseAndResetInAFreshProcess(const SceneUse& scene)
{
    CMorvekUUID::UseSequentialGeneration(true);
    // What the library makes once for the process (the container, the names' prefixes) is made first.
    scene.use(true);
    ResetDocuments();
    const std::size_t heap_before = Testing::HeapBytesInUse();
    const std::size_t resident_before = TrimmedResidentBytes();
    scene.use(false);
    const std::size_t heap_made = Testing::HeapBytesInUse();
    const std::size_t resident_made = MorvekSystem::ResidentBytes();
    ResetDocuments();
    const std::size_t heap_after = Testing::HeapBytesInUse();
    const std::size_t resident_after = TrimmedResidentBytes();

    // Growth is measured against what the use took, a twentieth of it allowed for the heap's own bookkeeping; the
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

// The memory a scene held goes back when its documents are reset: nothing keeps it for the process.
TEST(SceneMemory, ResetGivesTheSceneMemoryBack)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const SceneUse& scene : kSceneUses)
    {
        EXPECT_EXIT(UseAndResetInAFreshProcess(scene), ::testing::ExitedWithCode(0), "given back") << scene.name;
    }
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
    // Elements made after one went back would take its memory from a room that hands freed memory out again.
    {"a back-reference removed from among others, with more added after it",
     []
     {
         CMorvekDocument* document = CMorvekDocument::Create(true);
         CMorvekIDCollection users;
         for (int k = 0; k < 6; ++k)
         {
             users.Insert(CMorvek3DObject::Create(document)->ID());
         }
         const CMorvekID* removed = users.Entries()[3];
         users.Remove(CMorvekID(*removed));
         for (int k = 0; k < 6; ++k)
         {
             users.Insert(CMorvek3DObject::Create(document)->ID());
         }
         std::fprintf(stderr, "%u\n", removed->Index());
     }},
};

TEST(SceneMemory, TheSanitizerReportsAUseAfterFree)
{
    if (!MorvekSystem::kAddressSanitizer)
    {
        GTEST_SKIP() << "only the address sanitizer reports a use after free";
    }
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Where the undefined-behaviour sanitizer checks the dynamic type of every member call (clang's), it meets the
    // freed object before the address sanitizer does, and reports what it finds there as no object's vptr.
    for (const UseAfterFree& use : kUsesAfterFree)
    {
        EXPECT_DEATH(use.use(), "heap-use-after-free|object has invalid vptr") << use.name;
    }
}

} // namespace
} // namespace Morvek
