/*
 * Passes element calls on to whichever storage BasicTable answers at that moment, so a storage
 * swap takes effect with the next call. Beside the elements it keeps the identifiers of the
 * geometries using the table, which are resolved to objects when listed. The archive record holds
 * the entity, the storage and the identifiers, and reading must follow that order.
 */
#include "geometry/CMorvek3DVectorsTable.h"

#include "foundation/CMorvekRecordRead.h"
#include "geometry/CMorvekGeometry.h"

namespace Morvek
{

CMorvek3DVectorsTable::CMorvek3DVectorsTable() = default;

CMorvek3DVectorsTable::~CMorvek3DVectorsTable() = default;

bool CMorvek3DVectorsTable::WriteIntoArchive(CMorvekArchiveBase* archive)
{
    return CMorvekEntity::WriteIntoArchive(archive) && BasicTable()->WriteIntoArchive(archive) &&
           m_geometries.WriteIntoArchive(archive);
}

bool CMorvek3DVectorsTable::ReadFromArchive(CMorvekArchiveBase* archive)
{
    if (CMorvekRecordRead::Guards(*this))
    {
        return CMorvekRecordRead::AllOrNothing<CMorvek3DVectorsTable>(*this, archive);
    }
    if (!CMorvekEntity::ReadFromArchive(archive))
    {
        return false;
    }
    // The elements read take the place of those the storage held, so that its record read back gives the table.
    BasicTable()->RemoveAll();
    // A storage may append what it reads, as the single-precision one does, so without the
    // RemoveAll above old elements would stay in front. The identifiers are not read when the
    // storage read fails.
    return BasicTable()->ReadFromArchive(archive) &&
           CMorvekRecordRead::ReadLink(archive, m_geometries, ENTITY_GEOMETRY);
}

std::uint64_t CMorvek3DVectorsTable::PushBack(CMorvek3DVertex* vertex)
{
    // The storage gets a heap vertex in either case, since it takes the pointer over: the
    // single-precision one converts the value and deletes the vertex.
    return BasicTable()->PushBack(vertex != nullptr ? vertex : new CMorvek3DVertex());
}

std::uint64_t CMorvek3DVectorsTable::PushBack(double x, double y, double z)
{
    // By value: a single-precision storage would only free a heap vertex again.
    return BasicTable()->PushBackValue(CMorvek3DVertex(x, y, z));
}

void CMorvek3DVectorsTable::PushBackValues(std::span<const double> values)
{
    // The identity move reuses the block path of PushBackMoved. Values short of a full triple at
    // the end are dropped: 7 values append two vectors.
    PushBackMoved(values, [](const CMorvekPoint3& point) { return point; });
}

void CMorvek3DVectorsTable::Reserve(std::uint64_t count)
{
    BasicTable()->Reserve(count);
}

const CMorvek3DVertex* CMorvek3DVectorsTable::At(std::uint64_t index) const
{
    return BasicTable()->At(index);
}

const CMorvek3DVertex* CMorvek3DVectorsTable::operator[](std::uint64_t index) const
{
    return At(index);
}

std::uint64_t CMorvek3DVectorsTable::Size() const
{
    return BasicTable()->Size();
}

void CMorvek3DVectorsTable::RemoveLast()
{
    BasicTable()->RemoveLast();
}

void CMorvek3DVectorsTable::ModifyAt(std::uint64_t index, CMorvek3DVertex value)
{
    BasicTable()->ModifyAt(index, value);
}

void CMorvek3DVectorsTable::RemoveGeometryFromGeometriesReferencingThisTable(CMorvekGeometry* geometry)
{
    if (geometry != nullptr)
    {
        m_geometries.Remove(geometry->ID());
    }
}

void CMorvek3DVectorsTable::AddGeometryToGeometriesReferencingThisTable(CMorvekGeometry* geometry)
{
    if (geometry != nullptr)
    {
        m_geometries.Insert(geometry->ID());
    }
}

void CMorvek3DVectorsTable::ListGeometriesReferencingThisTable(std::vector<CMorvekGeometry*>& out) const
{
    for (const CMorvekID* id : m_geometries.Entries())
    {
        // An identifier whose entity is null or no geometry gives a null cast and is skipped, so
        // out may grow by less than the set's size.
        if (auto* geometry = dynamic_cast<CMorvekGeometry*>(id->Entity()))
        {
            out.push_back(geometry);
        }
    }
}

CMorvekBasicVerticesTable* CMorvek3DVectorsTable::BasicTable() const
{
    return m_storage.Active();
}

void CMorvek3DVectorsTable::SetBasicTable(CMorvekBasicVerticesTable* storage)
{
    m_storage.Set(storage);
}

void CMorvek3DVectorsTable::ReplaceBasicTable(CMorvekBasicVerticesTable* storage)
{
    m_storage.Replace(storage);
}

void CMorvek3DVectorsTable::AdoptBasicTable(std::unique_ptr<CMorvekBasicVerticesTable> storage)
{
    m_storage.Adopt(std::move(storage));
}

CMorvekIDCollection* CMorvek3DVectorsTable::UsersOfThis()
{
    // Hands out the live set, not a copy, so a change made through the pointer shows in the next
    // listing.
    return &m_geometries;
}

} // namespace Morvek
