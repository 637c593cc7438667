#pragma once

#include "foundation/CMorvekID.h"
#include "foundation/CMorvekMatrix.h"
#include "foundation/MorvekExport.h"
#include "scenegraph/CMorvek3DObject.h"

#include <cstdint>

namespace Morvek
{

class CMorvekArchiveBase;
class CMorvekDocument;
class CMorvekString;

// One character of a 3D string: a 3D object whose geometry is the glyph the text geometry generator made for it,
// placed by its own local transform. It adds the character code (0 for none, one CMorvekString unit), an order
// placing it among its string's characters, the identifier of the string owning it, a retired flag (set when a
// regeneration or synchronisation retired it, which also marks it deleted) and the generation matrix, the
// placement the generator gave it last (the identity at first).
//
// What ties a character to its string is the owner identifier, not the tree: the string's characters are the
// characters of its subtree that it owns. The owner reference keeps its deleted mark, so it never holds the
// string alive.
class MORVEK_EXPORT CMorvekChar3D : public CMorvek3DObject
{
public:
    // A character with code 0, order 0, no owner, no geometry, material or transform, stored in the document
    // (the active one when null) and named "3DChar~<index>"; null when the document does not take it.
    static CMorvekChar3D* Create(CMorvekDocument* document);
    // Leaves the numbering of a write bracket in force, which would otherwise give the freed character its order back.
    ~CMorvekChar3D() override;

    // The 3D-object record, the character as a one-character string (empty for 0), the order, the owner's
    // identifier and the generation matrix. The retired flag is not written. The reader takes the first unit of
    // the string, and 0 from an empty one, which is how a live character of code 0 is written; the generation
    // matrix is read from version 10015 on, older files keeping the identity. False at the first archive failure,
    // keeping what was read.
    bool WriteIntoArchive(CMorvekArchiveBase* archive) override;
    bool ReadFromArchive(CMorvekArchiveBase* archive) override;
    // ENTITY_CHAR_3D.
    enumEntityType EntityType() const override;
    // "3DChar".
    CMorvekString EntityTypeName() const override;
    // The 3D object's synchronisation; then, when other is a character, its code, the automatic name of that code
    // and its generation matrix. The order, the owner and the retired flag stay.
    void SynchronizeWith(const CMorvek3DObject* other) override;

    // The one-argument form sets the name unchanged.
    using CMorvek3DObject::SetName;
    // A single line feed or carriage return becomes "New Line", a blank "Space" and a tab "Tap", whatever as_given
    // says; then a name that is not one unit long, or given as_given, is set as it is, and a single unit c becomes
    // "Letter '<c>'".
    void SetName(CMorvekString name, bool as_given);
    // The name SetName gives the one-unit name c when not as_given.
    static CMorvekString AutomaticName(wchar_t c);

    void SetChar(wchar_t c) { m_char = c; }
    wchar_t Char() const { return m_char; }
    void SetOrder(std::uint32_t order) { m_order = order; }
    std::uint32_t Order() const { return m_order; }
    void SetDeletedByGeneration(bool retired) { m_deletedByGeneration = retired; }
    bool DeletedByGeneration() const { return m_deletedByGeneration; }
    void SetGenerationMatrix(const CMorvekMatrix& matrix) { m_generationMatrix = matrix; }
    CMorvekMatrix GenerationMatrix() const { return m_generationMatrix; }
    // Assigns the identifier, keeping this reference's deleted mark.
    void SetOwnerString3DID(const CMorvekID& owner) { m_ownerString3DID = owner; }
    const CMorvekID& OwnerString3DID() const { return m_ownerString3DID; }

protected:
    CMorvekChar3D();

    // A new character in target with this one's code, its name passed through SetName(name, false), its order,
    // owner, retired flag and generation matrix, and the same geometry, material, diffuse table, decal transform,
    // decal table and decal (shared, not copied). The tree copy places it; the string copy re-points its owner.
    CMorvekSceneNode* CreateDirectCopy(CMorvekDocument* target, bool deep) const override;

private:
    wchar_t m_char;
    std::uint32_t m_order;
    bool m_deletedByGeneration;
    CMorvekMatrix m_generationMatrix;
    CMorvekID m_ownerString3DID;
};

} // namespace Morvek
