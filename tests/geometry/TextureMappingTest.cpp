#include "geometry/TextureMapping.h"

#include "geometry/CMorvekONTextureMapping.h"
#include "geometry/MappingFrame.h"
#include "geometry/MappingLanes.h"
#include "geometry/MeshTransform.h"
#include "geometry/MorvekFloatConversion.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <random>
#include <span>
#include <string>
#include <vector>

namespace
{

using Morvek::CMorvekONTextureMapping;
using Morvek::CMorvekPoint3;
using Morvek::CMorvekXform;
using Morvek::ToNearestFloat;
using Morvek::Mesh::Float2;
using Morvek::Mesh::Float3;
using Morvek::Mesh::MappingFrame;
using Morvek::Mesh::MappingLanes;
using Morvek::Mesh::MeshTransform;
using Morvek::Mesh::TextureMapping;

constexpr float kTolerance = 1e-6f;

struct Evaluated
{
    std::vector<Float2> coordinates;
    std::vector<std::uint8_t> sides;
};

Evaluated Evaluate(const TextureMapping& mapping, const std::vector<Float3>& positions,
                   const std::vector<Float3>& normals = {}, const MeshTransform& transform = MeshTransform())
{
    Evaluated result{std::vector<Float2>(positions.size()), std::vector<std::uint8_t>(positions.size(), 0)};
    mapping.Evaluate(result.coordinates, result.sides, positions, normals, transform);
    return result;
}

Float2 EvaluateOne(const TextureMapping& mapping, const Float3& position, const Float3& normal = {})
{
    return Evaluate(mapping, {position}, {normal}).coordinates[0];
}

void ExpectNear(const Float2& actual, double u, double v)
{
    EXPECT_NEAR(actual.u, u, kTolerance);
    EXPECT_NEAR(actual.v, v, kTolerance);
}

Float3 AtAngle(double degrees, float radius, float z)
{
    const double radians = degrees * std::numbers::pi / 180.0;
    return {float(radius * std::cos(radians)), float(radius * std::sin(radians)), z};
}

TEST(MappingFrame, OrthonormalizesAndRefusesWhatMakesNoPlane)
{
    MappingFrame frame;
    ASSERT_TRUE(frame.Set({1, 2, 3}, {2, 0, 0}, {1, 1, 0}));
    EXPECT_EQ(frame.x_axis, (CMorvekPoint3{1, 0, 0}));
    EXPECT_EQ(frame.y_axis, (CMorvekPoint3{0, 1, 0}));
    EXPECT_EQ(frame.z_axis, (CMorvekPoint3{0, 0, 1}));

    const double infinity = std::numeric_limits<double>::infinity();
    const struct
    {
        CMorvekPoint3 origin, x, y;
    } refused[] = {
        {{0, 0, 0}, {1, 0, 0}, {3, 0, 0}},         // Y parallel to X
        {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}},         // no Y
        {{0, 0, 0}, {0, 0, 0}, {0, 1, 0}},         // no X
        {{-infinity, 0, 0}, {1, 0, 0}, {0, 1, 0}}, // the centre of an empty box
    };
    for (const auto& input : refused)
    {
        EXPECT_FALSE(frame.Set(input.origin, input.x, input.y));
        EXPECT_EQ(frame.origin, (CMorvekPoint3{1, 2, 3})) << "the frame stays as it was";
    }
}

TEST(TextureMapping, DefaultMapsRawCoordinatesOnSideOne)
{
    const TextureMapping mapping;
    const Evaluated result = Evaluate(mapping, {{0, 0, 5}, {1, -1, 0}}, {{0, 0, 1}, {1, 0, 0}});
    ExpectNear(result.coordinates[0], 0.5, 0.5);
    ExpectNear(result.coordinates[1], 1.0, 0.0);
    EXPECT_EQ(result.sides, (std::vector<std::uint8_t>{1, 1}));
}

