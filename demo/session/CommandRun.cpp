/*
 * Reads single facts out of the start record of a run, which stays plain JSON until someone asks
 * for a part of it. A missing key or a value of another type comes out as an empty text, an empty
 * list or -1, so a run whose scene application did not start can be queried too.
 */
#include "CommandRun.h"

#include <QJsonArray>

namespace
{
QStringList texts(const QJsonValue& value)
{
    QStringList result;
    const QJsonArray array = value.toArray();
    for (const QJsonValue& item : array)
    {
        result.append(item.toString());
    }
    return result;
}
} // namespace

QStringList CommandRun::arguments() const
{
    return texts(record.value(QStringLiteral("arguments")));
}

QString CommandRun::exchangeFolder() const
{
    return record.value(QStringLiteral("exchangeFolder")).toString();
}

QStringList CommandRun::exchangeFiles() const
{
    QStringList names;
    const QJsonArray entries = record.value(QStringLiteral("exchangeFiles")).toArray();
    for (const QJsonValue& entry : entries)
    {
        names.append(entry.toObject().value(QStringLiteral("name")).toString());
    }
    names.sort();
    return names;
}

qint64 CommandRun::exchangeFileSize(const QString& name) const
{
    const QJsonArray entries = record.value(QStringLiteral("exchangeFiles")).toArray();
    for (const QJsonValue& entry : entries)
    {
        const QJsonObject file = entry.toObject();
        if (file.value(QStringLiteral("name")).toString() == name)
        {
            // An entry without a whole-number size gives 0, which keeps -1 for a name that is not
            // listed.
            return file.value(QStringLiteral("size")).toInteger();
        }
    }
    return -1;
}

QStringList CommandRun::cameraLines() const
{
    return texts(record.value(QStringLiteral("camera")));
}
