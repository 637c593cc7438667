#include "foundation/CMorvekString.h"

#include "foundation/MorvekFileSystem.h"
#include "platform/codecs/UnicodeCodec.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <climits>
#include <cstring>
#include <locale.h>
#include <string_view>
#include <sys/stat.h>
#include <utility>
#include <wchar.h>
#include <wctype.h>

namespace Morvek
{

namespace
{

// A token of this many units ends the parsing of a list of numbers.
constexpr int kTokenLimit = 50;
// The platform's short path form fits a buffer of this many units, terminator included.
constexpr std::size_t kShortPathBufferCount = 1023;
constexpr int kMaxSearchLevels = 999;
constexpr wchar_t kBackslash = L'\\';
constexpr wchar_t kSlash = L'/';

// Numbers are read in the C locale whatever the process locale is (Qt sets it from the environment, and a
// comma-decimal locale would otherwise cut "2.5" to 2).
locale_t NumberLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t{});
    return locale;
}

// Case mapping uses the built-in C.UTF-8 locale, whose tables cover all of Unicode; the plain C locale only
// covers ASCII and is the fallback should C.UTF-8 be missing.
locale_t CaseLocale()
{
    static const locale_t locale = []
    {
        locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
        return utf8 != locale_t{} ? utf8 : newlocale(LC_CTYPE_MASK, "C", locale_t{});
    }();
    return locale;
}

// Compares wide text with narrow text decoded on the fly, so a comparison allocates nothing.
bool EqualsUtf8(const std::wstring& wide, const char* narrow)
{
    const char* bytes = narrow;
    const char* const end = narrow + std::strlen(narrow);
    for (const wchar_t unit : wide)
    {
        if (bytes == end || static_cast<char32_t>(unit) != MorvekCodecs::Decode(bytes, end))
        {
            return false;
        }
    }
    return bytes == end;
}

template <typename Integer> std::wstring DecimalText(Integer value)
{
    char digits[16];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    return std::wstring(digits, result.ptr);
}

bool IsSeparator(wchar_t ch)
{
    return ch == kBackslash || ch == kSlash;
}

std::size_t LastSeparator(const std::wstring& text)
{
    return text.find_last_of(L"\\/");
}

// The answer of a left-to-right, non-overlapping scan for a substring.
struct Occurrences
{
    int count = 0;
    int last_index = -1;
};

Occurrences ScanOccurrences(const std::wstring& text, const std::wstring& sub)
{
    Occurrences occurrences;
    if (sub.empty())
    {
        return occurrences;
    }
    for (std::size_t at = text.find(sub); at != std::wstring::npos; at = text.find(sub, at + sub.size()))
    {
        ++occurrences.count;
        occurrences.last_index = static_cast<int>(at);
    }
    return occurrences;
}

int IndexOrNone(std::size_t at)
{
    return at == std::wstring::npos ? -1 : static_cast<int>(at);
}

enum class Probe
{
    kReadable,
    kNotReadable,
    // The native form reaches the system's path limit, terminator included: no such path can be opened.
    kBeyondPathLimit
};

// A candidate counts when it is a regular file that can be read. stat() and access() never open it, so a FIFO
// or device named like a texture cannot block the search.
Probe ProbeFile(const std::wstring& path)
{
    const std::string native = FileSystemPath(path);
    if (native.size() >= PATH_MAX)
    {
        return Probe::kBeyondPathLimit;
    }
    return IsReadableFileSystemPath(native) ? Probe::kReadable : Probe::kNotReadable;
}

} // namespace

CMorvekString::CMorvekString() = default;

// Made from the text directly rather than assigned to an empty string, which would take the longer path of a
// replacement; many type and property names are made so.
CMorvekString::CMorvekString(const wchar_t* text) : m_text(text != nullptr ? text : L"") {}

CMorvekString::CMorvekString(const char* text)
{
    if (text != nullptr)
    {
        m_text = MorvekCodecs::Transcode<wchar_t>(std::string_view(text));
    }
}

CMorvekString::CMorvekString(int value) : m_text(DecimalText(value)) {}

CMorvekString::CMorvekString(const unsigned int& value) : m_text(DecimalText(value)) {}

// The narrow copy belongs to the string that made it and is not copied.
CMorvekString::CMorvekString(const CMorvekString& other) : m_text(other.m_text) {}

CMorvekString::CMorvekString(CMorvekString&& other) noexcept : m_text(std::move(other.m_text))
{
    other.m_text.clear();
}

CMorvekString::~CMorvekString() = default;

