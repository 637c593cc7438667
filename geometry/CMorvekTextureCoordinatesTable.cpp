/*
 * Keeps a list of (u, v) texture coordinates together with the IDs of the entities that use it.
 * The coordinates sit in a storage object reached through BasicTable(); adding, reading and
 * changing them all forward there, so exchanging the storage changes what those calls work on.
 * Rotate, Scale and Offset read each coordinate through At and write it back through ModifyAt. The
 * two Extend methods lengthen the list to match vertices that were copied or duplicated. The user
 * collection is separate from the storage and follows it in the archive record.
 */
#include "geometry/CMorvekTextureCoordinatesTable.h"

#include "document/CMorvekDocumentsContainer.h"
#include "foundation/CMorvekEntityKinds.h"
#include "foundation/CMorvekRecordRead.h"
#include "geometry/CMorvekBasicFloatTable.h"
#include "geometry/CMorvekTablesCreator.h"

#include <cmath>

namespace Morvek
{

namespace
{

// New documents and readers take their texture-coordinates tables from the process-wide tables creator.
CMorvekTextureCoordinatesTable* MakeTextureCoordinatesTable(CMorvekDocument* document)
{
    // The creator is looked up on each call, so one installed later makes the tables from then on.
    return CMorvekTablesCreator::Instance()->CreateFloatTextureCoordinatesTable(document);
}

const CMorvekEntityKinds::Registrar<CMorvekTextureCoordinatesTable, &MakeTextureCoordinatesTable>
    kTextureCoordinatesTableKind(ENTITY_TEXTURE_COORDINATES_TABLE, "CMorvekTextureCoordinatesTable");

} // namespace

CMorvekTextureCoordinatesTable::CMorvekTextureCoordinatesTable() = default;

// m_users is left out of the initialisers on purpose of meaning: a copy starts without the
// source's users, since those refer to the source and not to it.
CMorvekTextureCoordinatesTable::CMorvekTextureCoordinatesTable(const CMorvekTextureCoordinatesTable& other)
    : CMorvekEntity(other), m_storage(other.m_storage)
{
}

CMorvekTextureCoordinatesTable::~CMorvekTextureCoordinatesTable() = default;

CMorvekTextureCoordinatesTable* CMorvekTextureCoordinatesTable::Create(CMorvekDocument* document,
                                                                       bool use_tables_creator)
{
    if (use_tables_creator)
    {
        return CMorvekTablesCreator::Instance()->CreateFloatTextureCoordinatesTable(document);
    }
    // The unique_ptr frees the table when the document does not take it; it lets go only after
    // Store has succeeded.
    auto table = std::unique_ptr<CMorvekTextureCoordinatesTable>(new CMorvekTextureCoordinatesTable());
    return table->Store(document) ? table.release() : nullptr;
}

CMorvekTextureCoordinatesTable* CMorvekTextureCoordinatesTable::CreateCopy(CMorvekDocument* document) const
{
    // Without a document the copy goes to the temporary one, not to the document of the source.
    if (document == nullptr)
    {
        document = CMorvekDocumentsContainer::DocumentsContainer()->TheTempDocument();
    }
    auto copy = std::unique_ptr<CMorvekTextureCoordinatesTable>(new CMorvekTextureCoordinatesTable(*this));
    return copy->Store(document) ? copy.release() : nullptr;
}

enumEntityType CMorvekTextureCoordinatesTable::EntityType() const
{
    return ENTITY_TEXTURE_COORDINATES_TABLE;
}

bool CMorvekTextureCoordinatesTable::WriteIntoArchive(CMorvekArchiveBase* archive)
{
    // Entity part, coordinates, then users: ReadFromArchive reads in this same order, so a change
    // here needs the same change there. The first failure stops the rest from being written.
    return CMorvekEntity::WriteIntoArchive(archive) && BasicTable()->WriteIntoArchive(archive) &&
           m_users.WriteIntoArchive(archive);
}

bool CMorvekTextureCoordinatesTable::ReadFromArchive(CMorvekArchiveBase* archive)
{
    if (CMorvekRecordRead::Guards(*this))
    {
        return CMorvekRecordRead::AllOrNothing<CMorvekTextureCoordinatesTable>(*this, archive);
    }
    if (!CMorvekEntity::ReadFromArchive(archive))
    {
        return false;
    }
    // The coordinates read take the place of those the storage held, as the vectors tables' do.
    BasicTable()->RemoveAll();
    return BasicTable()->ReadFromArchive(archive) && CMorvekRecordRead::ReadLink(archive, m_users, k3DObjectKinds);
}

std::uint64_t CMorvekTextureCoordinatesTable::PushBack(double u, double v)
{
    return BasicTable()->PushBackValue(CMorvekTextureCoordinate(u, v));
}

void CMorvekTextureCoordinatesTable::PushBackValues(std::span<const double> values)
{
    CMorvekBasicFloatTextureCoordinatesTable::PushBackValuesInto(*BasicTable(), values);
}

void CMorvekTextureCoordinatesTable::Reserve(std::uint64_t count)
{
    BasicTable()->Reserve(count);
}

const CMorvekTextureCoordinate* CMorvekTextureCoordinatesTable::At(std::uint64_t index) const
{
    return BasicTable()->At(index);
}

const CMorvekTextureCoordinate* CMorvekTextureCoordinatesTable::operator[](std::uint64_t index) const
{
    return At(index);
}

std::uint64_t CMorvekTextureCoordinatesTable::Size() const
{
    return BasicTable()->Size();
}

void CMorvekTextureCoordinatesTable::RemoveLast()
{
    BasicTable()->RemoveLast();
}

void CMorvekTextureCoordinatesTable::ModifyAt(std::uint64_t index, double u, double v)
{
    BasicTable()->ModifyAt(index, CMorvekTextureCoordinate(u, v));
}

void CMorvekTextureCoordinatesTable::Rotate(double angle)
{
    const std::uint64_t count = Size();
    if (count == 0)
    {
        return;
    }
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    for (std::uint64_t i = 0; i < count; ++i)
    {
        // Held by value because both new components need the old u and v, and ModifyAt writes to
        // the table they came from.
        const CMorvekTextureCoordinate uv = *At(i);
        // A turn about the origin (0, 0) with the angle in radians: at a quarter turn c is 0 and s
        // is 1, so (1, 0) becomes (0, 1).
        ModifyAt(i, c * uv.U() - s * uv.V(), c * uv.V() + s * uv.U());
    }
}

void CMorvekTextureCoordinatesTable::Scale(double su, double sv)
{
    // Factors of exactly 1 would write every coordinate back unchanged, so the pass is spared.
    if (su == 1.0 && sv == 1.0)
    {
        return;
    }
    const std::uint64_t count = Size();
    for (std::uint64_t i = 0; i < count; ++i)
    {
        const CMorvekTextureCoordinate uv = *At(i);
        ModifyAt(i, su * uv.U(), sv * uv.V());
    }
}

void CMorvekTextureCoordinatesTable::Offset(double du, double dv)
{
    const std::uint64_t count = Size();
    for (std::uint64_t i = 0; i < count; ++i)
    {
        const CMorvekTextureCoordinate uv = *At(i);
        ModifyAt(i, du + uv.U(), dv + uv.V());
    }
}

// Resolves each listed ID and counts only entities that exist and are not marked deleted, so the
// result can be lower than the number of entries in m_users.
std::uint64_t CMorvekTextureCoordinatesTable::ReferenceCount() const
{
    std::uint64_t count = 0;
    for (const CMorvekID* id : m_users.Entries())
    {
        const CMorvekEntity* user = id->Entity();
        if (user != nullptr && !user->IsDeleted())
        {
            ++count;
        }
    }
    return count;
}

bool CMorvekTextureCoordinatesTable::HasUsersOtherThan(const CMorvekEntity& user) const
{
    // The elements are distinct and name existing entities, so the count decides without resolving any.
    const std::size_t count = m_users.Count();
    // Two entries always include somebody else; a single entry does so only if it is not the given
    // user. With no entries the answer is false. Deletion marks are not looked at here, unlike in
    // ReferenceCount.
    return count > 1 || (count == 1 && !m_users.Contains(user.ID()));
}

CMorvekBasicTextureCoordinatesTable* CMorvekTextureCoordinatesTable::BasicTable() const
{
    return m_storage.Active();
}

void CMorvekTextureCoordinatesTable::SetBasicTable(CMorvekBasicTextureCoordinatesTable* storage)
{
    m_storage.Set(storage);
}

void CMorvekTextureCoordinatesTable::ReplaceBasicTable(CMorvekBasicTextureCoordinatesTable* storage)
{
    m_storage.Replace(storage);
}

void CMorvekTextureCoordinatesTable::AdoptBasicTable(std::unique_ptr<CMorvekBasicTextureCoordinatesTable> storage)
{
    m_storage.Adopt(std::move(storage));
}

CMorvekBoundingBox CMorvekTextureCoordinatesTable::BoundingBox(std::vector<std::size_t>* indices)
{
    CMorvekBoundingBox box;
    box.Include(this, indices);
    return box;
}

void CMorvekTextureCoordinatesTable::ExtendForVertexCopies(std::uint64_t vertex_count,
                                                           std::span<const std::uint32_t> copy_sources)
{
    CMorvekBasicTextureCoordinatesTable* storage = BasicTable();
    // Pads with default coordinates first, so that the copies land at vertex_count and beyond.
    // With 3 coordinates, vertex_count 4 and sources {1, 3}, index 3 is padded, then index 4 takes
    // the value of 1 and index 5 that of 3.
    while (storage->Size() < vertex_count)
    {
        storage->PushBackValue(CMorvekTextureCoordinate());
    }
    for (std::size_t k = 0; k < copy_sources.size(); ++k)
    {
        // A copy: the source's value may sit in the scratch coordinate.
        const CMorvekTextureCoordinate uv = *storage->At(copy_sources[k]);
        const std::uint64_t index = vertex_count + k;
        // The table may already reach past vertex_count; those places are overwritten. Otherwise
        // the size equals index at this point, because the copies are made in ascending order, and
        // appending puts the value exactly there.
        if (index < storage->Size())
        {
            storage->ModifyAt(index, uv);
        }
        else
        {
            storage->PushBackValue(uv);
        }
    }
}

void CMorvekTextureCoordinatesTable::ExtendForDuplicates(const CMorvekTextureCoordinatesTable& generated,
                                                         std::span<const std::pair<unsigned, unsigned>> duplicates)
{
    // A table given itself is left untouched: the duplicates are not applied either.
    if (&generated == this)
    {
        return;
    }
    CMorvekBasicTextureCoordinatesTable* storage = BasicTable();
    const std::uint64_t generated_count = generated.Size();
    // Starts at the present size, so coordinates already held are kept and only the missing tail
    // is taken: with 3 held and 5 generated, indices 3 and 4 are appended.
    for (std::uint64_t m = storage->Size(); m < generated_count; ++m)
    {
        // A copy: both tables may read through the scratch coordinate.
        const CMorvekTextureCoordinate uv = *generated.At(m);
        storage->PushBackValue(uv);
    }
    const std::uint64_t count = storage->Size();
    for (const auto& [source, duplicate] : duplicates)
    {
        // Pairs naming an index past the end are skipped. The rest apply in order, so a later pair
        // sees what an earlier one wrote: (0, 4) then (4, 2) gives both 4 and 2 the coordinate of
        // 0.
        if (source < count && duplicate < count)
        {
            const CMorvekTextureCoordinate uv = *storage->At(source);
            storage->ModifyAt(duplicate, uv);
        }
    }
}

CMorvekIDCollection* CMorvekTextureCoordinatesTable::UsersOfThis()
{
    return &m_users;
}

} // namespace Morvek
