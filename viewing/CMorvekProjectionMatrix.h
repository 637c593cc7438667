#pragma once

#include "foundation/CMorvekDataMembersManager.h"
#include "foundation/CMorvekMatrix.h"
#include "foundation/CMorvekRect.h"
#include "foundation/MorvekExport.h"
#include "viewing/enumCameraType.h"

namespace Morvek
{

class CMorvekArchiveBase;

// How a camera projects: perspective or parallel, the field of view in degrees, the aspect ratio and the window of
// a parallel camera. It also holds a projection transform that this library never computes: a caller who has one
// installs it with SetMatrix, which marks it valid, and every change of the values above marks it stale again.
// The field of view is its one property.
class MORVEK_EXPORT CMorvekProjectionMatrix : public CMorvekDataMembersManager
{
public:
    // The range the setters keep the field of view in, in degrees.
    static constexpr int kLowestFOV = 1;
    static constexpr int kHighestFOV = 179;

    // Perspective, window (-1, 1, 1, -1), aspect ratio 4/3, field of view 45, identity matrix not valid.
    CMorvekProjectionMatrix();
    CMorvekProjectionMatrix(const CMorvekProjectionMatrix& other);
    CMorvekProjectionMatrix& operator=(const CMorvekProjectionMatrix& other);
    ~CMorvekProjectionMatrix() override;

    // The field of view as a setter keeps it: below 0.999999999 gives 1, above 179.000000001 gives 179, anything
    // else (NaN included) is answered unchanged.
    static double ClampFOV(double degrees);

    // Left, right, top, bottom, aspect ratio and field of view as doubles, then the camera type as an unsigned.
    // Neither the validity nor the matrix is part of it. The reader stores what it reads as it is (a field of view
    // of 200 stays 200) and leaves the validity alone. False at the first archive failure; the fields read before
    // it keep their new values.
    bool WriteIntoArchive(CMorvekArchiveBase* archive) override;
    bool ReadFromArchive(CMorvekArchiveBase* archive) override;
    // Property 0 is the field of view (double) labelled "Field Of View [ 1 - 179 ]"; with for_change it is first
    // brought into range as SetFOV does and the matrix is marked stale. The count is 1; other indexes answer null.
    const void* DataMemberSearch(int index, enumDataMemberType& kind, CMorvekString& name, bool for_change) override;

    enumCameraType CameraType() const { return m_cameraType; }
    const CMorvekRect& ParallelCameraWindow() const { return m_parallelWindow; }
    double AspectRatio() const { return m_aspectRatio; }
    double FOV() const { return m_fov; }
    // The setters store the value as given (the field of view through ClampFOV) and mark the matrix stale.
    void SetCameraType(enumCameraType type);
    void SetParallelCameraWindow(const CMorvekRect& window);
    void SetAspectRatio(double aspect_ratio);
    void SetFOV(double degrees);

    // The tangent of half the field of view as the computations use it: of the field of view brought into range
    // by ClampFOV, and 1 when the stored value is 1e-9 or less or not a number. Always finite and positive, so
    // a field of view read from a file cannot make a camera divide by zero or turn round.
    double HalfFOVTangent() const;
    // The focal length that gives the field of view on film of that size: film_size / (2 HalfFOVTangent()).
    double FocalLength(double film_size) const;

    // Whether the matrix holds a projection that matches the values above.
    bool IsMatrixValid() const { return m_matrixValid; }
    // A copy of the held matrix.
    CMorvekMatrix Matrix() const { return m_matrix; }
    // Holds the caller's projection transform and marks it valid.
    void SetMatrix(const CMorvekMatrix& matrix);
    void InvalidateMatrix() { m_matrixValid = false; }

private:
    enumCameraType m_cameraType;
    CMorvekRect m_parallelWindow;
    double m_aspectRatio;
    double m_fov;
    bool m_matrixValid;
    CMorvekMatrix m_matrix;
};

} // namespace Morvek
