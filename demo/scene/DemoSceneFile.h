#pragma once

#include <cstddef>
#include <string>

// The scene file of the main job: the documents of the current container written into a file through the binary
// archive of the scene files, and read back into a fresh container, as a user saves a scene and opens it again in
// a new session.
class DemoSceneFile
{
public:
    // Prepares the container's documents for the write, writes them into a new scene file at path (replacing one
    // that is there) and puts them back as they were, also when the write fails. False, with the reason in error,
    // when a record or the file cannot be written; bytes is the file's size.
    static bool Write(const std::string& path, std::size_t& bytes, std::string& error);
    // Ends the current container and reads the scene file at path into the fresh one that takes its place, so
    // that the documents filed afterwards are exactly those the file gave. False, with the reason in error, when
    // the file cannot be read, is no scene archive, or its documents do not read whole; bytes is the file's size.
    static bool ReadIntoFreshContainer(const std::string& path, std::size_t& bytes, std::string& error);
};
