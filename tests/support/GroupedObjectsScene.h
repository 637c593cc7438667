#pragma once

#include <cstddef>

namespace Morvek::Testing
{

// Makes a new document holding a scene of this many 3D objects (rounded up to whole groups) in groups of a thousand,
// each group under a transform node of its own below one root and sharing a transform and a geometry: the objects,
// the children lists and the transforms' and geometries' sets of users all grow with the scene, as in an assembly
// of many parts.
void MakeGroupedObjectsScene(std::size_t object_count);

} // namespace Morvek::Testing
