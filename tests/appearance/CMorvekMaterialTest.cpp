/*
 * Checks a material that owns one appearance object, may belong to a group and keeps a list of
 * users, through creation, loading, copying, grouping and archiving. Records are either put
 * together for a given file version by RecordAt or taken from the writer and edited, and then read
 * into a material. Files up to version 10032 hold a group name instead of an identifier, so they
 * take two steps: the reads collect names behind static functions of the group class, and
 * MakeGroupsFromNamesRead then turns them into groups. FakeMaterial stands for an appearance that
 * is not of the general kind.
 */
#include "appearance/CMorvekMaterial.h"

#include "appearance/AppearanceTest.h"
#include "appearance/CMorvekBasicGeneralMaterial.h"
#include "appearance/CMorvekMaterialGroup.h"
#include "appearance/FakeMaterials.h"
#include "operations/SceneFileRead.h"
#include "support/CMorvekDocumentsContainerTestAccess.h"
#include "support/TokenArchive.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Morvek
{
namespace
{

using Testing::Append;
using Testing::ArchiveTokens;
using Testing::B;
using Testing::D;
using Testing::FakeMaterial;
using Testing::S;
using Testing::U;

class CMorvekMaterialTest : public AppearanceTest
{
protected:
    static std::vector<CMorvekMaterial*> Members(const CMorvekMaterialGroup* group)
    {
        std::vector<CMorvekMaterial*> members;
        group->ListMaterialsWithinThisGroup(members, true);
        return members;
    }

    // Needs a material whose appearance is of the general kind; for another kind the pointer is
    // null and must not be followed. The red part is enough because the records use greys.
    static double DiffuseOf(const CMorvekMaterial* material)
    {
        return material->BasicMaterialAsGeneralMaterial()->Diffuse().R();
    }

    // A material of the test document whose appearance is a copy of the material given.
    CMorvekMaterial* MaterialOf(const CMorvekBasicMaterial& appearance) const
    {
        // The appearance is copied, so a temporary may be passed. The second argument is false so
        // that the textures of the given appearance are taken and not those of the new material.
        CMorvekMaterial* material = CMorvekMaterial::Create(m_document);
        material->LoadBasicMaterial(&appearance, false);
        return material;
    }

    // The record of a material of the test document as a file of the version holds it: no group, no users, a
    // general material of grey 0.7 and both flags false.
    ArchiveTokens RecordAt(CMorvekMaterial* material, uint32_t version, const wchar_t* group_name) const
    {
        ArchiveTokens tokens = EntityRecord(material);
        // Up to 10032 the group is a name. From 10033 on it is an identifier, here the null one
        // with index 0, an empty UUID and type 0, and group_name has no effect.
        if (version <= 10032)
        {
            Append(tokens, {S(group_name)});
        }
        else
        {
            Append(tokens, {U(0), S(CMorvekUUID().ToText()), U(0)});
        }
        Append(tokens, {S(L""), U(0), B(false)});
        const ArchiveTokens appearance = Testing::GeneralRecordAt(version, 0.7);
        // From 10029 on the kind name, the appearance in its own layout and a description of it
        // come before the general record that older files already had. For 10028 this block is
        // left out, and the appearance stands in the record once, followed by the last flag.
        if (version >= 10029)
        {
            Append(tokens, {S(L"CMorvekGeneralMaterial")});
            Append(tokens, appearance);
            Append(tokens, Testing::DescriptionRecord(appearance));
        }
        Append(tokens, appearance);
        Append(tokens, {B(false)});
        return tokens;
    }
};

TEST_F(CMorvekMaterialTest, NewMaterialHoldsAGeneralMaterialAndOffersItsProperties)
{
    auto* default_material = dynamic_cast<CMorvekMaterial*>(m_document->Materials(0));
    ASSERT_NE(default_material, nullptr);
    EXPECT_TRUE(default_material->IsMorvekGeneralMaterial());

    CMorvekMaterial* material = CMorvekMaterial::Create(m_document);
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->Name(), L"Material~1");
    EXPECT_EQ(material->EntityTypeName(), L"Material");
    EXPECT_EQ(material->MaterialType(), L"CMorvekGeneralMaterial");
    ASSERT_NE(material->BasicMaterialAsGeneralMaterial(), nullptr);
    EXPECT_EQ(material->BasicMaterial(), material->BasicMaterialAsGeneralMaterial());
    EXPECT_EQ(material->Group(), nullptr);
    EXPECT_EQ(material->UniqueName(), material->CMorvekEntity::UniqueName());

    // The appearance's table, without the entity's "Name".
    ASSERT_EQ(material->DataMembersCount(), 10);
    CMorvekDataMembersManager::enumDataMemberType kind{};
    CMorvekString name;
    // The address returned is that of the colour inside the appearance, so a caller reaches the
    // real value and not a copy.
    EXPECT_EQ(material->DataMember(1, &kind, &name, false), &material->BasicMaterialAsGeneralMaterial()->Diffuse());
    EXPECT_EQ(name, L"Diffuse Color");
    EXPECT_EQ(material->DataMember(10, &kind, &name, false), nullptr);
    EXPECT_EQ(material->DataMember(-1, &kind, &name, false), nullptr);
    // Index 9 is the diffuse texture. The slash given comes back as a backslash, so a file name
    // set this way need not read back as it was given.
    material->DataMemberValueChanged(CMorvekString(L"a/b.png"), 9);
    EXPECT_EQ(material->BasicMaterialAsGeneralMaterial()->Texture(TextureDiffuse).Filename(), L"a\\b.png");

    std::unique_ptr<CMorvekBasicGeneralMaterial> approximation(material->ApproximateToMorvekGeneralMaterial());
    EXPECT_NE(approximation.get(), material->BasicMaterial());
    material->Clear();
    EXPECT_EQ(material->Name(), L"");
    EXPECT_EQ(DiffuseOf(material), 0.0);
}

TEST_F(CMorvekMaterialTest, CreateMaterialMakesTheNamedKindOrNothing)
{
    CMorvekMaterial* general = CMorvekMaterial::CreateMaterial(L"CMorvekGeneralMaterial", m_document);
    ASSERT_NE(general, nullptr);
    EXPECT_TRUE(general->IsMorvekGeneralMaterial());
    // The counter is static and need not be zero here, so it is compared with its value at this
    // point. It goes up by one for the appearance of the fake material and must be back once that
    // material is destroyed, which shows that the material deletes what it owns.
    const int alive = FakeMaterial::alive;
    CMorvekMaterial* fake = CMorvekMaterial::CreateMaterial(Testing::kFakeKind, m_document);
    ASSERT_NE(fake, nullptr);
    EXPECT_NE(dynamic_cast<FakeMaterial*>(fake->BasicMaterial()), nullptr);
    EXPECT_FALSE(fake->IsMorvekGeneralMaterial());
    EXPECT_EQ(fake->BasicMaterialAsGeneralMaterial(), nullptr);
    EXPECT_EQ(FakeMaterial::alive, alive + 1);
    // The size is taken before the refused call, so an unknown kind that left an empty slot behind
    // would be seen.
    const unsigned size = m_document->TableSize(ENTITY_MATERIAL);
    EXPECT_EQ(CMorvekMaterial::CreateMaterial(Testing::kUnknownKind, m_document), nullptr);
    EXPECT_EQ(m_document->TableSize(ENTITY_MATERIAL), size);
    CMorvekEntity::Destroy(fake);
    EXPECT_EQ(FakeMaterial::alive, alive);
}

TEST_F(CMorvekMaterialTest, LoadBasicMaterialCopiesAndMayKeepTheOldTextures)
{
    CMorvekMaterial* material = CMorvekMaterial::Create(m_document);
    material->BasicMaterialAsGeneralMaterial()->SetTexture(CMorvekString(L"old.png"), TextureDiffuse);
    std::unique_ptr<CMorvekBasicGeneralMaterial> loaded(CMorvekBasicGeneralMaterial::Create());
    loaded->SetTexture(CMorvekString(L"new.png"), TextureDiffuse);
    loaded->SetAlpha(0.5);
    EXPECT_FALSE(material->LoadBasicMaterial(nullptr, true));

    // With true the textures the material had survive while the other values are taken: alpha
    // becomes 0.5 but the file name stays old.png. With false the name becomes new.png.
    ASSERT_TRUE(material->LoadBasicMaterial(loaded.get(), true));
    EXPECT_NE(material->BasicMaterial(), loaded.get());
    EXPECT_EQ(material->BasicMaterialAsGeneralMaterial()->Texture(TextureDiffuse).Filename(), L"old.png");
    EXPECT_EQ(material->BasicMaterialAsGeneralMaterial()->Alpha(), 0.5);
    ASSERT_TRUE(material->LoadBasicMaterial(loaded.get(), false));
    EXPECT_EQ(material->BasicMaterialAsGeneralMaterial()->Texture(TextureDiffuse).Filename(), L"new.png");
    // Its own appearance, and one of a kind without approximation, whose textures count as none.
    ASSERT_TRUE(material->LoadBasicMaterial(material->BasicMaterial(), true));
    // Loading the appearance the material already holds works only if the copy is made before the
    // old object is let go.
    EXPECT_EQ(material->BasicMaterialAsGeneralMaterial()->Texture(TextureDiffuse).Filename(), L"new.png");
    const FakeMaterial bare(Testing::kNoApproximationKind);
    ASSERT_TRUE(material->LoadBasicMaterial(&bare, false));
    ASSERT_TRUE(material->LoadBasicMaterial(loaded.get(), true));
    // The fake appearance in between has no textures to keep, so the slot must end up empty,
    // although the appearance loaded last names new.png.
    EXPECT_TRUE(material->BasicMaterialAsGeneralMaterial()->Texture(TextureDiffuse).IsEmpty());
}

TEST_F(CMorvekMaterialTest, SetGroupKeepsTheGroupsMembersInStep)
{
    CMorvekMaterial* material = CMorvekMaterial::Create(m_document);
    CMorvekMaterialGroup* first = CMorvekMaterialGroup::Create(m_document);
    CMorvekMaterialGroup* second = CMorvekMaterialGroup::Create(m_document);
    material->SetGroup(first);
    material->SetGroup(first);
    EXPECT_EQ(material->Group(), first);
    EXPECT_EQ(Members(first), std::vector<CMorvekMaterial*>{material});
    material->SetGroup(second);
    EXPECT_TRUE(Members(first).empty());
    EXPECT_EQ(Members(second), std::vector<CMorvekMaterial*>{material});
    material->SetGroup(nullptr);
    EXPECT_EQ(material->Group(), nullptr);
    EXPECT_TRUE(Members(second).empty());

    // A group of the scratch document is copied into the material's own document, by name.
    CMorvekMaterialGroup* scratch_group = CMorvekMaterialGroup::Create(Container()->TheTempDocument());
    scratch_group->SetName(L"shared");
    material->SetGroup(scratch_group);
    CMorvekMaterialGroup* own = material->Group();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, scratch_group);
    EXPECT_EQ(own->ID().Document(), m_document);
    EXPECT_EQ(own->Name(), L"shared");
    EXPECT_EQ(Members(own), std::vector<CMorvekMaterial*>{material});
    EXPECT_TRUE(Members(scratch_group).empty());

    // Destroying a member takes it out of its group.
    CMorvekEntity::Destroy(material);
    EXPECT_TRUE(Members(own).empty());
}

