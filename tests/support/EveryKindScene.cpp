/*
 * Builds a scene of two documents in fixed steps, the placed one first because the placing one
 * needs it as an instance's definition. Within the placing document the order also follows need:
 * the root comes before its children, the material before the box and the characters that use it,
 * and the style before the string. A refused creation that goes through the null check throws and
 * stops the build. The object keeps plain pointers and destroys neither document, so they stay
 * behind when it goes, as do documents made before a throw.
 */
#include "support/EveryKindScene.h"

#include "appearance/CMorvekBasicGeneralMaterial.h"
#include "appearance/CMorvekBasicLight.h"
#include "appearance/CMorvekDecal.h"
#include "appearance/CMorvekDecalObject.h"
#include "appearance/CMorvekImage.h"
#include "appearance/CMorvekLight.h"
#include "appearance/CMorvekLightSource.h"
#include "appearance/CMorvekMaterial.h"
#include "appearance/CMorvekMaterialGroup.h"
#include "document/CMorvekDocument.h"
#include "document/CMorvekDocumentsContainer.h"
#include "foundation/CMorvekTransform.h"
#include "geometry/CMorvekGeometry.h"
#include "geometry/CMorvekTextureCoordinatesTable.h"
#include "scenegraph/CMorvek3DObject.h"
#include "scenegraph/CMorvekBSpline.h"
#include "scenegraph/CMorvekBasicHelper.h"
#include "scenegraph/CMorvekDocumentInstance.h"
#include "scenegraph/CMorvekSectionPlane.h"
#include "scenegraph/CMorvekTransformNode.h"
#include "support/CMorvekDocumentsContainerTestAccess.h"
#include "support/TestTextGenerator.h"
#include "support/TokenArchive.h"
#include "text/CMorvekString3D.h"
#include "text/CMorvekString3DInfo.h"
#include "viewing/CMorvekCamera.h"

#include <stdexcept>

