#include "appearance/MorvekAppearanceRecord.h"

#include "appearance/CMorvekBasicGeneralMaterial.h"
#include "foundation/CMorvekArchiveBase.h"
#include "foundation/CMorvekStructureDescription.h"

#include <typeinfo>

namespace Morvek
{

namespace
{

// The approximation of a kind that is made is read only to be stepped over, into one general material kept for the
// purpose: a record read allocates no material for it, and its texts keep their room from one record to the next.
// Its reads never nest, since a general material holds no appearance, and the library runs on one thread. Never
// freed, so that records read during static destruction still find it.
CMorvekBasicGeneralMaterial& SteppedOverApproximation()
{
    static CMorvekBasicGeneralMaterial* const approximation = CMorvekBasicGeneralMaterial::Create();
    return *approximation;
}

// A new general material that nothing changes, the state a general material read in place starts from.
const CMorvekBasicGeneralMaterial& NewGeneralMaterial()
{
    static const CMorvekBasicGeneralMaterial* const material = CMorvekBasicGeneralMaterial::Create();
    return *material;
}

// The material when it is a general material itself (no kind derived from one) and the record is of that kind. It
// is read in place once put back to a new one's state, which reads what a new one would without allocating one
// and freeing the old; as in any assignment, its holders stay.
CMorvekBasicGeneralMaterial* GeneralMaterialToReadInPlace(const CMorvekString& type_name,
                                                          CMorvekBasicMaterial* material)
{
    if (material == nullptr || typeid(*material) != typeid(CMorvekBasicGeneralMaterial) ||
        type_name != CMorvekBasicGeneralMaterial::kTypeName)
    {
        return nullptr;
    }
    return static_cast<CMorvekBasicGeneralMaterial*>(material);
}

} // namespace

bool WriteDescribedAppearance(CMorvekArchiveBase* archive, CMorvekBasicMaterial& material)
{
    if (!archive->WriteString(material.MaterialType()) ||
        !CMorvekBasicMaterial::GeneralApproximation(material)->WriteIntoArchive(archive))
    {
        return false;
    }
    CMorvekStructureDescription description(&material);
    return description.WriteIntoArchive(archive) && material.WriteIntoArchive(archive);
}

bool ReadDescribedAppearance(CMorvekArchiveBase* archive, std::unique_ptr<CMorvekBasicMaterial>& material)
{
    // Read into one string kept for it, emptied first as a new one would be: its room serves the next record, and it
    // is no longer needed once the kind is made, before any record nested in the appearance's own is read.
    static CMorvekString* const type_name_read = new CMorvekString;
    CMorvekString& type_name = *type_name_read;
    type_name = L"";
    if (!archive->ReadString(type_name))
    {
        return false;
    }
    // The kind is settled before the approximation is read, which is kept only to stand in for a kind not made.
    CMorvekBasicGeneralMaterial* in_place = GeneralMaterialToReadInPlace(type_name, material.get());
    std::unique_ptr<CMorvekBasicMaterial> made(
        in_place == nullptr ? CMorvekBasicMaterial::CreateBasicMaterial(type_name) : nullptr);
    std::unique_ptr<CMorvekBasicGeneralMaterial> approximation(
        in_place == nullptr && made == nullptr ? CMorvekBasicGeneralMaterial::Create() : nullptr);
    CMorvekBasicGeneralMaterial& approximation_read =
        approximation != nullptr ? *approximation : SteppedOverApproximation();
    CMorvekStructureDescription description;
    if (!approximation_read.ReadFromArchive(archive) || !description.ReadFromArchive(archive))
    {
        return false;
    }
    if (in_place != nullptr)
    {
        *in_place = NewGeneralMaterial();
        return in_place->ReadFromArchive(archive);
    }
    if (made == nullptr)
    {
        material = std::move(approximation);
        return description.SkipDescribedRecord(archive);
    }
    material = std::move(made);
    return material->ReadFromArchive(archive);
}

} // namespace Morvek
