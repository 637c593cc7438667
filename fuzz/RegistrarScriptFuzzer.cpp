// Registrar scripts on any bytes: a script runs against a registry file of its own, and a script that fails leaves
// the file as it was; registering and then unregistering whatever parsed must neither crash nor leak.

#include "platform/CRegistrar.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <unistd.h>

namespace
{

void Require(bool condition)
{
    if (!condition)
    {
        std::abort();
    }
}

std::string Contents(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A registry file in a folder of this process's own, made once and removed at exit. The registry syncs every
// file it writes, so the folder is in memory where the system offers it.
const std::string& RegistryFile()
{
    static const struct Folder
    {
        Folder()
            : path((std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                              : std::filesystem::temp_directory_path()) /
                   ("registrar-fuzz-" + std::to_string(getpid())))
        {
            std::filesystem::create_directories(path);
        }
        ~Folder() { std::filesystem::remove_all(path); }
        std::filesystem::path path;
    } folder;
    static const std::string file = (folder.path / "HKEY_CLASSES_ROOT.reg").string();
    return file;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view script(reinterpret_cast<const char*>(data), size);
    const MorvekPlatform::CRegistrar::Replacements replacements = {{"MODULE", "/opt/Morvek/lib 'x' {y}.so"}};
    const std::string& file = RegistryFile();
    // Something that a failed run must keep, written once and put back before each run.
    static const std::string before = [&]
    {
        Require(MorvekPlatform::CRegistrar::Run("HKCR { Kept = s 'yes' }", true, replacements, file) == S_OK);
        return Contents(file);
    }();
    std::ofstream(file, std::ios::binary | std::ios::trunc) << before;
    if (FAILED(MorvekPlatform::CRegistrar::Run(script, true, replacements, file)))
    {
        Require(Contents(file) == before);
        return 0;
    }
    MorvekPlatform::CRegistrar::Run(script, false, replacements, file);
    return 0;
}
