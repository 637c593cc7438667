/*
 * Writes a text listing of one document to a stream or a named file. The listing opens with the
 * document's identifier and one count per entity kind, then gives a block for each entity found,
 * kind by kind in a fixed order. Two constant tables drive both passes, so the order and spelling
 * of the output come from them rather than from the code that loops. Each block starts with a head
 * and an index, and a switch on the kind then decides what follows: the elements of a mesh table,
 * the matrix of a transform, or just the identifier.
 */
#include "document/CMorvekDocument.h"
#include "foundation/CMorvekEntity.h"
#include "foundation/CMorvekString.h"
#include "foundation/CMorvekTransform.h"
#include "foundation/MorvekFileSystem.h"
#include "geometry/CMorvek3DPolygon.h"
#include "geometry/CMorvek3DVectorsTable.h"
#include "geometry/CMorvekPolygonsTable.h"
#include "geometry/CMorvekTextureCoordinatesTable.h"

#include <cstdint>
#include <fstream>
#include <ostream>
#include <string>

namespace Morvek
{

namespace
{

// One line of the header. The label starts with a space because it is written straight after the
// number.
struct CountLine
{
    enumEntityType kind;
    const char* label;
};

// The header's order and spelling are the listing's own; people compare listings line by line.
constexpr CountLine kCountLines[] = {
    {ENTITY_TRANSFORM, " transforms"},
    {ENTITY_VERTICES_TABLE, " verticeisTables"},
    {ENTITY_VERTICES_NORMALS_TABLE, " verticiesNormalsTables"},
    {ENTITY_POLYGONS_TABLE, " polygonsTables"},
    {ENTITY_TEXTURE_COORDINATES_TABLE, " textureCoordinatesTables"},
    {ENTITY_GEOMETRY, " geometries"},
    {ENTITY_TRANSFORM_NODE, " transformNodes"},
    {ENTITY_3D_OBJECT, " objects"},
    {ENTITY_DOCUMENT_INSTANCE, " documentsInstances"},
    {ENTITY_CAMERA, " cams"},
    {ENTITY_MATERIAL, " materials"},
    {ENTITY_DECAL, " decals"},
    {ENTITY_LIGHT_SOURCE, " lightSources"},
    {ENTITY_LIGHT, " lights"},
};

// How the blocks of one kind are introduced. The head ends with a space because the entity's index
// follows it directly.
struct BlockKind
{
    enumEntityType kind;
    const char* head;
};

// Holds the same kinds as kCountLines but in its own order: transforms come first in the header,
// yet their blocks follow the four mesh tables. A kind added to only one of the two would be
// counted without being listed, or listed without being counted.
constexpr BlockKind kBlocks[] = {
    {ENTITY_VERTICES_TABLE, "verticiesTable "},
    {ENTITY_VERTICES_NORMALS_TABLE, "verticiesNormalsTable "},
    {ENTITY_POLYGONS_TABLE, "polygonsTable "},
    {ENTITY_TEXTURE_COORDINATES_TABLE, "textureCoordinatesTable "},
    {ENTITY_TRANSFORM, "transform "},
    {ENTITY_GEOMETRY, "geometry "},
    {ENTITY_3D_OBJECT, "object "},
    {ENTITY_MATERIAL, "material "},
    {ENTITY_TRANSFORM_NODE, "transformNode "},
    {ENTITY_DOCUMENT_INSTANCE, "documentsInstance "},
    {ENTITY_CAMERA, "camera "},
    {ENTITY_DECAL, "decal "},
    {ENTITY_LIGHT_SOURCE, "lightSources "},
    {ENTITY_LIGHT, "lights "},
};

// Converts each wide character to a char by itself, with no encoding step, so only characters that
// fit in a char come through unchanged.
std::string Narrow(const std::wstring& text)
{
    return std::string(text.begin(), text.end());
}

// A vertex or normal table: one line per element. The element is read whole before the next one is asked for,
// since a table may answer every element in one scratch vertex.
void PrintVectors(std::ostream& out, const CMorvek3DVectorsTable& table)
{
    const std::uint64_t size = table.Size();
    for (std::uint64_t j = 0; j < size; ++j)
    {
        const CMorvek3DVertex* vertex = table.At(j);
        const double x = vertex->X();
        const double y = vertex->Y();
        const double z = vertex->Z();
        out << x << " , " << y << " , " << z << '\n';
    }
}

void PrintPolygons(std::ostream& out, const CMorvekPolygonsTable& table)
{
    // One line per polygon, holding its vertex indices 0, 1 and 2 and nothing else of it.
    const std::uint32_t size = table.Size();
    for (std::uint32_t j = 0; j < size; ++j)
    {
        const CMorvek3DPolygon* polygon = table.At(j);
        out << polygon->VertexIndex(0) << " , " << polygon->VertexIndex(1) << " , " << polygon->VertexIndex(2) << '\n';
    }
}

void PrintCoordinates(std::ostream& out, const CMorvekTextureCoordinatesTable& table)
{
    const std::uint64_t size = table.Size();
    for (std::uint64_t j = 0; j < size; ++j)
    {
        const CMorvekTextureCoordinate* coordinate = table.At(j);
        const double u = coordinate->U();
        const double v = coordinate->V();
        out << u << " , " << v << '\n';
    }
}

void PrintMatrix(std::ostream& out, const CMorvekTransform& transform)
{
    const CMorvekMatrix& matrix = transform.Matrix();
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            // The separator also follows the last column, unlike in the vector and coordinate
            // lines, so a row reads "1 , 0 , 0 , 0 , ".
            out << matrix.M(row, column) << " , ";
        }
        out << '\n';
    }
}

