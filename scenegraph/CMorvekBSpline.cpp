/*
 * Keeps a curve as control points with directions and answers queries from samples taken along it,
 * not from the control points each time. Setters resample at once, while a new or freshly read
 * spline waits until the first Evaluate call, which goes through Interpolate. Interpolate blends
 * the two samples around a parameter. When given a share of the curve's length instead, it first
 * converts that through a table of cumulative lengths, built on demand from the sampled points and
 * dropped at each resampling. At works apart from all this, on the control points alone.
 */
#include "scenegraph/CMorvekBSpline.h"

#include "foundation/CMorvekArchiveBase.h"
#include "foundation/CMorvekBoundingBox.h"
#include "foundation/CMorvekEntityKinds.h"
#include "foundation/CMorvekMatrix.h"
#include "foundation/CMorvekRecordRead.h"
#include "foundation/CMorvekString.h"
#include "geometry/CMorvekBSplineEvaluater.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace Morvek
{

namespace
{

const CMorvekEntityKinds::Registrar<CMorvekBSpline, &CMorvekBSpline::Create> kBSplineKind(ENTITY_BSPLINE,
                                                                                          "CMorvekBSpline");

// Neighbouring samples closer in parameter than this are not blended.
constexpr double kSameSampleSpacing = 1e-6;
// Lengths below this count as none.
constexpr double kNoLength = 1e-18;

} // namespace

// The samples start as not valid, so the first query evaluates them even if no setter has run.
CMorvekBSpline::CMorvekBSpline() : CMorvekSceneNode(true), m_closed(false), m_samplesValid(false) {}

CMorvekBSpline::CMorvekBSpline(const CMorvekBSpline& other) = default;

CMorvekBSpline& CMorvekBSpline::operator=(const CMorvekBSpline& other) = default;

CMorvekBSpline::~CMorvekBSpline() = default;

// Returns null when the document does not store the spline; the object is deleted here then, so
// the caller has nothing to release.
CMorvekBSpline* CMorvekBSpline::Create(CMorvekDocument* document)
{
    auto* spline = new CMorvekBSpline();
    if (!spline->Store(document))
    {
        delete spline;
        return nullptr;
    }
    return spline;
}

// The order is node data, point count, points, closed flag, and ReadFromArchive depends on it.
// Samples and lengths are not written, as they can be derived again from the points.
bool CMorvekBSpline::WriteIntoArchive(CMorvekArchiveBase* archive)
{
    if (!CMorvekSceneNode::WriteIntoArchive(archive) ||
        !archive->WriteUnsigned(static_cast<std::uint32_t>(m_controlPoints.size())))
    {
        return false;
    }
    for (CMorvekNormal& point : m_controlPoints)
    {
        if (!point.WriteIntoArchive(archive))
        {
            return false;
        }
    }
    return archive->WriteBool(m_closed);
}

bool CMorvekBSpline::ReadFromArchive(CMorvekArchiveBase* archive)
{
    if (CMorvekRecordRead::Guards(*this))
    {
        return CMorvekRecordRead::AllOrNothing<CMorvekBSpline>(*this, archive);
    }
    m_controlPoints.clear();
    m_closed = false;
    // Samples of the former points may still be in the vectors; clearing the flag makes
    // Interpolate rebuild them before it reads any.
    m_samplesValid = false;
    std::uint32_t count = 0;
    if (!CMorvekSceneNode::ReadFromArchive(archive) || !archive->ReadUnsigned(count))
    {
        return false;
    }
    // The count comes from the file: nothing is sized by it, and the first failed read ends the loop.
    for (std::uint32_t k = 0; k < count; ++k)
    {
        CMorvekNormal point;
        if (!point.ReadFromArchive(archive))
        {
            return false;
        }
        m_controlPoints.push_back(point);
    }
    bool closed = false;
    if (!archive->ReadBool(closed))
    {
        return false;
    }
    m_closed = closed;
    return true;
}

enumEntityType CMorvekBSpline::EntityType() const
{
    return ENTITY_BSPLINE;
}

CMorvekString CMorvekBSpline::EntityTypeName() const
{
    return CMorvekString(L"BSPLINE");
}

void CMorvekBSpline::ListControlPoints(std::vector<CMorvekNormal>& points) const
{
    points = m_controlPoints;
}

void CMorvekBSpline::SetControlPoints(const std::vector<CMorvekNormal>& points)
{
    m_controlPoints = points;
    EvaluatePointsAndDerivatives();
}

// An index past the end changes nothing. Otherwise the whole curve is sampled again, so changing
// many points is cheaper through SetControlPoints, which samples once.
void CMorvekBSpline::SetControlPointAt(std::uint64_t index, CMorvekNormal point)
{
    if (index >= m_controlPoints.size())
    {
        return;
    }
    m_controlPoints[index] = point;
    EvaluatePointsAndDerivatives();
}

bool CMorvekBSpline::IsClosed() const
{
    return m_closed;
}

void CMorvekBSpline::SetClosed(bool closed)
{
    m_closed = closed;
    EvaluatePointsAndDerivatives();
}

// With u_is_parameter, u runs from 0 to 1 evenly over the samples; without it, u is the travelled
// share of the total length, so 0.5 is halfway by distance.
CMorvek3DVertex CMorvekBSpline::Evaluate(double u, bool u_is_parameter)
{
    return Interpolate(m_points, u, u_is_parameter);
}

CMorvek3DVertex CMorvekBSpline::EvaluateDerivative(double u, bool u_is_parameter)
{
    return Interpolate(m_derivatives, u, u_is_parameter);
}

CMorvek3DVertex CMorvekBSpline::EvaluateCenterOfCurvatureVector(double u, bool u_is_parameter)
{
    return Interpolate(m_centersOfCurvature, u, u_is_parameter);
}

// The blended vector is not normalised, so between two samples its length can differ from theirs.
CMorvek3DVertex CMorvekBSpline::EvaluateNormal(double u, bool u_is_parameter)
{
    return Interpolate(m_normals, u, u_is_parameter);
}

// A coarse position taken from the control points, without sampling. With 5 points and u = 0.6,
// last is 4 and 4 * 0.6 = 2.4 gives i = 2: the result is the midpoint of points 2 and 3, with the
// direction of point 2. At u = 1 it is the last point itself.
CMorvekNormal CMorvekBSpline::At(double u, bool in_world) const
{
    // Values outside the range keep only the fraction of their magnitude: 2.25 and -0.25 both
    // become 0.25, and 2 becomes 0. This keeps the index below within the control points.
    if (u > 1 || u < 0)
    {
        u = std::fabs(u);
        u -= std::trunc(u);
    }
    // The fraction of an infinite u is NaN too.
    if (std::isnan(u))
    {
        u = 0;
    }
    if (m_controlPoints.empty())
    {
        return CMorvekNormal();
    }
    const std::size_t last = m_controlPoints.size() - 1;
    const auto i = static_cast<std::size_t>(static_cast<double>(last) * u);
    CMorvek3DVertex position = m_controlPoints[i].Point();
    if (i < last)
    {
        position = (position + m_controlPoints[i + 1].Point()) * 0.5;
    }
    if (in_world)
    {
        position.ModifyByTransform(LocalToWorldMatrix(true));
    }
    return CMorvekNormal(position, m_controlPoints[i].Direction());
}

// The lengths are not copied; the copy measures its own when a distance is first asked for.
CMorvekSceneNode* CMorvekBSpline::CreateDirectCopy(CMorvekDocument* target, bool) const
{
    CMorvekBSpline* copy = Create(target);
    if (copy != nullptr)
    {
        copy->m_controlPoints = m_controlPoints;
        copy->m_points = m_points;
        copy->m_derivatives = m_derivatives;
        copy->m_centersOfCurvature = m_centersOfCurvature;
        copy->m_normals = m_normals;
        copy->m_closed = m_closed;
        copy->SetName(Name());
    }
    return copy;
}

void CMorvekBSpline::CreateDirectResourcesCopy(CMorvekDocument*, unsigned int) {}

void CMorvekBSpline::ListOwnBoundingBoxes(std::vector<CMorvekBoundingBox>& boxes, int exclude_kinds)
{
    // exclude_kinds is tested as a bit mask, so one value can exclude several kinds.
    if ((exclude_kinds & ENTITY_BSPLINE) != 0 || IsHidden())
    {
        return;
    }
    CMorvekBoundingBox box;
    box.Include(this);
    box.MarkAsValid(true);
    boxes.push_back(box);
}

void CMorvekBSpline::EvaluatePointsAndDerivatives()
{
    // Set even when there are too few points to sample, so that Interpolate does not evaluate
    // again at every query.
    m_samplesValid = true;
    m_points.clear();
    m_derivatives.clear();
    m_centersOfCurvature.clear();
    m_normals.clear();
    // Emptied in every case, so that no lengths outlive the samples they were measured on; they are measured again
    // on first use.
    m_lengths.clear();
    // One point spans no curve: the samples stay empty and Interpolate answers with the zero
    // vector.
    if (m_controlPoints.size() < 2)
    {
        return;
    }
    // The count the evaluator takes is an int: a curve with more spans than that asks for the most it can.
    const std::uint64_t samples = kSamplesPerSpan * (static_cast<std::uint64_t>(m_controlPoints.size()) - 1);
    const int sample_count = static_cast<int>(std::min<std::uint64_t>(samples, INT_MAX));
    CMorvekBSplineEvaluater::getInstance()->Evaluate(this, m_points, m_derivatives, m_centersOfCurvature, m_normals,
                                                     sample_count, true);
}

// Builds one entry per sample: the straight-line distance summed up to it, divided by the total.
// Segments of 1, 2 and 1 give 0, 0.25, 0.75, 1. The entries never decrease, which the binary
// search in EstimateUParameterAtTravelledDistance needs.
void CMorvekBSpline::EvaluateCurveLengths()
{
    m_lengths.clear();
    if (m_points.empty())
    {
        return;
    }
    m_lengths.reserve(m_points.size());
    m_lengths.push_back(0.0);
    for (std::size_t i = 1; i < m_points.size(); ++i)
    {
        const double dx = m_points[i].X() - m_points[i - 1].X();
        const double dy = m_points[i].Y() - m_points[i - 1].Y();
        const double dz = m_points[i].Z() - m_points[i - 1].Z();
        m_lengths.push_back(m_lengths[i - 1] + std::sqrt((dy * dy + dx * dx) + dz * dz));
    }
    const double total = m_lengths.back();
    // When all samples coincide the entries stay unscaled, which avoids dividing by zero.
    if (total < kNoLength)
    {
        return;
    }
    const double scale = 1.0 / total;
    for (std::size_t i = 1; i < m_lengths.size(); ++i)
    {
        m_lengths[i] *= scale;
    }
    // Rounding may leave the last entry a little off 1, where the whole length must be reached.
    if (m_lengths.size() >= 2)
    {
        m_lengths.back() = 1.0;
    }
}

// Inverts the length table. With lengths 0, 0.2, 0.6, 1 and x = 0.4, the search stops at k = 2,
// between parameters 1/3 and 2/3; x lies halfway from 0.2 to 0.6, so the result is 0.5. It reads
// the samples as they are, so they must be evaluated first, as Interpolate does.
double CMorvekBSpline::EstimateUParameterAtTravelledDistance(double x)
{
    if (x > 1)
    {
        x = 1;
    }
    if (m_lengths.empty())
    {
        EvaluateCurveLengths();
    }
    const std::size_t count = m_lengths.size();
    if (count < 2)
    {
        return 0;
    }
    const auto found = std::lower_bound(m_lengths.begin(), m_lengths.end(), x);
    if (found == m_lengths.end())
    {
        return 1;
    }
    // Reached for x of zero or less, so negative distances give the start; past this point k - 1
    // is a valid index.
    if (found == m_lengths.begin())
    {
        return 0;
    }
    const auto k = static_cast<std::size_t>(found - m_lengths.begin());
    const double spans = static_cast<double>(count - 1);
    const double lo = static_cast<double>(k - 1) / spans;
    const double hi = static_cast<double>(k) / spans;
    const double difference = m_lengths[k] - m_lengths[k - 1];
    if (difference < kNoLength)
    {
        return lo;
    }
    return (x - m_lengths[k - 1]) / difference * (hi - lo) + lo;
}

// The samples argument is one of this spline's own vectors, which the evaluation refills in place,
// so the reference shows the new samples. With 5 samples and u = 0.3, m is 4 and m * u = 1.2, so c
// = 1, d = 2 and e = 0.25; the weights are 0.8 for sample 1 and 0.2 for sample 2.
CMorvek3DVertex CMorvekBSpline::Interpolate(const std::vector<CMorvek3DVertex>& samples, double u, bool u_is_parameter)
{
    if (!m_samplesValid)
    {
        EvaluatePointsAndDerivatives();
    }
    // NaN would pass through the clamping and has no valid conversion to an index.
    if (std::isnan(u))
    {
        u = 0;
    }
    if (!u_is_parameter)
    {
        u = EstimateUParameterAtTravelledDistance(u);
    }
    // An evaluator may make fewer samples than asked, or none: there is nothing to blend then.
    if (samples.empty())
    {
        return CMorvek3DVertex(0, 0, 0);
    }
    if (samples.size() == 1)
    {
        return samples.front();
    }
    const double m = static_cast<double>(samples.size() - 1);
    // Clamped as doubles, so that a u of any size converts to an index.
    const double floor_mu = std::floor(m * u);
    const double c = std::min(std::max(floor_mu, 0.0), m);
    const double d = std::min(std::max(floor_mu + 1, 0.0), m);
    const double e = d / m - c / m;
    const CMorvek3DVertex& at_c = samples[static_cast<std::size_t>(c)];
    // At u = 1 and beyond, or below 0, c and d are clamped to the same end sample and e is 0;
    // returning here gives that sample and avoids the division.
    if (e < kSameSampleSpacing)
    {
        return at_c;
    }
    return at_c * (1 - (u - c / m) / e) + samples[static_cast<std::size_t>(d)] * (1 - (d / m - u) / e);
}

} // namespace Morvek
