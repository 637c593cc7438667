#pragma once

#include "foundation/CMorvek3DVertex.h"
#include "foundation/CMorvekBoundingBox.h"
#include "foundation/CMorvekMatrix.h"
#include "foundation/CMorvekRect.h"
#include "foundation/MorvekExport.h"
#include "scenegraph/CMorvekNodePath.h"
#include "scenegraph/CMorvekSceneNode.h"
#include "viewing/CMorvekBasicCamera.h"
#include "viewing/CMorvekProjectionMatrix.h"
#include "viewing/CMorvekViewMatrix.h"
#include "viewing/enumCameraType.h"

#include <vector>

namespace Morvek
{

class CMorvekArchiveBase;
class CMorvekDocument;

// The camera as a node of a scene tree. Where it stands and looks is its world matrix (its local transform, which
// other nodes may share, and its ancestors' matrices); the camera itself keeps the distance to the point it looks
// at, its projection and its depth-of-field settings. Views are computed and changed through a camera value
// (ComputeBasicCamera), which is loaded back by rewriting the local transform so that the world matrix becomes the
// value's view. Each document has an active camera; every camera made by Create becomes its document's.
//
// Cameras come from files: every value read is kept as read, and an operation whose result cannot be placed (a
// singular frame above the camera, a degenerate or non-finite view) changes nothing rather than write such a
// matrix into a transform.
class MORVEK_EXPORT CMorvekCamera : public CMorvekSceneNode
{
public:
    // A new camera stored in the document (the active one when null), named "<type name>~<index>" ("Transform~1"
    // for the first one), which becomes the active camera of its document. Unless a scene file is being read or
    // the camera is its document's default (index 0), it gets a transform of its own that puts it at (0, 0, 1)
    // looking down -Z with up (0, 1, 0). Null when there is no document to store it in.
    static CMorvekCamera* Create(CMorvekDocument* document);

    CMorvekCamera(const CMorvekCamera& other);
    CMorvekCamera& operator=(const CMorvekCamera& other);
    ~CMorvekCamera() override;

    // The scene-node record, the distance (double), the projection record, then depth of field on (bool), its
    // distance and its field stop (doubles). The reader reads the depth-of-field fields from version 10065 on
    // (older files keep the values the camera had); a record of a version before 10011 holds the entity record and
    // the camera's vectors instead, from which a new transform of the camera's document places it. Values are
    // kept as read. False at the first archive failure; what was read before it stays read.
    bool WriteIntoArchive(CMorvekArchiveBase* archive) override;
    bool ReadFromArchive(CMorvekArchiveBase* archive) override;
    // ENTITY_CAMERA.
    enumEntityType EntityType() const override;

    // ---- Reading the camera. Each of these but Position, DistanceFromTarget and the projection's and depth of
    // field's values computes a camera value from the world matrix: a caller needing several takes
    // ComputeBasicCamera once.

    // The view of the world matrix: unit up and direction, the eye at the world origin of the camera.
    CMorvekViewMatrix ViewMatrix() const;
    // The camera value of the world matrix, with the camera's distance, projection and depth of field.
    CMorvekBasicCamera ComputeBasicCamera() const;
    CMorvek3DVertex CamDir() const;
    CMorvek3DVertex CamUp() const;
    // The camera's origin in the world.
    CMorvek3DVertex Position() const;
    // Position + CamDir * distance.
    CMorvek3DVertex LookAt() const;
    double DistanceFromTarget() const { return m_distance; }
    CMorvekProjectionMatrix ProjectionMatrix() const { return m_projection; }
    enumCameraType CameraType() const { return m_projection.CameraType(); }
    CMorvekRect ParallelCameraWindow() const { return m_projection.ParallelCameraWindow(); }
    double AspectRatio() const { return m_projection.AspectRatio(); }
    double FOV() const { return m_projection.FOV(); }
    bool DOFEnabled() const { return m_dofEnabled; }
    double DOFDistance() const { return m_dofDistance; }
    double DOFFieldStop() const { return m_dofFieldStop; }
    // film_size / (2 tan(FOV / 2)), finite for any stored field of view (CMorvekProjectionMatrix::FocalLength).
    double ComputeFocalLength(double film_size) const { return m_projection.FocalLength(film_size); }

    // ---- Changing the projection and depth of field

    // These store the value (the field of view brought into 1..179) and mark the projection matrix stale.
    void SetCameraType(enumCameraType type) { m_projection.SetCameraType(type); }
    void SetAspectRatio(double aspect_ratio) { m_projection.SetAspectRatio(aspect_ratio); }
    void SetParallelCameraWindow(const CMorvekRect& window) { m_projection.SetParallelCameraWindow(window); }
    void SetFOV(double degrees) { m_projection.SetFOV(degrees); }
    // Replaces the whole projection, its matrix and validity included; nothing is brought into range.
    void SetProjectionMatrix(const CMorvekProjectionMatrix& projection) { m_projection = projection; }
    // Stores the three values as given.
    void SetDOF(bool enabled, double distance, double field_stop)
    {
        m_dofEnabled = enabled;
        m_dofDistance = distance;
        m_dofFieldStop = field_stop;
    }

