/*
 * Carries the documents of the current container to a file and back, with a binary archive in
 * memory between the two. Both methods act on the one container that DocumentsContainer() gives.
 */
#include "DemoSceneFile.h"

#include "archive/BinaryArchive.h"
#include "archive/BinaryArchiveFile.h"

#include "document/CMorvekDocumentsContainer.h"

#include <optional>

using Morvek::BinaryArchive;
using Morvek::BinaryArchiveFile;
using Morvek::CMorvekDocumentsContainer;

bool DemoSceneFile::Write(const std::string& path, std::size_t& bytes, std::string& error)
{
    CMorvekDocumentsContainer* container = CMorvekDocumentsContainer::DocumentsContainer();
    BinaryArchive archive;
    container->PrepareToWriteIntoArchive();
    const bool written = container->WriteIntoArchive(&archive);
    container->PrepareToWriteIntoArchiveUndo();
    bytes = archive.Bytes().size();
    // Checked only after the undo, so the documents are restored either way. A failed archive
    // never reaches Save, which leaves a file already at path as it was.
    if (!written)
    {
        error = "the scene did not write: " + archive.FailureText();
        return false;
    }
    return BinaryArchiveFile::Save(path, archive, error);
}

bool DemoSceneFile::ReadIntoFreshContainer(const std::string& path, std::size_t& bytes, std::string& error)
{
    // Loaded before the reset, so an unreadable file costs nothing: the current documents stay.
    std::optional<BinaryArchive> archive = BinaryArchiveFile::Load(path, error);
    if (!archive.has_value())
    {
        return false;
    }
    bytes = archive->Bytes().size();
    // Every document goes, material libraries and documents that survive a partial reset included.
    CMorvekDocumentsContainer::DocumentsContainer()->Reset(true);
    CMorvekDocumentsContainer::Terminate();
    if (!CMorvekDocumentsContainer::DocumentsContainer()->ReadFromArchive(&*archive) || !archive->Finish())
    {
        // By now the old container is gone, and pointers to its documents must not be used.
        error = archive->Failure().has_value() ? archive->FailureText() : "its documents did not read whole";
        return false;
    }
    return true;
}
