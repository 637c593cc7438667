#pragma once

#include "ui_CMorvekProgressBar.h"

#include <QDialog>

class QTimer;

// The dialog shown while the scene application starts: a bar that steps every 100 ms and wraps, so that it shows
// activity without knowing how long the work takes.
class CMorvekProgressBar : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kStepMilliseconds = 100;

    explicit CMorvekProgressBar(QWidget* parent);

private slots:
    void updatedProgrssBar();

private:
    Ui::CMorvekProgressBarClass m_form;
    QTimer* m_timer;
};
