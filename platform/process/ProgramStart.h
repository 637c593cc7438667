#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

// Starting another program with its arguments as exact bytes. The toolkit's process start takes its arguments as
// text and encodes them again, which changes a file name whose bytes are not UTF-8; these start functions hand
// the bytes on as they are.
namespace MorvekProcess
{

// How the started program stands to this process.
enum class Start
{
    // A child of this process, to be waited for with WaitForProgram.
    Child,
    // Left to the system at once: in a session of its own and no child of this process, so that nothing waits
    // for it and nothing is left of it here when it ends.
    Detached,
};

// Starts the program file at program_path (not searched for along PATH) with arguments, each handed over as
// exactly these bytes, and with this process's environment; its standard input, output and error are the null
// device. Answers once the program runs: the process id of a Child, 0 for a Detached program; -1, with errno
// telling why, when it cannot be started (no such file, no program, no permission).
pid_t StartProgram(const std::string& program_path, const std::vector<std::string>& arguments, Start start);
// Waits, without a time-out, until the child process_id has ended; answers its status as waitpid gives it, or -1
// when process_id is no child of this process.
int WaitForProgram(pid_t process_id);
// Whether the child process_id has ended, without waiting: an ended child is waited for here, so that nothing of
// it is left. True as well when process_id is no child of this process (any more).
bool ProgramHasEnded(pid_t process_id);
// Ends the child process_id at once (SIGKILL) and waits until it has gone; nothing is done when it is no child of
// this process.
void EndProgram(pid_t process_id);

} // namespace MorvekProcess
