#pragma once

#include <QTimer>

#include <functional>
#include <memory>

class QWidget;

// Calls the action, from the event loop, as soon as a modal widget is active (a dialog run with exec()). The watch
// ends with the returned object, so a test that fails before its dialog shows leaves no action behind to run on the
// next test's dialog with references to this test's locals.
[[nodiscard]] std::unique_ptr<QTimer> whenModalShown(const std::function<void(QWidget*)>& action);