TEST_F(CMorvekMaterialTest, SetGroupRevivesAGroupDeletedByTraversalWhateverTheMark)
{
    CMorvekMaterial* material = CMorvekMaterial::Create(m_document);
    CMorvekMaterialGroup* group = CMorvekMaterialGroup::Create(m_document);
    // Leaving the group keeps the group identifier's live mark.
    material->SetGroup(group);
    material->SetGroup(nullptr);
    // A further identifier plays the last reference to the group: it is marked live and then
    // deleted, and dropping it marks the group deleted by traversal. The two assertions check that
    // this state was reached, since the revival below would prove nothing without it.
    CMorvekID last_reference = group->ID();
    last_reference.Entity();
    last_reference.MarkAsDeleted(false);
    last_reference.MarkAsDeleted(true);
    ASSERT_TRUE(group->IsDeleted());
    ASSERT_TRUE(group->WasDeletedByIDTraversal());
    material->SetGroup(group);
    EXPECT_FALSE(group->IsDeleted());
    EXPECT_FALSE(group->WasDeletedByIDTraversal());
    EXPECT_FALSE(material->IsDeleted());

    // A group deleted on purpose stays deleted.
    group->MarkAsDeleted(true);
    // The material is already in this group, so this is a repeated SetGroup, and it must not undo
    // a deletion made directly.
    material->SetGroup(group);
    EXPECT_TRUE(group->IsDeleted());
}