CMorvekString& CMorvekString::operator=(const CMorvekString& other)
{
    if (this != &other)
    {
        m_text = other.m_text;
    }
    return *this;
}

CMorvekString& CMorvekString::operator=(CMorvekString&& other) noexcept
{
    if (this != &other)
    {
        m_text = std::move(other.m_text);
        other.m_text.clear();
    }
    return *this;
}

CMorvekString& CMorvekString::operator=(const wchar_t* text)
{
    if (text == nullptr)
    {
        m_text.clear();
    }
    else
    {
        m_text = text;
    }
    return *this;
}

CMorvekString& CMorvekString::operator+=(const wchar_t* text)
{
    if (text != nullptr)
    {
        m_text += text;
    }
    return *this;
}

CMorvekString& CMorvekString::operator+=(wchar_t ch)
{
    if (ch != 0)
    {
        m_text += ch;
    }
    return *this;
}

CMorvekString CMorvekString::operator+(const CMorvekString& other) const
{
    CMorvekString result;
    result.m_text.reserve(m_text.size() + other.m_text.size());
    result.m_text = m_text;
    result.m_text += other.m_text;
    return result;
}

CMorvekString CMorvekString::operator+(wchar_t ch) const
{
    CMorvekString result(*this);
    result += ch;
    return result;
}

CMorvekString::operator wchar_t const*() const
{
    return m_text.c_str();
}

CMorvekString::operator wchar_t*()
{
    return m_text.data();
}

CMorvekString::operator char const*()
{
    return GetAscii();
}

wchar_t& CMorvekString::operator[](int i)
{
    assert(i >= 0 && static_cast<std::size_t>(i) < m_text.size());
    return m_text[static_cast<std::size_t>(i)];
}

wchar_t CMorvekString::operator[](int i) const
{
    assert(i >= 0 && static_cast<std::size_t>(i) < m_text.size());
    return m_text[static_cast<std::size_t>(i)];
}

unsigned int CMorvekString::Length() const
{
    return static_cast<unsigned int>(m_text.size());
}

bool CMorvekString::IsEmpty() const
{
    return m_text.empty();
}

wchar_t CMorvekString::FirstCh() const
{
    return m_text.empty() ? 0 : m_text.front();
}

wchar_t CMorvekString::LastCh() const
{
    return m_text.empty() ? 0 : m_text.back();
}

bool CMorvekString::HasUnicode() const
{
    return std::any_of(m_text.begin(), m_text.end(), [](wchar_t unit) { return unit < 0 || unit > 127; });
}

bool CMorvekString::operator==(const wchar_t* text) const
{
    return m_text.compare(text != nullptr ? text : L"") == 0;
}

bool CMorvekString::operator==(const char* text) const
{
    return EqualsUtf8(m_text, text != nullptr ? text : "");
}

bool CMorvekString::operator==(const CMorvekString& other) const
{
    return m_text == other.m_text;
}

bool CMorvekString::operator!=(const wchar_t* text) const
{
    return !(*this == text);
}

bool CMorvekString::operator!=(const char* text) const
{
    return !(*this == text);
}

bool CMorvekString::operator!=(const CMorvekString& other) const
{
    return !(*this == other);
}

bool CMorvekString::operator<(const CMorvekString& other) const
{
    return m_text < other.m_text;
}

bool CMorvekString::operator<=(const CMorvekString& other) const
{
    return m_text <= other.m_text;
}

bool CMorvekString::operator>(const CMorvekString& other) const
{
    return m_text > other.m_text;
}

bool CMorvekString::operator>=(const CMorvekString& other) const
{
    return m_text >= other.m_text;
}

int CMorvekString::Find(wchar_t ch) const
{
    return ch == 0 ? -1 : IndexOrNone(m_text.find(ch));
}

int CMorvekString::Find(const CMorvekString& sub) const
{
    return sub.m_text.empty() ? -1 : IndexOrNone(m_text.find(sub.m_text));
}

int CMorvekString::FindLast(wchar_t ch) const
{
    return ch == 0 ? -1 : IndexOrNone(m_text.rfind(ch));
}

int CMorvekString::FindLast(const CMorvekString& sub) const
{
    return ScanOccurrences(m_text, sub.m_text).last_index;
}

int CMorvekString::Count(const CMorvekString& sub) const
{
    return ScanOccurrences(m_text, sub.m_text).count;
}

void CMorvekString::TruncateAfter(int n)
{
    if (!m_text.empty() && n >= 0 && static_cast<std::size_t>(n) <= m_text.size())
    {
        m_text.resize(static_cast<std::size_t>(n));
    }
}

