/*
 * A repeating timer, owned by the dialog, moves the bar one value per tick while an event loop
 * runs.
 */
#include "CMorvekProgressBar.h"

#include <QTimer>

CMorvekProgressBar::CMorvekProgressBar(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint), m_timer(new QTimer(this))
{
    m_form.setupUi(this);
    connect(m_timer, &QTimer::timeout, this, &CMorvekProgressBar::updatedProgrssBar);
    m_timer->start(kStepMilliseconds);
}

void CMorvekProgressBar::updatedProgrssBar()
{
    QProgressBar* bar = m_form.progressBar;
    if (bar->value() < bar->maximum())
    {
        bar->setValue(bar->value() + 1);
    }
    else
    {
        // The maximum itself shows for one tick before the wrap.
        bar->setValue(0);
    }
}
