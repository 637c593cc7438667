// 3D objects at scale: a scene of 1,000 and 10,000 objects (each with a geometry of its own, or all instances of
// one) flattened into a tables collection, sorted by material and copied; 1,000 objects of a million triangles
// merged into one, beside copying the same tables element by element; a geometry of 10,000 pieces broken into
// objects, beside the geometry's own break; 1,000 and 10,000 objects broken into one list, beside their geometries'
// own breaks; and a material handing 10,000 and 100,000 users to another.

#include "appearance/CMorvekMaterial.h"
#include "appearance/CMorvekTablesCollection.h"
#include "document/CMorvekDocument.h"
#include "document/CMorvekDocumentsContainer.h"
#include "foundation/CMorvek3DVertex.h"
#include "foundation/CMorvekTransform.h"
#include "geometry/CMorvek3DPolygon.h"
#include "geometry/CMorvekGeometry.h"
#include "geometry/CMorvekPolygonsTable.h"
#include "geometry/CMorvekTablesCreator.h"
#include "geometry/CMorvekTextureCoordinatesTable.h"
#include "geometry/CMorvekVerticiesNormalsTable.h"
#include "geometry/CMorvekVerticiesTable.h"
#include "scenegraph/CMorvek3DObject.h"
#include "scenegraph/CMorvekTransformNode.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace
{

using namespace Morvek;

constexpr int kMaterialCount = 16;

CMorvekTransform* Translation(CMorvekDocument* document, double x, double y, double z)
{
    CMorvekTransform* transform = CMorvekTransform::Create(document);
    transform->LoadMatrix(CMorvekMatrix::CreateTranslation(x, y, z));
    return transform;
}

// A geometry's tables with a diffuse texture table beside them, all in float.
struct Grid
{
    CMorvekGeometry* geometry;
    CMorvekTextureCoordinatesTable* coordinates;
};

Grid MakeTables(CMorvekDocument* document)
{
    CMorvekTablesCreator* creator = CMorvekTablesCreator::Instance();
    CMorvekGeometry* geometry = CMorvekGeometry::Create(document);
    geometry->SetVerticiesTable(creator->CreateFloatVerticiesTable(document));
    geometry->SetVerticiesNormalsTable(creator->CreateFloatVerticiesNormalsTable(document));
    geometry->SetPolygonsTable(CMorvekPolygonsTable::Create(document));
    return {geometry, creator->CreateFloatTextureCoordinatesTable(document)};
}

// Appends a grid of columns x rows quads, two triangles each, lying in z = 0 from (x0, y0), with a normal and a
// texture coordinate per vertex and no vertex shared with what the tables hold.
void AppendGrid(const Grid& grid, int columns, int rows, double x0, double y0)
{
    CMorvekVerticiesTable* vertices = grid.geometry->VerticiesTable();
    CMorvekVerticiesNormalsTable* normals = grid.geometry->VerticiesNormalsTable();
    CMorvekPolygonsTable* polygons = grid.geometry->PolygonsTable();
    const int first = int(vertices->Size());
    for (int y = 0; y <= rows; ++y)
    {
        for (int x = 0; x <= columns; ++x)
        {
            vertices->PushBack(x0 + x, y0 + y, 0);
            normals->PushBack(0, 0, 1);
            grid.coordinates->PushBack(double(x) / columns, double(y) / rows);
        }
    }
    for (int y = 0; y < rows; ++y)
    {
        for (int x = 0; x < columns; ++x)
        {
            const int corner = first + y * (columns + 1) + x;
            polygons->AddPolygon(corner, corner + 1, corner + columns + 2, false, 0, 0);
            polygons->AddPolygon(corner, corner + columns + 2, corner + columns + 1, false, 0, 0);
        }
    }
}

void DestroyGeometryWithTables(CMorvekGeometry* geometry)
{
    CMorvekEntity::Destroy(geometry->VerticiesTable());
    CMorvekEntity::Destroy(geometry->VerticiesNormalsTable());
    CMorvekEntity::Destroy(geometry->PolygonsTable());
    CMorvekEntity::Destroy(geometry);
}

// ---- Tables collection

// count objects under one root, each placed by its own translation and coloured by one of a few materials; with
// own_geometries each holds a box of its own (24 vertices, 12 triangles), otherwise all place one box. Made once
// per process and shape.
CMorvekDocument* CollectionScene(int count, bool own_geometries)
{
    static std::map<std::pair<int, bool>, CMorvekDocument*> scenes;
    CMorvekDocument*& scene = scenes[{count, own_geometries}];
    if (scene == nullptr)
    {
        scene = CMorvekDocument::Create(true);
        std::vector<CMorvekMaterial*> materials;
        for (int m = 0; m < kMaterialCount; ++m)
        {
            materials.push_back(CMorvekMaterial::Create(scene));
        }
        CMorvekTransformNode* root = CMorvekTransformNode::Create(scene);
        CMorvekGeometry* shared = CMorvekGeometry::CreateBox(scene);
        for (int k = 0; k < count; ++k)
        {
            CMorvek3DObject* object = CMorvek3DObject::Create(scene);
            object->SetGeometry(own_geometries ? CMorvekGeometry::CreateBox(scene) : shared);
            object->SetMaterial(materials[(k * 7) % kMaterialCount]);
            object->SetLocalTransform(Translation(scene, k, 0, 0));
            object->SetParent(root);
        }
    }
    return scene;
}

// Per object: the walk that fills the collection, the sort by material and a copy.
void BM_TablesCollectionFillSortCopy(benchmark::State& state)
{
    const int count = int(state.range(0));
    CMorvekDocument* scene = CollectionScene(count, state.range(1) != 0);
    for (auto _ : state)
    {
        CMorvekTablesCollection collection;
        scene->LoadIntoTablesCollection(collection, CMorvekMatrix(), nullptr);
        collection.SortByMaterial();
        CMorvekTablesCollection copy(collection);
        benchmark::DoNotOptimize(copy.objects.data());
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * count);
}
BENCHMARK(BM_TablesCollectionFillSortCopy)
    ->ArgNames({"objects", "own_geometries"})
    ->Args({1000, 1})
    ->Args({10000, 1})
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->Unit(benchmark::kMillisecond);

// ---- Merge

constexpr int kMergedObjects = 1000;
// 25 x 20 quads: 1,000 triangles and 546 vertices per object.
constexpr int kGridColumns = 25;
constexpr int kGridRows = 20;

struct MergeSources
{
    CMorvekDocument* document;
    std::vector<CMorvek3DObject*> objects;
};

// 1,000 objects of a million triangles in all, each with normals, texture coordinates and a translation.
const MergeSources& Sources()
{
    static const MergeSources sources = []
    {
        MergeSources made{CMorvekDocument::Create(true), {}};
        for (int k = 0; k < kMergedObjects; ++k)
        {
            const Grid grid = MakeTables(made.document);
            AppendGrid(grid, kGridColumns, kGridRows, 0, 0);
            CMorvek3DObject* object = CMorvek3DObject::Create(made.document);
            object->SetGeometry(grid.geometry);
            object->SetTextureCoordinatesTable(grid.coordinates, TextureDiffuse);
            object->SetLocalTransform(Translation(made.document, 30.0 * k, 0, 0));
            made.objects.push_back(object);
        }
        return made;
    }();
    return sources;
}

void ReportTriangles(benchmark::State& state)
{
    state.SetItemsProcessed(std::int64_t(state.iterations()) * kMergedObjects * 2 * kGridColumns * kGridRows);
}

void BM_Merge3DObjects(benchmark::State& state)
{
    const MergeSources& sources = Sources();
    CMorvekDocumentsContainer::DocumentsContainer()->SetActiveDocument(sources.document);
    for (auto _ : state)
    {
        CMorvek3DObject* merged = CMorvek3DObject::Merge3DObjects(sources.objects);
        state.PauseTiming();
        CMorvekGeometry* geometry = merged->Geometry();
        CMorvekTextureCoordinatesTable* coordinates = merged->TextureCoordinatesTable(TextureDiffuse);
        CMorvekEntity::Destroy(merged);
        DestroyGeometryWithTables(geometry);
        CMorvekEntity::Destroy(coordinates);
        for (CMorvek3DObject* source : sources.objects)
        {
            source->MarkAsDeleted(false);
        }
        state.ResumeTiming();
    }
    ReportTriangles(state);
}
BENCHMARK(BM_Merge3DObjects)->Unit(benchmark::kMillisecond);

// The floor: the same tables copied element by element into new ones, untransformed.
void BM_CopyTablesElementByElement(benchmark::State& state)
{
    const MergeSources& sources = Sources();
    CMorvekDocument* document = sources.document;
    CMorvekTablesCreator* creator = CMorvekTablesCreator::Instance();
    for (auto _ : state)
    {
        CMorvekVerticiesTable* vertices = creator->CreateFloatVerticiesTable(document);
        CMorvekVerticiesNormalsTable* normals = creator->CreateFloatVerticiesNormalsTable(document);
        CMorvekTextureCoordinatesTable* coordinates = creator->CreateFloatTextureCoordinatesTable(document);
        CMorvekPolygonsTable* polygons = CMorvekPolygonsTable::Create(document);
        std::uint32_t offset = 0;
        for (const CMorvek3DObject* source : sources.objects)
        {
            const CMorvekGeometry* geometry = source->Geometry();
            const CMorvekVerticiesTable* source_vertices = geometry->VerticiesTable();
            const CMorvekVerticiesNormalsTable* source_normals = geometry->VerticiesNormalsTable();
            const CMorvekTextureCoordinatesTable* source_coordinates = source->TextureCoordinatesTable(TextureDiffuse);
            const CMorvekPolygonsTable* source_polygons = geometry->PolygonsTable();
            const std::uint64_t count = source_vertices->Size();
            for (std::uint64_t i = 0; i < count; ++i)
            {
                const CMorvek3DVertex vertex = *source_vertices->At(i);
                vertices->PushBack(vertex.X(), vertex.Y(), vertex.Z());
                const CMorvek3DVertex normal = *source_normals->At(i);
                normals->PushBack(normal.X(), normal.Y(), normal.Z());
                const CMorvekTextureCoordinate uv = *source_coordinates->At(i);
                coordinates->PushBack(uv.U(), uv.V());
            }
            for (std::uint32_t p = 0; p < source_polygons->Size(); ++p)
            {
                CMorvek3DPolygon* polygon = polygons->AddPolygon(false, 0, 0);
                for (const std::uint32_t corner : source_polygons->At(p)->Corners())
                {
                    polygon->AddCorner(int(corner + offset));
                }
            }
            offset += std::uint32_t(count);
        }
        state.PauseTiming();
        for (CMorvekEntity* table : std::initializer_list<CMorvekEntity*>{vertices, normals, coordinates, polygons})
        {
            CMorvekEntity::Destroy(table);
        }
        state.ResumeTiming();
    }
    ReportTriangles(state);
}
BENCHMARK(BM_CopyTablesElementByElement)->Unit(benchmark::kMillisecond);

// ---- Break

constexpr int kPieces = 10000;

// One object whose geometry holds 10,000 separate grids of quads in rows of 100, with a material and a diffuse
// table; pieces of 1 x 1 quads weigh the entities made per piece, pieces of 5 x 10 (a million triangles in all)
// the mesh work. Made once per process and size.
CMorvek3DObject* ObjectOfPieces(int columns, int rows)
{
    static std::map<std::pair<int, int>, CMorvek3DObject*> objects;
    CMorvek3DObject*& object = objects[{columns, rows}];
    if (object == nullptr)
    {
        CMorvekDocument* document = CMorvekDocument::Create(true);
        const Grid grid = MakeTables(document);
        for (int k = 0; k < kPieces; ++k)
        {
            AppendGrid(grid, columns, rows, (columns + 1.0) * (k % 100), (rows + 1.0) * (k / 100));
        }
        object = CMorvek3DObject::Create(document);
        object->SetGeometry(grid.geometry);
        object->SetMaterial(CMorvekMaterial::Create(document));
        object->SetTextureCoordinatesTable(grid.coordinates, TextureDiffuse);
    }
    return object;
}

// The pieces' geometries, last made first, so that the heap goes back to the shape it had before the break and
// every run breaks into the same heap.
void DestroyPieceGeometries(const std::vector<CMorvekGeometry*>& last_first)
{
    for (CMorvekGeometry* geometry : last_first)
    {
        CMorvekEntity::Destroy(geometry->PolygonsTable());
        CMorvekEntity::Destroy(geometry);
    }
}

// The pieces and their geometries, last made first (see DestroyPieceGeometries); the list is emptied.
void DestroyPieces(std::vector<CMorvek3DObject*>& pieces)
{
    std::vector<CMorvekGeometry*> parts;
    for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece)
    {
        parts.push_back((*piece)->Geometry());
        CMorvekEntity::Destroy(*piece);
    }
    DestroyPieceGeometries(parts);
    pieces.clear();
}

