/*
 * Checks how a light owns the description of its kind (point, spot or IES) and how it is created,
 * copied, undone and archived. Descriptions are compared by pointer to show that the light holds
 * its own copy, and by value to show what was taken. For records, a description is written alone
 * to a token list and joined to hand-made entity tokens; the result is compared with what the
 * light writes or is fed to its reader. Tests that read set the file version first.
 */
#include "appearance/CMorvekLight.h"

#include "appearance/CMorvekBasicIESLight.h"
#include "appearance/CMorvekBasicPointLight.h"
#include "appearance/CMorvekBasicSpotLight.h"
#include "document/CMorvekDocument.h"
#include "foundation/CMorvek3DVertex.h"
#include "foundation/CMorvekString.h"
#include "operations/SceneFileRead.h"
#include "support/CMorvekDocumentsContainerTestAccess.h"
#include "support/FreshContainerTest.h"
#include "support/RecordChecks.h"
#include "support/TokenArchive.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Morvek
{
namespace
{

using Testing::ArchiveTokens;
using Testing::B;
using Testing::D;
using Testing::S;
using Testing::U;

const wchar_t* const kSpotName = L"CMorvekBasicSpotLight";
const CMorvekString kPoint(L"CMorvekBasicPointLight");
const CMorvekString kSpot(kSpotName);

// Takes the common base of lights and descriptions, so one helper gives the record of a whole
// light as well as that of a description alone. Expected light records are put together from the
// latter.
ArchiveTokens RecordOf(CMorvekDataMembersManager& object)
{
    return Testing::WrittenTokens([&object](CMorvekArchiveBase* archive) { return object.WriteIntoArchive(archive); });
}

class CMorvekLightTest : public FreshContainerTest
{
protected:
    void SetUp() override
    {
        FreshContainerTest::SetUp();
        m_document = CMorvekDocument::Create(true);
        // Records naming the test document read back naming it, as in a file read whole.
        CMorvekDocumentsContainerTestAccess::SetReplacedUUID(m_document->UUID(), m_document->UUID());
    }

    // The entity record of the light at index 1 of the test document.
    ArchiveTokens EntityRecord(const std::wstring& name) const
    {
        // Index 1 fits the first light a test creates, since index 0 is taken by the default point
        // light of the document; a second light would need another index. The six tokens also fix
        // the offsets used further down: what follows the entity part starts at token 6.
        return {S(name), B(false), U(1), S(m_document->UUID().ToText()), U(ENTITY_LIGHT), B(false)};
    }

    // A spot light description with values apart from the defaults.
    static CMorvekBasicSpotLight SpotDescription()
    {
        // The numbers differ from one another, so a copy or a read that mixed up two fields can
        // show in the checks.
        CMorvekBasicSpotLight spot;
        spot.SetLightPower(12);
        spot.SetConstantAttenuation(1);
        spot.SetLinearAttenuation(0.5);
        spot.SetQuadraticAttenuation(0.25);
        spot.SetBlend(0.75);
        spot.SetConeAngle(20);
        return spot;
    }

    CMorvekDocument* m_document = nullptr;
};

TEST_F(CMorvekLightTest, IsMadeOfTheNamedKindAndStored)
{
    CMorvekLight* light = CMorvekLight::Create(m_document, kSpot);
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->LightType(), kSpot);
    ASSERT_NE(dynamic_cast<CMorvekBasicSpotLight*>(light->BasicLight()), nullptr);
    EXPECT_EQ(light->EntityType(), ENTITY_LIGHT);
    EXPECT_EQ(light->EntityTypeName(), CMorvekString(L"Light"));
    EXPECT_EQ(light->Name(), CMorvekString(L"Light~1"));
    EXPECT_EQ(m_document->Lights(1), light);
    EXPECT_EQ(light->NumberOfLightSourcesReferencingThisLight(), 0u);

    EXPECT_EQ(CMorvekLight::Create(m_document, CMorvekString(L"Spot")), nullptr);
    EXPECT_EQ(CMorvekLight::Create(m_document, CMorvekString()), nullptr);
    // The two entries are the default light at index 0 and the spot light at index 1, so neither
    // refused call may leave a slot behind.
    EXPECT_EQ(m_document->TableSize(ENTITY_LIGHT), 2u) << "an unknown kind stores nothing";

    CMorvekLight* in_active = CMorvekLight::Create(nullptr, kPoint);
    ASSERT_NE(in_active, nullptr);
    EXPECT_EQ(in_active->ID().Document(), Container()->ActiveDocument());
}

TEST_F(CMorvekLightTest, EveryDocumentHoldsADefaultPointLight)
{
    for (CMorvekDocument* document : {m_document, Container()->TheTempDocument()})
    {
        auto* light = dynamic_cast<CMorvekLight*>(document->Lights(0));
        ASSERT_NE(light, nullptr);
        EXPECT_EQ(light->LightType(), kPoint);
        EXPECT_EQ(light->Name(), CMorvekString(L"Light~0"));
    }
}

TEST_F(CMorvekLightTest, CopiesTakeTheNameAndACopyOfTheDescription)
{
    CMorvekLight* light = CMorvekLight::Create(m_document, kSpot);
    const CMorvekBasicSpotLight values = SpotDescription();
    ASSERT_TRUE(light->LoadBasicLight(&values));
    light->SetName(L"Key light");

    // A null target means the scratch document. The description pointers must differ, since a
    // shared description would let an edit of the copy change the original.
    CMorvekLight* scratch_copy = light->CreateCopy(nullptr);
    ASSERT_NE(scratch_copy, nullptr);
    EXPECT_EQ(scratch_copy->ID().Document(), Container()->TheTempDocument());
    EXPECT_EQ(scratch_copy->Name(), CMorvekString(L"Key light"));
    EXPECT_NE(scratch_copy->BasicLight(), light->BasicLight());
    auto* copied = dynamic_cast<CMorvekBasicSpotLight*>(scratch_copy->BasicLight());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->LightPower(), 12);
    EXPECT_EQ(copied->ConstantAttenuation(), 1);
    EXPECT_EQ(copied->LinearAttenuation(), 0.5);
    EXPECT_EQ(copied->QuadraticAttenuation(), 0.25);
    EXPECT_EQ(copied->ConeAngle(), 20);
    EXPECT_EQ(scratch_copy->NumberOfLightSourcesReferencingThisLight(), 0u);

    // A copy in the scratch document stands for the light it was copied from, also when copied again there.
    EXPECT_EQ(scratch_copy->UniqueName(), light->UniqueName());
    EXPECT_EQ(scratch_copy->CreateCopy(nullptr)->UniqueName(), light->UniqueName());
    CMorvekDocument* other = CMorvekDocument::Create(true);
    CMorvekLight* other_copy = light->CreateCopy(other);
    ASSERT_NE(other_copy, nullptr);
    // The qualified call asks the base class directly for the plain entity name to compare with.
    EXPECT_EQ(other_copy->UniqueName(), other_copy->CMorvekEntity::UniqueName());
    EXPECT_NE(other_copy->UniqueName(), light->UniqueName());
    // A light made from nothing in the scratch document has no original to stand for, so its
    // unique name is empty.
    EXPECT_TRUE(CMorvekLight::Create(Container()->TheTempDocument(), kPoint)->UniqueName().IsEmpty());
}

