#pragma once

#include "foundation/CMorvekEntity.h"
#include "foundation/CMorvekIDCollection.h"
#include "foundation/MorvekExport.h"
#include "geometry/CMorvekBasicFloatTable.h"
#include "geometry/CMorvekBasicVerticesTable.h"
#include "geometry/MorvekTableStorage.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace Morvek
{

class CMorvek3DVertex;
class CMorvekGeometry;

// A document entity holding 3D vectors (vertex positions or vertex normals) addressed by vertex index, shared by
// the geometries listed in its set of referencing geometries. The elements live in a storage that may be swapped
// for another one (single precision, say) without any change for the table's users.
//
// A pointer from At may point to a scratch element that the next At of any single-precision vector storage
// overwrites: read the values before asking again, and change elements only through ModifyAt.
class MORVEK_EXPORT CMorvek3DVectorsTable : public CMorvekEntity
{
public:
    CMorvek3DVectorsTable(const CMorvek3DVectorsTable&) = delete;
    CMorvek3DVectorsTable& operator=(const CMorvek3DVectorsTable&) = delete;
    ~CMorvek3DVectorsTable() override;

    // The entity record, the storage record, then the count of referencing geometries and their identifiers.
    // Reading replaces the elements and the identifiers. False at the first archive failure; what was read before
    // it stays.
    bool WriteIntoArchive(CMorvekArchiveBase* archive) override;
    bool ReadFromArchive(CMorvekArchiveBase* archive) override;

    // Appends the vertex and takes it over (the caller never touches it again); null appends (0, 0, 0). Returns
    // the new index.
    virtual std::uint64_t PushBack(CMorvek3DVertex* vertex);
    virtual std::uint64_t PushBack(double x, double y, double z);
    // Appends a vector per three values (x, y, z), all in one go for a single-precision storage.
    void PushBackValues(std::span<const double> values);
    // Appends a vector per three values (x, y, z), each turned by move (a CMorvekPoint3 to CMorvekPoint3): straight
    // into the records of a single-precision storage, without an element each.
    template <class Move> void PushBackMoved(std::span<const double> values, Move move)
    {
        CMorvekBasicVerticesTable* storage = BasicTable();
        if (auto* records = dynamic_cast<CMorvekBasicFloatVerticesTable*>(storage))
        {
            records->PushBackMoved(values, move);
            return;
        }
        for (std::size_t k = 0; k + 3 <= values.size(); k += 3)
        {
            const CMorvekPoint3 point = move(CMorvekPoint3{values[k], values[k + 1], values[k + 2]});
            storage->PushBackValue(CMorvek3DVertex(point.x, point.y, point.z));
        }
    }
    // Makes room for count vectors in all, so that appending up to that many moves nothing.
    void Reserve(std::uint64_t count);
    // The element, or the storage's default past the end.
    virtual const CMorvek3DVertex* At(std::uint64_t index) const;
    virtual const CMorvek3DVertex* operator[](std::uint64_t index) const;
    virtual std::uint64_t Size() const;
    // Nothing on an empty table.
    virtual void RemoveLast();
    // Ignored past the end.
    virtual void ModifyAt(std::uint64_t index, CMorvek3DVertex value);
    // Null does nothing; removing an absent geometry changes nothing.
    virtual void RemoveGeometryFromGeometriesReferencingThisTable(CMorvekGeometry* geometry);
    // Null does nothing; a geometry is listed once.
    virtual void AddGeometryToGeometriesReferencingThisTable(CMorvekGeometry* geometry);

    // Appends, in identifier order, the referencing geometries that resolve, deleted ones included. The vector is
    // not emptied first.
    void ListGeometriesReferencingThisTable(std::vector<CMorvekGeometry*>& out) const;

    // The storage in use: the replacement when one is set, else the default storage.
    CMorvekBasicVerticesTable* BasicTable() const;
    // Uses the storage in place of the default one; the caller keeps ownership. Null or the table's own default
    // storage goes back to the default storage, which keeps what it held.
    void SetBasicTable(CMorvekBasicVerticesTable* storage);
    // Drops any replacement, frees the default storage and takes the storage over as the new default. Null and
    // the current default storage are ignored.
    void ReplaceBasicTable(CMorvekBasicVerticesTable* storage);

protected:
    CMorvek3DVectorsTable();

private:
    CMorvekIDCollection* UsersOfThis() override;

    friend class CMorvekFloatTablesCreator;

    // Installs a replacement storage that the table owns from now on.
    void AdoptBasicTable(std::unique_ptr<CMorvekBasicVerticesTable> storage);

    CMorvekIDCollection m_geometries;
    MorvekTableStorage<CMorvekBasicVerticesTable> m_storage;
};

} // namespace Morvek
