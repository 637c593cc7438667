#pragma once

#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

class QWidget;

// The starter's tests run with one application object, created before the first test and destroyed after the
// last, and with the starter's resources registered.

// Saves a picture of the widget under the build folder, for a person to look at.
bool saveScreenshot(QWidget& widget, const QString& name);

// Calls the action, from the event loop, as soon as a modal widget is active (a dialog run with exec()). The watch
// ends with the returned object, so a test that fails before its dialog shows leaves no action behind to run on the
// next test's dialog with references to this test's locals.
[[nodiscard]] std::unique_ptr<QTimer> whenModalShown(const std::function<void(QWidget*)>& action);
