#include "appearance/CMorvekBasicGeneralMaterial.h"
#include "appearance/CMorvekBasicIESLight.h"
#include "appearance/CMorvekDecalObject.h"
#include "appearance/CMorvekLight.h"
#include "appearance/CMorvekMaterial.h"
#include "appearance/CMorvekMaterialGroup.h"
#include "document/CMorvekDocument.h"
#include "document/CMorvekDocumentsContainer.h"
#include "foundation/CMorvekID.h"
#include "foundation/CMorvekMatrix.h"
#include "foundation/CMorvekTransform.h"
#include "scenegraph/CMorvekBehavior.h"
#include "scenegraph/CMorvekHelper.h"
#include "scenegraph/CMorvekHelperArrow.h"
#include "scenegraph/CMorvekHelperRect.h"
#include "scenegraph/CMorvekSceneNode.h"
#include "support/FreshContainerTest.h"
#include "support/OlderRecords.h"
#include "support/TokenArchive.h"
#include "text/CMorvekChar3D.h"
#include "text/CMorvekString3D.h"
#include "text/CMorvekString3DInfo.h"
#include "viewing/CMorvekCamera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

namespace Morvek
{
namespace
{

using Testing::Append;
using Testing::ArchiveTokens;
using Testing::B;
using Testing::D;
using Testing::NullIDRecord;
using Testing::S;
using Testing::U;

// Files as older versions of the library wrote them, made by hand: a file holds one document whose tables hold
// the records of a case, each in slot 1, written as that version lays them out. Each case names the first version
// of a layout and is read at that version and at the one before it.

const std::wstring kStored = L"0a1b2c3d-4e5f-6789-abcd-ef0123456789";
constexpr unsigned kReservedValues = 94;

// The tables in the order of their sections.
constexpr std::array<enumEntityType, 22> kTablesInFileOrder = {
    ENTITY_MATERIAL,
    ENTITY_TRANSFORM_NODE,
    ENTITY_3D_OBJECT,
    ENTITY_GEOMETRY,
    ENTITY_TRANSFORM,
    ENTITY_VERTICES_TABLE,
    ENTITY_VERTICES_NORMALS_TABLE,
    ENTITY_POLYGONS_TABLE,
    ENTITY_TEXTURE_COORDINATES_TABLE,
    ENTITY_CAMERA,
    ENTITY_IMAGE,
    ENTITY_DOCUMENT_INSTANCE,
    ENTITY_DECAL,
    ENTITY_LIGHT_SOURCE,
    ENTITY_LIGHT,
    ENTITY_BSPLINE,
    ENTITY_CHAR_3D,
    ENTITY_STRING_3D,
    ENTITY_STRING_3D_INFO,
    ENTITY_MATERIAL_GROUP,
    ENTITY_SECTION_PLANE,
    ENTITY_DECAL_OBJECT,
};

// An identifier of the stored document's entity in slot 1 of the kind's table.
ArchiveTokens IDRecord(enumEntityType kind)
{
    return {U(1), S(kStored), U(kind)};
}

ArchiveTokens MatrixRecord(const CMorvekMatrix& matrix)
{
    ArchiveTokens tokens;
    for (int k = 0; k < 16; ++k)
    {
        tokens.push_back(D(matrix.M(k)));
    }
    return tokens;
}

ArchiveTokens VertexRecord(double x, double y, double z)
{
    return {D(x), D(y), D(z)};
}

ArchiveTokens EntityRecord(uint32_t version, enumEntityType kind, const std::wstring& name)
{
    return Testing::EntityRecordOfVersion(version, IDRecord(kind), name);
}

// A part named "node" without parent, transform or children; its has-non-renderable-geometry flag is set (from
// 10031).
ArchiveTokens NodeRecord(uint32_t version, enumEntityType kind)
{
    return Testing::NodeRecordOfVersion(version, IDRecord(kind), L"node", CMorvekSceneNode::NODE_TYPE_PART,
                                        CMorvekMatrix(), false, true);
}

ArchiveTokens TransformNodeRecord(uint32_t version)
{
    return NodeRecord(version, ENTITY_TRANSFORM_NODE);
}

// The node record and six null references: geometry, material, texture coordinates, decal and its transform and
// texture coordinates.
ArchiveTokens ObjectRecord(uint32_t version, enumEntityType kind)
{
    ArchiveTokens tokens = NodeRecord(version, kind);
    for (int k = 0; k < 6; ++k)
    {
        Append(tokens, NullIDRecord());
    }
    return tokens;
}

// Size 2 (24 twelfths before 10010), bold (faces and flags from 10008).
ArchiveTokens FontRecord(uint32_t version)
{
    ArchiveTokens tokens{S(L"Serif")};
    tokens.push_back(version < 10010 ? U(24) : D(2.0));
    if (version >= 10008)
    {
        Append(tokens, {S(L"serif.ttf"), S(L"serif-bold.ttf"), S(L"serif-bold-italic.ttf"), S(L"serif-italic.ttf"),
                        B(true), B(false), B(false)});
    }
    return tokens;
}

// Aspect 1.5, depth 0.5, left-justified; from 10015 the style lists the string in slot 1.
ArchiveTokens StyleRecord(uint32_t version)
{
    ArchiveTokens tokens = FontRecord(version);
    Append(tokens, {D(1.5), D(0.5), B(true)});
    if (version >= 10015)
    {
        tokens.push_back(U(1));
        Append(tokens, IDRecord(ENTITY_STRING_3D));
    }
    return tokens;
}

// From 10009 the string refers to the style in slot 1; before, it holds the style's values (aspect 1.5, depth
// 0.5, and from 10007 left-justified) itself.
ArchiveTokens StringRecord(uint32_t version)
{
    ArchiveTokens tokens = NodeRecord(version, ENTITY_STRING_3D);
    if (version >= 10009)
    {
        tokens.push_back(U(1));
        Append(tokens, IDRecord(ENTITY_STRING_3D_INFO));
        return tokens;
    }
    Append(tokens, FontRecord(version));
    Append(tokens, {D(1.5), D(0.5), U(1)});
    if (version >= 10007)
    {
        tokens.push_back(B(true));
    }
    return tokens;
}

const CMorvekMatrix kGeneration = CMorvekMatrix::CreateTranslation(4, 5, 6);

// "A", order 1, no owner; from 10015 the generation matrix.
ArchiveTokens CharacterRecord(uint32_t version)
{
    ArchiveTokens tokens = ObjectRecord(version, ENTITY_CHAR_3D);
    Append(tokens, {S(L"A"), U(1)});
    Append(tokens, NullIDRecord());
    if (version >= 10015)
    {
        Append(tokens, MatrixRecord(kGeneration));
    }
    return tokens;
}

const CMorvekMatrix kPlacement = CMorvekMatrix::CreateTranslation(1, 2, 3);
const CMorvekMatrix kUniformization = CMorvekMatrix::CreateScalling(2, 2, 2);

// Placed at (1, 2, 3), with the uniformization matrix from 10009; no users.
ArchiveTokens TransformRecord(uint32_t version)
{
    ArchiveTokens tokens = EntityRecord(version, ENTITY_TRANSFORM, L"moved");
    Append(tokens, MatrixRecord(kPlacement));
    if (version >= 10009)
    {
        Append(tokens, MatrixRecord(kUniformization));
    }
    Append(tokens, {U(0), U(0)});
    return tokens;
}

// A photometric light of power 2: attenuations from 10023, the lower-hemisphere flag (set) from 10040.
ArchiveTokens LightRecord(uint32_t version)
{
    ArchiveTokens tokens = EntityRecord(version, ENTITY_LIGHT, L"lamp");
    Append(tokens, {S(L""), U(0), S(L"CMorvekBasicIESLight"), B(false)});
    for (int k = 0; k < 2 + 8; ++k)
    {
        Append(tokens, VertexRecord(0, 0, 0));
    }
    Append(tokens, {D(1), D(1), D(1), D(1), D(2)});
    if (version >= 10023)
    {
        Append(tokens, {D(1), D(0.5), D(0.25)});
    }
    Append(tokens, {S(L"lamp.ies"), D(3)});
    if (version >= 10040)
    {
        tokens.push_back(B(true));
    }
    return tokens;
}

// Centre (1.5, 1, 0) facing y; after 10067 the set flags and corner k at (k, 1, 0) facing z.
ArchiveTokens DecalObjectRecord(uint32_t version)
{
    ArchiveTokens tokens = ObjectRecord(version, ENTITY_DECAL_OBJECT);
    Append(tokens, VertexRecord(1.5, 1, 0));
    Append(tokens, VertexRecord(0, 1, 0));
    Append(tokens, VertexRecord(1, 0, 0));
    Append(tokens, VertexRecord(0, 1, 0));
    Append(tokens, {D(1), D(1), D(1), D(1), U(0), D(2.5), D(1), B(false)});
    if (version <= 10067)
    {
        return tokens;
    }
    tokens.push_back(B(true));
    for (int k = 0; k < 4; ++k)
    {
        Append(tokens, VertexRecord(k, 1, 0));
    }
    for (int k = 0; k < 4; ++k)
    {
        Append(tokens, VertexRecord(0, 0, 1));
    }
    Append(tokens, {B(true), B(true), B(true), B(true)});
    return tokens;
}

// Ten units away along z, looking at the origin with y up, a 30 degree perspective; from 10065 depth of field
// on. Before 10011 the camera held the vectors and window itself rather than a node record and projection.
ArchiveTokens CameraRecord(uint32_t version)
{
    const ArchiveTokens projection{D(-1), D(1), D(1), D(-1), D(1), D(30), U(CameraPerspective)};
    if (version < 10011)
    {
        ArchiveTokens tokens = EntityRecord(version, ENTITY_CAMERA, L"camera");
        Append(tokens, VertexRecord(0, 1, 0));
        Append(tokens, VertexRecord(0, 0, 10));
        Append(tokens, VertexRecord(0, 0, 0));
        Append(tokens, projection);
        return tokens;
    }
    ArchiveTokens tokens = NodeRecord(version, ENTITY_CAMERA);
    tokens.push_back(D(10));
    Append(tokens, projection);
    if (version >= 10065)
    {
        Append(tokens, {B(true), D(4), D(2.8)});
    }
    return tokens;
}

ArchiveTokens TextureRecord(const std::wstring& file)
{
    return {U(0), S(file), D(0), D(1), D(1)};
}

// Red; an unsigned after alpha up to 10053, the reflection (reflectivity 0.5) from 10053, the bump (strength
// 0.25) from 10054, the shader holder from 10017.
ArchiveTokens GeneralMaterialRecord(uint32_t version)
{
    ArchiveTokens tokens{D(0.2), D(0.2), D(0.2), D(1), D(1), D(0), D(0), D(1), D(0),
                         D(0),   D(0),   D(1),   D(0), D(0), D(0), D(1), D(1)};
    if (version <= 10053)
    {
        tokens.push_back(U(0));
    }
    Append(tokens, TextureRecord(L"diffuse.png"));
    if (version >= 10053)
    {
        Append(tokens, TextureRecord(L"reflection.png"));
        tokens.push_back(D(0.5));
    }
    if (version >= 10054)
    {
        Append(tokens, TextureRecord(L"bump.png"));
        tokens.push_back(D(0.25));
    }
    if (version >= 10017)
    {
        Append(tokens, {S(L""), S(L""), U(1)});
    }
    return tokens;
}

// What follows the present flag in the materials section for a material whose appearance is of the kind: the
// identifier, before 10029 the kind, then the record. Up to 10032 the material names its group "paints"; from
// 10029 the appearance is described, after its general approximation, its record left out when it is of a kind
// the library does not know (whose description then lists no field).
ArchiveTokens MaterialRecordOfKind(uint32_t version, const std::wstring& kind)
{
    const bool known = kind == L"CMorvekGeneralMaterial";
    ArchiveTokens tokens = IDRecord(ENTITY_MATERIAL);
    if (version < 10029)
    {
        Append(tokens, {S(kind), U(0)});
    }
    Append(tokens, EntityRecord(version, ENTITY_MATERIAL, L"paint"));
    if (version <= 10032)
    {
        tokens.push_back(S(L"paints"));
    }
    else
    {
        Append(tokens, NullIDRecord());
    }
    Append(tokens, {S(L""), U(0), B(false)});
    if (version >= 10029)
    {
        tokens.push_back(S(kind));
        Append(tokens, GeneralMaterialRecord(version));
        Append(tokens, {B(false), U(0)});
    }
    if (version < 10029 || known)
    {
        Append(tokens, GeneralMaterialRecord(version));
    }
    tokens.push_back(B(false));
    return tokens;
}

ArchiveTokens MaterialRecord(uint32_t version)
{
    return MaterialRecordOfKind(version, L"CMorvekGeneralMaterial");
}

ArchiveTokens UnknownMaterialRecord(uint32_t version)
{
    return MaterialRecordOfKind(version, L"NoSuchMaterialKind");
}

// An arrow with flag 1; from 10034 its points (the end at (0, 0, 2)), values and flag 2.
ArchiveTokens ArrowRecord(uint32_t version)
{
    ArchiveTokens tokens{B(false), B(false), D(1), D(1), D(1), D(1), B(true)};
    if (version >= 10034)
    {
        Append(tokens, VertexRecord(0, 0, 0));
        Append(tokens, VertexRecord(0, 0, 2));
        Append(tokens, {D(0.1), D(1), B(true)});
    }
    return tokens;
}

// A rectangle; from 10056 its vector (1, 2, 3) and values.
ArchiveTokens RectRecord(uint32_t version)
{
    ArchiveTokens tokens{B(false), B(false)};
    if (version >= 10056)
    {
        Append(tokens, VertexRecord(1, 2, 3));
        Append(tokens, {D(0.5), D(0.5)});
    }
    Append(tokens, {D(1), D(1), D(1), D(1), B(true)});
    return tokens;
}

// A helper of the node in slot 1: before 10030 an unsigned before the class and the shape's own record, from
// then on the shape described; the last flag (set) from 10068.
ArchiveTokens HelperRecord(uint32_t version, uint32_t index, const std::wstring& kind, const ArchiveTokens& shape)
{
    ArchiveTokens tokens{B(false), U(index)};
    Append(tokens, IDRecord(ENTITY_TRANSFORM_NODE));
    tokens.push_back(B(false));
    if (version < 10030)
    {
        tokens.push_back(U(0));
    }
    tokens.push_back(S(kind));
    if (version >= 10030)
    {
        Append(tokens, {B(false), U(0)});
    }
    Append(tokens, shape);
    if (version >= 10068)
    {
        tokens.push_back(B(true));
    }
    return tokens;
}

// A node with an arrow and a rectangle as helpers.
ArchiveTokens NodeWithHelpersRecord(uint32_t version)
{
    ArchiveTokens tokens = TransformNodeRecord(version);
    tokens.back() = U(2);
    Append(tokens, HelperRecord(version, 0, L"CMorvekHelperArrow", ArrowRecord(version)));
    Append(tokens, HelperRecord(version, 1, L"CMorvekHelperRect", RectRecord(version)));
    return tokens;
}

// A node with one behaviour of a type no factory makes: from 10030 its record is described and stepped over,
// before that it cannot be read past.
ArchiveTokens NodeWithUnknownBehaviourRecord(uint32_t version)
{
    ArchiveTokens tokens = TransformNodeRecord(version);
    // The behaviour and helper counts.
    tokens.resize(tokens.size() - 2);
    Append(tokens, {U(1), U(77)});
    Append(tokens, version < 10030 ? ArchiveTokens{U(0)} : ArchiveTokens{B(false), U(0)});
    tokens.push_back(U(0));
    return tokens;
}

using RecordMaker = std::function<ArchiveTokens(uint32_t version)>;

// A file of the version holding one document, whose tables hold the records made, each in slot 1, and only their
// defaults otherwise.
ArchiveTokens OlderFile(uint32_t version, const std::vector<std::pair<enumEntityType, RecordMaker>>& records)
{
    ArchiveTokens tokens{U(version), U(1), S(kStored), S(kStored)};
    if (version < 10021)
    {
        Append(tokens, {S(L"dropped"), S(L"dropped too")});
    }
    Append(tokens, {U(0), S(kStored), U(ENTITY_CAMERA), U(0), S(kStored), U(ENTITY_IMAGE)});
    for (const enumEntityType kind : kTablesInFileOrder)
    {
        const auto record =
            std::find_if(records.begin(), records.end(), [kind](const auto& r) { return r.first == kind; });
        if (record == records.end())
        {
            tokens.push_back(U(1));
            continue;
        }
        Append(tokens, {U(2), B(true)});
        Append(tokens, record->second(version));
    }
    for (unsigned k = 0; k < kReservedValues; ++k)
    {
        tokens.push_back(U(0));
    }
    Append(tokens, {U(0), S(kStored)});
    return tokens;
}

struct OlderFileCase
{
    const char* what;
    // The first version of the newer layout.
    uint32_t threshold;
    std::vector<std::pair<enumEntityType, RecordMaker>> records;
    // Checks the document read, whose file was of the newer layout or of the one before; reading the file whole
    // is checked for every case.
    std::function<void(CMorvekDocument& document, bool newer)> check;
    // The file of the older layout is refused instead.
    bool olderRefused = false;
};

template <class T> T* At(const CMorvekDocument& document, enumEntityType kind)
{
    auto* entity = dynamic_cast<T*>(document.EntityAt(kind, 1));
    EXPECT_NE(entity, nullptr);
    return entity;
}

const std::vector<OlderFileCase>& Cases()
{
    static const std::vector<OlderFileCase> cases = {
        {"an inline style's justification",
         10007,
         {{ENTITY_STRING_3D, StringRecord}},
         [](CMorvekDocument& document, bool newer)
         {
             // The inline style has become a style of the string's own.
             const CMorvekString3DInfo* style = At<CMorvekString3D>(document, ENTITY_STRING_3D)->String3DInfo();
             ASSERT_NE(style, nullptr);
             EXPECT_EQ(style->IsLeftJustified(), newer);
             EXPECT_EQ(style->AspectRatio(), 1.5);
         }},
        {"a font's faces and flags",
         10008,
         {{ENTITY_STRING_3D_INFO, StyleRecord}},
         [](CMorvekDocument& document, bool newer)
         { EXPECT_EQ(At<CMorvekString3DInfo>(document, ENTITY_STRING_3D_INFO)->Font().IsBold(), newer); }},
        {"a transform's uniformization",
         10009,
         {{ENTITY_TRANSFORM, TransformRecord}},
         [](CMorvekDocument& document, bool newer)
         {
             const auto* transform = At<CMorvekTransform>(document, ENTITY_TRANSFORM);
             EXPECT_EQ(transform->Matrix(), kPlacement);
             if (newer)
             {
                 EXPECT_EQ(transform->UniformizationMatrix(), kUniformization);
             }
         }},
        {"a string's style reference",
         10009,
         {{ENTITY_STRING_3D, StringRecord}, {ENTITY_STRING_3D_INFO, StyleRecord}},
         [](CMorvekDocument& document, bool newer)
         {
             const CMorvekString3DInfo* style = At<CMorvekString3D>(document, ENTITY_STRING_3D)->String3DInfo();
             ASSERT_NE(style, nullptr);
             EXPECT_EQ(style == document.String3DInfo(1), newer) << "older strings make a style of their own";
             EXPECT_EQ(style->AspectRatio(), 1.5);
         }},
        {"a font's size",
         10010,
         {{ENTITY_STRING_3D_INFO, StyleRecord}},
         [](CMorvekDocument& document, bool)
         { EXPECT_EQ(At<CMorvekString3DInfo>(document, ENTITY_STRING_3D_INFO)->Font().FontSize(), 2.0); }},
        {"a node's hidden non-renderable geometry", 10012, {{ENTITY_TRANSFORM_NODE, TransformNodeRecord}}, nullptr},
        {"a character's generation matrix",
         10015,
         {{ENTITY_CHAR_3D, CharacterRecord}},
         [](CMorvekDocument& document, bool newer) {
             EXPECT_EQ(At<CMorvekChar3D>(document, ENTITY_CHAR_3D)->GenerationMatrix(),
                       newer ? kGeneration : CMorvekMatrix());
         }},
        {"a style's strings",
         10015,
         {{ENTITY_STRING_3D, StringRecord}, {ENTITY_STRING_3D_INFO, StyleRecord}},
         [](CMorvekDocument& document, bool)
         {
             // Listed in the style's record, or by the fix-up of older files once the file is in.
             std::vector<CMorvekString3D*> strings;
             At<CMorvekString3DInfo>(document, ENTITY_STRING_3D_INFO)
                 ->ListStrings3DReferencingThisString3DInfo(strings, true);
             EXPECT_EQ(strings, std::vector<CMorvekString3D*>{At<CMorvekString3D>(document, ENTITY_STRING_3D)});
         }},
        {"a node's behaviours", 10016, {{ENTITY_TRANSFORM_NODE, TransformNodeRecord}}, nullptr},
        {"the document's two strings", 10021, {{ENTITY_TRANSFORM, TransformRecord}}, nullptr},
        {"an entity's properties record",
         10022,
         {{ENTITY_TRANSFORM, TransformRecord}},
         [](CMorvekDocument& document, bool)
         { EXPECT_EQ(std::wstring(At<CMorvekTransform>(document, ENTITY_TRANSFORM)->Name()), L"moved"); }},
        {"a light's attenuations",
         10023,
         {{ENTITY_LIGHT, LightRecord}},
         [](CMorvekDocument& document, bool newer)
         {
             const CMorvekBasicLight* light = At<CMorvekLight>(document, ENTITY_LIGHT)->BasicLight();
             ASSERT_NE(light, nullptr);
             if (newer)
             {
                 EXPECT_EQ(light->LinearAttenuation(), 0.5);
             }
         }},
        {"a node's helpers", 10026, {{ENTITY_TRANSFORM_NODE, TransformNodeRecord}}, nullptr},
        {"a node's non-renderable geometry",
         10031,
         {{ENTITY_TRANSFORM_NODE, TransformNodeRecord}},
         [](CMorvekDocument& document, bool newer)
         { EXPECT_EQ(At<CMorvekSceneNode>(document, ENTITY_TRANSFORM_NODE)->HasNonRenderableGeometry(), newer); }},
        {"a camera's node record and projection",
         10011,
         {{ENTITY_CAMERA, CameraRecord}},
         [](CMorvekDocument& document, bool)
         {
             const auto* camera = At<CMorvekCamera>(document, ENTITY_CAMERA);
             EXPECT_EQ(camera->FOV(), 30.0);
             EXPECT_EQ(camera->DistanceFromTarget(), 10.0);
         }},
        {"a camera's depth of field",
         10065,
         {{ENTITY_CAMERA, CameraRecord}},
         [](CMorvekDocument& document, bool newer)
         { EXPECT_EQ(At<CMorvekCamera>(document, ENTITY_CAMERA)->DOFEnabled(), newer); }},
        {"a material's shader holder", 10017, {{ENTITY_MATERIAL, MaterialRecord}}, nullptr},
        {"a material's described appearance",
         10029,
         {{ENTITY_MATERIAL, MaterialRecord}},
         [](CMorvekDocument& document, bool)
         {
             const CMorvekBasicGeneralMaterial* appearance =
                 At<CMorvekMaterial>(document, ENTITY_MATERIAL)->BasicMaterialAsGeneralMaterial();
             ASSERT_NE(appearance, nullptr);
             EXPECT_EQ(appearance->Diffuse().R(), 1.0);
         }},
        {"a material of a kind not made",
         10029,
         {{ENTITY_MATERIAL, UnknownMaterialRecord}},
         [](CMorvekDocument& document, bool)
         {
             // Its general approximation stands in for it.
             const CMorvekBasicGeneralMaterial* appearance =
                 At<CMorvekMaterial>(document, ENTITY_MATERIAL)->BasicMaterialAsGeneralMaterial();
             ASSERT_NE(appearance, nullptr);
             EXPECT_EQ(appearance->Diffuse().R(), 1.0);
         },
         true},
        {"a material's group by name",
         10033,
         {{ENTITY_MATERIAL, MaterialRecord}},
         [](CMorvekDocument& document, bool newer)
         {
             // Made once the file's own groups are in, so that their table keeps it.
             const CMorvekMaterialGroup* group = At<CMorvekMaterial>(document, ENTITY_MATERIAL)->Group();
             EXPECT_EQ(group == nullptr, newer);
             if (group != nullptr)
             {
                 EXPECT_EQ(std::wstring(group->Name()), L"paints");
                 EXPECT_EQ(document.EntityAt(ENTITY_MATERIAL_GROUP, group->ID().Index()), group);
             }
         }},
        {"a material's reflection",
         10053,
         {{ENTITY_MATERIAL, MaterialRecord}},
         [](CMorvekDocument& document, bool newer)
         {
             const CMorvekBasicGeneralMaterial* appearance =
                 At<CMorvekMaterial>(document, ENTITY_MATERIAL)->BasicMaterialAsGeneralMaterial();
             ASSERT_NE(appearance, nullptr);
             if (newer)
             {
                 EXPECT_EQ(appearance->Reflectivity(), 0.5);
             }
         }},
        {"a material's bump",
         10054,
         {{ENTITY_MATERIAL, MaterialRecord}},
         [](CMorvekDocument& document, bool newer)
         {
             const CMorvekBasicGeneralMaterial* appearance =
                 At<CMorvekMaterial>(document, ENTITY_MATERIAL)->BasicMaterialAsGeneralMaterial();
             ASSERT_NE(appearance, nullptr);
             if (newer)
             {
                 EXPECT_EQ(appearance->BumpStrength(), 0.25);
             }
         }},
        {"a helper's described shape", 10030, {{ENTITY_TRANSFORM_NODE, NodeWithHelpersRecord}}, nullptr},
        {"a behaviour of a type not made",
         10030,
         {{ENTITY_TRANSFORM_NODE, NodeWithUnknownBehaviourRecord}},
         [](CMorvekDocument& document, bool)
         {
             std::vector<CMorvekBehavior*> behaviours;
             At<CMorvekSceneNode>(document, ENTITY_TRANSFORM_NODE)->ListBehaviors(behaviours, true);
             EXPECT_TRUE(behaviours.empty());
         },
         true},
        {"an arrow's points",
         10034,
         {{ENTITY_TRANSFORM_NODE, NodeWithHelpersRecord}},
         [](CMorvekDocument& document, bool newer)
         {
             const auto* arrow = dynamic_cast<const CMorvekHelperArrow*>(
                 At<CMorvekSceneNode>(document, ENTITY_TRANSFORM_NODE)->Helper(0)->BasicHelper());
             ASSERT_NE(arrow, nullptr);
             if (newer)
             {
                 EXPECT_EQ(arrow->EndPoint().Z(), 2.0);
             }
         }},
        {"a rectangle's vector",
         10056,
         {{ENTITY_TRANSFORM_NODE, NodeWithHelpersRecord}},
         [](CMorvekDocument& document, bool newer)
         {
             const auto* rect = dynamic_cast<const CMorvekHelperRect*>(
                 At<CMorvekSceneNode>(document, ENTITY_TRANSFORM_NODE)->Helper(1)->BasicHelper());
             ASSERT_NE(rect, nullptr);
             EXPECT_EQ(rect->Vector().Y() == 2.0, newer);
         }},
        {"a helper's last flag",
         10068,
         {{ENTITY_TRANSFORM_NODE, NodeWithHelpersRecord}},
         [](CMorvekDocument& document, bool newer)
         {
             std::vector<CMorvekHelper*> helpers;
             At<CMorvekSceneNode>(document, ENTITY_TRANSFORM_NODE)->ListHelpers(helpers);
             ASSERT_EQ(helpers.size(), 2U);
             EXPECT_EQ(helpers[1]->LastFlag(), newer);
         }},
        {"a photometric light's lower hemisphere",
         10040,
         {{ENTITY_LIGHT, LightRecord}},
         [](CMorvekDocument& document, bool newer)
         {
             const auto* light =
                 dynamic_cast<const CMorvekBasicIESLight*>(At<CMorvekLight>(document, ENTITY_LIGHT)->BasicLight());
             ASSERT_NE(light, nullptr);
             EXPECT_EQ(light->IsLowerHemisphere(), newer);
         }},
        {"a decal object's corners",
         10068,
         {{ENTITY_DECAL_OBJECT, DecalObjectRecord}},
         [](CMorvekDocument& document, bool newer)
         {
             const auto* object = At<CMorvekDecalObject>(document, ENTITY_DECAL_OBJECT);
             EXPECT_EQ(object->CornerPoint(2).X(), newer ? 2.0 : 0.0);
             EXPECT_EQ(object->CornerPoint(-1).X(), 1.5);
         }},
    };
    return cases;
}

class OlderSceneFilesTest : public FreshContainerTest
{
protected:
    static void Read(const OlderFileCase& c, uint32_t version)
    {
        SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(version));
        Testing::TokenArchive archive(OlderFile(version, c.records));
        const bool read = Container()->ReadFromArchive(&archive);
        CMorvekDocument* document = Container()->At(Container()->ReplacedUUID(CMorvekUUID::FromText(kStored)));
        if (c.olderRefused && version < c.threshold)
        {
            EXPECT_FALSE(read);
            EXPECT_FALSE(CMorvekID::IsReadingMvkFile());
            return;
        }
        ASSERT_TRUE(read);
        EXPECT_TRUE(archive.AllRead()) << archive.ReadCount() << " of " << archive.Tokens().size();
        ASSERT_NE(document, nullptr);
        EXPECT_EQ(Container()->ActiveDocument(), document);
        if (c.check)
        {
            c.check(*document, version >= c.threshold);
        }
    }
};

TEST_F(OlderSceneFilesTest, EveryLayoutReadsOnBothSidesOfTheVersionThatChangedIt)
{
    for (const OlderFileCase& c : Cases())
    {
        for (const uint32_t version : {c.threshold - 1, c.threshold})
        {
            Read(c, version);
            Container()->Reset(true);
        }
    }
}

} // namespace
} // namespace Morvek