TEST(TextureMapping, PlaneSpansItsBoxAlongTheFrame)
{
    MappingFrame frame;
    ASSERT_TRUE(frame.Set({10, 0, 0}, {0, 1, 0}, {0, 0, 1}));
    TextureMapping mapping;
    // Width 2 along +Y, height 4 along +Z; a zero depth counts as 2.
    mapping.SetPlaneMapping(frame, {-1, 1}, {-2, 2}, {0, 0});
    ExpectNear(EvaluateOne(mapping, {10, 1, 2}), 1.0, 1.0);
    ExpectNear(EvaluateOne(mapping, {10, -1, -2}), 0.0, 0.0);
    ExpectNear(EvaluateOne(mapping, {99, 0, 0}), 0.5, 0.5);
    EXPECT_EQ(mapping.MapPoint({11, 0, 0}).z, 1.0);
}

TEST(TextureMapping, CylinderWrapsCounterClockwiseFromPlusX)
{
    TextureMapping mapping;
    ASSERT_TRUE(mapping.SetCylinderMapping({0, 0, 2}, 1.0, 4.0, false));
    const struct
    {
        double degrees;
        float z;
        double u, v;
    } cases[] = {
        {0, 2, 0.0, 0.5},    {90, 3, 0.25, 0.75}, {180, 0, 0.5, 0.0},
        {270, 4, 0.75, 1.0}, {342, 2, 0.95, 0.5}, {-0.000001, 6, 1.0 - 0.000001 / 360, 1.5},
    };
    for (const auto& c : cases)
    {
        ExpectNear(EvaluateOne(mapping, AtAngle(c.degrees, 0.5f, c.z)), c.u, c.v);
    }
    // A point on the axis has no angle.
    ExpectNear(EvaluateOne(mapping, {0, 0, 2}), 0.0, 0.5);
}

TEST(TextureMapping, CappedCylinderMapsItsEndsOntoCaps)
{
    TextureMapping mapping;
    ASSERT_TRUE(mapping.SetCylinderMapping({0, 0, 0}, 2.0, 2.0, true));
    // Beyond the top, planar; beyond the bottom with x mirrored; outside the radius pulled onto the rim.
    ExpectNear(EvaluateOne(mapping, {1, 0, 3}), 0.75, 0.5);
    ExpectNear(EvaluateOne(mapping, {1, 0, -3}), 0.25, 0.5);
    ExpectNear(EvaluateOne(mapping, {0, 8, 9}), 0.5, 1.0);
    // Near an end a face along the axis goes to the cap; one across it stays on the wall.
    ExpectNear(EvaluateOne(mapping, {0, 1, 1}, {0, 0, 1}), 0.5, 0.75);
    ExpectNear(EvaluateOne(mapping, {0, 1, 1}, {0, 1, 0}), 0.25, 1.0);
    // Beyond an end but further out than high, the wall, clamped to the cylinder's height.
    ExpectNear(Evaluate(mapping, {{0, 4, 1.5f}}).coordinates[0], 0.25, 1.0);
}

TEST(TextureMapping, SphereGivesLongitudeAndLatitude)
{
    TextureMapping mapping;
    ASSERT_TRUE(mapping.SetSphereMapping({0, 0, 1}, 3.0));
    ExpectNear(EvaluateOne(mapping, {0, 0, 5}), 0.0, 1.0);
    ExpectNear(EvaluateOne(mapping, {0, 0, -5}), 0.0, 0.0);
    ExpectNear(EvaluateOne(mapping, {0, 2, 1}), 0.25, 0.5);
    ExpectNear(EvaluateOne(mapping, {-1, 0, 2}), 0.5, 0.75);
    ExpectNear(EvaluateOne(mapping, {0, 0, 1}), 0.0, 0.5);
}

