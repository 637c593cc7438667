/*
 * find() takes the first hit of probe() over kApplications, so list order decides between several
 * installations and judging the version is left to the caller.
 */
#include "InstallationProbe.h"

#include <QFile>
#include <QSettings>

Installation InstallationProbe::find()
{
    for (const QString& application : kApplications)
    {
        Installation installation = probe(application);
        if (installation.isFound())
        {
            return installation;
        }
    }
    return {};
}

Installation InstallationProbe::probe(const QString& application)
{
    const QSettings settings(QSettings::NativeFormat, QSettings::UserScope, kOrganization, application);
    Installation installation;
    installation.folder = settings.value(kInstallDirKey).toString();
    installation.version = settings.value(kVersionKey).toDouble();
    // Without the empty check, the path tested would be "/MorvekStager.exe", at the root.
    if (installation.folder.isEmpty() || !QFile::exists(installation.folder + Installation::kProgramFile))
    {
        return {};
    }
    return installation;
}
