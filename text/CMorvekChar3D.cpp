/*
 * Keeps one character of a 3D string as a scene object: the character itself, its order, a link to
 * the owning string and a generation matrix. Writing and reading go through these in the same
 * order after the base record, so a change to one needs the same change in the other. Names given
 * through SetName, a synchronisation or a copy can be replaced by a readable one derived from the
 * character.
 */
#include "text/CMorvekChar3D.h"

#include "document/CMorvekDocumentsContainer.h"
#include "foundation/CMorvekArchiveBase.h"
#include "foundation/CMorvekEntityKinds.h"
#include "foundation/CMorvekRecordRead.h"
#include "foundation/CMorvekString.h"

namespace Morvek
{

namespace
{

const CMorvekEntityKinds::Registrar<CMorvekChar3D, &CMorvekChar3D::Create> kChar3DKind(ENTITY_CHAR_3D, "CMorvekChar3D");

// Files before this version hold no generation matrix.
constexpr uint32_t kVersionOfGenerationMatrix = 10015;

// The name of a character that shows no mark of its own; null for every other.
const wchar_t* WordForUnseen(wchar_t c)
{
    switch (c)
    {
    case L'\n':
    case L'\r':
        return L"New Line";
    case L' ':
        return L"Space";
    case L'\t':
        return L"Tap";
    default:
        return nullptr;
    }
}

CMorvekString OneUnit(wchar_t c)
{
    CMorvekString text;
    text += c;
    return text;
}

} // namespace

CMorvekChar3D::CMorvekChar3D() : m_char(0), m_order(0), m_deletedByGeneration(false) {}

CMorvekChar3D::~CMorvekChar3D()
{
    // The pointer is tested because a character may be destroyed when no container exists.
    if (CMorvekDocumentsContainer* container = CMorvekDocumentsContainer::pDocumentsContainer)
    {
        container->ForgetNumbered(this);
    }
}

CMorvekChar3D* CMorvekChar3D::Create(CMorvekDocument* document)
{
    auto* character = new CMorvekChar3D();
    // A character that can't be stored is deleted at once and null is returned, so callers must
    // test the result, as CreateDirectCopy does.
    if (!character->Store(document))
    {
        delete character;
        return nullptr;
    }
    return character;
}

bool CMorvekChar3D::WriteIntoArchive(CMorvekArchiveBase* archive)
{
    // The chain stops at the first call that fails. Character 0 is written as an empty string,
    // which the reader turns back into 0.
    return CMorvek3DObject::WriteIntoArchive(archive) &&
           archive->WriteString(m_char != 0 ? OneUnit(m_char) : CMorvekString()) && archive->WriteUnsigned(m_order) &&
           m_ownerString3DID.WriteIntoArchive(archive) && m_generationMatrix.WriteIntoArchive(archive);
}

bool CMorvekChar3D::ReadFromArchive(CMorvekArchiveBase* archive)
{
    // The steps below store each field as soon as it is read, so on their own they could leave a
    // half-filled character behind a failure.
    if (CMorvekRecordRead::Guards(*this))
    {
        return CMorvekRecordRead::AllOrNothing<CMorvekChar3D>(*this, archive);
    }
    CMorvekString text;
    if (!CMorvek3DObject::ReadFromArchive(archive) || !archive->ReadString(text))
    {
        return false;
    }
    // Only the first unit of the text is kept; "AB" gives 'A'.
    m_char = text.IsEmpty() ? 0 : text[0];
    if (!archive->ReadUnsigned(m_order) || !CMorvekRecordRead::ReadLink(archive, m_ownerString3DID, ENTITY_STRING_3D))
    {
        return false;
    }
    // A record of version 10014 ends with the owner link. Reading a matrix there would consume
    // data that belongs to what follows, so the matrix keeps its present value.
    if (CMorvekDocumentsContainer::DocumentsContainer()->VersionOfLastMvkFileReadFromArchive() <
        kVersionOfGenerationMatrix)
    {
        return true;
    }
    return m_generationMatrix.ReadFromArchive(archive);
}

enumEntityType CMorvekChar3D::EntityType() const
{
    return ENTITY_CHAR_3D;
}

CMorvekString CMorvekChar3D::EntityTypeName() const
{
    return CMorvekString(L"3DChar");
}

// An object of another kind passes on only its base part. From a character this one also takes the
// character and matrix, but keeps its own order and owner, and its name is always derived anew.
void CMorvekChar3D::SynchronizeWith(const CMorvek3DObject* other)
{
    CMorvek3DObject::SynchronizeWith(other);
    const auto* character = dynamic_cast<const CMorvekChar3D*>(other);
    if (character == nullptr)
    {
        return;
    }
    m_char = character->m_char;
    CMorvek3DObject::SetName(AutomaticName(m_char));
    m_generationMatrix = character->m_generationMatrix;
}

// With as_given false, "A" becomes "Letter 'A'"; with true it stays "A". A single space becomes
// "Space" either way, and longer names are stored unchanged.
void CMorvekChar3D::SetName(CMorvekString name, bool as_given)
{
    // The words for unseen characters are taken whatever as_given says.
    if (name.Length() == 1 && (!as_given || WordForUnseen(name[0]) != nullptr))
    {
        CMorvek3DObject::SetName(AutomaticName(name[0]));
        return;
    }
    CMorvek3DObject::SetName(name);
}

CMorvekString CMorvekChar3D::AutomaticName(wchar_t c)
{
    if (const wchar_t* word = WordForUnseen(c))
    {
        return CMorvekString(word);
    }
    CMorvekString letter(L"Letter '");
    letter += c;
    letter += L'\'';
    return letter;
}

CMorvekSceneNode* CMorvekChar3D::CreateDirectCopy(CMorvekDocument* target, bool) const
{
    CMorvekChar3D* copy = Create(target);
    if (copy == nullptr)
    {
        return nullptr;
    }
    // The resources are shared as a synchronisation shares them; the name then passes the naming rule.
    copy->CMorvek3DObject::SynchronizeWith(this);
    copy->m_char = m_char;
    // Passing false means that a name of one character, kept as given on the original, becomes its
    // "Letter" form on the copy.
    copy->SetName(Name(), false);
    copy->m_order = m_order;
    // The copy still refers to the original's owning string, whichever document it is created in.
    copy->m_ownerString3DID = m_ownerString3DID;
    copy->m_deletedByGeneration = m_deletedByGeneration;
    copy->m_generationMatrix = m_generationMatrix;
    return copy;
}

} // namespace Morvek
