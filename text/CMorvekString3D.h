#pragma once

#include "foundation/CMorvekID.h"
#include "foundation/CMorvekMatrix.h"
#include "foundation/CMorvekString.h"
#include "foundation/MorvekExport.h"
#include "scenegraph/CMorvekSceneNode.h"
#include "text/CMorvekFont.h"

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace Morvek
{

class CMorvekArchiveBase;
class CMorvekChar3D;
class CMorvekDocument;
class CMorvekGeometry;
class CMorvekMaterial;
class CMorvekString3DInfo;

// The scene node of a text shown as 3D characters. It keeps the text, the highest order it gave a character and
// the identifier of its style. Its characters are the CMorvekChar3D nodes of its subtree that it owns (see
// CMorvekChar3D); after a regeneration its live characters, in ascending order, spell the text. The text is not
// archived: it is rebuilt from the characters, so a text set with SetString is lost if it is read back with a
// refill before RegenerateChars3D.
class MORVEK_EXPORT CMorvekString3D : public CMorvekSceneNode
{
public:
    // Order to character.
    using CharacterOrders = std::map<std::uint32_t, CMorvekChar3D*>;

    // An assembly node (node type 1) with an empty text, max order 0 and no style, stored in the document (the
    // active one when null) and named "3DString~<index>"; null when the document does not take it.
    static CMorvekString3D* Create(CMorvekDocument* document);
    // Leaves the numbering of a write bracket in force, which would otherwise give the freed string its counter back.
    ~CMorvekString3D() override;

    // The node record, the max order and the style's identifier. Files before 10009 hold the style's fields in
    // the record instead (font, aspect, depth, max order, and from 10007 the left-justified flag): they are kept
    // as inline values until AdoptInlineStyle makes them a style, since the styles of a file are read after its
    // strings. False at the first archive failure, keeping what was read.
    bool WriteIntoArchive(CMorvekArchiveBase* archive) override;
    bool ReadFromArchive(CMorvekArchiveBase* archive) override;
    // ENTITY_STRING_3D.
    enumEntityType EntityType() const override;
    // "3DString".
    CMorvekString EntityTypeName() const override;

    // Sets the text; the characters stay as they are until RegenerateChars3D.
    void SetString(CMorvekString text) { m_text = text; }
    // The text, first rebuilt from the live characters' codes in ascending order when refill is true.
    CMorvekString String(bool refill);
    // Empties orders, then maps order to character for the characters of the subtree (ListAllChildrenTrees) that
    // this string owns and that are live, or retired while include_retired; a character deleted by the user is
    // never listed. Of two with one order, the later in the listing is kept.
    void CharOrders(CharacterOrders& orders, bool include_retired) const;

    // Leaves the old style's set; null gives no style. A string outside the scratch document given a style of
    // the scratch document takes a new copy of it, made in its own document on every such call. The string
    // joins the set of the style it refers to, and the reference is live, which revives a style deleted by
    // traversal.
    void SetString3DInfo(CMorvekString3DInfo* style);
    // Null when the reference names no style.
    CMorvekString3DInfo* String3DInfo() const;
    void SetMaxOrder(std::uint32_t order) { m_maxOrder = order; }
    std::uint32_t MaxOrder() const { return m_maxOrder; }

    // The style's fields, so that every string sharing the style sees a change. Without a style the setters do
    // nothing and the getters answer a style's defaults (default font, aspect 1.0, depth 0.2, not justified).
    void SetFont(CMorvekFont font);
    CMorvekFont Font() const;
    void SetAspectRatio(double ratio);
    double AspectRatio() const;
    // A depth of 0 or below becomes 0.01.
    void SetDepth(double depth);
    double Depth() const;
    void SetIsLeftJustified(bool left_justified);
    bool IsLeftJustified() const;

    // A string read from a file before 10009 has inline style values: they become a new style of the string's
    // document, which the string then uses. Run once the whole file is in. False, with nothing changed, when the
    // string has no inline values (or the document takes no style).
    bool AdoptInlineStyle();

    // Asks the installed generator for the text's glyphs and placements and fills the characters with them; the
    // material goes to characters that have to be made (a new default material when null). False, with nothing
    // changed, when the generator answers false or gives other than one geometry and one placement per unit of
    // text; geometries it made stay where it put them.
    bool RegenerateChars3D(CMorvekMaterial* material);
    // Retires surplus characters (the highest orders), then makes missing ones (retired characters are reused
    // first), each with its own transform; then gives the first glyph-count characters in ascending order their
    // code from the text, name, glyph and placement. The placement is merged into the character's transform, so
    // that what the user did to it since the last regeneration survives relative to the new placement. At most
    // as many characters are filled as there are glyphs, placements and units of text.
    void FillString3D(std::vector<CMorvekGeometry*>& glyphs, std::vector<CMorvekMatrix>& placements,
                      CMorvekMaterial* material);
    // Mirrors the other string's live characters: surplus ones retired (keeping their codes), missing ones made
    // (without transform or material), the name copied, and each pair synchronised and made to share the other
    // character's transform. Nothing for null.
    void SynchronizeWith(CMorvekString3D* other);

    // Re-points the characters of a copied tree (the top node included) to the copies of their strings recorded
    // in m_string3DIDsMap; a character whose string was not copied is left without owner.
    static void ChangeChars3DOwnerStrings3D(CMorvekSceneNode* copy);

protected:
    CMorvekString3D();

    // The node's properties (asked without change), "String" (asked without change, the text is rebuilt first;
    // a change regenerates nothing), then the style's three, forwarded with the same change flag (none without a
    // style).
    const void* DataMemberSearch(int index, enumDataMemberType& kind, CMorvekString& name, bool for_change) override;
    // A new string in target sharing the style (through SetString3DInfo) with this one's max order and name, but
    // no text; the pair is recorded in m_string3DIDsMap.
    CMorvekSceneNode* CreateDirectCopy(CMorvekDocument* target, bool deep) const override;
    // With ENTITY_STRING_3D_INFO among the kinds, the string takes the pass's copy of its style in target.
    void CreateDirectResourcesCopy(CMorvekDocument* target, unsigned int kinds) override;

private:
    // The style fields of a record written before styles were entities.
    struct InlineStyle
    {
        CMorvekFont font;
        double aspectRatio = 1.0;
        double depth = 0.2;
        bool leftJustified = false;
    };

    void RefillString();
    // The string's own characters in the order the tree lists them, with their orders: the live ones, and with
    // include_retired those the generation retired.
    void CollectCharacters(std::vector<std::pair<std::uint32_t, CMorvekChar3D*>>& characters,
                           bool include_retired) const;
    // Retires the characters from position count of orders on (the highest orders), which leave the map; the
    // regeneration also clears their codes.
    static void RetireFrom(CharacterOrders& orders, std::size_t count, bool clear_codes);
    // Makes count new characters owned by this string, as its last children, each with the next order. With
    // transforms each gets a new identity transform and the material (one new default material shared by all
    // of them when null).
    void MakeCharacters(std::size_t count, bool with_transforms, CMorvekMaterial* material);

    CMorvekString m_text;
    std::uint32_t m_maxOrder;
    CMorvekID m_string3DInfoID;
    std::unique_ptr<InlineStyle> m_inlineStyle;
};

} // namespace Morvek
