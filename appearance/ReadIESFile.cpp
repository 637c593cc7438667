/*
 * Feeds a file to the scanner in blocks until it ends, a read fails or the scanner needs no more.
 */
#include "appearance/ReadIESFile.h"

#include "appearance/IESPhotometryScanner.h"
#include "foundation/MorvekFileSystem.h"

#include <cerrno>
#include <string>
#include <unistd.h>
#include <vector>

namespace Morvek
{

namespace
{

constexpr std::size_t kReadSize = 64 * 1024;

} // namespace

bool ReadIESFile(IESPhotometry& record, CMorvekString file_name)
{
    const int descriptor = OpenReadableFile(std::wstring(static_cast<const wchar_t*>(file_name)));
    if (descriptor < 0)
    {
        return false;
    }
    IESPhotometryScanner scanner(record);
    std::vector<char> buffer(kReadSize);
    for (;;)
    {
        const ssize_t read_size = read(descriptor, buffer.data(), buffer.size());
        if (read_size < 0 && errno == EINTR)
        {
            // A signal interrupted the call before it read a byte, so the same read is tried
            // again.
            continue;
        }
        if (read_size <= 0 || !scanner.Scan(buffer.data(), static_cast<std::size_t>(read_size)))
        {
            break;
        }
    }
    close(descriptor);
    // The scanner worked on its own copy of the presets; record changes only here.
    return scanner.Finish(record);
}

} // namespace Morvek
