#include "operations/CMorvekTextureAttributesBake.h"

#include "appearance/CMorvekBasicGeneralMaterial.h"
#include "appearance/CMorvekMaterial.h"
#include "appearance/CMorvekTexture.h"

namespace Morvek
{
namespace
{

// The textures of the material's own appearance that carry what its look shows as the diffuse texture of that
// file: the diffuse texture of a general material, which it lists first; for other kinds, their listed textures
// of that file name.
std::vector<CMorvekTexture*> BakedTexturesOf(const CMorvekMaterial& material, const CMorvekString& filename)
{
    std::vector<CMorvekTexture*> textures;
    const bool general = material.BasicMaterialAsGeneralMaterial() != nullptr;
    material.BasicMaterial()->ListTextures(textures, general);
    if (general)
    {
        textures.resize(1);
        return textures;
    }
    std::erase_if(textures, [&filename](const CMorvekTexture* texture) { return !(texture->Filename() == filename); });
    return textures;
}

} // namespace

CMorvekTextureAttributesBake::CMorvekTextureAttributesBake() = default;
CMorvekTextureAttributesBake::~CMorvekTextureAttributesBake() = default;

const CMorvekBasicGeneralMaterial* CMorvekTextureAttributesBake::Approximation(CMorvekMaterial& material)
{
    auto [entry, added] = m_materials.try_emplace(&material);
    if (added)
    {
        std::unique_ptr<CMorvekBasicGeneralMaterial> look(material.ApproximateToMorvekGeneralMaterial());
        if (look != nullptr && !look->Texture(TextureDiffuse).IsEmpty() &&
            !BakedTexturesOf(material, look->Texture(TextureDiffuse).Filename()).empty())
        {
            entry->second.look = std::move(look);
        }
    }
    return entry->second.look.get();
}

void CMorvekTextureAttributesBake::MarkBaked(CMorvekMaterial* material)
{
    const auto entry = m_materials.find(material);
    if (entry != m_materials.end() && !entry->second.baked)
    {
        entry->second.baked = true;
        m_baked.push_back(material);
    }
}

void CMorvekTextureAttributesBake::ResetBaked()
{
    for (CMorvekMaterial* material : m_baked)
    {
        const CMorvekString& filename = m_materials.at(material).look->Texture(TextureDiffuse).Filename();
        for (CMorvekTexture* texture : BakedTexturesOf(*material, filename))
        {
            texture->ClearAttributes();
        }
    }
    m_baked.clear();
}

} // namespace Morvek
