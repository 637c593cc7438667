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
    SettleEntries({documents.begin(), documents.end()});
    s_current = this;
}

SceneFileWrite::SceneFileWrite(const CMorvekDocument& document) : m_documents{document.UUID()}, m_outer(s_current)
{
    SettleEntries({&document});
    s_current = this;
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

} // namespace Morvek
