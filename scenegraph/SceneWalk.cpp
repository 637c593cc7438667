/*
 * Tracks one walk as a stack of placements, the top one current. Visit separates nodes by that
 * placement's serial, while root lists are kept per document and shared by its placements. Each
 * successful Enter needs its Leave, or the document's onPath count stays raised and later entries
 * are refused.
 */
#include "scenegraph/SceneWalk.h"

#include "document/CMorvekDocument.h"
#include "foundation/DestructionWatch.h"
#include "scenegraph/DocumentScene.h"

#include <cstdint>

namespace Morvek
{

SceneWalk::SceneWalk(const CMorvekDocument* document) : m_placements(0)
{
    DestructionWatch::Open();
    Met* met = document != nullptr ? &m_met[document] : nullptr;
    if (met != nullptr)
    {
        ++met->onPath;
    }
    m_path.push_back(Placement{document, met, 0, nullptr});
}

SceneWalk::~SceneWalk()
{
    DestructionWatch::Close();
}

bool SceneWalk::Visit(const CMorvekSceneNode* node)
{
    if (node == nullptr)
    {
        return false;
    }
    Placement& current = m_path.back();
    if (current.first == nullptr)
    {
        current.first = node;
        return true;
    }
    // The first node is never inserted, so it is compared here.
    return current.first != node && m_reached.Insert(node, current.serial);
}

bool SceneWalk::Enter(const CMorvekDocument* document, bool even_on_path)
{
    if (document == nullptr)
    {
        return false;
    }
    Met& met = m_met[document];
    if (met.onPath > 0 && !even_on_path)
    {
        return false;
    }
    ++met.onPath;
    // The start has serial 0, the first entry 1; serials are not reused after Leave, so old
    // reached nodes need no removal.
    m_path.push_back(Placement{document, &met, ++m_placements, nullptr});
    return true;
}

void SceneWalk::Leave()
{
    // The start's placement stays, as Visit needs a top and its met may be null.
    if (m_path.size() > 1)
    {
        --m_path.back().met->onPath;
        m_path.pop_back();
    }
}

SceneWalk::Roots SceneWalk::RootsOf(const CMorvekDocument* document)
{
    // A placement's roots are asked for as it is entered.
    const Placement& current = m_path.back();
    Met& met = current.document == document && document != nullptr ? *current.met : m_met[document];
    if (!met.listed || met.rootsListed != DestructionWatch::Serial())
    {
        // A listing made before a destruction stays where it is, for the placements that walk it still.
        met.listed = true;
        met.rootsListed = DestructionWatch::Serial();
        m_listed.clear();
        DocumentScene::ListRoots(document, m_listed);
        // With 3 roots already held and 2 listed, first is 3 and count 2.
        met.rootsFirst = m_roots.size();
        met.rootsCount = m_listed.size();
        m_roots.insert(m_roots.end(), m_listed.begin(), m_listed.end());
    }
    return Roots{met.rootsFirst, met.rootsCount, met.rootsListed};
}

} // namespace Morvek