namespace Morvek::Testing
{

namespace
{

// The builder runs outside any test body, so a step the library refuses throws rather than asserting.
template <class T> T* Made(T* entity, const char* what)
{
    // Passing the pointer through lets a creation and its first call share one expression without
    // a null being dereferenced.
    if (entity == nullptr)
    {
        throw std::runtime_error(std::string("the scene could not make ") + what);
    }
    return entity;
}

} // namespace

EveryKindScene::EveryKindScene()
{
    m_placed = Made(CMorvekDocument::Create(true), "the placed document");
    Made(CMorvekTransformNode::Create(m_placed), "a node")->SetName(L"inside the placed document");
    m_placing = Made(CMorvekDocument::Create(true), "the placing document");
    BuildPlacing();
}

void EveryKindScene::BuildPlacing()
{
    CMorvekDocument* document = m_placing;

    CMorvekTransformNode* root = Made(CMorvekTransformNode::Create(document), "the root");
    root->SetName(L"root");
    // The pivot's translation (0, 0, 1) differs from the local transform's (1, 2, 3), so a mix-up
    // of the two shows.
    root->SetPivoteTransform(CMorvekMatrix::CreateTranslation(0, 0, 1));
    CMorvekTransform* transform = Made(CMorvekTransform::Create(document), "a transform");
    transform->LoadMatrix(CMorvekMatrix::CreateTranslation(1, 2, 3));
    root->SetLocalTransform(transform);
    root->AddNewHelper(CMorvekPtr<CMorvekBasicHelper>(CMorvekBasicHelper::CreateBasicHelper(L"CMorvekHelperArrow")));
    // Creating a node and destroying it at once leaves a null slot between the root and the node
    // made next.
    CMorvekEntity::Destroy(CMorvekTransformNode::Create(document));
    CMorvekTransformNode* deleted = Made(CMorvekTransformNode::Create(document), "a node");
    deleted->SetParent(root);
    // Marked rather than destroyed, so the node still exists under the root.
    deleted->MarkAsDeleted(true);

    CMorvekMaterialGroup* group = Made(CMorvekMaterialGroup::Create(document), "a group");
    group->SetName(L"group");
    CMorvekMaterial* material = Made(CMorvekMaterial::Create(document), "a material");
    material->SetName(L"red");
    material->SetGroup(group);
    // A material whose basic material is of another kind gives null here and keeps the colour it
    // has; the build goes on.
    if (CMorvekBasicGeneralMaterial* general = material->BasicMaterialAsGeneralMaterial())
    {
        general->SetDiffuse(1, 0, 0, 1);
    }
    // Leaves a null slot among the materials, between the red one and the hidden one.
    CMorvekEntity::Destroy(CMorvekMaterial::Create(document));
    CMorvekMaterial* hidden = Made(CMorvekMaterial::Create(document), "a material");
    hidden->SetGroup(group);
    hidden->MarkAsHidden(true);

    // The box makes the vertex, normal and polygon tables; its object carries texture coordinates and a decal.
    CMorvekGeometry* box = Made(CMorvekGeometry::CreateBox(document), "a box");
    // The table starts out apart from the box, is filled using the box's bounding box and is then
    // given to the object, not to the geometry.
    CMorvekTextureCoordinatesTable* coordinates =
        Made(CMorvekTextureCoordinatesTable::Create(document, true), "texture coordinates");
    box->CreateTextureCoordinatesPlane(coordinates, box->BoundingBox(), nullptr, CMorvek3DVertex(0, 0, 1),
                                       CMorvek3DVertex(1, 0, 0));
    CMorvek3DObject* object = Made(CMorvek3DObject::Create(document), "an object");
    object->SetName(L"box");
    object->SetParent(root);
    object->SetGeometry(box);
    object->SetMaterial(material);
    object->SetTextureCoordinatesTable(coordinates, TextureDiffuse);
    CMorvekDecal* decal = Made(CMorvekDecal::Create(document), "a decal");
    decal->SetAspectRatio(2);
    object->SetDecal(decal, 0);

    CMorvekImage* active_image = Made(CMorvekImage::Create(document), "an image");
    active_image->SetWidth(640);
    active_image->SetHeight(480);
    Made(CMorvekImage::Create(document), "an image")->SetWidth(32);
    // Chosen after the second image is made, so the active image is the 640 x 480 one and not the
    // latest. The cameras below follow the same order.
    document->SetActiveImage(active_image);
    CMorvekCamera* active_camera = Made(CMorvekCamera::Create(document), "a camera");
    active_camera->SetFOV(30);
    active_camera->SetDOF(true, 4, 2.8);
    Made(CMorvekCamera::Create(document), "a camera")->ShowTopView();
    document->SetActiveCamera(active_camera);

    CMorvekDocumentInstance* instance = Made(CMorvekDocumentInstance::Create(document), "an instance");
    instance->SetDefinitionDocument(m_placed);
    instance->SetParent(root);

    CMorvekLight* light = Made(CMorvekLight::Create(document, L"CMorvekBasicSpotLight"), "a light");
    light->BasicLight()->SetLightPower(3.5);
    light->BasicLight()->SetLinearAttenuation(0.25);
    CMorvekLightSource* source = Made(CMorvekLightSource::Create(document, true), "a light source");
    source->SetLight(light);
    source->SetParent(root);

    CMorvekBSpline* spline = Made(CMorvekBSpline::Create(document), "a spline");
    spline->SetControlPoints({CMorvekNormal(CMorvek3DVertex(0, 0, 0), CMorvek3DVertex(0, 0, 1)),
                              CMorvekNormal(CMorvek3DVertex(1, 2, 0), CMorvek3DVertex(0, 0, 1)),
                              CMorvekNormal(CMorvek3DVertex(3, 1, 1), CMorvek3DVertex(0, 1, 0))});
    spline->SetClosed(true);
    spline->SetParent(root);

    CMorvekString3DInfo* style = Made(CMorvekString3DInfo::Create(document), "a style");
    style->SetDepth(0.5);
    style->SetAspectRatio(1.5);
    CMorvekString3D* string = Made(CMorvekString3D::Create(document), "a string");
    string->SetParent(root);
    string->SetString3DInfo(style);
    string->SetString(L"Ab");
    {
        // The generator lives only inside these braces, so the characters are made here, once the
        // string has its style and text.
        const TestTextGenerator generator(document);
        if (!string->RegenerateChars3D(material))
        {
            throw std::runtime_error("the scene could not make the characters");
        }
    }

    Made(CMorvekSectionPlane::Create(document), "a section plane")->SetParent(root);

    auto* decal_object = new CMorvekDecalObject();
    // Until the document stores it, the object belongs to this code, so a refusal has to delete it
    // before throwing.
    if (!decal_object->Store(document))
    {
        delete decal_object;
        throw std::runtime_error("the scene could not store a decal object");
    }
    decal_object->SetParent(root);
    // The corners lie at x = 0, 1, 2 and 3 on the line y = 1; the centre's x of 1.5 is midway
    // between the first and the last.
    for (int k = 0; k < 4; ++k)
    {
        decal_object->SetCornerPoint(CMorvek3DVertex(k, 1, 0), CMorvek3DVertex(0, 0, 1), k, false, true);
    }
    decal_object->SetCenterPoint(CMorvek3DVertex(1.5, 1, 0), CMorvek3DVertex(0, 1, 0), false, true);
    decal_object->SetExtent(2.5);
    // A decal object read from a file is placed whole and no longer fresh, which its helpers record: this one is
    // given that state the same way, so that a file gives it back as it is. Every UUID read is renewed, in a file
    // or not: its document's is kept as it is.
    const ScopedLastReadVersion current(CMorvekDocumentsContainer::kCurrentVersion);
    CMorvekDocumentsContainerTestAccess::SetReplacedUUID(document->UUID(), document->UUID());
    // The record is written to one archive and read from a second one that starts with its tokens.
    TokenArchive own_record;
    if (!decal_object->WriteIntoArchive(&own_record))
    {
        throw std::runtime_error("the scene could not write its decal object's record");
    }
    TokenArchive reading(own_record.Tokens());
    // A read that answers true but leaves tokens over is refused too, since the object would then
    // not have taken in its whole record.
    if (!decal_object->ReadFromArchive(&reading) || !reading.AllRead())
    {
        throw std::runtime_error("the scene could not read its decal object's record");
    }
}

} // namespace Morvek::Testing