TEST_F(CMorvekMaterialTest, CopiesTakeTheSharedBaseButNotTheUsersOrFlags)
{
    CMorvekMaterialGroup* group = CMorvekMaterialGroup::Create(m_document);
    CMorvekMaterial* material = CMorvekMaterial::Create(m_document);
    material->SetName(L"brass");
    material->SetGroup(group);
    // Both flags are set to true because false is what the copy must show. Left at false, the
    // checks would pass even if the flags were copied.
    material->MarkAsHidden(true);
    material->setUserPredefinedImage(true);
    material->BasicMaterialAsGeneralMaterial()->SetAlpha(0.25);

    CMorvekMaterial* scratch_copy = material->CreateCopy(nullptr);
    ASSERT_NE(scratch_copy, nullptr);
    CMorvekDocument* scratch = Container()->TheTempDocument();
    EXPECT_EQ(scratch_copy->ID().Document(), scratch);
    EXPECT_EQ(scratch_copy->Name(), L"brass");
    EXPECT_EQ(scratch_copy->UniqueName(), material->UniqueName());
    EXPECT_FALSE(scratch_copy->IsHidden());
    EXPECT_FALSE(scratch_copy->isUsingPredefinedImage());
    EXPECT_NE(scratch_copy->BasicMaterial(), material->BasicMaterial());
    EXPECT_EQ(scratch_copy->BasicMaterialAsGeneralMaterial()->Alpha(), 0.25);
    // A group of a normal document is taken as it is, without the copy joining it.
    EXPECT_EQ(scratch_copy->Group(), group);
    EXPECT_EQ(Members(group), std::vector<CMorvekMaterial*>{material});

    CMorvekDocument* other = CMorvekDocument::Create(true);
    CMorvekMaterial* copy = material->CreateCopy(other);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->ID().Document(), other);
    // Outside the scratch document the copy no longer stands for the original and has the unique
    // name of the base class.
    EXPECT_EQ(copy->UniqueName(), copy->CMorvekEntity::UniqueName());
    EXPECT_NE(copy->UniqueName(), material->UniqueName());

    // A scratch material's scratch group becomes a group of the target document that lists the copy.
    CMorvekMaterialGroup* scratch_group = CMorvekMaterialGroup::Create(scratch);
    scratch_group->SetName(L"temporary");
    // The scratch copy leaves the normal group for a scratch one, so copying it back has a group
    // to bring along.
    scratch_copy->SetGroup(scratch_group);
    EXPECT_EQ(Members(scratch_group), std::vector<CMorvekMaterial*>{scratch_copy});
    CMorvekMaterial* back = scratch_copy->CreateCopy(m_document);
    CMorvekMaterialGroup* copied_group = back->Group();
    ASSERT_NE(copied_group, nullptr);
    EXPECT_EQ(copied_group->ID().Document(), m_document);
    EXPECT_EQ(copied_group->Name(), L"temporary");
    // Both groups end with one member: the new one lists the material made last, and the scratch
    // group is not emptied by the copy.
    EXPECT_EQ(Members(copied_group), std::vector<CMorvekMaterial*>{back});
    EXPECT_EQ(Members(scratch_group), std::vector<CMorvekMaterial*>{scratch_copy});
}

