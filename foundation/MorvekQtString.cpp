#include "foundation/MorvekQtString.h"

#include "foundation/CMorvekString.h"

#include <QString>

namespace Morvek
{

CMorvekString ToMorvekString(const QString& text)
{
    return CMorvekString(text.toStdWString().c_str());
}

QString ToQString(const CMorvekString& text)
{
    return QString::fromWCharArray(text, static_cast<qsizetype>(text.Length()));
}

} // namespace Morvek
