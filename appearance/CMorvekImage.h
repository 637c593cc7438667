#pragma once

#include "foundation/CMorvekEntity.h"
#include "foundation/MorvekExport.h"

#include <cstdint>

namespace Morvek
{

class CMorvekArchiveBase;
class CMorvekDocument;

// The document entity that holds an image size, 1280 by 720 unless set. Every document has an active image, and
// creating an image makes it the active one of its document. An image keeps the entity's type name, so a stored
// image is named "UnKnown~<index>".
class MORVEK_EXPORT CMorvekImage : public CMorvekEntity
{
public:
    // A new image stored in the document (the active one when null), which owns it, and made the active image of
    // the document its identifier names; null when there is no document to store it in.
    static CMorvekImage* Create(CMorvekDocument* document);

    // Copies the properties and the size; the copy is not stored.
    CMorvekImage(const CMorvekImage& other);
    // As the entity assigns (the identity stays this image's), plus the size.
    CMorvekImage& operator=(const CMorvekImage& other);
    ~CMorvekImage() override;

    // The record: the entity record, the width, the height. False at the first archive failure, keeping what was
    // read before it.
    bool WriteIntoArchive(CMorvekArchiveBase* archive) override;
    bool ReadFromArchive(CMorvekArchiveBase* archive) override;
    // ENTITY_IMAGE.
    enumEntityType EntityType() const override;

    // Any value is accepted, 0 included.
    std::uint32_t Width() const { return m_width; }
    std::uint32_t Height() const { return m_height; }
    void SetWidth(std::uint32_t width) { m_width = width; }
    void SetHeight(std::uint32_t height) { m_height = height; }

private:
    CMorvekImage();

    std::uint32_t m_width;
    std::uint32_t m_height;
};

} // namespace Morvek
