#include "archive/BinaryArchiveFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Morvek
{

namespace
{

std::string SystemReason(const std::string& what, const std::string& path)
{
    return what + " " + path + ": " + std::strerror(errno);
}

// Closes the descriptor on every path out.
class Descriptor
{
public:
    explicit Descriptor(int descriptor) : m_descriptor(descriptor) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor()
    {
        if (m_descriptor >= 0)
        {
            ::close(m_descriptor);
        }
    }
    int Get() const { return m_descriptor; }
    // Closes now, so that a failure to close (a write the system could not finish) is seen.
    bool Close()
    {
        const int descriptor = m_descriptor;
        m_descriptor = -1;
        return ::close(descriptor) == 0;
    }

private:
    int m_descriptor;
};

} // namespace

bool BinaryArchiveFile::Save(const std::string& path, const BinaryArchive& archive, std::string& error)
{
    Descriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (file.Get() < 0)
    {
        error = SystemReason("cannot make", path);
        return false;
    }
    const std::string_view bytes = archive.Bytes();
    size_t written = 0;
    while (written < bytes.size())
    {
        const ssize_t count = ::write(file.Get(), bytes.data() + written, bytes.size() - written);
        if (count < 0 && errno == EINTR)
        {
            continue;
        }
        if (count <= 0)
        {
            error = SystemReason("cannot write", path);
            return false;
        }
        written += static_cast<size_t>(count);
    }
    if (!file.Close())
    {
        error = SystemReason("cannot finish writing", path);
        return false;
    }
    return true;
}

std::optional<BinaryArchive> BinaryArchiveFile::Load(const std::string& path, std::string& error)
{
    Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat status = {};
    if (file.Get() < 0 || ::fstat(file.Get(), &status) != 0)
    {
        error = SystemReason("cannot open", path);
        return std::nullopt;
    }
    if (!S_ISREG(status.st_mode))
    {
        error = path + " is no regular file";
        return std::nullopt;
    }
    // The file may grow while it is read: what is there when the system reports its end is the archive. The bytes
    // go straight into the archive's buffer, sized for the file as it was; reads past that size go through a small
    // buffer, so that the read that finds the end does not grow the archive.
    BinaryArchive archive(BinaryArchive::Mode::Reading);
    const auto expected = static_cast<size_t>(status.st_size);
    char beyond[4096];
    while (true)
    {
        const bool within = archive.m_size < expected;
        const size_t room = within ? expected - archive.m_size : sizeof(beyond);
        char* into = within ? archive.Room(room) : beyond;
        const ssize_t count = ::read(file.Get(), into, room);
        if (count < 0 && errno == EINTR)
        {
            continue;
        }
        if (count < 0)
        {
            error = SystemReason("cannot read", path);
            return std::nullopt;
        }
        if (count == 0)
        {
            break;
        }
        if (!within)
        {
            std::memcpy(archive.Room(static_cast<size_t>(count)), beyond, static_cast<size_t>(count));
        }
        archive.m_size += static_cast<size_t>(count);
    }
    archive.CheckHeader();
    return archive;
}

} // namespace Morvek
