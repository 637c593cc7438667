#pragma once

#include "foundation/CMorvek3DVertex.h"
#include "foundation/MorvekExport.h"

#include <vector>

namespace Morvek
{

class CMorvekBSpline;

// The process-wide sampler of B-spline curves. The library does not compute curves: its caller installs an
// evaluator of its own, which fills a B-spline's sample tables; the library's default fills nothing. The installed
// evaluator is read and set without a lock, and the library never takes ownership of it or frees it.
class MORVEK_EXPORT CMorvekBSplineEvaluater
{
public:
    // The installed evaluator; while none is, the library's default (one object that lives as long as the
    // process) is installed and answered. Never null.
    static CMorvekBSplineEvaluater* getInstance();
    // Installs evaluater, or with null the library's default again; the previous one is not freed.
    static void SetInstance(CMorvekBSplineEvaluater* evaluater);

    CMorvekBSplineEvaluater(const CMorvekBSplineEvaluater& other);
    // Does nothing: an evaluator holds no state of the library's.
    CMorvekBSplineEvaluater& operator=(const CMorvekBSplineEvaluater& other);

    // Fills the four tables with sample_count samples of the spline's curve: points, derivatives,
    // centre-of-curvature vectors and normals. What flag means is the evaluator's business (the library passes
    // true). The default fills nothing.
    virtual void Evaluate(CMorvekBSpline* spline, std::vector<CMorvek3DVertex>& points,
                          std::vector<CMorvek3DVertex>& derivatives, std::vector<CMorvek3DVertex>& centers,
                          std::vector<CMorvek3DVertex>& normals, int sample_count, bool flag);

protected:
    CMorvekBSplineEvaluater();
    // Evaluators are not deleted through this class: the library frees none, and their installer owns them.
    ~CMorvekBSplineEvaluater();

private:
    static CMorvekBSplineEvaluater* pInstance;
};

} // namespace Morvek
