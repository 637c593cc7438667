#pragma once

#include "document/CMorvekDocument.h"
#include "document/CMorvekDocumentsContainer.h"
#include "foundation/CMorvekEntity.h"
#include "support/CMorvekDocumentsContainerTestAccess.h"
#include "support/FreshContainerTest.h"
#include "support/RecordChecks.h"

namespace Morvek
{

// A fresh container with one initialised document, read as files of the current version are read, and the
// record pieces that geometry-layer records begin with.
class GeometryDocumentTest : public FreshContainerTest
{
protected:
    void SetUp() override
    {
        FreshContainerTest::SetUp();
        m_document = CMorvekDocument::Create(true);
        CMorvekDocumentsContainerTestAccess::SetLastReadVersion(CMorvekDocumentsContainer::kCurrentVersion);
        // Records written from the document read back naming it, as in a file read whole.
        CMorvekDocumentsContainerTestAccess::SetReplacedUUID(m_document->UUID(), m_document->UUID());
    }

    // The identifier record of an entity of the test document.
    Testing::ArchiveTokens IDRecord(const CMorvekEntity* entity) const
    {
        return {Testing::U(entity->ID().Index()), Testing::S(m_document->UUID().ToText()),
                Testing::U(static_cast<uint32_t>(entity->EntityType()))};
    }

    // The entity part of an entity's record.
    static Testing::ArchiveTokens EntityRecord(CMorvekEntity* entity)
    {
        return Testing::WrittenTokens([&](CMorvekArchiveBase* archive)
                                      { return entity->CMorvekEntity::WriteIntoArchive(archive); });
    }

    static void Append(Testing::ArchiveTokens& tokens, const Testing::ArchiveTokens& more)
    {
        tokens.insert(tokens.end(), more.begin(), more.end());
    }

    CMorvekDocument* m_document = nullptr;
};

} // namespace Morvek
