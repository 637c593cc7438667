// The document's active image, which names an image entity of its own.
#include "document/CMorvekDocument.h"

#include "appearance/CMorvekImage.h"
#include "foundation/CMorvekID.h"

namespace Morvek
{

CMorvekImage* CMorvekDocument::ActiveImage()
{
    // An identifier that names no image any more counts as unset as well.
    if (auto* image = dynamic_cast<CMorvekImage*>(m_activeImageID.Entity()))
    {
        return image;
    }
    return CMorvekImage::Create(this);
}

void CMorvekDocument::SetActiveImage(const CMorvekImage* image)
{
    m_activeImageID = image != nullptr ? image->ID() : CMorvekID();
}

} // namespace Morvek
