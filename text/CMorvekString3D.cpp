/*
 * Holds a 3D text as a scene node whose characters are child objects, found by walking the subtree
 * and comparing owner identifiers, and sorted by their order numbers. The text itself is only a
 * cached value: it is rebuilt from the characters on request, or taken as the input from which a
 * regeneration makes them. Regeneration and synchronisation both retire surplus characters, make
 * missing ones, then list them again and fill them in rank order, reviving retired ones. Font,
 * aspect ratio, depth and justification live in a style object that strings can share, with
 * fallback values when there is none. Copying records old and new string identifiers, so that
 * copied characters can be given their new owners afterwards.
 */
#include "text/CMorvekString3D.h"

#include "appearance/CMorvekMaterial.h"
#include "document/CMorvekDocumentsContainer.h"
#include "foundation/CMorvekArchiveBase.h"
#include "foundation/CMorvekEntityKinds.h"
#include "foundation/CMorvekProvider.h"
#include "foundation/CMorvekRecordRead.h"
#include "foundation/CMorvekTransform.h"
#include "geometry/CMorvekGeometry.h"
#include "scenegraph/CMorvekCopiedCharactersInterface.h"
#include "text/CMorvek3DTextGeometryGenerator.h"
#include "text/CMorvekChar3D.h"
#include "text/CMorvekString3DInfo.h"

#include <algorithm>
#include <iterator>

