// The document's cameras: the active one, which names a camera entity, and those its scene reaches.
#include "document/CMorvekDocument.h"

#include "foundation/CMorvekID.h"
#include "scenegraph/CMorvekSceneNode.h"
#include "viewing/CMorvekCamera.h"

#include <vector>

namespace Morvek
{

CMorvekCamera* CMorvekDocument::ActiveCamera()
{
    // The null identifier stands for the default camera; one that names no camera any more answers null.
    if (m_activeCameraID.IsDefault())
    {
        return dynamic_cast<CMorvekCamera*>(Cams(0));
    }
    return dynamic_cast<CMorvekCamera*>(m_activeCameraID.Entity());
}

void CMorvekDocument::SetActiveCamera(CMorvekCamera* camera)
{
    m_activeCameraID = camera != nullptr ? camera->ID() : CMorvekID();
}

void CMorvekDocument::ListAllReferencedCams(std::vector<CMorvekCamera*>& cams, bool exclude_deleted)
{
    const auto add = [&](CMorvekEntity* entity)
    {
        auto* camera = dynamic_cast<CMorvekCamera*>(entity);
        if (camera != nullptr && !(exclude_deleted && camera->IsDeleted()))
        {
            cams.push_back(camera);
        }
    };
    std::vector<CMorvekSceneNode*> roots;
    ListRootSceneNodes(roots);
    std::vector<CMorvekEntity*> below;
    for (CMorvekSceneNode* root : roots)
    {
        // A camera reached from two roots is listed for each.
        below.clear();
        root->ListAllReferencedEntities(below, ENTITY_CAMERA);
        for (CMorvekEntity* entity : below)
        {
            add(entity);
        }
        add(root);
    }
}

} // namespace Morvek
