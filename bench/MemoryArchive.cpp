/*
 * Copies values as raw bytes, without type tags, through one fixed-size buffer. Writing and
 * reading advance the same position, so reading back needs a rewind first and then the same types
 * in the order written.
 */
#include "MemoryArchive.h"

#include "foundation/CMorvekString.h"

#include <cstring>
#include <string>

namespace Morvek::Benchmarking
{

MemoryArchive::MemoryArchive(size_t capacity_size) : m_bytes(capacity_size) {}

bool MemoryArchive::Put(const void* value, size_t value_size)
{
    // The position never passes the buffer's end, so this subtraction cannot wrap.
    if (value_size > m_bytes.size() - m_position)
    {
        return false;
    }
    std::memcpy(m_bytes.data() + m_position, value, value_size);
    m_position += value_size;
    return true;
}

bool MemoryArchive::Get(void* value, size_t value_size)
{
    if (value_size > m_bytes.size() - m_position)
    {
        return false;
    }
    std::memcpy(value, m_bytes.data() + m_position, value_size);
    m_position += value_size;
    return true;
}

bool MemoryArchive::WriteUnsigned(uint32_t value)
{
    return Put(&value, sizeof value);
}

bool MemoryArchive::WriteBool(bool value)
{
    return Put(&value, sizeof value);
}

bool MemoryArchive::WriteDouble(double value)
{
    return Put(&value, sizeof value);
}

bool MemoryArchive::WriteString(CMorvekString value)
{
    const uint32_t unit_count = value.Length();
    // No terminator is stored: nine characters take 4 + 36 bytes where wchar_t is four bytes wide.
    // If the text does not fit, the count stays written.
    return Put(&unit_count, sizeof unit_count) && Put(static_cast<const wchar_t*>(value), unit_count * sizeof(wchar_t));
}

bool MemoryArchive::ReadUnsigned(uint32_t& value)
{
    return Get(&value, sizeof value);
}

bool MemoryArchive::ReadBool(bool& value)
{
    return Get(&value, sizeof value);
}

bool MemoryArchive::ReadDouble(double& value)
{
    return Get(&value, sizeof value);
}

bool MemoryArchive::ReadString(CMorvekString& value)
{
    uint32_t unit_count = 0;
    // Checking the count against the bytes left keeps a mismatched record from causing a huge
    // allocation, and means the second Get cannot fail.
    if (!Get(&unit_count, sizeof unit_count) || unit_count > (m_bytes.size() - m_position) / sizeof(wchar_t))
    {
        return false;
    }
    std::wstring text(unit_count, L'\0');
    Get(text.data(), unit_count * sizeof(wchar_t));
    value = text.c_str();
    return true;
}

} // namespace Morvek::Benchmarking
