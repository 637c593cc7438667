#pragma once

#include <sys/types.h>

namespace MorvekProcess
{

// A program started as a child of this process (see StartChildProgram), held through a process file descriptor
// taken when it was started: a handle that names that process alone, also once it has ended and its process id
// has gone to another process, as it may when something else in this process (a host that ignores SIGCHLD or waits
// for any child) has waited for it. The handle is closed once the program is seen to end; nothing is ever
// signalled or waited for by its bare process id, but where the system gave no handle (a kernel without process
// file descriptors), whose wait then falls back to the id.
class CChildProgram
{
public:
    // No program.
    CChildProgram() = default;
    // The running child process_id, held through handle, a process file descriptor of it that this object takes
    // over (closes); -1 when the system gave none.
    CChildProgram(pid_t process_id, int handle);
    // Closes the handle; the program is neither ended nor waited for.
    ~CChildProgram();
    CChildProgram(CChildProgram&& other) noexcept;
    CChildProgram& operator=(CChildProgram&& other) noexcept;
    CChildProgram(const CChildProgram&) = delete;
    CChildProgram& operator=(const CChildProgram&) = delete;

    // Whether a program was started and has not been seen to end; false for no program.
    bool IsHeld() const { return m_process_id > 0; }
    // The child's process id as it was started; -1 once it was seen to end, and for no program.
    pid_t ProcessId() const { return m_process_id; }
    // Waits, without a time-out, until the program has ended, and lets go of it; answers its status as waitpid
    // gives it, or -1 when there is no program (none started, already seen to end) or when something else has
    // waited for it already.
    int Wait();
    // Whether the program has ended, without waiting: an ended child is waited for here, so that nothing of it is
    // left, and let go of. True as well when something else has waited for it, for no program, and where the
    // system gave no handle to ask through: such a program is let go of and left to run on its own.
    bool HasEnded();
    // Ends the program at once (SIGKILL through its handle) when it still runs, and waits until it has gone; a
    // program that has ended, whatever has waited for it, is only let go of, as is one without a handle, which is
    // left to run. Nothing is signalled that is not this program.
    void End();

private:
    // Closes the handle and forgets the program.
    void LetGo();

    pid_t m_process_id = -1;
    int m_handle = -1;
};

} // namespace MorvekProcess
