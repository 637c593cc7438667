#include "ExchangeFolder.h"

#include "foundation/MorvekQtString.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using Morvek::CMorvekString;

namespace
{
// The user's own exchange folder, made for the user alone. The temporary folder is shared by every user, so a
// name there may already be taken: by a link, a file, or a folder of someone else's, none of which is used.
std::optional<QString> PrivateFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const uid_t user = geteuid();
    const QString folder = QDir::isAbsolutePath(runtime)
                               ? runtime + QStringLiteral("/Morvek")
                               : QDir::tempPath() + QStringLiteral("/Morvek-") + QString::number(user);
    const QByteArray native = QFile::encodeName(folder);
    if (::mkdir(native.constData(), 0700) == 0)
    {
        // Exactly 0700, whatever the process's mask of permissions.
        ::chmod(native.constData(), 0700);
    }
    else if (errno != EEXIST)
    {
        return std::nullopt;
    }
    struct stat status = {};
    if (::lstat(native.constData(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != user)
    {
        return std::nullopt;
    }
    // The user's own folder, once opened to others (by hand or an old version), is closed again before use.
    if ((status.st_mode & 077) != 0 && ::chmod(native.constData(), 0700) != 0)
    {
        return std::nullopt;
    }
    return folder;
}

// The path as the file system takes it: normalised, then with "/" again, the only separator here.
QString NativePath(const CMorvekString& path)
{
    QString native = Morvek::ToQString(NormalizeSeparators(path));
    native.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return native;
}
} // namespace

std::optional<CMorvekString> GetTempFolder()
{
    if (qEnvironmentVariableIsSet("MORVEK_TEMP_DIR"))
    {
        // Decoded as the process's locale encodes file names (UTF-8).
        return Morvek::ToMorvekString(qEnvironmentVariable("MORVEK_TEMP_DIR"));
    }
    std::optional<QString> folder = PrivateFolder();
    if (!folder)
    {
        return std::nullopt;
    }
    folder->replace(QLatin1Char('/'), QLatin1Char('\\'));
    *folder += QLatin1Char('\\');
    return Morvek::ToMorvekString(*folder);
}

bool FileExists(CMorvekString path)
{
    return QFile::exists(Morvek::ToQString(path));
}

bool RemoveFile(CMorvekString path)
{
    return QFile::remove(NativePath(path));
}

bool ClearStaleFile(CMorvekString path)
{
    const QByteArray native = QFile::encodeName(NativePath(path));
    struct stat status = {};
    // The entry itself, not what a link names: a link to nothing is still there.
    if (::lstat(native.constData(), &status) != 0)
    {
        return errno == ENOENT;
    }
    return !S_ISLNK(status.st_mode) && ::unlink(native.constData()) == 0;
}

QString FreshNameBeside(const QString& path)
{
    return path + QStringLiteral(".new-") + QString::number(QRandomGenerator::system()->generate64());
}

bool ReplaceFile(const QString& from, const QString& path)
{
    // The toolkit's rename refuses to replace an existing file; the system's replaces it in one step.
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(path).constData()) == 0;
}

CMorvekString NormalizeSeparators(CMorvekString path)
{
    path.ReplaceCh(L'/', L'\\');
    const unsigned int length = path.Length();
    const bool network = length >= 2 && path[0] == L'\\' && path[1] == L'\\';
    std::wstring collapsed;
    collapsed.reserve(length);
    for (unsigned int i = 0; i < length; ++i)
    {
        const wchar_t c = path[static_cast<int>(i)];
        const bool keeps_network_prefix = network && i == 1;
        if (c == L'\\' && !collapsed.empty() && collapsed.back() == L'\\' && !keeps_network_prefix)
        {
            continue;
        }
        collapsed += c;
    }
    return CMorvekString(collapsed.c_str());
}
