#pragma once

#include "Installation.h"

#include <QStringList>

// Finds the scene application through the settings of the applications it comes installed as (organisation
// "Morvek", native format, user scope, with the store's usual fall-backs to the organisation-wide and system
// stores).
class InstallationProbe
{
public:
    static inline const QString kOrganization = QStringLiteral("Morvek");
    static inline const QString kInstallDirKey = QStringLiteral("InstallDir");
    static inline const QString kVersionKey = QStringLiteral("Version");
    // The applications in the order they are tried.
    static inline const QStringList kApplications = {QStringLiteral("Morvek Kinetor"), QStringLiteral("Morvek Stager"),
                                                     QStringLiteral("Morvek Folium")};

    // The first application whose settings name a folder that holds the program file, whatever its version;
    // an installation that is not found when none does.
    static Installation find();
    // The installation of one application: its folder and version when the folder holds the program file, else
    // an installation that is not found (empty folder, version 0). A version that is no number reads as 0.
    static Installation probe(const QString& application);
};
