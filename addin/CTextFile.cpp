#include "CTextFile.h"

#include "foundation/CMorvekString.h"
#include "foundation/MorvekQtString.h"

#include "platform/codecs/QtSystemBytes.h"

#include <QFile>
#include <QStringConverter>
#include <QTextStream>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Opens path, as the bytes it holds, the way the toolkit's file opens a name: the toolkit encodes a name again as
// UTF-8, which changes one whose bytes are not. The descriptor, or -1.
int OpenDescriptor(const QString& path, QIODevice::OpenMode mode)
{
    int flags = O_CLOEXEC;
    if ((mode & QIODevice::ReadWrite) == QIODevice::ReadWrite)
    {
        flags |= O_RDWR | O_CREAT;
    }
    else if ((mode & QIODevice::WriteOnly) != 0)
    {
        flags |= O_WRONLY | O_CREAT;
    }
    else
    {
        flags |= O_RDONLY;
    }
    // Writing alone starts the file afresh, unless it appends or makes a new file.
    const bool writes_afresh =
        (mode & QIODevice::ReadWrite) == QIODevice::WriteOnly && (mode & (QIODevice::Append | QIODevice::NewOnly)) == 0;
    if ((mode & QIODevice::Truncate) != 0 || writes_afresh)
    {
        flags |= O_TRUNC;
    }
    if ((mode & QIODevice::Append) != 0)
    {
        flags |= O_APPEND;
    }
    // With O_CREAT, O_EXCL also refuses a link, which is not followed.
    if ((mode & QIODevice::NewOnly) != 0)
    {
        flags |= O_EXCL;
    }
    int descriptor = -1;
    do
    {
        descriptor = ::open(MorvekCodecs::QStringToSystemBytes(path).c_str(), flags, 0666);
    } while (descriptor < 0 && errno == EINTR);
    struct stat status = {};
    // A folder opens for reading, but holds no text.
    if (descriptor >= 0 && (::fstat(descriptor, &status) != 0 || S_ISDIR(status.st_mode)))
    {
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}
} // namespace

CTextFile::CTextFile() : m_file(new QFile) {}

CTextFile::~CTextFile()
{
    Close();
    delete m_file;
    delete m_stream;
}

bool CTextFile::Open(const QString& path, unsigned int flags)
{
    QIODevice::OpenMode mode = QIODevice::NotOpen;
    if ((flags & (kAppend | kAppendToo)) != 0)
    {
        // Appending writes, as it does for the toolkit's file.
        mode |= QIODevice::Append | QIODevice::WriteOnly;
    }
    if ((flags & kRead) != 0)
    {
        mode |= QIODevice::ReadOnly;
    }
    if ((flags & kWrite) != 0)
    {
        mode |= QIODevice::WriteOnly;
    }
    if ((flags & kTruncate) != 0)
    {
        mode |= QIODevice::Truncate;
    }
    if ((flags & kNew) != 0)
    {
        mode |= QIODevice::NewOnly;
    }
    m_text_mode = (flags & kRaw) == 0;
    if (m_text_mode)
    {
        mode |= QIODevice::Text;
    }
    Close();
    const int descriptor = OpenDescriptor(path, mode);
    // The file owns the descriptor from here, and closes it with itself.
    const bool opened = descriptor >= 0 && m_file->open(descriptor, mode, QFileDevice::AutoCloseHandle);
    if (descriptor >= 0 && !opened)
    {
        ::close(descriptor);
    }
    if (m_stream == nullptr)
    {
        m_stream = new QTextStream;
    }
    m_stream->setDevice(m_file);
    if ((flags & (kRead | kWrite)) != 0)
    {
        m_stream->setEncoding(QStringConverter::Utf8);
    }
    if ((flags & kRaw) != 0)
    {
        m_stream->setEncoding(QStringConverter::Latin1);
    }
    m_stream->setGenerateByteOrderMark(true);
    return opened;
}

bool CTextFile::Open(const Morvek::CMorvekString& path, unsigned int flags)
{
    return Open(Morvek::ToQString(path), flags);
}

bool CTextFile::Close()
{
    bool written = true;
    if (m_stream != nullptr)
    {
        if (m_file->isOpen())
        {
            m_stream->flush();
            written = m_stream->status() == QTextStream::Ok;
        }
        m_stream->setDevice(nullptr);
    }
    if (m_file->isOpen())
    {
        // Closing writes the file's own buffer, whose failure the file then reports.
        m_file->close();
        written = written && m_file->error() == QFileDevice::NoError;
    }
    return written;
}

CTextFile& CTextFile::Write(unsigned int value)
{
    if (m_stream != nullptr && m_file->isOpen())
    {
        *m_stream << value;
    }
    return *this;
}

CTextFile& CTextFile::Write(double value)
{
    if (m_stream != nullptr && m_file->isOpen())
    {
        *m_stream << value;
    }
    return *this;
}

CTextFile& CTextFile::Write(const char* text)
{
    if (m_stream == nullptr || !m_file->isOpen() || text == nullptr)
    {
        return *this;
    }
    for (const char* c = text; *c != 0; ++c)
    {
        if (*c == '\n' && m_text_mode)
        {
            *m_stream << '\r';
        }
        *m_stream << QLatin1Char(*c);
    }
    return *this;
}
