#pragma once

#include "support/ArchiveToken.h"

#include <cstdint>
#include <string>

namespace Morvek
{
class CMorvekMatrix;
}

namespace Morvek::Testing
{

// Records as files of a given version hold them, made by hand for the readers' tests.

void Append(ArchiveTokens& tokens, const ArchiveTokens& more);

// The null identifier's record.
ArchiveTokens NullIDRecord();

// The entity part of a named entity whose own identifier's record is given, not deleted: from 10022 the
// properties record (the name, no chooser) comes first, before that the name comes last.
ArchiveTokens EntityRecordOfVersion(uint32_t version, const ArchiveTokens& own_id, const std::wstring& name);

// A node record for the node of that own identifier without parent, transform or children, with non-renderable
// geometry not hidden, no behaviour and no helper; the other fields as given, each present as the version has it.
ArchiveTokens NodeRecordOfVersion(uint32_t version, const ArchiveTokens& own_id, const std::wstring& name,
                                  uint32_t type, const CMorvekMatrix& pivot, bool fixed,
                                  bool has_non_renderable_geometry);

} // namespace Morvek::Testing
