#pragma once

#include "ui_MorvekInfoDlg.h"

#include <QDialog>

// Explains that no usable installation of the scene application was found and links to its download.
class MorvekInfoDlg : public QDialog
{
    Q_OBJECT

public:
    explicit MorvekInfoDlg(QWidget* parent);

private slots:
    // Named for the form's connection by name to the Close button's clicked().
    void on_pushButtonClose_clicked();
    void linkClicked(QString link);

private:
    Ui::MorvekInfoDlgClass m_form;
};
