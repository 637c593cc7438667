#pragma once

#include <functional>

namespace Morvek
{

class CMorvekArchiveBase;

// Writes or reads one record through the archive given; false stops the caller.
using RecordOperation = std::function<bool(CMorvekArchiveBase*)>;

// The self-describing form of a record whose class a reader may not know: the structure description of the record
// (the kinds of the primitives that write passes to a describing archive), then the record itself through write.
// write runs twice and must pass the same sequence both times. False when write answers false on the describing
// archive (nothing of the description is written then) and at the first archive failure.
bool WriteDescribedRecord(CMorvekArchiveBase* archive, const RecordOperation& write);
// Reads a description, then the record it describes: through read, or, when read is empty (no object of the
// record's class could be made), by stepping over every primitive the description lists. The description is not
// compared with what read reads. False at the first archive failure, when read answers false, and for a
// description holding a kind other than 1, 16, 32 and 64.
bool ReadDescribedRecord(CMorvekArchiveBase* archive, const RecordOperation& read);

// The same with the object's own WriteIntoArchive and ReadFromArchive; a null object to read into steps over the
// record.
template <class Object> bool WriteDescribedRecord(CMorvekArchiveBase* archive, Object& object)
{
    return WriteDescribedRecord(archive, [&object](CMorvekArchiveBase* out) { return object.WriteIntoArchive(out); });
}
template <class Object> bool ReadDescribedRecord(CMorvekArchiveBase* archive, Object* object)
{
    RecordOperation read;
    if (object != nullptr)
    {
        read = [object](CMorvekArchiveBase* in) { return object->ReadFromArchive(in); };
    }
    return ReadDescribedRecord(archive, read);
}

} // namespace Morvek
