// Registry files on any bytes: a file that loads is written back and reads the same; one that is refused says so
// with its own path first, as "<file>:<line>: ..." or "cannot read ...", and leaves the registry empty.

#include "platform/CRegistry.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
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

// A folder of this process's own, made once and removed at exit, in memory where the system offers it: the
// registry syncs every file it writes.
const std::filesystem::path& Folder()
{
    static const struct Holder
    {
        Holder()
            : path((std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                              : std::filesystem::temp_directory_path()) /
                   ("registry-fuzz-" + std::to_string(getpid())))
        {
            std::filesystem::create_directories(path);
        }
        ~Holder() { std::filesystem::remove_all(path); }
        std::filesystem::path path;
    } holder;
    return holder.path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input = (Folder() / "input.reg").string();
    const std::string output = (Folder() / "output.reg").string();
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
