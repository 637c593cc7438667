#pragma once

#include <cstdint>

namespace Morvek
{

// The texture slots of an appearance that texture coordinates serve: a 3D object keeps the coordinates of the
// diffuse texture, and a general material's Texture and SetTexture select by it (the reflection texture has
// accessors of its own).
enum enumTextureType : std::int32_t
{
    TextureDiffuse = 0,
    TextureBump = 1
};

} // namespace Morvek
