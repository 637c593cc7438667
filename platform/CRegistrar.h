#pragma once

#include "CRegistry.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace MorvekPlatform
{
// Runs registrar scripts against the classes root. A script names the root ("HKCR" or "HKEY_CLASSES_ROOT") and
// a block of keys; a key is an optional "NoRemove" or "ForceRemove", a name (a word or a quoted text), an optional
// "= s 'text'" or "= d number" default value and an optional block of subkeys and "val name = s|d ..." values.
// Words and braces are separated by white space; a quote inside a quoted text is doubled. "%NAME%" is replaced
// from the replacement list before parsing, "%%" gives "%".
//
// Registering creates each key (ForceRemove first deletes it with its subtree) and writes its values.
// Unregistering deletes ForceRemove keys with their subtree, leaves NoRemove keys (but visits their subkeys), and
// deletes other keys once their listed subkeys are gone, unless other subkeys remain.
class MORVEK_PLATFORM_EXPORT CRegistrar
{
public:
    using Replacements = std::vector<std::pair<std::string, std::string>>;

    // Runs script on the registry file (CRegistry::DefaultFilePath() when empty). DISP_E_EXCEPTION when the script
    // does not parse or names an unknown replacement; when the registry file cannot be read, is malformed or
    // cannot be written, the result code of the cause (CRegistry::Failure), with the thread's error object
    // (GetErrorInfo) saying which file and what went wrong. In every failure the file is unchanged.
    static HRESULT Run(std::string_view script, bool do_register, const Replacements& replacements,
                       const std::string& registry_file = std::string());
};
} // namespace MorvekPlatform
