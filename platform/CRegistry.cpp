#include "CRegistry.h"

#include "SystemErrors.h"
#include "platform/codecs/AsciiCase.h"
#include "platform/codecs/UnicodeCodec.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sstream>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace MorvekPlatform
{
namespace
{
// Key and value names match whatever the case of their ASCII letters.
struct CaseInsensitiveLess
{
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const
    {
        return MorvekCodecs::CompareIgnoringAsciiCase(a, b) < 0;
    }
};

std::vector<std::string_view> SplitPath(std::string_view path)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start <= path.size())
    {
        const std::size_t end = path.find('\\', start);
        const std::string_view part = path.substr(start, end == std::string_view::npos ? end : end - start);
        if (!part.empty())
        {
            parts.push_back(part);
        }
        if (end == std::string_view::npos)
        {
            break;
        }
        start = end + 1;
    }
    return parts;
}

constexpr std::string_view kFileHeader = "MORVEK REGISTRY 1";

// The escapes of the file: "\\", "\t", "\n" and "\r" for the characters that would end a name, a field or a line,
// and "\x" with two hexadecimal digits for each byte that is no text (the character 0, or a byte of ill-formed
// UTF-8, such as a file name that is not UTF-8 holds), which a line of the file may not hold as it is.
std::string Escape(std::string_view text)
{
    static constexpr char kHexDigits[] = "0123456789ABCDEF";
    std::string escaped;
    escaped.reserve(text.size());
    while (!text.empty())
    {
        const std::size_t text_size = MorvekCodecs::FirstByteThatIsNoText(text);
        for (const char c : text.substr(0, text_size))
        {
            switch (c)
            {
            case '\\':
                escaped += "\\\\";
                break;
            case '\t':
                escaped += "\\t";
                break;
            case '\n':
                escaped += "\\n";
                break;
            case '\r':
                escaped += "\\r";
                break;
            default:
                escaped += c;
            }
        }
        text.remove_prefix(text_size);
        if (!text.empty())
        {
            const auto byte = static_cast<unsigned char>(text.front());
            escaped += "\\x";
            escaped += kHexDigits[byte >> 4];
            escaped += kHexDigits[byte & 0xFU];
            text.remove_prefix(1);
        }
    }
    return escaped;
}

// The value of a hexadecimal digit, or -1.
int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
    {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F')
    {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f')
    {
        return c - 'a' + 10;
    }
    return -1;
}

bool Unescape(std::string_view text, std::string& out)
{
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != '\\')
        {
            out += text[i];
            continue;
        }
        if (++i == text.size())
        {
            return false;
        }
        switch (text[i])
        {
        case '\\':
            out += '\\';
            break;
        case 't':
            out += '\t';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 'x':
        {
            const int high = i + 1 < text.size() ? HexDigitValue(text[i + 1]) : -1;
            const int low = i + 2 < text.size() ? HexDigitValue(text[i + 2]) : -1;
            if (high < 0 || low < 0)
            {
                return false;
            }
            out += static_cast<char>(high * 16 + low);
            i += 2;
            break;
        }
        default:
            return false;
        }
    }
    return true;
}

// Decimal digits only, within 32 bits: anything else is not a number this file could have been given.
bool ParseDword(std::string_view text, DWORD& number)
{
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    return !text.empty() && error == std::errc() && stop == end;
}

// Reads the whole file into content; answers 0, or the errno of what failed.
int ReadWholeFile(const std::string& path, std::string& content)
{
    content.clear();
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
    {
        return errno;
    }
    int error = 0;
    char buffer[8192];
    while (true)
    {
        const ssize_t count = ::read(descriptor, buffer, sizeof(buffer));
        if (count < 0 && errno == EINTR)
        {
            continue;
        }
        if (count <= 0)
        {
            error = count < 0 ? errno : 0;
            break;
        }
        content.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(descriptor);
    return error;
}

bool Fail(CRegistry::Failure* failure, HRESULT hr, std::string description)
{
    if (failure != nullptr)
    {
        failure->hr = hr;
        failure->description = std::move(description);
    }
    return false;
}

// As many links as the system follows in one path.
constexpr int kMaxLinkHops = 40;

// The file that path names once the symbolic links at its end are followed, also when the last one names a file
// not there yet; empty for a loop of links. Rewriting that file keeps the links in place.
std::filesystem::path FollowLinks(std::filesystem::path path)
{
    for (int hop = 0; hop <= kMaxLinkHops; ++hop)
    {
        std::error_code error;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(path, error)))
        {
            return path;
        }
        const std::filesystem::path target = std::filesystem::read_symlink(path, error);
        if (error)
        {
            return {};
        }
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return {};
}

