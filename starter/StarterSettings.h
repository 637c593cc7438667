#pragma once

#include <QString>

// The starter's own configuration, kept in the settings of organisation "Morvek", application "Starter" (the
// store that also names the starter for the add-in). A value that is missing or empty gives the default.
class StarterSettings
{
public:
    static inline const QString kOrganization = QStringLiteral("Morvek");
    static inline const QString kApplication = QStringLiteral("Starter");
    static inline const QString kMakerWebAddressKey = QStringLiteral("MakerWebAddress");
    static inline const QString kDownloadAddressKey = QStringLiteral("DownloadAddress");
    static inline const QString kDefaultMakerWebAddress = QStringLiteral("https://www.morvek.example");
    static inline const QString kDefaultDownloadAddress = QStringLiteral("https://www.morvek.example/download");

    // The maker's web address, named in the warning about an old installation.
    static QString makerWebAddress();
    // Where the scene application can be downloaded, linked from the information dialog.
    static QString downloadAddress();
};
