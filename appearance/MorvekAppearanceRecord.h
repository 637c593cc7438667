#pragma once

#include <memory>

namespace Morvek
{

class CMorvekArchiveBase;
class CMorvekBasicMaterial;

// The self-describing record of an appearance, which material entities and basic-material holders store: the
// type name, the record of its general approximation (a default general material's for a kind that answers
// none), the structure description of its own record, then its own record. False at the first archive failure.
bool WriteDescribedAppearance(CMorvekArchiveBase* archive, CMorvekBasicMaterial& material);
// Reads that record. The kind named is made and reads its own record; when no kind of that name can be made, the
// record is stepped over by its description and the approximation stands in for it. material receives the result
// once the description is in, also when a later read fails, and stays as it was before; a general material
// receiving a general material's record is read in place, put back to a new one's state first. False at the first
// archive failure.
bool ReadDescribedAppearance(CMorvekArchiveBase* archive, std::unique_ptr<CMorvekBasicMaterial>& material);

} // namespace Morvek
