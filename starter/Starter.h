#pragma once

#include <QStringList>

// What the starter does once its application object exists: finds the scene application, explains when it is
// missing or too old, else hands it the arguments (those after the program name) behind the progress dialog.
// Returns the exit code: 0 once the scene application was handed over, -1 when none is installed (after the
// information dialog) or the installed one is too old (after the warning).
int runStarter(const QStringList& arguments);
