// A stand-in host that waits for its children itself, as a host that waits for any child does, run in a process-id
// namespace of its own so that it can have the system give a process id again without touching any process outside.
// It loads and connects the add-ins registered in the platform's registry file (MORVEK_REGISTRY_FILE), runs the
// command that only starts the starter, and waits for that starter itself once it has ended. Then it has the
// starter's process id given to a child of its own, and exits as a host does, which ends the add-in.
//
// Exit code: 0 when the child that has the starter's id outlived the add-in's end, 10 when it was ended with it, 11
// when the case could not be set up (no add-in, no starter, the id not given again), and 77 when this system makes
// no process-id namespace here, or does not let its next process id be set; a sentence on standard error says which.
#include "platform/host/CSolidEdgeHost.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
constexpr char16_t kAllDocumentEnvironments[] = u"{BAD41B8D-18FF-42C9-9611-8A00E6921AE8}";
constexpr LONG kPdfSettingsCommand = 3;

enum ExitCode
{
    kOutlived = 0,
    kEnded = 10,
    kNotSetUp = 11,
    kNoNamespace = 77,
};

int Say(int code, const std::string& sentence)
{
    std::fprintf(stderr, "%s\n", sentence.c_str());
    return code;
}

std::string Reason(const char* what)
{
    return std::string(what) + ": " + std::strerror(errno);
}

bool WriteFile(const char* path, const std::string& text)
{
    const int descriptor = ::open(path, O_WRONLY | O_CLOEXEC);
    if (descriptor < 0)
    {
        return false;
    }
    const bool written = ::write(descriptor, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    const int error = errno;
    ::close(descriptor);
    errno = error;
    return written;
}

pid_t WaitForAnyChild(int& status, int options)
{
    pid_t waited = -1;
    do
    {
        waited = ::waitpid(-1, &status, options);
    } while (waited < 0 && errno == EINTR);
    return waited;
}

// The host, the second process of the namespace. The other child blocks on keep_alive until the namespace's first
// process lets it go.
int RunHost(int keep_alive)
{
    MorvekPlatform::CSolidEdgeHost host;
    if (host.LoadAddIns() != S_OK || host.AddInCount() == 0 ||
        host.ConnectEnvironment(kAllDocumentEnvironments, VARIANT_TRUE) != S_OK ||
        host.RunCommand(kPdfSettingsCommand) != S_OK)
    {
        return Say(kNotSetUp, "the add-in did not connect or run its command");
    }
    // The starter is the host's only child: the host waits for it as for any child.
    int status = 0;
    const pid_t starter = WaitForAnyChild(status, 0);
    if (starter <= 0)
    {
        return Say(kNotSetUp, Reason("no starter was started"));
    }
    if (!WriteFile("/proc/sys/kernel/ns_last_pid", std::to_string(starter - 1)))
    {
        return Say(kNoNamespace, Reason("the namespace's next process id cannot be set"));
    }
    const pid_t other = ::fork();
    if (other == 0)
    {
        char ignored = 0;
        while (::read(keep_alive, &ignored, 1) < 0 && errno == EINTR)
        {
        }
        ::_exit(0);
    }
    ::close(keep_alive);
    if (other != starter)
    {
        return Say(kNotSetUp, "the starter's process id " + std::to_string(starter) +
                                  " went to no other child (it got " + std::to_string(other) + ")");
    }
    if (host.DisconnectAddIns() != S_OK || host.ReleaseAddIns() != S_OK)
    {
        return Say(kNotSetUp, "the add-in did not disconnect");
    }
    // The add-in libraries stay loaded until the process ends: its end is the add-in's.
    return kOutlived;
}

// The namespace's first process, which every orphan of it is given to: the host's other child is, once the host has
// gone, and is still there unless the add-in's end ended it.
int RunFirstProcess(int keep_alive_reader, int keep_alive_writer)
{
    const pid_t host = ::fork();
    if (host == 0)
    {
        ::close(keep_alive_writer);
        std::exit(RunHost(keep_alive_reader));
    }
    ::close(keep_alive_reader);
    int status = 0;
    if (host < 0 || ::waitpid(host, &status, 0) != host || !WIFEXITED(status))
    {
        return Say(kNotSetUp, "the host did not exit");
    }
    if (WEXITSTATUS(status) != kOutlived)
    {
        return WEXITSTATUS(status);
    }
    const pid_t running = WaitForAnyChild(status, WNOHANG);
    ::close(keep_alive_writer);
    while (WaitForAnyChild(status, 0) > 0)
    {
    }
    return running == 0 ? Say(kOutlived, "the child that has the ended starter's process id outlived the add-in")
                        : Say(kEnded, "the add-in's end ended the child that has the ended starter's process id");
}
} // namespace

int main()
{
    const uid_t user = ::geteuid();
    const gid_t group = ::getegid();
    // Root makes a process-id namespace as it is; any other user makes it in a user namespace of its own, where it
    // is root.
    if (::unshare(CLONE_NEWPID | (user == 0 ? 0 : CLONE_NEWUSER)) != 0)
    {
        return Say(kNoNamespace, Reason("no process-id namespace can be made"));
    }
    if (user != 0 && (!WriteFile("/proc/self/setgroups", "deny") ||
                      !WriteFile("/proc/self/uid_map", "0 " + std::to_string(user) + " 1") ||
                      !WriteFile("/proc/self/gid_map", "0 " + std::to_string(group) + " 1")))
    {
        return Say(kNoNamespace, Reason("the user namespace cannot be mapped"));
    }
    int keep_alive[2] = {-1, -1};
    if (::pipe2(keep_alive, O_CLOEXEC) != 0)
    {
        return Say(kNotSetUp, Reason("no pipe"));
    }
    const pid_t first = ::fork();
    if (first == 0)
    {
        std::_Exit(RunFirstProcess(keep_alive[0], keep_alive[1]));
    }
    ::close(keep_alive[0]);
    ::close(keep_alive[1]);
    int status = 0;
    const int code = first < 0 || ::waitpid(first, &status, 0) != first || !WIFEXITED(status)
                         ? Say(kNotSetUp, Reason("the namespace's first process did not run"))
                         : WEXITSTATUS(status);
    // With the namespace's first process gone, no process can be started in it any more, as a sanitizer's leak check
    // would at a normal exit: this process ends at once.
    std::fflush(nullptr);
    std::_Exit(code);
}
