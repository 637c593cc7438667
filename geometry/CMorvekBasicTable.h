#pragma once

#include "foundation/MorvekExport.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Morvek
{

class CMorvek3DVertex;
class CMorvekArchiveBase;
class CMorvekTextureCoordinate;

// Element storage behind the vertex, normal and texture-coordinate tables: an ordered list of heap elements that
// the storage owns. Subclasses keep their data elsewhere (single precision) and override the element operations;
// the archive pair works through those virtual operations, so every storage writes the same record.
//
// Instantiated for CMorvek3DVertex and CMorvekTextureCoordinate only.
template <class T> class MORVEK_EXPORT CMorvekBasicTable
{
public:
    using Element = T;

    // The copy holds new copies of the source's own elements. It reads the source's element list, not its virtual
    // operations, so copying a storage that keeps its data elsewhere gives an empty storage.
    CMorvekBasicTable(const CMorvekBasicTable& other);
    CMorvekBasicTable& operator=(const CMorvekBasicTable& other);

    virtual std::uint64_t Size() const;
    // Appends the element and takes it over; null appends a default element. Returns the new element's index.
    virtual std::uint64_t PushBack(T* element);
    // Nothing on an empty storage.
    virtual void RemoveLast();
    // Removes every element, through the virtual Size and RemoveLast.
    void RemoveAll();
    // The element at index; past the end, one shared default element (the same object on every such call).
    virtual const T* At(std::uint64_t index) const;
    // Copies the value into the element at index; ignored past the end.
    virtual void ModifyAt(std::uint64_t index, T value);
    // Unsigned count, then each element's record, through the virtual Size and At. False at the first archive
    // failure, and for a storage too large for the count.
    virtual bool WriteIntoArchive(CMorvekArchiveBase* archive);
    // Appends the elements of a record after the existing ones. False at the first archive failure; the elements
    // read before it stay.
    virtual bool ReadFromArchive(CMorvekArchiveBase* archive);
    virtual ~CMorvekBasicTable();

    // Appends a copy of the value without handing over a heap element; the reader and the tables use it so that
    // storages keeping their data elsewhere allocate nothing per element. Returns the new element's index.
    virtual std::uint64_t PushBackValue(const T& value);
    // Makes room for count elements in all, so that appending that many moves nothing.
    virtual void Reserve(std::uint64_t count);

protected:
    CMorvekBasicTable();

private:
    void PerformCopy(const CMorvekBasicTable& source);
    void PerformDestroy();

    std::vector<std::unique_ptr<T>> m_elements;
};

extern template class MORVEK_EXPORT CMorvekBasicTable<CMorvek3DVertex>;
extern template class MORVEK_EXPORT CMorvekBasicTable<CMorvekTextureCoordinate>;

} // namespace Morvek
