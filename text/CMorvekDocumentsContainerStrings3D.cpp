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
#include <map>
#include <set>
#include <utility>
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
    if (!m_savedCharacterOrders.empty() || !m_savedStringCounters.empty())
    {
        return;
    }
    std::multimap<CMorvekString3D*, CMorvekChar3D*> string_characters;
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
            string_characters.emplace(string, character);
            m_savedStringCounters.try_emplace(string, NumberedString{string->MaxOrder(), 0});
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
        const auto [first, last] = string_characters.equal_range(string);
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
        string->SetMaxOrder(number);
        m_savedStringCounters.at(string).numbered = number;
    }
}

void CMorvekDocumentsContainer::PrepareStrings3DForWriteIntoArchiveUndo()
{
    // A string that numbered characters inside the bracket gave them orders from the counter the numbering set on;
    // once its other characters have their own orders back, those follow them, from the string's own counter (or
    // past its highest restored order) on, in the order they were given.
    std::vector<std::pair<CMorvekChar3D*, uint32_t>> numbered_inside;
    for (const auto& [string, counters] : m_savedStringCounters)
    {
        uint32_t next = counters.counter;
        const uint32_t now = string->MaxOrder();
        if (now > counters.numbered)
        {
            CMorvekString3D::CharacterOrders orders;
            string->CharOrders(orders, true);
            for (const auto& [order, character] : orders)
            {
                if (const auto saved = m_savedCharacterOrders.find(character); saved != m_savedCharacterOrders.end())
                {
                    next = std::max(next, saved->second + 1);
                }
            }
            for (const auto& [order, character] : orders)
            {
                if (order >= counters.numbered && !m_savedCharacterOrders.contains(character))
                {
                    numbered_inside.emplace_back(character, next + (order - counters.numbered));
                }
            }
            next += now - counters.numbered;
        }
        string->SetMaxOrder(next);
    }
    for (const auto& [character, order] : m_savedCharacterOrders)
    {
        character->SetOrder(order);
    }
    for (const auto& [character, order] : numbered_inside)
    {
        character->SetOrder(order);
    }
    m_savedCharacterOrders.clear();
    m_savedStringCounters.clear();
}

void CMorvekDocumentsContainer::ForgetNumbered(CMorvekChar3D* character)
{
    m_savedCharacterOrders.erase(character);
}

void CMorvekDocumentsContainer::ForgetNumbered(CMorvekString3D* string)
{
    m_savedStringCounters.erase(string);
}

} // namespace Morvek
