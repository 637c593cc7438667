#pragma once

#include <QString>

class QFont;

// An address from the settings as a dialog shows it, in rich text: its own text, escaped, so that tags in it show
// as they are, and elided in the middle to at most max_width pixels in font, so that an address however long (an
// admin may write any) keeps its dialog on the screen. A link around it still opens the whole address.
QString shownAddress(const QString& address, const QFont& font, int max_width);