void PrintIDLine(std::ostream& out, const CMorvekEntity& entity)
{
    entity.ID().Print(out);
    out << '\n';
}

// A mesh table's head ends with its size; its element lines follow the identifier.
template <class Table>
void PrintMeshTable(std::ostream& out, const CMorvekEntity& entity, void (*lines)(std::ostream&, const Table&))
{
    // The cast is unchecked: Table must be the real class of the entity, which PrintBlockBody
    // ensures by choosing it from the kind.
    const auto& table = static_cast<const Table&>(entity);
    out << " size= " << table.Size() << '\n';
    PrintIDLine(out, entity);
    lines(out, table);
}

// Finishes the line that Print began with head and index, so every branch must end that line
// before anything else. The kind must be that of the table the entity was taken from, since the
// casts rely on it.
void PrintBlockBody(std::ostream& out, enumEntityType kind, const CMorvekEntity& entity)
{
    switch (kind)
    {
    case ENTITY_VERTICES_TABLE:
    case ENTITY_VERTICES_NORMALS_TABLE:
        PrintMeshTable<CMorvek3DVectorsTable>(out, entity, &PrintVectors);
        return;
    case ENTITY_POLYGONS_TABLE:
        PrintMeshTable<CMorvekPolygonsTable>(out, entity, &PrintPolygons);
        return;
    case ENTITY_TEXTURE_COORDINATES_TABLE:
        PrintMeshTable<CMorvekTextureCoordinatesTable>(out, entity, &PrintCoordinates);
        return;
    default:
        // No size on the head line for these kinds; a transform alone adds four matrix rows after
        // its identifier.
        out << '\n';
        PrintIDLine(out, entity);
        if (kind == ENTITY_TRANSFORM)
        {
            PrintMatrix(out, static_cast<const CMorvekTransform&>(entity));
        }
        return;
    }
}

} // namespace

void CMorvekDocument::Print(std::ostream& out) const
{
    out << "document " << Narrow(m_uuid.ToText()) << '\n';
    for (const CountLine& line : kCountLines)
    {
        // Slot 0 is left out of the count, so 5 slots print as 4. The value is unsigned, so
        // subtracting from an empty table would wrap to a huge number.
        const std::uint64_t slots = TableSize(line.kind);
        // A table without even its default entity counts 0.
        out << (slots > 0 ? slots - 1 : 0) << line.label << '\n';
    }
    out << '\n';
    for (const BlockKind& block : kBlocks)
    {
        const unsigned size = TableSize(block.kind);
        // Starts at 1 to match the header's count; a table with 0 or 1 slots gives no block.
        for (unsigned index = 1; index < size; ++index)
        {
            const CMorvekEntity* entity = EntityAt(block.kind, index);
            if (entity == nullptr)
            {
                // An empty slot is skipped but keeps its number, so printed indices can have gaps
                // and the header's count can exceed the number of blocks.
                continue;
            }
            out << '\n' << block.head << index;
            PrintBlockBody(out, block.kind, *entity);
        }
    }
    // One flush for the whole listing rather than one per line.
    out.flush();
}

void CMorvekDocument::Print(CMorvekString file_name) const
{
    // An existing file is emptied on opening, so the listing replaces it rather than being
    // appended.
    std::ofstream file(FileSystemPath(static_cast<const wchar_t*>(file_name)), std::ios::out | std::ios::trunc);
    // When the file cannot be opened nothing is written, and the caller is not told.
    if (file)
    {
        Print(file);
    }
}

} // namespace Morvek
