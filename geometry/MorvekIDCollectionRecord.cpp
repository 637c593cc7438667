/*
 * Stores a collection as a count followed by its entries and reads it back by inserting one
 * identifier per record. Both directions stop at the first archive call that fails, so they must
 * keep the same order.
 */
#include "geometry/MorvekIDCollectionRecord.h"

#include "foundation/CMorvekArchiveBase.h"
#include "foundation/CMorvekIDCollection.h"

namespace Morvek
{

bool WriteIDCollection(CMorvekArchiveBase* archive, const CMorvekIDCollection& collection)
{
    const std::vector<const CMorvekID*> entries = collection.Entries();
    if (!archive->WriteUnsigned(static_cast<std::uint32_t>(entries.size())))
    {
        return false;
    }
    for (const CMorvekID* id : entries)
    {
        if (!id->WriteIntoArchive(archive))
        {
            return false;
        }
    }
    return true;
}

bool ReadIDCollection(CMorvekArchiveBase* archive, CMorvekIDCollection& collection)
{
    std::uint32_t count = 0;
    if (!archive->ReadUnsigned(count))
    {
        return false;
    }
    // Each turn consumes one record, so an archive that ends before count records stops the loop.
    for (std::uint32_t i = 0; i < count; ++i)
    {
        CMorvekID id;
        if (!id.ReadFromArchive(archive))
        {
            return false;
        }
        collection.Insert(id);
    }
    return true;
}

} // namespace Morvek
