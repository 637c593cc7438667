/*
 * Makes rich text of an address, linked only when it parses as http or https with a host.
 */
#include "ShownAddress.h"

#include <QFont>
#include <QFontMetrics>
#include <QUrl>

QString shownAddress(const QString& address, const QFont& font, int max_width)
{
    // Elided before escaping, so that no escape sequence is cut.
    return QFontMetrics(font).elidedText(address, Qt::ElideMiddle, max_width).toHtmlEscaped();
}

bool isWebAddress(const QString& address)
{
    const QUrl url(address.trimmed());
    return url.isValid() && !url.host().isEmpty() &&
           (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
}

QString addressHtml(const QString& address, const QFont& font, int max_width)
{
    const QString text = shownAddress(address, font, max_width);
    if (!isWebAddress(address))
    {
        return text;
    }
    // One arg() call fills both places, so a %20 in the target is not taken for a placeholder.
    return QStringLiteral("<a href=\"%1\">%2</a>")
        .arg(QString::fromLatin1(QUrl(address.trimmed()).toEncoded()).toHtmlEscaped(), text);
}
