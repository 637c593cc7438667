#pragma once

#include "appearance/CMorvekBasicMaterial.h"

#include <string>
#include <vector>

namespace Morvek::Testing
{

// Type names of the tests' own kinds. Registered kinds are made by name; kUnknownKind is never registered, so a
// reader meets it as a kind it cannot make.
inline constexpr wchar_t kFakeKind[] = L"FakeMaterial";
// A kind that keeps the base's blend, which answers the receiver itself.
inline constexpr wchar_t kDefaultBlendKind[] = L"FakeDefaultBlendMaterial";
// A kind without a general approximation.
inline constexpr wchar_t kNoApproximationKind[] = L"FakeNoApproximationMaterial";
inline constexpr wchar_t kUnknownKind[] = L"UnregisteredMaterial";

// A basic material of the tests' own: its record is a double and a string; its approximation is a general
// material whose diffuse colour is (value, value, value, 1); emulating a general material takes that diffuse red
// as value. It logs the calls of the static blend's protocol and counts its live instances.
class FakeMaterial : public CMorvekBasicMaterial
{
public:
    explicit FakeMaterial(std::wstring type_name, double value = 0.25);
    FakeMaterial(const FakeMaterial& other);
    ~FakeMaterial() override;

    bool WriteIntoArchive(CMorvekArchiveBase* archive) override;
    bool ReadFromArchive(CMorvekArchiveBase* archive) override;
    CMorvekString MaterialType() const override;
    CMorvekBasicMaterial* CreateCopy() const override;
    // A new fake material of this kind at t toward another fake material (null for other kinds); the
    // default-blend kind answers as the base does.
    CMorvekBasicMaterial* Interpolate(CMorvekBasicMaterial* other, double t, bool keep_own_textures) override;
    void Emulate(const CMorvekBasicGeneralMaterial* general, bool textures_only) override;
    CMorvekBasicGeneralMaterial* ApproximateToMorvekGeneralMaterial() const override;

    std::wstring type_name;
    double value;
    CMorvekString label;

    static inline int alive = 0;
    static inline std::vector<std::string> log;
};

// Registers, once per process, a creation function making the fake kinds, then a second one that also accepts
// kFakeKind (with the label "second"), so that the first registered answers. Every name the first function is
// asked for is kept in NamesAsked().
void RegisterFakeKinds();
std::vector<std::wstring>& NamesAsked();

} // namespace Morvek::Testing
