/*
 * Implements a scriptable material for tests and the two creation functions that make it by type
 * name. RegisterFakeKinds installs both; MakeFakeKind notes the name it is asked for, then makes
 * or refuses the material. The type name given at construction later selects how Interpolate and
 * the approximation behave. The live count, the log and the asked names are shared by the whole
 * process, so their contents carry over from one test to the next unless cleared.
 */
#include "appearance/FakeMaterials.h"

#include "appearance/CMorvekBasicGeneralMaterial.h"
#include "foundation/CMorvekArchiveBase.h"

#include <sstream>

namespace Morvek::Testing
{

namespace
{

CMorvekBasicMaterial* MakeFakeKind(const CMorvekString& type_name)
{
    // Noted before the match, so refused names are kept too.
    NamesAsked().push_back(static_cast<const wchar_t*>(type_name));
    for (const wchar_t* kind : {kFakeKind, kDefaultBlendKind, kNoApproximationKind})
    {
        if (type_name == kind)
        {
            return new FakeMaterial(kind);
        }
    }
    return nullptr;
}

CMorvekBasicMaterial* MakeSecondFakeKind(const CMorvekString& type_name)
{
    if (type_name != kFakeKind)
    {
        return nullptr;
    }
    auto* material = new FakeMaterial(kFakeKind);
    material->label = L"second";
    return material;
}

} // namespace

FakeMaterial::FakeMaterial(std::wstring type_name, double value)
    : type_name(std::move(type_name)), value(value), label(L"fake")
{
    ++alive;
}

// A user-written copy must count itself, or the destructors of copies would take alive below the
// true number.
FakeMaterial::FakeMaterial(const FakeMaterial& other)
    : CMorvekBasicMaterial(other), type_name(other.type_name), value(other.value), label(other.label)
{
    ++alive;
}

FakeMaterial::~FakeMaterial()
{
    --alive;
}

bool FakeMaterial::WriteIntoArchive(CMorvekArchiveBase* archive)
{
    // The order, value then label, must match ReadFromArchive; a failed first step skips the
    // second.
    return archive->WriteDouble(value) && archive->WriteString(label);
}

bool FakeMaterial::ReadFromArchive(CMorvekArchiveBase* archive)
{
    return archive->ReadDouble(value) && archive->ReadString(label);
}

CMorvekString FakeMaterial::MaterialType() const
{
    return CMorvekString(type_name.c_str());
}

CMorvekBasicMaterial* FakeMaterial::CreateCopy() const
{
    return new FakeMaterial(*this);
}

CMorvekBasicMaterial* FakeMaterial::Interpolate(CMorvekBasicMaterial* other, double t, bool keep_own_textures)
{
    std::ostringstream entry;
    entry << "Interpolate " << t << (keep_own_textures ? " own" : " other");
    log.push_back(entry.str());
    if (type_name == kDefaultBlendKind)
    {
        return CMorvekBasicMaterial::Interpolate(other, t, keep_own_textures);
    }
    // The cast also gives null for a null other.
    const auto* target = dynamic_cast<const FakeMaterial*>(other);
    if (target == nullptr)
    {
        return nullptr;
    }
    // From 0.25 toward 0.75 at t = 0.5 the value is 0.5. The label starts again as "fake".
    return new FakeMaterial(type_name, value + t * (target->value - value));
}

void FakeMaterial::Emulate(const CMorvekBasicGeneralMaterial* general, bool textures_only)
{
    log.push_back(textures_only ? "Emulate textures" : "Emulate all");
    if (general != nullptr && !textures_only)
    {
        value = general->Diffuse().R();
    }
}

CMorvekBasicGeneralMaterial* FakeMaterial::ApproximateToMorvekGeneralMaterial() const
{
    if (type_name == kNoApproximationKind)
    {
        return nullptr;
    }
    CMorvekBasicGeneralMaterial* general = CMorvekBasicGeneralMaterial::Create();
    general->SetDiffuse(value, value, value, 1.0);
    return general;
}

void RegisterFakeKinds()
{
    // The initialiser of a local static runs once, so repeated calls add no further registrations.
    static const bool registered = []
    {
        CMorvekBasicMaterial::RegisterBasicMaterialCreationFunction(&MakeFakeKind);
        CMorvekBasicMaterial::RegisterBasicMaterialCreationFunction(&MakeSecondFakeKind);
        return true;
    }();
    (void)registered;
}

std::vector<std::wstring>& NamesAsked()
{
    static std::vector<std::wstring> names;
    return names;
}

} // namespace Morvek::Testing
