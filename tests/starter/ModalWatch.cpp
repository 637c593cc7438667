/*
 * Polls for an active modal widget with a timer that the caller owns, then stops polling and runs
 * the action on that widget.
 */
#include "ModalWatch.h"

#include <QApplication>
#include <QWidget>

namespace
{
constexpr int kModalPollMilliseconds = 10;
} // namespace

std::unique_ptr<QTimer> whenModalShown(const std::function<void(QWidget*)>& action)
{
    auto timer = std::make_unique<QTimer>();
    QTimer* const watch = timer.get();
    QObject::connect(watch, &QTimer::timeout, watch,
                     [watch, action]
                     {
                         QWidget* modal = QApplication::activeModalWidget();
                         if (modal == nullptr)
                         {
                             return;
                         }
                         // Stopped before the action, since an action that runs the event loop
                         // would otherwise be entered again.
                         watch->stop();
                         action(modal);
                     });
    watch->start(kModalPollMilliseconds);
    return timer;
}
