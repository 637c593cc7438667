/*
 * Converts between a camera's up, position and direction vectors and its matrices. A view is
 * filled from a local-to-world matrix, from a target point or by an orbit; the orbit, and on
 * request the aiming at a target, end in RecomputeUp, which squares the up vector to the new
 * direction. ComputeWorldToView uses the vectors exactly as stored, so an up vector that was never
 * squared gives a skewed matrix.
 */
#include "viewing/CMorvekViewMatrix.h"

#include "foundation/CMorvekArchiveBase.h"

#include <cmath>

namespace Morvek
{

namespace
{

// Beyond this cosine two directions count as parallel.
constexpr double kParallelCosine = 0.999999999;
// Vectors shorter than this have no direction.
constexpr double kShortestDirection = 1e-9;

void StoreNormalized(CMorvek3DVertex& stored, const CMorvek3DVertex& vector)
{
    stored = vector;
    if (!stored.IsNormalized())
    {
        stored.Normalize();
    }
}

// a and b lie on one line (either way round), or one of them has no direction. The cosine is taken of the
// normalized vectors, so the test does not depend on their lengths; NaN counts as parallel.
bool AreParallel(const CMorvek3DVertex& a, const CMorvek3DVertex& b)
{
    const double lengths = a.Length() * b.Length();
    // This also keeps a zero length out of the division below.
    if (!(lengths >= kShortestDirection))
    {
        return true;
    }
    // The limit corresponds to an angle of about 0.0026 degrees.
    return !(std::fabs(a * b) / lengths <= kParallelCosine);
}

// A vector perpendicular to direction: its cross product with the axis it leans on least.
CMorvek3DVertex AnyPerpendicular(const CMorvek3DVertex& direction)
{
    const double x = std::fabs(direction.X());
    const double y = std::fabs(direction.Y());
    const double z = std::fabs(direction.Z());
    // The least component gives the longest cross product, so the result stays well away from zero
    // for a unit direction. For (0, 0, -1) the X axis is taken and the result is (0, -1, 0). The
    // result is not normalized; RecomputeUp does that.
    if (x <= y && x <= z)
    {
        return direction ^ CMorvek3DVertex(1.0, 0.0, 0.0);
    }
    if (y <= z)
    {
        return direction ^ CMorvek3DVertex(0.0, 1.0, 0.0);
    }
    return direction ^ CMorvek3DVertex(0.0, 0.0, 1.0);
}

} // namespace

CMorvekViewMatrix::CMorvekViewMatrix() : m_up(0.0, 1.0, 0.0), m_position(0.0, 0.0, 1.0), m_direction(0.0, 0.0, -1.0) {}

CMorvekViewMatrix::CMorvekViewMatrix(const CMorvekViewMatrix& other) = default;

CMorvekViewMatrix& CMorvekViewMatrix::operator=(const CMorvekViewMatrix& other) = default;

CMorvekViewMatrix::~CMorvekViewMatrix() = default;

bool CMorvekViewMatrix::WriteIntoArchive(CMorvekArchiveBase* archive)
{
    return m_up.WriteIntoArchive(archive) && m_position.WriteIntoArchive(archive) &&
           m_direction.WriteIntoArchive(archive);
}

bool CMorvekViewMatrix::ReadFromArchive(CMorvekArchiveBase* archive)
{
    return m_up.ReadFromArchive(archive) && m_position.ReadFromArchive(archive) && m_direction.ReadFromArchive(archive);
}

CMorvek3DVertex CMorvekViewMatrix::TargetAt(double distance) const
{
    return m_position + m_direction * distance;
}

void CMorvekViewMatrix::SetUp(const CMorvek3DVertex& up)
{
    StoreNormalized(m_up, up);
}

void CMorvekViewMatrix::SetDirection(const CMorvek3DVertex& direction)
{
    StoreNormalized(m_direction, direction);
}

void CMorvekViewMatrix::SetPosition(const CMorvek3DVertex& position)
{
    m_position = position;
}

void CMorvekViewMatrix::SetFromLocalToWorld(const CMorvekMatrix& matrix)
{
    // The inverse transpose keeps the direction perpendicular to the camera's transformed X and Y
    // axes even when the matrix scales or shears. For a pure rotation it equals the matrix itself,
    // and the columns are simply the camera's axes.
    const CMorvekMatrix normals = matrix.Inverse().Transpose();
    SetUp(CMorvek3DVertex(normals.M(0, 1), normals.M(1, 1), normals.M(2, 1)));
    SetDirection(CMorvek3DVertex(-normals.M(0, 2), -normals.M(1, 2), -normals.M(2, 2)));
    m_position.SetXYZ(0.0, 0.0, 0.0);
    m_position.ModifyByTransform(matrix);
}

void CMorvekViewMatrix::SetFromLookAtTarget(const CMorvek3DVertex& position, const CMorvek3DVertex& up,
                                            const CMorvek3DVertex& target, bool recompute_up)
{
    CMorvek3DVertex direction = target - position;
    direction.Normalize();
    // Saved before it is overwritten, because RecomputeUp needs the old direction when the new one
    // runs along the up vector.
    const CMorvek3DVertex previous_direction = m_direction;
    m_direction = direction;
    m_position = position;
    m_up = up;
    if (recompute_up)
    {
        RecomputeUp(previous_direction);
    }
}

void CMorvekViewMatrix::RotateAroundTargetToDirections(const CMorvek3DVertex& direction, const CMorvek3DVertex& up,
                                                       double distance)
{
    CMorvek3DVertex new_direction = direction;
    new_direction.Normalize();
    CMorvek3DVertex new_up = up;
    new_up.Normalize();
    // The target must be taken while position and direction still hold the old view. From eye (0,
    // 0, 1) looking along (0, 0, -1) at distance 1 it is (0, 0, 0); a new direction (1, 0, 0) then
    // puts the eye at (-1, 0, 0).
    const CMorvek3DVertex target = TargetAt(distance);
    m_position = target - new_direction * distance;
    const CMorvek3DVertex previous_direction = m_direction;
    m_direction = new_direction;
    m_up = new_up;
    RecomputeUp(previous_direction);
}

void CMorvekViewMatrix::RecomputeUp(const CMorvek3DVertex& previous_direction)
{
    // An up vector along the direction, either way round, leaves no side vector, and the view would be singular.
    CMorvek3DVertex side;
    if (!AreParallel(m_direction, m_up))
    {
        side = m_direction ^ m_up;
    }
    else if (!AreParallel(previous_direction, m_up))
    {
        // This keeps the view from rolling when it tips over to look along its up vector. With
        // previous direction (0, 1, 0), up (0, 0, 1) and new direction (0, 0, -1), the side is (1,
        // 0, 0) and the new up (0, 1, 0), the way the camera looked before.
        side = previous_direction ^ m_up;
    }
    else
    {
        side = AnyPerpendicular(m_direction);
    }
    if (!side.IsNormalized())
    {
        side.Normalize();
    }
    // The order of the factors matters: side ^ direction falls on the same side as the old up
    // vector, and the reverse would turn the view upside down.
    StoreNormalized(m_up, side ^ m_direction);
}

CMorvekMatrix CMorvekViewMatrix::ComputeWorldToView() const
{
    // The camera looks down its own negative Z axis, so its Z axis points backwards.
    const CMorvek3DVertex z = m_direction * -1.0;
    const CMorvek3DVertex x = m_up ^ z;
    // The last column moves the eye to the origin: for the default view the Z row is (0, 0, 1,
    // -1), which takes the eye (0, 0, 1) to 0.
    return CMorvekMatrix(x.X(), x.Y(), x.Z(), -(x * m_position), m_up.X(), m_up.Y(), m_up.Z(), -(m_up * m_position),
                         z.X(), z.Y(), z.Z(), -(z * m_position), 0.0, 0.0, 0.0, 1.0);
}

CMorvekMatrix CMorvekViewMatrix::ComputeLocalToWorld() const
{
    // A full inverse is needed because the rows may be neither unit length nor perpendicular, so
    // transposing the rotation part would not do.
    return ComputeWorldToView().Inverse();
}

} // namespace Morvek
