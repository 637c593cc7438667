#pragma once

#include "foundation/CMorvek3DVertex.h"
#include "foundation/CMorvekMatrix.h"
#include "foundation/MorvekExport.h"

namespace Morvek
{

class CMorvekArchiveBase;

// Where a camera stands and looks: its up vector, eye position and viewing direction, from which it computes the
// world-to-view matrix and its inverse, the camera's local-to-world matrix. SetUp and SetDirection store unit
// vectors; everything else that writes a vector (SetPosition, the up vector of SetFromLookAtTarget, the reader)
// stores it as given, so a view may hold an up vector of any length and at any angle to the direction.
class MORVEK_EXPORT CMorvekViewMatrix
{
public:
    // Up (0, 1, 0), position (0, 0, 1), direction (0, 0, -1).
    CMorvekViewMatrix();
    CMorvekViewMatrix(const CMorvekViewMatrix& other);
    CMorvekViewMatrix& operator=(const CMorvekViewMatrix& other);
    virtual ~CMorvekViewMatrix();

    // Up, position and direction as vertex records. The reader stores what it reads, unnormalized. False at the
    // first archive failure; the vectors read before it keep their new values.
    virtual bool WriteIntoArchive(CMorvekArchiveBase* archive);
    virtual bool ReadFromArchive(CMorvekArchiveBase* archive);

    CMorvek3DVertex Up() const { return m_up; }
    CMorvek3DVertex Position() const { return m_position; }
    CMorvek3DVertex Direction() const { return m_direction; }
    // position + direction * distance, with the direction as stored.
    CMorvek3DVertex TargetAt(double distance) const;

    // Store the vector normalized (CMorvek3DVertex::Normalize) unless it already has unit length.
    void SetUp(const CMorvek3DVertex& up);
    void SetDirection(const CMorvek3DVertex& direction);
    void SetPosition(const CMorvek3DVertex& position);

    // Takes up, direction and position from the camera's local-to-world matrix m: with N the transpose of m's
    // inverse, up is N's column 1 and the direction N's column 2 negated, both normalized; the position is the
    // origin transformed by m.
    void SetFromLocalToWorld(const CMorvekMatrix& matrix);
    // Aims from position at target: the direction becomes target - position normalized (always), the position and
    // the up vector are stored as given; with recompute_up the up vector is then made perpendicular to the new
    // direction (RecomputeUp with the direction held before).
    void SetFromLookAtTarget(const CMorvek3DVertex& position, const CMorvek3DVertex& up, const CMorvek3DVertex& target,
                             bool recompute_up);
    // Orbits about the point distance ahead of the eye, which stays where it is: direction and up become the given
    // vectors normalized, the eye moves to target - direction * distance, and the up vector is made perpendicular
    // to the direction.
    void RotateAroundTargetToDirections(const CMorvek3DVertex& direction, const CMorvek3DVertex& up, double distance);
    // Makes the up vector a unit vector perpendicular to the direction, in the plane of the direction and the old
    // up vector. When up and direction are (nearly) parallel, either way round, the side vector is taken from the
    // previous direction instead, and when that is parallel to the up vector too, from any axis perpendicular to
    // the direction; so the result is never parallel to a direction of non-zero length. Direction and position
    // stay.
    void RecomputeUp(const CMorvek3DVertex& previous_direction);

    // Rows (X, -X.P), (U, -U.P), (Z, -Z.P), (0, 0, 0, 1) with P the position, U the up vector, Z the direction
    // negated and X = U x Z, none of them normalized or made perpendicular.
    CMorvekMatrix ComputeWorldToView() const;
    // The inverse of ComputeWorldToView (finite even for a degenerate view, see CMorvekMatrix::Inverse).
    CMorvekMatrix ComputeLocalToWorld() const;

private:
    CMorvek3DVertex m_up;
    CMorvek3DVertex m_position;
    CMorvek3DVertex m_direction;
};

} // namespace Morvek
