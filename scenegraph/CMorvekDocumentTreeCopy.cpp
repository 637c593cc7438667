// The document's tree copy, resources copy and unit baking, over its root nodes.
#include "document/CMorvekDocument.h"

#include "foundation/CMorvekTransform.h"
#include "scenegraph/CMorvekSceneNode.h"
#include "scenegraph/CMorvekTransformNode.h"

#include <algorithm>

namespace Morvek
{

CMorvekDocument* CMorvekDocument::CreateTreeCopy(bool new_pass)
{
    CMorvekDocument* copy = Create(true);
    std::vector<CMorvekSceneNode*> roots;
    ListRootSceneNodes(roots);
    if (new_pass)
    {
        CMorvekSceneNode::StartTreeCopyPass();
    }
    // The characters are re-pointed once every root is in, so that a character and its string may lie under
    // different roots, and each copied root once: the first root does not start the pass on its own.
    std::vector<CMorvekSceneNode*> copied_roots;
    for (CMorvekSceneNode* root : roots)
    {
        CMorvekSceneNode* root_copy = root->IsDeleted() ? nullptr : root->CreateTreeCopy(copy, nullptr, false);
        if (root_copy != nullptr)
        {
            copied_roots.push_back(root_copy);
        }
    }
    for (CMorvekSceneNode* root_copy : copied_roots)
    {
        CMorvekSceneNode::ChangeCopiedCharactersOwners(root_copy);
    }
    return copy;
}

bool CMorvekDocument::CreateReferencedResourcesCopy(CMorvekDocument* target, unsigned int kinds, bool new_pass)
{
    std::vector<CMorvekSceneNode*> roots;
    ListRootSceneNodes(roots);
    if (roots.empty())
    {
        return true;
    }
    if (!roots.front()->CreateReferencedResourcesCopy(target, kinds, new_pass))
    {
        return false;
    }
    for (auto root = roots.begin() + 1; root != roots.end(); ++root)
    {
        (*root)->CreateReferencedResourcesCopy(target, kinds, false);
    }
    return true;
}

void CMorvekDocument::ApplyUnitToDocument()
{
    if (m_lengthUnit.LengthUnitScaleApplied())
    {
        return;
    }
    const CMorvekMatrix scale = m_lengthUnit.ToDefaultUnit();
    if (!scale.IsIdentity())
    {
        // Listed before a carrier is made, which would be a root itself.
        std::vector<CMorvekSceneNode*> roots;
        ListRootSceneNodes(roots);
        if (roots.empty())
        {
            return;
        }
        CMorvekSceneNode* carrier = roots.size() == 1 ? dynamic_cast<CMorvekTransformNode*>(roots.front()) : nullptr;
        if (carrier == nullptr)
        {
            carrier = CMorvekTransformNode::Create(this);
            for (CMorvekSceneNode* root : roots)
            {
                root->SetParent(carrier);
            }
        }
        CMorvekTransform* transform = carrier->LocalTransform();
        std::vector<CMorvekSceneNode*> users;
        if (transform != nullptr)
        {
            transform->ListSceneNodesReferencingThisTransform(users, false);
        }
        const bool shared = transform != nullptr && (transform->ReferenceCount() > 1 ||
                                                     std::any_of(users.begin(), users.end(),
                                                                 [&](const auto* user) { return user != carrier; }));
        // A transform other nodes use too (a tree copy shares its source's) is not scaled for them: the carrier
        // takes a copy of its own.
        if (transform == nullptr || shared)
        {
            transform = transform == nullptr ? CMorvekTransform::Create(this) : transform->CreateCopy(this);
            if (transform == nullptr)
            {
                return;
            }
            carrier->SetLocalTransform(transform);
        }
        transform->LoadMatrix(scale * transform->Matrix());
    }
    m_lengthUnit.SetLengthUnitScaleApplied(true);
}

} // namespace Morvek
