#pragma once

#include "foundation/CMorvekBoundingBox.h"
#include "foundation/CMorvekEntity.h"
#include "foundation/CMorvekIDCollection.h"
#include "foundation/MorvekExport.h"
#include "geometry/CMorvekBasicTextureCoordinatesTable.h"
#include "geometry/MorvekTableStorage.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace Morvek
{

class CMorvek3DObject;
class CMorvekDocument;

// A document entity holding one (u, v) pair per vertex, addressed by the vertex index of the geometry of the 3D
// objects that use it; the table keeps the identifiers of those objects. The pairs live in a storage that may be
// swapped for another one (single precision, say) without any change for the table's users.
//
// A pointer from At may point to a scratch element that the next At of any single-precision texture storage
// overwrites: read the values before asking again, and change elements only through ModifyAt.
class MORVEK_EXPORT CMorvekTextureCoordinatesTable : public CMorvekEntity
{
public:
    CMorvekTextureCoordinatesTable& operator=(const CMorvekTextureCoordinatesTable&) = delete;
    ~CMorvekTextureCoordinatesTable() override;

    // A new table stored in the document (the active one when null), owned by it: with single-precision storage
    // through the tables creator, or with double-precision storage. Null when the document does not take it.
    static CMorvekTextureCoordinatesTable* Create(CMorvekDocument* document, bool use_tables_creator);
    // A copy stored in the document (the scratch document when null): the same name and values in storages of its
    // own, of the same precision, and no users. Null when the document does not take it.
    CMorvekTextureCoordinatesTable* CreateCopy(CMorvekDocument* document) const;

    // ENTITY_TEXTURE_COORDINATES_TABLE.
    enumEntityType EntityType() const override;

    // The entity record, the storage record, then the count of users and their identifiers. Reading replaces the
    // coordinates and the identifiers. False at the first archive failure; what was read before it stays.
    bool WriteIntoArchive(CMorvekArchiveBase* archive) override;
    bool ReadFromArchive(CMorvekArchiveBase* archive) override;

    // Appends (u, v); returns the new index.
    virtual std::uint64_t PushBack(double u, double v);
    // Appends a coordinate per two values (u, v), all in one go for a single-precision storage.
    void PushBackValues(std::span<const double> values);
    // Makes room for count coordinates in all, so that appending up to that many moves nothing.
    void Reserve(std::uint64_t count);
    // The coordinate, or (0, 0) past the end.
    virtual const CMorvekTextureCoordinate* At(std::uint64_t index) const;
    virtual const CMorvekTextureCoordinate* operator[](std::uint64_t index) const;
    virtual std::uint64_t Size() const;
    // Nothing on an empty table.
    virtual void RemoveLast();
    // Ignored past the end.
    virtual void ModifyAt(std::uint64_t index, double u, double v);
    // Rotates every coordinate by the angle (radians) about (0, 0).
    virtual void Rotate(double angle);
    // Multiplies every u by su and every v by sv; (1, 1) touches nothing.
    virtual void Scale(double su, double sv);
    // Adds (du, dv) to every coordinate.
    void Offset(double du, double dv);

    // The users that resolve and are not deleted, of any class.
    std::uint64_t ReferenceCount() const;
    // Whether any entity but the one given uses the table, deleted users included.
    bool HasUsersOtherThan(const CMorvekEntity& user) const;

    // The storage in use: the replacement when one is set, else the default storage.
    CMorvekBasicTextureCoordinatesTable* BasicTable() const;
    // Uses the storage in place of the default one; the caller keeps ownership. Null or the table's own default
    // storage goes back to the default storage, which keeps what it held.
    void SetBasicTable(CMorvekBasicTextureCoordinatesTable* storage);
    // Drops any replacement, frees the default storage and takes the storage over as the new default. Null and
    // the current default storage are ignored.
    void ReplaceBasicTable(CMorvekBasicTextureCoordinatesTable* storage);

    // A box in texture space (z = 1) of the coordinates at the listed indices, or of all when indices is null.
    CMorvekBoundingBox BoundingBox(std::vector<std::size_t>* indices);

    // Keeps the table addressed by vertex index after vertex_count vertices gained copies: new vertex
    // vertex_count + k copies vertex copy_sources[k] and receives its coordinate. Entries the table lacked below
    // vertex_count become (0, 0).
    void ExtendForVertexCopies(std::uint64_t vertex_count, std::span<const std::uint32_t> copy_sources);
    // Keeps the table addressed by vertex index after a texture-coordinate repair of generated (another table of
    // the same vertices) gave vertices duplicates: the entries the table lacks below generated's size take
    // generated's values, then each duplicate takes the coordinate its source has here. Pairs are (source,
    // duplicate); one naming an index past the table is skipped.
    void ExtendForDuplicates(const CMorvekTextureCoordinatesTable& generated,
                             std::span<const std::pair<unsigned, unsigned>> duplicates);

    // ---- Defined in scenegraph/CMorvekTextureCoordinatesTableObjects.cpp.

    // The users that resolve to 3D objects, in identifier order, deleted ones included.
    std::vector<CMorvek3DObject*>* ObjectsReferencingThisTable() const;
    // Null does nothing; an object is listed once.
    void Remove3DObjectFromObjectsReferencingThisTable(CMorvek3DObject* object);
    void Add3DObjectToObjectsReferencingThisTable(CMorvek3DObject* object);
    // The objects, in one go: objects made one after the other join at the end of the users.
    void Add3DObjectsToObjectsReferencingThisTable(std::span<CMorvek3DObject* const> objects);

protected:
    CMorvekTextureCoordinatesTable();

private:
    CMorvekIDCollection* UsersOfThis() override;

    friend class CMorvekFloatTablesCreator;

    // The name is copied; the storages are copies; there are no users.
    CMorvekTextureCoordinatesTable(const CMorvekTextureCoordinatesTable& other);

    // Installs a replacement storage that the table owns from now on.
    void AdoptBasicTable(std::unique_ptr<CMorvekBasicTextureCoordinatesTable> storage);

    MorvekTableStorage<CMorvekBasicTextureCoordinatesTable> m_storage;
    CMorvekIDCollection m_users;
};

} // namespace Morvek
