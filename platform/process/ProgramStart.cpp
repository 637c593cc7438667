#include "ProgramStart.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/pidfd.h>
#include <unistd.h>

extern char** environ;

namespace MorvekProcess
{

namespace
{
// Closes a descriptor when it goes.
class CDescriptor
{
public:
    explicit CDescriptor(int descriptor = -1) : m_descriptor(descriptor) {}
    ~CDescriptor() { Close(); }
    CDescriptor(const CDescriptor&) = delete;
    CDescriptor& operator=(const CDescriptor&) = delete;

    int Get() const { return m_descriptor; }
    void Close()
    {
        if (m_descriptor >= 0)
        {
            ::close(m_descriptor);
            m_descriptor = -1;
        }
    }

private:
    int m_descriptor;
};

// Between fork and exec a process of several threads may call only what is safe in a signal handler: no
// allocation, no lock. Everything this needs is made before the fork.

// Waits until go_reader reaches its end, which the parent's closing of the other end makes: until then the parent
// takes a handle on the child while the child surely runs. A child that had already ended could have been waited
// for by another thread of the parent, and its process id given to another process.
void AwaitGo(int go_reader)
{
    char ignored = 0;
    ssize_t read_size = -1;
    do
    {
        read_size = ::read(go_reader, &ignored, sizeof(ignored));
    } while (read_size < 0 && errno == EINTR);
}

[[noreturn]] void ExecuteOrReport(const char* program_path, char* const* argument_vector, int null_device, int report)
{
    for (int channel = STDIN_FILENO; channel <= STDERR_FILENO; ++channel)
    {
        ::dup2(null_device, channel);
    }
    // A signal this process ignores would stay ignored in the program; a broken pipe must end it as usual.
    struct sigaction default_action = {};
    default_action.sa_handler = SIG_DFL;
    ::sigaction(SIGPIPE, &default_action, nullptr);
    ::execve(program_path, argument_vector, environ);
    const int error = errno;
    // The report is the only word from here: what it cannot carry is lost with the process.
    [[maybe_unused]] const ssize_t written = ::write(report, &error, sizeof(error));
    ::_exit(127);
}

// Starts the program: answers 0 for a detached one, whose intermediate process has been waited for, or the child's
// process id, with handle set to a process file descriptor of it (-1 where the system gives none); -1, with errno
// telling why, when the program cannot be started.
pid_t Launch(const std::string& program_path, const std::vector<std::string>& arguments, bool detached, int& handle)
{
    handle = -1;
    std::vector<char*> argument_vector;
    argument_vector.reserve(arguments.size() + 2);
    argument_vector.push_back(const_cast<char*>(program_path.c_str()));
    for (const std::string& argument : arguments)
    {
        argument_vector.push_back(const_cast<char*>(argument.c_str()));
    }
    argument_vector.push_back(nullptr);

    const CDescriptor null_device(::open("/dev/null", O_RDWR | O_CLOEXEC));
    int report_ends[2] = {-1, -1};
    if (null_device.Get() < 0 || ::pipe2(report_ends, O_CLOEXEC) != 0)
    {
        return -1;
    }
    // The report's writing end closes as the program starts, so that reading it finds its end; a failed start
    // writes its errno first.
    const CDescriptor report_reader(report_ends[0]);
    CDescriptor report_writer(report_ends[1]);
    int go_ends[2] = {-1, -1};
    if (::pipe2(go_ends, O_CLOEXEC) != 0)
    {
        return -1;
    }
    const CDescriptor go_reader(go_ends[0]);
    CDescriptor go_writer(go_ends[1]);

    const pid_t child = ::fork();
    if (child == 0)
    {
        ::close(go_writer.Get());
        AwaitGo(go_reader.Get());
        if (detached)
        {
            // The program's parent ends at once, so the system adopts it.
            ::setsid();
            const pid_t program = ::fork();
            if (program != 0)
            {
                const int error = errno;
                if (program < 0)
                {
                    [[maybe_unused]] const ssize_t written = ::write(report_writer.Get(), &error, sizeof(error));
                }
                ::_exit(0);
            }
        }
        ExecuteOrReport(argument_vector[0], argument_vector.data(), null_device.Get(), report_writer.Get());
    }
    const int fork_error = errno;
    report_writer.Close();
    if (child < 0)
    {
        errno = fork_error;
        return -1;
    }
    // Taken while the child waits for its go, so that it names this child and no other process.
    handle = ::pidfd_open(child, 0);
    go_writer.Close();
    if (detached)
    {
        // The intermediate process ends at once, once the program's start is under way.
        CChildProgram(child, handle).Wait();
        handle = -1;
    }
    int error = 0;
    ssize_t read_size = -1;
    do
    {
        read_size = ::read(report_reader.Get(), &error, sizeof(error));
    } while (read_size < 0 && errno == EINTR);
    if (read_size > 0)
    {
        if (!detached)
        {
            // The child that could not start is waited for through its handle, or by its id where there is
            // none: it cannot have been waited for yet, having ended only after its report.
            CChildProgram(child, handle).Wait();
            handle = -1;
        }
        errno = error;
        return -1;
    }
    return detached ? 0 : child;
}
} // namespace

CChildProgram StartChildProgram(const std::string& program_path, const std::vector<std::string>& arguments)
{
    int handle = -1;
    const pid_t child = Launch(program_path, arguments, false, handle);
    return child > 0 ? CChildProgram(child, handle) : CChildProgram();
}

bool StartDetachedProgram(const std::string& program_path, const std::vector<std::string>& arguments)
{
    int handle = -1;
    return Launch(program_path, arguments, true, handle) == 0;
}

} // namespace MorvekProcess
