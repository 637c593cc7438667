#pragma once

#include "platform/ComTypes.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

// What became of one press of a button, from the host's answer to what reached the scene application.
struct CommandRun
{
    // The add-in's answer to the host.
    HRESULT answer = E_FAIL;
    // The scene application recorded its start in time.
    bool started = false;
    // The starter stayed and waited for the scene application: it was the scene application's parent while the
    // scene application ran.
    bool starter_waited = false;
    // The scene application and every starter ended in time.
    bool ended = false;
    // The scene application's start record.
    QJsonObject record;

    // The arguments the scene application received.
    QStringList arguments() const;
    // The folder of the first file argument, as the scene application found it; empty when no argument names a
    // file.
    QString exchangeFolder() const;
    // The names of the files in that folder when the scene application started, sorted.
    QStringList exchangeFiles() const;
    // The byte size of the exchange file name; -1 when it was not there.
    qint64 exchangeFileSize(const QString& name) const;
    // The camera file's lines as the scene application read them; empty when it read none.
    QStringList cameraLines() const;
};
