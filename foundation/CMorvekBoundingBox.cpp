/*
 * Keeps a box in two forms, its extremes and its eight corners, and rebuilds one from the other
 * according to which was changed. Widening by another box changes the extremes and derives the
 * corners from them, which makes the corners axis-aligned again. A transform moves the corners and
 * derives the extremes from them. The aspect-ratio methods build on the transform: one measures a
 * copy in a frame of its own, the other scales the box itself by that measure. The valid flag is
 * separate from all of this, and neither widening nor transforming sets it.
 */
#include "foundation/CMorvekBoundingBox.h"

#include "foundation/CMorvekArchiveBase.h"
#include "foundation/CMorvekMatrix.h"
#include "foundation/CMorvekTransform.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Morvek
{

namespace
{

// Compared with squared lengths, so an edge counts as zero below a length of about 3.2e-5.
constexpr double kEdgeTolerance = 1e-9;

CMorvek3DVertex VertexOf(const CMorvekPoint3& point)
{
    return CMorvek3DVertex(point.x, point.y, point.z);
}

// A point's record: x, y and z as doubles, as a vertex writes itself.
bool WritePoint(CMorvekArchiveBase* archive, const CMorvekPoint3& point)
{
    return archive->WriteDouble(point.x) && archive->WriteDouble(point.y) && archive->WriteDouble(point.z);
}

bool ReadPoint(CMorvekArchiveBase* archive, CMorvekPoint3& point)
{
    return archive->ReadDouble(point.x) && archive->ReadDouble(point.y) && archive->ReadDouble(point.z);
}

// The frame of the aspect-ratio measure: rows width_direction, direction x width_direction and direction.
CMorvekMatrix AspectFrame(const CMorvek3DVertex& direction, const CMorvek3DVertex& width_direction)
{
    // The vectors are used as given, so the frame is a pure rotation only if they are
    // perpendicular and of unit length. Direction (0, 0, 1) with width (1, 0, 0) gives height (0,
    // 1, 0), hence the identity.
    const CMorvek3DVertex height = direction ^ width_direction;
    return CMorvekMatrix(width_direction.X(), width_direction.Y(), width_direction.Z(), 0.0, height.X(), height.Y(),
                         height.Z(), 0.0, direction.X(), direction.Y(), direction.Z(), 0.0, 0.0, 0.0, 0.0, 1.0);
}

} // namespace

CMorvekBoundingBox::CMorvekBoundingBox()
    : m_valid(false), m_min{kEmptyMinimum, kEmptyMinimum, kEmptyMinimum}, m_max{kEmptyMaximum, kEmptyMaximum,
                                                                                kEmptyMaximum}
{
}

CMorvekBoundingBox::CMorvekBoundingBox(CMorvek3DVertex min, CMorvek3DVertex max)
    : m_valid(false), m_min(min.Point()), m_max(max.Point())
{
    // The transforms read only the corners, so these must match the extremes from the start.
    RecomputeCorners();
}

CMorvekBoundingBox::CMorvekBoundingBox(const CMorvekBoundingBox& other) = default;

CMorvekBoundingBox& CMorvekBoundingBox::operator=(const CMorvekBoundingBox& other) = default;

CMorvekBoundingBox::~CMorvekBoundingBox() = default;

void CMorvekBoundingBox::MarkAsValid(bool valid)
{
    m_valid = valid;
    if (!valid)
    {
        // The corners survive this, and a later transform by a matrix rebuilds the extremes from
        // them.
        SetEmpty();
    }
}

void CMorvekBoundingBox::SetEmpty()
{
    // Minimum starts above maximum, so the first finite point included replaces both on each axis.
    m_min = {kEmptyMinimum, kEmptyMinimum, kEmptyMinimum};
    m_max = {kEmptyMaximum, kEmptyMaximum, kEmptyMaximum};
}

void CMorvekBoundingBox::IncludeInMin(const CMorvekPoint3& point)
{
    if (point.x < m_min.x)
    {
        m_min.x = point.x;
    }
    if (point.y < m_min.y)
    {
        m_min.y = point.y;
    }
    if (point.z < m_min.z)
    {
        m_min.z = point.z;
    }
}

void CMorvekBoundingBox::IncludeInMax(const CMorvekPoint3& point)
{
    if (point.x > m_max.x)
    {
        m_max.x = point.x;
    }
    if (point.y > m_max.y)
    {
        m_max.y = point.y;
    }
    if (point.z > m_max.z)
    {
        m_max.z = point.z;
    }
}

void CMorvekBoundingBox::IncludePoint(const CMorvekPoint3& point)
{
    IncludeInMin(point);
    IncludeInMax(point);
}

void CMorvekBoundingBox::Include(const CMorvekBoundingBox& other)
{
    // A box built from two points is also skipped until it has been marked valid.
    if (!other.m_valid)
    {
        return;
    }
    IncludeInMin(other.m_min);
    IncludeInMax(other.m_max);
    RecomputeCorners();
}

bool CMorvekBoundingBox::Contains(CMorvek3DVertex point) const
{
    // An empty box contains no point, as its minimum lies above its maximum.
    return m_min.x <= point.X() && point.X() <= m_max.x && m_min.y <= point.Y() && point.Y() <= m_max.y &&
           m_min.z <= point.Z() && point.Z() <= m_max.z;
}

CMorvek3DVertex CMorvekBoundingBox::Center() const
{
    return VertexOf((m_max - m_min) * 0.5 + m_min);
}

double CMorvekBoundingBox::LongestDimensionLength() const
{
    const CMorvek3DVertex extent = VertexOf(m_max - m_min);
    if (extent.X() < 0.0 || extent.Y() < 0.0 || extent.Z() < 0.0)
    {
        return 0.0;
    }
    return std::max({extent.X(), extent.Y(), extent.Z()});
}

double CMorvekBoundingBox::Radius() const
{
    // On an empty box the difference overflows to minus infinity, so the radius is infinite, not 0
    // as the longest dimension is.
    return VertexOf(m_max - m_min).Length() * 0.5;
}

void CMorvekBoundingBox::ModifyByTransform(const CMorvekMatrix& matrix)
{
    // The corners are moved as plain points, as a vertex would move them, without a vertex object each.
    if (!matrix.IsIdentity())
    {
        for (CMorvekPoint3& corner : m_corners)
        {
            // Keeping the moved corners stops the hull from growing with each turn. A unit square
            // turned by 45 degrees has a hull about 1.414 wide; turned back, its corners give
            // width 1 again, up to rounding.
            corner = matrix.Xform().TransformPoint(corner);
        }
    }
    // Runs for an identity matrix too: a default box, whose corners lie at the origin, then gets
    // both extremes at (0, 0, 0). The overload for a transform returns earlier and leaves such a
    // box empty.
    RecomputeMinAndMax();
}

void CMorvekBoundingBox::ModifyByTransform(CMorvekTransform* transform)
{
    if (transform != nullptr && !transform->IsIdentity())
    {
        ModifyByTransform(transform->Matrix());
    }
}

void CMorvekBoundingBox::ModifyByTransform(std::vector<CMorvekBoundingBox>& boxes, CMorvekTransform* transform,
                                           size_t start)
{
    if (transform == nullptr || transform->IsIdentity())
    {
        return;
    }
    // A start at or past the end moves nothing.
    for (size_t k = start; k < boxes.size(); ++k)
    {
        boxes[k].ModifyByTransform(transform->Matrix());
    }
}

double CMorvekBoundingBox::AspectRatio(CMorvek3DVertex direction, CMorvek3DVertex width_direction) const
{
    // Measuring needs the corners moved into the frame, so it is done on a copy and this box stays
    // as it is.
    CMorvekBoundingBox measured(*this);
    measured.ModifyByTransform(AspectFrame(direction, width_direction));
    const CMorvekPoint3 extent = measured.m_max - measured.m_min;
    // A zero height gives infinity or NaN here, which ModifyToHaveAspectRatio tests for.
    return extent.x / extent.y;
}

void CMorvekBoundingBox::ModifyToHaveAspectRatio(double ratio, CMorvek3DVertex direction,
                                                 CMorvek3DVertex width_direction)
{
    const double current = AspectRatio(direction, width_direction);
    // A flat box or a degenerate frame has no measurable ratio; scaling by it would write NaN or collapse the box.
    if (!(std::isfinite(current) && current > 0.0 && std::isfinite(ratio) && ratio > 0.0))
    {
        return;
    }
    const CMorvekMatrix frame = AspectFrame(direction, width_direction);
    // Only the side that is too long shrinks, so the factor never exceeds 1. Extents 4 by 1 with
    // ratio 2 scale the width by 2 / 4, giving 2 by 1; with ratio 8 the height is scaled by 4 / 8,
    // giving 4 by 0.5.
    const CMorvekMatrix scaling = current > ratio ? CMorvekMatrix::CreateScalling(ratio / current, 1.0, 1.0)
                                                  : CMorvekMatrix::CreateScalling(1.0, current / ratio, 1.0);
    // Read from right to left: into the frame, scale there, and back.
    ModifyByTransform(frame.Inverse() * scaling * frame);
}

void CMorvekBoundingBox::PlaneNormal(CMorvek3DVertex* normal, CMorvek3DVertex* main_direction) const
{
    // Corners 1, 2 and 4 each differ from corner 0 in one bit, so these are the three edges
    // meeting there, also after a rotation.
    CMorvek3DVertex e1 = VertexOf(m_corners[1]) - VertexOf(m_corners[0]);
    CMorvek3DVertex e2 = VertexOf(m_corners[2]) - VertexOf(m_corners[0]);
    CMorvek3DVertex e3 = VertexOf(m_corners[4]) - VertexOf(m_corners[0]);
    double l1 = e1.Length2();
    double l2 = e2.Length2();
    double l3 = e3.Length2();
    // Swaps an edge together with its squared length. Edges equal within the tolerance keep their
    // places, so rounding does not change the choice between them.
    const auto order = [](CMorvek3DVertex& a, double& la, CMorvek3DVertex& b, double& lb)
    {
        if (la < lb - kEdgeTolerance)
        {
            std::swap(a, b);
            std::swap(la, lb);
        }
    };
    // The first two steps bring the shortest edge to e3, the last the longest to e1. Squares 4, 25
    // and 1 end as 25, 4 and 1.
    order(e1, l1, e3, l3);
    order(e2, l2, e3, l3);
    order(e1, l1, e2, l2);
    if (normal != nullptr)
    {
        // A flat box has no usable third edge, so the normal comes from the other two: (4, 0, 0)
        // and (0, 3, 0) give (0, 0, 12), then (0, 0, 1).
        if (l3 < kEdgeTolerance)
        {
            e3 = e1 ^ e2;
        }
        e3.Normalize();
        *normal = e3;
    }
    if (main_direction != nullptr)
    {
        // Even the longest edge is negligible here. If all edges are exactly zero, both outputs
        // become the fallback of Normalize, (0, 0.85, 0).
        if (l1 < kEdgeTolerance)
        {
            e1 = e2 ^ e3;
        }
        e1.Normalize();
        *main_direction = e1;
    }
}

void CMorvekBoundingBox::ListCorners(std::vector<CMorvek3DVertex>& out) const
{
    for (const CMorvekPoint3& corner : m_corners)
    {
        out.push_back(VertexOf(corner));
    }
}

bool CMorvekBoundingBox::WriteIntoArchive(CMorvekArchiveBase* archive)
{
    if (!archive->WriteBool(m_valid) || !WritePoint(archive, m_min) || !WritePoint(archive, m_max))
    {
        return false;
    }
    // The corners are stored as well because, after a rotation, they cannot be derived from the
    // extremes.
    for (const CMorvekPoint3& corner : m_corners)
    {
        if (!WritePoint(archive, corner))
        {
            return false;
        }
    }
    return true;
}

bool CMorvekBoundingBox::ReadFromArchive(CMorvekArchiveBase* archive)
{
    if (!archive->ReadBool(m_valid) || !ReadPoint(archive, m_min) || !ReadPoint(archive, m_max))
    {
        return false;
    }
    // Taken as stored, not recomputed, which preserves an oriented box.
    for (CMorvekPoint3& corner : m_corners)
    {
        if (!ReadPoint(archive, corner))
        {
            return false;
        }
    }
    return true;
}

void CMorvekBoundingBox::RecomputeMinAndMax()
{
    // Without emptying first, the hull could only grow and would still cover the old position.
    SetEmpty();
    for (const CMorvekPoint3& corner : m_corners)
    {
        IncludePoint(corner);
    }
}

void CMorvekBoundingBox::RecomputeCorners()
{
    for (int i = 0; i < 8; ++i)
    {
        // For i = 5, bits 0 and 2 are set, which gives (max x, min y, max z).
        m_corners[i] = {(i & 1) != 0 ? m_max.x : m_min.x, (i & 2) != 0 ? m_max.y : m_min.y,
                        (i & 4) != 0 ? m_max.z : m_min.z};
    }
}

} // namespace Morvek
