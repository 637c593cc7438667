#include "ProgramStart.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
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

pid_t WaitedFor(pid_t process_id, int& status)
{
    pid_t waited = -1;
    do
    {
        waited = ::waitpid(process_id, &status, 0);
    } while (waited < 0 && errno == EINTR);
    return waited;
}
} // namespace

pid_t StartProgram(const std::string& program_path, const std::vector<std::string>& arguments, Start start)
{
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

    const pid_t child = ::fork();
    if (child == 0)
    {
        if (start == Start::Detached)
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
    if (start == Start::Detached)
    {
        int status = 0;
        WaitedFor(child, status);
    }
    int error = 0;
    ssize_t read_size = -1;
    do
    {
        read_size = ::read(report_reader.Get(), &error, sizeof(error));
    } while (read_size < 0 && errno == EINTR);
    if (read_size > 0)
    {
        if (start == Start::Child)
        {
            int status = 0;
            WaitedFor(child, status);
        }
        errno = error;
        return -1;
    }
    return start == Start::Child ? child : 0;
}

int WaitForProgram(pid_t process_id)
{
    int status = 0;
    return WaitedFor(process_id, status) == process_id ? status : -1;
}

bool ProgramHasEnded(pid_t process_id)
{
    int status = 0;
    pid_t waited = -1;
    do
    {
        waited = ::waitpid(process_id, &status, WNOHANG);
    } while (waited < 0 && errno == EINTR);
    // 0: a child of this process that still runs.
    return waited != 0;
}

void EndProgram(pid_t process_id)
{
    // Only a child not yet waited for is signalled: its process id cannot have gone to another process.
    if (!ProgramHasEnded(process_id))
    {
        ::kill(process_id, SIGKILL);
        WaitForProgram(process_id);
    }
}

} // namespace MorvekProcess
