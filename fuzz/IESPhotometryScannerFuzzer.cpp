// The photometric file scan on any bytes: it must neither crash nor read out of bounds, give the same result for
// the bytes in pieces as whole, and read the numbers of a line as the standard stream conversion does.

#include "appearance/IESPhotometry.h"
#include "appearance/IESPhotometryScanner.h"
#include "support/IESStreamOracle.h"

#include "fuzz/FuzzChecks.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace
{

using MorvekFuzz::Require;

using Morvek::IESPhotometry;
using Morvek::IESPhotometryScanner;

// A line the stream comparison takes: no longer than the lines whose reading the scan keeps exact.
constexpr std::size_t kLongestComparedLine = 1023;

bool ScanInPieces(const char* bytes, std::size_t size, std::size_t piece_size, IESPhotometry& record)
{
    IESPhotometryScanner scanner(IESPhotometry{});
    for (std::size_t at = 0; at < size; at += piece_size)
    {
        if (!scanner.Scan(bytes + at, std::min(piece_size, size - at)))
        {
            break;
        }
    }
    return scanner.Finish(record);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto* bytes = reinterpret_cast<const char*>(data);
    IESPhotometry whole;
    const bool whole_complete = ScanInPieces(bytes, size, size == 0 ? 1 : size, whole);
    IESPhotometry pieces;
    const std::size_t piece_size = size == 0 ? 1 : 1 + data[0] % 61;
    Require(ScanInPieces(bytes, size, piece_size, pieces) == whole_complete);
    Require(Morvek::Testing::SameFields(pieces, whole));

    const std::string line(bytes, std::find(bytes, bytes + size, '\n'));
    if (line.size() <= kLongestComparedLine)
    {
        bool scan_complete = false;
        const IESPhotometry scanned = Morvek::Testing::ScanOfLine(line, scan_complete);
        bool stream_complete = false;
        const IESPhotometry streamed = Morvek::Testing::StreamReadingOfLine(line, stream_complete);
        Require(scan_complete == stream_complete);
        Require(Morvek::Testing::SameFields(scanned, streamed));
    }
    return 0;
}
