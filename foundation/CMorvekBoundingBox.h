#pragma once

#include "foundation/CMorvek3DVertex.h"
#include "foundation/CMorvekPoint3.h"
#include "foundation/MorvekExport.h"

#include <cstddef>
#include <vector>

namespace Morvek
{

class CMorvekArchiveBase;
class CMorvekBSpline;
class CMorvekCamera;
class CMorvekGeometry;
class CMorvekMatrix;
class CMorvekTextureCoordinatesTable;
class CMorvekTransform;

// An axis-aligned box that also keeps its eight corners, so that a box moved by a transform still knows its true,
// oriented corners while its minimum and maximum become their axis-aligned hull. Corner i takes x from the maximum
// when bit 0 of i is set, y when bit 1 is set and z when bit 2 is set.
class MORVEK_EXPORT CMorvekBoundingBox
{
public:
    // The empty values of minimum and maximum (a decimal just inside the double range).
    static constexpr double kEmptyMinimum = 1.79769313e308;
    static constexpr double kEmptyMaximum = -1.79769313e308;

    // Not valid, empty minimum and maximum, corners at the origin.
    CMorvekBoundingBox();
    // The corners follow min and max; the box is still not valid.
    CMorvekBoundingBox(CMorvek3DVertex min, CMorvek3DVertex max);
    CMorvekBoundingBox(const CMorvekBoundingBox& other);
    CMorvekBoundingBox& operator=(const CMorvekBoundingBox& other);
    ~CMorvekBoundingBox();

    // Sets the valid flag; false also empties minimum and maximum (the corners stay).
    void MarkAsValid(bool valid);
    bool IsValid() const { return m_valid; }
    CMorvek3DVertex Min() const { return CMorvek3DVertex(m_min.x, m_min.y, m_min.z); }
    CMorvek3DVertex Max() const { return CMorvek3DVertex(m_max.x, m_max.y, m_max.z); }

    // Widens minimum and maximum by the other box; an invalid box is ignored. The own valid flag never changes.
    // The overloads that widen by entities of the layers above follow the other members.
    void Include(const CMorvekBoundingBox& other);

    // min <= point <= max on all three axes; the valid flag is not consulted.
    bool Contains(CMorvek3DVertex point) const;
    // (max - min) * 0.5 + min.
    CMorvek3DVertex Center() const;
    // The largest extent; 0 when any extent is negative (so 0 for an empty box).
    double LongestDimensionLength() const;
    // Half the length of max - min.
    double Radius() const;

    // Transforms the eight corners as points and keeps them; minimum and maximum become their hull. The valid
    // flag is unchanged.
    void ModifyByTransform(const CMorvekMatrix& matrix);
    // As above with the transform's matrix; nothing for null or an identity matrix.
    void ModifyByTransform(CMorvekTransform* transform);
    // Moves the boxes from index start to the end; nothing for null or an identity matrix.
    static void ModifyByTransform(std::vector<CMorvekBoundingBox>& boxes, CMorvekTransform* transform, size_t start);

    // The extent along width_direction divided by the extent along direction x width_direction, over the corners
    // measured in the frame whose rows are width_direction, direction x width_direction and direction.
    double AspectRatio(CMorvek3DVertex direction, CMorvek3DVertex width_direction) const;
    // Narrows the box about the origin in that frame until its aspect ratio is ratio. A box whose ratio cannot be
    // measured (flat, or a degenerate frame) or a ratio that is not a positive number leaves the box unchanged.
    void ModifyToHaveAspectRatio(double ratio, CMorvek3DVertex direction, CMorvek3DVertex width_direction);
    // The direction of the shortest edge at corner 0 (the normal of a flat box) and that of the longest one.
    // Either output may be null.
    void PlaneNormal(CMorvek3DVertex* normal, CMorvek3DVertex* main_direction) const;
    // Appends the eight corners in corner order.
    void ListCorners(std::vector<CMorvek3DVertex>& out) const;

    // The valid flag, then min, max and the eight corners as three doubles each. False at the first archive
    // failure; the fields read before it stay read.
    bool WriteIntoArchive(CMorvekArchiveBase* archive);
    bool ReadFromArchive(CMorvekArchiveBase* archive);

    // ---- Defined in geometry/CMorvekBoundingBoxIncludes.cpp.

    // Widens by a geometry's vertices.
    void Include(CMorvekGeometry* geometry);
    // Widens by the coordinates at the listed indices of a texture-coordinates table (all when indices is null).
    void Include(CMorvekTextureCoordinatesTable* table, std::vector<size_t>* indices);

    // ---- Defined in scenegraph/CMorvekBoundingBoxBSplines.cpp.

    // Widens by the points of a B-spline's control points; nothing for null.
    void Include(CMorvekBSpline* spline);

    // ---- Defined in viewing/CMorvekBoundingBoxCameras.cpp.

    // Widens by the camera's eye position; nothing for null.
    void Include(CMorvekCamera* camera);

private:
    void SetEmpty();
    // Widen the minimum, the maximum or both by one point; strict comparisons keep NaN out.
    void IncludeInMin(const CMorvekPoint3& point);
    void IncludeInMax(const CMorvekPoint3& point);
    void IncludePoint(const CMorvekPoint3& point);
    void RecomputeMinAndMax();
    void RecomputeCorners();

    bool m_valid;
    // Plain points: a box is kept by every geometry, node and light, and a vertex object would carry a property
    // manager along with each of its two points.
    CMorvekPoint3 m_min;
    CMorvekPoint3 m_max;
    // Plain points: every geometry caches a box, and a vertex object of its own per corner would take the most of
    // the geometry's bytes.
    CMorvekPoint3 m_corners[8];
};

} // namespace Morvek
