/*
 * Applies a registry script in stages: placeholders are substituted, the text is split into
 * tokens, a recursive parser builds a tree of ScriptKey, and that tree is walked over a CRegistry
 * to create or remove keys. The tree is complete before the registry file is loaded, and the file
 * is written by one Save after the walk. Whether a token was quoted is carried from the tokenizer
 * to the parser, since it decides between syntax and plain text.
 */
#include "CRegistrar.h"

#include "OleAuto.h"
#include "platform/codecs/AsciiCase.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>

namespace MorvekPlatform
{
namespace
{
// Works in a single pass: inserted text is not scanned again, so a percent sign in a replacement
// stays as it is. The first matching entry wins, without regard to ASCII case. An unclosed percent
// sign or an unknown name answers false and leaves out partly filled.
bool Substitute(std::string_view script, const CRegistrar::Replacements& replacements, std::string& out)
{
    out.clear();
    for (std::size_t i = 0; i < script.size(); ++i)
    {
        if (script[i] != '%')
        {
            out += script[i];
            continue;
        }
        const std::size_t end = script.find('%', i + 1);
        if (end == std::string_view::npos)
        {
            return false;
        }
        const std::string_view name = script.substr(i + 1, end - i - 1);
        if (name.empty())
        {
            out += '%';
        }
        else
        {
            const auto found =
                std::find_if(replacements.begin(), replacements.end(),
                             [&](const auto& entry)
                             { return MorvekCodecs::EqualsIgnoringAsciiCase(std::string_view(entry.first), name); });
            if (found == replacements.end())
            {
                return false;
            }
            out += found->second;
        }
        // Stops on the closing percent sign, which the loop step then passes: in "a%ID%b", i goes
        // from 1 to 4 and the next character read is the b at 5.
        i = end;
    }
    return true;
}

struct Token
{
    std::string text;
    // Makes Is() answer false, so that a quoted '{' or 'NoRemove' can be a key name or data
    // instead of syntax.
    bool quoted = false;

