#pragma once

namespace Morvek
{
class CMorvekDocument;
}

namespace Morvek::Testing
{

// A scene with entities of every kind, none left as a new document makes it, built into the current documents
// container in two documents. The first places the second through an instance and holds what files must keep
// apart: null slots among its nodes and materials, deleted entities, a camera and an image other than the last
// made active, a node tree with a transform and a helper, a textured box with a decal, a light source, a spline,
// a 3D string with its characters and style, grouped materials, a section plane and a placed decal object. The
// second holds a named node.
class EveryKindScene
{
public:
    EveryKindScene();

    CMorvekDocument* Placing() const { return m_placing; }
    CMorvekDocument* Placed() const { return m_placed; }

private:
    void BuildPlacing();

    CMorvekDocument* m_placing = nullptr;
    CMorvekDocument* m_placed = nullptr;
};

} // namespace Morvek::Testing
