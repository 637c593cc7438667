#pragma once

#include <string>
#include <vector>

namespace Morvek
{
class CMorvekDocument;
}

// The small scene the main job writes to a scene file and reads back. Under one transform node: two boxes sharing
// one box geometry and one material with a diffuse texture (box-mapped texture coordinates), a point light placed
// by a light source, and the 3D string "Morvek" whose glyphs the test text generator makes; a camera looks at it
// all from above at an angle, fitted to the scene, and is the document's active camera.
class DemoScene
{
public:
    static constexpr const wchar_t* kText = L"Morvek";
    static constexpr const wchar_t* kTextureFile = L"checker.png";

    // Builds the scene in a new document of the current container, which becomes its active document; null when
    // the glyphs of the 3D string or the camera's view could not be made (the document stays filed).
    static Morvek::CMorvekDocument* Build();
    // A line for each live 3D object, light and 3D string of the document and one for its active camera, in table
    // order: what the scene holds in a form people read, equal for a document and its copy read from a file.
    static std::vector<std::string> Describe(Morvek::CMorvekDocument& document);
};
