#include "appearance/IESPhotometry.h"
#include "appearance/ReadIESFile.h"
#include "foundation/CMorvekString.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Morvek
{
namespace
{

// A photometric file of the given angle counts in a temporary folder, removed when the benchmark ends. With
// candela values the file is a real one; without, every number it holds is one the reader needs.
class GeneratedIESFile
{
public:
    GeneratedIESFile(int vertical_count, int horizontal_count, bool candela_values)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "LightsBenchmark.XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
        {
            std::abort();
        }
        m_folder = pattern;
        m_path = (m_folder / "generated.ies").string();
        std::string text = "IESNA:LM-63-2002\n[TEST] generated\n[MANUFAC] Morvek\nTILT=NONE\n";
        m_dataOffset = text.size();
        text += "1 1000 1 " + std::to_string(vertical_count) + " " + std::to_string(horizontal_count) +
                " 1 2 0.0 0.0 0.0\n1.0 1.0 100\n";
        AppendRamp(text, vertical_count, 180.0);
        AppendRamp(text, horizontal_count, 360.0);
        if (candela_values)
        {
            for (int h = 0; h < horizontal_count; ++h)
            {
                AppendRamp(text, vertical_count, 1500.0);
            }
        }
        std::FILE* file = std::fopen(m_path.c_str(), "wb");
        if (file == nullptr || std::fwrite(text.data(), 1, text.size(), file) != text.size() || std::fclose(file) != 0)
        {
            std::abort();
        }
        m_size = text.size();
    }

    ~GeneratedIESFile() { std::filesystem::remove_all(m_folder); }

    const std::string& Path() const { return m_path; }
    std::size_t Size() const { return m_size; }
    // Where the numbers start: the line after the TILT line.
    std::size_t DataOffset() const { return m_dataOffset; }

private:
    // count values from 0 to last, ten to a line.
    static void AppendRamp(std::string& text, int count, double last)
    {
        char number[32];
        for (int k = 0; k < count; ++k)
        {
            const double value = count > 1 ? last * k / (count - 1) : 0.0;
            const int length = std::snprintf(number, sizeof number, "%.6f%c", value, k % 10 == 9 ? '\n' : ' ');
            text.append(number, static_cast<std::size_t>(length));
        }
        text += '\n';
    }

    std::filesystem::path m_folder;
    std::string m_path;
    std::size_t m_size = 0;
    std::size_t m_dataOffset = 0;
};

void RunReadIESFile(benchmark::State& state, const GeneratedIESFile& file)
{
    const CMorvekString name(file.Path().c_str());
    for (auto _ : state)
    {
        IESPhotometry record;
        benchmark::DoNotOptimize(ReadIESFile(record, name));
        benchmark::DoNotOptimize(record.lastHorizontalAngle);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.Size()));
}

// The floor: the whole file taken with one read(2) into a buffer made beforehand, and strtod over every number
// after the TILT line.
void RunFloor(benchmark::State& state, const GeneratedIESFile& file)
{
    std::vector<char> buffer(file.Size() + 1);
    for (auto _ : state)
    {
        const int descriptor = open(file.Path().c_str(), O_RDONLY);
        const ssize_t read_size = read(descriptor, buffer.data(), file.Size());
        close(descriptor);
        if (read_size != static_cast<ssize_t>(file.Size()))
        {
            state.SkipWithError("short read");
            return;
        }
        buffer[file.Size()] = '\0';
        const char* at = buffer.data() + file.DataOffset();
        double sum = 0.0;
        for (;;)
        {
            char* next = nullptr;
            const double value = std::strtod(at, &next);
            if (next == at)
            {
                break;
            }
            sum += value;
            at = next;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.Size()));
}

// V = H = 100,000 angles and no candela values: the reader needs every number of the file.
const GeneratedIESFile& AnglesOnlyFile()
{
    static const GeneratedIESFile file(100000, 100000, false);
    return file;
}

// A file of real size: 181 vertical by 361 horizontal angles with their candela values, of which the reader
// needs none.
const GeneratedIESFile& RealSizeFile()
{
    static const GeneratedIESFile file(181, 361, true);
    return file;
}

void BM_ReadIESFile_100000Angles(benchmark::State& state)
{
    RunReadIESFile(state, AnglesOnlyFile());
}

void BM_Floor_100000Angles(benchmark::State& state)
{
    RunFloor(state, AnglesOnlyFile());
}

void BM_ReadIESFile_RealSize(benchmark::State& state)
{
    RunReadIESFile(state, RealSizeFile());
}

void BM_Floor_RealSize(benchmark::State& state)
{
    RunFloor(state, RealSizeFile());
}

BENCHMARK(BM_ReadIESFile_100000Angles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Floor_100000Angles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadIESFile_RealSize)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Floor_RealSize)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace Morvek
