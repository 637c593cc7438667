// Writing and reading a scene file of about one million triangles through the binary archive and its files,
// beside the floor in the same folder: the same byte count written with one write and read with one read. The
// scene is one document of sixteen parts, each a geometry over its own vertices, normals and polygons tables (a
// height field of shared corners, as a tessellated solid comes in), in the single-precision tables a reader makes.

#include "archive/BinaryArchive.h"
#include "archive/BinaryArchiveFile.h"

#include "document/CMorvekDocument.h"
#include "document/CMorvekDocumentsContainer.h"
#include "geometry/CMorvekGeometry.h"
#include "geometry/CMorvekPolygonsTable.h"
#include "geometry/CMorvekTablesCreator.h"
#include "geometry/CMorvekVerticiesNormalsTable.h"
#include "geometry/CMorvekVerticiesTable.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace Morvek
{
namespace
{

constexpr int kPartCount = 16;
// Quads along each side of a part: 16 parts of 181 x 181 quads hold 1,048,352 triangles.
constexpr int kQuadsPerSide = 181;

// One part: a wavy square of shared corners with the field's own normals, two triangles per quad.
void MakePart(CMorvekDocument* document, int part)
{
    CMorvekGeometry* geometry = CMorvekGeometry::Create(document);
    CMorvekVerticiesTable* vertices = CMorvekTablesCreator::Instance()->CreateFloatVerticiesTable(document);
    CMorvekVerticiesNormalsTable* normals =
        CMorvekTablesCreator::Instance()->CreateFloatVerticiesNormalsTable(document);
    CMorvekPolygonsTable* polygons = CMorvekPolygonsTable::Create(document);
    const int side = kQuadsPerSide + 1;
    for (int row = 0; row < side; ++row)
    {
        for (int column = 0; column < side; ++column)
        {
            const double x = column + part * kQuadsPerSide;
            const double y = row;
            const double z = std::sin(x * 0.05) * std::cos(y * 0.07);
            vertices->PushBack(x, y, z);
            const double dx = 0.05 * std::cos(x * 0.05) * std::cos(y * 0.07);
            const double dy = -0.07 * std::sin(x * 0.05) * std::sin(y * 0.07);
            const double length = std::sqrt(dx * dx + dy * dy + 1.0);
            normals->PushBack(-dx / length, -dy / length, 1.0 / length);
        }
    }
    for (int row = 0; row < kQuadsPerSide; ++row)
    {
        for (int column = 0; column < kQuadsPerSide; ++column)
        {
            const int corner = row * side + column;
            polygons->AddPolygon(corner, corner + 1, corner + side + 1, false, 0, 0);
            polygons->AddPolygon(corner, corner + side + 1, corner + side, false, 0, 0);
        }
    }
    geometry->SetVerticiesTable(vertices);
    geometry->SetVerticiesNormalsTable(normals);
    geometry->SetPolygonsTable(polygons);
}

// The benchmarks' folder, removed when the process ends.
class ScratchFolder
{
public:
    ScratchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "SceneFileBenchmark.XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
        {
            std::abort();
        }
        m_folder = pattern;
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    ~ScratchFolder() { std::filesystem::remove_all(m_folder); }

    std::string File(const char* name) const { return (m_folder / name).string(); }

private:
    std::filesystem::path m_folder;
};

// The scene, made once per process in the container, and its file, written once; the folder goes when the
// process ends. A read replaces the scene in the container with its own copy, which writes the same bytes.
struct SceneFile
{
    SceneFile()
    {
        CMorvekDocument* document = CMorvekDocument::Create(true);
        for (int part = 0; part < kPartCount; ++part)
        {
            MakePart(document, part);
        }
        BinaryArchive archive;
        std::string error;
        if (!CMorvekDocumentsContainer::DocumentsContainer()->WriteIntoArchive(&archive) ||
            !BinaryArchiveFile::Save(path, archive, error))
        {
            std::abort();
        }
        byte_count = archive.Bytes().size();
    }

    ScratchFolder folder;
    std::string path = folder.File("scene.mvk");
    size_t byte_count = 0;
};

const SceneFile& Scene()
{
    static const SceneFile scene;
    return scene;
}

void Report(benchmark::State& state, size_t byte_count)
{
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(byte_count));
    state.counters["MB"] = double(byte_count) / 1e6;
}

void BM_WriteSceneFile(benchmark::State& state)
{
    const SceneFile& scene = Scene();
    const std::string path = scene.folder.File("written.mvk");
    std::string error;
    for (auto _ : state)
    {
        BinaryArchive archive;
        if (!CMorvekDocumentsContainer::DocumentsContainer()->WriteIntoArchive(&archive) ||
            !BinaryArchiveFile::Save(path, archive, error))
        {
            state.SkipWithError("the scene was not written");
            break;
        }
    }
    Report(state, scene.byte_count);
}
BENCHMARK(BM_WriteSceneFile)->Unit(benchmark::kMillisecond);

// The floor of writing: bytes of the file's size made in fresh memory, as an archive makes its own, then the file
// made and the bytes handed over in one write. On a loaded machine, touching fresh memory can cost as much as the
// system call, so a floor that reused one buffer would hide it from one side only.
void BM_WriteFloor(benchmark::State& state)
{
    const SceneFile& scene = Scene();
    const std::string path = scene.folder.File("floor.bin");
    for (auto _ : state)
    {
        const std::string bytes(scene.byte_count, '\x5a');
        const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const bool written = file >= 0 && ::write(file, bytes.data(), bytes.size()) == ssize_t(bytes.size());
        if (file < 0 || ::close(file) != 0 || !written)
        {
            state.SkipWithError("the floor file was not written");
            break;
        }
    }
    Report(state, scene.byte_count);
}
BENCHMARK(BM_WriteFloor)->Unit(benchmark::kMillisecond);

void BM_ReadSceneFile(benchmark::State& state)
{
    const SceneFile& scene = Scene();
    CMorvekDocumentsContainer* container = CMorvekDocumentsContainer::DocumentsContainer();
    std::string error;
    for (auto _ : state)
    {
        state.PauseTiming();
        container->Reset(true);
        state.ResumeTiming();
        std::optional<BinaryArchive> archive = BinaryArchiveFile::Load(scene.path, error);
        if (!archive || !container->ReadFromArchive(&*archive) || !archive->Finish())
        {
            state.SkipWithError("the scene did not read back");
            break;
        }
    }
    Report(state, scene.byte_count);
}
BENCHMARK(BM_ReadSceneFile)->Unit(benchmark::kMillisecond);

// The floor of reading: the file opened and its bytes taken in one read into fresh memory of its size.
void BM_ReadFloor(benchmark::State& state)
{
    const SceneFile& scene = Scene();
    for (auto _ : state)
    {
        const std::unique_ptr<char[]> bytes(new char[scene.byte_count]);
        const int file = ::open(scene.path.c_str(), O_RDONLY | O_CLOEXEC);
        const bool read = file >= 0 && ::read(file, bytes.get(), scene.byte_count) == ssize_t(scene.byte_count);
        if (file < 0 || ::close(file) != 0 || !read)
        {
            state.SkipWithError("the floor file was not read");
            break;
        }
        benchmark::DoNotOptimize(bytes.get());
    }
    Report(state, scene.byte_count);
}
BENCHMARK(BM_ReadFloor)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace Morvek
