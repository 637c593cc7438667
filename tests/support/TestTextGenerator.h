#pragma once

#include "foundation/CMorvekMatrix.h"
#include "text/CMorvek3DTextGeometryGenerator.h"

#include <cstddef>
#include <functional>
#include <vector>

namespace Morvek
{
class CMorvekDocument;
}

namespace Morvek::Testing
{

// A text geometry generator for tests and benchmarks: one triangle per unit of text, made in the document given,
// with chosen placements. Installed for its lifetime; the generator installed before comes back afterwards.
class TestTextGenerator final : public CMorvek3DTextGeometryGenerator
{
public:
    explicit TestTextGenerator(CMorvekDocument* document);
    ~TestTextGenerator();
    TestTextGenerator(const TestTextGenerator&) = delete;
    TestTextGenerator& operator=(const TestTextGenerator&) = delete;

    bool Generate(CMorvekString& text, CMorvekString3DInfo* style, std::vector<CMorvekGeometry*>& geometries,
                  std::vector<CMorvekMatrix>& placements) override;

    // The placement of the k-th unit; a translation of k along x unless set.
    std::function<CMorvekMatrix(std::size_t)> placement;
    // What Generate answers.
    bool answer = true;
    // Ask for results one geometry, or one placement, short of the text.
    bool oneGeometryShort = false;
    bool onePlacementShort = false;
    // Hand the k-th geometry of the first call out again on later calls instead of making a new one, as a real
    // generator caching its glyphs would.
    bool reuseGlyphs = false;
    // Every geometry made, in order, and the style of the last call.
    std::vector<CMorvekGeometry*> made;
    CMorvekString3DInfo* lastStyle = nullptr;
    int calls = 0;

private:
    CMorvekDocument* m_document;
    CMorvek3DTextGeometryGenerator* m_previous;
};

} // namespace Morvek::Testing
