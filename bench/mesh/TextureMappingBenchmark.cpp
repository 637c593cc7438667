// Texture-coordinate generation over a geometry's single-precision tables on the one-million-triangle soup, each
// mapping with its repair as a caller runs it. The soup is mapped about its centre with the axis (Z) across it, so
// that the wrap line of the cylinder and the sphere runs through the field, and with smooth normals, so that the
// box's sides meet within it.

#include "SoupGeometry.h"
#include "TriangleSoup.h"

#include "document/CMorvekDocument.h"
#include "foundation/CMorvekBoundingBox.h"
#include "geometry/CMorvekGeometry.h"
#include "geometry/CMorvekPolygonsTable.h"
#include "geometry/CMorvekTextureCoordinatesTable.h"
#include "geometry/CMorvekVerticiesNormalsTable.h"
#include "geometry/CMorvekVerticiesTable.h"

#include <benchmark/benchmark.h>

#include <cstdint>

#include <malloc.h>

namespace
{

using namespace Morvek;
using Changed = CMorvekGeometry::ChangedVerticesMap;

// Every case here, ours and the peer's, allocates arrays of a few tens of megabytes per step (the box sides, the
// peer's coordinates). Left to itself the allocator maps each one afresh from the system and every page faults in
// again, which on a virtual machine costs more than the mapping itself and drowns the comparison. Served from the
// heap and kept there, both sides measure their computation.
const bool kHeapKeptForLargeArrays = mallopt(M_MMAP_MAX, 0) == 1 && mallopt(M_TRIM_THRESHOLD, 1 << 30) == 1;

// The soup's geometry with its smooth normals and a texture table, made once per process for every case.
struct MappedSoup
{
    MorvekBench::GeometryTables tables;
    CMorvekTextureCoordinatesTable* coordinates = nullptr;
    CMorvekBoundingBox box;
    std::uint64_t vertex_count = 0;
};

const MappedSoup& SharedSoup()
{
    static const MappedSoup soup = []
    {
        MappedSoup made;
        CMorvekDocument* document = CMorvekDocument::Create(true);
        made.tables = MorvekBench::MakeGeometryTables(document);
        MorvekBench::FillGeometryTables(made.tables, MorvekBench::Soup(1000000));
        made.tables.geometry->GenerateNormals(true, false, 0.0);
        made.coordinates = CMorvekTextureCoordinatesTable::Create(document, true);
        made.box = made.tables.geometry->BoundingBox();
        made.vertex_count = made.tables.vertices->Size();
        return made;
    }();
    return soup;
}

// Puts the tables back as the soup made them after a repair: the duplicates dropped, every corner the soup's again.
void Restore(const MappedSoup& soup)
{
    if (soup.tables.vertices->Size() == soup.vertex_count)
    {
        return;
    }
    while (soup.tables.vertices->Size() > soup.vertex_count)
    {
        soup.tables.vertices->RemoveLast();
        soup.tables.normals->RemoveLast();
        soup.coordinates->RemoveLast();
    }
    const MorvekBench::TriangleSoup& triangles = MorvekBench::Soup(1000000);
    for (std::uint32_t f = 0; f < soup.tables.polygons->Size(); ++f)
    {
        CMorvek3DPolygon* polygon = soup.tables.polygons->At(f);
        for (unsigned k = 0; k < 3; ++k)
        {
            *polygon->At(k) = triangles.corners[triangles.face_offsets[f] + k];
        }
    }
}

template <class Map> void RunMapping(benchmark::State& state, Map map)
{
    const MappedSoup& soup = SharedSoup();
    Changed changed;
    std::uint64_t duplicates = 0;
    for (auto _ : state)
    {
        map(soup, changed);
        state.PauseTiming();
        duplicates = soup.tables.vertices->Size() - soup.vertex_count;
        Restore(soup);
        state.ResumeTiming();
    }
    state.counters["duplicates"] = double(duplicates);
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(soup.vertex_count));
}

const CMorvek3DVertex kAxis(0, 0, 1);
const CMorvek3DVertex kUAxis(1, 0, 0);

void BM_Morvek_PlaneMapping(benchmark::State& state)
{
    RunMapping(
        state, [](const MappedSoup& soup, Changed&)
        { soup.tables.geometry->CreateTextureCoordinatesPlane(soup.coordinates, soup.box, nullptr, kAxis, kUAxis); });
}
BENCHMARK(BM_Morvek_PlaneMapping)->Unit(benchmark::kMillisecond);

void BM_Morvek_BoxMapping(benchmark::State& state)
{
    RunMapping(state,
               [](const MappedSoup& soup, Changed& changed)
               {
                   soup.tables.geometry->CreateTextureCoordinatesBox(soup.coordinates, soup.box, true, nullptr, kAxis,
                                                                     kUAxis, &changed);
               });
}
BENCHMARK(BM_Morvek_BoxMapping)->Unit(benchmark::kMillisecond);

void BM_Morvek_CylinderMapping(benchmark::State& state)
{
    RunMapping(state,
               [](const MappedSoup& soup, Changed& changed)
               {
                   const double height = soup.box.Max().Z() - soup.box.Min().Z();
                   soup.tables.geometry->CreateTextureCoordinatesCylinder(soup.coordinates, soup.box.Center(), 0.5,
                                                                          height, false, nullptr, &changed);
               });
}
BENCHMARK(BM_Morvek_CylinderMapping)->Unit(benchmark::kMillisecond);

void BM_Morvek_SphereMapping(benchmark::State& state)
{
    RunMapping(state,
               [](const MappedSoup& soup, Changed& changed) {
                   soup.tables.geometry->CreateTextureCoordinatesSphere(soup.coordinates, soup.box.Center(), 0.5,
                                                                        nullptr, &changed);
               });
}
BENCHMARK(BM_Morvek_SphereMapping)->Unit(benchmark::kMillisecond);

} // namespace
