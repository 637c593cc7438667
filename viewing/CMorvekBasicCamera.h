#pragma once

#include "foundation/CMorvek3DVertex.h"
#include "foundation/CMorvekMatrix.h"
#include "foundation/CMorvekRect.h"
#include "foundation/CMorvekReferenced.h"
#include "foundation/MorvekExport.h"
#include "viewing/CMorvekProjectionMatrix.h"
#include "viewing/CMorvekViewMatrix.h"
#include "viewing/enumCameraType.h"

#include <vector>

namespace Morvek
{

class CMorvekArchiveBase;
class CMorvekBoundingBox;
class CMorvekDocument;
class CMorvekNodePath;
class CMorvekTransform;

// The camera as a plain value: a view (eye, direction, up vector), a projection, the distance from the eye to the
// point it looks at, and the depth-of-field settings. It aims, orbits, moves, fits boxes into view and converts
// between perspective and parallel projection; the camera node computes one from its world matrix, lets it do the
// work and loads the result back. The look-at target is never stored: it is the eye plus the direction times the
// distance. Angles are in degrees.
//
// Copies follow the rule of counted objects: a copy starts with no holders and an assignment keeps the target's.
class MORVEK_EXPORT CMorvekBasicCamera : public CMorvekReferenced
{
public:
    // The default view and projection, distance 1, depth of field off at distance 5 with f-stop 1.4.
    CMorvekBasicCamera();
    // The view taken from the camera's local-to-world matrix (CMorvekViewMatrix::SetFromLocalToWorld), the given
    // distance, and a copy of projection unless it is null (then the default projection). Depth of field as above.
    CMorvekBasicCamera(const CMorvekMatrix& local_to_world, double distance, const CMorvekProjectionMatrix* projection);
    CMorvekBasicCamera(const CMorvekBasicCamera& other);
    CMorvekBasicCamera& operator=(const CMorvekBasicCamera& other);
    ~CMorvekBasicCamera() override;

    // The view record, the projection record, the distance (double), then depth of field on (bool), its distance
    // and its f-stop (doubles). False at the first archive failure.
    virtual bool WriteIntoArchive(CMorvekArchiveBase* archive);
    // Reads by the version of the file being read: from 10011 the layout above, the depth-of-field fields only
    // from 10065 (older files leave them as they were); before 10011 the vector layout of ReadFromVectorLayout.
    // False at the first archive failure; the fields read before it keep their new values.
    virtual bool ReadFromArchive(CMorvekArchiveBase* archive);
    // The layout of files before 10011: up vector, eye point and look-at target (three doubles each), the window
    // (left, right, top, bottom), the aspect ratio and the field of view (doubles) and the camera type (unsigned).
    // Nothing is stored unless all of it is read; then the up vector and the direction (target - eye) are stored
    // normalized, the eye, window, aspect ratio and type as read, the field of view through SetFOV, the distance
    // is |target - eye| and the matrix is marked stale. Depth of field is not part of it. False when a read fails.
    bool ReadFromVectorLayout(CMorvekArchiveBase* archive);

    CMorvek3DVertex CamDir() const { return m_view.Direction(); }
    CMorvek3DVertex CamUp() const { return m_view.Up(); }
    CMorvek3DVertex Position() const { return m_view.Position(); }
    // The eye plus the direction times the distance.
    CMorvek3DVertex LookAt() const;
    double DistanceFromTarget() const { return m_distance; }
    // Moves neither the eye nor the direction, so the look-at target moves.
    void SetDistanceToTarget(double distance) { m_distance = distance; }

    enumCameraType CameraType() const { return m_projection.CameraType(); }
    CMorvekRect ParallelCameraWindow() const { return m_projection.ParallelCameraWindow(); }
    double AspectRatio() const { return m_projection.AspectRatio(); }
    double FOV() const { return m_projection.FOV(); }
    // These store the value in the projection (the field of view brought into 1..179 as
    // CMorvekProjectionMatrix::SetFOV does) and mark its matrix stale.
    void SetCameraType(enumCameraType type);
    void SetAspectRatio(double aspect_ratio);
    void SetParallelCameraWindow(const CMorvekRect& window);
    void SetFOV(double degrees);
    // Replaces the whole projection, its matrix and validity included; nothing is brought into range.
    void SetProjectionMatrix(const CMorvekProjectionMatrix& projection);

    bool DOFIsEnabled() const { return m_dofEnabled; }
    double DOF() const { return m_dofDistance; }
    double DOFFStop() const { return m_dofFStop; }
    // Stores the three values as given.
    void SetDOF(bool enabled, double distance, double f_stop);

    CMorvekViewMatrix ViewMatrix() const { return m_view; }
    CMorvekProjectionMatrix ProjectionMatrix() const { return m_projection; }
    // The view's local-to-world matrix.
    CMorvekMatrix ComputeLocalToWorld() const;
    // film_size / (2 tan(FOV / 2)), finite for any stored field of view (CMorvekProjectionMatrix::FocalLength).
    double ComputeFocalLength(double film_size) const;

    // Store the direction or up vector normalized (not made perpendicular to each other) or the eye as given; the
    // other vectors and the distance stay, so moving the eye moves the look-at target with it.
    void SetDir(const CMorvek3DVertex& direction);
    void SetDir(double x, double y, double z);
    void SetCamUp(const CMorvek3DVertex& up);
    void SetCamUp(double x, double y, double z);
    void SetPosition(const CMorvek3DVertex& position);
    void SetPosition(double x, double y, double z);

