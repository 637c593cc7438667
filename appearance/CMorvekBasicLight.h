#pragma once

#include "foundation/CMorvekBoundingBox.h"
#include "foundation/CMorvekColor.h"
#include "foundation/CMorvekDataMembersManager.h"
#include "foundation/CMorvekKindsByName.h"
#include "foundation/MorvekExport.h"

namespace Morvek
{

class CMorvekArchiveBase;
class CMorvekString;

// How a light shines: colour, power, a bounding box and the distance attenuation, plus what its kind adds. It is
// no entity: one light entity owns it and the light sources that place that entity share it. The kinds are fixed
// (point, spot, directional, area, sun and IES) and are made by their class names, which the light entity writes
// ahead of the record; each kind registers itself by that name from its own source (CMorvekKindsByName).
class MORVEK_EXPORT CMorvekBasicLight : public CMorvekDataMembersManager
{
public:
    // 4 pi squared.
    static constexpr double kDefaultQuadraticAttenuation = 39.47841760435743;

    using Kinds = CMorvekKindsByName<CMorvekBasicLight>;
    template <class T> using Registrar = Kinds::Registrar<T>;
    // Registers a kind by its class name (through a Registrar); false as CMorvekKindsByName::Add.
    static bool RegisterKind(Kinds::Kind& kind);

    // A new light of the kind whose class name is kind_name (compared exactly, case and all), with its defaults,
    // owned by the caller; null for any other name.
    static CMorvekBasicLight* CreateBasicLight(const CMorvekString& kind_name);
    // Deletes the light; null does nothing.
    static void Destroy(CMorvekBasicLight* light);

    // Copy and assignment take the properties part and every field.
    CMorvekBasicLight(const CMorvekBasicLight& other) = default;
    CMorvekBasicLight& operator=(const CMorvekBasicLight& other) = default;
    ~CMorvekBasicLight() override;

    // The undo snapshot: CreateCopy().
    CMorvekDataMembersManager* MakeCopy() override;
    // The record: the bounding box, the colour, the power, then (from version 10023) the constant, linear and
    // quadratic attenuations. The properties part is never written. Reading a file before 10023 leaves the
    // attenuations as they were. False at the first archive failure, keeping the fields read before it.
    bool WriteIntoArchive(CMorvekArchiveBase* archive) override;
    bool ReadFromArchive(CMorvekArchiveBase* archive) override;
    // 0 "Color" (the colour), 1 "Power" (the power); null for any other index.
    const void* DataMemberSearch(int index, enumDataMemberType& kind, CMorvekString& name, bool for_change) override;

    // The kind's class name, as CreateBasicLight takes it.
    virtual CMorvekString LightType() const = 0;
    // Resets what the kind resets; never the bounding box or the attenuations.
    virtual void Clear() = 0;
    // A new light of the same kind with the same values, owned by the caller.
    virtual CMorvekBasicLight* CreateCopy() const = 0;
    // A new light between this one (t = 0) and other (t = 1), owned by the caller; t is not limited to 0..1. The
    // colour difference and the blended colour each pass CMorvekColor::SetRGBA's rule; power and attenuations
    // blend linearly; the bounding box is other's whatever t is. Null when other is null or of another kind.
    virtual CMorvekBasicLight* Interpolate(const CMorvekBasicLight* other, double t) const = 0;

    // The stored colour itself: changes through it change the light.
    CMorvekColor* LightColor();
    void SetLightColor(CMorvekColor color);
    double LightPower() const;
    void SetLightPower(double power);
    double ConstantAttenuation() const;
    double LinearAttenuation() const;
    double QuadraticAttenuation() const;
    void SetConstantAttenuation(double attenuation);
    void SetLinearAttenuation(double attenuation);
    void SetQuadraticAttenuation(double attenuation);
    const CMorvekBoundingBox& BoundingBox() const;
    void SetBoundingBox(CMorvekBoundingBox box);

protected:
    // White, power 1, a valid box of no size at the origin, attenuations 0, 0 and 4 pi squared; no name.
    CMorvekBasicLight();

    // Takes the box, colour, power and attenuations of other; the properties part stays.
    void CopySharedBaseFrom(const CMorvekBasicLight* other);
    // Gives this light the shared fields between a (t = 0) and b (t = 1), as Interpolate says.
    void BlendSharedBase(const CMorvekBasicLight& a, const CMorvekBasicLight& b, double t);
    // a + t (b - a).
    static double Lerp(double a, double b, double t) { return a + t * (b - a); }

    // A new Kind with this light's shared fields: the start of every kind's CreateCopy.
    template <class Kind> Kind* NewCopyOfSharedBase() const
    {
        auto* copy = new Kind();
        copy->CopySharedBaseFrom(this);
        return copy;
    }
    // A new Result with the shared fields between this light and other: the start of every kind's Interpolate.
    template <class Result> Result* NewBlendOfSharedBase(const CMorvekBasicLight& other, double t) const
    {
        auto* result = new Result();
        result->BlendSharedBase(*this, other, t);
        return result;
    }

private:
    CMorvekColor m_color;
    double m_power;
    CMorvekBoundingBox m_boundingBox;
    double m_constantAttenuation;
    double m_linearAttenuation;
    double m_quadraticAttenuation;
};

} // namespace Morvek
