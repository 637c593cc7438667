#pragma once

#include "foundation/CMorvekEntity.h"
#include "foundation/MorvekExport.h"
#include "geometry/CMorvek3DPolygon.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace Morvek
{

class CMorvekDocument;

// A document entity owning an ordered list of polygons, shared by the geometries that refer to it. Polygons keep
// their addresses while the table grows: they live by value in blocks of a fixed number, so a triangle costs the
// polygon's own 20 bytes and no heap block of its own. A reservation allocates all the blocks it needs at once.
class MORVEK_EXPORT CMorvekPolygonsTable : public CMorvekEntity
{
public:
    // Deep copies: the polygons and the triangulated flag; the entity part as entities copy.
    CMorvekPolygonsTable(const CMorvekPolygonsTable& other);
    CMorvekPolygonsTable& operator=(const CMorvekPolygonsTable& other);
    ~CMorvekPolygonsTable() override;

    // A new, empty table stored in the document (the active one when null), owned by it; null when the document
    // does not take it.
    static CMorvekPolygonsTable* Create(CMorvekDocument* document);

    // ENTITY_POLYGONS_TABLE.
    enumEntityType EntityType() const override;

    // The entity record, the polygon count, each polygon's record, then the triangulated flag. Reading replaces
    // the polygons. False at the first archive failure; the polygons read before it stay.
    bool WriteIntoArchive(CMorvekArchiveBase* archive) override;
    bool ReadFromArchive(CMorvekArchiveBase* archive) override;

    // Frees every polygon and clears the triangulated flag.
    virtual void Reset();
    // Appends an empty polygon (three zero slots, count 0) for the caller to fill with AddCorner.
    virtual CMorvek3DPolygon* AddPolygon(bool double_face, int front, int back);
    // Append a polygon of these corners; return its index.
    virtual int AddPolygon(int a, int b, int c, bool double_face, int front, int back);
    virtual int AddPolygon(const int* corners, int count, bool double_face, int front, int back);
    // Appends copies of the polygons, in order, their counted corners raised by offset.
    void PushBackPolygons(std::span<const CMorvek3DPolygon> polygons, std::uint32_t offset);
    // Makes room for count polygons in all, in one allocation, so that appending up to that many allocates nothing.
    void Reserve(std::uint32_t count);
    // The polygon at index i; null past the end.
    virtual CMorvek3DPolygon* At(unsigned i) const;
    virtual CMorvek3DPolygon* operator[](int i) const;
    virtual std::uint32_t Size() const;
    // Copies the first three corners of a source of fewer than four corners into the target's existing slots
    // (0 where the source has none); the target's count, flags and further slots stay. Nothing for a missing
    // target or a larger source.
    virtual void ModifyPolygonAt(unsigned i, CMorvek3DPolygon* source);

    // Once per table: appends the triangle (c0, c3, c2) of every quad (c0, c1, c2, c3), with the quad's flags and
    // material slots; the quads stay as they are.
    void Trangulate();
    bool IsTriangulated() const { return m_triangulated; }
    // Every slot of every polygon, sorted and each once; out is emptied first.
    void UsedIndexes(std::vector<std::size_t>& out) const;

    // The polygon at index i, which must be below Size(), without a virtual call: for passes over every polygon.
    CMorvek3DPolygon& PolygonAt(std::uint32_t i) const { return m_blocks[i >> kBlockShift][i & kBlockMask]; }
    // The polygons from index first, which must be below Size(), to the end of its block or of the table, which lie
    // next to one another: for passes over every polygon a run at a time.
    std::span<CMorvek3DPolygon> RunFrom(std::uint32_t first) const
    {
        return {&PolygonAt(first), std::min(m_size, (first | kBlockMask) + 1) - first};
    }

protected:
    CMorvekPolygonsTable();

private:
    friend class CMorvekGeometry;

    // 256 polygons (5 KB) a block: few blocks at a million polygons, little room left unused at ten thousand.
    static constexpr std::uint32_t kBlockShift = 8;
    static constexpr std::uint32_t kBlockMask = (1u << kBlockShift) - 1;
    // A table grown a polygon at a time takes chunks of this fraction of its blocks: a large one then lies in a few
    // large chunks, which the large-array allocator maps in huge pages, rather than in thousands of blocks on the
    // heap whose pages each pass over the polygons, and each polygon looked up apart, would translate anew. At most
    // this fraction of the room is left unused.
    static constexpr std::size_t kGrowthDivisor = 8;

    // Appends the polygon and returns its index.
    int AddCreatedPolygon(CMorvek3DPolygon&& polygon);
    // Appends a polygon made of the arguments (none: three zero slots, count 0) and returns it.
    template <class... Args> CMorvek3DPolygon& AppendPolygon(Args&&... args)
    {
        CMorvek3DPolygon& polygon = *std::construct_at(&FreeSlot(), std::forward<Args>(args)...);
        ++m_size;
        return polygon;
    }
    // The slot past the last polygon. Slots stay raw storage until a polygon is made in them, so that a reservation
    // costs no pass over polygons about to be overwritten.
    CMorvek3DPolygon& FreeSlot()
    {
        if ((m_size >> kBlockShift) == m_blocks.size())
        {
            AddBlocks(std::max<std::size_t>(1, m_blocks.size() / kGrowthDivisor));
        }
        return PolygonAt(m_size);
    }
    // Allocates count more blocks as one chunk.
    void AddBlocks(std::size_t count);
    // Destroys every polygon and frees every chunk.
    void Release();
    void CopyPolygonsFrom(const CMorvekPolygonsTable& other);

    struct Chunk
    {
        CMorvek3DPolygon* polygons;
        std::size_t count;
    };
    // The chunks own the storage; each block points at its place in a chunk.
    std::vector<Chunk> m_chunks;
    std::vector<CMorvek3DPolygon*> m_blocks;
    std::uint32_t m_size;
    bool m_triangulated;
};

} // namespace Morvek
