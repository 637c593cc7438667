#pragma once

#include "appearance/FakeMaterials.h"
#include "appearance/PrintText.h"
#include "foundation/CMorvekDataMembersManager.h"
#include "geometry/GeometryDocumentTest.h"
#include "support/ArchiveToken.h"
#include "support/RecordChecks.h"

namespace Morvek
{

namespace Testing
{

// The record of a new general material with a grey diffuse colour, in the layout of files of the version.
inline ArchiveTokens GeneralRecordAt(uint32_t version, double grey)
{
    const ArchiveTokens empty_texture = {U(1), S(L""), D(0.0), D(1.0), D(1.0)};
    ArchiveTokens tokens = {D(0), D(0), D(0), D(1), D(grey), D(grey), D(grey), D(1), D(0),
                            D(0), D(0), D(1), D(0), D(0),    D(0),    D(1),    D(1)};
    const auto append = [&](const ArchiveTokens& more) { tokens.insert(tokens.end(), more.begin(), more.end()); };
    if (version <= 10053)
    {
        append({U(0)});
    }
    append(empty_texture);
    if (version >= 10053)
    {
        append(empty_texture);
        append({D(0)});
    }
    if (version >= 10054)
    {
        append(empty_texture);
        append({D(1)});
    }
    if (version >= 10017)
    {
        append({S(L""), S(L""), U(0)});
    }
    return tokens;
}

// The structure description of a record: an unnamed properties record, the count, the kind of every token.
inline ArchiveTokens DescriptionRecord(const ArchiveTokens& record)
{
    ArchiveTokens tokens = {B(false), U(static_cast<uint32_t>(record.size()))};
    for (const ArchiveToken& token : record)
    {
        switch (token.kind)
        {
        case TokenKind::Unsigned:
            tokens.push_back(U(CMorvekDataMembersManager::DATA_MEMBER_UNSIGNED));
            break;
        case TokenKind::Bool:
            tokens.push_back(U(CMorvekDataMembersManager::DATA_MEMBER_BOOL));
            break;
        case TokenKind::Double:
            tokens.push_back(U(CMorvekDataMembersManager::DATA_MEMBER_DOUBLE));
            break;
        case TokenKind::String:
            tokens.push_back(U(CMorvekDataMembersManager::DATA_MEMBER_STRING));
            break;
        }
    }
    return tokens;
}

inline void Append(ArchiveTokens& tokens, const ArchiveTokens& more)
{
    tokens.insert(tokens.end(), more.begin(), more.end());
}

} // namespace Testing

// A fresh container with one document, files read as of the current version naming that document (as the
// geometry tests' fixture reads them), and the tests' own material kinds registered.
class AppearanceTest : public GeometryDocumentTest
{
protected:
    void SetUp() override
    {
        GeometryDocumentTest::SetUp();
        Testing::RegisterFakeKinds();
    }

    // The tokens the object writes.
    static Testing::ArchiveTokens RecordOf(CMorvekDataMembersManager& object)
    {
        return Testing::WrittenTokens([&](CMorvekArchiveBase* archive) { return object.WriteIntoArchive(archive); });
    }
};

} // namespace Morvek
