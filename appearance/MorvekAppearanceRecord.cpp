#include "appearance/MorvekAppearanceRecord.h"

#include "appearance/CMorvekBasicGeneralMaterial.h"
#include "foundation/CMorvekArchiveBase.h"
#include "foundation/CMorvekStructureDescription.h"

namespace Morvek
{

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
    CMorvekString type_name;
    if (!archive->ReadString(type_name))
    {
        return false;
    }
    std::unique_ptr<CMorvekBasicGeneralMaterial> approximation(CMorvekBasicGeneralMaterial::Create());
    CMorvekStructureDescription description;
    if (!approximation->ReadFromArchive(archive) || !description.ReadFromArchive(archive))
    {
        return false;
    }
    std::unique_ptr<CMorvekBasicMaterial> made(CMorvekBasicMaterial::CreateBasicMaterial(type_name));
    if (made == nullptr)
    {
        material = std::move(approximation);
        return description.SkipDescribedRecord(archive);
    }
    material = std::move(made);
    return material->ReadFromArchive(archive);
}

} // namespace Morvek
