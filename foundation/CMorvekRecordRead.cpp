#include "foundation/CMorvekRecordRead.h"

#include "foundation/CMorvekArchiveBase.h"
#include "foundation/CMorvekDocumentsInterface.h"
#include "foundation/CMorvekIDCollection.h"
#include "foundation/CMorvekTapeArchive.h"
#include "foundation/CMorvekUUID.h"

#include <algorithm>

namespace Morvek
{

CMorvekRecordRead::Mode CMorvekRecordRead::s_mode = CMorvekRecordRead::Mode::kAssign;

// The mode of one pass over a record, given back on every way out of it. The own record is written in the
// library's version and names the documents as they are, so while it is put back the records are read as that
// version holds them, whatever file was read last.
class CMorvekRecordRead::Scope
{
public:
    explicit Scope(Mode mode) : m_previous(s_mode), m_documents(CMorvekDocumentsInterface::Implementation())
    {
        s_mode = mode;
        if (mode == Mode::kPutBack && m_documents != nullptr)
        {
            m_version = m_documents->VersionOfFileBeingRead();
            m_documents->SetVersionOfFileBeingRead(m_documents->VersionWritten());
        }
    }
    ~Scope()
    {
        if (s_mode == Mode::kPutBack && m_documents != nullptr)
        {
            m_documents->SetVersionOfFileBeingRead(m_version);
        }
        s_mode = m_previous;
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    Mode m_previous;
    CMorvekDocumentsInterface* m_documents;
    std::uint32_t m_version = 0;
};

bool CMorvekRecordRead::Guards(const CMorvekEntity& entity)
{
    return s_mode == Mode::kAssign && !CMorvekID::IsReadingMvkFile() && entity.IsInItsSlot();
}

bool CMorvekRecordRead::ReadAllOrNothing(CMorvekArchiveBase* archive, const RecordStep& write, const RecordStep& read)
{
    // Without its own record whole on the tape the entity could not be put back: nothing is read.
    CMorvekTapeArchive own;
    if (!write(&own))
    {
        return false;
    }
    bool taken = false;
    {
        const Scope kept(Mode::kCompare);
        taken = read(archive);
    }
    if (!taken)
    {
        const Scope put_back(Mode::kPutBack);
        read(&own);
    }
    return taken;
}

template <class Value> bool CMorvekRecordRead::Kept(const Value& read, const Value& field)
{
    return s_mode == Mode::kPutBack || read == field;
}

bool CMorvekRecordRead::ReadIdentifier(CMorvekArchiveBase* archive, CMorvekID& link, const std::uint32_t* kinds,
                                       Mark mark)
{
    const auto read_into = [archive, kinds](CMorvekID& id)
    { return kinds != nullptr ? id.ReadFromArchive(archive, *kinds) : id.ReadFromArchive(archive); };
    if (KeepsLinks())
    {
        // Read aside only here: inside a file's read every identifier made joins those to resolve.
        CMorvekID read;
        // Two null references are the same link, none, whatever UUID each carries.
        return read_into(read) && Kept((read.IsDefault() && link.IsDefault()) || read == link, true);
    }
    if (!read_into(link))
    {
        return false;
    }
    if (mark == Mark::kLive || (mark == Mark::kLiveWhenSet && !link.IsDefault()))
    {
        link.MarkAsDeleted(false);
    }
    return true;
}

bool CMorvekRecordRead::ReadLink(CMorvekArchiveBase* archive, CMorvekID& link, Mark mark)
{
    return ReadIdentifier(archive, link, nullptr, mark);
}

bool CMorvekRecordRead::ReadLink(CMorvekArchiveBase* archive, CMorvekID& link, std::uint32_t kinds, Mark mark)
{
    return ReadIdentifier(archive, link, &kinds, mark);
}

bool CMorvekRecordRead::ReadLink(CMorvekArchiveBase* archive, CMorvekIDCollection& links, std::uint32_t kinds)
{
    if (!KeepsLinks())
    {
        return links.ReadFromArchive(archive, kinds);
    }
    CMorvekIDCollection read;
    if (!read.ReadFromArchive(archive, kinds))
    {
        return false;
    }
    const std::vector<const CMorvekID*> read_entries = read.Entries();
    const std::vector<const CMorvekID*> entries = links.Entries();
    return Kept(std::equal(read_entries.begin(), read_entries.end(), entries.begin(), entries.end(),
                           [](const CMorvekID* a, const CMorvekID* b) { return *a == *b; }),
                true);
}

template <class Value> bool CMorvekRecordRead::Take(const Value& read, Value& link)
{
    if (KeepsLinks())
    {
        return Kept(read, link);
    }
    link = read;
    return true;
}

bool CMorvekRecordRead::ReadLink(CMorvekArchiveBase* archive, bool& link)
{
    bool read = false;
    return archive->ReadBool(read) && Take(read, link);
}

bool CMorvekRecordRead::ReadLink(CMorvekArchiveBase* archive, std::uint32_t& link)
{
    std::uint32_t read = 0;
    return archive->ReadUnsigned(read) && Take(read, link);
}

bool CMorvekRecordRead::ReadLink(CMorvekArchiveBase* archive, CMorvekUUID& link)
{
    CMorvekUUID read;
    return read.ReadFromArchive(archive) && Take(read, link);
}

bool CMorvekRecordRead::ReadList(CMorvekArchiveBase* archive, const std::function<void(CMorvekID&)>& append)
{
    std::uint32_t count = 0;
    if (!archive->ReadUnsigned(count))
    {
        return false;
    }
    for (std::uint32_t k = 0; k < count; ++k)
    {
        CMorvekID id;
        if (!id.ReadFromArchive(archive))
        {
            return false;
        }
        append(id);
    }
    return true;
}

bool CMorvekRecordRead::ReadKeptList(CMorvekArchiveBase* archive, const std::vector<const CMorvekID*>& current)
{
    std::uint32_t count = 0;
    if (!archive->ReadUnsigned(count))
    {
        return false;
    }
    // Each identifier read other than a null one is matched with the next entry other than a null one: the list
    // is kept when the two run out together.
    auto next = current.begin();
    const auto skip_null = [&next, &current]
    { next = std::find_if(next, current.end(), [](const CMorvekID* id) { return !id->IsDefault(); }); };
    bool same = true;
    for (std::uint32_t k = 0; k < count; ++k)
    {
        CMorvekID id;
        if (!id.ReadFromArchive(archive))
        {
            return false;
        }
        if (id.IsDefault())
        {
            continue;
        }
        skip_null();
        same = same && next != current.end() && **next == id;
        if (next != current.end())
        {
            ++next;
        }
    }
    skip_null();
    return Kept(same && next == current.end(), true);
}

} // namespace Morvek
