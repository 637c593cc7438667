// The top of scene files: the documents the container writes, and the read that adds a file's documents to the
// container under fresh UUIDs and resolves every identifier once the whole file is in.

#include "document/CMorvekDocumentsContainer.h"

#include "appearance/CMorvekMaterialGroup.h"
#include "document/CMorvekDocument.h"
#include "foundation/CMorvekArchiveBase.h"
#include "foundation/CMorvekID.h"

#include <set>

namespace Morvek
{

namespace
{

// Turns identifier registration on for the read and off on every way out of it, exceptions included: left on,
// every identifier made afterwards would register for a resolution that never comes.
class ReadingFileScope
{
public:
    ReadingFileScope()
    {
        CMorvekID::SetReadingMvkFile(true);
        CMorvekMaterialGroup::ForgetGroupNamesRead();
    }
    ReadingFileScope(const ReadingFileScope&) = delete;
    ReadingFileScope& operator=(const ReadingFileScope&) = delete;
    ~ReadingFileScope()
    {
        CMorvekID::SetReadingMvkFile(false);
        CMorvekMaterialGroup::ForgetGroupNamesRead();
    }
};

} // namespace

bool CMorvekDocumentsContainer::WriteIntoArchive(CMorvekArchiveBase* archive) const
{
    std::vector<CMorvekDocument*> documents;
    ListDocuments(documents);
    if (!archive->WriteUnsigned(m_version) || !archive->WriteUnsigned(static_cast<uint32_t>(documents.size())))
    {
        return false;
    }
    for (const CMorvekDocument* document : documents)
    {
        if (!document->UUID().WriteIntoArchive(archive) || !document->WriteIntoArchive(archive))
        {
            return false;
        }
    }
    return m_activeUUID.WriteIntoArchive(archive);
}

bool CMorvekDocumentsContainer::ReadFromArchive(CMorvekArchiveBase* archive)
{
    const ReadingFileScope scope;
    return PerformReadFromArchive(archive);
}

bool CMorvekDocumentsContainer::PerformReadFromArchive(CMorvekArchiveBase* archive)
{
    m_replacedUUIDs.clear();
    uint32_t version = 0;
    if (!archive->ReadUnsigned(version))
    {
        return false;
    }
    m_lastReadVersion = version;
    if (version > kCurrentVersion)
    {
        return false;
    }
    uint32_t count = 0;
    if (!archive->ReadUnsigned(count))
    {
        return false;
    }
    std::set<CMorvekUUID> read_here;
    for (uint32_t i = 0; i < count; ++i)
    {
        // The stored UUID comes first, so that the document is made under its renewal: it is filed and active
        // while its tables are read, and its defaults name it.
        CMorvekUUID uuid;
        if (!uuid.ReadFromArchive(archive))
        {
            return false;
        }
        // A renewal is fresh, so only the same stored UUID twice, or a nil one, could be filed already; such a
        // file would have two documents share one place.
        if (!uuid.IsValid() || !read_here.insert(uuid).second || m_documents.contains(uuid))
        {
            return false;
        }
        auto* document = new CMorvekDocument();
        document->SetUUID(uuid);
        m_documents.emplace(uuid, document);
        m_activeUUID = uuid;
        document->Initialize();
        if (!document->ReadFromArchive(archive))
        {
            return false;
        }
    }
    CMorvekUUID active;
    if (!active.ReadFromArchive(archive))
    {
        return false;
    }
    m_activeUUID = active;
    return true;
}

} // namespace Morvek
