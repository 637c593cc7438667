#include "SoupStl.h"
#include "TriangleSoup.h"

#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/mesh.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace
{

using MorvekBench::TriangleSoup;

// An importer holding the soup, and the means to put its mesh back as it was read before each timed step.
class SoupScene
{
public:
    explicit SoupScene(const TriangleSoup& soup, float max_smoothing_angle_degrees = 175.0f)
    {
        const std::vector<char> stl = MorvekBench::SoupAsBinaryStl(soup);
        m_importer.SetPropertyFloat(AI_CONFIG_PP_GSN_MAX_SMOOTHING_ANGLE, max_smoothing_angle_degrees);
        const aiScene* scene = m_importer.ReadFileFromMemory(stl.data(), stl.size(), 0, "stl");
        if (scene == nullptr || scene->mNumMeshes != 1)
        {
            return;
        }
        m_mesh = scene->mMeshes[0];
        m_positions.assign(m_mesh->mVertices, m_mesh->mVertices + m_mesh->mNumVertices);
        for (unsigned f = 0; f < m_mesh->mNumFaces; ++f)
        {
            m_indices.insert(m_indices.end(), m_mesh->mFaces[f].mIndices,
                             m_mesh->mFaces[f].mIndices + m_mesh->mFaces[f].mNumIndices);
        }
    }

    bool IsLoaded() const { return m_mesh != nullptr; }

    // The mesh as it was read, without the reader's face normals, so that welding is by position alone and normals
    // are generated.
    void Restore()
    {
        if (m_mesh->mNumVertices != m_positions.size())
        {
            delete[] m_mesh->mVertices;
            m_mesh->mVertices = new aiVector3D[m_positions.size()];
            m_mesh->mNumVertices = unsigned(m_positions.size());
        }
        std::copy(m_positions.begin(), m_positions.end(), m_mesh->mVertices);
        delete[] m_mesh->mNormals;
        m_mesh->mNormals = nullptr;
        const unsigned* index = m_indices.data();
        for (unsigned f = 0; f < m_mesh->mNumFaces; ++f)
        {
            std::copy(index, index + m_mesh->mFaces[f].mNumIndices, m_mesh->mFaces[f].mIndices);
            index += m_mesh->mFaces[f].mNumIndices;
        }
    }

    void Apply(unsigned steps) { m_importer.ApplyPostProcessing(steps); }
    const aiMesh& Mesh() const { return *m_mesh; }

private:
    Assimp::Importer m_importer;
    aiMesh* m_mesh = nullptr;
    std::vector<aiVector3D> m_positions;
    std::vector<unsigned> m_indices;
};

void RunStep(benchmark::State& state, SoupScene& scene, unsigned step)
{
    if (!scene.IsLoaded())
    {
        state.SkipWithError("the soup did not load");
        return;
    }
    for (auto _ : state)
    {
        state.PauseTiming();
        scene.Restore();
        state.ResumeTiming();
        scene.Apply(step);
        benchmark::DoNotOptimize(scene.Mesh().mVertices);
    }
    state.counters["vertices"] = double(scene.Mesh().mNumVertices);
    state.counters["has_normals"] = scene.Mesh().mNormals != nullptr ? 1.0 : 0.0;
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(scene.Mesh().mNumFaces));
}

// A peer of the welds: the whole step, which also moves the vertices.
void BM_Assimp_WeldRemap(benchmark::State& state)
{
    SoupScene scene(MorvekBench::Soup(state.range(0)));
    RunStep(state, scene, aiProcess_JoinIdenticalVertices);
}
BENCHMARK(BM_Assimp_WeldRemap)->Apply(MorvekBench::AtEverySize);

void BM_Assimp_SmoothNormals(benchmark::State& state)
{
    SoupScene scene(MorvekBench::Soup(state.range(0)));
    RunStep(state, scene, aiProcess_GenSmoothNormals);
}
BENCHMARK(BM_Assimp_SmoothNormals)->Apply(MorvekBench::AtEverySize);

// The peer of the split at 30 degrees: the step takes only a mesh of a vertex per corner (it refuses a welded one),
// finds the corners of equal positions itself and smooths across them within the angle, which is the split's
// result; the split is timed from the same soup, its weld counted.
void BM_Assimp_SplitNormals30(benchmark::State& state)
{
    SoupScene scene(MorvekBench::Soup(state.range(0)), 30.0f);
    RunStep(state, scene, aiProcess_GenSmoothNormals);
}
BENCHMARK(BM_Assimp_SplitNormals30)->Apply(MorvekBench::AtEverySize);

} // namespace
