#pragma once

#include <QString>

class QFont;

// An address from the settings as a dialog shows it, in rich text: its own text, escaped, so that tags in it show
// as they are, and elided in the middle to at most max_width pixels in font, so that an address however long (an
// admin may write any) keeps its dialog on the screen. A link around it still opens the whole address.
QString shownAddress(const QString& address, const QFont& font, int max_width);
// Whether the address is one the dialogs link and hand to the desktop's opener: a web address (http or https)
// with a host. Anything else (a file, another scheme, no host) is no link the desktop should be asked to open.
bool isWebAddress(const QString& address);
// The address in rich text as both dialogs show it: always its own text as shownAddress makes it; for a web
// address (isWebAddress) a link around it as well, its target the whole address percent-encoded.
QString addressHtml(const QString& address, const QFont& font, int max_width);