TEST_F(CMorvekMaterialTest, RecordRoundTripsTheCurrentLayout)
{
    CMorvekMaterial* material = CMorvekMaterial::Create(m_document);
    CMorvekMaterialGroup* group = CMorvekMaterialGroup::Create(m_document);
    material->SetGroup(group);
    material->MarkAsHidden(true);
    ArchiveTokens expected = EntityRecord(material);
    Append(expected, IDRecord(group));
    Append(expected, {S(L""), U(0), B(false), S(L"CMorvekGeneralMaterial")});
    // The general record stands twice with a description built from it in between, because for
    // this kind the appearance and its general approximation are the same. The grey 0.7 is what a
    // new material has.
    const ArchiveTokens appearance = Testing::GeneralRecordAt(10068, 0.7);
    Append(expected, appearance);
    Append(expected, Testing::DescriptionRecord(appearance));
    Append(expected, appearance);
    Append(expected, {B(true)});
    const ArchiveTokens written = RecordOf(*material);
    EXPECT_EQ(written, expected);
    EXPECT_TRUE(Testing::WriterStopsAtEveryCall([&](CMorvekArchiveBase* a) { return material->WriteIntoArchive(a); }));

    // Users are kept by identifier, resolving or not; the same one twice counts once.
    ArchiveTokens with_users = written;
    const ArchiveTokens user = {U(4), S(m_document->UUID().ToText()), U(ENTITY_3D_OBJECT)};
    // Position of the user count: the entity part, the group identifier and the one string before
    // the count are skipped. Both users go in right behind it, at users_at + 1, and the count is
    // raised to 2 to match.
    const std::size_t users_at = EntityRecord(material).size() + IDRecord(group).size() + 1;
    with_users[users_at] = U(2);
    with_users.insert(with_users.begin() + static_cast<long>(users_at) + 1, user.begin(), user.end());
    with_users.insert(with_users.begin() + static_cast<long>(users_at) + 1, user.begin(), user.end());
    // Read as a scene file's read takes each record, links and all.
    const SceneFileRead file;
    // Read as the reader of another material finds it, naming that material's slot.
    CMorvekMaterial* read = CMorvekMaterial::Create(m_document);
    with_users = Testing::RecordNaming(with_users, *material, *read);
    Testing::TokenArchive archive(with_users);
    ASSERT_TRUE(read->ReadFromArchive(&archive));
    EXPECT_TRUE(archive.AllRead());
    EXPECT_EQ(read->Group(), group);
    EXPECT_TRUE(read->IsHidden());
    ArchiveTokens once = Testing::RecordNaming(written, *material, *read);
    // The second identifier equals the first, so two are read but one is written back, with a
    // count of 1.
    once[users_at] = U(1);
    once.insert(once.begin() + static_cast<long>(users_at) + 1, user.begin(), user.end());
    EXPECT_EQ(RecordOf(*read), once);

    const auto read_again = [read](CMorvekArchiveBase* a) { return read->ReadFromArchive(a); };
    EXPECT_TRUE(Testing::ReaderStopsAtEveryCall(read_again, with_users));
    EXPECT_TRUE(Testing::ReaderRejectsEveryTruncation(read_again, with_users));
}