TEST(TextureMapping, BoxSidesComeFromTheNormalElseThePosition)
{
    MappingFrame frame;
    TextureMapping capped;
    capped.SetBoxMapping(frame, {-1, 1}, {-1, 1}, {-1, 1}, true);
    TextureMapping uncapped;
    uncapped.SetBoxMapping(frame, {-1, 1}, {-1, 1}, {-1, 1}, false);
    const struct
    {
        const TextureMapping& mapping;
        Float3 position, normal;
        int side;
        double u, v;
    } cases[] = {
        {capped, {1, 0.5f, 0.2f}, {0, 0, 0}, 2, 0.75, 0.6},
        {capped, {-1, 0.5f, 0.2f}, {0, 0, 0}, 1, 0.25, 0.6},
        {capped, {0.2f, 1, 0.4f}, {0, 0, 0}, 4, 0.4, 0.7},
        {capped, {0.2f, -1, 0.4f}, {0, 0, 0}, 3, 0.6, 0.7},
        {capped, {0.2f, 0.4f, -1}, {0, 0, 0}, 5, 0.4, 0.7},
        {capped, {0.2f, 0.4f, 1}, {0, 0, 0}, 6, 0.6, 0.7},
        // The normal overrides the position; it is judged in the box's proportions.
        {capped, {1, 0.5f, 0.2f}, {0, 0, -1}, 5, 0.0, 0.75},
        {capped, {1, 0.5f, 0.2f}, {0, -0.1f, 0}, 3, 1.0, 0.6},
        // Uncapped, the ends are no sides: a vertex there falls to x or y by position or normal.
        {uncapped, {0.2f, 0.4f, 1}, {0, 0, 0}, 4, 0.4, 1.0},
        {uncapped, {0.2f, 0.4f, 1}, {0, 0, 1}, 4, 0.4, 1.0},
        {uncapped, {0.2f, 0.4f, 1}, {-1, 0, 1}, 1, 0.3, 1.0},
    };
    for (const auto& c : cases)
    {
        const Evaluated result = Evaluate(c.mapping, {c.position}, {c.normal});
        EXPECT_EQ(result.sides[0], c.side);
        ExpectNear(result.coordinates[0], c.u, c.v);
    }
}

TEST(TextureMapping, BoxNormalsAreJudgedInItsProportions)
{
    MappingFrame frame;
    TextureMapping mapping;
    // A box ten times deeper than wide: a normal of 45 degrees between x and z counts as along z.
    mapping.SetBoxMapping(frame, {-1, 1}, {-1, 1}, {-10, 10}, true);
    EXPECT_EQ(Evaluate(mapping, {{1, 0, 0}}, {{1, 0, 1}}).sides[0], 6);
}

TEST(TextureMapping, SurfaceParametersGiveZero)
{
    TextureMapping mapping;
    mapping.SetSurfaceParameterMapping();
    const Evaluated result = Evaluate(mapping, {{3, 4, 5}, {-1, 0, 2}});
    for (const Float2& uv : result.coordinates)
    {
        EXPECT_EQ(uv, (Float2{0, 0}));
    }
}

TEST(TextureMapping, MeshTransformMovesPositionsAndNormals)
{
    TextureMapping mapping;
    ASSERT_TRUE(mapping.SetCylinderMapping({0, 0, 0}, 1.0, 2.0, true));
    // A quarter turn about Z, then up by 0.5: +X lands on +Y.
    CMorvekXform xform = CMorvekXform::Rotation(std::numbers::pi / 2, {0, 0, 1});
    xform.m[2][3] = 0.5;
    const MeshTransform turned(xform);
    ExpectNear(Evaluate(mapping, {{1, 0, 0}}, {}, turned).coordinates[0], 0.25, 0.75);
    // Normals move by the inverse transpose: a scale that flattens z keeps a face along the axis on the cap.
    CMorvekXform flatten;
    flatten.m[0][0] = 4;
    flatten.m[1][1] = 4;
    ExpectNear(Evaluate(mapping, {{0.1f, 0, 0.9f}}, {{0.5f, 0, 0.6f}}, MeshTransform(flatten)).coordinates[0], 0.7,
               0.5);
    // A bottom row divides: w = 2 halves the position.
    CMorvekXform projective;
    projective.m[3][3] = 2;
    ExpectNear(Evaluate(mapping, {{0, 2, 0}}, {}, MeshTransform(projective)).coordinates[0], 0.25, 0.5);
}

