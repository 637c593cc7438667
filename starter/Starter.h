#pragma once

#include <QStringList>

// What the starter does once its application object exists: finds the scene application, explains when it is
// missing or too old, else hands it the arguments (those after the program name) behind the progress dialog.
// Returns the exit code: 0 once the scene application was handed over, -1 when none is installed (after the
// information dialog) or the installed one is too old (after the warning).
int runStarter(const QStringList& arguments);

// The whole program: creates the application object from the arguments (which takes the toolkit's own options
// out of them), registers the resources and runs the starter with the arguments after the program name. The
// process ends with the answer, also when the progress dialog was closed while the launch job still waits for
// the scene application, which then keeps running on its own.
int starterMain(int argc, char* argv[]);
