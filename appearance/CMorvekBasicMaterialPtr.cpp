/*
 * Gives a material value behaviour: copying the holder copies the material through CopyOf, which
 * turns null into an empty holder. Writing puts down a flag and leaves the rest to the
 * described-appearance functions; reading chooses between that layout and the older one by file
 * version. A holder may start out empty, but a successful read always leaves it with a material.
 * As a property object it lists the material after the members of its base.
 */
#include "appearance/CMorvekBasicMaterialPtr.h"

#include "appearance/CMorvekBasicGeneralMaterial.h"
#include "appearance/MorvekAppearanceRecord.h"
#include "document/CMorvekDocumentsContainer.h"
#include "foundation/CMorvekArchiveBase.h"

namespace Morvek
{

namespace
{

// Files from this version on describe the held material; older ones carry an unsigned after its type name.
constexpr std::uint32_t kVersionWithDescribedMaterial = 10030;

std::unique_ptr<CMorvekBasicMaterial> CopyOf(const CMorvekBasicMaterial* material)
{
    return std::unique_ptr<CMorvekBasicMaterial>(material != nullptr ? material->CreateCopy() : nullptr);
}

} // namespace

CMorvekBasicMaterialPtr::CMorvekBasicMaterialPtr() : CMorvekDataMembersManager(false) {}

CMorvekBasicMaterialPtr::CMorvekBasicMaterialPtr(const CMorvekBasicMaterial* material)
    : CMorvekDataMembersManager(false), m_material(CopyOf(material))
{
}

CMorvekBasicMaterialPtr::CMorvekBasicMaterialPtr(const CMorvekBasicMaterialPtr& other)
    : CMorvekDataMembersManager(other), m_material(CopyOf(other.m_material.get()))
{
}

CMorvekBasicMaterialPtr& CMorvekBasicMaterialPtr::operator=(const CMorvekBasicMaterialPtr& other)
{
    if (this != &other)
    {
        CMorvekDataMembersManager::operator=(other);
        // The copy is made before the held material goes: other's material may be nested in it.
        std::unique_ptr<CMorvekBasicMaterial> copy = CopyOf(other.m_material.get());
        m_material = std::move(copy);
    }
    return *this;
}

CMorvekBasicMaterialPtr::~CMorvekBasicMaterialPtr() = default;

bool CMorvekBasicMaterialPtr::WriteIntoArchive(CMorvekArchiveBase* archive)
{
    // For an empty holder this flag is the whole record.
    if (!archive->WriteBool(m_material != nullptr))
    {
        return false;
    }
    return m_material == nullptr || WriteDescribedAppearance(archive, *m_material);
}

bool CMorvekBasicMaterialPtr::ReadFromArchive(CMorvekArchiveBase* archive)
{
    // The old material goes before anything is read, so a failure at the flag leaves the holder
    // empty rather than unchanged.
    m_material.reset();
    bool present = false;
    if (!archive->ReadBool(present))
    {
        return false;
    }
    if (present)
    {
        // The record carries no version of its own, so the layout is chosen by what the documents
        // container answers at this moment: 10029 takes the older branch, 10030 the described one.
        const std::uint32_t version =
            CMorvekDocumentsContainer::DocumentsContainer()->VersionOfLastMvkFileReadFromArchive();
        if (version >= kVersionWithDescribedMaterial)
        {
            if (!ReadDescribedAppearance(archive, m_material))
            {
                return false;
            }
        }
        else
        {
            CMorvekString type_name;
            // Its value is not used; reading it only moves the archive on to the material's own
            // record.
            std::uint32_t ignored = 0;
            if (!archive->ReadString(type_name))
            {
                return false;
            }
            m_material.reset(CMorvekBasicMaterial::CreateBasicMaterial(type_name));
            // Without a description, a kind that cannot be made cannot be stepped over.
            if (!archive->ReadUnsigned(ignored) || m_material == nullptr || !m_material->ReadFromArchive(archive))
            {
                return false;
            }
        }
    }
    // Reached with nothing held when the flag was false, so an empty holder that is written and
    // read back comes out holding a general material.
    if (m_material == nullptr)
    {
        m_material.reset(CMorvekBasicGeneralMaterial::Create());
    }
    return true;
}

const void* CMorvekBasicMaterialPtr::DataMemberSearch(int index, enumDataMemberType& kind, CMorvekString& name,
                                                      bool for_change)
{
    // The base is asked for its count whatever the index, because the material's place depends on
    // it: with one base member the material is index 1 and the total 2, with none it is index 0
    // and the total 1.
    CMorvekDataMembersManager::DataMemberSearch(SPECIAL_COMMAND_COUNT_MEMBERS, kind, name, for_change);
    const int base_count = StoredMembersCount();
    if (index == SPECIAL_COMMAND_COUNT_MEMBERS)
    {
        StoreMembersCount(base_count + 1);
        return nullptr;
    }
    if (index < base_count)
    {
        return CMorvekDataMembersManager::DataMemberSearch(index, kind, name, for_change);
    }
    // An empty holder still counts this member, so a caller walking the indexes must accept null
    // for it.
    if (index != base_count || m_material == nullptr)
    {
        return nullptr;
    }
    kind = DATA_MEMBER_DATA_MEMBERS;
    name = L"Basic Material";
    // The address leaves as a plain void pointer, so it is first converted to the base type that
    // the kind stands for; the material's own address need not be the same.
    return static_cast<CMorvekDataMembersManager*>(m_material.get());
}

} // namespace Morvek