TEST(TextureMapping, AnglesMatchTheStandardLibraryInSinglePrecision)
{
    TextureMapping mapping;
    ASSERT_TRUE(mapping.SetCylinderMapping({0, 0, 0}, 1.0, 2.0, false));
    std::vector<Float3> positions;
    for (int k = 0; k < 20000; ++k)
    {
        // Every octant, and ratios near the reduction boundary and near 0 and 1.
        const double angle = (k - 10000) * 0.000317;
        positions.push_back({float(std::cos(angle) * (1 + k % 7)), float(std::sin(angle) * (1 + k % 7)), 0});
    }
    const Evaluated result = Evaluate(mapping, positions);
    for (std::size_t k = 0; k < positions.size(); ++k)
    {
        double u = std::atan2(double(positions[k].y), double(positions[k].x)) / (2 * std::numbers::pi);
        u = u < 0 ? u + 1 : u;
        EXPECT_EQ(result.coordinates[k].u, float(u)) << "at " << k;
    }
}

// The float's bits, so that NaNs and signed zeros compare exactly.
std::uint32_t Bits(float value)
{
    return std::bit_cast<std::uint32_t>(value);
}

// Evaluated on lanes of the width, a run at once or a vertex at a time: for the latter every lane holds the same
// vertex and each is read and written alone.
Evaluated EvaluateOnLanes(const TextureMapping& mapping, std::size_t width, const std::vector<Float3>& positions,
                          const std::vector<Float3>& normals)
{
    Evaluated result{std::vector<Float2>(positions.size()), std::vector<std::uint8_t>(positions.size(), 0)};
    MappingLanes::Evaluate(mapping, width, result.coordinates, result.sides, positions, normals, MeshTransform());
    return result;
}

Evaluated EvaluateEach(const TextureMapping& mapping, std::size_t width, const std::vector<Float3>& positions,
                       const std::vector<Float3>& normals)
{
    Evaluated result{std::vector<Float2>(positions.size()), std::vector<std::uint8_t>(positions.size(), 0)};
    for (std::size_t i = 0; i < positions.size(); ++i)
    {
        MappingLanes::Evaluate(mapping, width, std::span(result.coordinates).subspan(i, 1),
                               std::span(result.sides).subspan(i, 1), std::span(positions).subspan(i, 1),
                               std::span(normals).subspan(i, 1), MeshTransform());
    }
    return result;
}

// Each lane width the mappings run on, where the processor has it, and a vertex at a time (width 1): the widths give
// the same bits, so a fault in one of them shows against the others and against the single-vertex forms, whichever
// width the machine at hand takes.
class MappingOnLanes : public testing::TestWithParam<std::size_t>
{
protected:
    void SetUp() override
    {
        if (!MappingLanes::Supports(GetParam()))
        {
            GTEST_SKIP() << "the processor runs no " << GetParam() << " lanes";
        }
        // Mostly ordinary values, with infinities, NaNs of both signs, signed zeros, subnormals and zero normals
        // mixed in; boxes so thin that the mapped values leave the float range. The count is odd, so that runs end
        // partly filled.
        const float infinity = std::numeric_limits<float>::infinity();
        const float nan = std::numeric_limits<float>::quiet_NaN();
        const float specials[] = {0.0f, -0.0f, infinity, -infinity, nan, -nan, 1e30f, -3e38f, 1e-40f, 0.5f};
        std::mt19937 random(7);
        std::uniform_real_distribution<float> component(-2.0f, 2.0f);
        positions.resize(1001);
        normals.resize(positions.size());
        for (std::size_t i = 0; i < positions.size(); ++i)
        {
            positions[i] = {component(random), component(random), component(random)};
            normals[i] = {component(random), component(random), component(random)};
            if (i % 5 == 0)
            {
                (&positions[i].x)[random() % 3] = specials[random() % std::size(specials)];
                (&normals[i].x)[random() % 3] = specials[random() % std::size(specials)];
            }
            if (i % 11 == 0)
            {
                normals[i] = {};
            }
        }
        MappingFrame frame;
        ASSERT_TRUE(frame.Set({0.5, -1, 2}, {1, 1, 0}, {0, 1, 3}));
        boxes.resize(4);
        boxes[0].SetBoxMapping(frame, {-1, 3}, {-2, 2}, {-1, 1}, true);
        boxes[1].SetBoxMapping(frame, {-1, 3}, {-2, 2}, {-1, 1}, false);
        boxes[2].SetBoxMapping(MappingFrame(), {-1e-30, 1e-30}, {-1, 1}, {-2, 3}, false);
        boxes[3].SetBoxMapping(MappingFrame(), {-1, 1}, {-1e-36, 1e-36}, {-1e-30, 1e-30}, true);
        ASSERT_TRUE(cylinder.SetCylinderMapping({0.5, 0, -1}, 1.5, 3.0, false));
        ASSERT_TRUE(sphere.SetSphereMapping({0, 0.25, 0}, 1e-38));
    }

