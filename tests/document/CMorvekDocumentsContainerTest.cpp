#include "document/CMorvekDocumentsContainer.h"
#include "support/CMorvekDocumentsContainerTestAccess.h"

#include <gtest/gtest.h>

namespace Morvek
{
namespace
{

TEST(CMorvekDocumentsContainer, MadeOnFirstUseWithTheLibraryVersion)
{
    CMorvekDocumentsContainer::Terminate();
    CMorvekDocumentsContainer* container = CMorvekDocumentsContainer::DocumentsContainer();
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(CMorvekDocumentsContainer::DocumentsContainer(), container);
    EXPECT_EQ(container->Version(), 10068u);
    EXPECT_EQ(container->VersionOfLastMvkFileReadFromArchive(), 0u);
    CMorvekDocumentsContainer::Terminate();
    EXPECT_EQ(CMorvekDocumentsContainer::pDocumentsContainer, nullptr);
}

TEST(CMorvekDocumentsContainer, SetDocumentContainerReplacesTheInstance)
{
    CMorvekDocumentsContainer* bare = CMorvekDocumentsContainerTestAccess::MakeBareContainer();
    CMorvekDocumentsContainer::SetDocumentContainer(bare);
    EXPECT_EQ(CMorvekDocumentsContainer::DocumentsContainer(), bare);
    // Installing the current one changes nothing.
    CMorvekDocumentsContainer::SetDocumentContainer(bare);
    EXPECT_EQ(CMorvekDocumentsContainer::pDocumentsContainer, bare);
    {
        Testing::ScopedLastReadVersion version(10026);
        EXPECT_EQ(bare->VersionOfLastMvkFileReadFromArchive(), 10026u);
    }
    EXPECT_EQ(bare->VersionOfLastMvkFileReadFromArchive(), 0u);
    CMorvekDocumentsContainer::SetDocumentContainer(nullptr);
    EXPECT_EQ(CMorvekDocumentsContainer::pDocumentsContainer, nullptr);
}

} // namespace
} // namespace Morvek
