#pragma once

#include "foundation/CMorvekDataMembersManager.h"
#include "foundation/CMorvekString.h"
#include "foundation/MorvekExport.h"

#include <memory>
#include <vector>

namespace Morvek
{

class CMorvekArchiveBase;
class CMorvekBasicGeneralMaterial;
class CMorvekTexture;

// The appearance a material entity owns, of a kind made by type name. The library's one kind is the general
// material, "CMorvekGeneralMaterial"; the application adds kinds by registering creation functions. Every kind
// approximates itself as a general material, through which different kinds blend and a reader that cannot make a
// kind keeps its look.
class MORVEK_EXPORT CMorvekBasicMaterial : public CMorvekDataMembersManager
{
public:
    // Makes a new material of the kind named, owned by the caller, or answers null for a name it does not know.
    using CreationFunction = CMorvekBasicMaterial* (*)(const CMorvekString& type_name);

    ~CMorvekBasicMaterial() override;

    // A new material of the kind named, owned by the caller: a default general material for
    // "CMorvekGeneralMaterial" (no creation function is asked for that name), else the first material a
    // registered function makes, in registration order; null when none does.
    static CMorvekBasicMaterial* CreateBasicMaterial(const CMorvekString& type_name);
    // Appends the function to those CreateBasicMaterial asks; a function registered twice is asked twice. Null is
    // ignored.
    static void RegisterBasicMaterialCreationFunction(CreationFunction function);
    // The blend of a (t = 0) and b (t = 1), always a new material owned by the caller, never a or b. Within one
    // kind it is that kind's blend, textures switching from a's to b's at t = 0.5. Across kinds both are
    // approximated as general materials and blended to their midpoint; from there the result is a's kind going
    // from a to the midpoint for t below 0.5, or b's kind going from the midpoint to b for t from 0.5 up (and for
    // a t that is not a number). Null when a or b is null or when a kind's blend answers null.
    static CMorvekBasicMaterial* Interpolate(CMorvekBasicMaterial* a, CMorvekBasicMaterial* b, double t);
    // Deletes the material; null is ignored.
    static void Destroy(CMorvekBasicMaterial* material);
    // The general-material look of the material, owned by the caller: its approximation, or a default general
    // material where a kind answers none.
    static std::unique_ptr<CMorvekBasicGeneralMaterial> GeneralApproximation(const CMorvekBasicMaterial& material);

    // A kind's own record; nothing in the base, which answers true.
    bool WriteIntoArchive(CMorvekArchiveBase* archive) override;
    bool ReadFromArchive(CMorvekArchiveBase* archive) override;

    // The kind's type name, by which CreateBasicMaterial makes it.
    virtual CMorvekString MaterialType() const = 0;
    // Back to the kind's cleared state; nothing in the base.
    virtual void Clear();
    // A copy owned by the caller.
    virtual CMorvekBasicMaterial* CreateCopy() const = 0;
    // The material at t between this one (0) and other (1), textures of this one when keep_own_textures. A kind
    // answers a new material owned by the caller, or null for an other it cannot blend with; the base answers
    // this very material, which the static Interpolate copies.
    virtual CMorvekBasicMaterial* Interpolate(CMorvekBasicMaterial* other, double t, bool keep_own_textures);
    // Takes on the look of the general material: only its textures when textures_only, else everything it can.
    // Nothing in the base, nor for null.
    virtual void Emulate(const CMorvekBasicGeneralMaterial* general, bool textures_only);
    // A new general material standing for this one, owned by the caller; a kind may answer null.
    virtual CMorvekBasicGeneralMaterial* ApproximateToMorvekGeneralMaterial() const = 0;
    // Appends the kind's textures (those with a file name, or all of them when all is true) without emptying the
    // vector; the base appends nothing.
    virtual void ListTextures(std::vector<CMorvekTexture*>& textures, bool all);

protected:
    CMorvekBasicMaterial();
    CMorvekBasicMaterial(const CMorvekBasicMaterial& other);
    CMorvekBasicMaterial& operator=(const CMorvekBasicMaterial& other);

private:
    // Process-wide, in registration order.
    static std::vector<CreationFunction>& MaterialCreationFunctions();
};

} // namespace Morvek
