#pragma once

#include "foundation/CMorvekUUID.h"
#include "foundation/MorvekExport.h"
#include "foundation/enumEntityType.h"

#include <cstdint>

namespace Morvek
{

class CMorvekDocument;
class CMorvekEntity;

// What the foundation needs of the documents, which live in a layer above it: finding a document and an entity in
// it, filing an entity, the active and scratch documents, the version of the file being read and the renewal of
// the UUIDs it holds. The documents layer provides it when the library is loaded (CMorvekProvider), answering
// each call from the documents container current at the time, which the call makes when there is none; the
// foundation reaches the documents only through it.
class MORVEK_EXPORT CMorvekDocumentsInterface
{
public:
    // The implementation provided; null while no layer provides one.
    static CMorvekDocumentsInterface* Implementation() { return s_implementation; }
    // Makes the implementation, which lives as long as the library, the one that serves (null: none).
    static void Provide(CMorvekDocumentsInterface* implementation) { s_implementation = implementation; }
    // The version of the file being read as the implementation knows it; 0 without one.
    static std::uint32_t CurrentReadVersion();

    // The document filed under the UUID; null for the nil UUID and for a UUID not filed.
    virtual CMorvekDocument* DocumentOf(const CMorvekUUID& uuid) = 0;
    virtual const CMorvekUUID& UUIDOf(const CMorvekDocument& document) = 0;
    // The entity in the slot of the table of the kind; null for an empty slot, an index past the table's end or a
    // kind outside the known ones.
    virtual CMorvekEntity* EntityAt(const CMorvekDocument& document, enumEntityType kind, unsigned index) = 0;
    // Files the entity at the end of the table of its kind, the document becoming its holder; true with its index
    // when it was filed (see CMorvekDocument::Store for when it is not).
    virtual bool File(CMorvekDocument& document, CMorvekEntity* entity, unsigned& index) = 0;
    // Whether identifiers find the document: the current container files it.
    virtual bool IsFiled(const CMorvekDocument& document) = 0;
    // Empties the slot that holds the entity and clears the entity's holder, without deleting the entity; nothing
    // when the document does not hold it.
    virtual void LetGo(CMorvekDocument& document, CMorvekEntity& entity) = 0;
    // CMorvekEntity::ModifyID of an entity the document holds: moves it to the slot the index names.
    virtual bool Move(CMorvekDocument& document, CMorvekEntity& entity, unsigned index) = 0;
    // The active document, made when there is none; null when the active UUID names no filed document.
    virtual CMorvekDocument* ActiveDocument() = 0;
    // The scratch document for temporary entities, made on first use.
    virtual CMorvekDocument* ScratchDocument() = 0;
    // The version of the scene file being read (of the last one read); 0 before any read.
    virtual std::uint32_t VersionOfFileBeingRead() = 0;
    // Makes the version given the one of the file being read, on which every reader branches, whatever it is.
    virtual void SetVersionOfFileBeingRead(std::uint32_t version) = 0;
    // The version every writer writes: that of a record written in this process.
    virtual std::uint32_t VersionWritten() = 0;
    // The fresh UUID that replaces a UUID read from the file being read, the same for every occurrence.
    virtual CMorvekUUID RenewedUUID(const CMorvekUUID& uuid) = 0;

protected:
    CMorvekDocumentsInterface() = default;
    // Implementations are never deleted through the interface.
    ~CMorvekDocumentsInterface() = default;

private:
    static CMorvekDocumentsInterface* s_implementation;
};

} // namespace Morvek
