/*
 * Tells which lane widths the processor can run and hands an evaluation on a chosen width to the
 * mapping itself.
 */
#include "geometry/MappingLanes.h"

#include "geometry/TextureMapping.h"
#include "platform/system/Lanes.h"
#include "platform/system/Processor.h"

namespace Morvek::Mesh
{

bool MappingLanes::Supports(std::size_t width)
{
#if MORVEK_SYSTEM_HAS_LANES && MORVEK_SYSTEM_HAS_X86_EXTENSIONS
    if (width == 8)
    {
        return MorvekSystem::ProcessorHasAvx512();
    }
    if (width == 4)
    {
        return MorvekSystem::ProcessorHasAvx2();
    }
#endif
    // Widths 8 and 4 also end here, unsupported, when the build has no lanes or x86 extensions.
    return width == 1;
}

std::size_t MappingLanes::Widest()
{
    // Probed once, on the first call, widest first.
    static const std::size_t widest = Supports(8) ? 8 : (Supports(4) ? 4 : 1);
    return widest;
}

void MappingLanes::Evaluate(const TextureMapping& mapping, std::size_t width, std::span<Float2> out,
                            std::span<std::uint8_t> sides, std::span<const Float3> positions,
                            std::span<const Float3> normals, const MeshTransform& transform)
{
    mapping.EvaluateOnLanes(width, out, sides, positions, normals, transform);
}

} // namespace Morvek::Mesh
