/*
 * Holds a width and a height as a document entity and carries them through the archive after the
 * base entity's fields. Creation stores the image before making it active, because the document to
 * notify is found through the identifier that storing fills in.
 */
#include "appearance/CMorvekImage.h"

#include "document/CMorvekDocument.h"
#include "foundation/CMorvekArchiveBase.h"
#include "foundation/CMorvekEntityKinds.h"
#include "foundation/CMorvekRecordRead.h"

#include <memory>

namespace Morvek
{

namespace
{

const CMorvekEntityKinds::Registrar<CMorvekImage, &CMorvekImage::Create> kImageKind(ENTITY_IMAGE, "CMorvekImage");

} // namespace

namespace
{

constexpr std::uint32_t kDefaultWidth = 1280;
constexpr std::uint32_t kDefaultHeight = 720;

} // namespace

CMorvekImage::CMorvekImage() : m_width(kDefaultWidth), m_height(kDefaultHeight) {}

CMorvekImage::CMorvekImage(const CMorvekImage& other) = default;

CMorvekImage& CMorvekImage::operator=(const CMorvekImage& other) = default;

CMorvekImage::~CMorvekImage() = default;

CMorvekImage* CMorvekImage::Create(CMorvekDocument* document)
{
    auto image = std::unique_ptr<CMorvekImage>(new CMorvekImage());
    if (!image->Store(document))
    {
        return nullptr;
    }
    // The argument may be null, with the image stored in the active document instead, so the
    // holder is asked of the identifier. It receives a plain pointer, and ownership is let go only
    // on the way out.
    if (CMorvekDocument* holder = image->ID().Document())
    {
        holder->SetActiveImage(image.get());
    }
    return image.release();
}

bool CMorvekImage::WriteIntoArchive(CMorvekArchiveBase* archive)
{
    return CMorvekEntity::WriteIntoArchive(archive) && archive->WriteUnsigned(m_width) &&
           archive->WriteUnsigned(m_height);
}

bool CMorvekImage::ReadFromArchive(CMorvekArchiveBase* archive)
{
    if (CMorvekRecordRead::Guards(*this))
    {
        return CMorvekRecordRead::AllOrNothing<CMorvekImage>(*this, archive);
    }
    return CMorvekEntity::ReadFromArchive(archive) && archive->ReadUnsigned(m_width) && archive->ReadUnsigned(m_height);
}

enumEntityType CMorvekImage::EntityType() const
{
    return ENTITY_IMAGE;
}

} // namespace Morvek
