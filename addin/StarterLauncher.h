#pragma once

#include <QStringList>

// Starts the starter program named by the setting "MorvekStarter" (organisation "Morvek", application "Starter",
// native format, user scope) with arguments, each one argument of its own, and does not wait. Each argument
// reaches the starter as the bytes it holds (see MorvekCodecs::DecodeSystemBytes), so that a path that is not
// UTF-8 is the same path there. Its three channels are the null device. A missing setting gives an empty program,
// whose start fails silently. A starter that has ended is waited for at the next start and at the module's end,
// silently; one still running when the module ends is ended then, as the host's exit ends its starters. One that
// the host has waited for itself is only forgotten: whatever process has its id since is left alone.
void LaunchStarter(const QStringList& arguments);
