// Registrar scripts on any bytes: a script runs against a registry file of its own, and a script that fails leaves
// the file as it was; registering and then unregistering whatever parsed must neither crash nor leak.

#include "platform/CRegistrar.h"

#include "fuzz/FuzzChecks.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

namespace
{

using MorvekFuzz::Contents;
using MorvekFuzz::Require;

// The registry file the scripts run against, in a scratch folder.
const std::string& RegistryFile()
{
    static const std::string file = (MorvekFuzz::ScratchFolder("registrar-fuzz") / "HKEY_CLASSES_ROOT.reg").string();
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
