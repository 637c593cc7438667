/*
 * Does vector arithmetic, transforms, plane measures, ordering and archiving on one inline point
 * of three doubles. The value constructors meet in the one that takes a plain point, and the
 * arithmetic operators build their results through it. A matrix can be applied in two ways: as a
 * point, or as a direction, which drops the translation and ends in Normalize. Normalizing and the
 * two plane calculations share one threshold for a vector too short to have a direction. Writing
 * and reading use the same order, x, y, z, and must stay in step.
 */
#include "foundation/CMorvek3DVertex.h"

#include "foundation/CMorvekArchiveBase.h"
#include "foundation/CMorvekMatrix.h"
#include "foundation/CMorvekTransform.h"

#include <cmath>

namespace Morvek
{

namespace
{

constexpr double kShortestNormalizable = 1e-9;
// The largest double below 10^9: one rescale step of a vector too short to normalize.
constexpr double kShortVectorRescale = 999999999.9999999;
// Bounds the loop in Normalized, which a zero vector would otherwise never leave. Ten steps of
// about 1e9 each lift lengths down to roughly 1e-99 over the threshold.
constexpr int kMostRescales = 10;

} // namespace

CMorvek3DVertex::CMorvek3DVertex() : CMorvek3DVertex(CMorvekPoint3{0.0, 0.0, 0.0}) {}

CMorvek3DVertex::CMorvek3DVertex(double x, double y, double z) : CMorvek3DVertex(CMorvekPoint3{x, y, z}) {}

CMorvek3DVertex::CMorvek3DVertex(const CMorvekPoint3& point) : CMorvekDataMembersManager(false), m_point(point)
{
    // Both public value constructors end here, so the mark is set in one place; the copy
    // constructor takes it from its source instead.
    MarkAsActionStarter(true);
}

CMorvek3DVertex::CMorvek3DVertex(const CMorvek3DVertex& other)
    : CMorvekDataMembersManager(false), m_point(other.m_point)
{
    MarkAsActionStarter(other.IsActionStarter());
}

CMorvek3DVertex& CMorvek3DVertex::operator=(const CMorvek3DVertex& other)
{
    // The base's assignment is not called, so the target keeps its own action-starter flag.
    m_point = other.m_point;
    return *this;
}

CMorvek3DVertex::~CMorvek3DVertex() = default;

CMorvek3DVertex CMorvek3DVertex::operator+(const CMorvek3DVertex& other) const
{
    return CMorvek3DVertex(m_point + other.m_point);
}

CMorvek3DVertex CMorvek3DVertex::operator-(const CMorvek3DVertex& other) const
{
    return CMorvek3DVertex(m_point - other.m_point);
}

CMorvek3DVertex& CMorvek3DVertex::operator+=(const CMorvek3DVertex& other)
{
    m_point = m_point + other.m_point;
    return *this;
}

CMorvek3DVertex& CMorvek3DVertex::operator-=(const CMorvek3DVertex& other)
{
    m_point = m_point - other.m_point;
    return *this;
}

CMorvek3DVertex CMorvek3DVertex::operator*(double factor) const
{
    return CMorvek3DVertex(m_point * factor);
}

CMorvek3DVertex& CMorvek3DVertex::operator*=(double factor)
{
    m_point = m_point * factor;
    return *this;
}

CMorvek3DVertex CMorvek3DVertex::operator/(double divisor) const
{
    // A divisor of 0 makes the reciprocal infinite: non-zero coordinates become infinite and zero
    // ones NaN.
    return CMorvek3DVertex(m_point * (1.0 / divisor));
}

CMorvek3DVertex& CMorvek3DVertex::operator/=(double divisor)
{
    m_point = m_point * (1.0 / divisor);
    return *this;
}

double CMorvek3DVertex::operator*(const CMorvek3DVertex& other) const
{
    return m_point.Dot(other.m_point);
}

CMorvek3DVertex CMorvek3DVertex::operator^(const CMorvek3DVertex& other) const
{
    return CMorvek3DVertex(m_point.Cross(other.m_point));
}

CMorvek3DVertex CMorvek3DVertex::operator*(const CMorvekMatrix& matrix) const
{
    // Starting from a copy carries over this vertex's action-starter flag, which the sums and
    // products above do not do.
    CMorvek3DVertex result(*this);
    result.ModifyByTransform(matrix);
    return result;
}

void CMorvek3DVertex::ModifyByTransform(const CMorvekMatrix& matrix)
{
    if (matrix.IsIdentity())
    {
        return;
    }
    m_point = matrix.Xform().TransformPoint(m_point);
}

void CMorvek3DVertex::ModifyByTransform(CMorvekTransform* transform)
{
    if (transform != nullptr)
    {
        ModifyByTransform(transform->Matrix());
    }
}

void CMorvek3DVertex::ModifyByTransformAsVector(const CMorvekMatrix& matrix)
{
    if (!matrix.IsIdentity())
    {
        const CMorvekXform& xform = matrix.Xform();
        // Subtracting the moved origin cancels the translation. With a shift by (5, 0, 0), the
        // direction (0, 0, 2) goes to (5, 0, 2), and less (5, 0, 0) it is (0, 0, 2) again, which
        // Normalize turns into (0, 0, 1).
        m_point = xform.TransformPoint(m_point) - xform.TransformPoint(CMorvekPoint3{0.0, 0.0, 0.0});
    }
    // Runs for an identity matrix too, so the caller gets a normalized direction in either case.
    Normalize();
}

void CMorvek3DVertex::Normalize()
{
    m_point = Normalized(m_point);
}

CMorvekPoint3 CMorvek3DVertex::Normalized(CMorvekPoint3 vector)
{
    // Each rescale stands for one nesting level of the rule; a loop gives the same results and is re-entrant.
    for (int rescales = 0;; ++rescales)
    {
        const double length = vector.Length();
        // A length of 1e-12 fails here once, becomes about 1e-3 after one rescale and then passes.
        // A NaN length fails every time and ends in the fallback below.
        if (length >= kShortestNormalizable)
        {
            return vector * (1.0 / length);
        }
        // Tested before rescaling, so the vector is measured up to eleven times but rescaled at
        // most ten.
        if (rescales == kMostRescales)
        {
            return {0.0, 0.85, 0.0};
        }
        vector = vector * kShortVectorRescale;
    }
}

double CMorvek3DVertex::Length() const
{
    return m_point.Length();
}

double CMorvek3DVertex::Length2() const
{
    return m_point.LengthSquared();
}

double CMorvek3DVertex::Distance(const CMorvek3DVertex& other) const
{
    return std::sqrt((m_point - other.m_point).LengthSquared());
}

bool CMorvek3DVertex::IsNormalized() const
{
    const double length2 = Length2();
    // The bounds apply to the square, which saves the root; the length itself may be off by about
    // 5e-10.
    return length2 > 0.999999999 && length2 < 1.000000001;
}

void CMorvek3DVertex::ProjectPointToPlane(const CMorvek3DVertex& origin, const CMorvek3DVertex& normal)
{
    const double length = normal.Length();
    // Written as a negated comparison so that a NaN length also returns here.
    if (!(length >= kShortestNormalizable))
    {
        return;
    }
    const CMorvekPoint3 unit = normal.m_point * (1.0 / length);
    // Takes away the part of the offset that runs along the normal. For origin (0, 0, 0) and
    // normal (0, 0, 2), the point (1, 2, 5) has distance 5 along (0, 0, 1) and lands on (1, 2, 0).
    m_point = m_point - unit * (m_point - origin.m_point).Dot(unit);
}

double CMorvek3DVertex::ComputeDistanceToPlane(const CMorvek3DVertex& origin, const CMorvek3DVertex& normal,
                                               const CMorvekMatrix& matrix) const
{
    CMorvek3DVertex point(*this);
    // Only the copied point is transformed; origin and normal must already be in the space the
    // matrix leads to.
    point.ModifyByTransform(matrix);
    return point.DistanceToPlane(origin, normal);
}

double CMorvek3DVertex::DistanceToPlane(const CMorvek3DVertex& origin, const CMorvek3DVertex& normal) const
{
    const double length = normal.Length();
    if (!(length >= kShortestNormalizable))
    {
        return 0.0;
    }
    // Dividing by the length makes the result independent of the normal's scale: (0, 0, 5) against
    // normal (0, 0, 2) gives 10 / 2 = 5.
    return (m_point - origin.m_point).Dot(normal.m_point) / length;
}

bool CMorvek3DVertex::operator==(const CMorvek3DVertex& other) const
{
    return m_point == other.m_point;
}

bool CMorvek3DVertex::operator!=(const CMorvek3DVertex& other) const
{
    return !(*this == other);
}

bool CMorvek3DVertex::operator<(const CMorvek3DVertex& other) const
{
    // A later coordinate counts only when the earlier ones are equal: (1, 2, 3) comes before (1,
    // 3, 0) because of y.
    if (m_point.x != other.m_point.x)
    {
        return m_point.x < other.m_point.x;
    }
    if (m_point.y != other.m_point.y)
    {
        return m_point.y < other.m_point.y;
    }
    return m_point.z < other.m_point.z;
}

bool CMorvek3DVertex::operator<=(const CMorvek3DVertex& other) const
{
    return !(other < *this);
}

bool CMorvek3DVertex::operator>(const CMorvek3DVertex& other) const
{
    return other < *this;
}

bool CMorvek3DVertex::operator>=(const CMorvek3DVertex& other) const
{
    return !(*this < other);
}

const void* CMorvek3DVertex::DataMemberSearch(int index, enumDataMemberType& kind, CMorvekString& name,
                                              bool /*forChange*/)
{
    switch (index)
    {
    case SPECIAL_COMMAND_COUNT_MEMBERS:
        // The count leaves through the base class, not through the return value, and must match
        // the number of cases below.
        StoreMembersCount(3);
        return nullptr;
    case 0:
        kind = DATA_MEMBER_DOUBLE;
        name = L"X";
        // This is the address of the live coordinate, so it is good only as long as the vertex
        // exists.
        return &m_point.x;
    case 1:
        kind = DATA_MEMBER_DOUBLE;
        name = L"Y";
        return &m_point.y;
    case 2:
        kind = DATA_MEMBER_DOUBLE;
        name = L"Z";
        return &m_point.z;
    default:
        return nullptr;
    }
}

bool CMorvek3DVertex::WriteIntoArchive(CMorvekArchiveBase* archive)
{
    return archive->WriteDouble(m_point.x) && archive->WriteDouble(m_point.y) && archive->WriteDouble(m_point.z);
}

bool CMorvek3DVertex::ReadFromArchive(CMorvekArchiveBase* archive)
{
    // A failure at y or z leaves the coordinates read before it already overwritten.
    return archive->ReadDouble(m_point.x) && archive->ReadDouble(m_point.y) && archive->ReadDouble(m_point.z);
}

} // namespace Morvek
