#include "foundation/MorvekFileSystem.h"

#include "foundation/CMorvekString.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Morvek
{

std::string FileSystemPath(const std::wstring& path)
{
    CMorvekString native(path.c_str());
    native.ReplaceCh(L'\\', L'/');
    return std::string(static_cast<const char*>(native));
}

bool IsReadableFile(const std::wstring& path)
{
    return IsReadableFileSystemPath(FileSystemPath(path));
}

bool IsReadableFileSystemPath(const std::string& native)
{
    struct stat status
    {
    };
    return stat(native.c_str(), &status) == 0 && S_ISREG(status.st_mode) && access(native.c_str(), R_OK) == 0;
}

int OpenReadableFile(const std::wstring& path)
{
    // Opening without blocking and then asking the opened file what it is leaves no gap between the check and the
    // open: a FIFO opens at once this way, and is refused like any other file that is not regular.
    const int descriptor = open(FileSystemPath(path).c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0)
    {
        return -1;
    }
    struct stat status
    {
    };
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) ||
        fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK) != 0)
    {
        close(descriptor);
        return -1;
    }
    return descriptor;
}

} // namespace Morvek
