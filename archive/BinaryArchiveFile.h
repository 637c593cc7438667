#pragma once

#include "archive/BinaryArchive.h"

#include <optional>
#include <string>

namespace Morvek
{

// Scene archives in files: the whole file is written or read in one system call where the system allows, so that
// an archive costs its encoding and little more.
class MORVEK_EXPORT BinaryArchiveFile
{
public:
    // Writes the archive's bytes to a new file at path (replacing one that is there). False, with the reason in
    // error, when the file cannot be made or written whole.
    static bool Save(const std::string& path, const BinaryArchive& archive, std::string& error);
    // A reading archive over the file's bytes; nothing, with the reason in error, when the file cannot be read.
    // A file that is no scene archive still loads: the archive's Failure says why it is not.
    static std::optional<BinaryArchive> Load(const std::string& path, std::string& error);
};

} // namespace Morvek
