// The starter program as a user meets it who closes the progress dialog (Escape) as soon as it shows.
#include "ModalWatch.h"
#include "Starter.h"

#include <QCoreApplication>
#include <QTest>
#include <QWidget>

namespace
{
// Runs once the starter has made its application object; the watch then belongs to it.
void closeTheFirstDialogEarly()
{
    whenModalShown([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); }).release()->setParent(qApp);
}
} // namespace

Q_COREAPP_STARTUP_FUNCTION(closeTheFirstDialogEarly)

int main(int argc, char* argv[])
{
    return starterMain(argc, argv);
}
