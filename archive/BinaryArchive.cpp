/*
 * Keeps unsigned numbers, bools, doubles and strings in one growing byte buffer, behind a
 * signature and a format revision. Writes pass Writable and append at m_size; reads pass Take,
 * which moves m_readPosition towards m_size. The first failure sticks and makes every later read
 * or write return false, so a caller may run a whole series and check once at the end. Values
 * carry no type marks, so they must be read in the order and with the types they were written.
 * Finish comes last.
 */
#include "archive/BinaryArchive.h"

#include "foundation/CMorvekString.h"
#include "platform/codecs/UnicodeCodec.h"
#include "platform/system/MemoryPages.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

namespace Morvek
{

namespace
{

// Undoes Append, from the highest byte down: 2C 01 00 00 gives 1, then 1 * 256 + 44 = 300. The
// cast to unsigned char keeps bytes from 0x80 up from spreading their sign over the pattern.
uint64_t LittleEndian(const char* bytes, size_t byte_count)
{
    uint64_t pattern = 0;
    for (size_t i = byte_count; i > 0; --i)
    {
        pattern = (pattern << 8) | static_cast<unsigned char>(bytes[i - 1]);
    }
    return pattern;
}

} // namespace

BinaryArchive::BinaryArchive() : BinaryArchive(Mode::Writing)
{
    std::memcpy(Room(kSignature.size()), kSignature.data(), kSignature.size());
    m_size = kSignature.size();
    WriteUnsigned(kRevision);
}

BinaryArchive::BinaryArchive(Mode mode) : m_mode(mode) {}

// A wrong header throws nothing here: the failure stays in the returned archive and shows at the
// first read or in Finish.
BinaryArchive BinaryArchive::ForReading(std::string bytes)
{
    BinaryArchive archive(Mode::Reading);
    if (!bytes.empty())
    {
        std::memcpy(archive.Room(bytes.size()), bytes.data(), bytes.size());
        archive.m_size = bytes.size();
    }
    archive.CheckHeader();
    return archive;
}

// Makes space for count bytes after the used ones but leaves m_size alone; whoever fills them
// moves it on. The pointer holds only until the next call that grows the buffer.
char* BinaryArchive::Room(size_t count)
{
    if (count > m_capacity - m_size)
    {
        // Doubling keeps many small appends cheap: 90 bytes used of 100 and 20 more give 200,
        // while 500 more give the 590 needed.
        const size_t capacity = std::max(m_size + count, 2 * m_capacity);
        char* grown = static_cast<char*>(std::realloc(m_bytes.get(), std::max<size_t>(capacity, 1)));
        if (grown == nullptr)
        {
            // The old block is still owned and intact at this point, so the archive keeps its
            // contents.
            throw std::bad_alloc();
        }
        // realloc has already disposed of the old block, so it is let go without being freed
        // again.
        m_bytes.release();
        m_bytes.reset(grown);
        m_capacity = capacity;
        // A scene file of tens of megabytes would otherwise take a page fault, and a freshly cleared page, every
        // 4 KB as it is filled, which costs more than the bytes' encoding.
        MorvekSystem::AdviseHugePages(grown, capacity);
    }
    return m_bytes.get() + m_size;
}

void BinaryArchive::CheckHeader()
{
    const char* signature = Take(kSignature.size(), "signature");
    if (signature != nullptr && std::string_view(signature, kSignature.size()) != kSignature)
    {
        Fail("not a scene archive (wrong signature)", 0);
        return;
    }
    uint32_t revision = 0;
    if (ReadUnsigned(revision) && revision != kRevision)
    {
        Fail("unknown format revision " + std::to_string(revision), kSignature.size());
    }
}

// Keeps the first reason and its offset, since later ones would only follow from it. The result is
// false in every case, so that callers can return it directly.
bool BinaryArchive::Fail(std::string reason, size_t offset)
{
    if (!m_failure)
    {
        m_failure = BinaryArchiveFailure{std::move(reason), offset};
    }
    return false;
}

std::string BinaryArchive::FailureText() const
{
    return m_failure ? m_failure->reason + " at byte " + std::to_string(m_failure->offset) : std::string();
}

bool BinaryArchive::Writable(const char* what)
{
    if (m_failure)
    {
        return false;
    }
    if (m_mode != Mode::Writing)
    {
        return Fail(std::string("cannot write a ") + what + " into an archive being read", m_size);
    }
    return true;
}

// Shifting instead of copying memory fixes the byte order on any host: 300 in four bytes becomes
// 2C 01 00 00.
void BinaryArchive::Append(uint64_t pattern, size_t byte_count)
{
    char* bytes = Room(byte_count);
    for (size_t i = 0; i < byte_count; ++i)
    {
        bytes[i] = static_cast<char>(pattern >> (8 * i));
    }
    m_size += byte_count;
}

const char* BinaryArchive::Take(size_t count, const char* what)
{
    if (m_failure)
    {
        return nullptr;
    }
    if (m_mode != Mode::Reading)
    {
        Fail(std::string("cannot read a ") + what + " from an archive being written", m_readPosition);
        return nullptr;
    }
    // Compares with what remains rather than adding count to the position, a sum that could wrap.
    // At position 8 of 10, a count of 4 fails and the position stays at 8.
    if (count > m_size - m_readPosition)
    {
        Fail(std::string("the ") + what + " needs " + std::to_string(count) + " bytes where " +
                 std::to_string(m_size - m_readPosition) + " remain",
             m_readPosition);
        return nullptr;
    }
    const char* bytes = m_bytes.get() + m_readPosition;
    m_readPosition += count;
    return bytes;
}

bool BinaryArchive::WriteUnsigned(uint32_t value)
{
    if (!Writable("unsigned"))
    {
        return false;
    }
    Append(value, 4);
    return true;
}

bool BinaryArchive::WriteBool(bool value)
{
    if (!Writable("bool"))
    {
        return false;
    }
    *Room(1) = value ? '\1' : '\0';
    ++m_size;
    return true;
}

bool BinaryArchive::WriteDouble(double value)
{
    if (!Writable("double"))
    {
        return false;
    }
    // The bit pattern is stored, not a decimal text, so no digit is lost and negative zero keeps
    // its sign.
    Append(std::bit_cast<uint64_t>(value), 8);
    return true;
}

bool BinaryArchive::WriteString(CMorvekString value)
{
    if (!Writable("string"))
    {
        return false;
    }
    const std::wstring_view units(static_cast<const wchar_t*>(value), value.Length());
    // The whole string is checked before its count is appended, so a refused one leaves no bytes
    // behind. A zero unit is refused because ReadString builds its value from a C string, which
    // would end there.
    for (size_t i = 0; i < units.size(); ++i)
    {
        const auto unit = static_cast<char32_t>(static_cast<uint32_t>(units[i]));
        if (unit == 0 || !MorvekCodecs::IsScalarValue(unit))
        {
            return Fail("unit " + std::to_string(i) + " of a string is no character a file can keep", m_size);
        }
    }
    const size_t byte_count = MorvekCodecs::TranscodedLength<char>(units);
    if (byte_count > UINT32_MAX)
    {
        return Fail("a string is longer than a file can keep", m_size);
    }
    // The count is of UTF-8 bytes, not characters: "né" is stored as 3 followed by 3 bytes, 7 in
    // all.
    Append(byte_count, 4);
    MorvekCodecs::Transcode<char>(units, Room(byte_count));
    m_size += byte_count;
    return true;
}

bool BinaryArchive::ReadUnsigned(uint32_t& value)
{
    const char* bytes = Take(4, "unsigned");
    if (bytes != nullptr)
    {
        value = static_cast<uint32_t>(LittleEndian(bytes, 4));
    }
    return bytes != nullptr;
}

bool BinaryArchive::ReadBool(bool& value)
{
    const char* bytes = Take(1, "bool");
    if (bytes == nullptr)
    {
        return false;
    }
    if (*bytes != '\0' && *bytes != '\1')
    {
        // Take has already stepped past the byte, hence the 1 taken off to name its own offset.
        return Fail("a bool is neither 0 nor 1", m_readPosition - 1);
    }
    value = *bytes == '\1';
    return true;
}

bool BinaryArchive::ReadDouble(double& value)
{
    const char* bytes = Take(8, "double");
    if (bytes != nullptr)
    {
        value = std::bit_cast<double>(LittleEndian(bytes, 8));
    }
    return bytes != nullptr;
}

bool BinaryArchive::ReadString(CMorvekString& value)
{
    uint32_t byte_count = 0;
    if (!ReadUnsigned(byte_count))
    {
        return false;
    }
    // The count is checked against the bytes that are there before anything is sized by it.
    const char* bytes = Take(byte_count, "string");
    if (bytes == nullptr)
    {
        return false;
    }
    const std::string_view text(bytes, byte_count);
    const size_t invalid = MorvekCodecs::FirstByteThatIsNoText(text);
    if (invalid != text.size())
    {
        // The codec counts from the start of the text; adding the text's place in the buffer gives
        // an offset into the archive.
        return Fail("a string is no well-formed UTF-8 text", static_cast<size_t>(bytes - m_bytes.get()) + invalid);
    }
    value = CMorvekString(MorvekCodecs::Transcode<wchar_t>(text).c_str());
    return true;
}

bool BinaryArchive::Finish()
{
    if (m_failure)
    {
        return false;
    }
    // Bytes left over mean that reader and writer disagree on the layout, even when each single
    // read succeeded.
    if (m_mode == Mode::Reading && m_readPosition != m_size)
    {
        return Fail(std::to_string(m_size - m_readPosition) + " bytes follow the last value", m_readPosition);
    }
    return true;
}

} // namespace Morvek
