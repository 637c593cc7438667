// A stand-in for the starter program: records the arguments it was given, one per line, in a file of its own
// (named after its process id) in the folder that MORVEK_STARTER_RECORD_DIR names, and exits with 0.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
    const char* folder = std::getenv("MORVEK_STARTER_RECORD_DIR");
    if (folder == nullptr)
    {
        return 1;
    }
    const std::string base = std::string(folder) + "/" + std::to_string(getpid());
    const std::string temporary = base + ".tmp";
    std::FILE* out = std::fopen(temporary.c_str(), "wb");
    if (out == nullptr)
    {
        return 1;
    }
    for (int i = 1; i < argc; ++i)
    {
        std::fprintf(out, "%s\n", argv[i]);
    }
    std::fclose(out);
    // Appears whole, so that a reader never sees half a record.
    return std::rename(temporary.c_str(), (base + ".txt").c_str()) == 0 ? 0 : 1;
}
