#pragma once

#include "foundation/MorvekExport.h"

#include <cstdint>

namespace Morvek
{

// The one process-wide set of documents, created on first use. It carries the library's file version and the
// version of the last scene file read, on which every reader of the library branches.
class MORVEK_EXPORT CMorvekDocumentsContainer
{
public:
    // The library's file version: what every writer writes.
    static constexpr uint32_t kCurrentVersion = 10068;

    // The current instance; made on first use.
    static CMorvekDocumentsContainer* DocumentsContainer();
    // Installs another instance (null allowed): nothing when it is the current one; otherwise the current one, if
    // any, is deleted and the given one becomes current.
    static void SetDocumentContainer(CMorvekDocumentsContainer* container);
    // Deletes the current instance, if any; the next use makes a new one.
    static void Terminate();

    CMorvekDocumentsContainer(const CMorvekDocumentsContainer& other);
    CMorvekDocumentsContainer& operator=(const CMorvekDocumentsContainer& other);
    ~CMorvekDocumentsContainer();

    // The library's file version, 10068.
    uint32_t Version() const { return m_version; }
    // The version of the last scene file read; 0 before any read.
    uint32_t VersionOfLastMvkFileReadFromArchive() const { return m_lastReadVersion; }

    static CMorvekDocumentsContainer* pDocumentsContainer;

private:
    // Tests install a container of their own with a chosen last-read version, without a file read.
    friend class CMorvekDocumentsContainerTestAccess;

    CMorvekDocumentsContainer();

    uint32_t m_version;
    uint32_t m_lastReadVersion;
};

} // namespace Morvek