    bool Is(std::string_view word) const
    {
        return !quoted && MorvekCodecs::EqualsIgnoringAsciiCase(std::string_view(text), word);
    }
};

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// A word runs to the next white space, so "key{" is one token, while a quoted text ends at its
// closing quote. Answers false when the text ends inside a quote.
bool Tokenize(std::string_view text, std::vector<Token>& tokens)
{
    std::size_t i = 0;
    while (i < text.size())
    {
        if (IsSpace(text[i]))
        {
            ++i;
            continue;
        }
        Token token;
        if (text[i] == '\'')
        {
            token.quoted = true;
            ++i;
            while (true)
            {
                if (i == text.size())
                {
                    return false;
                }
                if (text[i] == '\'')
                {
                    // 'it''s' gives it's. A quote with no second one after it closes the token, so
                    // '' alone is an empty quoted token.
                    if (i + 1 < text.size() && text[i + 1] == '\'')
                    {
                        token.text += '\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                token.text += text[i++];
            }
        }
        else
        {
            while (i < text.size() && !IsSpace(text[i]))
            {
                token.text += text[i++];
            }
        }
        tokens.push_back(std::move(token));
    }
    return true;
}

// ForceRemove matters in both directions; Normal and NoRemove differ only when unregistering.
enum class Removal
{
    Normal,
    NoRemove,
    ForceRemove,
};

struct ScriptKey
{
    Removal removal = Removal::Normal;
    std::string name;
    // Without a value when the script gives none; registering then writes no default.
    std::optional<CRegistry::Value> default_value;
    std::vector<std::pair<std::string, CRegistry::Value>> values;
    std::vector<ScriptKey> children;
};

// Recursive descent over one cursor that only moves forward. Nothing is retried, so a false from
// any parse method ends the whole parse.
class Parser
{
public:
    explicit Parser(std::vector<Token> tokens) : m_tokens(std::move(tokens)) {}

    // Several root blocks may follow one another and their keys join one list; an empty script
    // succeeds with no keys.
    bool ParseScript(std::vector<ScriptKey>& keys)
    {
        while (!AtEnd())
        {
            const Token& root = Next();
            if (!root.Is("HKCR") && !root.Is("HKEY_CLASSES_ROOT"))
            {
                return false;
            }
            if (!Expect("{") || !ParseBlock(keys, nullptr, 1))
            {
                return false;
            }
        }
        return true;
    }

private:
    bool AtEnd() const { return m_position >= m_tokens.size(); }
    // The caller must have ruled out AtEnd. The reference stays valid while later tokens are read,
    // because m_tokens is not changed after construction.
    const Token& Next() { return m_tokens[m_position++]; }
    bool PeekIs(std::string_view word) const { return !AtEnd() && m_tokens[m_position].Is(word); }
    // Moves past the token only when it matches, so optional parts can be tried one after another.
    bool Expect(std::string_view word)
    {
        if (!PeekIs(word))
        {
            return false;
        }
        ++m_position;
        return true;
    }
    static bool IsPunctuation(const Token& token)
    {
        return !token.quoted && (token.text == "{" || token.text == "}" || token.text == "=");
    }

    bool ParseValue(CRegistry::Value& value)
    {
        if (AtEnd())
        {
            return false;
        }
        const Token& kind = Next();
        if (AtEnd())
        {
            return false;
        }
        const Token& data = Next();
        if (kind.Is("s"))
        {
            if (!data.quoted)
            {
                return false;
            }
            value = CRegistry::Value{CRegistry::Value::Type::String, data.text, 0};
            return true;
        }
        if (kind.Is("d"))
        {
            if (data.text.empty() || IsPunctuation(data))
            {
                return false;
            }
            char* end = nullptr;
            const unsigned long long number = std::strtoull(data.text.c_str(), &end, 0);
            // Base 0 also takes hexadecimal and octal, so 0x10 is 16 and 010 is 8. The end test
            // refuses left-over characters, as in 12x. The minus test is needed because strtoull
            // wraps negative input: -18446744073709551615 would come out as 1.
            if (*end != 0 || number > 0xFFFFFFFFull || data.text[0] == '-')
            {
                return false;
            }
            value = CRegistry::Value{CRegistry::Value::Type::Dword, std::string(), static_cast<DWORD>(number)};
            return true;
        }
        return false;
    }

    // Reads keys (and, inside a key, values) up to the closing brace; depth is that of the block's keys, which the
    // registry limits.
    bool ParseBlock(std::vector<ScriptKey>& keys, ScriptKey* owner, std::size_t depth)
    {
        while (!AtEnd())
        {
            if (Expect("}"))
            {
                return true;
            }
            // The root block has no owner, so "val" there goes on to ParseKey, which refuses it.
            if (owner != nullptr && PeekIs("val"))
            {
                ++m_position;
                if (AtEnd() || IsPunctuation(m_tokens[m_position]))
                {
                    return false;
                }
                std::string name = Next().text;
                CRegistry::Value value;
                if (!Expect("=") || !ParseValue(value))
                {
                    return false;
                }
                owner->values.emplace_back(std::move(name), std::move(value));
                continue;
            }
            ScriptKey key;
            // Tested before going down a level, so the limit also bounds the recursion between
            // ParseBlock and ParseKey.
            if (depth > CRegistry::kMaxKeyDepth || !ParseKey(key, depth))
            {
                return false;
            }
            keys.push_back(std::move(key));
        }
        // The tokens ran out before the closing brace.
        return false;
    }

    bool ParseKey(ScriptKey& key, std::size_t depth)
    {
        // At most one prefix is taken: in "NoRemove ForceRemove" the second word becomes the key's
        // name.
        if (Expect("NoRemove"))
        {
            key.removal = Removal::NoRemove;
        }
        else if (Expect("ForceRemove"))
        {
            key.removal = Removal::ForceRemove;
        }
        // "val" names a value, which only a key's block may hold.
        if (AtEnd() || IsPunctuation(m_tokens[m_position]) || PeekIs("val") || m_tokens[m_position].text.empty() ||
            m_tokens[m_position].text.find('\\') != std::string::npos)
        {
            // A backslash separates the levels of a path, so a name holding one would add levels
            // that depth does not count.
            return false;
        }
        key.name = Next().text;
        if (Expect("="))
        {
            CRegistry::Value value;
            if (!ParseValue(value))
            {
                return false;
            }
            key.default_value = std::move(value);
        }
        if (Expect("{"))
        {
            return ParseBlock(key.children, &key, depth + 1);
        }
        return true;
    }

    std::vector<Token> m_tokens;
    std::size_t m_position = 0;
};

void RegisterKeys(CRegistry& registry, const std::string& parent, const std::vector<ScriptKey>& keys)
{
    for (const ScriptKey& key : keys)
    {
        const std::string path = parent.empty() ? key.name : parent + '\\' + key.name;
        if (key.removal == Removal::ForceRemove)
        {
            // Has to come before CreateKey and SetValue, or it would take away what they just
            // wrote.
            registry.DeleteTree(path);
        }
        registry.CreateKey(path);
        if (key.default_value)
        {
            registry.SetValue(path, "", *key.default_value);
        }
        for (const auto& [name, value] : key.values)
        {
            registry.SetValue(path, name, value);
        }
        RegisterKeys(registry, path, key.children);
    }
}

// Visits subkeys before deciding on their parent, so that the test for remaining subkeys sees the
// result. A key that does not exist is skipped together with its listed subkeys.
void UnregisterKeys(CRegistry& registry, const std::string& parent, const std::vector<ScriptKey>& keys)
{
    for (const ScriptKey& key : keys)
    {
        const std::string path = parent.empty() ? key.name : parent + '\\' + key.name;
        if (!registry.KeyExists(path))
        {
            continue;
        }
        if (key.removal == Removal::ForceRemove)
        {
            registry.DeleteTree(path);
            continue;
        }
        UnregisterKeys(registry, path, key.children);
        if (key.removal == Removal::NoRemove)
        {
            continue;
        }
        for (const auto& entry : key.values)
        {
            registry.DeleteValue(path, entry.first);
        }
        // A subkey that the script does not list, or that NoRemove kept, keeps this key as well;
        // its listed values are gone by then.
        if (registry.SubKeys(path).empty())
        {
            registry.DeleteTree(path);
        }
    }
}
} // namespace

HRESULT CRegistrar::Run(std::string_view script, bool do_register, const Replacements& replacements,
                        const std::string& registry_file)
{
    // What an earlier call left there is not this call's error.
    SetErrorInfo(0, nullptr);
    std::string text;
    std::vector<Token> tokens;
    std::vector<ScriptKey> keys;
    // The chain stops at the first stage that fails. The three share one result code and set no
    // description, so the error object stays cleared.
    if (!Substitute(script, replacements, text) || !Tokenize(text, tokens) ||
        !Parser(std::move(tokens)).ParseScript(keys))
    {
        return DISP_E_EXCEPTION;
    }
    const std::string file = registry_file.empty() ? CRegistry::DefaultFilePath() : registry_file;
    CRegistry registry;
    CRegistry::Failure failure;
    if (!registry.Load(file, &failure))
    {
        SetErrorDescription(failure.description);
        return failure.hr;
    }
    if (do_register)
    {
        RegisterKeys(registry, std::string(), keys);
    }
    else
    {
        UnregisterKeys(registry, std::string(), keys);
    }
    if (!registry.Save(file, &failure))
    {
        SetErrorDescription(failure.description);
        return failure.hr;
    }
    return S_OK;
}
} // namespace MorvekPlatform