TEST_F(CMorvekLightTest, DescriptionsAreReplacedByCopies)
{
    CMorvekLight* light = CMorvekLight::Create(m_document, kPoint);
    CMorvekBasicLight* before = light->BasicLight();
    EXPECT_FALSE(light->LoadBasicLight(nullptr));
    EXPECT_EQ(light->BasicLight(), before);

    CMorvekBasicIESLight ies;
    ies.SetPowerMultiplier(3);
    ASSERT_TRUE(light->LoadBasicLight(&ies));
    EXPECT_EQ(light->LightType(), CMorvekString(L"CMorvekBasicIESLight"));
    EXPECT_NE(light->BasicLight(), &ies);

    // The undo snapshot is a copy of the description, and restoring it makes a copy again.
    const std::unique_ptr<CMorvekDataMembersManager> snapshot(light->MakeCopy());
    // MakeCopy gives back the description rather than a light, and the caller owns it, hence the
    // unique_ptr.
    ASSERT_NE(dynamic_cast<CMorvekBasicIESLight*>(snapshot.get()), nullptr);
    EXPECT_NE(snapshot.get(), light->BasicLight());
    const CMorvekBasicSpotLight spot = SpotDescription();
    // Another kind is loaded in between, so a restore that did nothing would leave a spot light
    // and fail the next check.
    light->LoadBasicLight(&spot);
    light->RestoreFromCopy(snapshot.get());
    EXPECT_EQ(light->LightType(), CMorvekString(L"CMorvekBasicIESLight"));
    EXPECT_NE(light->BasicLight(), snapshot.get());

    // An object of an unrelated class and a null pointer are both ignored by the restore. The
    // unchanged pointer shows that the description was not rebuilt.
    CMorvekBasicLight* held = light->BasicLight();
    CMorvek3DVertex not_a_light;
    light->RestoreFromCopy(&not_a_light);
    light->RestoreFromCopy(nullptr);
    EXPECT_EQ(light->BasicLight(), held);
}

