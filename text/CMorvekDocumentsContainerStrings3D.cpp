// The numbering of 3D characters for a write: the characters of each string are written with the orders 1 to n,
// whatever gaps editing left, and get their own orders back afterwards.

#include "document/CMorvekDocumentsContainer.h"

#include "document/CMorvekDocument.h"
#include "text/CMorvekChar3D.h"
#include "text/CMorvekString3D.h"

#include <algorithm>
#include <map>
#include <set>

namespace Morvek
{

namespace
{

// The documents' write bracket numbers the characters from the moment the library is loaded.
[[maybe_unused]] const bool kInstalled = (CMorvekDocumentsContainer::InstallStrings3DNumbering(
                                              &CMorvekDocumentsContainer::PrepareStrings3DForWriteIntoArchive,
                                              &CMorvekDocumentsContainer::PrepareStrings3DForWriteIntoArchiveUndo),
                                          true);

} // namespace

void CMorvekDocumentsContainer::PrepareStrings3DForWriteIntoArchive(std::vector<CMorvekDocument*>& documents)
{
    m_string3DCharacters.clear();
    m_savedCharacterOrders.clear();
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
            if (string == nullptr)
            {
                continue;
            }
            m_string3DCharacters.emplace(string, character);
            m_savedCharacterOrders[character] = character->Order();
            m_savedStringCounters[string] = string->MaxOrder();
            strings.insert(string);
        }
    }
    std::vector<uint32_t> orders;
    std::map<uint32_t, CMorvekChar3D*> by_order;
    for (CMorvekString3D* string : strings)
    {
        orders.clear();
        by_order.clear();
        const auto [first, last] = m_string3DCharacters.equal_range(string);
        for (auto filed = first; filed != last; ++filed)
        {
            orders.push_back(filed->second->Order());
            // A later character of the same order takes the earlier one's place.
            by_order[filed->second->Order()] = filed->second;
        }
        std::sort(orders.begin(), orders.end());
        uint32_t number = 1;
        for (const uint32_t order : orders)
        {
            by_order[order]->SetOrder(number++);
        }
        string->SetMaxOrder(static_cast<uint32_t>(orders.size()) + 1);
    }
}

void CMorvekDocumentsContainer::PrepareStrings3DForWriteIntoArchiveUndo(std::vector<CMorvekDocument*>&)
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
