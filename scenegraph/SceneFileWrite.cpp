/*
 * Keeps a stack of scopes, linked through m_outer, whose top s_current tells which documents the
 * file being written holds. Each constructor records the document identifiers, settles the nodes'
 * entries, makes itself current and then collects the placements to leave out; the static queries
 * read that state. Scopes must end in the reverse order of their making, since the destructor
 * simply restores the outer one.
 */
#include "scenegraph/SceneFileWrite.h"

#include "document/CMorvekDocument.h"
#include "foundation/CMorvekID.h"
#include "scenegraph/CMorvekSceneNode.h"
#include "scenegraph/DocumentScene.h"

namespace Morvek
{

const SceneFileWrite* SceneFileWrite::s_current = nullptr;

namespace
{

void SettleEntries(const std::vector<const CMorvekDocument*>& documents)
{
    std::vector<CMorvekSceneNode*> nodes;
    for (const CMorvekDocument* document : documents)
    {
        // Instances are not followed, so nodes of documents outside the list are not gathered.
        DocumentScene::ListAllSceneNodes(document, nodes, false);
    }
    CMorvekSceneNode::SettleEntriesForWrite(nodes);
}

} // namespace

SceneFileWrite::SceneFileWrite(const std::vector<CMorvekDocument*>& documents) : m_outer(s_current)
{
    for (const CMorvekDocument* document : documents)
    {
        m_documents.insert(document->UUID());
    }
    const std::vector<const CMorvekDocument*> written(documents.begin(), documents.end());
    SettleEntries(written);
    // The scope becomes current before the search, so that any question put to Holds during it is
    // answered for this file.
    s_current = this;
    FindPlacementsLeftOut(written);
}

SceneFileWrite::SceneFileWrite(const CMorvekDocument& document) : m_documents{document.UUID()}, m_outer(s_current)
{
    SettleEntries({&document});
    s_current = this;
    const CMorvekDocument* const written[] = {&document};
    FindPlacementsLeftOut(written);
}

SceneFileWrite::~SceneFileWrite()
{
    s_current = m_outer;
}

bool SceneFileWrite::Holds(const CMorvekID& id, const CMorvekUUID& writer_document)
{
    const CMorvekUUID& document = id.DocumentUUID();
    return s_current == nullptr || document == writer_document || s_current->m_documents.contains(document);
}

bool SceneFileWrite::LeavesOutPlacementOf(const CMorvekDocumentInstance& instance)
{
    return s_current != nullptr && !s_current->m_placementsLeftOut.empty() &&
           s_current->m_placementsLeftOut.contains(&instance);
}

void SceneFileWrite::FindPlacementsLeftOut(std::span<const CMorvekDocument* const> documents)
{
    for (const CMorvekDocumentInstance* instance : DocumentScene::PlacementsClosingRings(
             documents, [](const CMorvekSceneNode& node) { return node.ParentInFile(); }))
    {
        m_placementsLeftOut.insert(instance);
    }
}

} // namespace Morvek