TEST_F(CMorvekLightTest, ListsTheDescriptionsPropertiesOnly)
{
    CMorvekLight* light = CMorvekLight::Create(m_document, kPoint);
    // A point light offers two entries, the color at 0 and the power at 1. Index 2 is therefore
    // one past the end and gives null, until an IES description brings a third entry.
    EXPECT_EQ(light->DataMembersCount(), 2);
    CMorvekString name;
    EXPECT_EQ(light->DataMember(0, nullptr, &name, false), light->BasicLight()->LightColor());
    EXPECT_EQ(name, CMorvekString(L"Color"));
    EXPECT_EQ(light->DataMember(2, nullptr, nullptr, false), nullptr) << "the light's name is not listed";
    EXPECT_EQ(light->DataMember(-1, nullptr, nullptr, false), nullptr);
    light->DataMemberValueChanged(250.0, 1);
    EXPECT_EQ(light->BasicLight()->LightPower(), 250.0);

    const CMorvekBasicIESLight ies;
    light->LoadBasicLight(&ies);
    EXPECT_EQ(light->DataMembersCount(), 3);
    light->DataMember(2, nullptr, &name, false);
    EXPECT_EQ(name, CMorvekString(L"IES Filename"));
}

TEST_F(CMorvekLightTest, WritesItsRecord)
{
    CMorvekLight* light = CMorvekLight::Create(m_document, kSpot);
    CMorvekBasicSpotLight values = SpotDescription();
    light->LoadBasicLight(&values);
    ArchiveTokens expected = EntityRecord(L"Light~1");
    // After the entity part come an empty string, a source count of 0, the kind name and then the
    // description. The kind stands before the description because a reader needs it to make the
    // object that reads the rest.
    expected.insert(expected.end(), {S(L""), U(0), S(kSpotName)});
    const ArchiveTokens description = RecordOf(values);
    expected.insert(expected.end(), description.begin(), description.end());
    const auto write = [light](CMorvekArchiveBase* archive) { return light->WriteIntoArchive(archive); };
    EXPECT_EQ(Testing::WrittenTokens(write), expected);
    EXPECT_TRUE(Testing::WriterStopsAtEveryCall(write));
}

TEST_F(CMorvekLightTest, ReadsItsRecordIntoAPointLightAsDocumentsMakeThem)
{
    const Testing::ScopedLastReadVersion version(10068);
    const std::wstring sources_document = L"0123abcd-4567-89ef-0123-456789abcdef";
    ArchiveTokens tokens = EntityRecord(L"Lamp");
    tokens.insert(tokens.end(), {S(L"12_doc_3"), U(3)});
    // Three sources are announced and three identifiers given, with indexes 4, 0 and 2. Index 0 is
    // the null reference, and putting 4 before 2 lets the later write show its own order.
    for (uint32_t index : {4u, 0u, 2u})
    {
        tokens.insert(tokens.end(), {U(index), S(sources_document), U(ENTITY_LIGHT_SOURCE)});
    }
    tokens.push_back(S(kSpotName));
    CMorvekBasicSpotLight values = SpotDescription();
    const ArchiveTokens description = RecordOf(values);
    tokens.insert(tokens.end(), description.begin(), description.end());

    CMorvekLight* light = CMorvekLight::Create(m_document, kPoint);
    // Read as a scene file's read takes each record, links and all.
    const SceneFileRead file;
    Testing::TokenArchive archive(tokens);
    ASSERT_TRUE(light->ReadFromArchive(&archive));
    EXPECT_TRUE(archive.AllRead());
    EXPECT_EQ(light->Name(), CMorvekString(L"Lamp"));
    auto* spot = dynamic_cast<CMorvekBasicSpotLight*>(light->BasicLight());
    ASSERT_NE(spot, nullptr);
    EXPECT_EQ(spot->LightPower(), 12);
    EXPECT_EQ(spot->LinearAttenuation(), 0.5);
    EXPECT_EQ(spot->ConeAngle(), 20);
    // The null reference is no source; the others name no document here, so none is a live light source.
    EXPECT_EQ(light->NumberOfLightSourcesReferencingThisLight(), 2u);
    EXPECT_EQ(light->NumberOfUndeletedLightSourcesReferencingThisLight(), 0u);

    // Written back, the count and the identifiers agree with what was read.
    const ArchiveTokens written = RecordOf(*light);
    // The entity part fills tokens 0 to 5, the string is at 6 and the count at 7. Two sources of
    // three tokens each fill 8 to 13, which puts the kind name at 14, so the size must be above
    // 14. The sources come back in order of index, 2 at token 8 and 4 at token 11, although 4 was
    // read first.
    ASSERT_GT(written.size(), 14u);
    EXPECT_EQ(written[6], S(L"12_doc_3"));
    EXPECT_EQ(written[7], U(2));
    EXPECT_EQ(written[8], U(2));
    EXPECT_EQ(written[11], U(4));

    // The record names the slot of the light, which alone takes it.
    const auto read = [light](CMorvekArchiveBase* in) { return light->ReadFromArchive(in); };
    EXPECT_TRUE(Testing::ReaderStopsAtEveryCall(read, tokens));
    EXPECT_TRUE(Testing::ReaderRejectsEveryTruncation(read, tokens));
}

