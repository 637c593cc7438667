#pragma once

#include "appearance/CMorvekBasicMaterial.h"
#include "appearance/CMorvekShaderHolder.h"
#include "appearance/CMorvekTexture.h"
#include "foundation/CMorvekColor.h"
#include "foundation/MorvekExport.h"
#include "foundation/enumTextureType.h"

#include <cstdint>
#include <vector>

namespace Morvek
{

class CMorvekArchiveBase;

// The library's own appearance kind, "CMorvekGeneralMaterial": four colours, alpha, reflectivity, bump strength,
// a diffuse, a bump and a reflection texture, and a shader holder. Every material starts with one, every other
// kind approximates itself as one, and its property table is what editors show for a material.
class MORVEK_EXPORT CMorvekBasicGeneralMaterial : public CMorvekBasicMaterial
{
public:
    // The kind's type name.
    static constexpr wchar_t kTypeName[] = L"CMorvekGeneralMaterial";

    // A new default material, owned by the caller.
    static CMorvekBasicGeneralMaterial* Create();

    CMorvekBasicGeneralMaterial(const CMorvekBasicGeneralMaterial& other);
    CMorvekBasicGeneralMaterial& operator=(const CMorvekBasicGeneralMaterial& other);
    ~CMorvekBasicGeneralMaterial() override;

    // The record: ambient, diffuse, specular, emission (four doubles each), alpha, the diffuse texture, the
    // reflection texture, reflectivity, the bump texture, bump strength, the shader holder. Files up to 10053
    // carry an unsigned after alpha, files before 10053 lack the reflection fields, files before 10054 the bump
    // fields and files before 10017 the shader holder; fields a file lacks keep their values. False at the first
    // archive failure, keeping the fields read before it.
    bool WriteIntoArchive(CMorvekArchiveBase* archive) override;
    bool ReadFromArchive(CMorvekArchiveBase* archive) override;
    // Ten properties: 0-3 the ambient, diffuse, specular and emission colours, 4 "Alpha", 5 "Reflectivity",
    // 6 "Reflection Map", 7 "Bump Strength", 8 "Bump Map", 9 the diffuse texture's "Texture Filename". The
    // texture entries are the textures' own (an edit resets that texture's attributes); colours, alpha and
    // reflectivity are reached directly, without the setters' normalisation or clamp.
    const void* DataMemberSearch(int index, enumDataMemberType& kind, CMorvekString& name, bool for_change) override;

    // "CMorvekGeneralMaterial".
    CMorvekString MaterialType() const override;
    // Every colour (0, 0, 0, 1), alpha 1, reflectivity 0, bump strength 1, textures and shader holder cleared.
    void Clear() override;
    CMorvekBasicMaterial* CreateCopy() const override;
    // A new general material owned by the caller, null when other is not a general material. Each colour moves
    // from this one's by t times the difference, whose alpha is capped at 1 and whose colour part is scaled down
    // to at most 1, and is then normalised as a stored colour; emission alpha is 1. Alpha, reflectivity and bump
    // strength move linearly, unclamped. Textures and shader holder are this one's, or other's unless
    // keep_own_textures. Values of t outside 0..1 extrapolate.
    CMorvekBasicMaterial* Interpolate(CMorvekBasicMaterial* other, double t, bool keep_own_textures) override;
    // With textures_only, takes the diffuse and bump textures; otherwise becomes a copy. Null does nothing.
    void Emulate(const CMorvekBasicGeneralMaterial* general, bool textures_only) override;
    // A copy owned by the caller.
    CMorvekBasicGeneralMaterial* ApproximateToMorvekGeneralMaterial() const override;
    // Diffuse, reflection, bump, in that order.
    void ListTextures(std::vector<CMorvekTexture*>& textures, bool all) override;

