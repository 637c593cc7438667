// Registry files on any bytes: a file that loads is written back and reads the same; one that is refused says so
// with its own path first, as "<file>:<line>: ..." or "cannot read ...", and leaves the registry empty.

#include "platform/CRegistry.h"

#include "fuzz/FuzzChecks.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{

using MorvekFuzz::Contents;
using MorvekFuzz::Require;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::filesystem::path& folder = MorvekFuzz::ScratchFolder("registry-fuzz");
    const std::string input = (folder / "input.reg").string();
    const std::string output = (folder / "output.reg").string();
    std::ofstream(input, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), size);
    MorvekPlatform::CRegistry registry;
    MorvekPlatform::CRegistry::Failure failure;
    if (!registry.Load(input, &failure))
    {
        Require(FAILED(failure.hr));
        Require(failure.description.starts_with(input + ":") ||
                failure.description.starts_with("cannot read the registry file " + input));
        Require(registry.SubKeys("").empty());
        return 0;
    }
    Require(registry.Save(output, &failure));
    MorvekPlatform::CRegistry again;
    Require(again.Load(output, &failure));
    Require(again.Save(input, &failure));
    Require(Contents(input) == Contents(output));
    return 0;
}