void BM_Break3DObject(benchmark::State& state)
{
    CMorvek3DObject* object = ObjectOfPieces(int(state.range(0)), int(state.range(1)));
    std::vector<CMorvek3DObject*> pieces;
    for (auto _ : state)
    {
        if (!object->Break(pieces, false, 0, nullptr))
        {
            state.SkipWithError("the object did not break");
            break;
        }
        state.PauseTiming();
        DestroyPieces(pieces);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * kPieces);
}
BENCHMARK(BM_Break3DObject)->ArgNames({"columns", "rows"})->Args({1, 1})->Args({5, 10})->Unit(benchmark::kMillisecond);

// The floor: the geometry's own break into the same pieces.
void BM_BreakGeometry(benchmark::State& state)
{
    CMorvekGeometry* geometry = ObjectOfPieces(int(state.range(0)), int(state.range(1)))->Geometry();
    std::vector<CMorvekGeometry*> parts;
    for (auto _ : state)
    {
        if (!geometry->Break(parts, false, 0, nullptr))
        {
            state.SkipWithError("the geometry did not break");
            break;
        }
        state.PauseTiming();
        std::reverse(parts.begin(), parts.end());
        DestroyPieceGeometries(parts);
        parts.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * kPieces);
}
BENCHMARK(BM_BreakGeometry)->ArgNames({"columns", "rows"})->Args({1, 1})->Args({5, 10})->Unit(benchmark::kMillisecond);

