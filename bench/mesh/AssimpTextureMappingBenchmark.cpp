// Assimp's aiProcess_GenUVCoords, the peer of the plane, cylinder and sphere mappings (it has no box mapping), on
// the same soup and axis: its mappings work about the mesh's own centre and extents, as the benchmarks beside it map
// the soup about its box.

#include "SoupStl.h"
#include "TriangleSoup.h"

#include <assimp/Importer.hpp>
#include <assimp/material.h>
#include <assimp/mesh.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <benchmark/benchmark.h>

#include <vector>

namespace
{

// An importer holding the soup with a diffuse texture mapped along Z, read once per process for every case.
class MappedSoupScene
{
public:
    MappedSoupScene()
    {
        const std::vector<char> stl = MorvekBench::SoupAsBinaryStl(MorvekBench::Soup(1000000));
        const aiScene* scene = m_importer.ReadFileFromMemory(stl.data(), stl.size(), 0, "stl");
        if (scene == nullptr || scene->mNumMeshes != 1 || scene->mNumMaterials < 1)
        {
            return;
        }
        m_mesh = scene->mMeshes[0];
        m_material = scene->mMaterials[m_mesh->mMaterialIndex];
        const aiString file("diffuse.png");
        m_material->AddProperty(&file, AI_MATKEY_TEXTURE(aiTextureType_DIFFUSE, 0));
        const aiVector3D axis(0, 0, 1);
        m_material->AddProperty(&axis, 1, AI_MATKEY_TEXMAP_AXIS(aiTextureType_DIFFUSE, 0));
    }

    bool IsLoaded() const { return m_mesh != nullptr; }

    // The texture mapped again, and the mesh without the coordinates of the last step, which marks the texture as
    // mapped by them.
    void Prepare(aiTextureMapping mapping)
    {
        delete[] m_mesh->mTextureCoords[0];
        m_mesh->mTextureCoords[0] = nullptr;
        m_mesh->mNumUVComponents[0] = 0;
        const int kind = mapping;
        m_material->AddProperty(&kind, 1, AI_MATKEY_MAPPING(aiTextureType_DIFFUSE, 0));
    }

    void Apply() { m_importer.ApplyPostProcessing(aiProcess_GenUVCoords); }
    const aiMesh& Mesh() const { return *m_mesh; }

private:
    Assimp::Importer m_importer;
    aiMesh* m_mesh = nullptr;
    aiMaterial* m_material = nullptr;
};

MappedSoupScene& SharedScene()
{
    static MappedSoupScene scene;
    return scene;
}

void RunGenUVCoords(benchmark::State& state, aiTextureMapping mapping)
{
    MappedSoupScene& scene = SharedScene();
    if (!scene.IsLoaded())
    {
        state.SkipWithError("the soup did not load");
        return;
    }
    for (auto _ : state)
    {
        state.PauseTiming();
        scene.Prepare(mapping);
        state.ResumeTiming();
        scene.Apply();
        benchmark::DoNotOptimize(scene.Mesh().mTextureCoords[0]);
    }
    if (scene.Mesh().mTextureCoords[0] == nullptr)
    {
        state.SkipWithError("no coordinates were generated");
        return;
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(scene.Mesh().mNumVertices));
}

void BM_Assimp_PlaneMapping(benchmark::State& state)
{
    RunGenUVCoords(state, aiTextureMapping_PLANE);
}
BENCHMARK(BM_Assimp_PlaneMapping)->Unit(benchmark::kMillisecond);

void BM_Assimp_CylinderMapping(benchmark::State& state)
{
    RunGenUVCoords(state, aiTextureMapping_CYLINDER);
}
BENCHMARK(BM_Assimp_CylinderMapping)->Unit(benchmark::kMillisecond);

void BM_Assimp_SphereMapping(benchmark::State& state)
{
    RunGenUVCoords(state, aiTextureMapping_SPHERE);
}
BENCHMARK(BM_Assimp_SphereMapping)->Unit(benchmark::kMillisecond);

} // namespace
