#pragma once

#include "foundation/CMorvekReferrerList.h"

#include <cstdint>

namespace Morvek
{

// What an identifier knows of the entity it names, in one of three states: no cache; a trusted cache, which
// answers at once; or a cache to be confirmed, whose entity's document may be filed nowhere, so that the
// identifier answers from it only once it finds that document filed again. A cache of either kind is the head of
// the entity's list of referring identifiers, of which the identifier is a member exactly while it caches the entity.
//
// Identifiers are copied, moved and destroyed by the million, each of which reads the cache, so the state is one
// word: the head's address, whose lowest bit (always clear in the address of a list, which holds pointers) marks
// a cache to be confirmed. These functions are the only ones that change it.
class CMorvekIDCache
{
public:
    // No cache.
    CMorvekIDCache() = default;
    // A cache of the list, trusted or to be confirmed; no cache for null.
    CMorvekIDCache(CMorvekReferrerList* list, bool trusted) : m_list(trusted ? list : Marked(list)) {}

    bool IsEmpty() const { return List() == nullptr; }
    // Whether the cache answers without the identifier asking for the entity's document.
    bool IsTrusted() const { return m_list != nullptr && (Bits() & kToBeConfirmed) == 0; }
    // The list of the cached entity, trusted or not; null without a cache.
    CMorvekReferrerList* List() const { return reinterpret_cast<CMorvekReferrerList*>(Bits() & ~kToBeConfirmed); }

    // A cache, if any, is to be confirmed: the entity's document has left its container.
    void Unconfirm() { m_list = Marked(m_list); }
    // The entity's document is filed again: the cache is trusted.
    void Confirm() { m_list = List(); }
    void Drop() { m_list = nullptr; }

private:
    static constexpr std::uintptr_t kToBeConfirmed = 1;
    static_assert(alignof(CMorvekReferrerList) > kToBeConfirmed, "the mark needs a bit no list address uses");

    std::uintptr_t Bits() const { return reinterpret_cast<std::uintptr_t>(m_list); }
    // The list marked to be confirmed; null stays null.
    static CMorvekReferrerList* Marked(CMorvekReferrerList* list)
    {
        return list != nullptr
                   ? reinterpret_cast<CMorvekReferrerList*>(reinterpret_cast<std::uintptr_t>(list) | kToBeConfirmed)
                   : nullptr;
    }

    // Held as a pointer, never followed before the mark is taken off, rather than as a number: the compiler then
    // knows that the counts an identifier's code writes, numbers of the same width, leave the cache as it is.
    CMorvekReferrerList* m_list = nullptr;
};

} // namespace Morvek
