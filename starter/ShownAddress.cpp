#include "ShownAddress.h"

#include <QFont>
#include <QFontMetrics>

QString shownAddress(const QString& address, const QFont& font, int max_width)
{
    return QFontMetrics(font).elidedText(address, Qt::ElideMiddle, max_width).toHtmlEscaped();
}
