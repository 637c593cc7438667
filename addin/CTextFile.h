#pragma once

#include <QString>

class QFile;
class QTextStream;

namespace Morvek
{
class CMorvekString;
}

// A small text-file writer over the toolkit's file and text stream.
class CTextFile
{
public:
    // Bits of Open's flags.
    static constexpr unsigned int kAppend = 1;
    static constexpr unsigned int kAppendToo = 2;
    // Not in text mode, and ISO 8859-1 in place of UTF-8.
    static constexpr unsigned int kRaw = 4;
    static constexpr unsigned int kRead = 8;
    static constexpr unsigned int kWrite = 16;
    static constexpr unsigned int kTruncate = 32;
    // Creates the file, failing when anything is at the path, a link included (which is not followed).
    static constexpr unsigned int kNew = 64;

    CTextFile();
    // Closes the file; text still held by the stream is written into it first.
    ~CTextFile();
    CTextFile(const CTextFile&) = delete;
    CTextFile& operator=(const CTextFile&) = delete;

    // Opens path with flags (closing what was open), path holding the system's bytes (see
    // MorvekCodecs::QStringFromSystemBytes), so that a name that is not UTF-8 is opened as it is. The stream writes
    // UTF-8 with a byte-order mark (kRead or kWrite), or ISO 8859-1 without one (kRaw). In text mode every line feed
    // written becomes CR LF, as the files are read on Windows. False when the file could not be opened; writes then go
    // nowhere.
    bool Open(const QString& path, unsigned int flags);
    bool Open(const Morvek::CMorvekString& path, unsigned int flags);
    // Writes what the stream holds and closes the file. False when some of what was written since Open did not
    // reach the file (a full disk, a file grown past the size the system allows); true when all of it did, or
    // when no file was open.
    bool Close();

    // Writes go through a buffer: one that fails shows only at Close.
    CTextFile& Write(unsigned int value);
    // At most six significant digits, the shorter of fixed and exponent form (as %g).
    CTextFile& Write(double value);
    // Character for character (the texts written are ASCII).
    CTextFile& Write(const char* text);

private:
    QTextStream* m_stream = nullptr;
    QFile* m_file;
    // Linux has no text mode of its own: the line-end translation is done here.
    bool m_text_mode = false;
};
