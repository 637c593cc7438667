#include "Starter.h"
#include "StarterResources.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // The toolkit takes its own options out of the arguments; the dialogs run their own event loops.
    QApplication application(argc, argv);
    const StarterResources resources;
    // Decoded as the toolkit decodes them for the platform, so that a path outside Latin-1 reaches the scene
    // application unchanged.
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    return runStarter(arguments);
}
