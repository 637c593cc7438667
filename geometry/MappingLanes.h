#pragma once

#include "foundation/MorvekExport.h"
#include "geometry/Float2.h"
#include "geometry/Float3.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace Morvek::Mesh
{

class MeshTransform;
class TextureMapping;

// The lane widths the box, cylinder-wall and sphere mappings run on, and an evaluation on a chosen one, so that
// every width the processor has can be run and checked against the loops for one vertex at a time, not only the
// one TextureMapping::Evaluate takes. Not for the library's users: they take the widest through
// TextureMapping::Evaluate.
class MORVEK_EXPORT MappingLanes
{
public:
    // Lanes of doubles: 8 with AVX-512, 4 with AVX2, and 1, a vertex at a time, on every processor.
    static constexpr std::size_t kWidths[] = {8, 4, 1};

    // Whether the processor runs lanes of this width; 1 always.
    static bool Supports(std::size_t width);
    // The widest width the processor runs: the one TextureMapping::Evaluate takes.
    static std::size_t Widest();

    // TextureMapping::Evaluate with the loops on lanes of this width, which the processor must support (see
    // Supports); any width but 8 and 4 takes a vertex at a time.
    static void Evaluate(const TextureMapping& mapping, std::size_t width, std::span<Float2> out,
                         std::span<std::uint8_t> sides, std::span<const Float3> positions,
                         std::span<const Float3> normals, const MeshTransform& transform);
};

} // namespace Morvek::Mesh
