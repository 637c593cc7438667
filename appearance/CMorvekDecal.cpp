#include "appearance/CMorvekDecal.h"

#include "document/CMorvekDocumentsContainer.h"
#include "foundation/CMorvekArchiveBase.h"
#include "foundation/CMorvekEntityKinds.h"

#include <memory>

namespace Morvek
{

namespace
{

const CMorvekEntityKinds::Registrar<CMorvekDecal, &CMorvekDecal::Create> kDecalKind(ENTITY_DECAL, "CMorvekDecal");

} // namespace

namespace
{

constexpr double kDefaultAspectRatio = 4.0 / 3.0;

} // namespace

CMorvekDecal::CMorvekDecal() : m_aspectRatio(kDefaultAspectRatio), m_upVector(0, 0, 1), m_rightVector(1, 0, 0) {}

CMorvekDecal::CMorvekDecal(const CMorvekDecal& other) = default;

CMorvekDecal& CMorvekDecal::operator=(const CMorvekDecal& other) = default;

CMorvekDecal::~CMorvekDecal() = default;

CMorvekDecal* CMorvekDecal::Create(CMorvekDocument* document)
{
    auto decal = std::unique_ptr<CMorvekDecal>(new CMorvekDecal());
    return decal->Store(document) ? decal.release() : nullptr;
}

CMorvekDecal* CMorvekDecal::CreateCopy(CMorvekDocument* document) const
{
    if (document == nullptr)
    {
        document = CMorvekDocumentsContainer::DocumentsContainer()->TheTempDocument();
    }
    CMorvekDecal* copy = Create(document);
    if (copy != nullptr)
    {
        copy->SetName(Name());
        copy->m_texture = m_texture;
        copy->m_maskTexture = m_maskTexture;
        copy->m_aspectRatio = m_aspectRatio;
        copy->m_localTransform = m_localTransform;
        copy->m_upVector = m_upVector;
        copy->m_rightVector = m_rightVector;
    }
    return copy;
}

CMorvekDataMembersManager* CMorvekDecal::MakeCopy()
{
    return CreateCopy(nullptr);
}

void CMorvekDecal::RestoreFromCopy(CMorvekDataMembersManager* copy)
{
    if (const auto* decal = dynamic_cast<const CMorvekDecal*>(copy))
    {
        SetName(decal->Name());
        m_texture = decal->m_texture;
        m_maskTexture = decal->m_maskTexture;
    }
}

bool CMorvekDecal::WriteIntoArchive(CMorvekArchiveBase* archive)
{
    return m_texture.WriteIntoArchive(archive) && m_maskTexture.WriteIntoArchive(archive) &&
           m_objects.WriteIntoArchive(archive) && archive->WriteDouble(m_aspectRatio) &&
           m_localTransform.WriteIntoArchive(archive) && m_upVector.WriteIntoArchive(archive) &&
           m_rightVector.WriteIntoArchive(archive) && m_modificationMatrix.WriteIntoArchive(archive) &&
           m_referenceID.WriteIntoArchive(archive);
}

bool CMorvekDecal::ReadFromArchive(CMorvekArchiveBase* archive)
{
    return m_texture.ReadFromArchive(archive) && m_maskTexture.ReadFromArchive(archive) &&
           m_objects.ReadFromArchive(archive, k3DObjectKinds) && archive->ReadDouble(m_aspectRatio) &&
           m_localTransform.ReadFromArchive(archive) && m_upVector.ReadFromArchive(archive) &&
           m_rightVector.ReadFromArchive(archive) && m_modificationMatrix.ReadFromArchive(archive) &&
           m_referenceID.ReadFromArchive(archive);
}

const void* CMorvekDecal::DataMemberSearch(int index, enumDataMemberType& kind, CMorvekString& name, bool forChange)
{
    CMorvekEntity::DataMemberSearch(SPECIAL_COMMAND_COUNT_MEMBERS, kind, name, forChange);
    const int base_count = StoredMembersCount();
    const int n = CMorvekTexture::DefaultMembersCount();
    if (index == SPECIAL_COMMAND_COUNT_MEMBERS)
    {
        StoreMembersCount(base_count + 2 * n);
        return nullptr;
    }
    if (index < base_count)
    {
        return CMorvekEntity::DataMemberSearch(index, kind, name, forChange);
    }
    if (index < base_count + n)
    {
        return m_texture.DataMember(index - base_count, &kind, &name, forChange);
    }
    if (index < base_count + 2 * n)
    {
        const void* storage = m_maskTexture.DataMember(index - base_count - n, &kind, &name, forChange);
        name = L"Mask File";
        return storage;
    }
    return nullptr;
}

enumEntityType CMorvekDecal::EntityType() const
{
    return ENTITY_DECAL;
}

CMorvekString CMorvekDecal::EntityTypeName() const
{
    return CMorvekString(L"Decal");
}

void CMorvekDecal::SetProjectionPlane(CMorvek3DVertex up, CMorvek3DVertex right)
{
    m_upVector = up;
    m_rightVector = right;
}

} // namespace Morvek
