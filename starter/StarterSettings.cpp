/*
 * Both addresses come from one lookup in the native settings, with a built-in default behind each.
 */
#include "StarterSettings.h"

#include <QSettings>

namespace
{
QString valueOr(const QString& key, const QString& fallback)
{
    const QSettings settings(QSettings::NativeFormat, QSettings::UserScope, StarterSettings::kOrganization,
                             StarterSettings::kApplication);
    const QString value = settings.value(key).toString();
    // A missing key converts to an empty string, so absent and empty values both give the
    // fallback.
    return value.isEmpty() ? fallback : value;
}
} // namespace

QString StarterSettings::makerWebAddress()
{
    return valueOr(kMakerWebAddressKey, kDefaultMakerWebAddress);
}

QString StarterSettings::downloadAddress()
{
    return valueOr(kDownloadAddressKey, kDefaultDownloadAddress);
}
