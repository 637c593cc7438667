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

// An importer holding the soup, and the means to put its mesh back as read before each timed step.
class SoupScene
{
public:
    explicit SoupScene(float max_smoothing_angle_degrees = 175.0f)
    {
        const TriangleSoup& soup = MorvekBench::OneMillionTriangleSoup();
        const std::vector<char> stl = MorvekBench::SoupAsBinaryStl(soup);
        m_importer.SetPropertyFloat(AI_CONFIG_PP_GSN_MAX_SMOOTHING_ANGLE, max_smoothing_angle_degrees);
        const aiScene* scene = m_importer.ReadFileFromMemory(stl.data(), stl.size(), 0, "stl");
        if (scene != nullptr && scene->mNumMeshes == 1)
        {
            m_mesh = scene->mMeshes[0];
            m_positions.assign(m_mesh->mVertices, m_mesh->mVertices + m_mesh->mNumVertices);
        }
    }

    bool IsLoaded() const { return m_mesh != nullptr; }

    // The mesh as read, without the reader's face normals, so that welding is by position alone and normals are
    // generated.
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
        for (unsigned f = 0; f < m_mesh->mNumFaces; ++f)
        {
            for (unsigned k = 0; k < m_mesh->mFaces[f].mNumIndices; ++k)
            {
                m_mesh->mFaces[f].mIndices[k] = 3 * f + k;
            }
        }
    }

    void Apply(unsigned steps) { m_importer.ApplyPostProcessing(steps); }
    const aiMesh& Mesh() const { return *m_mesh; }

private:
    Assimp::Importer m_importer;
    aiMesh* m_mesh = nullptr;
    std::vector<aiVector3D> m_positions;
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
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(scene.Mesh().mNumFaces) * 3);
}

void BM_Assimp_JoinIdenticalVertices(benchmark::State& state)
{
    SoupScene scene;
    RunStep(state, scene, aiProcess_JoinIdenticalVertices);
}
BENCHMARK(BM_Assimp_JoinIdenticalVertices)->Unit(benchmark::kMillisecond);

void BM_Assimp_GenSmoothNormals(benchmark::State& state)
{
    SoupScene scene;
    RunStep(state, scene, aiProcess_GenSmoothNormals);
}
BENCHMARK(BM_Assimp_GenSmoothNormals)->Unit(benchmark::kMillisecond);

void BM_Assimp_GenSmoothNormals30(benchmark::State& state)
{
    SoupScene scene(30.0f);
    RunStep(state, scene, aiProcess_GenSmoothNormals);
}
BENCHMARK(BM_Assimp_GenSmoothNormals30)->Unit(benchmark::kMillisecond);

} // namespace
