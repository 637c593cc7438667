#pragma once

// What the fuzz targets share: the check whose failure libFuzzer reports as a crash, and for the targets that drive
// files, a file's bytes and a scratch folder of the process's own.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace MorvekFuzz
{

// Ends the run as a crash when the condition does not hold.
inline void Require(bool condition)
{
    if (!condition)
    {
        std::abort();
    }
}

inline std::string Contents(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The process's own folder, named after the target (each passes one name, which the first call fixes) and the
// process, made on the first call and removed at exit, in memory where the system offers it: the registry syncs
// every file it writes.
inline const std::filesystem::path& ScratchFolder(const std::string& name)
{
    static const struct Holder
    {
        explicit Holder(const std::string& name)
            : path((std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                              : std::filesystem::temp_directory_path()) /
                   (name + "-" + std::to_string(getpid())))
        {
            std::filesystem::create_directories(path);
        }
        ~Holder() { std::filesystem::remove_all(path); }
        std::filesystem::path path;
    } holder(name);
    return holder.path;
}

} // namespace MorvekFuzz