void CMorvekString::TruncateBefore(int n)
{
    if (!m_text.empty() && n >= 0 && static_cast<std::size_t>(n) <= m_text.size())
    {
        m_text.erase(0, static_cast<std::size_t>(n));
    }
}

void CMorvekString::ReplaceCh(wchar_t from, wchar_t to)
{
    std::replace(m_text.begin(), m_text.end(), from, to);
}

void CMorvekString::Replace(const CMorvekString& from, const CMorvekString& to)
{
    const std::wstring& pattern = from.m_text;
    const int count = ScanOccurrences(m_text, pattern).count;
    if (count == 0)
    {
        return;
    }
    // Built into a new buffer sized once, so the replacement text is never searched again and "a" -> "aa"
    // ends after one pass.
    std::wstring result;
    result.reserve(m_text.size() - count * pattern.size() + count * to.m_text.size());
    std::size_t copied = 0;
    for (std::size_t at = m_text.find(pattern); at != std::wstring::npos; at = m_text.find(pattern, copied))
    {
        result.append(m_text, copied, at - copied);
        result += to.m_text;
        copied = at + pattern.size();
    }
    result.append(m_text, copied, std::wstring::npos);
    m_text = std::move(result);
}

void CMorvekString::ToLower()
{
    const locale_t locale = CaseLocale();
    for (wchar_t& unit : m_text)
    {
        unit = static_cast<wchar_t>(towlower_l(static_cast<wint_t>(unit), locale));
    }
}

void CMorvekString::Trim()
{
    static constexpr const wchar_t* kBlanks = L" \t\n";
    const std::size_t first = m_text.find_first_not_of(kBlanks);
    if (first == std::wstring::npos)
    {
        m_text.clear();
        return;
    }
    m_text.erase(m_text.find_last_not_of(kBlanks) + 1);
    m_text.erase(0, first);
}

double CMorvekString::ToDouble() const
{
    return wcstod_l(m_text.c_str(), nullptr, NumberLocale());
}

long CMorvekString::ToLong() const
{
    return wcstol_l(m_text.c_str(), nullptr, 10, NumberLocale());
}

CMorvekString CMorvekString::FromFloat(double value)
{
    // to_chars with a precision formats exactly as printf's "%.15g" in the C locale.
    char digits[32];
    const auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, 15);
    CMorvekString text;
    text.m_text.assign(digits, result.ptr);
    return text;
}

void CMorvekString::ParseValues(std::vector<double>& values, const std::vector<wchar_t>& separators) const
{
    const auto is_separator = [&separators](wchar_t ch)
    { return std::find(separators.begin(), separators.end(), ch) != separators.end(); };
    std::size_t end = m_text.size();
    while (end > 0 && is_separator(m_text[end - 1]))
    {
        --end;
    }
    std::size_t i = 0;
    while (i < end && is_separator(m_text[i]))
    {
        ++i;
    }
    // The token lives in a fixed buffer, so parsing allocates nothing per value.
    wchar_t token[kTokenLimit];
    int token_length = 0;
    const auto append_token = [&]
    {
        token[token_length] = 0;
        values.push_back(wcstod_l(token, nullptr, NumberLocale()));
        ClearWString(token, static_cast<unsigned int>(token_length));
        token_length = 0;
    };
    for (; i < end; ++i)
    {
        const wchar_t ch = m_text[i];
        if (!is_separator(ch))
        {
            token[token_length++] = ch;
            if (token_length == kTokenLimit)
            {
                return;
            }
        }
        else if (token_length > 0)
        {
            append_token();
        }
    }
    append_token();
}

void CMorvekString::ParseValues(std::vector<double>& values) const
{
    static const std::vector<wchar_t> kDefaultSeparators = {L' ', L',', L'\t', L'\n'};
    ParseValues(values, kDefaultSeparators);
}

CMorvekString CMorvekString::Path(wchar_t sep) const
{
    CMorvekString directory(*this);
    std::replace_if(directory.m_text.begin(), directory.m_text.end(), IsSeparator, sep);
    const std::size_t last = directory.m_text.rfind(sep);
    directory.m_text.resize(last == std::wstring::npos ? 0 : last + 1);
    return directory;
}