TEST_F(CMorvekMaterialTest, KindTheReaderCannotMakeIsReadAsItsApproximation)
{
    CMorvekMaterial* unknown = MaterialOf(FakeMaterial(Testing::kUnknownKind, 0.4));
    CMorvekMaterial* registered = MaterialOf(FakeMaterial(Testing::kFakeKind, 0.6));
    for (CMorvekMaterial* material : {unknown, registered})
    {
        CMorvekMaterial* read = CMorvekMaterial::Create(m_document);
        ArchiveTokens tokens = Testing::RecordNaming(RecordOf(*material), *material, *read);
        // An extra token 77 is put behind the record. Reading it next proves that the reader took
        // exactly the tokens of the record, also when it had to pass over an appearance of a kind
        // it cannot make.
        tokens.push_back(U(77));
        Testing::TokenArchive archive(tokens);
        ASSERT_TRUE(read->ReadFromArchive(&archive));
        uint32_t sentinel = 0;
        EXPECT_TRUE(archive.ReadUnsigned(sentinel));
        EXPECT_EQ(sentinel, 77u);
        // The unknown kind is lost, but its grey 0.4 comes back through the general approximation
        // in the record. The registered kind returns as itself with 0.6.
        if (material == unknown)
        {
            ASSERT_TRUE(read->IsMorvekGeneralMaterial());
            EXPECT_EQ(DiffuseOf(read), 0.4);
        }
        else
        {
            ASSERT_NE(dynamic_cast<FakeMaterial*>(read->BasicMaterial()), nullptr);
            EXPECT_EQ(static_cast<FakeMaterial*>(read->BasicMaterial())->value, 0.6);
        }
    }
}

