/*
 * Answers null for every type number, so behaviours come only from a derived factory that
 * overrides Create.
 */
#include "scenegraph/CMorvekBehaviorFactory.h"

namespace Morvek
{

CMorvekBehaviorFactory* CMorvekBehaviorFactory::Instance = nullptr;

CMorvekBehaviorFactory::CMorvekBehaviorFactory() = default;

CMorvekBehaviorFactory::~CMorvekBehaviorFactory() = default;

CMorvekBehavior* CMorvekBehaviorFactory::Create(unsigned /*typeID*/)
{
    return nullptr;
}

} // namespace Morvek
