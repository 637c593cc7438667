#pragma once

#include "foundation/CMorvekUUID.h"
#include "foundation/MorvekExport.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Morvek
{

class CMorvekArchiveBase;
class CMorvekChar3D;
class CMorvekDocument;
class CMorvekEntity;
class CMorvekString3D;

// The one process-wide set of documents, filed by UUID and created on first use together with its scratch
// document. It knows the active document (where entities go when no document is named), the scratch document
// for temporary entities, two sample documents made on demand, the library's file version and the version of
// the last scene file read, on which every reader of the library branches, and the table that renews UUIDs while
// a file is read. The container files the documents; Reset deletes them. The current one is what the foundation
// knows as its documents (CMorvekDocumentsInterface, which Documents implements).
class MORVEK_EXPORT CMorvekDocumentsContainer final
{
public:
    // The library's file version: what every writer writes.
    static constexpr uint32_t kCurrentVersion = 10068;

    // The current instance; made on first use, with its scratch document.
    static CMorvekDocumentsContainer* DocumentsContainer();
    // Installs another instance (null allowed), without a scratch document: nothing when it is the current one;
    // otherwise the current one, if any, closes an open write bracket, drops the documents a partial reset drops
    // and is deleted.
    static void SetDocumentContainer(CMorvekDocumentsContainer* container);
    // Ends the current instance, if any, as SetDocumentContainer does; the next use makes a new one.
    static void Terminate();
    // What a layer above settles once a container files a document: the parents its nodes name in documents no
    // container files are out of reach from then on (see AncestryGuard). Null for none; set once, as that layer is
    // loaded.
    static void SetFilingSettling(void (*settle)(const CMorvekDocument& document));

    // A copy would share the documents and delete them a second time.
    CMorvekDocumentsContainer(const CMorvekDocumentsContainer&) = delete;
    CMorvekDocumentsContainer& operator=(const CMorvekDocumentsContainer&) = delete;
    // Does not delete the documents.
    ~CMorvekDocumentsContainer();

    // The active document; while there is none (nil active UUID) a new, initialised document is made and made
    // active. Null when the active UUID names no filed document.
    CMorvekDocument* ActiveDocument();
    // Files the document under its UUID when that UUID is not filed yet and makes it active; null makes the
    // scratch document's UUID the active one.
    void SetActiveDocument(CMorvekDocument* document);
    // The scratch document, made on first use; the active document stays what it was.
    CMorvekDocument* TheTempDocument();
    // The sample documents, each made on first use; a new sample document stays active.
    CMorvekDocument* Example1Document();
    CMorvekDocument* Example2Document();
    // The document filed under the UUID; null for the nil UUID and for a UUID not filed.
    CMorvekDocument* At(const CMorvekUUID& uuid) const;
    // What At answered a caller for a UUID: a document stays filed under its UUID until it leaves its container,
    // so the answer holds while no document has left any container since and the container is the same.
    struct Remembered
    {
        const CMorvekDocumentsContainer* container = nullptr;
        std::uint64_t departures = 0;
        CMorvekUUID uuid;
        CMorvekDocument* document = nullptr;
    };
    // At, answered from what the caller remembers when that still holds, and remembered otherwise: a caller that
    // asks for one UUID again and again (a document instance for its definition, at every walk through it) is
    // spared the search. A null answer is not remembered, since the UUID may be filed later.
    CMorvekDocument* At(const CMorvekUUID& uuid, Remembered& remembered) const
    {
        if (remembered.document != nullptr && remembered.container == this && remembered.departures == s_departures &&
            remembered.uuid == uuid)
        {
            return remembered.document;
        }
        return Remember(uuid, remembered);
    }

    // Closes an open write bracket (PrepareToWriteIntoArchiveUndo), then deletes every document (all true) or those
    // that can be reset and are no material library (all false), forgets the active, scratch and sample documents,
    // then makes a new scratch document. There is no active document afterwards.
    void Reset(bool all);
    // Appends, in UUID order, the documents that are written: all but the scratch and sample documents and the
    // material libraries.
    void ListDocuments(std::vector<CMorvekDocument*>& documents) const;
    // Brackets a write of the listed documents (ListDocuments): the numbering of their 3D characters and each
    // document's preparation, in list order; then the numbering's undo and the undo of every filed document. The
    // numbering is the CMorvekStrings3DNumberingInterface that the 3D text, a layer above, provides; none while none
    // is. What may be done inside the bracket is the write bracket's rule (CMorvekDocument::PrepareToWriteIntoArchive).
    void PrepareToWriteIntoArchive();
    void PrepareToWriteIntoArchiveUndo();
    // The fresh UUID that replaces a UUID read from a file; the same one for every occurrence until the
    // replacement table is emptied at the start of the next file read.
    CMorvekUUID ReplacedUUID(CMorvekUUID uuid);

    // The library's file version, 10068.
    uint32_t Version() const { return m_version; }
    // The version of the last scene file read; 0 before any read.
    uint32_t VersionOfLastMvkFileReadFromArchive() const { return m_lastReadVersion; }
    // Records read outside a scene file, from an archive the caller keeps, are read as a scene file of that
    // version holds them: every reader branches on this version as on the one a file begins with. False, with
    // nothing changed, for a version newer than the library's.
    bool SetVersionOfRecordsRead(uint32_t version);

    static CMorvekDocumentsContainer* pDocumentsContainer;

    // The implementation of CMorvekDocumentsInterface that this layer provides, its one object made when the
    // library is loaded: it answers each call from the current container, made on first use.
    class Documents;

    // ---- Defined in text/CMorvekDocumentsContainerStrings3D.cpp.

    // Numbers the live characters of every 3D string of the documents 1 to n in the order of their current orders
    // (characters of one order in filing order), each string's counter becoming n + 1, and saves what they had;
    // while a numbering is in force a second call changes nothing. The undo puts the saved orders and counters
    // back, after which the characters a string numbered meanwhile follow its others, and forgets the numbering.
    // The 3D text provides both as the numbering the write bracket runs.
    void PrepareStrings3DForWriteIntoArchive(std::vector<CMorvekDocument*>& documents);
    void PrepareStrings3DForWriteIntoArchiveUndo();
    // A character or string going away leaves the numbering, so that the undo does not write into it.
    void ForgetNumbered(CMorvekChar3D* character);
    void ForgetNumbered(CMorvekString3D* string);

    // ---- Defined in operations/CMorvekDocumentsContainerFile.cpp: the scene file.

    // Writes the version, the count of the documents ListDocuments gives, each one's UUID and record, then the
    // active UUID. The caller prepares the documents before and undoes the preparation after. False at the first
    // archive failure.
    bool WriteIntoArchive(CMorvekArchiveBase* archive) const;
    // Adds the documents of a scene file to those filed, each under a fresh UUID that every occurrence of its
    // stored UUID in the file also takes, and makes the stored active UUID the active one. Identifiers read are
    // resolved once the whole file is in, on every way out. False at the first archive failure, for a version
    // newer than the library's (which the last-read version then reports), and for a document whose UUID is nil
    // or comes twice; the documents read before stay filed, and the one being read stays filed and active. False
    // too when what was read does not form trees, which is then cut into trees: parent references and children
    // lists that disagree, loops of parents, and placements of documents that close a ring or that a document's
    // set of placing instances does not match (each instance closing a ring is left placing nothing).
    bool ReadFromArchive(CMorvekArchiveBase* archive);

private:
    friend class CMorvekDocument;
    // Tests install a container of their own with a chosen last-read version, without a file read.
    friend class CMorvekDocumentsContainerTestAccess;

    CMorvekDocumentsContainer();

    CMorvekDocument* Remember(const CMorvekUUID& uuid, Remembered& remembered) const;
    // A new document: a fresh UUID that is not filed yet, filed, made active, and initialised when asked.
    CMorvekDocument* MakeDocument(bool initialize);
    // Files the document under its UUID unless another one is filed there, and makes itself the document's
    // container when it files it.
    void FileDocument(CMorvekDocument& document);
    // The sample document under the UUID, made and recorded there when the UUID is nil.
    CMorvekDocument* ExampleDocument(CMorvekUUID& uuid);
    // Reset without the new scratch document.
    void DeleteDocuments(bool all);
    // Deletes the current instance after dropping its resettable documents.
    static void EndCurrent();

    CMorvekUUID m_activeUUID;
    CMorvekUUID m_tempUUID;
    CMorvekUUID m_example1UUID;
    CMorvekUUID m_example2UUID;
    std::map<CMorvekUUID, CMorvekDocument*> m_documents;
    // How many times a document has left a container, or a container has gone, in the process: what a
    // remembered answer of At is checked against.
    static inline std::uint64_t s_departures = 0;
    static inline void (*s_filingSettle)(const CMorvekDocument& document) = nullptr;
    // The entry At found last, tried first: every identifier resolved for the first time asks for its document, and
    // those resolved one after the other mostly name the same one. Null until a document is found, and again
    // whenever one is erased.
    mutable const std::pair<const CMorvekUUID, CMorvekDocument*>* m_lastFound = nullptr;
    std::map<CMorvekUUID, CMorvekUUID> m_replacedUUIDs;
    uint32_t m_version;
    uint32_t m_lastReadVersion;
    // The numbering of 3D characters while a file is written: each numbered character's own order, and each
    // numbered string's own counter with the one the numbering gave it.
    struct NumberedString
    {
        uint32_t counter;
        uint32_t numbered;
    };
    std::map<CMorvekChar3D*, uint32_t> m_savedCharacterOrders;
    std::map<CMorvekString3D*, NumberedString> m_savedStringCounters;

private:
    // ---- Defined in operations/CMorvekDocumentsContainerFile.cpp.

    bool PerformReadFromArchive(CMorvekArchiveBase* archive);
    // What files older than the library need once they are in: 3D strings join their styles' sets (before
    // 10015), and inline styles become styles (before 10009).
    void FixOlderVersions();
};

} // namespace Morvek
