/*
 * Stores a record behind a description of its primitives, so that a reader without the record's
 * class can still step over it.
 */
#include "scenegraph/MorvekDescribedRecord.h"

#include "foundation/CMorvekStructureDescripingArchive.h"
#include "foundation/CMorvekStructureDescription.h"

namespace Morvek
{

bool WriteDescribedRecord(CMorvekArchiveBase* archive, const RecordOperation& write)
{
    CMorvekStructureDescription description;
    CMorvekStructureDescripingArchive describing(&description);
    // The short-circuit keeps the order: describe, store the description, then the record; a
    // failure ends it there.
    return write(&describing) && description.WriteIntoArchive(archive) && write(archive);
}

bool ReadDescribedRecord(CMorvekArchiveBase* archive, const RecordOperation& read)
{
    CMorvekStructureDescription description;
    if (!description.ReadFromArchive(archive))
    {
        return false;
    }
    return read ? read(archive) : description.SkipDescribedRecord(archive);
}

} // namespace Morvek
