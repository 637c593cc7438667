#include "StarterLauncher.h"

#include "platform/codecs/QtSystemBytes.h"
#include "platform/process/ProgramStart.h"

#include <QSettings>
#include <string>
#include <vector>

namespace
{
// The starters started and not yet seen to end, alive as long as the module. A host has no event loop of the
// toolkit's that would tell of a starter's end: each is asked.
class CStartedStarters
{
public:
    CStartedStarters() = default;
    ~CStartedStarters()
    {
        for (const pid_t process_id : m_process_ids)
        {
            MorvekProcess::EndProgram(process_id);
        }
    }
    CStartedStarters(const CStartedStarters&) = delete;
    CStartedStarters& operator=(const CStartedStarters&) = delete;

    // Forgets the starters that have ended, waiting for each so that nothing of it is left.
    void ForgetEnded() { std::erase_if(m_process_ids, MorvekProcess::ProgramHasEnded); }
    void Add(pid_t process_id) { m_process_ids.push_back(process_id); }

private:
    std::vector<pid_t> m_process_ids;
};

CStartedStarters& StartedStarters()
{
    static CStartedStarters starters;
    return starters;
}
} // namespace

void LaunchStarter(const QStringList& arguments)
{
    StartedStarters().ForgetEnded();
    const QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Morvek"),
                             QStringLiteral("Starter"));
    const QString program = settings.value(QStringLiteral("MorvekStarter")).toString();
    std::vector<std::string> argument_bytes;
    argument_bytes.reserve(static_cast<std::size_t>(arguments.size()));
    for (const QString& argument : arguments)
    {
        argument_bytes.push_back(MorvekCodecs::QStringToSystemBytes(argument));
    }
    // Nothing here reads or writes the starter's channels: a pipe would fill once the starter (or a scene
    // application that inherits it) has written about 64 KiB, and end its writer once nobody holds it.
    const pid_t process_id = MorvekProcess::StartProgram(MorvekCodecs::QStringToSystemBytes(program), argument_bytes,
                                                         MorvekProcess::Start::Child);
    if (process_id > 0)
    {
        StartedStarters().Add(process_id);
    }
}
