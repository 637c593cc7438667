// The materials a document's scene uses.
#include "document/CMorvekDocument.h"

#include "scenegraph/CMorvekDocumentInstance.h"
#include "scenegraph/ObjectsTest.h"

#include <gtest/gtest.h>

#include <set>

namespace Morvek
{
namespace
{

using Materials = std::set<CMorvekMaterial*>;

class CMorvekDocumentMaterialsTest : public ObjectsTest
{
protected:
    static Materials Listed(CMorvekDocument* document, bool exclude_deleted, bool only_used_by_objects)
    {
        std::vector<CMorvekMaterial*> materials;
        document->ListAllReferencedMaterials(materials, exclude_deleted, only_used_by_objects);
        return {materials.begin(), materials.end()};
    }
};

// The objects' materials come from every placement, hidden objects included, not from below deleted nodes;
// without only_used_by_objects every material of each document walked comes too.
TEST_F(CMorvekDocumentMaterialsTest, ReferencedMaterialsFollowTheWalk)
{
    CMorvekDocument* definition = CMorvekDocument::Create(true);
    CMorvekMaterial* placed = CMorvekMaterial::Create(definition);
    CMorvek3DObject::Create(definition)->SetMaterial(placed);
    CMorvekMaterial* unused_there = CMorvekMaterial::Create(definition);
    CMorvekTransformNode* root = Node();
    auto* instance = CMorvekDocumentInstance::Create(m_document);
    instance->SetDefinitionDocument(definition);
    instance->SetParent(root);
    CMorvekMaterial* hidden_material = Material();
    CMorvek3DObject* hidden = Object(nullptr, root);
    hidden->SetMaterial(hidden_material);
    hidden->Hide();
    CMorvekTransformNode* deleted = Node(root);
    CMorvekMaterial* below_deleted = Material();
    Object(nullptr, deleted)->SetMaterial(below_deleted);
    deleted->MarkAsDeleted(true);
    CMorvekMaterial* unused = Material();
    CMorvekMaterial* deleted_material = Material();
    Object(nullptr, root)->SetMaterial(deleted_material);
    deleted_material->MarkAsDeleted(true);

    EXPECT_EQ(Listed(m_document, false, true), (Materials{placed, hidden_material, deleted_material}));
    EXPECT_EQ(Listed(m_document, true, true), (Materials{placed, hidden_material}));
    // The material below the deleted node went with its only user.
    EXPECT_EQ(Listed(m_document, true, false), (Materials{placed, unused_there, hidden_material, unused}));
    EXPECT_EQ(Listed(m_document, false, false),
              (Materials{placed, unused_there, hidden_material, below_deleted, unused, deleted_material}));
}

// Users that are hidden or deleted do not keep a material; the default material is never touched.
TEST_F(CMorvekDocumentMaterialsTest, UnusedMaterialsAreThoseNoShownObjectUses)
{
    CMorvekMaterial* shown = Material();
    Object()->SetMaterial(shown);
    CMorvekMaterial* hidden_only = Material();
    CMorvek3DObject* hidden = Object();
    hidden->SetMaterial(hidden_only);
    hidden->Hide();
    CMorvekMaterial* unused = Material();
    m_document->DeleteUnsedMaterials();
    EXPECT_FALSE(shown->IsDeleted());
    EXPECT_TRUE(hidden_only->IsDeleted());
    EXPECT_TRUE(unused->IsDeleted());
    EXPECT_FALSE(m_document->Materials(0)->IsDeleted());
}

} // namespace
} // namespace Morvek