    std::vector<Float3> positions;
    std::vector<Float3> normals;
    std::vector<CMorvekONTextureMapping> boxes;
    TextureMapping cylinder;
    TextureMapping sphere;
};

TEST_P(MappingOnLanes, RunsOfVerticesGiveTheBitsOfSingleVertices)
{
    // Besides its own, the single vertices a vertex at a time, which every processor runs.
    const std::size_t narrowest = MappingLanes::kWidths[std::size(MappingLanes::kWidths) - 1];
    std::vector<const TextureMapping*> mappings = {&cylinder, &sphere};
    for (const CMorvekONTextureMapping& box : boxes)
    {
        mappings.push_back(&box);
    }
    for (std::size_t m = 0; m < mappings.size(); ++m)
    {
        const Evaluated run = EvaluateOnLanes(*mappings[m], GetParam(), positions, normals);
        for (const std::size_t width : {GetParam(), narrowest})
        {
            const Evaluated each = EvaluateEach(*mappings[m], width, positions, normals);
            for (std::size_t i = 0; i < positions.size(); ++i)
            {
                ASSERT_EQ(Bits(run.coordinates[i].u), Bits(each.coordinates[i].u))
                    << "mapping " << m << " at " << i << " against " << width << " lanes";
                ASSERT_EQ(Bits(run.coordinates[i].v), Bits(each.coordinates[i].v))
                    << "mapping " << m << " at " << i << " against " << width << " lanes";
                ASSERT_EQ(run.sides[i], each.sides[i]) << "mapping " << m << " at " << i;
            }
        }
    }
}

TEST_P(MappingOnLanes, GivesTheBitsOfTheScalarCode)
{
    // A box's coordinates are those of its side, as the single-vertex evaluation of a side gives them, rounded to
    // float.
    for (const CMorvekONTextureMapping& box : boxes)
    {
        const Evaluated run = EvaluateOnLanes(box, GetParam(), positions, normals);
        for (std::size_t i = 0; i < positions.size(); ++i)
        {
            CMorvekPoint3 uv;
            box.EvaluateBoxSide({positions[i].x, positions[i].y, positions[i].z}, {}, uv, run.sides[i]);
            ASSERT_EQ(Bits(run.coordinates[i].u), Bits(ToNearestFloat(uv.x))) << "at " << i;
            ASSERT_EQ(Bits(run.coordinates[i].v), Bits(ToNearestFloat(uv.y))) << "at " << i;
        }
    }
    // Within its height and without normals, a capped cylinder maps onto its wall as the uncapped one does, but a
    // vertex at a time without lanes; a NaN height takes no cap either.
    TextureMapping capped;
    ASSERT_TRUE(capped.SetCylinderMapping({0.5, 0, -1}, 1.5, 3.0, true));
    const Evaluated wall = EvaluateOnLanes(cylinder, GetParam(), positions, {});
    const Evaluated scalar = EvaluateOnLanes(capped, GetParam(), positions, {});
    std::size_t compared = 0;
    for (std::size_t i = 0; i < positions.size(); ++i)
    {
        const double height = cylinder.MapPoint({positions[i].x, positions[i].y, positions[i].z}).z;
        if (std::fabs(height) <= 1.0 || std::isnan(height))
        {
            ++compared;
            ASSERT_EQ(Bits(wall.coordinates[i].u), Bits(scalar.coordinates[i].u)) << "at " << i;
            ASSERT_EQ(Bits(wall.coordinates[i].v), Bits(scalar.coordinates[i].v)) << "at " << i;
        }
    }
    EXPECT_GT(compared, positions.size() / 2);
}

INSTANTIATE_TEST_SUITE_P(TextureMapping, MappingOnLanes, testing::ValuesIn(MappingLanes::kWidths),
                         [](const testing::TestParamInfo<std::size_t>& info)
                         { return std::to_string(info.param) + "Lanes"; });

} // namespace
