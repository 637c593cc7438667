/*
 * Keeps one evaluator pointer for the process, which getInstance reads and SetInstance overwrites.
 * A null pointer means that none is installed, and getInstance then fills it with a static default
 * whose Evaluate leaves all four tables as they were.
 */
#include "geometry/CMorvekBSplineEvaluater.h"

namespace Morvek
{

CMorvekBSplineEvaluater* CMorvekBSplineEvaluater::pInstance = nullptr;

CMorvekBSplineEvaluater::CMorvekBSplineEvaluater() = default;

CMorvekBSplineEvaluater::CMorvekBSplineEvaluater(const CMorvekBSplineEvaluater&) = default;

CMorvekBSplineEvaluater& CMorvekBSplineEvaluater::operator=(const CMorvekBSplineEvaluater&)
{
    return *this;
}

CMorvekBSplineEvaluater::~CMorvekBSplineEvaluater() = default;

CMorvekBSplineEvaluater* CMorvekBSplineEvaluater::getInstance()
{
    // One default for the whole process: going back to it, as often as asked, allocates nothing.
    static CMorvekBSplineEvaluater library_default;
    if (pInstance == nullptr)
    {
        pInstance = &library_default;
    }
    return pInstance;
}

void CMorvekBSplineEvaluater::SetInstance(CMorvekBSplineEvaluater* evaluater)
{
    // Null is stored as it is; the next getInstance puts the default back.
    pInstance = evaluater;
}

void CMorvekBSplineEvaluater::Evaluate(CMorvekBSpline*, std::vector<CMorvek3DVertex>&, std::vector<CMorvek3DVertex>&,
                                       std::vector<CMorvek3DVertex>&, std::vector<CMorvek3DVertex>&, int, bool)
{
}

} // namespace Morvek
