/*
 * Supplies the answers given while no caller has installed a generator, and hands out the current
 * one through a single static pointer that starts null.
 */
#include "text/CMorvek3DTextGeometryGenerator.h"

namespace Morvek
{

CMorvek3DTextGeometryGenerator* CMorvek3DTextGeometryGenerator::pInstance = nullptr;

bool CMorvek3DTextGeometryGenerator::Generate(CMorvekString&, CMorvekString3DInfo*, std::vector<CMorvekGeometry*>&,
                                              std::vector<CMorvekMatrix>&)
{
    return false;
}

void CMorvek3DTextGeometryGenerator::PrepareToWriteIntoArchive() {}

void CMorvek3DTextGeometryGenerator::PrepareToWriteIntoArchiveUndo() {}

bool CMorvek3DTextGeometryGenerator::IsSupportedFont(CMorvekString)
{
    return false;
}

CMorvek3DTextGeometryGenerator* CMorvek3DTextGeometryGenerator::getInstance()
{
    // The test is made on every call, so a null stored by SetInstance takes effect at the next
    // request. The static object is built once, on first need, and reused after that.
    if (pInstance == nullptr)
    {
        // One object for the life of the process, so that bringing the library's generator back never leaks.
        static CMorvek3DTextGeometryGenerator library_generator;
        pInstance = &library_generator;
    }
    return pInstance;
}

void CMorvek3DTextGeometryGenerator::SetInstance(CMorvek3DTextGeometryGenerator* generator)
{
    pInstance = generator;
}

} // namespace Morvek