// The appearance read is what a new material of the kind reads: nothing of the one before survives, neither what
// the record leaves out nor the fields its version lacks, whichever kinds the two are.
TEST_F(CMorvekMaterialTest, ReadingStartsTheAppearanceAfresh)
{
    const Testing::ScopedLastReadVersion scoped(10033);
    CMorvekMaterial* general = CMorvekMaterial::Create(m_document);
    CMorvekBasicGeneralMaterial* before = general->BasicMaterialAsGeneralMaterial();
    // These fields are filled so that leftovers would show. They are compared further down with
    // those of a new material, not with fixed numbers.
    CMorvekTexture diffuse(CMorvekString(L"old.png"));
    diffuse.SetPath(L"dir");
    diffuse.SetRunTimeFilename(L"run.png");
    before->SetTexture(diffuse, TextureDiffuse);
    before->SetReflectionTexture(L"reflection.png");
    before->SetReflectivity(0.5);
    before->SetBumpTexture(L"bump.png");
    before->SetBumpStrength(3.0);
    CMorvekMaterial* fake = MaterialOf(FakeMaterial(Testing::kFakeKind, 0.6));
    // The same general appearance is read into both. For the fake one the reader must also change
    // the kind, so the object held before cannot simply be filled again.
    for (CMorvekMaterial* material : {general, fake})
    {
        Testing::TokenArchive archive(RecordAt(material, 10033, L""));
        ASSERT_TRUE(material->ReadFromArchive(&archive));
        EXPECT_TRUE(archive.AllRead());
        const CMorvekBasicGeneralMaterial* read = material->BasicMaterialAsGeneralMaterial();
        ASSERT_NE(read, nullptr);
        std::unique_ptr<CMorvekBasicGeneralMaterial> fresh(CMorvekBasicGeneralMaterial::Create());
        EXPECT_EQ(read->Diffuse().R(), 0.7);
        for (const enumTextureType type : {TextureDiffuse, TextureBump})
        {
            EXPECT_EQ(read->Texture(type), fresh->Texture(type));
            EXPECT_TRUE(read->Texture(type).Path().IsEmpty());
            EXPECT_EQ(read->Texture(type).FullFilename(true), fresh->Texture(type).FullFilename(true));
        }
        EXPECT_EQ(read->ReflectionTexture(), fresh->ReflectionTexture());
        EXPECT_EQ(read->Reflectivity(), fresh->Reflectivity());
        EXPECT_EQ(read->BumpStrength(), fresh->BumpStrength());
    }
}

class MaterialVersionsTest : public CMorvekMaterialTest, public ::testing::WithParamInterface<uint32_t>
{
};

// Each version reads exactly what its files carry; the token archive refuses a token of another kind, so a
// threshold off by one fails the read.
TEST_P(MaterialVersionsTest, ReadsTheRecordOfTheVersion)
{
    const uint32_t version = GetParam();
    const Testing::ScopedLastReadVersion scoped(version);
    CMorvekMaterial* material = CMorvekMaterial::Create(m_document);
    const ArchiveTokens tokens = RecordAt(material, version, L"named");
    // Names of earlier reads must go first, or MakeGroupsFromNamesRead below could act on those
    // too.
    CMorvekMaterialGroup::ForgetGroupNamesRead();
    Testing::TokenArchive archive(tokens);
    ASSERT_TRUE(material->ReadFromArchive(&archive));
    EXPECT_TRUE(archive.AllRead());
    EXPECT_TRUE(material->IsMorvekGeneralMaterial());
    CMorvekMaterialGroup::MakeGroupsFromNamesRead(m_document);
    // For 10028, 10029 and 10032 the record gives a name and a group results. For 10033 and 10068
    // it holds the null identifier, and the material stays without a group.
    EXPECT_EQ(material->Group() != nullptr, version <= 10032);

    // The record names the slot of the material, which alone takes it.
    const auto read_again = [material](CMorvekArchiveBase* a) { return material->ReadFromArchive(a); };
    EXPECT_TRUE(Testing::ReaderStopsAtEveryCall(read_again, tokens));
    EXPECT_TRUE(Testing::ReaderRejectsEveryTruncation(read_again, tokens));
}

// The values sit on both sides of the two layout changes: 10028 and 10029 for the kind name, 10032
// and 10033 for the group. 10068 is the version whose layout the round-trip test expects.
INSTANTIATE_TEST_SUITE_P(Gates, MaterialVersionsTest, ::testing::Values(10028u, 10029u, 10032u, 10033u, 10068u));

