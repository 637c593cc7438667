#include "MorvekInfoDlg.h"

#include "StarterSettings.h"

#include <QDesktopServices>
#include <QFont>
#include <QUrl>

namespace
{
// The form's text font is the Windows dialog font. Where it is missing, the platform's default sans face is wider
// and would stretch the dialog past its designed width; narrower faces of about the same metrics stand in.
void substituteDialogFont()
{
    static const bool substituted = []
    {
        QFont::insertSubstitutions(
            QStringLiteral("MS Shell Dlg 2"),
            {QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans Condensed")});
        return true;
    }();
    (void)substituted;
}
} // namespace

MorvekInfoDlg::MorvekInfoDlg(QWidget* parent) : QDialog(parent, Qt::WindowFlags())
{
    substituteDialogFont();
    m_form.setupUi(this);
    // The form holds the default download address; a configured one takes its place in the link's target and
    // in its visible text.
    const QString address = StarterSettings::downloadAddress();
    if (address != StarterSettings::kDefaultDownloadAddress)
    {
        QString text = m_form.label_2->text();
        text.replace(StarterSettings::kDefaultDownloadAddress, address.toHtmlEscaped());
        m_form.label_2->setText(text);
    }
}

void MorvekInfoDlg::on_pushButtonClose_clicked()
{
    accept();
}

void MorvekInfoDlg::linkClicked(QString link)
{
    // A link that the desktop cannot open is not reported: the dialog has told all it can.
    QDesktopServices::openUrl(QUrl(link));
}