    // Colours. The setters normalise as CMorvekColor::SetRGBA does: r, g and b are divided by the largest of
    // them when that is above 1, an alpha above 1 becomes 1, negative values stay.
    CMorvekColor& Ambient() { return m_ambient; }
    CMorvekColor& Diffuse() { return m_diffuse; }
    CMorvekColor& Specular() { return m_specular; }
    CMorvekColor& Emission() { return m_emission; }
    const CMorvekColor& Ambient() const { return m_ambient; }
    const CMorvekColor& Diffuse() const { return m_diffuse; }
    const CMorvekColor& Specular() const { return m_specular; }
    const CMorvekColor& Emission() const { return m_emission; }
    void SetAmbient(double r, double g, double b, double a) { m_ambient.SetRGBA(r, g, b, a); }
    void SetAmbient(const CMorvekColor& color) { SetAmbient(color.R(), color.G(), color.B(), color.A()); }
    void SetDiffuse(double r, double g, double b, double a) { m_diffuse.SetRGBA(r, g, b, a); }
    void SetDiffuse(const CMorvekColor& color) { SetDiffuse(color.R(), color.G(), color.B(), color.A()); }
    void SetSpecular(double r, double g, double b, double a) { m_specular.SetRGBA(r, g, b, a); }
    void SetSpecular(const CMorvekColor& color) { SetSpecular(color.R(), color.G(), color.B(), color.A()); }
    void SetEmission(double r, double g, double b, double a) { m_emission.SetRGBA(r, g, b, a); }
    void SetEmission(const CMorvekColor& color) { SetEmission(color.R(), color.G(), color.B(), color.A()); }
    // Every component of the four colours below 0 becomes 0 and above 1 becomes 0.9999.
    void EnforceColorLimits();

    // Stored as given.
    double Alpha() const { return m_alpha; }
    void SetAlpha(double alpha) { m_alpha = alpha; }
    // Kept within 0..1.
    double Reflectivity() const { return m_reflectivity; }
    void SetReflectivity(double reflectivity);
    // Stored as given.
    double BumpStrength() const { return m_bumpStrength; }
    void SetBumpStrength(double strength) { m_bumpStrength = strength; }

    // The diffuse texture for TextureDiffuse, the bump texture for TextureBump, and for any other value one
    // shared empty texture, which is why the reference is constant.
    const CMorvekTexture& Texture(enumTextureType type) const;
    // Assigns the texture, or SetFilename(filename, false), to the slot; other types are ignored.
    void SetTexture(const CMorvekTexture& texture, enumTextureType type);
    void SetTexture(const CMorvekString& filename, enumTextureType type);
    const CMorvekTexture& BumpTexture() const { return m_bumpTexture; }
    void SetBumpTexture(const CMorvekTexture& texture) { m_bumpTexture = texture; }
    void SetBumpTexture(const CMorvekString& filename) { m_bumpTexture.SetFilename(filename, false); }
    const CMorvekTexture& ReflectionTexture() const { return m_reflectionTexture; }
    void SetReflectionTexture(const CMorvekString& filename) { m_reflectionTexture.SetFilename(filename, false); }
    CMorvekShaderHolder& ShaderHolder() { return m_shaderHolder; }
    const CMorvekShaderHolder& ShaderHolder() const { return m_shaderHolder; }
    void SetShaderHolder(const CMorvekShaderHolder& holder) { m_shaderHolder = holder; }

    // Compares the diffuse, ambient, specular and emission colours by r * 255 * 255 + g * 255 + b, then alpha,
    // reflectivity and bump strength, then the diffuse, bump and reflection textures, deciding at the first
    // unequal pair; textures that are not equal decide by the texture order. A value that is not a number makes
    // its pair unequal and the answer false.
    bool operator<(const CMorvekBasicGeneralMaterial& other) const;

protected:
    CMorvekBasicGeneralMaterial();

private:
    // The slot of a texture type; null for any other value.
    CMorvekTexture* Slot(enumTextureType type);

    CMorvekShaderHolder m_shaderHolder;
    CMorvekColor m_ambient;
    CMorvekColor m_diffuse;
    CMorvekColor m_specular;
    CMorvekColor m_emission;
    double m_alpha;
    double m_reflectivity;
    double m_bumpStrength;
    CMorvekTexture m_diffuseTexture;
    CMorvekTexture m_bumpTexture;
    CMorvekTexture m_reflectionTexture;
};

} // namespace Morvek
