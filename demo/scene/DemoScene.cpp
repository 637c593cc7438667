/*
 * Builds a small document through the scene classes and turns a document into lines of text that
 * can be compared. Build makes each resource before the nodes that use it, hangs the nodes below
 * one root, then makes the lettering, and leaves the camera to the end because it is fitted to
 * what the document holds by then. Describe works from the document's tables and active camera
 * alone, so it serves the document built here and one read from a file alike.
 */
#include "DemoScene.h"

#include "support/TestTextGenerator.h"

#include "appearance/CMorvekBasicGeneralMaterial.h"
#include "appearance/CMorvekLight.h"
#include "appearance/CMorvekLightSource.h"
#include "appearance/CMorvekMaterial.h"
#include "document/CMorvekDocument.h"
#include "foundation/CMorvekMatrix.h"
#include "foundation/CMorvekTransform.h"
#include "geometry/CMorvekGeometry.h"
#include "geometry/CMorvekTablesCreator.h"
#include "geometry/CMorvekTextureCoordinatesTable.h"
#include "scenegraph/CMorvek3DObject.h"
#include "scenegraph/CMorvekTransformNode.h"
#include "text/CMorvekString3D.h"
#include "text/CMorvekString3DInfo.h"
#include "viewing/CMorvekCamera.h"

#include <sstream>

using namespace Morvek;

namespace
{

// The result is copied out of the converted pointer before the by-value parameter goes away, so
// callers never hold a pointer into a temporary string.
std::string Utf8(CMorvekString text)
{
    return static_cast<const char*>(text);
}

std::string Quoted(const CMorvekString& text)
{
    return '"' + Utf8(text) + '"';
}

// Four significant digits, not four decimals: 12.3456 becomes 12.35. Camera lines are compared as
// this text, so a difference beyond the fourth digit does not make two documents unequal.
std::string PointText(const CMorvek3DVertex& point)
{
    std::ostringstream text;
    text.precision(4);
    text << '(' << point.X() << ", " << point.Y() << ", " << point.Z() << ')';
    return text.str();
}

// Puts the node below parent, moved by its own transform.
void Place(CMorvekDocument* document, CMorvekSceneNode* node, CMorvekSceneNode* parent, const CMorvekMatrix& matrix)
{
    // The matrix goes into a new transform for each call, so moving one node later leaves the
    // others where they are.
    CMorvekTransform* transform = CMorvekTransform::Create(document);
    transform->LoadMatrix(matrix);
    node->SetLocalTransform(transform);
    node->SetParent(parent);
}

CMorvekMaterial* MakeMaterial(CMorvekDocument* document, const wchar_t* name, double r, double g, double b)
{
    CMorvekMaterial* material = CMorvekMaterial::Create(document);
    material->SetName(name);
    material->BasicMaterialAsGeneralMaterial()->SetDiffuse(r, g, b, 1);
    return material;
}

// The entity in one table slot, or null when the slot gives none, holds another type or holds a
// deleted entity. Describe can therefore walk whole tables and simply pass over such slots.
template <class Kind> Kind* Live(CMorvekDocument& document, enumEntityType kind, unsigned index)
{
    auto* entity = dynamic_cast<Kind*>(document.EntityAt(kind, index));
    return entity != nullptr && !entity->IsDeleted() ? entity : nullptr;
}

// The parts after the name appear only when the object has them. For a box of Build the line
// starts: 3D object "Box left", material "Checker" (diffuse texture checker.png).
std::string ObjectLine(const CMorvek3DObject& object)
{
    std::string line = "3D object " + Quoted(object.Name());
    if (const CMorvekMaterial* material = object.Material())
    {
        line += ", material " + Quoted(material->Name());
        if (const CMorvekBasicGeneralMaterial* general = material->BasicMaterialAsGeneralMaterial())
        {
            const CMorvekString& texture = general->Texture(TextureDiffuse).Filename();
            line += texture.IsEmpty() ? std::string(" (untextured)") : " (diffuse texture " + Utf8(texture) + ")";
        }
    }
    if (const CMorvekTextureCoordinatesTable* coordinates = object.TextureCoordinatesTable(TextureDiffuse))
    {
        line += ", " + std::to_string(coordinates->Size()) + " texture coordinates";
    }
    return line;
}

} // namespace

