// The document's texture attributes baked into texture coordinates, and the textures its scene references.
#include "document/CMorvekDocument.h"

#include "appearance/CMorvekBasicGeneralMaterial.h"
#include "appearance/CMorvekMaterial.h"
#include "appearance/CMorvekTexture.h"
#include "document/CMorvekDocumentsContainer.h"
#include "geometry/CMorvekTextureCoordinatesTable.h"
#include "operations/CMorvekTextureAttributesBake.h"
#include "scenegraph/CMorvek3DObject.h"
#include "scenegraph/CMorvekSceneNode.h"
#include "scenegraph/DocumentScene.h"

#include <cmath>

namespace Morvek
{
namespace
{

// Angles this small are not worth turning the coordinates by.
constexpr double kSmallestAngle = 1e-9;

// Each texture, with its material, of the materials ListAllReferencedMaterials lists.
template <typename Visit>
void ForEachReferencedTexture(CMorvekDocument& document, bool all, bool exclude_deleted, bool only_used_by_objects,
                              Visit visit)
{
    std::vector<CMorvekMaterial*> materials;
    document.ListAllReferencedMaterials(materials, exclude_deleted, only_used_by_objects);
    std::vector<CMorvekTexture*> textures;
    for (CMorvekMaterial* material : materials)
    {
        if (material == nullptr)
        {
            continue;
        }
        textures.clear();
        material->BasicMaterial()->ListTextures(textures, all);
        for (CMorvekTexture* texture : textures)
        {
            visit(texture, material);
        }
    }
}

} // namespace

void CMorvekDocument::ApplyTexturesAttributes()
{
    CMorvekTextureAttributesBake bake;
    UseTexturesAttributes(bake);
    ResetTexturesAttributes(bake);
}

void CMorvekDocument::UseTexturesAttributes(CMorvekTextureAttributesBake& bake)
{
    if (m_textureAttributesUsed)
    {
        return;
    }
    DocumentScene::PlacedDocumentsWork work;
    work.enter = [&bake](CMorvekDocument& document)
    {
        document.m_textureAttributesUsed = true;
        document.m_textureAttributesReset = false;
        // Deleted and hidden objects are baked too, so that restoring or showing one shows its texture as before.
        for (unsigned index = 0; index < document.TableSize(ENTITY_3D_OBJECT); ++index)
        {
            auto* object = dynamic_cast<CMorvek3DObject*>(document.Objects(index));
            CMorvekMaterial* material = object != nullptr ? object->Material() : nullptr;
            if (material == nullptr)
            {
                continue;
            }
            const CMorvekBasicGeneralMaterial* look = bake.Approximation(*material);
            if (look != nullptr && document.UseTextureAttributesIn(object, look, TextureDiffuse))
            {
                bake.MarkBaked(material);
            }
        }
    };
    work.next = [](CMorvekSceneNode& instance)
    {
        CMorvekDocument* definition = instance.DefinitionDocument();
        return definition != nullptr && !definition->m_textureAttributesUsed ? definition : nullptr;
    };
    DocumentScene::ForEachPlacedDocument(*this, work);
}

void CMorvekDocument::ResetTexturesAttributes(CMorvekTextureAttributesBake& bake)
{
    if (m_textureAttributesReset)
    {
        return;
    }
    DocumentScene::PlacedDocumentsWork work;
    work.enter = [&bake](CMorvekDocument& document)
    {
        document.m_textureAttributesReset = true;
        document.m_textureAttributesUsed = false;
        // Exactly what was baked, wherever its material lives: a material only 3D characters or decal objects
        // use, or one of another document, then neither loses attributes nor keeps them baked.
        bake.ResetBaked();
    };
    work.next = [](CMorvekSceneNode& instance)
    {
        CMorvekDocument* definition = instance.DefinitionDocument();
        return definition != nullptr && !definition->m_textureAttributesReset ? definition : nullptr;
    };
    DocumentScene::ForEachPlacedDocument(*this, work);
}

bool CMorvekDocument::UseTextureAttributesIn(CMorvek3DObject* object, const CMorvekBasicGeneralMaterial* material,
                                             enumTextureType type)
{
    const CMorvekTexture& texture = material->Texture(type);
    if (type != TextureDiffuse || texture.IsEmpty())
    {
        return false;
    }
    CMorvekTextureCoordinatesTable* table = object->TextureCoordinatesTable(TextureDiffuse);
    if (table == nullptr)
    {
        return false;
    }
    const double angle = texture.Angle();
    const double su = texture.UScale();
    const double sv = texture.VScale();

    // Any other user, deleted or of another document, keeps the table as it is: a deleted user that changed a
    // shared table in place would bake the coordinates of the live ones.
    if (table->HasUsersOtherThan(*object))
    {
        CMorvekDocument* home = CMorvekDocumentsContainer::DocumentsContainer()->At(table->ID().DocumentUUID());
        CMorvekTextureCoordinatesTable* copy = table->CreateCopy(home);
        if (copy == nullptr)
        {
            return false;
        }
        object->SetTextureCoordinatesTable(copy, TextureDiffuse);
        table = copy;
    }
    table->Scale(su, sv);
    if (std::abs(angle) > kSmallestAngle)
    {
        table->Rotate(angle);
    }
    return true;
}

void CMorvekDocument::SetTexturesPath(CMorvekString path)
{
    ForEachReferencedTexture(*this, true, false, false,
                             [&path](CMorvekTexture* texture, CMorvekMaterial*) { texture->SetPath(path); });
}

void CMorvekDocument::ListAllReferencedTextures(std::vector<CMorvekTexture*>& out, bool all, bool exclude_deleted,
                                                bool only_used_by_objects)
{
    ForEachReferencedTexture(*this, all, exclude_deleted, only_used_by_objects,
                             [&out](CMorvekTexture* texture, CMorvekMaterial*) { out.push_back(texture); });
}

void CMorvekDocument::ListAllReferencedTextures(std::multimap<CMorvekTexture, CMorvekMaterial*>& out, bool all,
                                                bool exclude_deleted, bool only_used_by_objects)
{
    const bool filtered = exclude_deleted || only_used_by_objects;
    ForEachReferencedTexture(*this, all, filtered, filtered,
                             [&out](CMorvekTexture* texture, CMorvekMaterial* material)
                             { out.emplace(*texture, material); });
}

} // namespace Morvek