TEST_F(CMorvekLightTest, AHugeSourceCountSizesNothing)
{
    const Testing::ScopedLastReadVersion version(10068);
    ArchiveTokens tokens = EntityRecord(L"Light~1");
    // The count claims 4294967295 sources, but a single identifier of three tokens follows. A
    // reader that reserved room by the count would ask for a huge block; this one has to take the
    // identifier, meet the end and fail.
    tokens.insert(tokens.end(), {S(L""), U(0xffffffffu), U(3), S(m_document->UUID().ToText()), U(ENTITY_LIGHT_SOURCE)});
    CMorvekLight* light = CMorvekLight::Create(m_document, kPoint);
    // Read as a scene file's read takes each record, links and all.
    const SceneFileRead file;
    Testing::TokenArchive archive(tokens);
    EXPECT_FALSE(light->ReadFromArchive(&archive));
    EXPECT_TRUE(archive.AllRead()) << "the identifiers are read one by one until the record ends";
    // The failed read is not rolled back: the one source read stays. The kind comes after the
    // sources in the record and was not reached, so the light is still a point light.
    EXPECT_EQ(light->NumberOfLightSourcesReferencingThisLight(), 1u);
    EXPECT_EQ(light->LightType(), kPoint);
}

TEST_F(CMorvekLightTest, AFailedDescriptionKeepsTheOneHeld)
{
    const Testing::ScopedLastReadVersion version(10068);
    CMorvekBasicSpotLight values = SpotDescription();
    const ArchiveTokens description = RecordOf(values);
    const auto record = [this, &description](const std::wstring& kind, std::size_t description_length)
    {
        ArchiveTokens tokens = EntityRecord(L"Light~1");
        tokens.insert(tokens.end(), {S(L""), U(0), S(kind)});
        tokens.insert(tokens.end(), description.begin(),
                      description.begin() + static_cast<std::ptrdiff_t>(description_length));
        return tokens;
    };
    CMorvekLight* light = CMorvekLight::Create(m_document, kPoint);
    CMorvekBasicLight* held = light->BasicLight();
    // Read as a scene file's read takes each record, links and all.
    const SceneFileRead file;
    // The records fail in three ways: a kind that does not exist, a known kind in the wrong letter
    // case, and the right kind with its last token missing. In the third case a new description
    // can be made and nearly filled, so the held one may be replaced only once the new one is
    // complete.
    for (const ArchiveTokens& tokens :
         {record(L"CMorvekBasicMoonLight", description.size()), record(L"cmorvekbasicspotlight", description.size()),
          record(L"CMorvekBasicSpotLight", description.size() - 1)})
    {
        Testing::TokenArchive archive(tokens);
        EXPECT_FALSE(light->ReadFromArchive(&archive));
        EXPECT_EQ(light->BasicLight(), held);
        EXPECT_EQ(light->LightType(), kPoint);
    }
}

} // namespace
} // namespace Morvek
