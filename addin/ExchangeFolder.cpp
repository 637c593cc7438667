#include "ExchangeFolder.h"

#include "platform/codecs/QtSystemBytes.h"

#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using MorvekCodecs::QStringFromSystemBytes;
using MorvekCodecs::QStringToSystemBytes;

namespace
{
// The variable's bytes; empty when it is not set.
std::string EnvironmentBytes(const char* name)
{
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

// Whether folder names an existing folder (a link to one too) by an absolute path.
bool IsExistingAbsoluteFolder(const std::string& folder)
{
    struct stat status = {};
    return !folder.empty() && folder.front() == '/' && ::stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// name in folder, with one "/" between them.
QString Beneath(const std::string& folder, const QString& name)
{
    const QString text = QStringFromSystemBytes(folder);
    return text.endsWith(QLatin1Char('/')) ? text + name : text + QLatin1Char('/') + name;
}

// What a folder of the user's own at a path comes to.
enum class OwnFolder
{
    // Made, or there already, the user's own and closed to others.
    Usable,
    // Neither there nor to be made (the folder above it is not the user's to write into, or read-only), or there
    // but not the user's to write into: passed over as a folder that is not there is.
    Unusable,
    // Taken by something else (a link, a file, a folder of someone else's), which is not used.
    Refused,
};

// Makes the user's own folder at folder, for the user alone, when it is missing, and tells what it comes to.
OwnFolder MakeOwnFolder(const QString& folder, uid_t user)
{
    const std::string native = QStringToSystemBytes(folder);
    if (::mkdir(native.c_str(), 0700) == 0)
    {
        // Exactly 0700, whatever the process's mask of permissions.
        ::chmod(native.c_str(), 0700);
    }
    else if (errno != EEXIST)
    {
        return OwnFolder::Unusable;
    }
    struct stat status = {};
    if (::lstat(native.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != user)
    {
        return OwnFolder::Refused;
    }
    // The user's own folder, once opened to others (by hand or an old version), is closed again before use.
    if ((status.st_mode & 077) != 0 && ::chmod(native.c_str(), 0700) != 0)
    {
        return OwnFolder::Refused;
    }
    // As the user the process acts as, which need not be the one who started it.
    return ::faccessat(AT_FDCWD, native.c_str(), W_OK | X_OK, AT_EACCESS) == 0 ? OwnFolder::Usable
                                                                               : OwnFolder::Unusable;
}

// The user's own exchange folder, made for the user alone. The temporary folder is shared by every user, so a
// name there may already be taken: by a link, a file, or a folder of someone else's, none of which is used. A
// runtime folder in which the user cannot make or use it is passed over for the temporary folder, as a runtime
// folder that is not there is.
std::optional<QString> PrivateFolder()
{
    const uid_t user = geteuid();
    const std::string temporary = EnvironmentBytes("TMPDIR");
    const QString folder = PrivateFolderPath(EnvironmentBytes("XDG_RUNTIME_DIR"), temporary, user);
    const OwnFolder own = MakeOwnFolder(folder, user);
    if (own == OwnFolder::Usable)
    {
        return folder;
    }
    const QString temporary_folder = PrivateFolderPath(std::string(), temporary, user);
    if (own == OwnFolder::Unusable && temporary_folder != folder &&
        MakeOwnFolder(temporary_folder, user) == OwnFolder::Usable)
    {
        return temporary_folder;
    }
    return std::nullopt;
}

// Removes the entry native names; true once it is gone, also when it had gone before (another command of the
// user's, in another host or thread, cleared it first).
bool Unlinked(const std::string& native)
{
    return ::unlink(native.c_str()) == 0 || errno == ENOENT;
}
} // namespace

std::optional<QString> GetTempFolder()
{
    if (const char* value = std::getenv("MORVEK_TEMP_DIR"))
    {
        return QStringFromSystemBytes(value);
    }
    std::optional<QString> folder = PrivateFolder();
    if (!folder)
    {
        return std::nullopt;
    }
    folder->replace(QLatin1Char('/'), QLatin1Char('\\'));
    *folder += QLatin1Char('\\');
    return folder;
}

QString PrivateFolderPath(const std::string& runtime_folder, const std::string& temporary_folder, uid_t user)
{
    if (IsExistingAbsoluteFolder(runtime_folder))
    {
        return Beneath(runtime_folder, QStringLiteral("Morvek"));
    }
    // As the system's own programs do: a temporary folder named that is not there gives way to the default one.
    const std::string temporary = IsExistingAbsoluteFolder(temporary_folder) ? temporary_folder : P_tmpdir;
    return Beneath(temporary, QStringLiteral("Morvek-") + QString::number(user));
}

bool RemoveFile(const QString& path)
{
    // A folder is never unlinked: it stays.
    return ::unlink(SystemPath(path).c_str()) == 0;
}

bool RemoveStaleFile(const QString& path)
{
    return Unlinked(SystemPath(path));
}

bool ClearStaleFile(const QString& path)
{
    const std::string native = SystemPath(path);
    struct stat status = {};
    // The entry itself, not what a link names: a link to nothing is still there.
    if (::lstat(native.c_str(), &status) != 0)
    {
        return errno == ENOENT;
    }
    return !S_ISLNK(status.st_mode) && Unlinked(native);
}

QString FreshNameBeside(const QString& path)
{
    static constexpr char kCharacters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    constexpr quint32 kCharacterCount = sizeof(kCharacters) - 1;
    QString fresh = path;
    const qsizetype name_index = path.lastIndexOf(QLatin1Char('/')) + 1;
    QRandomGenerator* const random = QRandomGenerator::system();
    // One ASCII character for each unit, which is at least one byte: the path gets no longer.
    for (qsizetype i = name_index; i < fresh.size(); ++i)
    {
        fresh[i] = i == name_index ? QLatin1Char('.') : QLatin1Char(kCharacters[random->bounded(kCharacterCount)]);
    }
    return fresh;
}

bool ReplaceFile(const QString& from, const QString& path)
{
    // The system's rename replaces an existing file in one step.
    return std::rename(QStringToSystemBytes(from).c_str(), QStringToSystemBytes(path).c_str()) == 0;
}

QString NormalizeSeparators(QString path)
{
    path.replace(QLatin1Char('/'), QLatin1Char('\\'));
    const bool network = path.startsWith(QStringLiteral("\\\\"));
    QString collapsed;
    collapsed.reserve(path.size());
    for (qsizetype i = 0; i < path.size(); ++i)
    {
        const QChar c = path[i];
        const bool keeps_network_prefix = network && i == 1;
        if (c == QLatin1Char('\\') && collapsed.endsWith(QLatin1Char('\\')) && !keeps_network_prefix)
        {
            continue;
        }
        collapsed += c;
    }
    return collapsed;
}

std::string SystemPath(const QString& path)
{
    QString native = NormalizeSeparators(path);
    native.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QStringToSystemBytes(native);
}
