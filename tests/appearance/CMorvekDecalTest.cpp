/*
 * Checks a decal's properties, its copying and its archive record by comparing whole token lists.
 * A decal filled with values unlike the defaults is written to tokens, some tokens are patched to
 * stand for a file's content, and the result is read back and written again. Objects, modification
 * matrix M and reference enter through such patched records here, not through attaching calls. The
 * token positions therefore depend on the record's order: two textures, object count and objects,
 * aspect ratio, local transform, up and right vectors, M, reference.
 */
#include "appearance/CMorvekDecal.h"

#include "appearance/AppearanceTest.h"
#include "operations/SceneFileRead.h"
#include "support/TokenArchive.h"

#include <gtest/gtest.h>

namespace Morvek
{
namespace
{

using Testing::Append;
using Testing::ArchiveTokens;
using Testing::D;
using Testing::S;
using Testing::U;

class CMorvekDecalTest : public AppearanceTest
{
protected:
    // A decal of the test document whose every field differs from a new one's.
    CMorvekDecal* FullDecal() const
    {
        // Create hands out a generated name, so the number in it is used up here even though the
        // decal is renamed at once; a decal created after this one is Decal~2.
        CMorvekDecal* decal = CMorvekDecal::Create(m_document);
        decal->SetName(L"logo");
        decal->SetTexture(CMorvekTexture(L"logo.png"));
        decal->SetMaskTexture(CMorvekTexture(L"mask.png"));
        decal->SetAspectRatio(2.0);
        decal->SetLocalTransform(CMorvekMatrix(1, 0, 0, 5, 0, 1, 0, 6, 0, 0, 1, 7, 0, 0, 0, 1));
        // The up vector is the first argument and the right vector the second, the same order in
        // which the record holds them.
        decal->SetProjectionPlane(CMorvek3DVertex(0, 1, 0), CMorvek3DVertex(0, 0, 1));
        return decal;
    }

    // Gives the sixteen elements in index order, M(0) to M(15), as one flat run of tokens.
    static ArchiveTokens MatrixRecord(const CMorvekMatrix& matrix)
    {
        ArchiveTokens tokens;
        for (int k = 0; k < 16; ++k)
        {
            tokens.push_back(D(matrix.M(k)));
        }
        return tokens;
    }

