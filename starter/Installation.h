#pragma once

#include <QString>

// An installation of the scene application as its settings describe it. An empty folder means none was found.
struct Installation
{
    // The program file looked for in every installation folder; it keeps its Windows name on every platform.
    static inline const QString kProgramFile = QStringLiteral("/MorvekStager.exe");
    static constexpr double kMinimumVersion = 2.3;

    QString folder;
    double version = 0.0;

    bool isFound() const { return !folder.isEmpty(); }
    bool isRecentEnough() const { return version >= kMinimumVersion; }
    // The program file of the installation, with the platform's own separators.
    QString programPath() const;
};
