/*
 * Tests the B-spline scene node with the curve evaluator replaced by a spy, so the expected values
 * come from sample tables the tests choose and not from real curve mathematics. The fixture
 * installs the spy before a test makes a spline; setting two or more control points then calls it
 * at once, and later evaluations look up and blend what it left in the tables. A filler must
 * therefore be in place before the spline is built. The remaining tests cover the control polygon,
 * the archive record, copies, bounding boxes and plane distances, which work on the control points
 * themselves.
 */
#include "scenegraph/CMorvekBSpline.h"

#include "SceneGraphTest.h"
#include "geometry/CMorvekBSplineEvaluater.h"
#include "support/TokenArchive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace Morvek
{
namespace
{

using Testing::ArchiveTokens;
using Testing::B;
using Testing::D;
using Testing::U;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// An evaluator of the library's caller that records its calls and fills each table with the samples a test
// gives; without a filler it marks the tables apart: sample i of table t is (t, i, 0).
class SpyEvaluater final : public CMorvekBSplineEvaluater
{
public:
    // One recorded request. The spline pointer is only compared, to tell which curve asked; the
    // spy does not own it.
    struct Call
    {
        CMorvekBSpline* spline;
        int sample_count;
        bool flag;
    };

    void Evaluate(CMorvekBSpline* spline, std::vector<CMorvek3DVertex>& points,
                  std::vector<CMorvek3DVertex>& derivatives, std::vector<CMorvek3DVertex>& centers,
                  std::vector<CMorvek3DVertex>& normals, int sample_count, bool flag) override
    {
        calls.push_back({spline, sample_count, flag});
        // The position in this array is the table number a filler receives: 0 points, 1
        // derivatives, 2 centres of curvature, 3 normals.
        std::vector<CMorvek3DVertex>* tables[] = {&points, &derivatives, &centers, &normals};
        for (int t = 0; t < 4; ++t)
        {
            if (fill)
            {
                // The filler gets the caller's own vector and may assign or append; the spy clears
                // nothing beforehand.
                fill(t, *tables[t]);
                continue;
            }
            // Both ends are included, so a sample count of 60 gives 61 entries and the sample for
            // parameter 1 is (t, 60, 0).
            for (int i = 0; i <= sample_count; ++i)
            {
                tables[t]->emplace_back(t, i, 0);
            }
        }
    }

    // Calls add up over the whole test, including those made while building splines, so tests
    // compare against an earlier size instead of expecting zero.
    std::vector<Call> calls;
    // Empty by default, which selects the marked tables. A filler runs once per table, four times
    // for each call.
    std::function<void(int table, std::vector<CMorvek3DVertex>& samples)> fill;
};

CMorvekNormal ControlPoint(double x, double y, double z, double dx = 0, double dy = 0, double dz = 1)
{
    return CMorvekNormal(CMorvek3DVertex(x, y, z), CMorvek3DVertex(dx, dy, dz));
}

class CMorvekBSplineTest : public SceneGraphTest
{
protected:
    void SetUp() override
    {
        SceneGraphTest::SetUp();
        // The instance is a plain pointer to a fixture member, so it has to be set before any
        // spline in the test samples itself.
        CMorvekBSplineEvaluater::SetInstance(&m_evaluater);
    }

    void TearDown() override
    {
        // The spy dies with the fixture, so the global pointer is taken back here; left in place,
        // it would dangle into the next test.
        CMorvekBSplineEvaluater::SetInstance(nullptr);
        SceneGraphTest::TearDown();
    }

    // Builds a curve in the test document. With two or more points the evaluator is called before
    // this returns, so SampleAs or a custom filler must come first.
    CMorvekBSpline* Spline(const std::vector<CMorvekNormal>& points) const
    {
        CMorvekBSpline* spline = CMorvekBSpline::Create(m_document);
        spline->SetControlPoints(points);
        return spline;
    }

    // The evaluator fills every table with these samples.
    void SampleAs(const std::vector<CMorvek3DVertex>& samples)
    {
        // The samples are captured by value because the filler outlives the argument, and each
        // table gets its own copy.
        m_evaluater.fill = [samples](int, std::vector<CMorvek3DVertex>& table) { table = samples; };
    }

    // Compares without tolerance, for results that must be a stored sample or exact arithmetic; a
    // NaN coordinate fails, since NaN equals nothing.
    static void ExpectEqual(const CMorvek3DVertex& actual, const CMorvek3DVertex& expected)
    {
        EXPECT_EQ(actual.X(), expected.X());
        EXPECT_EQ(actual.Y(), expected.Y());
        EXPECT_EQ(actual.Z(), expected.Z());
    }

    SpyEvaluater m_evaluater;
};

TEST_F(CMorvekBSplineTest, IsMadeEmptyAndOpen)
{
    CMorvekBSpline* spline = CMorvekBSpline::Create(m_document);
    ASSERT_NE(spline, nullptr);
    // The first B-spline of the document takes slot 1, the same number that ends its default name.
    EXPECT_EQ(m_document->BSplines(1), spline);
    EXPECT_EQ(spline->EntityType(), ENTITY_BSPLINE);
    EXPECT_EQ(spline->Name(), CMorvekString(L"BSPLINE~1"));
    EXPECT_EQ(spline->ControlPointsCount(), 0u);
    EXPECT_FALSE(spline->IsClosed());
    EXPECT_EQ(spline->DataMembersCount(), 2);
    CMorvekString name;
    spline->DataMember(1, nullptr, &name, false);
    EXPECT_EQ(name, CMorvekString(L"Hide Geometry"));
    EXPECT_TRUE(m_evaluater.calls.empty());
}

TEST_F(CMorvekBSplineTest, SamplesThirtyTimesPerSpanOnEveryChange)
{
    CMorvekBSpline* spline = Spline({ControlPoint(0, 0, 0), ControlPoint(1, 0, 0), ControlPoint(2, 0, 0)});
    ASSERT_EQ(m_evaluater.calls.size(), 1u);
    EXPECT_EQ(m_evaluater.calls[0].spline, spline);
    // Three control points have two spans, and 2 * 30 = 60.
    EXPECT_EQ(m_evaluater.calls[0].sample_count, 60);
    EXPECT_TRUE(m_evaluater.calls[0].flag);
    // The tables in order: points, derivatives, centres of curvature, normals.
    ExpectEqual(spline->Evaluate(1, true), CMorvek3DVertex(0, 60, 0));
    ExpectEqual(spline->EvaluateDerivative(1, true), CMorvek3DVertex(1, 60, 0));
    ExpectEqual(spline->EvaluateCenterOfCurvatureVector(1, true), CMorvek3DVertex(2, 60, 0));
    ExpectEqual(spline->EvaluateNormal(1, true), CMorvek3DVertex(3, 60, 0));
    EXPECT_EQ(m_evaluater.calls.size(), 1u) << "valid samples are not made again";

    // An index equal to the count is one past the last point: the call is ignored, nothing is
    // appended and no new sampling follows.
    spline->SetControlPointAt(spline->ControlPointsCount(), ControlPoint(9, 9, 9));
    EXPECT_EQ(m_evaluater.calls.size(), 1u);
    EXPECT_EQ(spline->ControlPointAt(spline->ControlPointsCount()), nullptr);
    spline->SetControlPointAt(1, ControlPoint(1, 5, 0, 1, 0, 0));
    EXPECT_EQ(m_evaluater.calls.size(), 2u);
    EXPECT_EQ(*spline->ControlPointAt(1), ControlPoint(1, 5, 0, 1, 0, 0));
    // Closing the curve changes its shape, so it samples again just as a moved control point does.
    spline->SetClosed(true);
    EXPECT_TRUE(spline->IsClosed());
    EXPECT_EQ(m_evaluater.calls.size(), 3u);
    std::vector<CMorvekNormal> listed{ControlPoint(7, 7, 7)};
    spline->ListControlPoints(listed);
    EXPECT_EQ(listed.size(), 3u) << "replaced, not appended";

    // Below two control points the evaluator is not asked, and there is nothing to blend.
    for (const std::vector<CMorvekNormal>& few :
         {std::vector<CMorvekNormal>{ControlPoint(1, 2, 3)}, std::vector<CMorvekNormal>{}})
    {
        spline->SetControlPoints(few);
        EXPECT_EQ(m_evaluater.calls.size(), 3u);
        ExpectEqual(spline->Evaluate(0.5, false), CMorvek3DVertex(0, 0, 0));
    }
    // Made, the samples wait for the first evaluation.
    CMorvekBSpline* made = CMorvekBSpline::Create(m_document);
    made->Evaluate(0.5, true);
    EXPECT_EQ(m_evaluater.calls.size(), 3u) << "no control points";
}

struct BlendCase
{
    const char* what;
    double u;
    // The expected sample position, which may lie between two samples.
    double sample;
};

// Three control points give 60 steps, so the expected position is u * 60, held to 0..60. For 0.5 +
// 1/120 that is 30 + 0.5 = 30.5, halfway between samples 30 and 31. NaN fails every ordered
// comparison and has to end at the start.
constexpr BlendCase kBlendCases[] = {
    {"start", 0, 0},
    {"end", 1, 60},
    {"middle, exactly", 0.5, 30},
    {"between two samples", 0.5 + 1.0 / 120, 30.5},
    {"below the start", -0.25, 0},
    {"past the end", 1.5, 60},
    {"NaN", kNaN, 0},
    {"minus infinity", -kInfinity, 0},
    {"plus infinity", kInfinity, 60},
};

class CMorvekBSplineBlendTest : public CMorvekBSplineTest, public ::testing::WithParamInterface<BlendCase>
{
};

TEST_P(CMorvekBSplineBlendTest, BlendsNeighbouringSamples)
{
    const BlendCase& blend = GetParam();
    // 61 samples of x = i, y = i * i: a blend is seen in y, exactness in x.
    std::vector<CMorvek3DVertex> samples;
    for (int i = 0; i <= 60; ++i)
    {
        samples.emplace_back(i, i * i, 0);
    }
    // Set before the spline is made, because making it already takes the samples.
    SampleAs(samples);
    CMorvekBSpline* spline = Spline({ControlPoint(0, 0, 0), ControlPoint(1, 0, 0), ControlPoint(2, 0, 0)});
    const CMorvek3DVertex point = spline->Evaluate(blend.u, true);
    // A whole position must return the stored sample bit for bit; only a position between two
    // samples is allowed rounding error.
    if (blend.sample == std::floor(blend.sample))
    {
        ExpectEqual(point, samples[static_cast<std::size_t>(blend.sample)]);
    }
    else
    {
        EXPECT_NEAR(point.X(), blend.sample, 1e-9) << blend.what;
        // A linear blend of 900 and 961 gives 930.5, while the parabola itself has 930.25 at 30.5,
        // so the tolerance tells the two apart.
        EXPECT_NEAR(point.Y(), (30 * 30 + 31 * 31) / 2.0, 1e-9) << blend.what;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CMorvekBSplineBlendTest, ::testing::ValuesIn(kBlendCases));

TEST_F(CMorvekBSplineTest, AnEvaluatorThatMakesOneSampleGivesIt)
{
    SampleAs({CMorvek3DVertex(4, 5, 6)});
    CMorvekBSpline* spline = Spline({ControlPoint(0, 0, 0), ControlPoint(1, 0, 0)});
    // With a single sample there is no neighbour to blend with and no length to travel, so each u
    // gives that sample, whether read as a parameter or as a fraction.
    for (const double u : {0.0, 0.5, 1.0, kNaN})
    {
        ExpectEqual(spline->Evaluate(u, true), CMorvek3DVertex(4, 5, 6));
        ExpectEqual(spline->EvaluateNormal(u, false), CMorvek3DVertex(4, 5, 6));
    }
}

struct FractionCase
{
    const char* what;
    std::vector<CMorvek3DVertex> points;
    double fraction;
    // The curve parameter that the travelled fraction should turn into, from 0 to 1.
    double parameter;
};

class CMorvekBSplineFractionTest : public CMorvekBSplineTest, public ::testing::WithParamInterface<FractionCase>
{
};

TEST_P(CMorvekBSplineFractionTest, TurnsATravelledFractionIntoAParameter)
{
    const FractionCase& fraction = GetParam();
    // The points give the lengths; the derivatives (0, 0, 0), (1, 0, 0), (2, 0, 0) show the parameter as 2u.
    m_evaluater.fill = [&fraction](int table, std::vector<CMorvek3DVertex>& samples)
    {
        if (table == 0)
        {
            samples = fraction.points;
            return;
        }
        for (int i = 0; i < 3; ++i)
        {
            samples.emplace_back(i, 0, 0);
        }
    };
    // Two control points ask for 30 steps but the filler leaves three samples, so the lookup has
    // to go by the size of the table: sample 1 sits at parameter 0.5.
    CMorvekBSpline* spline = Spline({ControlPoint(0, 0, 0), ControlPoint(1, 0, 0)});
    // False as the second argument makes the number a share of the travelled length. On the uneven
    // curve 0.625 lies halfway between the lengths 0.25 and 1, so between samples 1 and 2; the
    // derivative's x is 1.5, and half of it is 0.75.
    EXPECT_DOUBLE_EQ(spline->EvaluateDerivative(fraction.fraction, false).X() / 2, fraction.parameter) << fraction.what;
}

const std::vector<CMorvek3DVertex> kEvenlySpaced{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
// Steps of 1 and 3 make a total of 4, so the middle sample is reached after a quarter of the
// length.
const std::vector<CMorvek3DVertex> kUnevenlySpaced{{0, 0, 0}, {0, 1, 0}, {0, 4, 0}};
const std::vector<CMorvek3DVertex> kCoincident{{3, 3, 3}, {3, 3, 3}, {3, 3, 3}};

INSTANTIATE_TEST_SUITE_P(Cases, CMorvekBSplineFractionTest,
                         ::testing::Values(FractionCase{"a quarter of an even curve", kEvenlySpaced, 0.25, 0.25},
                                           FractionCase{"past the end", kEvenlySpaced, 2, 1},
                                           FractionCase{"before the start", kEvenlySpaced, -1, 0},
                                           FractionCase{"NaN", kEvenlySpaced, kNaN, 0},
                                           // Lengths 0, 0.25, 1: a quarter of the way is the second sample.
                                           FractionCase{"a quarter of an uneven curve", kUnevenlySpaced, 0.25, 0.5},
                                           FractionCase{"within the long span", kUnevenlySpaced, 0.625, 0.75},
                                           // No length: the lengths stay 0, and no entry reaches 0.5.
                                           FractionCase{"a curve without length", kCoincident, 0.5, 1}));

TEST_F(CMorvekBSplineTest, AtWalksTheControlPolygon)
{
    CMorvekTransformNode* parent = Node();
    Place(parent, CMorvekMatrix::CreateTranslation(0, 10, 0));
    CMorvekBSpline* spline =
        Spline({ControlPoint(0, 0, 0, 1, 0, 0), ControlPoint(2, 0, 0, 0, 1, 0), ControlPoint(4, 0, 0, 0, 0, -1)});
    spline->SetParent(parent);

    // 1.5 lies halfway between control points 1 and 2, so x is (2 + 4) / 2 = 3. The direction is
    // that of control point 1, unblended; a blend would give (0, 0.5, -0.5).
    const CMorvekNormal middle = spline->At(1.5, false);
    ExpectEqual(middle.Point(), CMorvek3DVertex(3, 0, 0));
    ExpectEqual(middle.Direction(), CMorvek3DVertex(0, 1, 0));
    // At the end, the last control point itself.
    ExpectEqual(spline->At(1, false).Point(), CMorvek3DVertex(4, 0, 0));
    for (const double start : {0.0, -0.25, kNaN, kInfinity})
    {
        ExpectEqual(spline->At(start, false).Point(), CMorvek3DVertex(1, 0, 0));
    }
    // With true the parent's translation of 10 along y is added to the point.
    const CMorvekNormal placed = spline->At(1.5, true);
    ExpectEqual(placed.Point(), CMorvek3DVertex(3, 10, 0));
    // The direction is not moved.
    ExpectEqual(placed.Direction(), CMorvek3DVertex(0, 1, 0));

    // Without control points the result is a default normal, even when a placed one is asked for.
    const CMorvekNormal none = CMorvekBSpline::Create(m_document)->At(0.5, true);
    EXPECT_EQ(none, CMorvekNormal());
}

TEST_F(CMorvekBSplineTest, WritesAndReadsItsRecord)
{
    CMorvekBSpline* spline = Spline({ControlPoint(1, 2, 3, 0, 1, 0), ControlPoint(4, 5, 6)});
    spline->SetClosed(true);
    // The qualified call skips the override and writes only the scene node's part, which must come
    // first in the record.
    ArchiveTokens expected = Testing::WrittenTokens([spline](CMorvekArchiveBase* archive)
                                                    { return spline->CMorvekSceneNode::WriteIntoArchive(archive); });
    // The curve's own part is the count, then six numbers for each control point, position before
    // direction, and last the closed flag.
    Append(expected, {U(2), D(1), D(2), D(3), D(0), D(1), D(0), D(4), D(5), D(6), D(0), D(0), D(1), B(true)});
    EXPECT_EQ(Record(spline), expected);
    EXPECT_TRUE(Testing::WriterStopsAtEveryCall([spline](CMorvekArchiveBase* archive)
                                                { return spline->WriteIntoArchive(archive); }));

    // Starts with three other points, so the count of 2 after reading shows that the old list is
    // replaced.
    CMorvekBSpline* read = Spline({ControlPoint(9, 9, 9), ControlPoint(8, 8, 8), ControlPoint(7, 7, 7)});
    const std::size_t calls = m_evaluater.calls.size();
    const ArchiveTokens tokens = RecordFor(spline, read);
    Testing::TokenArchive archive(tokens);
    ASSERT_TRUE(read->ReadFromArchive(&archive));
    EXPECT_TRUE(archive.AllRead());
    ASSERT_EQ(read->ControlPointsCount(), 2u);
    EXPECT_EQ(*read->ControlPointAt(0), ControlPoint(1, 2, 3, 0, 1, 0));
    EXPECT_EQ(*read->ControlPointAt(1), ControlPoint(4, 5, 6));
    EXPECT_TRUE(read->IsClosed());
    EXPECT_EQ(m_evaluater.calls.size(), calls) << "a read leaves the sampling to the first use";
    ExpectEqual(read->Evaluate(0, true), CMorvek3DVertex(0, 0, 0));
    ASSERT_EQ(m_evaluater.calls.size(), calls + 1);
    // Two points after reading mean one span, hence 30 steps; the three old points would have
    // asked for 60.
    EXPECT_EQ(m_evaluater.calls.back().sample_count, 30);

    // The record names the slot of read, which alone takes it.
    const auto reader = [read](CMorvekArchiveBase* in) { return read->ReadFromArchive(in); };
    EXPECT_TRUE(Testing::ReaderStopsAtEveryCall(reader, tokens));
    EXPECT_TRUE(Testing::ReaderRejectsEveryTruncation(reader, tokens));
}

TEST_F(CMorvekBSplineTest, AHugeControlPointCountSizesNothing)
{
    CMorvekBSpline* spline = Spline({ControlPoint(1, 2, 3)});
    ArchiveTokens tokens = RecordFor(spline, spline);
    // The count is followed by one control point and the closed flag, read as far as they go.
    const std::size_t count_at = tokens.size() - 8;
    ASSERT_EQ(tokens[count_at], U(1));
    tokens[count_at] = U(0xffffffffu);
    Testing::TokenArchive archive(tokens);
    // The count promises over four billion points, but after the first one the tokens run out of
    // numbers, so the read has to fail there without having reserved room for the rest.
    EXPECT_FALSE(spline->ReadFromArchive(&archive));
    EXPECT_EQ(spline->ControlPointsCount(), 1u);
}

TEST_F(CMorvekBSplineTest, CopiesTakeTheCurveAndSampleAgainOnFirstUse)
{
    CMorvekBSpline* spline = Spline({ControlPoint(0, 0, 0), ControlPoint(2, 0, 0)});
    spline->SetName(L"Path");
    spline->SetClosed(true);
    spline->Evaluate(0.5, false);
    const std::size_t calls = m_evaluater.calls.size();

    // A plain copy takes the samples and their validity.
    CMorvekBSpline twin(*spline);
    ExpectEqual(twin.Evaluate(0.5, false), spline->Evaluate(0.5, false));
    // The spy returns the same values for any curve, so equal points prove little; the unchanged
    // call count shows that the twin used the samples it was given.
    EXPECT_EQ(m_evaluater.calls.size(), calls);

    CMorvekDocument* other = CMorvekDocument::Create(true);
    auto* copy = dynamic_cast<CMorvekBSpline*>(spline->CreateTreeCopy(other, nullptr, true));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->ID().Document(), other);
    EXPECT_EQ(copy->Name(), CMorvekString(L"Path"));
    EXPECT_TRUE(copy->IsClosed());
    ASSERT_EQ(copy->ControlPointsCount(), 2u);
    EXPECT_EQ(*copy->ControlPointAt(1), ControlPoint(2, 0, 0));
    EXPECT_EQ(m_evaluater.calls.size(), calls);
    copy->Evaluate(0.5, true);
    ASSERT_EQ(m_evaluater.calls.size(), calls + 1);
    // The recorded pointer shows that the copy sampled itself and not its source.
    EXPECT_EQ(m_evaluater.calls.back().spline, copy);

    // Resources copies have nothing to give it.
    EXPECT_TRUE(spline->CreateReferencedResourcesCopy(other, ENTITY_TRANSFORM, true));
    EXPECT_EQ(spline->ControlPointsCount(), 2u);
}

TEST_F(CMorvekBSplineTest, ListsTheBoxOfItsControlPointsAfterItsChildren)
{
    CMorvekBSpline* spline = Spline({ControlPoint(1, 2, 3, 9, 9, 9), ControlPoint(-1, 0, 5)});
    CMorvekBSpline* child = Spline({ControlPoint(0, 0, 0), ControlPoint(1, 1, 1)});
    child->SetParent(spline);
    Place(child, CMorvekMatrix::CreateTranslation(10, 0, 0));

    std::vector<CMorvekBoundingBox> boxes;
    spline->ListBoundingBoxes(boxes, 0);
    ASSERT_EQ(boxes.size(), 2u);
    // The child's box comes first and includes its translation of 10 along x.
    ExpectNear(boxes[0].Min(), 10, 0, 0);
    ExpectNear(boxes[1].Min(), -1, 0, 3);
    // The directions take no part.
    ExpectNear(boxes[1].Max(), 1, 2, 5);
    EXPECT_TRUE(boxes[1].IsValid());
    std::vector<CMorvek3DVertex> corners;
    boxes[1].ListCorners(corners);
    // Corner 7 is the one with all three maxima.
    ExpectNear(corners[7], 1, 2, 5);

    boxes.clear();
    spline->ListBoundingBoxes(boxes, ENTITY_BSPLINE);
    EXPECT_TRUE(boxes.empty()) << "the bit leaves out every B-spline's own box";
    spline->Hide();
    spline->ListBoundingBoxes(boxes, 0);
    // The list was left empty by the masked call, so the single box here is the child's.
    EXPECT_EQ(boxes.size(), 1u) << "a hidden curve still lists its children";

    // Without control points the box is empty yet marked valid.
    boxes.clear();
    CMorvekBSpline::Create(m_document)->ListBoundingBoxes(boxes, 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].IsValid());
    EXPECT_EQ(boxes[0].Min().X(), CMorvekBoundingBox::kEmptyMinimum);
    CMorvekBoundingBox untouched;
    // A null curve leaves the box as it was. The cast gives the null pointer the type that picks
    // the B-spline overload.
    untouched.Include(static_cast<CMorvekBSpline*>(nullptr));
    EXPECT_EQ(untouched.Max().X(), CMorvekBoundingBox::kEmptyMaximum);
}

TEST_F(CMorvekBSplineTest, ItsControlPointsAreDistanceCandidates)
{
    CMorvekTransformNode* root = Node();
    CMorvekBSpline* spline = Spline({ControlPoint(0, 1, 0), ControlPoint(2, -1, 0), ControlPoint(4, -1, 0)});
    spline->SetParent(root);
    Place(spline, CMorvekMatrix::CreateTranslation(0, 5, 0));
    const CMorvek3DVertex origin(0, 0, 0);
    const CMorvek3DVertex up(0, 1, 0);
    CMorvek3DVertex nearest;
    int count = 0;
    // Moved up by 5, the control points have heights 6, 4 and 4 above the plane. The smallest
    // distance is 4 and two points share it, so the count is 2 and the nearest point is their
    // mean, (3, 4, 0).
    EXPECT_EQ(root->ComputeDistanceToPlane(origin, up, CMorvekMatrix(), &nearest, &count), 4);
    ExpectNear(nearest, 3, 4, 0);
    EXPECT_EQ(count, 2);

    spline->Hide();
    // A hidden curve offers no candidates, and this huge value is what comes back when nothing was
    // found.
    EXPECT_EQ(root->ComputeDistanceToPlane(origin, up, CMorvekMatrix(), &nearest, &count), 1.79769313e308);
}

} // namespace
} // namespace Morvek
