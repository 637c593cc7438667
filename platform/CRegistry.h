#pragma once

#include "ComTypes.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace MorvekPlatform
{
// The classes root of the registry: a tree of keys (names compared without regard to ASCII case), each with an
// optional default value and named string and DWORD values. It is kept in a text file; every change is made on a
// loaded copy and written back as a whole. Paths are key names joined by "\" (UTF-8); bytes of names and values
// that are no text, such as a file name that is not UTF-8 holds, are kept, and written to the file as escapes.
class MORVEK_PLATFORM_EXPORT CRegistry
{
public:
    struct Value
    {
        enum class Type
        {
            String,
            Dword,
        };
        Type type = Type::String;
        std::string text;
        DWORD number = 0;

        friend bool operator==(const Value&, const Value&) = default;
    };

    // Keys nest at most this deep, as in the platform's registry; the tree is walked and freed recursively, so a
    // file must not be able to nest it without bound.
    static constexpr std::size_t kMaxKeyDepth = 512;

    CRegistry();
    ~CRegistry();
    CRegistry(const CRegistry&) = delete;
    CRegistry& operator=(const CRegistry&) = delete;

    // The file of this process's classes root: the environment variable MORVEK_REGISTRY_FILE when set and not
    // empty, else "Morvek/HKEY_CLASSES_ROOT.reg" in the user's configuration folder (XDG_CONFIG_HOME, else
    // ~/.config).
    static std::string DefaultFilePath();

    // Why a Load or Save failed, as the system's own tools say it: the result code of the cause, and a sentence
    // that names the file and what went wrong ("<file>:<line>: ..." for a line that is no registry entry, "cannot
    // write the registry file <file>: No space left on device" for a failed write).
    struct Failure
    {
        HRESULT hr = S_OK;
        std::string description;
    };

    // Replaces the content with the file's; a missing or empty file is an empty registry. False (content emptied,
    // and failure, when given, set) when the file cannot be read (the system's error), or when a line of it is no
    // registry entry (keys deeper than kMaxKeyDepth included), holds bytes that are no text (the character 0,
    // ill-formed UTF-8), or ends without its line feed, as a file cut off while it was written does
    // (ERROR_REGISTRY_CORRUPT, with the line's number).
    bool Load(const std::string& file_path, Failure* failure = nullptr);
    // Writes the content to the file through a new file beside it renamed over it, creating its folder. A symbolic
    // link is followed to the file it names, which is the one replaced, with the permissions it had. False (and
    // failure, when given, set to the system's error) when that fails, a loop of links and a file that is no
    // regular file (a folder, a device) included, the file then being unchanged.
    bool Save(const std::string& file_path, Failure* failure = nullptr) const;

    bool KeyExists(std::string_view path) const;
    // Creates the key and the keys above it; false for an empty path or one deeper than kMaxKeyDepth.
    bool CreateKey(std::string_view path);
    // Deletes the key with its whole subtree; false when there is no such key.
    bool DeleteTree(std::string_view path);
    // Sets value name ("" is the default value) of an existing key; false when the key does not exist.
    bool SetValue(std::string_view path, std::string_view name, const Value& value);
    bool DeleteValue(std::string_view path, std::string_view name);
    // The value, or null when the key or the value does not exist; valid until the next change.
    const Value* GetValue(std::string_view path, std::string_view name) const;
    // Names of the key's direct subkeys in ascending order (empty when the key does not exist).
    std::vector<std::string> SubKeys(std::string_view path) const;
    // Names of the key's values in ascending order, the default value as "".
    std::vector<std::string> ValueNames(std::string_view path) const;

private:
    struct Node;
    Node* Find(std::string_view path) const;

    std::unique_ptr<Node> m_root;
};
} // namespace MorvekPlatform
