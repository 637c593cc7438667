/*
 * Implements the general material: its defaults, archive record, property table, blending and
 * ordering. The record and the property table are separate layouts of the same fields, so a new
 * field needs its own place in each that should carry it. Reading picks its layout from the
 * version the documents container remembers, while writing has one layout, the newest. Access to
 * textures by type goes through Slot, which knows the diffuse and bump textures only.
 */
#include "appearance/CMorvekBasicGeneralMaterial.h"

#include "document/CMorvekDocumentsContainer.h"
#include "foundation/CMorvekArchiveBase.h"

#include <algorithm>

namespace Morvek
{

namespace
{

// Files up to this version carry an unsigned after alpha.
constexpr std::uint32_t kLastVersionWithUnsignedAfterAlpha = 10053;
// Files from these versions on carry the reflection texture and reflectivity, the bump texture and bump strength,
// and the shader holder.
constexpr std::uint32_t kVersionWithReflection = 10053;
constexpr std::uint32_t kVersionWithBump = 10054;
constexpr std::uint32_t kVersionWithShaderHolder = 10017;

// Property indices before the texture entries.
enum : int
{
    // These seven numbers are fixed, and the last is the first index of the reflection texture's
    // block. Indices after that block depend on how many properties a texture has, so
    // DataMemberSearch computes them. A new entry shifts every property after it.
    kAmbientIndex,
    kDiffuseIndex,
    kSpecularIndex,
    kEmissionIndex,
    kAlphaIndex,
    kReflectivityIndex,
    kReflectionMapIndex
};

// The colour part of b - a, scaled down to at most 1, with the alpha part capped at 1.
CMorvekColor Difference(const CMorvekColor& a, const CMorvekColor& b)
{
    CMorvekColor difference;
    difference.SetR(b.R() - a.R());
    difference.SetG(b.G() - a.G());
    difference.SetB(b.B() - a.B());
    difference.SetA(std::min(b.A() - a.A(), 1.0));
    // The largest is taken before any division, so all three components shrink by one factor and
    // keep their proportions: (2, 0.5, 0) becomes (1, 0.25, 0).
    const double largest = std::max({difference.R(), difference.G(), difference.B()});
    if (largest > 1.0)
    {
        difference.SetR(difference.R() / largest);
        difference.SetG(difference.G() / largest);
        difference.SetB(difference.B() / largest);
    }
    return difference;
}

// a + t (b - a) with the difference limited, normalised as a stored colour.
CMorvekColor Blend(const CMorvekColor& a, const CMorvekColor& b, double t)
{
    // With t = 0.5, a red of 0.2 moving to 0.6 has a difference of 0.4 and ends at 0.4. Where the
    // difference was limited, t = 1 does not reach b: from -1 to 1 the step is 1, which ends at 0.
    const CMorvekColor d = Difference(a, b);
    return CMorvekColor(a.R() + t * d.R(), a.G() + t * d.G(), a.B() + t * d.B(), a.A() + t * d.A());
}

double Blend(double a, double b, double t)
{
    return a + t * (b - a);
}

// The value by which colours sort; alpha takes no part.
double SortValue(const CMorvekColor& color)
{
    // For components within 0..1, pure red gives 65025, pure green 255 and pure blue 1. Colours
    // with the same sum count as equal in operator<, which then moves on to its next pair.
    return color.R() * 255.0 * 255.0 + color.G() * 255.0 + color.B();
}

// The property of the texture under the given display name, or its own when label is null.
const void* TextureMember(const CMorvekTexture& texture, int index, const wchar_t* label,
                          CMorvekDataMembersManager::enumDataMemberType& kind, CMorvekString& name, bool for_change)
{
    const void* storage = texture.DataMember(index, &kind, &name, for_change);
    if (label != nullptr)
    {
        name = label;
    }
    return storage;
}

} // namespace

// The three doubles have no initialisers in the class, so one left out here would hold an
// indeterminate value.
CMorvekBasicGeneralMaterial::CMorvekBasicGeneralMaterial()
    : m_diffuse(0.7, 0.7, 0.7, 1.0), m_alpha(1.0), m_reflectivity(0.0), m_bumpStrength(1.0)
{
}

CMorvekBasicGeneralMaterial::CMorvekBasicGeneralMaterial(const CMorvekBasicGeneralMaterial& other) = default;

CMorvekBasicGeneralMaterial& CMorvekBasicGeneralMaterial::operator=(const CMorvekBasicGeneralMaterial& other) = default;

CMorvekBasicGeneralMaterial::~CMorvekBasicGeneralMaterial() = default;

CMorvekBasicGeneralMaterial* CMorvekBasicGeneralMaterial::Create()
{
    return new CMorvekBasicGeneralMaterial();
}

bool CMorvekBasicGeneralMaterial::WriteIntoArchive(CMorvekArchiveBase* archive)
{
    // The chain fixes the field order and stops at the first failed write. No unsigned follows
    // alpha, so the result matches the branches ReadFromArchive takes from version 10054 on.
    return m_ambient.WriteIntoArchive(archive) && m_diffuse.WriteIntoArchive(archive) &&
           m_specular.WriteIntoArchive(archive) && m_emission.WriteIntoArchive(archive) &&
           archive->WriteDouble(m_alpha) && m_diffuseTexture.WriteIntoArchive(archive) &&
           m_reflectionTexture.WriteIntoArchive(archive) && archive->WriteDouble(m_reflectivity) &&
           m_bumpTexture.WriteIntoArchive(archive) && archive->WriteDouble(m_bumpStrength) &&
           m_shaderHolder.WriteIntoArchive(archive);
}

bool CMorvekBasicGeneralMaterial::ReadFromArchive(CMorvekArchiveBase* archive)
{
    // The version comes from the container, not from the archive passed in, so it must already be
    // that of the file being read; a wrong one can misalign the fields after alpha.
    const std::uint32_t version =
        CMorvekDocumentsContainer::DocumentsContainer()->VersionOfLastMvkFileReadFromArchive();
    if (!m_ambient.ReadFromArchive(archive) || !m_diffuse.ReadFromArchive(archive) ||
        !m_specular.ReadFromArchive(archive) || !m_emission.ReadFromArchive(archive) || !archive->ReadDouble(m_alpha))
    {
        return false;
    }
    // Read only to move the archive past it; the value is dropped. Version 10053 is on both sides
    // of the change: it carries this unsigned and also the reflection fields, but not yet the bump
    // fields.
    std::uint32_t ignored = 0;
    if (version <= kLastVersionWithUnsignedAfterAlpha && !archive->ReadUnsigned(ignored))
    {
        return false;
    }
    if (!m_diffuseTexture.ReadFromArchive(archive))
    {
        return false;
    }
    // The version is tested first, so for an older file the archive is not touched. A 10020 file
    // thus goes from the diffuse texture straight to the shader holder.
    if (version >= kVersionWithReflection &&
        (!m_reflectionTexture.ReadFromArchive(archive) || !archive->ReadDouble(m_reflectivity)))
    {
        return false;
    }
    if (version >= kVersionWithBump &&
        (!m_bumpTexture.ReadFromArchive(archive) || !archive->ReadDouble(m_bumpStrength)))
    {
        return false;
    }
    return version < kVersionWithShaderHolder || m_shaderHolder.ReadFromArchive(archive);
}

const void* CMorvekBasicGeneralMaterial::DataMemberSearch(int index, enumDataMemberType& kind, CMorvekString& name,
                                                          bool for_change)
{
    const int n = CMorvekTexture::DefaultMembersCount();
    if (index == SPECIAL_COMMAND_COUNT_MEMBERS)
    {
        // Three textures of n properties each, plus four colours, alpha, reflectivity and bump
        // strength: with n = 1, 3 + 7 = 10. The null returned here goes with a stored count, not
        // with a bad index.
        StoreMembersCount(3 * n + 7);
        return nullptr;
    }
    switch (index)
    {
    case kAmbientIndex:
        kind = DATA_MEMBER_COLOR;
        name = L"Ambient Color";
        return &m_ambient;
    case kDiffuseIndex:
        kind = DATA_MEMBER_COLOR;
        name = L"Diffuse Color";
        return &m_diffuse;
    case kSpecularIndex:
        kind = DATA_MEMBER_COLOR;
        name = L"Specular Color";
        return &m_specular;
    case kEmissionIndex:
        kind = DATA_MEMBER_COLOR;
        name = L"Emission Color";
        return &m_emission;
    case kAlphaIndex:
        kind = DATA_MEMBER_DOUBLE;
        name = L"Alpha";
        return &m_alpha;
    case kReflectivityIndex:
        kind = DATA_MEMBER_DOUBLE;
        name = L"Reflectivity";
        return &m_reflectivity;
    default:
        break;
    }
    // Each start below is built on the one before, so a texture with more properties moves the
    // later entries up without overlap. With n = 1 this is 7.
    const int bump_strength_index = kReflectionMapIndex + n;
    if (index >= kReflectionMapIndex && index < bump_strength_index)
    {
        return TextureMember(m_reflectionTexture, index - kReflectionMapIndex, L"Reflection Map", kind, name,
                             for_change);
    }
    if (index == bump_strength_index)
    {
        kind = DATA_MEMBER_DOUBLE;
        name = L"Bump Strength";
        return &m_bumpStrength;
    }
    const int bump_map_index = bump_strength_index + 1;
    if (index >= bump_map_index && index < bump_map_index + n)
    {
        return TextureMember(m_bumpTexture, index - bump_map_index, L"Bump Map", kind, name, for_change);
    }
    const int diffuse_map_index = bump_map_index + n;
    if (index >= diffuse_map_index && index < diffuse_map_index + n)
    {
        return TextureMember(m_diffuseTexture, index - diffuse_map_index, nullptr, kind, name, for_change);
    }
    return nullptr;
}

CMorvekString CMorvekBasicGeneralMaterial::MaterialType() const
{
    return CMorvekString(kTypeName);
}

void CMorvekBasicGeneralMaterial::Clear()
{
    m_shaderHolder.Clear();
    m_ambient.Clear();
    m_diffuse.Clear();
    m_specular.Clear();
    m_emission.Clear();
    m_alpha = 1.0;
    m_reflectivity = 0.0;
    m_bumpStrength = 1.0;
    m_diffuseTexture.Clear();
    m_bumpTexture.Clear();
    m_reflectionTexture.Clear();
}

CMorvekBasicMaterial* CMorvekBasicGeneralMaterial::CreateCopy() const
{
    return new CMorvekBasicGeneralMaterial(*this);
}

CMorvekBasicMaterial* CMorvekBasicGeneralMaterial::Interpolate(CMorvekBasicMaterial* other, double t,
                                                               bool keep_own_textures)
{
    const auto* target = dynamic_cast<const CMorvekBasicGeneralMaterial*>(other);
    if (target == nullptr)
    {
        return nullptr;
    }
    // Starts from a default material, so each field has to be assigned below; one left out would
    // show the default rather than a value from either side.
    CMorvekBasicGeneralMaterial* result = Create();
    result->m_ambient = Blend(m_ambient, target->m_ambient, t);
    result->m_diffuse = Blend(m_diffuse, target->m_diffuse, t);
    result->m_specular = Blend(m_specular, target->m_specular, t);
    result->m_emission = Blend(m_emission, target->m_emission, t);
    // Has to follow the blend, which would otherwise overwrite the alpha.
    result->m_emission.SetA(1.0);
    result->m_alpha = Blend(m_alpha, target->m_alpha, t);
    result->m_reflectivity = Blend(m_reflectivity, target->m_reflectivity, t);
    result->m_bumpStrength = Blend(m_bumpStrength, target->m_bumpStrength, t);
    // One side is picked for all four, so the textures and the shader holder belong together; t
    // plays no part in the choice.
    const CMorvekBasicGeneralMaterial& looks = keep_own_textures ? *this : *target;
    result->m_diffuseTexture = looks.m_diffuseTexture;
    result->m_bumpTexture = looks.m_bumpTexture;
    result->m_reflectionTexture = looks.m_reflectionTexture;
    result->m_shaderHolder = looks.m_shaderHolder;
    return result;
}

void CMorvekBasicGeneralMaterial::Emulate(const CMorvekBasicGeneralMaterial* general, bool textures_only)
{
    if (general == nullptr)
    {
        return;
    }
    if (textures_only)
    {
        m_diffuseTexture = general->m_diffuseTexture;
        m_bumpTexture = general->m_bumpTexture;
        return;
    }
    *this = *general;
}

CMorvekBasicGeneralMaterial* CMorvekBasicGeneralMaterial::ApproximateToMorvekGeneralMaterial() const
{
    return new CMorvekBasicGeneralMaterial(*this);
}

void CMorvekBasicGeneralMaterial::ListTextures(std::vector<CMorvekTexture*>& textures, bool all)
{
    // Appends to what the vector already holds. The pointers are to this material's own members,
    // so edits through them change the material, and they are valid only while it lives.
    for (CMorvekTexture* texture : {&m_diffuseTexture, &m_reflectionTexture, &m_bumpTexture})
    {
        if (all || !texture->IsEmpty())
        {
            textures.push_back(texture);
        }
    }
}

void CMorvekBasicGeneralMaterial::EnforceColorLimits()
{
    for (CMorvekColor* color : {&m_ambient, &m_diffuse, &m_specular, &m_emission})
    {
        color->EnforceColorLimits();
    }
}

void CMorvekBasicGeneralMaterial::SetReflectivity(double reflectivity)
{
    m_reflectivity = std::clamp(reflectivity, 0.0, 1.0);
}

const CMorvekTexture& CMorvekBasicGeneralMaterial::Texture(enumTextureType type) const
{
    // Built at the first call and kept for the rest of the program, so this reference stays valid;
    // a reference to a real slot lasts only as long as the material.
    static const CMorvekTexture empty;
    const CMorvekTexture* slot = const_cast<CMorvekBasicGeneralMaterial*>(this)->Slot(type);
    return slot != nullptr ? *slot : empty;
}

void CMorvekBasicGeneralMaterial::SetTexture(const CMorvekTexture& texture, enumTextureType type)
{
    if (CMorvekTexture* slot = Slot(type))
    {
        *slot = texture;
    }
}

void CMorvekBasicGeneralMaterial::SetTexture(const CMorvekString& filename, enumTextureType type)
{
    if (CMorvekTexture* slot = Slot(type))
    {
        slot->SetFilename(filename, false);
    }
}

bool CMorvekBasicGeneralMaterial::operator<(const CMorvekBasicGeneralMaterial& other) const
{
    const double values[][2] = {
        {SortValue(m_diffuse), SortValue(other.m_diffuse)},
        {SortValue(m_ambient), SortValue(other.m_ambient)},
        {SortValue(m_specular), SortValue(other.m_specular)},
        {SortValue(m_emission), SortValue(other.m_emission)},
        {m_alpha, other.m_alpha},
        {m_reflectivity, other.m_reflectivity},
        {m_bumpStrength, other.m_bumpStrength},
    };
    // The first unequal pair decides; a NaN is unequal to everything and less than nothing.
    for (const auto& [mine, theirs] : values)
    {
        if (mine != theirs)
        {
            return mine < theirs;
        }
    }
    const CMorvekTexture* textures[][2] = {
        {&m_diffuseTexture, &other.m_diffuseTexture},
        {&m_bumpTexture, &other.m_bumpTexture},
        {&m_reflectionTexture, &other.m_reflectionTexture},
    };
    for (const auto& [mine, theirs] : textures)
    {
        if (!(*mine == *theirs))
        {
            return *mine < *theirs;
        }
    }
    // Neither sorts before the other, as a strict order needs. The shader holder is not compared,
    // so materials that differ in it alone also end here.
    return false;
}

CMorvekTexture* CMorvekBasicGeneralMaterial::Slot(enumTextureType type)
{
    switch (type)
    {
    case TextureDiffuse:
        return &m_diffuseTexture;
    case TextureBump:
        return &m_bumpTexture;
    default:
        return nullptr;
    }
}

} // namespace Morvek
