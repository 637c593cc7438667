#pragma once

#include "appearance/CMorvekBasicMaterial.h"
#include "foundation/CMorvekDataMembersManager.h"
#include "foundation/MorvekExport.h"

#include <memory>

namespace Morvek
{

class CMorvekArchiveBase;

// Holds one basic material, shown as a nested property object and archived with its type name, its general
// approximation and its structure description, so that a reader that cannot make the kind keeps its general
// look. The holder owns its material: every copy holds a copy of its own.
class MORVEK_EXPORT CMorvekBasicMaterialPtr : public CMorvekDataMembersManager
{
public:
    // Holds nothing.
    CMorvekBasicMaterialPtr();
    // Holds a copy of the material (CreateCopy); nothing for null.
    explicit CMorvekBasicMaterialPtr(const CMorvekBasicMaterial* material);
    // Copies the properties part and holds a copy of the other's material.
    CMorvekBasicMaterialPtr(const CMorvekBasicMaterialPtr& other);
    CMorvekBasicMaterialPtr& operator=(const CMorvekBasicMaterialPtr& other);
    // Deletes the held material.
    ~CMorvekBasicMaterialPtr() override;

    // The held material, owned by the holder; null when it holds nothing.
    CMorvekBasicMaterial* get() const { return m_material.get(); }

    // The record: bool held, then, when held, the type name, the general approximation's record, the structure
    // description and the material's own record (files before 10030 carry an unsigned after the type name and
    // neither approximation nor description). Reading replaces what is held: a kind that cannot be made is held
    // as its approximation (older files then fail), and a record holding nothing leaves a default general
    // material. False at the first archive failure; what was made before it stays held.
    bool WriteIntoArchive(CMorvekArchiveBase* archive) override;
    bool ReadFromArchive(CMorvekArchiveBase* archive) override;
    // "Basic Material", the held material as a nested object (null when nothing is held), after the chooser's
    // "Type" when the holder has one.
    const void* DataMemberSearch(int index, enumDataMemberType& kind, CMorvekString& name, bool for_change) override;

private:
    std::unique_ptr<CMorvekBasicMaterial> m_material;
};

} // namespace Morvek
