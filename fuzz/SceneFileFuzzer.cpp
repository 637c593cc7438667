// Scene files on any bytes: the read of the binary archive and of the documents it holds ends cleanly whatever the
// bytes are and leaves no identifier waiting for resolution; whatever it left filed, whole or cut short, can be
// prepared, written, put back, listed and deleted again, as a user saving what a failed open left would do.

#include "archive/BinaryArchive.h"

#include "document/CMorvekDocument.h"
#include "document/CMorvekDocumentsContainer.h"
#include "foundation/CMorvekID.h"

#include "fuzz/FuzzChecks.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using MorvekFuzz::Require;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace Morvek;
    BinaryArchive archive = BinaryArchive::ForReading(std::string(reinterpret_cast<const char*>(data), size));
    CMorvekDocumentsContainer* container = CMorvekDocumentsContainer::DocumentsContainer();
    const bool read = container->ReadFromArchive(&archive);
    Require(!CMorvekID::IsReadingMvkFile());

    container->PrepareToWriteIntoArchive();
    BinaryArchive written;
    const bool wrote = container->WriteIntoArchive(&written);
    container->PrepareToWriteIntoArchiveUndo();
    // What a file gave whole, a file takes whole: every string read is one the archive can write.
    Require(!read || wrote);

    std::vector<CMorvekDocument*> documents;
    container->ListDocuments(documents);
    std::ostringstream listing;
    for (const CMorvekDocument* document : documents)
    {
        document->Print(listing);
    }
    container->Reset(true);
    return 0;
}
