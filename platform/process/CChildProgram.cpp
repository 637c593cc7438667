#include "CChildProgram.h"

#include <cerrno>
#include <csignal>
#include <sys/pidfd.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace MorvekProcess
{

namespace
{
// The status word waitpid would have given for what waitid reports.
int StatusOf(const siginfo_t& information)
{
    switch (information.si_code)
    {
    case CLD_EXITED:
        return (information.si_status & 0xFF) << 8;
    case CLD_DUMPED:
        return information.si_status | 0x80;
    default:
        return information.si_status;
    }
}
} // namespace

CChildProgram::CChildProgram(pid_t process_id, int handle) : m_process_id(process_id), m_handle(handle) {}

CChildProgram::~CChildProgram()
{
    LetGo();
}

CChildProgram::CChildProgram(CChildProgram&& other) noexcept
    : m_process_id(std::exchange(other.m_process_id, -1)), m_handle(std::exchange(other.m_handle, -1))
{
}

CChildProgram& CChildProgram::operator=(CChildProgram&& other) noexcept
{
    if (this != &other)
    {
        LetGo();
        m_process_id = std::exchange(other.m_process_id, -1);
        m_handle = std::exchange(other.m_handle, -1);
    }
    return *this;
}

int CChildProgram::Wait()
{
    if (!IsHeld())
    {
        return -1;
    }
    int status = -1;
    if (m_handle < 0)
    {
        pid_t waited = -1;
        do
        {
            waited = ::waitpid(m_process_id, &status, 0);
        } while (waited < 0 && errno == EINTR);
        status = waited == m_process_id ? status : -1;
    }
    else
    {
        siginfo_t information = {};
        int answer = -1;
        do
        {
            answer = ::waitid(P_PIDFD, static_cast<id_t>(m_handle), &information, WEXITED);
        } while (answer < 0 && errno == EINTR);
        // ECHILD: something else has waited for it.
        status = answer == 0 ? StatusOf(information) : -1;
    }
    LetGo();
    return status;
}

bool CChildProgram::HasEnded()
{
    if (!IsHeld() || m_handle < 0)
    {
        LetGo();
        return true;
    }
    siginfo_t information = {};
    int answer = -1;
    do
    {
        answer = ::waitid(P_PIDFD, static_cast<id_t>(m_handle), &information, WEXITED | WNOHANG);
    } while (answer < 0 && errno == EINTR);
    // A child that runs leaves the information's process id 0; ECHILD: something else has waited for it.
    if (answer == 0 && information.si_pid == 0)
    {
        return false;
    }
    LetGo();
    return true;
}

void CChildProgram::End()
{
    if (HasEnded())
    {
        return;
    }
    // The handle names this program alone: should it end and be waited for by something else before the signal
    // goes, the signal finds no process (ESRCH) rather than another one.
    ::pidfd_send_signal(m_handle, SIGKILL, nullptr, 0);
    Wait();
}

void CChildProgram::LetGo()
{
    if (m_handle >= 0)
    {
        ::close(m_handle);
    }
    m_handle = -1;
    m_process_id = -1;
}

} // namespace MorvekProcess
