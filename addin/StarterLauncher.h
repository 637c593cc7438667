#pragma once

#include <QStringList>

// Starts the starter program named by the setting "MorvekStarter" (organisation "Morvek", application "Starter",
// native format, user scope) with arguments, each one argument of its own, and does not wait. Its three channels
// are the null device. A missing setting gives an empty program, whose start fails silently. The started process
// stays owned by the module until it has ended or the library is unloaded: ending its owner would end the starter.
void LaunchStarter(const QStringList& arguments);