CMorvekDocument* DemoScene::Build()
{
    CMorvekDocument* document = CMorvekDocument::Create(true);
    // The root gets no transform here, so the translations given to Place below are the only
    // offsets set between the scene and its nodes.
    CMorvekTransformNode* root = CMorvekTransformNode::Create(document);
    root->SetName(L"Scene");

    CMorvekMaterial* checker = MakeMaterial(document, L"Checker", 0.9, 0.9, 0.9);
    checker->BasicMaterialAsGeneralMaterial()->SetTexture(kTextureFile, TextureDiffuse);
    CMorvekGeometry* box = CMorvekGeometry::CreateBox(document);
    // One table is filled from the box's bounding box and then given to both objects, just as they
    // share the geometry. A change to the table or to the geometry therefore shows in both boxes.
    CMorvekTextureCoordinatesTable* coordinates =
        CMorvekTablesCreator::Instance()->CreateFloatTextureCoordinatesTable(document);
    box->CreateTextureCoordinatesBox(coordinates, box->BoundingBox(), true, nullptr, {0, 0, 1}, {1, 0, 0}, nullptr);
    const struct
    {
        const wchar_t* name;
        double x;
    } boxes[] = {{L"Box left", -1}, {L"Box right", 1}};
    for (const auto& [name, x] : boxes)
    {
        CMorvek3DObject* object = CMorvek3DObject::Create(document);
        object->SetName(name);
        object->SetGeometry(box);
        object->SetMaterial(checker);
        object->SetTextureCoordinatesTable(coordinates, TextureDiffuse);
        Place(document, object, root, CMorvekMatrix::CreateTranslation(x, 0, 0.5));
    }

    CMorvekLight* light = CMorvekLight::Create(document, L"CMorvekBasicPointLight");
    light->SetName(L"Point light");
    CMorvekLightSource* lamp = CMorvekLightSource::Create(document, true);
    lamp->SetName(L"Lamp");
    lamp->SetLight(light);
    Place(document, lamp, root, CMorvekMatrix::CreateTranslation(0, -3, 4));

    CMorvekString3D* string = CMorvekString3D::Create(document);
    string->SetName(L"Title");
    string->SetString3DInfo(CMorvekString3DInfo::Create(document));
    string->SetString(kText);
    Place(document, string, root, CMorvekMatrix::CreateTranslation(-3, -2, 0));
    // Declared outside the block because the generator is destroyed at the closing brace, while
    // the outcome is needed for the return value.
    bool glyphs = false;
    {
        // The generator makes one triangle per character; it is installed only while the glyphs are made.
        Testing::TestTextGenerator generator(document);
        glyphs = string->RegenerateChars3D(MakeMaterial(document, L"Lettering", 0.8, 0.1, 0.1));
    }

    CMorvekCamera* camera = CMorvekCamera::Create(document);
    camera->SetName(L"Camera");
    // The view direction is set before the fit, and the fit is skipped when that fails. Nodes
    // added to the scene after this line would not be taken into account by the fit.
    const bool fitted = camera->ShowIsometricView() && camera->ZoomToFit(document, nullptr);
    return glyphs && fitted ? document : nullptr;
}

std::vector<std::string> DemoScene::Describe(CMorvekDocument& document)
{
    std::vector<std::string> lines;
    // The walk starts at 1, so slot 0 is never looked at; the loops below do the same. The order
    // of the lines follows the table indices, so a copy whose entities were filed in another order
    // would compare as different.
    for (unsigned index = 1; index < document.TableSize(ENTITY_3D_OBJECT); ++index)
    {
        if (const auto* object = Live<CMorvek3DObject>(document, ENTITY_3D_OBJECT, index))
        {
            lines.push_back(ObjectLine(*object));
        }
    }
    for (unsigned index = 1; index < document.TableSize(ENTITY_LIGHT); ++index)
    {
        if (const auto* light = Live<CMorvekLight>(document, ENTITY_LIGHT, index))
        {
            std::vector<CMorvekLightSource*> sources;
            // The light itself has no place in the scene; the sources that refer to it do. Listing
            // them by name makes a lost link between light and source show up as a changed line,
            // here a missing: placed by "Lamp".
            light->GetLightSourcesReferencingThisLight(sources);
            std::string line = "light " + Quoted(light->Name()) + " (" + Utf8(light->LightType()) + ")";
            for (const CMorvekLightSource* source : sources)
            {
                line += ", placed by " + Quoted(source->Name());
            }
            lines.push_back(line);
        }
    }
    for (unsigned index = 1; index < document.TableSize(ENTITY_STRING_3D); ++index)
    {
        if (auto* string = Live<CMorvekString3D>(document, ENTITY_STRING_3D, index))
        {
            CMorvekString3D::CharacterOrders characters;
            string->CharOrders(characters, false);
            lines.push_back("3D string " + Quoted(string->Name()) + ": " + Quoted(string->String(true)) + " in " +
                            std::to_string(characters.size()) + " 3D characters");
        }
    }
    if (const CMorvekCamera* camera = document.ActiveCamera())
    {
        lines.push_back("active camera " + Quoted(camera->Name()) + ": eye " + PointText(camera->Position()) +
                        ", looking at " + PointText(camera->LookAt()));
    }
    return lines;
}
