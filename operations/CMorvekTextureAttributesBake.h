#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

namespace Morvek
{

class CMorvekBasicGeneralMaterial;
class CMorvekMaterial;

// One run of baking texture attributes into texture coordinates, over every document it reaches: the
// general-material look of each material met, taken once and before any attributes change, and the materials
// whose attributes went into coordinates, which alone are made neutral at the end.
class CMorvekTextureAttributesBake
{
public:
    CMorvekTextureAttributesBake();
    ~CMorvekTextureAttributesBake();
    CMorvekTextureAttributesBake(const CMorvekTextureAttributesBake&) = delete;
    CMorvekTextureAttributesBake& operator=(const CMorvekTextureAttributesBake&) = delete;

    // The look to bake from; null when the material's diffuse texture has no file name, or when its appearance
    // keeps no texture of that file that the reset could make neutral (the coordinates would be baked again on
    // every run).
    const CMorvekBasicGeneralMaterial* Approximation(CMorvekMaterial& material);
    // A material whose look was asked for; others are ignored, and each is kept once.
    void MarkBaked(CMorvekMaterial* material);
    // Gives the diffuse textures of the baked materials angle 0 and scales 1, once: a second call finds nothing.
    // The other textures of a general material are left alone.
    void ResetBaked();

private:
    struct Entry
    {
        // Null for a material that is not baked.
        std::unique_ptr<CMorvekBasicGeneralMaterial> look;
        bool baked = false;
    };

    std::unordered_map<CMorvekMaterial*, Entry> m_materials;
    // In baking order, each once.
    std::vector<CMorvekMaterial*> m_baked;
};

} // namespace Morvek
