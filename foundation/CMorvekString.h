#pragma once

#include "foundation/MorvekExport.h"

#include <string>
#include <vector>

namespace Morvek
{

// The text type of the scene library and of the add-in. The text is held as wide characters; on this platform
// wchar_t is 32 bits wide, so one unit is one code point and a character outside the Basic Multilingual Plane
// counts as one unit (lengths and indices are in these units). Narrow text is UTF-8 both ways. Copies never share
// text: copying always makes a new buffer. Numbers are read and written in the C locale whatever the process
// locale is.
class MORVEK_EXPORT CMorvekString
{
public:
    // Construction and assignment. A null pointer counts as empty text.
    CMorvekString();
    CMorvekString(const wchar_t* text);
    // Decodes UTF-8; each ill-formed sequence (its maximal subpart, at least one byte) becomes one U+FFFD.
    CMorvekString(const char* text);
    // The decimal text of the value, with a minus sign when negative.
    explicit CMorvekString(int value);
    // The decimal text of the unsigned value. Taken by const reference so that unsigned rvalues choose it;
    // a size_t argument is ambiguous on purpose and needs a cast.
    explicit CMorvekString(const unsigned int& value);
    CMorvekString(const CMorvekString& other);
    // The moved-from string is left empty.
    CMorvekString(CMorvekString&& other) noexcept;
    ~CMorvekString();

    // Replaces the text; the narrow copy stays until the next request replaces it.
    CMorvekString& operator=(const CMorvekString& other);
    CMorvekString& operator=(CMorvekString&& other) noexcept;
    CMorvekString& operator=(const wchar_t* text);

    // Appends the text (null appends nothing) or one character (the character 0 appends nothing).
    CMorvekString& operator+=(const wchar_t* text);
    CMorvekString& operator+=(wchar_t ch);
    CMorvekString operator+(const CMorvekString& other) const;
    CMorvekString operator+(wchar_t ch) const;

    // Access. The wide text is never null; for an empty string it is the string's own zero-terminated buffer.
    operator wchar_t const*() const;
    operator wchar_t*();
    // Rebuilds the narrow (UTF-8) copy and returns it; a unit that is no Unicode scalar value (a surrogate, a value
    // above U+10FFFF) becomes U+FFFD. Valid until the next request, a change of the string or its destruction.
    operator char const*();
    // The unit at index i; i must lie in [0, Length()).
    wchar_t& operator[](int i);
    wchar_t operator[](int i) const;
    unsigned int Length() const;
    bool IsEmpty() const;
    // First or last unit; 0 for an empty string.
    wchar_t FirstCh() const;
    wchar_t LastCh() const;
    // True when any unit is above 127.
    bool HasUnicode() const;

    // Comparisons are ordinal, unit by unit, case-sensitive; narrow text is decoded as UTF-8 first.
    bool operator==(const wchar_t* text) const;
    bool operator==(const char* text) const;
    bool operator==(const CMorvekString& other) const;
    bool operator!=(const wchar_t* text) const;
    bool operator!=(const char* text) const;
    bool operator!=(const CMorvekString& other) const;
    bool operator<(const CMorvekString& other) const;
    bool operator<=(const CMorvekString& other) const;
    bool operator>(const CMorvekString& other) const;
    bool operator>=(const CMorvekString& other) const;

    // Search. Every answer is an index into the string, or -1 when there is no match. The character 0 and an
    // empty substring are never found.
    int Find(wchar_t ch) const;
    int Find(const CMorvekString& sub) const;
    int FindLast(wchar_t ch) const;
    // The last match of a left-to-right scan that resumes just after each match ("aa" in "aaa" is at 0).
    int FindLast(const CMorvekString& sub) const;
    // The matches of the same non-overlapping scan; 0 for an empty substring.
    int Count(const CMorvekString& sub) const;

    // Keeps the first n units / drops the first n units. Nothing happens when the string is empty, n < 0 or
    // n > Length().
    void TruncateAfter(int n);
    void TruncateBefore(int n);
    void ReplaceCh(wchar_t from, wchar_t to);
    // Replaces every non-overlapping occurrence, left to right, in one pass over the original text; the
    // replacement is never searched again. An empty from changes nothing.
    void Replace(const CMorvekString& from, const CMorvekString& to);
    // Lower-cases each unit by the simple Unicode case mapping of the C.UTF-8 locale, whatever the process
    // locale is.
    void ToLower();
    // Removes leading and trailing blanks, tabs and line feeds; carriage returns stay.
    void Trim();

    // Numbers. The leading number of the text, "." as decimal point; 0 when there is none.
    double ToDouble() const;
    // The leading decimal integer of the text in the platform's long (64 bits here); clamped to its range.
    long ToLong() const;
    // The value formatted as "%.15g".
    static CMorvekString FromFloat(double value);
    // Appends the numbers of the text to values (which is not cleared first). A character is a separator when
    // it equals any element of separators. Runs of separators at both ends are ignored; each token between
    // separators is read as a number (0 when it is none), so an empty text appends a single 0. A token that
    // reaches 50 units stops parsing at once: what was appended stays, the token and the rest are dropped.
    void ParseValues(std::vector<double>& values, const std::vector<wchar_t>& separators) const;
    // The same with the separators blank, comma, tab and line feed.
    void ParseValues(std::vector<double>& values) const;

    // File paths. Texts use "\" and "/" alike; stored texts keep "\" on every platform.
    // The directory part with every "\" and "/" turned into sep, up to and including the last sep; empty when
    // there is none.
    CMorvekString Path(wchar_t sep) const;
    // Puts the string under the directory path: drops the string's text up to and including its first ":",
    // turns the "\" of path into sep, and prepends path followed by sep. An empty path changes nothing.
    void SetPath(const CMorvekString& path, wchar_t sep);
    // Keeps the text after the last "\" or "/".
    void RemovePath();
    // Cuts the text from the last "." on (of the whole string, not only of its file part).
    void RemoveExt();
    // The text after the last "."; empty when there is none.
    CMorvekString Extension() const;
    // Keeps the text up to and including the last "." (adding "." when there is none) and appends ext (null
    // appends nothing).
    void ReplaceExtension(const wchar_t* ext);
    // Turns every "/" into "\".
    void ReplaceSlashWithSystemSlash();
    // The short form of the path where the platform has one; here the path itself when it names an existing
    // file or folder and has fewer than 1,023 units, else empty.
    CMorvekString GetAnsiFileName() const;
    // Finds a file that may have moved: the path itself when it names a readable regular file, else the first
    // readable regular file among directory\\name, directory\<last folder>\name, directory\<last two
    // folders>\name and so on, up through the folders of the path; empty when none is found, and empty as soon as
    // a candidate is longer than the system's path limit, since every later one is longer still. The probe never
    // opens a candidate, so a FIFO or device cannot block it. The caller's directory is changed: "/" becomes
    // "\" and one trailing "\" is dropped.
    CMorvekString FilenameSearch(CMorvekString& directory) const;

private:
    // Takes the last level off directory ("/" taken as "\", trailing "\" and "." removed first) and returns it
    // with its leading "\"; directory becomes its parent. Empty when no level is left.
    static CMorvekString TruncateLastSubDirectory(CMorvekString& directory);
    static void ClearWString(wchar_t* buffer, unsigned int n);
    const char* GetAscii();

    std::wstring m_text;
    std::string m_narrow;
};

} // namespace Morvek
