#include "geometry/MappingLanes.h"

#include "geometry/TextureMapping.h"

namespace Morvek::Mesh
{

bool MappingLanes::Supports(std::size_t width)
{
#if defined(__x86_64__) || defined(__i386__)
    if (width == 8)
    {
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
               __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512bw");
    }
    if (width == 4)
    {
        return __builtin_cpu_supports("avx2");
    }
#endif
    return width == 2;
}

std::size_t MappingLanes::Widest()
{
    static const std::size_t widest = Supports(8) ? 8 : (Supports(4) ? 4 : 2);
    return widest;
}

void MappingLanes::Evaluate(const TextureMapping& mapping, std::size_t width, std::span<Float2> out,
                            std::span<std::uint8_t> sides, std::span<const Float3> positions,
                            std::span<const Float3> normals, const MeshTransform& transform)
{
    mapping.EvaluateOnLanes(width, out, sides, positions, normals, transform);
}

} // namespace Morvek::Mesh
