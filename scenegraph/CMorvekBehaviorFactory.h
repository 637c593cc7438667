#pragma once

#include "foundation/MorvekExport.h"

namespace Morvek
{

class CMorvekBehavior;

// Makes behaviours again from the type numbers stored in scene files. The library's factory makes none, so that
// behaviours read from a file are stepped over; an application with behaviours of its own puts a factory of its
// own class into Instance before it reads files.
class MORVEK_EXPORT CMorvekBehaviorFactory
{
public:
    // The factory that reading uses. Null until the first behaviour list is read, which then makes the library's
    // factory (never freed); the application may point it at its own factory, which it then keeps alive while the
    // pointer names it.
    static CMorvekBehaviorFactory* Instance;

    CMorvekBehaviorFactory();
    virtual ~CMorvekBehaviorFactory();

    // A new behaviour of the class the number names, not referenced yet (the reader holds it at once), or null.
    // Null for every number in the library's factory.
    virtual CMorvekBehavior* Create(unsigned type_id);
};

} // namespace Morvek
