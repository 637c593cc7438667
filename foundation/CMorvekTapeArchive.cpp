/*
 * Keeps written values as typed variants in one vector and hands them back through the cursor
 * m_next. Writes append at the end and leave the cursor alone.
 */
#include "foundation/CMorvekTapeArchive.h"

#include <utility>

namespace Morvek
{

bool CMorvekTapeArchive::WriteUnsigned(uint32_t value)
{
    m_values.emplace_back(value);
    return true;
}

bool CMorvekTapeArchive::WriteBool(bool value)
{
    m_values.emplace_back(value);
    return true;
}

bool CMorvekTapeArchive::WriteDouble(double value)
{
    m_values.emplace_back(value);
    return true;
}

bool CMorvekTapeArchive::WriteString(CMorvekString value)
{
    m_values.emplace_back(std::move(value));
    return true;
}

// The cursor moves only on success. With 7 (unsigned) and true on the tape, ReadBool first answers
// false at position 0; ReadUnsigned then gives 7 and moves to 1.
template <class T> bool CMorvekTapeArchive::Next(T& value)
{
    if (m_next >= m_values.size())
    {
        return false;
    }
    const T* next = std::get_if<T>(&m_values[m_next]);
    if (next == nullptr)
    {
        return false;
    }
    value = *next;
    ++m_next;
    return true;
}

bool CMorvekTapeArchive::ReadUnsigned(uint32_t& value)
{
    return Next(value);
}

bool CMorvekTapeArchive::ReadBool(bool& value)
{
    return Next(value);
}

bool CMorvekTapeArchive::ReadDouble(double& value)
{
    return Next(value);
}

bool CMorvekTapeArchive::ReadString(CMorvekString& value)
{
    return Next(value);
}

} // namespace Morvek
