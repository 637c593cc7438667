#pragma once

#include <cstdint>
#include <vector>

namespace Morvek
{

class CMorvekArchiveBase;
class CMorvekDocument;
class CMorvekDocumentsContainer;
class CMorvekUUID;

// The tests' way into the documents container: a bare container (no documents at all, so a reader test does not
// build the scratch document) and a chosen version of the last file read, as if such a file had been read.
class CMorvekDocumentsContainerTestAccess
{
public:
    // Makes sure a container is installed (a bare one when there is none) and sets its last-read version.
    static void SetLastReadVersion(uint32_t version);
    static uint32_t LastReadVersion();
    // Makes a UUID that names no filed document the active one, as reading a file whose active document was not
    // written leaves it.
    static void SetActiveUUIDOfNoDocument();
    // Makes the UUID read from a file renew to the given one, as the UUIDs of a file's documents are renewed to
    // those the documents receive.
    static void SetReplacedUUID(const CMorvekUUID& read, const CMorvekUUID& renewed);
    // A container made as the library makes one, without any document; owned by the caller.
    static CMorvekDocumentsContainer* MakeBareContainer();
    // Appends every document the current container files, in UUID order: the scratch and sample documents and the
    // material libraries too, which ListDocuments leaves out. Nothing, and no container made, when none is
    // installed.
    static void ListFiledDocuments(std::vector<CMorvekDocument*>& documents);
    // Writes the current container into the archive as saving a file does: inside the container's write bracket,
    // or inside the caller's when bracket_open says the caller has it open. Answers what the write answers (false
    // when it fails); the container must be installed.
    static bool WriteInsideTheBracket(CMorvekArchiveBase* archive, bool bracket_open);
    // Writes the document's own record and reads it back into the document alone, as a caller that reverts a
    // document to what it holds would: the record names each of the documents given (the document among them) as
    // it is, where a read renews every UUID it meets, by the renewals of the last file read too, so that only the
    // reader's own rules can refuse it. Answers what the read answers.
    static bool ReadOwnRecordBack(CMorvekDocument* document, const std::vector<CMorvekDocument*>& documents);
};

namespace Testing
{

// Sets the version of the last file read for the life of the object, then puts the previous one back.
class ScopedLastReadVersion
{
public:
    explicit ScopedLastReadVersion(uint32_t version);
    ~ScopedLastReadVersion();
    ScopedLastReadVersion(const ScopedLastReadVersion&) = delete;
    ScopedLastReadVersion& operator=(const ScopedLastReadVersion&) = delete;

private:
    uint32_t m_previous;
};

} // namespace Testing
} // namespace Morvek
