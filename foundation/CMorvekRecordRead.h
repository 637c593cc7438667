#pragma once

#include "foundation/CMorvekEntity.h"
#include "foundation/CMorvekID.h"
#include "foundation/MorvekExport.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace Morvek
{

class CMorvekArchiveBase;
class CMorvekIDCollection;
class CMorvekUUID;

// The read of an entity's record, and of the links the record holds, so that a record read outside a scene file's
// read into an entity a document holds is all or nothing (the rule is CMorvekEntity's, beside ReadFromArchive).
//
// A record holds one side of each pair of links only (a child's parent reference beside the parent's list of
// children, a node's transform reference beside the transform's count and set of nodes, a user's reference beside
// the set of users of what it uses): read alone, it cannot say what the entities on the other side should become,
// and their records are not read again. So such a read first writes the entity's own record on a tape, then reads
// the record given with the links kept: each link is read aside and compared with the entity's own, which stays as
// it is. The record is taken when it is read whole and every link it holds is the entity's; otherwise the tape is
// read back, links kept again, which puts the other fields back as they were, and the read answers false. Inside
// a scene file's read, and into an entity no document holds, each link is read into its field, as before: the file
// reader links what it read once the whole file is in.
//
// Every ReadFromArchive of an entity's class asks first, and reads its links through the ReadLink functions:
//     if (CMorvekRecordRead::Guards(*this))
//     {
//         return CMorvekRecordRead::AllOrNothing<ThisClass>(*this, archive);
//     }
// The read that asks first is the outermost one: the overrides it calls below find a read under way and read on.
class MORVEK_EXPORT CMorvekRecordRead
{
public:
    // What an identifier read into its field does to the field's deleted mark: nothing, make it live (a reference
    // that holds what it names alive, as its setter makes it), or make it live when it names an entity.
    enum class Mark : std::uint8_t
    {
        kAsItWas,
        kLive,
        kLiveWhenSet
    };

    // Whether the record about to be read into the entity is read all or nothing: no record's read is under way, no
    // scene file is being read and a document holds the entity.
    static bool Guards(const CMorvekEntity& entity);
    // Reads the record by Kind's own reader (the class whose ReadFromArchive asked), all or nothing: true when the
    // record is taken; false, with the entity as it was, when the record is cut short or would change a link, and
    // when Kind's writer cannot put the entity's own record on the tape.
    template <class Kind> static bool AllOrNothing(Kind& entity, CMorvekArchiveBase* archive)
    {
        return ReadAllOrNothing(
            archive, [&entity](CMorvekArchiveBase* tape) { return entity.Kind::WriteIntoArchive(tape); },
            [&entity](CMorvekArchiveBase* record) { return entity.Kind::ReadFromArchive(record); });
    }
    // Whether the links are kept: read aside, never into their fields.
    static bool KeepsLinks() { return s_mode != Mode::kAssign; }
    // Whether the read puts the entity's own record back from its tape: its UUIDs name the documents as they are,
    // which no renewal of the last file read may change, and its links need no comparison.
    static bool PutsBack() { return s_mode == Mode::kPutBack; }

    // Each reads a link's record and, while links are kept, answers false (the field as it was) when the link read
    // differs from the field: identifiers as CMorvekID::ReadFromArchive reads them, of any kind or of the kinds
    // of a mask (two null references are the same link whatever their UUIDs); a back-reference collection as
    // CMorvekIDCollection::ReadFromArchive reads it (its elements, in order); a link held as a value (a deleted
    // flag, a count of references, a definition's UUID) as the archive reads it. False too at an archive failure.
    static bool ReadLink(CMorvekArchiveBase* archive, CMorvekID& link, Mark mark = Mark::kAsItWas);
    static bool ReadLink(CMorvekArchiveBase* archive, CMorvekID& link, std::uint32_t kinds, Mark mark = Mark::kAsItWas);
    static bool ReadLink(CMorvekArchiveBase* archive, CMorvekIDCollection& links, std::uint32_t kinds);
    static bool ReadLink(CMorvekArchiveBase* archive, bool& link);
    static bool ReadLink(CMorvekArchiveBase* archive, std::uint32_t& link);
    static bool ReadLink(CMorvekArchiveBase* archive, CMorvekUUID& link);
    // An ordered list of links (a node's children): an unsigned count, then each identifier's record. Each
    // identifier read is handed to append, in order; while links are kept, the identifiers read other than null
    // ones must be those list_current answers (the list's entries) other than null ones, in order, as the writer
    // leaves null ones out. The count comes from the archive: nothing is sized by it.
    template <class ListCurrent, class Append>
    static bool ReadLinkList(CMorvekArchiveBase* archive, ListCurrent list_current, Append append)
    {
        if (KeepsLinks())
        {
            return ReadKeptList(archive, list_current());
        }
        return ReadList(archive, append);
    }

private:
    enum class Mode : std::uint8_t
    {
        kAssign,
        kCompare,
        kPutBack
    };
    using RecordStep = std::function<bool(CMorvekArchiveBase*)>;
    class Scope;

    static bool ReadAllOrNothing(CMorvekArchiveBase* archive, const RecordStep& write, const RecordStep& read);
    static bool ReadList(CMorvekArchiveBase* archive, const std::function<void(CMorvekID&)>& append);
    static bool ReadKeptList(CMorvekArchiveBase* archive, const std::vector<const CMorvekID*>& current);
    static bool ReadIdentifier(CMorvekArchiveBase* archive, CMorvekID& link, const std::uint32_t* kinds, Mark mark);
    // Whether what was read aside may stand for the field: always while the own record is put back.
    template <class Value> static bool Kept(const Value& read, const Value& field);
    // A link held as a value: taken into the field, or kept.
    template <class Value> static bool Take(const Value& read, Value& link);

    static Mode s_mode;
};

} // namespace Morvek
