#include "MorvekInfoDlg.h"

#include "ShownAddress.h"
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
    // The form links the default download address, in the link colour; the configured one takes its place, whole
    // in the link's target and in its visible text no wider than the form's text, so that a long one keeps the
    // dialog as designed. An address that is no web address is plain text, and not coloured as a link.
    const QString address = StarterSettings::downloadAddress();
    const QMargins margins = layout()->contentsMargins();
    const int text_width = width() - margins.left() - margins.right();
    const QString form_link_colour = QStringLiteral("<font color=\"#0000ff\">%1</font>");
    const QString form_link =
        form_link_colour.arg(QStringLiteral("<a href=\"%1\">%1</a>").arg(StarterSettings::kDefaultDownloadAddress));
    const QString shown = addressHtml(address, m_form.label_2->font(), text_width);
    QString text = m_form.label_2->text();
    text.replace(form_link, isWebAddress(address) ? form_link_colour.arg(shown) : shown);
    m_form.label_2->setText(text);
}

void MorvekInfoDlg::on_pushButtonClose_clicked()
{
    accept();
}

void MorvekInfoDlg::linkClicked(QString link)
{
    // A link that the desktop cannot open is not reported: the dialog has told all it can. Only a web address is
    // ever linked.
    if (isWebAddress(link))
    {
        QDesktopServices::openUrl(QUrl(link));
    }
}
