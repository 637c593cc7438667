#pragma once

#include <cstddef>

namespace Morvek
{

class CMorvekEntity;
class CMorvekID;

// The head of an entity's list of referring identifiers: every identifier that caches the entity is a member, in
// the order it joined. Each identifier holds its own links, so joining and leaving cost a few pointer writes, and an
// entity with any number of referrers costs the head alone. The first member's previous link names the last one,
// so appending needs no walk; the last member's next link is null.
//
// The entity derives from the head, and an identifier caches its entity as the head: copying, moving and
// destroying an identifier, which containers do inline once per element, join and leave the list through this
// class and the identifier's own links, without the entity's class.
class CMorvekReferrerList
{
protected:
    CMorvekReferrerList() = default;
    // The members refer to the entity whose list it is; a copy of an entity starts with an empty list of its own.
    CMorvekReferrerList(const CMorvekReferrerList&) = delete;
    CMorvekReferrerList& operator=(const CMorvekReferrerList&) = delete;
    ~CMorvekReferrerList() = default;

private:
    friend class CMorvekEntity;
    friend class CMorvekID;

    // The first member; null when there is none.
    CMorvekID* m_first = nullptr;
    // Members other than the entity's own identifier whose mark is false, so that marking a reference deleted
    // tells in constant time whether it was the last live one.
    std::size_t m_liveCount = 0;
};

} // namespace Morvek
