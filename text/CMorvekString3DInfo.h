#pragma once

#include "foundation/CMorvekEntity.h"
#include "foundation/CMorvekIDCollection.h"
#include "foundation/MorvekExport.h"
#include "text/CMorvekFont.h"

#include <vector>

namespace Morvek
{

class CMorvekArchiveBase;
class CMorvekDocument;
class CMorvekString3D;

// The style 3D strings share: the font, the aspect ratio, the depth of the extruded characters and the
// left-justified flag, with the identifiers of the strings that use it. Every string refers to its style by
// identifier and writes its style setters through to it, so that the strings sharing a style change together.
//
// The strings' identifiers are a back-reference kept by the strings themselves (CMorvekString3D::SetString3DInfo);
// destroying or deleting a string leaves its identifier, which the listing then skips.
class MORVEK_EXPORT CMorvekString3DInfo : public CMorvekEntity
{
public:
    // A style with the defaults (default font, aspect 1.0, depth 0.2, not left justified), stored in the
    // document (the active one when null) and named "String3DInfo~<index>"; null when the document does not
    // take it.
    static CMorvekString3DInfo* Create(CMorvekDocument* document);
    // A new style in the document (the scratch document when null) with this style's name, font, aspect, depth
    // and flag; its set of strings starts empty. Null when the document does not take it.
    CMorvekString3DInfo* CreateCopy(CMorvekDocument* document) const;
    // CreateCopy(null): the snapshot lives in the scratch document.
    CMorvekDataMembersManager* MakeCopy() override;

    // The font record, aspect, depth, flag, then the strings' identifiers whose index is not 0 (count and
    // records; index 0 is a deleted string's while the document is prepared for a write); the entity part
    // is not written, a style's identity being its table slot. Files of 10014 and older end after the flag; from
    // 10015 the identifiers read that name strings are added to the set. False at the first archive failure,
    // keeping what was read.
    bool WriteIntoArchive(CMorvekArchiveBase* archive) override;
    bool ReadFromArchive(CMorvekArchiveBase* archive) override;
    // ENTITY_STRING_3D_INFO.
    enumEntityType EntityType() const override;
    // "String3DInfo".
    CMorvekString EntityTypeName() const override;

    void SetFont(CMorvekFont font) { m_font = font; }
    CMorvekFont Font() const { return m_font; }
    void SetAspectRatio(double ratio) { m_aspectRatio = ratio; }
    double AspectRatio() const { return m_aspectRatio; }
    // A depth of 0 or below becomes 0.01; anything else, NaN included, is kept.
    void SetDepth(double depth);
    double Depth() const { return m_depth; }
    void SetIsLeftJustified(bool left_justified) { m_leftJustified = left_justified; }
    bool IsLeftJustified() const { return m_leftJustified; }

    // Nothing for null; otherwise the string's identifier joins the set, or leaves it.
    void AddString3DToStrings3DReferencingThisString3DInfo(CMorvekString3D* string);
    void RemoveString3DFromStrings3DReferencingThisString3DInfo(CMorvekString3D* string);
    // Appends, in identifier order, the strings of the set that resolve, leaving out deleted ones unless
    // include_deleted; identifiers that name nothing, or another kind, are skipped. The vector is not emptied.
    void ListStrings3DReferencingThisString3DInfo(std::vector<CMorvekString3D*>& strings, bool include_deleted) const;

protected:
    // Exactly three, numbered from 0: "Font" (font), "Depth" (double; a change clamps it as SetDepth does),
    // "Left Justified" (bool).
    const void* DataMemberSearch(int index, enumDataMemberType& kind, CMorvekString& name, bool for_change) override;

private:
    CMorvekIDCollection* UsersOfThis() override;

    CMorvekString3DInfo();

    CMorvekIDCollection m_strings;
    CMorvekFont m_font;
    double m_aspectRatio;
    double m_depth;
    bool m_leftJustified;
};

} // namespace Morvek
