#pragma once

#include "foundation/enumEntityType.h"

namespace Morvek
{

class CMorvekDocument;
class CMorvekEntity;

// What the library knows of one kind of entity: everything a document needs to file entities of the kind, give a
// new document its default of the kind, and make an entity of the kind that a reader then fills. Each kind's own
// layer registers its descriptor (see CMorvekEntityKinds), so the store of documents knows no class above it.
struct CMorvekEntityKind
{
    // The single bit of the kind.
    enumEntityType kind;
    // The class of the kind's entities, as the code names it.
    const char* className;
    // True when the entity is of the kind's class; a document files only such entities under the kind.
    bool (*isOfKind)(const CMorvekEntity* entity);
    // Makes the default entity of the kind and stores it into the document (it lands at index 0 of a fresh
    // table); null when the document does not take it.
    CMorvekEntity* (*makeDefault)(CMorvekDocument* document);
    // Makes an entity of the kind in the state its reader expects, stored into the document at the next index;
    // null when the document does not take it.
    CMorvekEntity* (*makeForReading)(CMorvekDocument* document);
};

} // namespace Morvek
