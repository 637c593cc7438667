#include "ExchangeFolder.h"

#include "foundation/MorvekQtString.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <string>

using Morvek::CMorvekString;

CMorvekString GetTempFolder()
{
    if (qEnvironmentVariableIsSet("MORVEK_TEMP_DIR"))
    {
        // Decoded as the process's locale encodes file names (UTF-8).
        return Morvek::ToMorvekString(qEnvironmentVariable("MORVEK_TEMP_DIR"));
    }
    QString folder = QDir::tempPath();
    folder.replace(QLatin1Char('/'), QLatin1Char('\\'));
    folder += QLatin1Char('\\');
    return Morvek::ToMorvekString(folder);
}

bool FileExists(CMorvekString path)
{
    return QFile::exists(Morvek::ToQString(path));
}

bool RemoveFile(CMorvekString path)
{
    // The file system here separates with "/" only, so the normalised path is handed to it with "/" again.
    QString native = Morvek::ToQString(NormalizeSeparators(path));
    native.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QFile::remove(native);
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
