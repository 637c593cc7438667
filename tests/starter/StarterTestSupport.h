#pragma once

#include <QString>

#include <functional>

class QWidget;

// The starter's tests run with one application object, created before the first test and destroyed after the
// last, and with the starter's resources registered.

// Saves a picture of the widget under the build folder, for a person to look at.
bool saveScreenshot(QWidget& widget, const QString& name);

// Calls the action, from the event loop, as soon as a modal widget is active (a dialog run with exec()).
void whenModalShown(const std::function<void(QWidget*)>& action);
