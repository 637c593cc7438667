#include "scenegraph/SceneFileWrite.h"

#include "document/CMorvekDocument.h"
#include "foundation/CMorvekID.h"

namespace Morvek
{

const SceneFileWrite* SceneFileWrite::s_current = nullptr;

SceneFileWrite::SceneFileWrite(const std::vector<CMorvekDocument*>& documents) : m_outer(s_current)
{
    for (const CMorvekDocument* document : documents)
    {
        m_documents.insert(document->UUID());
    }
    s_current = this;
}

SceneFileWrite::SceneFileWrite(const CMorvekDocument& document) : m_documents{document.UUID()}, m_outer(s_current)
{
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
