/*
 * Checks which faces count as valid, how many of a face's corners contribute, and which offset
 * arrays are accepted. The first two are judged together, once for each row of a table of cases,
 * and the offsets have a test of their own.
 */
#include "geometry/MeshFaces.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using Morvek::Mesh::kNoVertex;

struct FaceCase
{
    const char* why;
    std::vector<std::uint32_t> corners;
    bool valid;
    // Independent of validity: two corners are invalid yet count 2. Only a fourth corner repeating
    // the third is left out, so {0, 1, 2, 2} gives 3 but {0, 1, 2, 1} gives 4.
    std::size_t contributing;
};

class MeshFacesValidity : public ::testing::TestWithParam<FaceCase>
{
};

// Five vertices exist; index 5 and kNoVertex name none.
const FaceCase kFaceCases[] = {
    {"triangle", {0, 1, 2}, true, 3},
    {"quad", {0, 1, 2, 3}, true, 4},
    {"quad in triangle form", {0, 1, 2, 2}, true, 3},
    {"pentagon", {0, 1, 2, 3, 4}, true, 5},
    {"two corners", {0, 1}, false, 2},
    {"no corners", {}, false, 0},
    {"triangle repeating a corner", {0, 0, 1}, false, 3},
    {"triangle closing on its start", {0, 1, 0}, false, 3},
    {"quad whose fourth corner repeats the first", {0, 1, 2, 0}, false, 4},
    {"quad whose fourth corner repeats the second", {0, 1, 2, 1}, false, 4},
    {"corner past the vertices", {0, 1, 5}, false, 3},
    {"corner naming no vertex", {kNoVertex, 1, 2}, false, 3},
    {"pentagon with a repeated neighbour", {0, 1, 2, 3, 3}, false, 5},
    {"pentagon closing on its start", {0, 1, 2, 3, 0}, false, 5},
};

TEST_P(MeshFacesValidity, JudgesFaceAndItsContributingCorners)
{
    const FaceCase& face = GetParam();
    EXPECT_EQ(Morvek::Mesh::IsValidFace(face.corners, 5), face.valid) << face.why;
    EXPECT_EQ(Morvek::Mesh::ContributingCornerCount(face.corners), face.contributing) << face.why;
}

INSTANTIATE_TEST_SUITE_P(MeshFaces, MeshFacesValidity, ::testing::ValuesIn(kFaceCases));

TEST(MeshFaces, OffsetsMustRiseAndStayWithinTheCorners)
{
    const std::vector<std::uint32_t> rising{0, 3, 3, 7};
    const std::vector<std::uint32_t> falling{0, 4, 3};
    const std::vector<std::uint32_t> none;
    // Equal neighbours pass, as 3, 3 is a face without corners. The last offset may equal the
    // corner count but not exceed it, so 7 fails against 6.
    EXPECT_TRUE(Morvek::Mesh::AreFaceOffsetsValid(rising, 7));
    EXPECT_FALSE(Morvek::Mesh::AreFaceOffsetsValid(rising, 6));
    EXPECT_FALSE(Morvek::Mesh::AreFaceOffsetsValid(falling, 4));
    EXPECT_TRUE(Morvek::Mesh::AreFaceOffsetsValid(none, 0));
    EXPECT_EQ(Morvek::Mesh::FaceCount(rising), 3u);
    // Four offsets bound three faces; an empty array must give 0, not wrap around below zero.
    EXPECT_EQ(Morvek::Mesh::FaceCount(none), 0u);
}

} // namespace
