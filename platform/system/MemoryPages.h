#pragma once

#include <cstddef>

namespace MorvekSystem
{

// The size of the huge pages that AllocatePages makes its room of.
inline constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;

// Room for an array of this many bytes in a mapping of its own, of whole huge pages and starting on one, that the
// system is asked to back with huge pages: a table of millions of records filled right after it is made then takes
// a page fault every 2 MB rather than every 4 KB. The advice is only a hint; without huge pages the room is filled
// page by page. The bytes from the end of the array to the end of its last page are poisoned (see
// AddressSanitizer.h), so that the address sanitizer reports a use past the end, as it does past what the heap
// gives. Where the system offers no such mappings the room comes from the heap. Throws std::bad_alloc when there is
// no room.
void* AllocatePages(std::size_t bytes);
// Gives back to the system, at once, what AllocatePages gave for the same number of bytes.
void FreePages(void* room, std::size_t bytes) noexcept;

// Asks the system to back the whole huge pages within the bytes (from the heap or anywhere) with huge pages. Only a
// hint: does nothing for fewer bytes than a huge page, or where the system takes no such advice.
void AdviseHugePages(void* bytes, std::size_t byte_count) noexcept;

// The bytes of memory the process holds now (its resident set), or 0 where the system does not tell.
std::size_t ResidentBytes() noexcept;

} // namespace MorvekSystem