void CMorvekString::SetPath(const CMorvekString& path, wchar_t sep)
{
    if (path.IsEmpty())
    {
        return;
    }
    // Copied before the drive is dropped, since path may be this very string.
    std::wstring directory = path.m_text;
    std::replace(directory.begin(), directory.end(), kBackslash, sep);
    if (directory.back() != sep)
    {
        directory += sep;
    }
    const std::size_t drive_end = m_text.find(L':');
    if (drive_end != std::wstring::npos)
    {
        m_text.erase(0, drive_end + 1);
    }
    m_text.insert(0, directory);
}

void CMorvekString::RemovePath()
{
    const std::size_t last = LastSeparator(m_text);
    if (last != std::wstring::npos)
    {
        m_text.erase(0, last + 1);
    }
}

void CMorvekString::RemoveExt()
{
    const std::size_t dot = m_text.rfind(L'.');
    if (dot != std::wstring::npos)
    {
        m_text.resize(dot);
    }
}

CMorvekString CMorvekString::Extension() const
{
    const std::size_t dot = m_text.rfind(L'.');
    CMorvekString extension;
    if (dot != std::wstring::npos)
    {
        extension.m_text.assign(m_text, dot + 1, std::wstring::npos);
    }
    return extension;
}

void CMorvekString::ReplaceExtension(const wchar_t* ext)
{
    const std::size_t dot = m_text.rfind(L'.');
    if (dot == std::wstring::npos)
    {
        m_text += L'.';
    }
    else
    {
        m_text.resize(dot + 1);
    }
    *this += ext;
}

void CMorvekString::ReplaceSlashWithSystemSlash()
{
    ReplaceCh(kSlash, kBackslash);
}

CMorvekString CMorvekString::GetAnsiFileName() const
{
    struct stat status
    {
    };
    if (m_text.empty() || m_text.size() >= kShortPathBufferCount || stat(FileSystemPath(m_text).c_str(), &status) != 0)
    {
        return CMorvekString();
    }
    return *this;
}

CMorvekString CMorvekString::FilenameSearch(CMorvekString& directory) const
{
    if (ProbeFile(m_text) == Probe::kReadable)
    {
        return *this;
    }
    CMorvekString name(*this);
    name.RemovePath();
    CMorvekString tail = Path(kBackslash);
    directory.ReplaceCh(kSlash, kBackslash);
    if (directory.LastCh() == kBackslash)
    {
        directory.m_text.pop_back();
    }
    // One buffer is reused for every candidate.
    std::wstring candidate;
    std::wstring levels;
    for (int attempt = 0; attempt < kMaxSearchLevels; ++attempt)
    {
        candidate = directory.m_text;
        // Levels without a leading "\" get one; so does the empty run, which gives directory\\name first.
        if (levels.empty() || !IsSeparator(levels.front()))
        {
            candidate += kBackslash;
        }
        candidate += levels;
        candidate += kBackslash;
        candidate += name.m_text;
        const Probe probe = ProbeFile(candidate);
        if (probe == Probe::kReadable)
        {
            CMorvekString found;
            found.m_text = std::move(candidate);
            return found;
        }
        // Every later candidate holds this one's levels and more, so none of them can be opened either.
        if (probe == Probe::kBeyondPathLimit)
        {
            return CMorvekString();
        }
        const CMorvekString level = TruncateLastSubDirectory(tail);
        if (level.IsEmpty())
        {
            return CMorvekString();
        }
        // The levels gather innermost last: tex, then proj\tex, then models\proj\tex.
        levels.insert(0, level.m_text);
    }
    return *this;
}

CMorvekString CMorvekString::TruncateLastSubDirectory(CMorvekString& directory)
{
    std::wstring& text = directory.m_text;
    std::replace(text.begin(), text.end(), kSlash, kBackslash);
    while (!text.empty() && (text.back() == kBackslash || text.back() == L'.'))
    {
        text.pop_back();
    }
    CMorvekString level;
    if (text.empty() || text.back() == L':')
    {
        return level;
    }
    const std::size_t last = text.rfind(kBackslash);
    if (last == std::wstring::npos)
    {
        level.m_text = std::move(text);
        text.clear();
        return level;
    }
    level.m_text.assign(text, last, std::wstring::npos);
    text.resize(last);
    return level;
}

void CMorvekString::ClearWString(wchar_t* buffer, unsigned int n)
{
    std::fill_n(buffer, n, wchar_t{0});
}

const char* CMorvekString::GetAscii()
{
    const std::wstring_view text(m_text);
    // Sized from the converted length in a first pass, so the copy is written without growing.
    m_narrow.resize(MorvekCodecs::TranscodedLength<char>(text));
    MorvekCodecs::Transcode(text, m_narrow.data());
    return m_narrow.c_str();
}

} // namespace Morvek