    // ---- Placing the camera. Each of these, and each of those that follow them, answers whether the camera was
    // placed; on false nothing changed.

    // Rewrites the camera's local transform so that its world matrix becomes the view's local-to-world matrix
    // (any scale or shear the world matrix had is gone), and takes the distance. The transform is changed in
    // place, so every node sharing it moves too; a camera without one (the default camera, or one whose transform
    // reference names none) first gets a new transform in its document. False, with nothing changed and no
    // transform made, when the frame above the camera is singular (|det| < 1e-12) or not finite, when the view's
    // matrix is, or when the camera is in no document.
    bool LoadViewMatrix(const CMorvekViewMatrix& view, double distance);
    // LoadViewMatrix with the value's view and distance; then the value's depth of field and, with
    // with_projection, its projection (every field). False, with nothing changed, when the view cannot be placed.
    bool LoadBasicCamera(const CMorvekBasicCamera& camera, bool with_projection);

    // ---- Defined in viewing/CMorvekCameraViews.cpp.

    // The conversions and the window of CMorvekBasicCamera, run on ComputeBasicCamera and loaded back with the
    // projection. The two conversions do nothing (and answer false) when the camera already projects the way
    // asked for.
    bool ReComputeParallelWindowFromPerspectiveValues();
    bool ConvertPerspectiveToParallel();
    bool ConvertParallelToPerspective(double fov);
    // Orbits about the look-at target, which stays, to look along direction with up made perpendicular to it;
    // the projection stays.
    bool RotateAroundLookAtTargetToSetCameraDirectionsTo(const CMorvek3DVertex& direction, const CMorvek3DVertex& up);
    // The fixed views, each an orbit about the look-at target: top looks down -Z with up +Y, bottom along +Z with
    // up +Y, left along +X, right along -X, front along +Y, back along -Y (those four with up +Z), isometric along
    // (-1, 1, -1) with up towards (-1, 1, 1).
    bool ShowTopView();
    bool ShowBottomView();
    bool ShowLeftView();
    bool ShowRightView();
    bool ShowFrontView();
    bool ShowBackView();
    bool ShowIsometricView();

    // Fits the box, moved by matrix into the world, into view as CMorvekBasicCamera::ZoomToFit does, and loads the
    // result back with the projection. False, with nothing changed, for a box whose minimum is not
    // lexicographically below its maximum, a camera type neither projection knows, or a result that cannot be
    // placed.
    bool ZoomToFit(const CMorvekBoundingBox& box, const CMorvekMatrix& matrix);
    // The next three compute their box with the camera hidden, so that neither the camera nor anything below it
    // counts, and leave the hidden flag as it was. The box of every path together.
    bool ZoomToFit(const std::vector<CMorvekNodePath>& paths);
    // The box of the path's last node in its own frame, moved by the path's final transform; false for an empty
    // path.
    bool ZoomToFit(const CMorvekNodePath& path);
    // The document's box, moved by matrix (the identity when null); false for a null document.
    bool ZoomToFit(CMorvekDocument* document, const CMorvekMatrix* matrix);

protected:
    // "Name", "Hide Geometry", then the projection's field of view, "Enable DOF ( Depth of field )" (bool),
    // "DOF ( Depth of field )" (length) and "DOF field stop" (double); an edit of either of the last two turns a
    // negative value into 0, one of the field of view brings it into range and marks the projection matrix stale.
    const void* DataMemberSearch(int index, enumDataMemberType& kind, CMorvekString& name, bool for_change) override;

    // The box from (-0.001, -0.001, -0.001) to (0.001, 0.001, 0.001), marked valid, unless exclude_kinds holds the
    // camera's kind or its non-renderable geometry is hidden.
    void ListOwnBoundingBoxes(std::vector<CMorvekBoundingBox>& boxes, int exclude_kinds) override;

private:
    // Perspective camera with non-renderable geometry shown, distance 1, depth of field off at 5 with stop 1.4.
    CMorvekCamera();

    // A new camera made by Create in target, which becomes target's active camera, with this camera's projection,
    // distance, depth of field and name.
    CMorvekSceneNode* CreateDirectCopy(CMorvekDocument* target, bool deep) const override;
    // Nothing: a camera refers to no resources.
    void CreateDirectResourcesCopy(CMorvekDocument* target, unsigned int kinds) override;

    // Reads what follows the entity record in files before 10011 and places the camera by it.
    bool ReadFromVectorLayout(CMorvekArchiveBase* archive);
    // The local transform, made in the camera's document when the camera has none; null when it cannot be made.
    CMorvekTransform* OwnLocalTransform();

    double m_distance;
    CMorvekProjectionMatrix m_projection;
    bool m_dofEnabled;
    double m_dofDistance;
    double m_dofFieldStop;
};

} // namespace Morvek
