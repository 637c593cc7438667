#pragma once

#include "foundation/CMorvekMatrix.h"
#include "foundation/CMorvekString.h"
#include "foundation/MorvekExport.h"

#include <vector>

namespace Morvek
{

class CMorvekGeometry;
class CMorvekString3DInfo;

// Turns a text and its style into one glyph geometry and one placement per character. The library does not
// shape text itself: its caller derives a generator from this class and installs it with SetInstance. Until
// then the library's own instance generates nothing, so that a regeneration reports failure and changes nothing.
//
// The library never deletes a generator: an installed one stays its caller's, and the library's own lives until
// the process ends. There is deliberately no virtual destructor, so a generator is never deleted through this
// class. Used from one thread, as the rest of the library.
class MORVEK_EXPORT CMorvek3DTextGeometryGenerator
{
public:
    CMorvek3DTextGeometryGenerator(const CMorvek3DTextGeometryGenerator&) = default;
    // A generator holds no state to assign.
    CMorvek3DTextGeometryGenerator& operator=(const CMorvek3DTextGeometryGenerator&) { return *this; }

    // Fills geometries and placements, which arrive empty, with one geometry (an entity stored in a document) and
    // one placement in the string's frame per character of text, in text order, for the style (which may be
    // null), and answers true; both counts must equal the text's length. The font's face files come from scene
    // files: a generator opens them as untrusted paths. The library's version answers false and touches nothing.
    virtual bool Generate(CMorvekString& text, CMorvekString3DInfo* style, std::vector<CMorvekGeometry*>& geometries,
                          std::vector<CMorvekMatrix>& placements);
    // Offered to the caller around its own writing of a scene file; nothing here.
    virtual void PrepareToWriteIntoArchive();
    virtual void PrepareToWriteIntoArchiveUndo();
    // Whether the font of that name can be used; false here, for every name.
    virtual bool IsSupportedFont(CMorvekString font_name);

    // The installed generator; the library's own when none is (or after SetInstance(null)).
    static CMorvek3DTextGeometryGenerator* getInstance();
    // Installs the generator (null brings the library's own back); the previous one is neither deleted nor told.
    static void SetInstance(CMorvek3DTextGeometryGenerator* generator);

    static CMorvek3DTextGeometryGenerator* pInstance;

protected:
    CMorvek3DTextGeometryGenerator() = default;
};

} // namespace Morvek