namespace Morvek
{

namespace
{

const CMorvekEntityKinds::Registrar<CMorvekString3D, &CMorvekString3D::Create> kString3DKind(ENTITY_STRING_3D,
                                                                                             "CMorvekString3D");

// A top-level tree copy re-points its characters at the copies of their strings.
class CopiedCharacters final : public CMorvekCopiedCharactersInterface
{
public:
    void ChangeCopiedCharactersOwners(CMorvekSceneNode* copy) override
    {
        CMorvekString3D::ChangeChars3DOwnerStrings3D(copy);
    }
};

CopiedCharacters copiedCharacters;
const CMorvekProvider<CMorvekCopiedCharactersInterface> kCopiedCharacters(copiedCharacters);

// Files from this version on refer to a style; older ones hold its fields in the string's record.
constexpr uint32_t kVersionOfStyleReference = 10009;
// Older files hold no left-justified flag inline.
constexpr uint32_t kVersionOfInlineJustification = 10007;

// X': the matrix with the three diagonal entries of its linear part set to 1, every other entry kept.
CMorvekMatrix WithUnitDiagonal(const CMorvekMatrix& matrix)
{
    // Used in the placement arithmetic of FillString3D. A matrix that scales by 2, 3 and 4 and
    // moves by an offset becomes the offset alone.
    CMorvekMatrix result(matrix);
    for (int k = 0; k < 3; ++k)
    {
        result.M(k, k) = 1.0;
    }
    return result;
}

// The defaults a string without a style answers.
const CMorvekFont& DefaultFont()
{
    static const CMorvekFont font;
    return font;
}
constexpr double kDefaultAspectRatio = 1.0;
constexpr double kDefaultDepth = 0.2;

} // namespace

// The counter holds the last order given out. MakeCharacters increments it before use, so the
// first character made gets order 1.
CMorvekString3D::CMorvekString3D() : CMorvekSceneNode(false), m_maxOrder(0) {}

CMorvekString3D::~CMorvekString3D()
{
    // The container's numbering for a write is keyed by string pointers, and its undo calls into
    // each of them, so a freed string must be taken out first. The container may already be gone,
    // hence the test.
    if (CMorvekDocumentsContainer* container = CMorvekDocumentsContainer::pDocumentsContainer)
    {
        container->ForgetNumbered(this);
    }
}

CMorvekString3D* CMorvekString3D::Create(CMorvekDocument* document)
{
    auto* string = new CMorvekString3D();
    // A string the document did not take has no other holder yet, so it is deleted here.
    if (!string->Store(document))
    {
        delete string;
        return nullptr;
    }
    string->SetNodeType(NODE_TYPE_ASSEMBLY);
    return string;
}

bool CMorvekString3D::WriteIntoArchive(CMorvekArchiveBase* archive)
{
    return CMorvekSceneNode::WriteIntoArchive(archive) && archive->WriteUnsigned(m_maxOrder) &&
           m_string3DInfoID.WriteIntoArchive(archive);
}

bool CMorvekString3D::ReadFromArchive(CMorvekArchiveBase* archive)
{
    if (CMorvekRecordRead::Guards(*this))
    {
        return CMorvekRecordRead::AllOrNothing<CMorvekString3D>(*this, archive);
    }
    if (!CMorvekSceneNode::ReadFromArchive(archive))
    {
        return false;
    }
    const uint32_t version = CMorvekDocumentsContainer::DocumentsContainer()->VersionOfLastMvkFileReadFromArchive();
    if (version >= kVersionOfStyleReference)
    {
        // The counter comes before the style link, as WriteIntoArchive puts them.
        return archive->ReadUnsigned(m_maxOrder) &&
               CMorvekRecordRead::ReadLink(archive, m_string3DInfoID, ENTITY_STRING_3D_INFO);
    }
    // Kept aside: a style made now would go with the file's style table, which is read later and emptied first.
    auto inline_style = std::make_unique<InlineStyle>();
    double depth = 0.0;
    if (!inline_style->font.ReadFromArchive(archive) || !archive->ReadDouble(inline_style->aspectRatio) ||
        !archive->ReadDouble(depth) || !archive->ReadUnsigned(m_maxOrder))
    {
        return false;
    }
    // A depth of 0 or -1 becomes 0.01, while 0.5 stays as it is.
    inline_style->depth = depth <= 0.0 ? 0.01 : depth;
    if (version >= kVersionOfInlineJustification && !archive->ReadBool(inline_style->leftJustified))
    {
        return false;
    }
    // Set only once the whole old record has been read, so a failure part way leaves no
    // half-filled style for AdoptInlineStyle to pick up.
    m_inlineStyle = std::move(inline_style);
    return true;
}

enumEntityType CMorvekString3D::EntityType() const
{
    return ENTITY_STRING_3D;
}

CMorvekString CMorvekString3D::EntityTypeName() const
{
    return CMorvekString(L"3DString");
}

CMorvekString CMorvekString3D::String(bool refill)
{
    // Without a refill the caller gets the text as last cached, which can differ from the
    // characters, for instance after an edit of the "String" property that no regeneration has
    // followed.
    if (refill)
    {
        RefillString();
    }
    return m_text;
}

void CMorvekString3D::RefillString()
{
    // The characters in order, without a map node each: sorted stably, so that of equal orders the last one
    // listed stands, as in CharOrders.
    std::vector<std::pair<std::uint32_t, CMorvekChar3D*>> characters;
    // Retired characters are left out: they stay in the tree for reuse but are not part of the
    // text.
    CollectCharacters(characters, false);
    std::stable_sort(characters.begin(), characters.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::wstring text;
    text.reserve(characters.size());
    for (std::size_t i = 0; i < characters.size(); ++i)
    {
        // An entry is dropped when the next one has the same order. Codes a, b, c with orders 1,
        // 2, 2 give "ac". Code 0 is skipped because the conversion from c_str() below would end
        // the text there.
        const bool replaced = i + 1 < characters.size() && characters[i + 1].first == characters[i].first;
        const wchar_t code = characters[i].second->Char();
        if (!replaced && code != 0)
        {
            text += code;
        }
    }
    m_text = CMorvekString(text.c_str());
}

void CMorvekString3D::CharOrders(CharacterOrders& orders, bool include_retired) const
{
    orders.clear();
    std::vector<std::pair<std::uint32_t, CMorvekChar3D*>> characters;
    CollectCharacters(characters, include_retired);
    // A later character of the same order replaces the earlier one in the map, so callers see one
    // character per order, by ascending order.
    for (const auto& [order, character] : characters)
    {
        orders[order] = character;
    }
}

void CMorvekString3D::CollectCharacters(std::vector<std::pair<std::uint32_t, CMorvekChar3D*>>& characters,
                                        bool include_retired) const
{
    // The owner has to match as well as the position in the tree: characters of another string
    // nested below this one are in the same subtree but belong to that string.
    const CMorvekID own = ID();
    for (CMorvekSceneNode* node : ListAllChildrenTrees())
    {
        auto* character = dynamic_cast<CMorvekChar3D*>(node);
        if (character == nullptr || character->OwnerString3DID() != own)
        {
            continue;
        }
        // A deleted character is listed only on request and only if a regeneration or
        // synchronisation retired it. One deleted in another way does not come back through here.
        if (!character->IsDeleted() || (include_retired && character->DeletedByGeneration()))
        {
            characters.emplace_back(character->Order(), character);
        }
    }
}

void CMorvekString3D::SetString3DInfo(CMorvekString3DInfo* style)
{
    // The style keeps a list of the strings that refer to it, so this string is taken off the old
    // list while its link still leads there.
    if (CMorvekString3DInfo* old = String3DInfo())
    {
        old->RemoveString3DFromStrings3DReferencingThisString3DInfo(this);
    }
    if (style == nullptr)
    {
        m_string3DInfoID.setDefault();
        return;
    }
    CMorvekDocument* document = ID().Document();
    CMorvekDocument* scratch = CMorvekDocumentsContainer::DocumentsContainer()->TheTempDocument();
    // A style from the temporary document is copied into the string's own document, so that the
    // string does not depend on an object kept there. If the copy fails, the given style is linked
    // instead.
    if (document != scratch && style->ID().Document() == scratch)
    {
        if (CMorvekString3DInfo* copy = style->CreateCopy(document))
        {
            style = copy;
        }
    }
    style->AddString3DToStrings3DReferencingThisString3DInfo(this);
    m_string3DInfoID = style->ID();
    // Assigning an identifier keeps the deleted mark of the reference assigned to, so a mark left
    // from earlier use has to be cleared separately.
    m_string3DInfoID.MarkAsDeleted(false);
}

CMorvekString3DInfo* CMorvekString3D::String3DInfo() const
{
    return dynamic_cast<CMorvekString3DInfo*>(m_string3DInfoID.Entity());
}

void CMorvekString3D::SetFont(CMorvekFont font)
{
    // This and the setters below write into the style object, so the change reaches every string
    // that refers to it. Without a style the value is dropped.
    if (CMorvekString3DInfo* style = String3DInfo())
    {
        style->SetFont(font);
    }
}

CMorvekFont CMorvekString3D::Font() const
{
    const CMorvekString3DInfo* style = String3DInfo();
    return style != nullptr ? style->Font() : DefaultFont();
}

void CMorvekString3D::SetAspectRatio(double ratio)
{
    if (CMorvekString3DInfo* style = String3DInfo())
    {
        style->SetAspectRatio(ratio);
    }
}

double CMorvekString3D::AspectRatio() const
{
    const CMorvekString3DInfo* style = String3DInfo();
    return style != nullptr ? style->AspectRatio() : kDefaultAspectRatio;
}

void CMorvekString3D::SetDepth(double depth)
{
    if (CMorvekString3DInfo* style = String3DInfo())
    {
        style->SetDepth(depth);
    }
}

double CMorvekString3D::Depth() const
{
    const CMorvekString3DInfo* style = String3DInfo();
    return style != nullptr ? style->Depth() : kDefaultDepth;
}

void CMorvekString3D::SetIsLeftJustified(bool left_justified)
{
    if (CMorvekString3DInfo* style = String3DInfo())
    {
        style->SetIsLeftJustified(left_justified);
    }
}

bool CMorvekString3D::IsLeftJustified() const
{
    const CMorvekString3DInfo* style = String3DInfo();
    // Without a style the answer is false; the other getters fall back on the default constants
    // and font.
    return style != nullptr && style->IsLeftJustified();
}

bool CMorvekString3D::AdoptInlineStyle()
{
    // Does its work once for each old record read: the kept fields are released on success, so a
    // second call returns false.
    if (m_inlineStyle == nullptr)
    {
        return false;
    }
    CMorvekString3DInfo* style = CMorvekString3DInfo::Create(ID().Document());
    // The inline fields are kept when no style could be made, so a later call can try again.
    if (style == nullptr)
    {
        return false;
    }
    style->SetFont(m_inlineStyle->font);
    style->SetAspectRatio(m_inlineStyle->aspectRatio);
    style->SetDepth(m_inlineStyle->depth);
    style->SetIsLeftJustified(m_inlineStyle->leftJustified);
    m_inlineStyle.reset();
    SetString3DInfo(style);
    return true;
}

const void* CMorvekString3D::DataMemberSearch(int index, enumDataMemberType& kind, CMorvekString& name, bool for_change)
{
    // Makes the base store its count, needed to tell node properties from those added here. It has
    // to be fetched before the total overwrites it.
    CMorvekSceneNode::DataMemberSearch(SPECIAL_COMMAND_COUNT_MEMBERS, kind, name, false);
    const int node_count = StoredMembersCount();
    if (index == SPECIAL_COMMAND_COUNT_MEMBERS)
    {
        // One for the text and three for the style's properties, counted even when the string has
        // no style.
        StoreMembersCount(node_count + 4);
        return nullptr;
    }
    if (index < node_count)
    {
        return CMorvekSceneNode::DataMemberSearch(index, kind, name, false);
    }
    if (index == node_count)
    {
        kind = DATA_MEMBER_STRING;
        name = L"String";
        // A reader gets a text rebuilt from the characters. For a change the rebuild is skipped
        // and the cached text is handed out as it stands, ready to be the input of
        // RegenerateChars3D.
        if (!for_change)
        {
            RefillString();
        }
        return &m_text;
    }
    const CMorvekString3DInfo* style = String3DInfo();
    if (index > node_count + 3 || style == nullptr)
    {
        return nullptr;
    }
    // With 10 node properties, index 10 is the text and 11 to 13 ask the style for its members 0
    // to 2.
    return style->DataMember(index - (node_count + 1), &kind, &name, for_change);
}

CMorvekSceneNode* CMorvekString3D::CreateDirectCopy(CMorvekDocument* target, bool) const
{
    CMorvekString3D* copy = Create(target);
    if (copy == nullptr)
    {
        return nullptr;
    }
    // Goes through the setter so that the copy is also entered in the style's list of strings. The
    // style is shared here; CreateDirectResourcesCopy is what gives the copy one of its own.
    copy->SetString3DInfo(String3DInfo());
    copy->m_maxOrder = m_maxOrder;
    copy->SetName(Name());
    // ChangeChars3DOwnerStrings3D looks owners up in this map, so a string has to be copied before
    // the characters' owners are changed.
    m_string3DIDsMap[ID()] = copy->ID();
    return copy;
}

void CMorvekString3D::CreateDirectResourcesCopy(CMorvekDocument* target, unsigned int kinds)
{
    CMorvekString3DInfo* style = (kinds & ENTITY_STRING_3D_INFO) != 0 ? String3DInfo() : nullptr;
    if (style == nullptr)
    {
        return;
    }
    // One copy is made per style, so strings that shared a style share its copy as well. A failed
    // copy stays in the map as null and is not tried again while the entry is there; the string
    // then keeps its present style.
    auto [copy, added] = m_string3DInfosMap.try_emplace(style, nullptr);
    if (added)
    {
        copy->second = style->CreateCopy(target);
    }
    if (copy->second != nullptr)
    {
        SetString3DInfo(copy->second);
    }
}

void CMorvekString3D::ChangeChars3DOwnerStrings3D(CMorvekSceneNode* copy)
{
    if (copy == nullptr)
    {
        return;
    }
    std::vector<CMorvekSceneNode*> nodes = copy->ListAllChildrenTrees();
    // The root is added so that a copy consisting of a single character is handled too.
    nodes.push_back(copy);
    for (CMorvekSceneNode* node : nodes)
    {
        auto* character = dynamic_cast<CMorvekChar3D*>(node);
        if (character == nullptr)
        {
            continue;
        }
        const auto string = m_string3DIDsMap.find(character->OwnerString3DID());
        if (string != m_string3DIDsMap.end())
        {
            character->SetOwnerString3DID(string->second);
        }
        else
        {
            // The owner was not among the copied strings. The owner is cleared, since otherwise
            // the copy would go on naming the original string.
            character->SetOwnerString3DID(CMorvekID());
        }
    }
}

// ---- Regeneration and synchronisation

bool CMorvekString3D::RegenerateChars3D(CMorvekMaterial* material)
{
    std::vector<CMorvekGeometry*> glyphs;
    std::vector<CMorvekMatrix> placements;
    CMorvek3DTextGeometryGenerator* generator = CMorvek3DTextGeometryGenerator::getInstance();
    // Works from the cached text without a refill. Each unit of the text needs one glyph and one
    // placement, and any mismatch returns before a character has been touched.
    if (!generator->Generate(m_text, String3DInfo(), glyphs, placements) || glyphs.size() != m_text.Length() ||
        placements.size() != glyphs.size())
    {
        return false;
    }
    FillString3D(glyphs, placements, material);
    return true;
}

void CMorvekString3D::RetireFrom(CharacterOrders& orders, std::size_t count, bool clear_codes)
{
    if (orders.size() <= count)
    {
        return;
    }
    // The map is sorted by order, so the characters with the lowest orders are kept. With orders
    // 1, 2, 5 and a count of 2, the one of order 5 is retired.
    const auto first = std::next(orders.begin(), static_cast<std::ptrdiff_t>(count));
    for (auto entry = first; entry != orders.end(); ++entry)
    {
        CMorvekChar3D* character = entry->second;
        character->MarkAsDeleted(true);
        // Together with the deleted mark, this lets CharOrders find the character again when
        // retired ones are included, so a longer text can reuse it.
        character->SetDeletedByGeneration(true);
        if (clear_codes)
        {
            // With code 0, FillString3D gives the character an automatic name when it is reused,
            // whatever name it had before.
            character->SetChar(0);
        }
    }
    orders.erase(first, orders.end());
}

void CMorvekString3D::MakeCharacters(std::size_t count, bool with_transforms, CMorvekMaterial* material)
{
    CMorvekDocument* document = ID().Document();
    for (std::size_t k = 0; k < count; ++k)
    {
        CMorvekChar3D* character = CMorvekChar3D::Create(document);
        // Stops short when the document takes no more characters. The callers list the characters
        // again and end their loops at whichever side runs out first.
        if (character == nullptr)
        {
            return;
        }
        if (with_transforms)
        {
            character->SetLocalTransform(CMorvekTransform::Create(document));
        }
        // Both the owner and the parent are needed: CollectCharacters walks the tree and then
        // compares the owner.
        character->SetOwnerString3DID(ID());
        character->SetParent(this);
        // Continuing from the counter puts new characters behind those already numbered: after 5
        // comes 6, even if character 3 has been retired.
        character->SetOrder(++m_maxOrder);
        if (with_transforms)
        {
            // One default material serves every character made by this call.
            if (material == nullptr)
            {
                material = CMorvekMaterial::Create(document);
            }
            character->SetMaterial(material);
        }
        character->SetDeletedByGeneration(false);
    }
}

void CMorvekString3D::FillString3D(std::vector<CMorvekGeometry*>& glyphs, std::vector<CMorvekMatrix>& placements,
                                   CMorvekMaterial* material)
{
    CharacterOrders orders;
    // Retired characters count as available. Going from "abc" to "ab" retires the third; going on
    // to "abcd" reuses it and makes only one more.
    CharOrders(orders, true);
    const std::size_t placement_count = placements.size();
    RetireFrom(orders, placement_count, true);
    if (orders.size() < placement_count)
    {
        MakeCharacters(placement_count - orders.size(), true, material);
    }
    // Listed again to take in the new characters. Retired ones reappear too, but they rank behind
    // the first placement_count entries and the loop stops before them.
    CharOrders(orders, true);
    const std::size_t fill_count =
        std::min({glyphs.size(), placement_count, static_cast<std::size_t>(m_text.Length())});
    CMorvekDocument* document = ID().Document();
    std::size_t k = 0;
    for (auto entry = orders.begin(); entry != orders.end() && k < fill_count; ++entry, ++k)
    {
        CMorvekChar3D* character = entry->second;
        // Code and name are read before SetChar, since the test below compares the old name with
        // the automatic name of the old code.
        const wchar_t old_code = character->Char();
        const CMorvekString old_name = character->Name();
        const wchar_t code = m_text[static_cast<int>(k)];
        character->SetChar(code);
        // An automatic name follows the code: "Letter 'a'" becomes "Letter 'b'". A name given by
        // hand, such as "Logo", stays, and as_given keeps a one-letter name from being expanded.
        if (old_code == 0 || old_name == CMorvekChar3D::AutomaticName(old_code))
        {
            character->SetName(CMorvekChar3D::AutomaticName(code), true);
        }
        else
        {
            character->SetName(old_name, true);
        }
        CMorvekTransform* transform = character->LocalTransform();
        if (transform == nullptr)
        {
            // A character made without a transform (by a synchronisation, or by hand) starts from the identity.
            transform = CMorvekTransform::Create(document);
            character->SetLocalTransform(transform);
        }
        const CMorvekMatrix& placement = placements[k];
        // The old values are all read before either setter runs, as both new matrices are computed
        // from them.
        const CMorvekMatrix generation = character->GenerationMatrix();
        const CMorvekMatrix local = transform->Matrix();
        const CMorvekMatrix uniformization = transform->UniformizationMatrix();
        const CMorvekMatrix a = WithUnitDiagonal(generation) * WithUnitDiagonal(placement).Inverse();
        // Chosen so that placement * new uniformization equals generation * old uniformization:
        // the product stays the same while the placement changes.
        transform->SetUniformizationMatrix(placement.Inverse() * generation * uniformization);
        // Carries over what was changed by hand since the last generation. If local still equals
        // generation, the product reduces to the new placement; if the placement is unchanged, a
        // is the identity and local stays as it was.
        transform->LoadMatrix(a.Inverse() * local * generation.Inverse() * a * placement);
        character->SetGeometry(glyphs[k]);
        // Becomes the reference against which the next regeneration measures changes to the local
        // matrix, so it has to be stored along with the new transform.
        character->SetGenerationMatrix(placement);
        character->SetDeletedByGeneration(false);
        // Brings a reused retired character back; for one that was live nothing changes.
        character->MarkAsDeleted(false);
    }
}

void CMorvekString3D::SynchronizeWith(CMorvekString3D* other)
{
    if (other == nullptr)
    {
        return;
    }
    CharacterOrders mine;
    CharacterOrders theirs;
    CharOrders(mine, true);
    // Only the other string's live characters are taken over, while this string's retired ones are
    // included for reuse.
    other->CharOrders(theirs, false);
    // Codes are kept, since the character's own SynchronizeWith overwrites code and name when it
    // is reused.
    RetireFrom(mine, theirs.size(), false);
    if (mine.size() < theirs.size())
    {
        // Made without transform and material, as the loop below sets the transform from the other
        // string's character.
        MakeCharacters(theirs.size() - mine.size(), false, nullptr);
    }
    SetName(other->Name());
    CharOrders(mine, true);
    auto my_entry = mine.begin();
    // Characters are paired by rank and not by number: with orders 1, 4 here and 2, 3 there, 1
    // goes with 2 and 4 with 3. Both sides keep their own orders.
    for (auto their_entry = theirs.begin(); their_entry != theirs.end() && my_entry != mine.end();
         ++their_entry, ++my_entry)
    {
        CMorvekChar3D* character = my_entry->second;
        const CMorvekChar3D* their_character = their_entry->second;
        character->SynchronizeWith(their_character);
        character->SetLocalTransform(their_character->LocalTransform());
        // The character's synchronisation leaves the retired flag alone, so it is cleared here
        // together with the deleted mark.
        character->SetDeletedByGeneration(false);
        character->MarkAsDeleted(false);
    }
}

} // namespace Morvek
