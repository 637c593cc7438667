/*
 * Puts itself in the place of the process's text generator from construction to destruction and
 * answers each request with one triangle and one placement per unit of text.
 */
#include "support/TestTextGenerator.h"

#include "geometry/GeometryBuilder.h"

namespace Morvek::Testing
{

TestTextGenerator::TestTextGenerator(CMorvekDocument* document)
    : placement([](std::size_t k) { return CMorvekMatrix::CreateTranslation(static_cast<double>(k), 0, 0); }),
      m_document(document), m_previous(CMorvek3DTextGeometryGenerator::pInstance)
{
    SetInstance(this);
}

TestTextGenerator::~TestTextGenerator()
{
    SetInstance(m_previous);
}

bool TestTextGenerator::Generate(CMorvekString& text, CMorvekString3DInfo* style,
                                 std::vector<CMorvekGeometry*>& geometries, std::vector<CMorvekMatrix>& placements)
{
    ++calls;
    lastStyle = style;
    const std::size_t count = text.Length();
    for (std::size_t k = 0; k < count; ++k)
    {
        // For a text of length 3 with oneGeometryShort, k = 2 is skipped: 2 geometries go out
        // beside 3 placements.
        if (!(oneGeometryShort && k + 1 == count))
        {
            // With reuseGlyphs only positions beyond made get a new triangle: after a text of 2, a
            // text of 3 makes just k = 2.
            if (!(reuseGlyphs && k < made.size()))
            {
                made.push_back(BuildGeometry(m_document, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}));
            }
            geometries.push_back(reuseGlyphs ? made[k] : made.back());
        }
        if (!(onePlacementShort && k + 1 == count))
        {
            placements.push_back(placement(k));
        }
    }
    return answer;
}

} // namespace Morvek::Testing
