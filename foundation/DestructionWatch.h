#pragma once

#include "foundation/MorvekExport.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Morvek
{

// The objects destroyed while a walk over scene trees runs, so that a walk learns which of the nodes and documents
// it holds a visit destroyed, without reading them. Scene nodes and documents record themselves as they are
// destroyed, while any watch is open; each destruction recorded raises a serial. A walk notes the serial as it takes
// hold of an object and, before it uses the object, asks whether its address was destroyed after that serial: a
// single comparison while nothing has been destroyed. An object made later at a destroyed one's address is another
// object, and one taken hold of after the destruction counts as alive.
//
// Watches nest (a walk started within a walk opens one of its own); the record is emptied, and its room given back,
// as the last watch closes. The library runs in one thread, and so does the record.
class MORVEK_EXPORT DestructionWatch
{
public:
    // Opens a watch, which the matching Close ends.
    static void Open();
    static void Close();

    // Records that the object at the address is being destroyed; nothing while no watch is open.
    static void Record(const void* address)
    {
        if (s_openWatches != 0)
        {
            RecordWatched(address);
        }
    }
    // The serial of the last destruction recorded, 0 before any.
    static std::uint64_t Serial() { return s_serial; }
    // Whether the object at the address was destroyed after the serial was noted; false for null.
    static bool DestroyedSince(const void* address, std::uint64_t serial)
    {
        return s_serial != serial && address != nullptr && LastDestroyed(address) > serial;
    }

private:
    struct Slot
    {
        const void* address;
        std::uint64_t serial;
    };

    static void RecordWatched(const void* address);
    // The serial of the last destruction recorded at the address; 0 when none is.
    static std::uint64_t LastDestroyed(const void* address);
    // The slot of the address, or the empty slot where it goes.
    static Slot& SlotOf(const void* address);
    static void Grow();

    static unsigned s_openWatches;
    static std::uint64_t s_serial;
    // Open addressing, a power of two of slots, at most half of them used; empty while no watch is open.
    static std::vector<Slot> s_slots;
    static std::size_t s_used;
};

} // namespace Morvek