bool WriteAll(int descriptor, std::string_view bytes)
{
    while (!bytes.empty())
    {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
        {
            continue;
        }
        if (written <= 0)
        {
            // A write that takes nothing, with no error of its own, is a device that takes no more.
            if (written == 0)
            {
                errno = ENOSPC;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Creates a file of a name no one else holds beside target, for the new content: exclusively, so that nothing
// planted there is followed, with the permissions a plain new file gets. Answers its descriptor (or -1) and name.
int CreateBeside(const std::filesystem::path& target, std::filesystem::path& created)
{
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 16; ++attempt)
    {
        created = target.string() + ".new-" + std::to_string(random() % 1000000000u);
        const int descriptor = ::open(created.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor >= 0 || errno != EEXIST)
        {
            return descriptor;
        }
    }
    return -1;
}

std::vector<std::string_view> SplitFields(std::string_view line)
{
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (true)
    {
        const std::size_t end = line.find('\t', start);
        fields.push_back(line.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos)
        {
            return fields;
        }
        start = end + 1;
    }
}
} // namespace

struct CRegistry::Node
{
    std::map<std::string, CRegistry::Value, CaseInsensitiveLess> values;
    std::map<std::string, std::unique_ptr<Node>, CaseInsensitiveLess> children;

    // Writes the values of this key, then its subkeys; path holds the escaped names from the root to this key,
    // and is restored before returning. A key line names a key by its whole path, so only a key that holds values
    // or that no deeper key line creates gets one: a line per key of a deep tree would write every path again for
    // each key above its end.
    void Write(std::ostream& out, std::string& path) const
    {
        for (const auto& [name, value] : values)
        {
            if (value.type == Value::Type::String)
            {
                out << "S\t" << Escape(name) << '\t' << Escape(value.text) << '\n';
            }
            else
            {
                out << "D\t" << Escape(name) << '\t' << value.number << '\n';
            }
        }
        for (const auto& [name, child] : children)
        {
            const std::size_t length = path.size();
            if (!path.empty())
            {
                path += '\t';
            }
            path += Escape(name);
            if (!child->values.empty() || child->children.empty())
            {
                out << "K\t" << path << '\n';
            }
            child->Write(out, path);
            path.resize(length);
        }
    }
};

CRegistry::CRegistry() : m_root(std::make_unique<Node>()) {}

CRegistry::~CRegistry() = default;

std::string CRegistry::DefaultFilePath()
{
    const char* configured = std::getenv("MORVEK_REGISTRY_FILE");
    if (configured != nullptr && *configured != 0)
    {
        return configured;
    }
    std::filesystem::path folder;
    const char* config_home = std::getenv("XDG_CONFIG_HOME");
    if (config_home != nullptr && *config_home != 0)
    {
        folder = config_home;
    }
    else
    {
        const char* home = std::getenv("HOME");
        folder = std::filesystem::path(home == nullptr ? "." : home) / ".config";
    }
    return (folder / "Morvek" / "HKEY_CLASSES_ROOT.reg").string();
}

bool CRegistry::Load(const std::string& file_path, Failure* failure)
{
    m_root = std::make_unique<Node>();
    std::string content;
    const int error = ReadWholeFile(file_path, content);
    // A file not there yet holds no keys yet.
    if (error == ENOENT || error == ENOTDIR)
    {
        return true;
    }
    if (error != 0)
    {
        return Fail(failure, HResultFromErrno(error),
                    "cannot read the registry file " + file_path + ": " + std::generic_category().message(error));
    }
    Node* current = m_root.get();
    std::string name;
    std::string text;
    // What is wrong with an entry's line, or nothing when the entry is taken in.
    const auto take = [&](std::string_view line) -> std::string
    {
        const std::vector<std::string_view> fields = SplitFields(line);
        if (fields[0] == "K")
        {
            if (fields.size() < 2)
            {
                return "a key line that names no key";
            }
            if (fields.size() - 1 > kMaxKeyDepth)
            {
                return "a key nested more than " + std::to_string(kMaxKeyDepth) + " deep";
            }
            current = m_root.get();
            for (std::size_t i = 1; i < fields.size(); ++i)
            {
                // A name with "\\" could never be reached through a path.
                if (!Unescape(fields[i], name) || name.empty() || name.find('\\') != std::string::npos)
                {
                    return "a key name that is empty, holds a backslash or an unknown escape";
                }
                auto& child = current->children[name];
                if (!child)
                {
                    child = std::make_unique<Node>();
                }
                current = child.get();
            }
            return {};
        }
        if (fields[0] != "S" && fields[0] != "D")
        {
            return "a line that is neither a key (K) nor a value (S or D)";
        }
        if (fields.size() != 3)
        {
            return "a value line without exactly a name and a value";
        }
        if (!Unescape(fields[1], name) || !Unescape(fields[2], text))
        {
            return "a value name or text with an unknown escape";
        }
        Value value;
        if (fields[0] == "S")
        {
            value.text = text;
        }
        else
        {
            value.type = Value::Type::Dword;
            if (!ParseDword(text, value.number))
            {
                return "a DWORD value that is no decimal number of 32 bits";
            }
        }
        current->values[name] = value;
        return {};
    };
    std::size_t line_number = 0;
    for (std::size_t start = 0; start < content.size();)
    {
        ++line_number;
        const std::size_t end = content.find('\n', start);
        const std::string_view line =
            std::string_view(content).substr(start, end == std::string::npos ? end : end - start);
        start = end == std::string::npos ? content.size() : end + 1;
        std::string wrong;
        if (line_number == 1 && line != kFileHeader)
        {
            wrong = "not a registry file: its first line is not \"" + std::string(kFileHeader) + "\"";
        }
        else if (end == std::string::npos)
        {
            wrong = "the last line ends without its line feed: the file was cut off";
        }
        else if (const std::size_t text_size = MorvekCodecs::FirstByteThatIsNoText(line); text_size != line.size())
        {
            // Text only, as every line this writes is: a byte that is no text is written escaped.
            wrong = std::string("a line holding bytes that are no text: ") +
                    (line[text_size] == 0 ? "the character 0" : "ill-formed UTF-8") + " at its byte " +
                    std::to_string(text_size + 1);
        }
        else if (line_number > 1)
        {
            wrong = take(line);
        }
        if (!wrong.empty())
        {
            m_root = std::make_unique<Node>();
            return Fail(failure, HRESULT_FROM_WIN32(ERROR_REGISTRY_CORRUPT),
                        file_path + ":" + std::to_string(line_number) + ": " + wrong);
        }
    }
    return true;
}

bool CRegistry::Save(const std::string& file_path, Failure* failure) const
{
    const std::filesystem::path target = FollowLinks(file_path);
    const auto cannot_write = [&](HRESULT hr, const std::string& why)
    {
        return Fail(failure, hr,
                    "cannot write the registry file " + (target.empty() ? file_path : target.string()) + ": " + why);
    };
    const auto system_error = [&](int error)
    { return cannot_write(HResultFromErrno(error), std::generic_category().message(error)); };
    if (target.empty())
    {
        return system_error(ELOOP);
    }
    std::error_code error;
    if (target.has_parent_path())
    {
        std::filesystem::create_directories(target.parent_path(), error);
    }
    // The rewritten file keeps the permissions its owner gave it. Only a file is replaced: never a folder or a
    // device that a path names by mistake.
    struct stat existing = {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode))
    {
        return cannot_write(E_ACCESSDENIED, "it is no regular file");
    }
    std::ostringstream content;
    content << kFileHeader << '\n';
    std::string path;
    m_root->Write(content, path);

    std::filesystem::path temporary;
    const int descriptor = CreateBeside(target, temporary);
    if (descriptor < 0)
    {
        // A folder that could not be made says why the file could not be.
        return system_error(error ? error.value() : errno);
    }
    int write_error = 0;
    if (exists && ::fchmod(descriptor, existing.st_mode & 07777) != 0)
    {
        write_error = errno;
    }
    if (write_error == 0 && (!WriteAll(descriptor, content.view()) || ::fsync(descriptor) != 0))
    {
        write_error = errno;
    }
    if (::close(descriptor) != 0 && write_error == 0)
    {
        write_error = errno;
    }
    if (write_error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0)
    {
        write_error = errno;
    }
    if (write_error != 0)
    {
        std::filesystem::remove(temporary, error);
        return system_error(write_error);
    }
    return true;
}

CRegistry::Node* CRegistry::Find(std::string_view path) const
{
    Node* node = m_root.get();
    for (const std::string_view part : SplitPath(path))
    {
        const auto found = node->children.find(part);
        if (found == node->children.end())
        {
            return nullptr;
        }
        node = found->second.get();
    }
    return node;
}

bool CRegistry::KeyExists(std::string_view path) const
{
    return !SplitPath(path).empty() && Find(path) != nullptr;
}

bool CRegistry::CreateKey(std::string_view path)
{
    const std::vector<std::string_view> parts = SplitPath(path);
    if (parts.empty() || parts.size() > kMaxKeyDepth)
    {
        return false;
    }
    Node* node = m_root.get();
    for (const std::string_view part : parts)
    {
        auto found = node->children.find(part);
        if (found == node->children.end())
        {
            found = node->children.emplace(std::string(part), std::make_unique<Node>()).first;
        }
        node = found->second.get();
    }
    return true;
}

bool CRegistry::DeleteTree(std::string_view path)
{
    std::vector<std::string_view> parts = SplitPath(path);
    if (parts.empty())
    {
        return false;
    }
    const std::string_view last = parts.back();
    parts.pop_back();
    Node* parent = m_root.get();
    for (const std::string_view part : parts)
    {
        const auto found = parent->children.find(part);
        if (found == parent->children.end())
        {
            return false;
        }
        parent = found->second.get();
    }
    const auto found = parent->children.find(last);
    if (found == parent->children.end())
    {
        return false;
    }
    parent->children.erase(found);
    return true;
}

bool CRegistry::SetValue(std::string_view path, std::string_view name, const Value& value)
{
    Node* node = KeyExists(path) ? Find(path) : nullptr;
    if (node == nullptr)
    {
        return false;
    }
    node->values[std::string(name)] = value;
    return true;
}

bool CRegistry::DeleteValue(std::string_view path, std::string_view name)
{
    Node* node = KeyExists(path) ? Find(path) : nullptr;
    if (node == nullptr)
    {
        return false;
    }
    const auto found = node->values.find(name);
    if (found == node->values.end())
    {
        return false;
    }
    node->values.erase(found);
    return true;
}

const CRegistry::Value* CRegistry::GetValue(std::string_view path, std::string_view name) const
{
    const Node* node = KeyExists(path) ? Find(path) : nullptr;
    if (node == nullptr)
    {
        return nullptr;
    }
    const auto found = node->values.find(name);
    return found == node->values.end() ? nullptr : &found->second;
}

std::vector<std::string> CRegistry::SubKeys(std::string_view path) const
{
    std::vector<std::string> names;
    const Node* node = Find(path);
    if (node != nullptr)
    {
        for (const auto& entry : node->children)
        {
            names.push_back(entry.first);
        }
    }
    return names;
}

std::vector<std::string> CRegistry::ValueNames(std::string_view path) const
{
    std::vector<std::string> names;
    const Node* node = Find(path);
    if (node != nullptr)
    {
        for (const auto& entry : node->values)
        {
            names.push_back(entry.first);
        }
    }
    return names;
}
} // namespace MorvekPlatform
