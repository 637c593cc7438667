#pragma once

#include "foundation/CMorvekArchiveBase.h"
#include "foundation/MorvekExport.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Morvek
{

// Why a binary archive stopped, and where: the byte offset from the start of the bytes (signature included).
struct MORVEK_EXPORT BinaryArchiveFailure
{
    std::string reason;
    size_t offset = 0;
};

// The byte encoding of scene files that the tests, fuzz targets, benchmarks and the demo use:
//   8 bytes signature "MVKARCH\0", then the format revision as an unsigned, then the values in call order,
//   little-endian: unsigned in 4 bytes; bool in 1 byte (0 or 1); double as its 8-byte IEEE 754 pattern (NaN
//   payloads and negative zero kept); string as an unsigned byte count followed by that many bytes of UTF-8.
// Values carry no type marks: a reader must ask for what the writer wrote. An archive either writes (made empty)
// or reads (made over bytes); the first failure is kept and every later call answers false, so a record that
// stops partway never reads on from the wrong place.
class MORVEK_EXPORT BinaryArchive : public CMorvekArchiveBase
{
public:
    static constexpr std::string_view kSignature{"MVKARCH\0", 8};
    static constexpr uint32_t kRevision = 1;

    // A writing archive holding the signature and revision.
    BinaryArchive();
    // A reading archive over a copy of the bytes; a wrong signature or revision is its failure at once.
    static BinaryArchive ForReading(std::string bytes);

    bool WriteUnsigned(uint32_t value) override;
    bool WriteBool(bool value) override;
    bool WriteDouble(double value) override;
    // Fails for a unit that is no Unicode scalar value, and for the character 0, which a read could not keep.
    bool WriteString(CMorvekString value) override;
    bool ReadUnsigned(uint32_t& value) override;
    bool ReadBool(bool& value) override;
    bool ReadDouble(double& value) override;
    // Fails for a count beyond the bytes that remain, ill-formed or overlong UTF-8, and the character 0.
    bool ReadString(CMorvekString& value) override;

    // A reading archive answers false, and keeps it as its failure, when bytes remain unread. True when writing.
    bool Finish();

    const std::optional<BinaryArchiveFailure>& Failure() const { return m_failure; }
    // The failure as "reason at byte N"; empty when there is none.
    std::string FailureText() const;
    // What was written, signature first; for a reading archive the bytes it reads.
    std::string_view Bytes() const { return {m_bytes.get(), m_size}; }

private:
    enum class Mode
    {
        Writing,
        Reading,
    };

    // Frees what the buffer's allocation gave.
    struct FreeBytes
    {
        void operator()(char* bytes) const { std::free(bytes); }
    };

    // Files fill a reading archive's buffer in place.
    friend class BinaryArchiveFile;

    explicit BinaryArchive(Mode mode);

    // Room for count more bytes after the last, which the caller fills and then adds to m_size. The buffer grows
    // by reallocation, which moves large buffers without copying them or touching their memory afresh.
    char* Room(size_t count);
    // Fails the archive when its bytes do not start with the signature and revision.
    void CheckHeader();
    bool Fail(std::string reason, size_t offset);
    // Checks that the archive may write now.
    bool Writable(const char* what);
    // The next count bytes, or null (with the failure kept) when the archive cannot read them.
    const char* Take(size_t count, const char* what);
    void Append(uint64_t pattern, size_t byte_count);

    Mode m_mode;
    std::unique_ptr<char, FreeBytes> m_bytes;
    size_t m_size = 0;
    size_t m_capacity = 0;
    size_t m_readPosition = 0;
    std::optional<BinaryArchiveFailure> m_failure;
};

} // namespace Morvek
