/*
 * Implements an owning list with one heap object per element, and the archive record on top of it.
 * The write and read loops reach elements through Size, At and PushBackValue, so a subclass with
 * its own storage reuses them unchanged, while copying and destroying work on m_elements directly.
 */
#include "geometry/CMorvekBasicTable.h"

#include "foundation/CMorvek3DVertex.h"
#include "foundation/CMorvekArchiveBase.h"
#include "foundation/CMorvekTextureCoordinate.h"

#include <limits>

namespace Morvek
{

template <class T> CMorvekBasicTable<T>::CMorvekBasicTable() = default;

template <class T> CMorvekBasicTable<T>::CMorvekBasicTable(const CMorvekBasicTable& other)
{
    PerformCopy(other);
}

template <class T> CMorvekBasicTable<T>& CMorvekBasicTable<T>::operator=(const CMorvekBasicTable& other)
{
    // Without this test a self-assignment would clear the list and then copy from the emptied
    // source.
    if (this != &other)
    {
        PerformDestroy();
        PerformCopy(other);
    }
    return *this;
}

template <class T> CMorvekBasicTable<T>::~CMorvekBasicTable()
{
    PerformDestroy();
}

template <class T> std::uint64_t CMorvekBasicTable<T>::Size() const
{
    return m_elements.size();
}

template <class T> std::uint64_t CMorvekBasicTable<T>::PushBack(T* element)
{
    // The list becomes the sole owner, so the same pointer must not be pushed twice or deleted by
    // the caller.
    m_elements.emplace_back(element != nullptr ? element : new T());
    return m_elements.size() - 1;
}

template <class T> void CMorvekBasicTable<T>::Reserve(std::uint64_t count)
{
    m_elements.reserve(count);
}

template <class T> std::uint64_t CMorvekBasicTable<T>::PushBackValue(const T& value)
{
    m_elements.push_back(std::make_unique<T>(value));
    return m_elements.size() - 1;
}

template <class T> void CMorvekBasicTable<T>::RemoveLast()
{
    if (!m_elements.empty())
    {
        m_elements.pop_back();
    }
}

template <class T> void CMorvekBasicTable<T>::RemoveAll()
{
    // Ends only because RemoveLast shrinks Size by one each time; an override of one must keep
    // step with the other.
    while (Size() > 0)
    {
        RemoveLast();
    }
}

template <class T> const T* CMorvekBasicTable<T>::At(std::uint64_t index) const
{
    // One object per element type, built on the first miss. A caller cannot tell a miss from a
    // real default element by value, so it should compare the index with Size.
    static const T temp;
    return index < m_elements.size() ? m_elements[index].get() : &temp;
}

template <class T> void CMorvekBasicTable<T>::ModifyAt(std::uint64_t index, T value)
{
    if (index < m_elements.size())
    {
        *m_elements[index] = value;
    }
}

template <class T> bool CMorvekBasicTable<T>::WriteIntoArchive(CMorvekArchiveBase* archive)
{
    const std::uint64_t count = Size();
    // The record holds a 32-bit count. A larger size fails before anything is written, as the cast
    // would wrap: 4294967296 would be stored as 0.
    if (count > std::numeric_limits<std::uint32_t>::max() || !archive->WriteUnsigned(static_cast<std::uint32_t>(count)))
    {
        return false;
    }
    for (std::uint64_t i = 0; i < count; ++i)
    {
        // A copy: At may hand out a scratch element, and the element records are not const.
        T element(*At(i));
        if (!element.WriteIntoArchive(archive))
        {
            return false;
        }
    }
    return true;
}

template <class T> bool CMorvekBasicTable<T>::ReadFromArchive(CMorvekArchiveBase* archive)
{
    std::uint32_t count = 0;
    if (!archive->ReadUnsigned(count))
    {
        return false;
    }
    // The count comes from the file: nothing is sized by it, the elements grow as they are delivered.
    T element;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        if (!element.ReadFromArchive(archive))
        {
            return false;
        }
        // PushBackValue copies, so one element object serves the whole loop. With a count of 3 and
        // a failure on the third, two elements have been appended.
        PushBackValue(element);
    }
    return true;
}

template <class T> void CMorvekBasicTable<T>::PerformCopy(const CMorvekBasicTable& source)
{
    m_elements.reserve(m_elements.size() + source.m_elements.size());
    for (const std::unique_ptr<T>& element : source.m_elements)
    {
        // Each element is duplicated, so no two tables own the same object.
        m_elements.push_back(std::make_unique<T>(*element));
    }
}

template <class T> void CMorvekBasicTable<T>::PerformDestroy()
{
    m_elements.clear();
}

// The template bodies are visible only here, so a further element type needs its own line or its
// users fail to link.
template class CMorvekBasicTable<CMorvek3DVertex>;
template class CMorvekBasicTable<CMorvekTextureCoordinate>;

} // namespace Morvek
