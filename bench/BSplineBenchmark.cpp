// B-splines: evaluations at travelled fractions over 30,000 and 300,000 samples, and the box and the plane
// distance of 10,000 and 100,000 control points, each beside the floor in the same run: the same search, blend,
// hull or distances over plain arrays of doubles. An evaluation must stay O(log n), the others O(n).
#include "document/CMorvekDocument.h"
#include "document/CMorvekDocumentsContainer.h"
#include "foundation/CMorvek3DVertex.h"
#include "foundation/CMorvekMatrix.h"
#include "foundation/CMorvekNormal.h"
#include "foundation/CMorvekUUID.h"
#include "geometry/CMorvekBSplineEvaluater.h"
#include "scenegraph/CMorvekBSpline.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace Morvek
{
namespace
{

constexpr int kEvaluationsPerIteration = 1024;

// Point k of a helix of n points, the shape both the curve and the floor are made of.
std::array<double, 3> HelixPoint(std::int64_t k, std::int64_t n)
{
    const double t = static_cast<double>(k) / static_cast<double>(n);
    return {std::cos(40 * t), std::sin(40 * t), 10 * t};
}

// Samples the control polygon itself, point samples only, as a caller's evaluator might.
class PolygonEvaluater final : public CMorvekBSplineEvaluater
{
public:
    void Evaluate(CMorvekBSpline*, std::vector<CMorvek3DVertex>& points, std::vector<CMorvek3DVertex>&,
                  std::vector<CMorvek3DVertex>&, std::vector<CMorvek3DVertex>&, int sample_count, bool) override
    {
        points.reserve(static_cast<std::size_t>(sample_count) + 1);
        for (int k = 0; k <= sample_count; ++k)
        {
            const std::array<double, 3> p = HelixPoint(k, sample_count);
            points.emplace_back(p[0], p[1], p[2]);
        }
    }
};

// A fresh container with one document holding one curve of the given control points (the library's evaluator,
// which samples nothing, unless one is given).
struct Curve
{
    Curve(std::int64_t control_point_count, CMorvekBSplineEvaluater* evaluater)
    {
        CMorvekUUID::UseSequentialGeneration(true);
        CMorvekDocumentsContainer::Terminate();
        CMorvekBSplineEvaluater::SetInstance(evaluater);
        spline = CMorvekBSpline::Create(CMorvekDocument::Create(true));
        std::vector<CMorvekNormal> points;
        points.reserve(static_cast<std::size_t>(control_point_count));
        for (std::int64_t k = 0; k < control_point_count; ++k)
        {
            const std::array<double, 3> p = HelixPoint(k, control_point_count);
            points.emplace_back(CMorvek3DVertex(p[0], p[1], p[2]), CMorvek3DVertex(0, 0, 1));
        }
        spline->SetControlPoints(points);
    }

    ~Curve()
    {
        CMorvekBSplineEvaluater::SetInstance(nullptr);
        CMorvekDocumentsContainer::DocumentsContainer()->Reset(true);
        CMorvekDocumentsContainer::Terminate();
    }

    CMorvekBSpline* spline = nullptr;
};

double Fraction(int k)
{
    return (k + 0.5) / kEvaluationsPerIteration;
}

void BM_Floor_TravelledFraction(benchmark::State& state)
{
    // The samples of a curve of range(0) spans, their normalised cumulative lengths, then per evaluation a
    // search by halving, the parameter, and a blend of two samples.
    const std::int64_t sample_count = CMorvekBSpline::kSamplesPerSpan * state.range(0);
    std::vector<std::array<double, 3>> samples;
    std::vector<double> lengths{0};
    for (std::int64_t k = 0; k <= sample_count; ++k)
    {
        samples.push_back(HelixPoint(k, sample_count));
        if (k > 0)
        {
            const std::array<double, 3>& a = samples[samples.size() - 2];
            const std::array<double, 3>& b = samples.back();
            lengths.push_back(lengths.back() + std::hypot(b[0] - a[0], b[1] - a[1], b[2] - a[2]));
        }
    }
    for (double& length : lengths)
    {
        length /= lengths.back();
    }
    const double spans = static_cast<double>(sample_count);
    for (auto _ : state)
    {
        double sum = 0;
        for (int e = 0; e < kEvaluationsPerIteration; ++e)
        {
            const double x = Fraction(e);
            const auto k =
                static_cast<std::size_t>(std::lower_bound(lengths.begin(), lengths.end(), x) - lengths.begin());
            const double u = (k - 1 + (x - lengths[k - 1]) / (lengths[k] - lengths[k - 1])) / spans;
            const auto c = static_cast<std::size_t>(std::floor(u * spans));
            const double w = u * spans - static_cast<double>(c);
            sum += samples[c][0] * (1 - w) + samples[std::min(c + 1, samples.size() - 1)][0] * w;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kEvaluationsPerIteration);
}

void BM_EvaluateAtTravelledFraction(benchmark::State& state)
{
    PolygonEvaluater evaluater;
    const Curve curve(state.range(0) + 1, &evaluater);
    curve.spline->Evaluate(0.5, false);
    for (auto _ : state)
    {
        double sum = 0;
        for (int e = 0; e < kEvaluationsPerIteration; ++e)
        {
            sum += curve.spline->Evaluate(Fraction(e), false).X();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kEvaluationsPerIteration);
}

std::vector<std::array<double, 3>> PlainPoints(std::int64_t count)
{
    std::vector<std::array<double, 3>> points;
    points.reserve(static_cast<std::size_t>(count));
    for (std::int64_t k = 0; k < count; ++k)
    {
        points.push_back(HelixPoint(k, count));
    }
    return points;
}

void BM_Floor_Box(benchmark::State& state)
{
    const std::vector<std::array<double, 3>> points = PlainPoints(state.range(0));
    for (auto _ : state)
    {
        std::array<double, 3> low{1e308, 1e308, 1e308};
        std::array<double, 3> high{-1e308, -1e308, -1e308};
        for (const std::array<double, 3>& p : points)
        {
            for (int a = 0; a < 3; ++a)
            {
                low[a] = std::min(low[a], p[a]);
                high[a] = std::max(high[a], p[a]);
            }
        }
        benchmark::DoNotOptimize(low.data());
        benchmark::DoNotOptimize(high.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ListBoundingBoxes(benchmark::State& state)
{
    const Curve curve(state.range(0), nullptr);
    std::vector<CMorvekBoundingBox> boxes;
    for (auto _ : state)
    {
        boxes.clear();
        curve.spline->ListBoundingBoxes(boxes, 0);
        benchmark::DoNotOptimize(boxes.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_Floor_PlaneDistance(benchmark::State& state)
{
    // Each point placed by the rows of the matrix, then measured along the unit normal; the lowest kept.
    const std::vector<std::array<double, 3>> points = PlainPoints(state.range(0));
    const CMorvekMatrix placement = CMorvekMatrix::CreateTranslation(0, 5, 0);
    std::array<double, 12> m{};
    for (int e = 0; e < 12; ++e)
    {
        m[static_cast<std::size_t>(e)] = placement.M(e);
    }
    const std::array<double, 3> normal{0, 1, 0};
    for (auto _ : state)
    {
        double lowest = 1e308;
        for (const std::array<double, 3>& p : points)
        {
            double distance = 0;
            for (std::size_t row = 0; row < 3; ++row)
            {
                distance +=
                    (m[4 * row] * p[0] + m[4 * row + 1] * p[1] + m[4 * row + 2] * p[2] + m[4 * row + 3]) * normal[row];
            }
            lowest = std::min(lowest, distance);
        }
        benchmark::DoNotOptimize(lowest);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ComputeDistanceToPlane(benchmark::State& state)
{
    const Curve curve(state.range(0), nullptr);
    const CMorvekMatrix placement = CMorvekMatrix::CreateTranslation(0, 5, 0);
    const CMorvek3DVertex origin(0, 0, 0);
    const CMorvek3DVertex up(0, 1, 0);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(curve.spline->ComputeDistanceToPlane(origin, up, placement, nullptr, nullptr));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_Floor_TravelledFraction)->Arg(1000)->Arg(10000);
BENCHMARK(BM_EvaluateAtTravelledFraction)->Arg(1000)->Arg(10000);
BENCHMARK(BM_Floor_Box)->Arg(10000)->Arg(100000);
BENCHMARK(BM_ListBoundingBoxes)->Arg(10000)->Arg(100000);
BENCHMARK(BM_Floor_PlaneDistance)->Arg(10000)->Arg(100000);
BENCHMARK(BM_ComputeDistanceToPlane)->Arg(10000)->Arg(100000);

} // namespace
} // namespace Morvek
