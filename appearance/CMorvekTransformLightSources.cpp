// The light-source side of CMorvekTransform: the light sources a transform places, listed with the light sources.
#include "foundation/CMorvekTransform.h"

#include "appearance/CMorvekLightSource.h"

#include <vector>

namespace Morvek
{

void CMorvekTransform::ListAllLightSourcesThisTransformAffect(std::vector<CMorvekLightSource*>& out)
{
    std::vector<CMorvekEntity*> affected;
    ListAllEntitiesThisTransformAffect(affected, ENTITY_LIGHT_SOURCE);
    for (CMorvekEntity* entity : affected)
    {
        if (auto* source = dynamic_cast<CMorvekLightSource*>(entity))
        {
            out.push_back(source);
        }
    }
}

} // namespace Morvek
