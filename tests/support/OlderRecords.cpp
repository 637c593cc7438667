/*
 * Builds token lists by hand in the field order of a record of a given file version. The node
 * record nests the entity record of the same version, so one version number settles which fields
 * are present and where the name stands.
 */
#include "support/OlderRecords.h"

#include "foundation/CMorvekMatrix.h"

namespace Morvek::Testing
{

void Append(ArchiveTokens& tokens, const ArchiveTokens& more)
{
    tokens.insert(tokens.end(), more.begin(), more.end());
}

ArchiveTokens NullIDRecord()
{
    return {U(0), S(L"00000000-0000-0000-0000-000000000000"), U(0)};
}

ArchiveTokens EntityRecordOfVersion(uint32_t version, const ArchiveTokens& own_id, const std::wstring& name)
{
    ArchiveTokens tokens;
    if (version >= 10022)
    {
        Append(tokens, {S(name), B(false)});
    }
    Append(tokens, own_id);
    tokens.push_back(B(false));
    if (version < 10022)
    {
        tokens.push_back(S(name));
    }
    return tokens;
}

ArchiveTokens NodeRecordOfVersion(uint32_t version, const ArchiveTokens& own_id, const std::wstring& name,
                                  uint32_t type, const CMorvekMatrix& pivot, bool fixed,
                                  bool has_non_renderable_geometry)
{
    ArchiveTokens tokens{B(fixed), B(false)};
    Append(tokens, EntityRecordOfVersion(version, own_id, name));
    Append(tokens, NullIDRecord());
    Append(tokens, NullIDRecord());
    Append(tokens, {U(0), U(type)});
    // The tests follow the order of the fields in the record, not that of the version numbers: the
    // flag of 10031 comes before the fields of 10012, 10016 and 10026. Version 10020 gets the
    // matrix, one flag and one number; 10000 gets none of these.
    if (version > 10000)
    {
        for (int k = 0; k < 16; ++k)
        {
            tokens.push_back(D(pivot.M(k)));
        }
    }
    if (version >= 10031)
    {
        tokens.push_back(B(has_non_renderable_geometry));
    }
    if (version >= 10012)
    {
        tokens.push_back(B(false));
    }
    if (version >= 10016)
    {
        tokens.push_back(U(0));
    }
    if (version >= 10026)
    {
        tokens.push_back(U(0));
    }
    return tokens;
}

} // namespace Morvek::Testing