    // An identifier of a 3D object of the test document, as a record holds it.
    ArchiveTokens ObjectRecord(unsigned index) const
    {
        // Three tokens: slot index, document UUID as text, entity type. The identifier is built
        // without creating an object, so a record can name a slot whatever it holds.
        return {U(index), S(m_document->UUID().ToText()), U(ENTITY_3D_OBJECT)};
    }
};

TEST_F(CMorvekDecalTest, NewDecalHasTheDefaults)
{
    // Slot 0 is filled before the test creates anything, yet the first created decal is still
    // numbered 1.
    auto* default_decal = dynamic_cast<CMorvekDecal*>(m_document->Decals(0));
    ASSERT_NE(default_decal, nullptr);
    CMorvekDecal* decal = CMorvekDecal::Create(m_document);
    EXPECT_EQ(decal->Name(), L"Decal~1");
    EXPECT_EQ(decal->EntityType(), ENTITY_DECAL);
    EXPECT_EQ(decal->AspectRatio(), 1.3333333333333333);
    EXPECT_TRUE(decal->LocalTransform().IsIdentity());
    EXPECT_EQ(decal->UpVector(), CMorvek3DVertex(0, 0, 1));
    EXPECT_EQ(decal->RightVector(), CMorvek3DVertex(1, 0, 0));
    EXPECT_TRUE(decal->Texture().IsEmpty());
    EXPECT_TRUE(decal->MaskTexture().IsEmpty());
}

TEST_F(CMorvekDecalTest, PropertiesAreTheNameAndBothTexturesFileNames)
{
    CMorvekDecal* decal = FullDecal();
    ASSERT_EQ(decal->DataMembersCount(), 3);
    CMorvekDataMembersManager::enumDataMemberType kind{};
    CMorvekString name;
    // Comparing addresses shows that the decal hands out its own fields, not copies of their
    // values.
    EXPECT_EQ(decal->DataMember(0, &kind, &name, false), &decal->Name());
    EXPECT_EQ(name, L"Name");
    EXPECT_EQ(decal->DataMember(1, &kind, &name, false), &decal->Texture().Filename());
    EXPECT_EQ(name, L"Texture Filename");
    EXPECT_EQ(decal->DataMember(2, &kind, &name, false), &decal->MaskTexture().Filename());
    EXPECT_EQ(name, L"Mask File");
    // The kind is left from the latest call, so this covers index 2, the mask's file name.
    EXPECT_EQ(kind, CMorvekDataMembersManager::DATA_MEMBER_FILENAME);
    EXPECT_EQ(decal->DataMember(3, &kind, &name, false), nullptr);
    EXPECT_EQ(decal->DataMember(-1, &kind, &name, false), nullptr);

    // Edits go through the texture's own handling.
    decal->MaskTexture().SetScale(4, 4);
    // Index 2 is the mask. The scale was set to 4 beforehand so that its return to 1.0 shows that
    // a new file name resets it, besides turning the slash into a backslash.
    decal->DataMemberValueChanged(CMorvekString(L"new/mask.png"), 2);
    EXPECT_EQ(decal->MaskTexture().Filename(), L"new\\mask.png");
    EXPECT_EQ(decal->MaskTexture().UScale(), 1.0);
}

TEST_F(CMorvekDecalTest, CopiesTakeThePlacementButNotTheObjects)
{
    CMorvekDecal* decal = FullDecal();
    ArchiveTokens tokens = RecordOf(*decal);
    // Read as a scene file's read takes each record, links and all.
    const SceneFileRead file;
    // Give the decal an object, a reference and a modification matrix, as a file does.
    const std::size_t objects_at = 10;
    // The count goes from 0 to 1 and the object's three tokens are inserted right behind it. That
    // shifts everything after index 10, which is why the later patches count from the end.
    tokens[objects_at] = U(1);
    const ArchiveTokens object = ObjectRecord(4);
    tokens.insert(tokens.begin() + objects_at + 1, object.begin(), object.end());
    // The last three tokens are the reference, so the fourth from the end is M's last element.
    // Changing it from 1 to 9 makes M differ from a new decal's identity matrix.
    tokens[tokens.size() - 4] = D(9.0);
    std::copy(object.begin(), object.end(), tokens.end() - 3);
    Testing::TokenArchive archive(tokens);
    ASSERT_TRUE(decal->ReadFromArchive(&archive));

    CMorvekDecal* copy = decal->CreateCopy(nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->ID().Document(), Container()->TheTempDocument());
    // The name survived the read above because the record holds none.
    EXPECT_EQ(copy->Name(), L"logo");
    EXPECT_EQ(copy->Texture(), decal->Texture());
    EXPECT_EQ(copy->MaskTexture(), decal->MaskTexture());
    EXPECT_EQ(copy->AspectRatio(), 2.0);
    EXPECT_EQ(copy->LocalTransform(), decal->LocalTransform());
    EXPECT_EQ(copy->UpVector(), decal->UpVector());
    EXPECT_EQ(copy->RightVector(), decal->RightVector());
    CMorvekDecal* fresh = CMorvekDecal::Create(m_document);
    const ArchiveTokens copied = RecordOf(*copy);
    // Must be taken before the assignment below, which gives this same decal the source's
    // placement and objects.
    const ArchiveTokens unplaced = RecordOf(*fresh);
    // M and the reference, the last 19 tokens, are those of a new decal.
    EXPECT_EQ(ArchiveTokens(copied.end() - 19, copied.end()), ArchiveTokens(unplaced.end() - 19, unplaced.end()));
    EXPECT_EQ(copied[objects_at], U(0));

    // The value copy takes everything; an assignment keeps the target's identity.
    CMorvekDecal whole(*decal);
    // Equality with the patched tokens covers the object, M and the reference, which CreateCopy
    // left behind.
    EXPECT_EQ(RecordOf(whole), tokens);
    const CMorvekID identity = fresh->ID();
    *fresh = *decal;
    EXPECT_EQ(fresh->ID(), identity);
    EXPECT_EQ(RecordOf(*fresh), tokens);

    CMorvekDecal* snapshot = dynamic_cast<CMorvekDecal*>(decal->MakeCopy());
    ASSERT_NE(snapshot, nullptr);
    EXPECT_EQ(snapshot->ID().Document(), Container()->TheTempDocument());
}

TEST_F(CMorvekDecalTest, RestoreFromCopyTakesTheNameAndTexturesOnly)
{
    CMorvekDecal* decal = CMorvekDecal::Create(m_document);
    CMorvekDecal* source = FullDecal();
    decal->RestoreFromCopy(source);
    EXPECT_EQ(decal->Name(), L"logo");
    EXPECT_EQ(decal->Texture().Filename(), L"logo.png");
    EXPECT_EQ(decal->MaskTexture().Filename(), L"mask.png");
    EXPECT_EQ(decal->AspectRatio(), 1.3333333333333333);
    EXPECT_TRUE(decal->LocalTransform().IsIdentity());
    EXPECT_EQ(decal->UpVector(), CMorvek3DVertex(0, 0, 1));
    CMorvekTexture other(L"other.png");
    // A source that is not a decal, or null, leaves the decal as it was.
    decal->RestoreFromCopy(&other);
    decal->RestoreFromCopy(nullptr);
    EXPECT_EQ(decal->Texture().Filename(), L"logo.png");
}

TEST_F(CMorvekDecalTest, RecordHasNoEntityPartAndCollapsesRepeatedObjects)
{
    CMorvekDecal* decal = FullDecal();
    // Five tokens per texture put the object count at index 10, with the aspect ratio right behind
    // it while there are no objects.
    ArchiveTokens expected = {U(1),           S(L"logo.png"), D(0), D(1), D(1), U(1),
                              S(L"mask.png"), D(0),           D(1), D(1), U(0), D(2.0)};
    Append(expected, MatrixRecord(decal->LocalTransform()));
    Append(expected, {D(0), D(1), D(0), D(0), D(0), D(1)});
    Append(expected, MatrixRecord(CMorvekMatrix()));
    // Without a reference the record still holds a full three-token identifier: index 0, a default
    // UUID and type 0. Its length therefore stays the same.
    Append(expected, {U(0), S(CMorvekUUID().ToText()), U(0)});
    EXPECT_EQ(RecordOf(*decal), expected);
    EXPECT_TRUE(Testing::WriterStopsAtEveryCall([&](CMorvekArchiveBase* a) { return decal->WriteIntoArchive(a); }));

    // Read as a scene file's read takes each record, links and all.
    const SceneFileRead file;
    // Read: two objects, one of them twice, and a reference with its modification matrix.
    ArchiveTokens read = {U(1), S(L"a.png"), D(0), D(1), D(1), U(1), S(L"b.png"), D(0), D(1), D(1), U(3)};
    Append(read, ObjectRecord(7));
    Append(read, ObjectRecord(5));
    Append(read, ObjectRecord(7));
    Append(read, {D(0.5)});
    Append(read, MatrixRecord(CMorvekMatrix()));
    Append(read, {D(1), D(0), D(0), D(0), D(1), D(0)});
    Append(read, MatrixRecord(CMorvekMatrix(2, 0, 0, 1, 0, 2, 0, 2, 0, 0, 2, 3, 0, 0, 0, 1)));
    Append(read, ObjectRecord(5));
    CMorvekDecal* target = CMorvekDecal::Create(m_document);
    Testing::TokenArchive archive(read);
    ASSERT_TRUE(target->ReadFromArchive(&archive));
    EXPECT_TRUE(archive.AllRead());
    // Reading keeps the name given at creation, since the record carries none.
    EXPECT_EQ(target->Name(), L"Decal~2");
    EXPECT_EQ(target->AspectRatio(), 0.5);
    EXPECT_EQ(target->UpVector(), CMorvek3DVertex(1, 0, 0));

    ArchiveTokens written = read;
    written[10] = U(2);
    // Drops the third identifier, tokens 17 to 19, to match the count of 2. The remaining two come
    // back as 5, then 7; patching the slot index alone is enough, as document and type are the
    // same in both.
    written.erase(written.begin() + 17, written.begin() + 20);
    written[11] = U(5);
    written[14] = U(7);
    EXPECT_EQ(RecordOf(*target), written);

    // Each call reads into a new decal, so nothing left by an interrupted read can affect the next
    // one. This works because the record does not name the decal's own slot.
    const auto read_fresh = [&](CMorvekArchiveBase* a) { return CMorvekDecal::Create(m_document)->ReadFromArchive(a); };
    EXPECT_TRUE(Testing::ReaderStopsAtEveryCall(read_fresh, read));
    EXPECT_TRUE(Testing::ReaderRejectsEveryTruncation(read_fresh, read));
}

} // namespace
} // namespace Morvek
