#pragma once

#include "foundation/CMorvek3DVertex.h"
#include "foundation/CMorvekNormal.h"
#include "foundation/MorvekExport.h"
#include "scenegraph/CMorvekSceneNode.h"

#include <cstdint>
#include <vector>

namespace Morvek
{

class CMorvekArchiveBase;
class CMorvekDocument;

// A scene node holding a curve given by control points, each a position with a direction. The library does not
// compute the curve: the installed CMorvekBSplineEvaluater samples it into four tables (points, derivatives,
// centre-of-curvature vectors and normals), 30 samples per span, whenever the control points or the closed flag
// change, and the node answers evaluations by blending neighbouring samples, at a curve parameter or at a
// fraction of the travelled length (the chord lengths of the point samples). The samples are not archived: a
// curve read or copied is sampled on first use.
class MORVEK_EXPORT CMorvekBSpline : public CMorvekSceneNode
{
public:
    // The number of samples asked of the evaluator per span between control points.
    static constexpr int kSamplesPerSpan = 30;

    // A new open curve without control points (node type transform, with non-renderable geometry), stored in the
    // document (the active one when null), which names it "BSPLINE~<index>"; null when the document does not
    // take it.
    static CMorvekBSpline* Create(CMorvekDocument* document);

    // Copy and assignment take the node part and every field, the samples, lengths and their validity included.
    CMorvekBSpline(const CMorvekBSpline& other);
    CMorvekBSpline& operator=(const CMorvekBSpline& other);
    ~CMorvekBSpline() override;

    // The scene-node record, the count of control points, each control point's record (position, then
    // direction), the closed flag. Reading appends the control points one by one as they are read, so a count
    // from the file sizes nothing; it leaves the samples to be made on first use. False at the first archive
    // failure, keeping what was read before it.
    bool WriteIntoArchive(CMorvekArchiveBase* archive) override;
    bool ReadFromArchive(CMorvekArchiveBase* archive) override;
    // ENTITY_BSPLINE.
    enumEntityType EntityType() const override;
    // "BSPLINE".
    CMorvekString EntityTypeName() const override;

    std::uint64_t ControlPointsCount() const { return m_controlPoints.size(); }
    // The stored control point; null at or past the end. Change it through SetControlPointAt, which samples
    // again.
    const CMorvekNormal* ControlPointAt(std::uint64_t index) const
    {
        return index < m_controlPoints.size() ? &m_controlPoints[index] : nullptr;
    }
    // The control points, replacing what points held.
    void ListControlPoints(std::vector<CMorvekNormal>& points) const;
    // Replace the control points, one of them (nothing at or past the end) or the closed flag, then sample again.
    void SetControlPoints(const std::vector<CMorvekNormal>& points);
    void SetControlPointAt(std::uint64_t index, CMorvekNormal point);
    bool IsClosed() const;
    void SetClosed(bool closed);

    // The point, derivative, centre-of-curvature vector or normal of the curve at u: a curve parameter from 0 to
    // 1 with u_is_parameter, else a fraction of the travelled length. Values outside 0..1 give the ends, a NaN u
    // counts as 0. The samples are made first when they are not valid. (0, 0, 0) when the evaluator made no
    // samples, the one sample when it made one.
    CMorvek3DVertex Evaluate(double u, bool u_is_parameter);
    CMorvek3DVertex EvaluateDerivative(double u, bool u_is_parameter);
    CMorvek3DVertex EvaluateCenterOfCurvatureVector(double u, bool u_is_parameter);
    CMorvek3DVertex EvaluateNormal(double u, bool u_is_parameter);
    // A point of the control polygon, without samples: u outside 0..1 is taken modulo 1 (1 itself stays), a NaN
    // or infinite u counts as 0. i = trunc((count - 1) u) gives the midpoint of control points i and i + 1 (the
    // last one itself at the end) with the direction of control point i. in_world moves the position, not the
    // direction, by the node's world matrix. Position (0, 0, 0) and direction (0, 0, 1) without control points.
    CMorvekNormal At(double u, bool in_world) const;

protected:
    // A new curve in target with this curve's name, control points, samples and closed flag; its lengths are
    // empty and its samples not valid, so it samples again on first use. deep is not used.
    CMorvekSceneNode* CreateDirectCopy(CMorvekDocument* target, bool deep) const override;
    // Nothing: a curve refers to no resources.
    void CreateDirectResourcesCopy(CMorvekDocument* target, unsigned int kinds) override;
    // The box of the control points' positions, marked valid even without control points, unless exclude_kinds
    // holds the B-spline's bit or the node is hidden.
    void ListOwnBoundingBoxes(std::vector<CMorvekBoundingBox>& boxes, int exclude_kinds) override;

private:
    CMorvekBSpline();

    // Marks the samples valid and empties them (and the lengths); from two control points on, asks the evaluator
    // for kSamplesPerSpan samples per span.
    void EvaluatePointsAndDerivatives();
    // The cumulative chord lengths of the point samples, scaled to end at exactly 1 unless the curve has no
    // length.
    void EvaluateCurveLengths();
    // The parameter at which the travelled fraction x of the length is reached, from the lengths.
    double EstimateUParameterAtTravelledDistance(double x);
    // The blend of samples of one table at u, as the four evaluations answer.
    CMorvek3DVertex Interpolate(const std::vector<CMorvek3DVertex>& samples, double u, bool u_is_parameter);

    std::vector<CMorvekNormal> m_controlPoints;
    std::vector<CMorvek3DVertex> m_points;
    std::vector<CMorvek3DVertex> m_derivatives;
    std::vector<CMorvek3DVertex> m_centersOfCurvature;
    std::vector<CMorvek3DVertex> m_normals;
    std::vector<double> m_lengths;
    bool m_closed;
    bool m_samplesValid;
};

} // namespace Morvek
