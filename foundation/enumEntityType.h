#pragma once

#include <cstdint>

namespace Morvek
{

// One bit per kind of document entity; the kind selects the table a document files the entity in. Values come
// from archives as any 32-bit pattern, so the underlying type is fixed.
enum enumEntityType : std::int32_t
{
    ENTITY_3D_OBJECT = 0x1,
    ENTITY_CAMERA = 0x2,
    ENTITY_MATERIAL = 0x4,
    ENTITY_GEOMETRY = 0x8,
    ENTITY_POLYGONS_TABLE = 0x10,
    ENTITY_TEXTURE_COORDINATES_TABLE = 0x20,
    ENTITY_TRANSFORM = 0x40,
    ENTITY_VERTICES_NORMALS_TABLE = 0x80,
    ENTITY_VERTICES_TABLE = 0x100,
    ENTITY_IMAGE = 0x200,
    ENTITY_TRANSFORM_NODE = 0x400,
    ENTITY_DOCUMENT_INSTANCE = 0x800,
    ENTITY_DECAL = 0x1000,
    ENTITY_LIGHT = 0x2000,
    ENTITY_BSPLINE = 0x4000,
    ENTITY_LIGHT_SOURCE = 0x8000,
    ENTITY_CHAR_3D = 0x10000,
    ENTITY_STRING_3D = 0x20000,
    ENTITY_STRING_3D_INFO = 0x40000,
    ENTITY_MATERIAL_GROUP = 0x80000,
    ENTITY_SECTION_PLANE = 0x100000,
    ENTITY_DECAL_OBJECT = 0x200000,
};

// Number of entity kinds, and so of tables in a document.
inline constexpr int kEntityKindCount = 22;

// Every kind: the lowest kEntityKindCount bits. A kind added to the enumeration raises the count, which every list
// of kinds checked against this mask (see KindListCheck) then reports as one short.
inline constexpr std::uint32_t kAllEntityKinds = (std::uint32_t{1} << kEntityKindCount) - 1;
static_assert(static_cast<std::uint32_t>(ENTITY_DECAL_OBJECT) == (std::uint32_t{1} << (kEntityKindCount - 1)),
              "kEntityKindCount must count the kinds of enumEntityType: its last kind is not the count's top bit");

// The kinds whose entities are scene nodes.
inline constexpr std::uint32_t kSceneNodeKinds =
    ENTITY_3D_OBJECT | ENTITY_CAMERA | ENTITY_TRANSFORM_NODE | ENTITY_DOCUMENT_INSTANCE | ENTITY_BSPLINE |
    ENTITY_LIGHT_SOURCE | ENTITY_CHAR_3D | ENTITY_STRING_3D | ENTITY_SECTION_PLANE | ENTITY_DECAL_OBJECT;

// The kinds whose entities are 3D objects: plain ones, 3D characters and decal objects.
inline constexpr std::uint32_t k3DObjectKinds = ENTITY_3D_OBJECT | ENTITY_CHAR_3D | ENTITY_DECAL_OBJECT;

} // namespace Morvek
