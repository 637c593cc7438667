/*
 * Makes materials by type name, blends two of them, and supplies the defaults a kind inherits when
 * it overrides nothing. Creation asks the functions kept in one process-wide list, after the
 * general material's own name has been tried. The static blend hands two materials of one kind
 * straight to the virtual blend; different kinds meet at a midpoint built from their general
 * approximations. Since the virtual blend may answer one of its own arguments, its result passes
 * through CallerOwned before it goes out.
 */
#include "appearance/CMorvekBasicMaterial.h"

#include "appearance/CMorvekBasicGeneralMaterial.h"

namespace Morvek
{

namespace
{

// The result of a kind's blend as a material of the caller's own: the receiver or the other argument, which a
// kind keeping the base's blend answers, is copied; an intermediate that came back is kept instead of freed.
CMorvekBasicMaterial* CallerOwned(CMorvekBasicMaterial* result, std::unique_ptr<CMorvekBasicMaterial>& intermediate,
                                  const CMorvekBasicMaterial* a, const CMorvekBasicMaterial* b)
{
    // The base's blend answers its receiver, which is the intermediate when b's half is blended.
    // Releasing it here keeps the caller's unique_ptr from deleting the material being returned.
    if (result != nullptr && result == intermediate.get())
    {
        return intermediate.release();
    }
    // Handing out a or b itself would let the caller destroy a material that somebody else still
    // owns.
    if (result != nullptr && (result == a || result == b))
    {
        return result->CreateCopy();
    }
    return result;
}

// A copy of the material that has taken on the look of the midpoint.
std::unique_ptr<CMorvekBasicMaterial> EmulatingCopy(const CMorvekBasicMaterial& material,
                                                    const CMorvekBasicGeneralMaterial* midpoint)
{
    std::unique_ptr<CMorvekBasicMaterial> copy(material.CreateCopy());
    copy->Emulate(midpoint, false);
    return copy;
}

} // namespace

CMorvekBasicMaterial::CMorvekBasicMaterial() : CMorvekDataMembersManager(false) {}

CMorvekBasicMaterial::CMorvekBasicMaterial(const CMorvekBasicMaterial& other) = default;

CMorvekBasicMaterial& CMorvekBasicMaterial::operator=(const CMorvekBasicMaterial& other) = default;

CMorvekBasicMaterial::~CMorvekBasicMaterial() = default;

CMorvekBasicMaterial* CMorvekBasicMaterial::CreateBasicMaterial(const CMorvekString& type_name)
{
    if (type_name == CMorvekBasicGeneralMaterial::kTypeName)
    {
        return CMorvekBasicGeneralMaterial::Create();
    }
    for (const CreationFunction function : MaterialCreationFunctions())
    {
        if (CMorvekBasicMaterial* material = function(type_name))
        {
            return material;
        }
    }
    return nullptr;
}

void CMorvekBasicMaterial::RegisterBasicMaterialCreationFunction(CreationFunction function)
{
    if (function != nullptr)
    {
        MaterialCreationFunctions().push_back(function);
    }
}

CMorvekBasicMaterial* CMorvekBasicMaterial::Interpolate(CMorvekBasicMaterial* a, CMorvekBasicMaterial* b, double t)
{
    if (a == nullptr || b == nullptr)
    {
        return nullptr;
    }
    std::unique_ptr<CMorvekBasicMaterial> intermediate;
    if (a->MaterialType() == b->MaterialType())
    {
        return CallerOwned(a->Interpolate(b, t, t < 0.5), intermediate, a, b);
    }
    // Neither approximation can be null, as GeneralApproximation puts a default in place of a
    // missing one, so both are used unchecked below.
    const std::unique_ptr<CMorvekBasicGeneralMaterial> approximation_a = GeneralApproximation(*a);
    const std::unique_ptr<CMorvekBasicGeneralMaterial> approximation_b = GeneralApproximation(*b);
    // The final true makes the midpoint keep the textures of a's approximation.
    const std::unique_ptr<CMorvekBasicMaterial> midpoint_material(
        approximation_a->Interpolate(approximation_b.get(), 0.5, true));
    const auto* midpoint = dynamic_cast<const CMorvekBasicGeneralMaterial*>(midpoint_material.get());
    if (t == 0.5)
    {
        return EmulatingCopy(*a, midpoint).release();
    }
    if (t < 0.5)
    {
        // The half from a to the midpoint is stretched to a full blend: t = 0.25 becomes 0.5,
        // halfway between a and the copy that emulates the midpoint. The copy is of a's kind, so
        // the virtual blend sees two materials of one kind.
        intermediate = EmulatingCopy(*a, midpoint);
        return CallerOwned(a->Interpolate(intermediate.get(), 2.0 * t, true), intermediate, a, b);
    }
    // The other half runs from the midpoint to b: t = 0.75 gives 2 * 0.75 - 1 = 0.5. Passing false
    // takes the textures from b rather than from the intermediate.
    intermediate = EmulatingCopy(*b, midpoint);
    return CallerOwned(intermediate->Interpolate(b, 2.0 * t - 1.0, false), intermediate, a, b);
}

void CMorvekBasicMaterial::Destroy(CMorvekBasicMaterial* material)
{
    delete material;
}

std::unique_ptr<CMorvekBasicGeneralMaterial>
CMorvekBasicMaterial::GeneralApproximation(const CMorvekBasicMaterial& material)
{
    std::unique_ptr<CMorvekBasicGeneralMaterial> approximation(material.ApproximateToMorvekGeneralMaterial());
    if (approximation == nullptr)
    {
        approximation.reset(CMorvekBasicGeneralMaterial::Create());
    }
    return approximation;
}

bool CMorvekBasicMaterial::WriteIntoArchive(CMorvekArchiveBase*)
{
    return true;
}

bool CMorvekBasicMaterial::ReadFromArchive(CMorvekArchiveBase*)
{
    return true;
}

void CMorvekBasicMaterial::Clear() {}

CMorvekBasicMaterial* CMorvekBasicMaterial::Interpolate(CMorvekBasicMaterial*, double, bool)
{
    return this;
}

void CMorvekBasicMaterial::Emulate(const CMorvekBasicGeneralMaterial*, bool) {}

void CMorvekBasicMaterial::ListTextures(std::vector<CMorvekTexture*>&, bool) {}

std::vector<CMorvekBasicMaterial::CreationFunction>& CMorvekBasicMaterial::MaterialCreationFunctions()
{
    // Built at the first call, so a function can be registered during static initialisation,
    // whatever the order in which the sources are initialised.
    static std::vector<CreationFunction> functions;
    return functions;
}

} // namespace Morvek