TEST_F(CMorvekMaterialTest, OldFilesGetOneGroupPerNameOnceTheGroupsAreIn)
{
    const Testing::ScopedLastReadVersion scoped(10032);
    CMorvekDocument* other = CMorvekDocument::Create(true);
    CMorvekDocumentsContainerTestAccess::SetReplacedUUID(other->UUID(), other->UUID());
    CMorvekMaterialGroup::ForgetGroupNamesRead();
    const auto read_named = [&](CMorvekDocument* document, const wchar_t* group_name)
    {
        CMorvekMaterial* material = CMorvekMaterial::Create(document);
        const ArchiveTokens tokens = RecordAt(material, 10032, group_name);
        Testing::TokenArchive archive(tokens);
        EXPECT_TRUE(material->ReadFromArchive(&archive));
        return material;
    };
    CMorvekMaterial* first = read_named(m_document, L"metal");
    CMorvekMaterial* second = read_named(m_document, L"metal");
    CMorvekMaterial* unnamed = read_named(m_document, L"");
    CMorvekMaterial* elsewhere = read_named(other, L"metal");
    const unsigned groups_before = m_document->TableSize(ENTITY_MATERIAL_GROUP);
    EXPECT_EQ(first->Group(), nullptr);

    CMorvekMaterialGroup::MakeGroupsFromNamesRead(m_document);
    CMorvekMaterialGroup* metal = first->Group();
    ASSERT_NE(metal, nullptr);
    EXPECT_EQ(second->Group(), metal);
    EXPECT_EQ(metal->Name(), L"metal");
    EXPECT_EQ(Members(metal), (std::vector<CMorvekMaterial*>{first, second}));
    ASSERT_NE(unnamed->Group(), nullptr);
    EXPECT_EQ(unnamed->Group()->Name(), L"");
    // Two groups are added for three materials: one shared by the two that say metal, and one with
    // an empty name, as an empty name counts as a name too. The material of the other document
    // adds nothing here.
    EXPECT_EQ(m_document->TableSize(ENTITY_MATERIAL_GROUP), groups_before + 2);
    EXPECT_EQ(m_document->MaterialGroup(metal->ID().Index()), metal);
    EXPECT_EQ(elsewhere->Group(), nullptr);

    // Each document's names give groups of that document, once.
    CMorvekMaterialGroup::MakeGroupsFromNamesRead(other);
    ASSERT_NE(elsewhere->Group(), nullptr);
    EXPECT_EQ(elsewhere->Group()->ID().Document(), other);
    // A repeated call finds nothing left to do for this document and adds no group.
    CMorvekMaterialGroup::MakeGroupsFromNamesRead(m_document);
    EXPECT_EQ(m_document->TableSize(ENTITY_MATERIAL_GROUP), groups_before + 2);

    // The names of an earlier read are forgotten when the next one starts.
    CMorvekMaterial* stale = read_named(m_document, L"stale");
    CMorvekMaterialGroup::ForgetGroupNamesRead();
    CMorvekMaterialGroup::MakeGroupsFromNamesRead(m_document);
    EXPECT_EQ(stale->Group(), nullptr);
    CMorvekMaterialGroup::MakeGroupsFromNamesRead(nullptr);
}

TEST_F(CMorvekMaterialTest, DeletingAMaterialTouchesNothingElse)
{
    CMorvekMaterial* material = CMorvekMaterial::Create(m_document);
    CMorvekMaterialGroup* group = CMorvekMaterialGroup::Create(m_document);
    material->SetGroup(group);
    material->MarkAsDeleted(true);
    EXPECT_TRUE(material->IsDeleted());
    EXPECT_FALSE(group->IsDeleted());
    // The material keeps its link to the group while marked deleted, so the link is still there
    // should the deletion be taken back.
    EXPECT_EQ(material->Group(), group);
}

TEST_F(CMorvekMaterialTest, ContainerTeardownLeavesGroupsAlone)
{
    CMorvekMaterial* material = CMorvekMaterial::Create(m_document);
    material->SetGroup(CMorvekMaterialGroup::Create(m_document));
    // The material is still in its group at this point, so the teardown has to cope with the link
    // between them. The test uses none of its own pointers after this and looks at the static one
    // alone.
    CMorvekDocumentsContainer::Terminate();
    EXPECT_EQ(CMorvekDocumentsContainer::pDocumentsContainer, nullptr);
}

} // namespace
} // namespace Morvek
