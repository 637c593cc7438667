#pragma once

#include "ModalWatch.h"

#include <QList>
#include <QObject>
#include <QSize>
#include <QString>
#include <QUrl>

class QWidget;

// The starter's tests run with one application object, created before the first test and destroyed after the
// last, and with the starter's resources registered.

// The smallest screen the dialogs are shown on, which the platform without a display (QT_QPA_PLATFORM=offscreen)
// gives the tests.
constexpr QSize kSmallScreen(1024, 768);

// How long a test waits for what must happen long before, so that a fault ends the test rather than hangs it.
constexpr int kGuardMilliseconds = 30000;

// Saves a picture of the widget under the build folder, for a person to look at.
bool saveScreenshot(QWidget& widget, const QString& name);

// Stands in for the desktop's URL handler: set it with QDesktopServices::setUrlHandler(scheme, recorder, "open").
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> m_opened;

public slots:
    void open(const QUrl& url) { m_opened.append(url); }
};