// ---- Breaking many objects into one list

// count objects of one material, each with a mesh of its own in two pieces (two separate quads, two triangles each)
// and a diffuse table of its own. Made once per process and count.
std::vector<CMorvek3DObject*>& ObjectsOfTwoPieces(int count)
{
    static std::map<int, std::vector<CMorvek3DObject*>> sets;
    std::vector<CMorvek3DObject*>& objects = sets[count];
    if (objects.empty())
    {
        CMorvekDocument* document = CMorvekDocument::Create(true);
        CMorvekMaterial* material = CMorvekMaterial::Create(document);
        for (int k = 0; k < count; ++k)
        {
            const Grid grid = MakeTables(document);
            AppendGrid(grid, 1, 1, 0, 0);
            AppendGrid(grid, 1, 1, 2, 0);
            CMorvek3DObject* object = CMorvek3DObject::Create(document);
            object->SetGeometry(grid.geometry);
            object->SetMaterial(material);
            object->SetTextureCoordinatesTable(grid.coordinates, TextureDiffuse);
            objects.push_back(object);
        }
    }
    return objects;
}

// Per object: every object broken into one list of pieces, as a caller breaking a whole selection gathers them. The
// time per object stays flat from 1,000 to 10,000 objects only while the list grows geometrically.
void BM_BreakObjectsIntoOneList(benchmark::State& state)
{
    const std::vector<CMorvek3DObject*>& objects = ObjectsOfTwoPieces(int(state.range(0)));
    for (auto _ : state)
    {
        std::vector<CMorvek3DObject*> pieces;
        for (CMorvek3DObject* object : objects)
        {
            if (!object->Break(pieces, false, 0, nullptr))
            {
                state.SkipWithError("an object did not break");
                break;
            }
        }
        state.PauseTiming();
        DestroyPieces(pieces);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_BreakObjectsIntoOneList)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The floor: the same objects' geometries broken into one list of parts.
void BM_BreakGeometriesIntoOneList(benchmark::State& state)
{
    const std::vector<CMorvek3DObject*>& objects = ObjectsOfTwoPieces(int(state.range(0)));
    for (auto _ : state)
    {
        std::vector<CMorvekGeometry*> parts;
        for (CMorvek3DObject* object : objects)
        {
            if (!object->Geometry()->Break(parts, false, 0, nullptr))
            {
                state.SkipWithError("a geometry did not break");
                break;
            }
        }
        state.PauseTiming();
        std::reverse(parts.begin(), parts.end());
        DestroyPieceGeometries(parts);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_BreakGeometriesIntoOneList)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// ---- ReplaceWith

// Every run hands all users from one material to the other; the next run hands them back.
void BM_MaterialReplaceWith(benchmark::State& state)
{
    const int count = int(state.range(0));
    static std::map<int, std::pair<CMorvekMaterial*, CMorvekMaterial*>> pairs;
    auto& [from, to] = pairs[count];
    if (from == nullptr)
    {
        CMorvekDocument* document = CMorvekDocument::Create(true);
        from = CMorvekMaterial::Create(document);
        to = CMorvekMaterial::Create(document);
        for (int k = 0; k < count; ++k)
        {
            CMorvek3DObject::Create(document)->SetMaterial(from);
        }
    }
    for (auto _ : state)
    {
        from->ReplaceWith(to);
        std::swap(from, to);
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * count);
}
BENCHMARK(BM_MaterialReplaceWith)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