    // Aims the eye, put at position, at target (note the order): the distance becomes |target - position|, the
    // direction target - position normalized; the up vector stays as it is, or with recompute_up is made
    // perpendicular to the new direction.
    void SetLookAtAndPositionFromLookAtTarget(const CMorvek3DVertex& target, const CMorvek3DVertex& position,
                                              bool recompute_up);
    // Direction (stored normalized), eye point and distance as given; the up vector stays.
    void SetLookAtAndPositionFromDir(const CMorvek3DVertex& direction, const CMorvek3DVertex& position,
                                     double distance);
    // Orbits about the look-at target, which stays: the eye moves to target - direction * distance, direction and
    // up are stored normalized and the up vector is made perpendicular to the direction.
    void RotateAroundLookAtTargetToSetCameraDirectionsTo(const CMorvek3DVertex& direction, const CMorvek3DVertex& up);
    // Moves the whole camera by the transform: the eye as a point, direction and up as normalized vectors; the
    // distance, the depth-of-field distance and the f-stop are carried as lengths along the old direction. A
    // parallel camera's window is scaled as a length along (1, 1, 1) is, and its matrix is marked stale. Nothing
    // for a matrix within 1e-9 of the identity.
    void ModifyByTransform(const CMorvekMatrix& matrix);
    // As above with the transform's matrix; nothing for null or an identity matrix.
    void ModifyByTransform(CMorvekTransform* transform);

    // The parallel window that shows at the look-at target what the perspective view shows there: half height
    // |tan(FOV / 2) * distance|, width by the aspect ratio; a distance of 1e-9 or less (or not a number) becomes 1
    // first. The matrix is marked stale; the camera type stays.
    void ReComputeParallelWindowFromPerspectiveValues();
    // Nothing for a parallel camera; otherwise the window above, then parallel with a stale matrix.
    void ConvertPerspectiveToParallel();
    // Nothing for a perspective camera; otherwise the field of view becomes fov (brought into 1..179), the eye
    // moves along the direction until the perspective view shows the window's height at the look-at target, the
    // aspect ratio becomes the window's (1 for a window of height 1e-9 or less), and the camera is perspective with
    // a stale matrix. A window of height 1e-9 or less shows nothing to match, so then eye and distance stay.
    void ConvertParallelToPerspective(double fov);

    // ---- Defined in viewing/CMorvekBasicCameraFitting.cpp.

    // Moves the eye along the viewing direction, and sets the window of a parallel camera, so that the box,
    // transformed by matrix, fills the view; direction and up vector stay. A perspective camera whose projection
    // matrix is valid fits exactly by projecting the box through that matrix, keeping the matrix valid (where the
    // matrix measures no extent, the eye goes where the approximate fit puts it); otherwise the fit is approximate
    // and marks the matrix stale. False, with nothing changed, when the box's minimum is not lexicographically
    // below its maximum (an empty or one-point box; the valid flag is not consulted) or when the camera type is
    // neither perspective nor parallel.
    bool ZoomToFit(const CMorvekBoundingBox& box, const CMorvekMatrix& matrix);
    // The fit of the box of every path together (CMorvekNodePath::ComputeOverAllBoundingBox).
    bool ZoomToFit(const std::vector<CMorvekNodePath>& paths);
    // The fit of the box of the path's last node in its own frame, moved by the path's final transform; false for
    // an empty path.
    bool ZoomToFit(const CMorvekNodePath& path);
    // The fit of the document's box (CMorvekDocument::BoundingBox(0)) moved by matrix, the identity when null;
    // false for a null document.
    bool ZoomToFit(CMorvekDocument* document, const CMorvekMatrix* matrix);
    // A perspective camera looking along +Y at the box's centre from 4 times its largest extent away, with up
    // (0, 0, 1), field of view 45 and aspect ratio 4/3. A box that is not valid, or whose maximum lies
    // lexicographically below its minimum, is replaced by the unit box.
    static CMorvekBasicCamera CreatePerspectiveView(const CMorvekBoundingBox& box);
    // A parallel camera looking down -Z at the box's centre from twice its largest extent away, with up
    // (0, 1, 0), aspect ratio 4/3 and a window of that ratio as high as the largest extent. A box that is not
    // valid is replaced by the unit box.
    static CMorvekBasicCamera CreateBestView(const CMorvekBoundingBox& box);

private:
    CMorvekViewMatrix m_view;
    CMorvekProjectionMatrix m_projection;
    double m_distance;
    bool m_dofEnabled;
    double m_dofDistance;
    double m_dofFStop;

private:
    // ---- Defined in viewing/CMorvekBasicCameraFitting.cpp.

    void ZoomToApproximatlyFit(const CMorvekBoundingBox& box, const CMorvekMatrix& matrix);
    void ZoomParallelCameraToFit(const CMorvekBoundingBox& box, const CMorvekMatrix& matrix);
    void ZoomPerspectiveCameraToFit(const CMorvekBoundingBox& box, const CMorvekMatrix& matrix);
    // Puts the eye distance before centre along the direction, looking at it.
    void LookAtFrom(const CMorvek3DVertex& centre, double distance);
};

} // namespace Morvek
