#include "scenegraph/CMorvekNodeVisitor.h"

#include "document/CMorvekDocument.h"
#include "scenegraph/CMorvekSceneNode.h"
#include "scenegraph/SceneWalk.h"

#include <utility>
#include <vector>

namespace Morvek
{

CMorvekNodeVisitor::CMorvekNodeVisitor() : m_walk(nullptr) {}

CMorvekNodeVisitor::CMorvekNodeVisitor(const CMorvekNodeVisitor&) : m_walk(nullptr) {}

CMorvekNodeVisitor& CMorvekNodeVisitor::operator=(const CMorvekNodeVisitor&)
{
    return *this;
}

CMorvekNodeVisitor::~CMorvekNodeVisitor() = default;

void CMorvekNodeVisitor::Traverse(CMorvekSceneNode* node, CMorvekMatrix accumulated, CMorvekSceneNode* parent)
{
    if (node == nullptr)
    {
        return;
    }
    if (m_walk != nullptr)
    {
        Walk(node, std::move(accumulated), parent);
        return;
    }
    SceneWalk walk(node->ID().Document());
    m_walk = &walk;
    Walk(node, std::move(accumulated), parent);
    m_walk = nullptr;
}

void CMorvekNodeVisitor::Traverse(CMorvekDocument* document, CMorvekMatrix& accumulated, CMorvekSceneNode* parent)
{
    if (document == nullptr)
    {
        return;
    }
    if (m_walk != nullptr)
    {
        TraverseRoots(document, accumulated, parent);
        return;
    }
    SceneWalk walk(document);
    m_walk = &walk;
    TraverseRoots(document, accumulated, parent);
    m_walk = nullptr;
}

void CMorvekNodeVisitor::TraverseRoots(CMorvekDocument* document, const CMorvekMatrix& accumulated,
                                       CMorvekSceneNode* parent)
{
    for (CMorvekSceneNode* root : m_walk->RootsOf(document))
    {
        Traverse(root, accumulated, parent);
    }
}

void CMorvekNodeVisitor::Walk(CMorvekSceneNode* node, CMorvekMatrix accumulated, CMorvekSceneNode* parent)
{
    WalkSubtree(
        *m_walk, node, parent, std::move(accumulated),
        [this](CMorvekSceneNode* reached, CMorvekSceneNode* from, CMorvekMatrix& matrix)
        {
            ApplyLocalTransform(matrix, reached);
            if (!Apply(reached, matrix, from))
            {
                return WalkStep::Skip;
            }
            // Only a document instance has something to do after its children: its definition.
            return SceneWalk::PlacedDocument(reached) != nullptr ? WalkStep::Descend : WalkStep::DescendNoLeave;
        },
        [this](CMorvekSceneNode* reached, CMorvekMatrix& matrix, CMorvekMatrix*)
        {
            CMorvekDocument* definition = SceneWalk::PlacedDocument(reached);
            if (definition != nullptr && m_walk->Enter(definition))
            {
                Traverse(definition, matrix, reached);
                m_walk->Leave();
            }
        });
}

} // namespace Morvek
