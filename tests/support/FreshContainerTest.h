#pragma once

#include "document/CMorvekDocumentsContainer.h"
#include "foundation/CMorvekUUID.h"

#include <gtest/gtest.h>

namespace Morvek
{

// A fixture for tests that use the documents container: every test starts without a container and with UUIDs
// that are generated in increasing order, and ends by deleting every document the test left behind.
class FreshContainerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CMorvekUUID::UseSequentialGeneration(true);
        CMorvekDocumentsContainer::Terminate();
    }

    void TearDown() override
    {
        if (CMorvekDocumentsContainer::pDocumentsContainer != nullptr)
        {
            CMorvekDocumentsContainer::pDocumentsContainer->Reset(true);
        }
        CMorvekDocumentsContainer::Terminate();
    }

    static CMorvekDocumentsContainer* Container() { return CMorvekDocumentsContainer::DocumentsContainer(); }
};

} // namespace Morvek
