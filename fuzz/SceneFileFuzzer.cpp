// Scene files on any bytes: the read of the binary archive and of the documents it holds ends cleanly whatever the
// bytes are, leaves no identifier waiting for resolution, and what it made can be written and deleted again.

#include "support/BinaryArchive.h"

#include "document/CMorvekDocumentsContainer.h"
#include "foundation/CMorvekID.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace Morvek;
    Testing::BinaryArchive archive =
        Testing::BinaryArchive::ForReading(std::string(reinterpret_cast<const char*>(data), size));
    CMorvekDocumentsContainer* container = CMorvekDocumentsContainer::DocumentsContainer();
    container->ReadFromArchive(&archive);
    if (CMorvekID::IsReadingMvkFile())
    {
        std::abort();
    }
    Testing::BinaryArchive written;
    container->WriteIntoArchive(&written);
    container->Reset(true);
    return 0;
}
