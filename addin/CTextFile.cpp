#include "CTextFile.h"

#include "foundation/CMorvekString.h"
#include "foundation/MorvekQtString.h"

#include <QFile>
#include <QStringConverter>
#include <QTextStream>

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
        mode |= QIODevice::Append;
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
    m_file->setFileName(path);
    const bool opened = m_file->open(mode);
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
