#include "StarterLauncher.h"

#include "platform/codecs/QtSystemBytes.h"
#include "platform/process/ProgramStart.h"

#include <QSettings>
#include <string>
#include <utility>
#include <vector>

namespace
{
// The starters started and not yet seen to end, alive as long as the module. A host has no event loop of the
// toolkit's that would tell of a starter's end: each is asked. Each is held through a handle on its own process,
// so that a starter that the host has waited for itself (a host may wait for any child, or ignore SIGCHLD), whose
// process id may since have gone to another child of the host, is never mistaken for that child.
class CStartedStarters
{
public:
    CStartedStarters() = default;
    ~CStartedStarters()
    {
        for (MorvekProcess::CChildProgram& starter : m_starters)
        {
            starter.End();
        }
    }
    CStartedStarters(const CStartedStarters&) = delete;
    CStartedStarters& operator=(const CStartedStarters&) = delete;

    // Forgets the starters that have ended, waiting for each so that nothing of it is left.
    void ForgetEnded()
    {
        std::erase_if(m_starters, [](MorvekProcess::CChildProgram& starter) { return starter.HasEnded(); });
    }
    void Add(MorvekProcess::CChildProgram starter) { m_starters.push_back(std::move(starter)); }

private:
    std::vector<MorvekProcess::CChildProgram> m_starters;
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
    MorvekProcess::CChildProgram starter =
        MorvekProcess::StartChildProgram(MorvekCodecs::QStringToSystemBytes(program), argument_bytes);
    if (starter.IsHeld())
    {
        StartedStarters().Add(std::move(starter));
    }
}
