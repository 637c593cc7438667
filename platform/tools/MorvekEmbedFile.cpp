// Writes a C++ header that defines the bytes of a file as a constant array, followed by one zero byte that is not
// part of the file:
//   MorvekEmbedFile <input> <output.h> <namespace> <name>
// defines `constexpr unsigned char <name>[]` in the namespace; the file's size is sizeof(<name>) - 1.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 5)
    {
        std::fprintf(stderr, "usage: MorvekEmbedFile <input> <output.h> <namespace> <name>\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in)
    {
        std::fprintf(stderr, "MorvekEmbedFile: cannot read %s\n", argv[1]);
        return 1;
    }
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << "// Generated from " << argv[1] << ".\n#pragma once\n\nnamespace " << argv[3] << "\n{\n";
    out << "constexpr unsigned char " << argv[4] << "[] = {";
    for (std::size_t i = 0; i < bytes.size(); ++i)
    {
        out << (i % 16 == 0 ? "\n    " : " ") << static_cast<unsigned>(bytes[i]) << ",";
    }
    out << "\n    0};\n} // namespace " << argv[3] << "\n";
    out.close();
    return out ? 0 : 1;
}
