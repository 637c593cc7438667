// The top of scene files: the documents the container writes, and the read that adds a file's documents to the
// container under fresh UUIDs and resolves every identifier once the whole file is in.

#include "document/CMorvekDocumentsContainer.h"

#include "document/CMorvekDocument.h"
#include "foundation/CMorvekArchiveBase.h"
#include "operations/SceneFileRead.h"
#include "scenegraph/CMorvekSceneNode.h"
#include "scenegraph/DocumentScene.h"
#include "scenegraph/SceneFileWrite.h"
#include "text/CMorvekString3D.h"
#include "text/CMorvekString3DInfo.h"

#include <set>
#include <vector>

namespace Morvek
{

namespace
{

// Files before 10015 do not list a style's strings in the style; files before 10009 keep each string's style in
// the string itself.
constexpr uint32_t kVersionListingStylesStrings = 10015;
constexpr uint32_t kVersionWithStylesOfTheirOwn = 10009;

} // namespace

bool CMorvekDocumentsContainer::WriteIntoArchive(CMorvekArchiveBase* archive) const
{
    std::vector<CMorvekDocument*> documents;
    ListDocuments(documents);
    const SceneFileWrite file(documents);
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
    bool read = false;
    {
        const SceneFileRead file;
        read = PerformReadFromArchive(archive);
    }
    // Also after a failed read: what was read is in the container and is used as it is. A file keeps each
    // parent reference apart from the children lists, and each document's placing instances apart from what the
    // instances place, so what it holds need not form trees, nor its placements: that is cut, and the read
    // answers false for it.
    std::vector<CMorvekDocument*> documents;
    std::vector<CMorvekSceneNode*> nodes;
    for (const auto& [stored, renewed] : m_replacedUUIDs)
    {
        if (CMorvekDocument* document = At(renewed))
        {
            documents.push_back(document);
            document->ListAllSceneNodes(nodes, false);
        }
    }
    const bool cut = CMorvekSceneNode::CutToTrees(nodes);
    const bool placements_cut = DocumentScene::CutPlacementsToTrees(documents);
    FixOlderVersions();
    return read && !cut && !placements_cut;
}

void CMorvekDocumentsContainer::FixOlderVersions()
{
    if (m_lastReadVersion >= kVersionListingStylesStrings)
    {
        return;
    }
    for (const auto& [uuid, document] : m_documents)
    {
        for (unsigned index = 1; index < document->TableSize(ENTITY_STRING_3D); ++index)
        {
            auto* string = dynamic_cast<CMorvekString3D*>(document->String3D(index));
            if (string == nullptr)
            {
                continue;
            }
            if (m_lastReadVersion < kVersionWithStylesOfTheirOwn)
            {
                string->AdoptInlineStyle();
            }
            if (CMorvekString3DInfo* style = string->String3DInfo())
            {
                style->AddString3DToStrings3DReferencingThisString3DInfo(string);
            }
        }
    }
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
        FileDocument(*document);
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
