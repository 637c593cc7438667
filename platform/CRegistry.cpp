#include "CRegistry.h"

#include "codecs/AsciiCase.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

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

std::string Escape(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text)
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
    return escaped;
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

    void Write(std::ostream& out, const std::string& path) const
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
            const std::string child_path = path.empty() ? Escape(name) : path + '\t' + Escape(name);
            out << "K\t" << child_path << '\n';
            child->Write(out, child_path);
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

bool CRegistry::Load(const std::string& file_path)
{
    m_root = std::make_unique<Node>();
    std::error_code error;
    if (!std::filesystem::exists(file_path, error))
    {
        return !error;
    }
    std::ifstream in(file_path, std::ios::binary);
    std::string line;
    if (!in || !std::getline(in, line) || line != kFileHeader)
    {
        return false;
    }
    Node* current = m_root.get();
    std::string name;
    std::string text;
    while (std::getline(in, line))
    {
        const std::vector<std::string_view> fields = SplitFields(line);
        if (fields[0] == "K" && fields.size() >= 2 && fields.size() - 1 <= kMaxKeyDepth)
        {
            current = m_root.get();
            for (std::size_t i = 1; i < fields.size(); ++i)
            {
                // A name with "\\" could never be reached through a path.
                if (!Unescape(fields[i], name) || name.empty() || name.find('\\') != std::string::npos)
                {
                    m_root = std::make_unique<Node>();
                    return false;
                }
                auto& child = current->children[name];
                if (!child)
                {
                    child = std::make_unique<Node>();
                }
                current = child.get();
            }
            continue;
        }
        if ((fields[0] == "S" || fields[0] == "D") && fields.size() == 3 && Unescape(fields[1], name) &&
            Unescape(fields[2], text))
        {
            Value value;
            if (fields[0] == "S")
            {
                value.text = text;
                current->values[name] = value;
                continue;
            }
            value.type = Value::Type::Dword;
            if (ParseDword(text, value.number))
            {
                current->values[name] = value;
                continue;
            }
        }
        m_root = std::make_unique<Node>();
        return false;
    }
    return true;
}

bool CRegistry::Save(const std::string& file_path) const
{
    const std::filesystem::path target(file_path);
    std::error_code error;
    if (target.has_parent_path())
    {
        std::filesystem::create_directories(target.parent_path(), error);
    }
    std::ostringstream content;
    content << kFileHeader << '\n';
    m_root->Write(content, std::string());
    const std::filesystem::path temporary = target.string() + ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << content.str();
        out.close();
        if (!out)
        {
            std::filesystem::remove(temporary, error);
            return false;
        }
    }
    std::filesystem::rename(temporary, target, error);
    if (error)
    {
        std::filesystem::remove(temporary, error);
        return false;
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
