// Writes a C++ source that defines the bytes of a file as an array:
//   MorvekEmbedFile <input> <output.cpp> <namespace> <name>
// defines `const unsigned char <name>[]` and `const std::size_t <name>Size` in the namespace.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 5)
    {
        std::fprintf(stderr, "usage: MorvekEmbedFile <input> <output.cpp> <namespace> <name>\n");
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
    out << "// Generated from " << argv[1] << ".\n#include <cstddef>\n\nnamespace " << argv[3] << "\n{\n";
    out << "extern const unsigned char " << argv[4] << "[];\nextern const std::size_t " << argv[4] << "Size;\n";
    out << "const unsigned char " << argv[4] << "[] = {";
    for (std::size_t i = 0; i < bytes.size(); ++i)
    {
        out << (i % 16 == 0 ? "\n    " : " ") << static_cast<unsigned>(bytes[i]) << ",";
    }
    out << "\n    0};\nconst std::size_t " << argv[4] << "Size = " << bytes.size() << ";\n} // namespace " << argv[3]
        << "\n";
    out.close();
    return out ? 0 : 1;
}
