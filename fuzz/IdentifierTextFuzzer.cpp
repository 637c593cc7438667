// Identifier and UUID texts on any bytes: parsing never fails loudly, and what a parse gives prints as a text that
// parses back to the same value.

#include "foundation/CMorvekID.h"
#include "foundation/CMorvekString.h"
#include "foundation/CMorvekUUID.h"

#include "fuzz/FuzzChecks.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{

using MorvekFuzz::Require;

using Morvek::CMorvekID;
using Morvek::CMorvekString;
using Morvek::CMorvekUUID;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    // The texts are decoded from UTF-8 as every narrow text of the library is; a zero ends a text.
    const CMorvekString text(bytes.c_str());
    const std::wstring wide(static_cast<const wchar_t*>(text), text.Length());

    const CMorvekUUID uuid = CMorvekUUID::FromText(wide);
    Require(CMorvekUUID::FromText(uuid.ToText()) == uuid);

    const CMorvekID id(text);
    const CMorvekID again{CMorvekString(id)};
    Require(again.Index() == id.Index());
    Require(again.EntityType() == id.EntityType());
    Require(again.DocumentUUID() == id.DocumentUUID());
    return 0;
}
