/*
 * Joins folder and program file, whose leading slash separates them, without checking existence.
 */
#include "Installation.h"

#include <QDir>

QString Installation::programPath() const
{
    return QDir::toNativeSeparators(folder + kProgramFile);
}
