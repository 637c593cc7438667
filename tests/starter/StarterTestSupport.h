#pragma once

#include "ModalWatch.h"

#include <QString>

class QWidget;

// The starter's tests run with one application object, created before the first test and destroyed after the
// last, and with the starter's resources registered.

// Saves a picture of the widget under the build folder, for a person to look at.
bool saveScreenshot(QWidget& widget, const QString& name);
