// The numbering of 3D characters for a write: the characters of each string are written with the orders 1 to n,
// whatever gaps editing left, and get their own orders back afterwards.

#include "document/CMorvekDocumentsContainer.h"

#include "document/CMorvekDocument.h"
#include "document/CMorvekStrings3DNumberingInterface.h"
#include "foundation/CMorvekProvider.h"
#include "text/CMorvekChar3D.h"
#include "text/CMorvekString3D.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

namespace Morvek
{

namespace
{

// The documents' write bracket numbers the characters.
class Strings3DNumbering final : public CMorvekStrings3DNumberingInterface
{
public:
    void PrepareStrings3DForWriteIntoArchive(CMorvekDocumentsContainer& container,
                                             std::vector<CMorvekDocument*>& documents) override
    {
        container.PrepareStrings3DForWriteIntoArchive(documents);
    }
    void PrepareStrings3DForWriteIntoArchiveUndo(CMorvekDocumentsContainer& container) override
    {
        container.PrepareStrings3DForWriteIntoArchiveUndo();
    }
};

Strings3DNumbering strings3DNumbering;
const CMorvekProvider<CMorvekStrings3DNumberingInterface> kStrings3DNumbering(strings3DNumbering);

} // namespace

void CMorvekDocumentsContainer::PrepareStrings3DForWriteIntoArchive(std::vector<CMorvekDocument*>& documents)
{
    // A numbering in force holds the orders to restore: numbering again would record the numbers in their place,
    // and the undo could no longer give the characters their own orders back.
    if (!m_savedCharacterOrders.empty())
    {
        return;
    }
    m_string3DCharacters.clear();
    m_savedStringCounters.clear();
    std::set<CMorvekString3D*> strings;
    for (CMorvekDocument* document : documents)
    {
        if (document == nullptr)
        {
            continue;
        }
        for (unsigned index = 1; index < document->TableSize(ENTITY_CHAR_3D); ++index)
        {
            auto* character = dynamic_cast<CMorvekChar3D*>(document->Chars3D(index));
            auto* string = character != nullptr && !character->IsDeleted()
                               ? dynamic_cast<CMorvekString3D*>(character->OwnerString3DID().Entity())
                               : nullptr;
            // A document listed twice files its characters once.
            if (string == nullptr || !m_savedCharacterOrders.try_emplace(character, character->Order()).second)
            {
                continue;
            }
            m_string3DCharacters.emplace(string, character);
            m_savedStringCounters.try_emplace(string, string->MaxOrder());
            strings.insert(string);
        }
    }
    // Characters of one order keep their filing order among themselves, so that each gets a number of its own.
    struct Filed
    {
        uint32_t order;
        std::size_t position;
        CMorvekChar3D* character;
    };
    std::vector<Filed> characters;
    for (CMorvekString3D* string : strings)
    {
        characters.clear();
        const auto [first, last] = m_string3DCharacters.equal_range(string);
        for (auto filed = first; filed != last; ++filed)
        {
            characters.push_back({filed->second->Order(), characters.size(), filed->second});
        }
        std::sort(characters.begin(), characters.end(),
                  [](const Filed& a, const Filed& b)
                  { return a.order != b.order ? a.order < b.order : a.position < b.position; });
        uint32_t number = 1;
        for (const Filed& filed : characters)
        {
            filed.character->SetOrder(number++);
        }
        string->SetMaxOrder(static_cast<uint32_t>(characters.size()) + 1);
    }
}

void CMorvekDocumentsContainer::PrepareStrings3DForWriteIntoArchiveUndo()
{
    for (const auto& [character, order] : m_savedCharacterOrders)
    {
        character->SetOrder(order);
    }
    for (const auto& [string, counter] : m_savedStringCounters)
    {
        string->SetMaxOrder(counter);
    }
    m_string3DCharacters.clear();
    m_savedCharacterOrders.clear();
    m_savedStringCounters.clear();
}

} // namespace Morvek
