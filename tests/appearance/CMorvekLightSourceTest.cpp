#include "appearance/CMorvekLightSource.h"

#include "appearance/CMorvekBasicIESLight.h"
#include "appearance/CMorvekBasicPointLight.h"
#include "appearance/CMorvekBasicSpotLight.h"
#include "appearance/CMorvekLight.h"
#include "document/CMorvekDocumentsContainer.h"
#include "foundation/CMorvekDocumentsInterface.h"
#include "foundation/CMorvekTransform.h"
#include "operations/SceneFileRead.h"
#include "scenegraph/SceneGraphTest.h"
#include "support/TokenArchive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace Morvek
{
namespace
{

using Testing::ArchiveTokens;
using Testing::S;
using Testing::U;

class CMorvekLightSourceTest : public SceneGraphTest
{
protected:
    // The kind is the class name of the basic light that the new light wraps, which later tests
    // reach with BasicLight().
    CMorvekLight* NewLight(const wchar_t* kind = L"CMorvekBasicPointLight") const
    {
        return CMorvekLight::Create(m_document, CMorvekString(kind));
    }

    // A new source of the test document on light (none when null) under parent (none when null).
    CMorvekLightSource* Source(CMorvekLight* light, CMorvekSceneNode* parent = nullptr,
                               bool has_non_renderable_geometry = true) const
    {
        CMorvekLightSource* source = CMorvekLightSource::Create(m_document, has_non_renderable_geometry);
        // A null light goes through SetLight as well, so sources with and without a light are set
        // up the same way.
        source->SetLight(light);
        source->SetParent(parent);
        return source;
    }

    // Returns the sources in the order the light lists them, so comparing with Sources() checks
    // the order as well as the members.
    static std::vector<CMorvekLightSource*> SourcesOf(const CMorvekLight* light)
    {
        std::vector<CMorvekLightSource*> sources;
        light->GetLightSourcesReferencingThisLight(sources);
        return sources;
    }

    // Turns a braced list into a vector, since EXPECT_EQ cannot deduce a type from bare braces.
    static std::vector<CMorvekLightSource*> Sources(std::initializer_list<CMorvekLightSource*> sources)
    {
        return sources;
    }
};

TEST_F(CMorvekLightSourceTest, IsMadeWithoutALight)
{
    CMorvekLightSource* source = CMorvekLightSource::Create(m_document, false);
    ASSERT_NE(source, nullptr);
    // Slot 0 belongs to the document's default source, checked below, so the first one created
    // lands in slot 1.
    EXPECT_EQ(m_document->LightSources(1), source);
    EXPECT_EQ(source->Name(), CMorvekString(L"Light Source~1"));
    EXPECT_EQ(source->EntityType(), ENTITY_LIGHT_SOURCE);
    EXPECT_FALSE(source->HasNonRenderableGeometry());
    EXPECT_EQ(source->Light(), nullptr);
    // The snapshot of a source is a copy of its light's description, so without a light there is
    // nothing to copy.
    EXPECT_EQ(source->MakeCopy(), nullptr);

    // Documents make their default, and every source a reader fills, with non-renderable geometry.
    auto* default_source = dynamic_cast<CMorvekLightSource*>(m_document->LightSources(0));
    ASSERT_NE(default_source, nullptr);
    EXPECT_TRUE(default_source->HasNonRenderableGeometry());
    EXPECT_EQ(default_source->Light(), nullptr);
}

TEST_F(CMorvekLightSourceTest, SetLightKeepsTheLightsSetsCurrent)
{
    CMorvekLight* a = NewLight();
    CMorvekLight* b = NewLight();
    CMorvekLightSource* first = Source(a);
    CMorvekLightSource* second = Source(a);
    EXPECT_EQ(first->Light(), a);
    EXPECT_EQ(SourcesOf(a), Sources({first, second}));

    first->SetLight(a);
    EXPECT_EQ(SourcesOf(a), Sources({first, second})) << "the same light again changes nothing";

    // Moving to another light has to leave the old set as well as join the new one; otherwise a
    // would still list first.
    first->SetLight(b);
    EXPECT_EQ(first->Light(), b);
    EXPECT_EQ(SourcesOf(a), Sources({second}));
    EXPECT_EQ(SourcesOf(b), Sources({first}));

    first->SetLight(nullptr);
    EXPECT_EQ(first->Light(), nullptr);
    EXPECT_EQ(b->NumberOfLightSourcesReferencingThisLight(), 0u);

    // A copy of a source refers to the same light without joining its set.
    const CMorvekLightSource copy(*second);
    EXPECT_EQ(copy.Light(), a);
    EXPECT_EQ(a->NumberOfLightSourcesReferencingThisLight(), 1u);
}

TEST_F(CMorvekLightSourceTest, CountsLeaveOutDeletedSourcesAndForgetDestroyedOnes)
{
    CMorvekLight* light = NewLight();
    CMorvekLightSource* live = Source(light);
    CMorvekLightSource* deleted = Source(light);
    CMorvekLightSource* destroyed = Source(light);
    deleted->MarkAsDeleted(true);
    EXPECT_FALSE(light->IsDeleted()) << "the light is not deleted with its sources";
    // Marking as deleted keeps a source in the set and lowers just the second count: three
    // sources, one of them deleted, give 3 and 2. Destroying one below takes it out of the set,
    // giving 2 and 1.
    EXPECT_EQ(light->NumberOfLightSourcesReferencingThisLight(), 3u);
    EXPECT_EQ(light->NumberOfUndeletedLightSourcesReferencingThisLight(), 2u);

    CMorvekEntity::Destroy(destroyed);
    EXPECT_EQ(light->NumberOfLightSourcesReferencingThisLight(), 2u);
    EXPECT_EQ(light->NumberOfUndeletedLightSourcesReferencingThisLight(), 1u);
    EXPECT_EQ(SourcesOf(light), Sources({live, deleted})) << "deleted sources are listed";
    // The record agrees with the count: the destroyed source is not written as a null reference.
    const ArchiveTokens record =
        Testing::WrittenTokens([light](CMorvekArchiveBase* archive) { return light->WriteIntoArchive(archive); });
    // Token 7 is the number of sources and the references follow from token 8, three tokens apart:
    // 8 to 10 for live, 11 to 13 for deleted. The size check keeps the indexing below within the
    // record.
    ASSERT_GT(record.size(), 13u);
    EXPECT_EQ(record[7], U(2));
    EXPECT_EQ(record[8], U(live->ID().Index()));
    EXPECT_EQ(record[11], U(deleted->ID().Index()));
}

TEST_F(CMorvekLightSourceTest, TakingALightDeletedByTraversalRevivesIt)
{
    // Deleted by traversal when its last live reference is marked deleted.
    CMorvekLight* light = NewLight();
    CMorvekID reference = light->ID();
    // The reference must be live first, so that marking it deleted next takes away the light's
    // last live one. No source uses the light yet, which is why this is enough to delete it.
    reference.MarkAsDeleted(false);
    reference.MarkAsDeleted(true);
    ASSERT_TRUE(light->IsDeleted());
    ASSERT_TRUE(light->WasDeletedByIDTraversal());
    CMorvekLightSource* source = Source(light);
    EXPECT_FALSE(light->IsDeleted());
    EXPECT_FALSE(light->WasDeletedByIDTraversal());

    // A source whose reference is live already revives it all the same.
    light->MarkAsDeleted(true);
    // Both flags are set by hand because the source's live reference would keep the light from
    // being deleted through another reference, as the end of this test shows.
    light->SetDeletedByIDTraversal(true);
    source->SetLight(light);
    EXPECT_FALSE(light->IsDeleted());
    EXPECT_FALSE(light->WasDeletedByIDTraversal());

    // A light deleted by itself stays deleted.
    light->MarkAsDeleted(true);
    // The revival above cleared the traversal flag and only the deleted flag was set again, so
    // taking the same light leaves it deleted.
    source->SetLight(light);
    EXPECT_TRUE(light->IsDeleted());
    // While a source uses it, marking another reference deleted does not delete it.
    CMorvekLight* used = NewLight();
    Source(used);
    CMorvekID other = used->ID();
    other.MarkAsDeleted(false);
    // The second reference goes live and then deleted, but the source's own reference is still
    // live, so the light has a user left.
    other.MarkAsDeleted(true);
    EXPECT_FALSE(used->IsDeleted());
}

TEST_F(CMorvekLightSourceTest, ReplaceWithMovesEverySource)
{
    CMorvekLight* old_light = NewLight();
    CMorvekLight* new_light = NewLight(L"CMorvekBasicSpotLight");
    CMorvekLightSource* first = Source(old_light);
    CMorvekLightSource* deleted = Source(old_light);
    CMorvekLightSource* third = Source(old_light);
    deleted->MarkAsDeleted(true);
    CMorvekLightSource* already = Source(new_light);

    old_light->ReplaceWith(new_light);
    EXPECT_EQ(old_light->NumberOfLightSourcesReferencingThisLight(), 0u);
    // The source already on new_light joined its set first but is listed last, so the list does
    // not follow the order of joining. The deleted source moves along with the others.
    EXPECT_EQ(SourcesOf(new_light), Sources({first, deleted, third, already}));
    for (const CMorvekLightSource* source : {first, deleted, third})
    {
        EXPECT_EQ(source->Light(), new_light);
    }

    // Replacing a light by itself must not drop or repeat sources: the three moved ones and the
    // one already there stay 4.
    new_light->ReplaceWith(new_light);
    EXPECT_EQ(new_light->NumberOfLightSourcesReferencingThisLight(), 4u);
    // Null as the replacement takes the light away from its sources, which then have none.
    new_light->ReplaceWith(nullptr);
    EXPECT_EQ(new_light->NumberOfLightSourcesReferencingThisLight(), 0u);
    EXPECT_EQ(first->Light(), nullptr);
}

TEST_F(CMorvekLightSourceTest, ListsThePathsToItsSources)
{
    CMorvekLight* light = NewLight();
    CMorvekTransformNode* root = Node();
    CMorvekTransformNode* group = Node(root);
    CMorvekLightSource* nested = Source(light, group);
    CMorvekLightSource* alone = Source(light);
    // Starts with one empty path, so that a call that cleared the list would show: 1 + 2 gives 3,
    // and the new paths are at 1 and 2.
    std::vector<CMorvekNodePath> paths(1);
    light->GetLightSourcesReferencingThisLight(paths);
    ASSERT_EQ(paths.size(), 3u) << "appended";
    // A path runs from the topmost node down to the source itself, both included; a source without
    // a parent is a path of one node.
    EXPECT_EQ(paths[1].nodes, Nodes({root, group, nested}));
    EXPECT_EQ(paths[2].nodes, Nodes({alone}));
}

TEST_F(CMorvekLightSourceTest, ListsTheNodesPropertiesThenTheLights)
{
    CMorvekLight* ies = NewLight(L"CMorvekBasicIESLight");
    CMorvekLightSource* plain = Source(ies, nullptr, false);
    // Name takes index 0 and the IES light's three properties follow: Color at 1, Power Multiplier
    // at 2, IES Filename at 3.
    EXPECT_EQ(plain->DataMembersCount(), 4);
    CMorvekString name;
    EXPECT_NE(plain->DataMember(0, nullptr, &name, false), nullptr);
    EXPECT_EQ(name, CMorvekString(L"Name"));
    EXPECT_EQ(plain->DataMember(1, nullptr, &name, false), ies->BasicLight()->LightColor());
    EXPECT_EQ(name, CMorvekString(L"Color"));
    plain->DataMember(3, nullptr, &name, false);
    EXPECT_EQ(name, CMorvekString(L"IES Filename"));
    // Index 4 equals the count and -1 lies below the range; both give null. The name pointer may
    // be null too.
    EXPECT_EQ(plain->DataMember(4, nullptr, nullptr, false), nullptr);
    EXPECT_EQ(plain->DataMember(-1, nullptr, nullptr, false), nullptr);

    CMorvekLightSource* with_geometry = Source(ies);
    // With non-renderable geometry, Hide Geometry comes in at index 1 and shifts the light's
    // properties up by one, so Power Multiplier moves from 2 to 3.
    EXPECT_EQ(with_geometry->DataMembersCount(), 5);
    with_geometry->DataMember(1, nullptr, &name, false);
    EXPECT_EQ(name, CMorvekString(L"Hide Geometry"));
    with_geometry->DataMember(3, nullptr, &name, false);
    EXPECT_EQ(name, CMorvekString(L"Power Multiplier"));
    // A change is addressed by the same index as the list, so 3 has to pass the node's two
    // properties and reach the light's second one.
    with_geometry->DataMemberValueChanged(2.5, 3);
    EXPECT_EQ(dynamic_cast<CMorvekBasicIESLight*>(ies->BasicLight())->PowerMultiplier(), 2.5);

    // Without a light just the node's own properties remain: Name and Hide Geometry, or Name alone
    // when there is no such geometry.
    EXPECT_EQ(Source(nullptr)->DataMembersCount(), 2);
    EXPECT_EQ(Source(nullptr, nullptr, false)->DataMembersCount(), 1);
}

TEST_F(CMorvekLightSourceTest, SnapshotsAreCopiesOfTheLightsDescription)
{
    CMorvekLight* light = NewLight(L"CMorvekBasicSpotLight");
    light->BasicLight()->SetLightPower(7);
    CMorvekLightSource* source = Source(light);
    // The caller owns the snapshot, hence the unique_ptr. It holds the light's basic light, not
    // the CMorvekLight around it.
    const std::unique_ptr<CMorvekDataMembersManager> snapshot(source->MakeCopy());
    auto* spot = dynamic_cast<CMorvekBasicSpotLight*>(snapshot.get());
    ASSERT_NE(spot, nullptr);
    EXPECT_NE(spot, light->BasicLight());
    EXPECT_EQ(spot->LightPower(), 7);

    // Moves the power away from the snapshot's 7, so that finding 7 again after the restore proves
    // the values were written back.
    light->BasicLight()->SetLightPower(1);
    source->RestoreFromCopy(snapshot.get());
    EXPECT_EQ(light->BasicLight()->LightPower(), 7);
    // The restore must not hand the snapshot object itself to the light, since the unique_ptr
    // still owns it and would free it under the light.
    EXPECT_NE(light->BasicLight(), snapshot.get());

    // A light given back becomes the source's light; anything else changes nothing.
    CMorvekLight* other = NewLight();
    source->RestoreFromCopy(other);
    EXPECT_EQ(source->Light(), other);
    EXPECT_EQ(SourcesOf(other), Sources({source}));
    CMorvek3DVertex not_a_light;
    source->RestoreFromCopy(&not_a_light);
    source->RestoreFromCopy(nullptr);
    EXPECT_EQ(source->Light(), other);
    CMorvekLightSource* without = Source(nullptr);
    // A source without a light has nothing to restore the description into, and it does not make a
    // light for it.
    without->RestoreFromCopy(snapshot.get());
    EXPECT_EQ(without->Light(), nullptr);
}

TEST_F(CMorvekLightSourceTest, WritesAndReadsItsRecord)
{
    CMorvekLight* light = NewLight();
    CMorvekLightSource* source = Source(light);
    CMorvekLightSource* read = Source(nullptr);
    // The qualified call writes just the scene node's part, which the source's record starts with;
    // the reference to the light follows it.
    ArchiveTokens expected = Testing::WrittenTokens([source](CMorvekArchiveBase* archive)
                                                    { return source->CMorvekSceneNode::WriteIntoArchive(archive); });
    Append(expected, IDRecord(light));
    EXPECT_EQ(Record(source), expected);
    EXPECT_TRUE(Testing::WriterStopsAtEveryCall([source](CMorvekArchiveBase* archive)
                                                { return source->WriteIntoArchive(archive); }));

    // Read as a scene file's read takes each record, links and all.
    const SceneFileRead file;
    // The record of source names its own slot, so it is rewritten for the slot of read before read
    // can take it.
    const ArchiveTokens tokens = RecordFor(source, read);
    Testing::TokenArchive archive(tokens);
    ASSERT_TRUE(read->ReadFromArchive(&archive));
    EXPECT_TRUE(archive.AllRead());
    EXPECT_EQ(read->Light(), light);
    EXPECT_EQ(SourcesOf(light), Sources({source})) << "the light's own record restores its set";

    // A reference naming another kind reads as no light.
    ArchiveTokens other_kind = tokens;
    // The record ends with the light reference, and its last token is the kind. Changing that
    // alone keeps the length, so the read still succeeds and drops the light read before.
    other_kind.back() = U(ENTITY_TRANSFORM);
    Testing::TokenArchive other_archive(other_kind);
    ASSERT_TRUE(read->ReadFromArchive(&other_archive));
    EXPECT_EQ(read->Light(), nullptr);

    // The record names the slot of read, which alone takes it.
    const auto reader = [read](CMorvekArchiveBase* in) { return read->ReadFromArchive(in); };
    EXPECT_TRUE(Testing::ReaderStopsAtEveryCall(reader, tokens));
    EXPECT_TRUE(Testing::ReaderRejectsEveryTruncation(reader, tokens));
}

TEST_F(CMorvekLightSourceTest, TreeCopiesShareTheLightAndResourcesCopiesShareOneNewOne)
{
    CMorvekLight* light = NewLight(L"CMorvekBasicSpotLight");
    light->SetName(L"Key");
    CMorvekTransformNode* root = Node();
    CMorvekLightSource* first = Source(light, root);
    // One level deeper than first, so the pass over root has to go below direct children to reach
    // it.
    CMorvekLightSource* second = Source(light, Node(root));
    first->SetName(L"Left");
    CMorvekLightSource* outside = Source(light);

    CMorvekDocument* other = CMorvekDocument::Create(true);
    CMorvekSceneNode* tree = first->CreateTreeCopy(other, nullptr, true);
    auto* copied = dynamic_cast<CMorvekLightSource*>(tree);
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->ID().Document(), other);
    EXPECT_EQ(copied->Name(), CMorvekString(L"Left"));
    EXPECT_EQ(copied->Light(), light) << "the same light, even across documents";
    // The copy joins the light's set like a source set by hand: first, second, outside and copied
    // make 4.
    EXPECT_EQ(light->NumberOfLightSourcesReferencingThisLight(), 4u);
    // Takes the tree copy out of the light's set again, or the lists compared after the resources
    // pass would include it.
    CMorvekEntity::Destroy(copied);

    ASSERT_TRUE(root->CreateReferencedResourcesCopy(other, ENTITY_TRANSFORM, true));
    CMorvekLight* copy = first->Light();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, light);
    EXPECT_EQ(copy->ID().Document(), other);
    EXPECT_EQ(copy->Name(), CMorvekString(L"Key"));
    EXPECT_EQ(copy->LightType(), CMorvekString(L"CMorvekBasicSpotLight"));
    EXPECT_EQ(second->Light(), copy) << "one new light for all sources of the pass";
    EXPECT_EQ(SourcesOf(copy), Sources({first, second}));
    // The pass covers the tree below root, so outside, which has no parent, keeps the old light.
    EXPECT_EQ(SourcesOf(light), Sources({outside}));
    // The map pairs each replaced light with its copy, and the pair is still there after the pass.
    EXPECT_EQ(CMorvekSceneNode::lightsMap.at(light), copy);
}

// The answers of the documents provided before, except that the document given files no light, as one that cannot
// take another; provided for the life of the object.
class DocumentsRefusingLights final : public CMorvekDocumentsInterface
{
public:
    // The interface in force is taken by reference in the initializer list, before Provide() in
    // the body replaces it; afterwards Implementation() would no longer lead to it. One must
    // already be provided, and it must outlive this object.
    explicit DocumentsRefusingLights(const CMorvekDocument* refusing)
        : m_refusing(refusing), m_provided(*Implementation())
    {
        Provide(this);
    }
    // Puts the earlier interface back, so the object has to go out of scope before code that
    // expects normal filing.
    ~DocumentsRefusingLights() { Provide(&m_provided); }
    DocumentsRefusingLights(const DocumentsRefusingLights&) = delete;
    DocumentsRefusingLights& operator=(const DocumentsRefusingLights&) = delete;

    CMorvekDocument* DocumentOf(const CMorvekUUID& uuid) override { return m_provided.DocumentOf(uuid); }
    const CMorvekUUID& UUIDOf(const CMorvekDocument& document) override { return m_provided.UUIDOf(document); }
    CMorvekEntity* EntityAt(const CMorvekDocument& document, enumEntityType kind, unsigned index) override
    {
        return m_provided.EntityAt(document, kind, index);
    }
    bool File(CMorvekDocument& document, CMorvekEntity* entity, unsigned& index) override
    {
        // Other documents, other kinds and a null entity pass on to the earlier interface, so the
        // rest of the copying runs as usual.
        if (&document == m_refusing && entity != nullptr && entity->EntityType() == ENTITY_LIGHT)
        {
            // Gives the caller a defined index along with the refusal.
            index = 0;
            return false;
        }
        return m_provided.File(document, entity, index);
    }
    bool IsFiled(const CMorvekDocument& document) override { return m_provided.IsFiled(document); }
    void LetGo(CMorvekDocument& document, CMorvekEntity& entity) override { m_provided.LetGo(document, entity); }
    bool Move(CMorvekDocument& document, CMorvekEntity& entity, unsigned index) override
    {
        return m_provided.Move(document, entity, index);
    }
    CMorvekDocument* ActiveDocument() override { return m_provided.ActiveDocument(); }
    CMorvekDocument* ScratchDocument() override { return m_provided.ScratchDocument(); }
    std::uint32_t VersionOfFileBeingRead() override { return m_provided.VersionOfFileBeingRead(); }
    void SetVersionOfFileBeingRead(std::uint32_t version) override { m_provided.SetVersionOfFileBeingRead(version); }
    std::uint32_t VersionWritten() override { return m_provided.VersionWritten(); }
    CMorvekUUID RenewedUUID(const CMorvekUUID& uuid) override { return m_provided.RenewedUUID(uuid); }

private:
    // Compared by address only and never dereferenced.
    const CMorvekDocument* m_refusing;
    CMorvekDocumentsInterface& m_provided;
};

// Every source of the pass keeps the light it had rather than lose it.
TEST_F(CMorvekLightSourceTest, ResourcesCopiesKeepTheLightWhereTheTargetRefusesItsCopy)
{
    CMorvekLight* light = NewLight(L"CMorvekBasicSpotLight");
    CMorvekTransformNode* root = Node();
    CMorvekLightSource* first = Source(light, root);
    CMorvekLightSource* second = Source(light, Node(root));
    CMorvekDocument* other = CMorvekDocument::Create(true);
    // Taken before the pass, so an unchanged size afterwards shows that the refused copy left no
    // slot behind.
    const unsigned lights = other->TableSize(ENTITY_LIGHT);
    {
        // The inner scope limits the refusal to the copying; the checks below run with the earlier
        // interface back in place.
        const DocumentsRefusingLights refusing(other);
        root->CreateReferencedResourcesCopy(other, ENTITY_TRANSFORM, true);
    }
    EXPECT_EQ(other->TableSize(ENTITY_LIGHT), lights);
    EXPECT_EQ(first->Light(), light);
    EXPECT_EQ(second->Light(), light);
    EXPECT_EQ(SourcesOf(light), Sources({first, second}));
    // The 2 stands for Name and Hide Geometry; a source that had lost its light would list just
    // those.
    EXPECT_EQ(first->DataMembersCount(), 2 + light->DataMembersCount()) << "the light's properties stay";
}

// One setup of a source with a single child, and the number of boxes it should list. Hidden,
// deleted and the geometry settings apply to the parent source; the child stays as it was made.
struct BoxCase
{
    // Names the case in the message when the count is wrong.
    const char* what;
    bool hidden;
    bool deleted;
    // Entity kinds to leave out, combined as bits; 0 leaves out none.
    int exclude_kinds;
    bool hide_geometry;
    bool has_geometry;
    bool with_light;
    // Boxes listed: the child's, then the source's own.
    std::size_t box_count;
};

// A hidden or deleted source also withholds its child's box, giving 0. Hiding the geometry or
// having no light takes away just the source's own box, giving 1, and the hide setting has no
// effect on a source without such geometry.
constexpr BoxCase kBoxCases[] = {
    {"shown", false, false, 0, false, true, true, 2},
    {"hidden", true, false, 0, false, true, true, 0},
    {"deleted", false, true, 0, false, true, true, 0},
    // The bit leaves out the child's own box too, the child being a light source.
    {"excluded kind", false, false, ENTITY_LIGHT_SOURCE, false, true, true, 0},
    {"other kinds excluded", false, false, ENTITY_BSPLINE | ENTITY_SECTION_PLANE, false, true, true, 2},
    {"geometry hidden", false, false, 0, true, true, true, 1},
    {"hiding nothing without geometry", false, false, 0, true, false, true, 2},
    {"no light", false, false, 0, false, true, false, 1},
};

class CMorvekLightSourceBoxesTest : public CMorvekLightSourceTest, public ::testing::WithParamInterface<BoxCase>
{
};

TEST_P(CMorvekLightSourceBoxesTest, ListsItsChildrenThenTheLightsBox)
{
    const BoxCase& box_case = GetParam();
    CMorvekLight* light = NewLight();
    // The three extents differ, so swapped axes or corners would show in the comparison below.
    light->BasicLight()->SetBoundingBox(CMorvekBoundingBox(CMorvek3DVertex(-1, -2, -3), CMorvek3DVertex(1, 2, 3)));
    CMorvekLightSource* source = Source(box_case.with_light ? light : nullptr, nullptr, box_case.has_geometry);
    // A child on a light of the default box, moved by (5, 0, 0).
    CMorvekLightSource* child = Source(NewLight(), source);
    // The shift tells the boxes apart: the child's starts at (5, 0, 0), while the source's own
    // keeps its corner at (-1, -2, -3).
    Place(child, CMorvekMatrix::CreateTranslation(5, 0, 0));
    if (box_case.hidden)
    {
        source->Hide();
    }
    source->MarkAsDeleted(box_case.deleted);
    source->HideNonRenderableGeometry(box_case.hide_geometry);

    std::vector<CMorvekBoundingBox> boxes;
    source->ListBoundingBoxes(boxes, box_case.exclude_kinds);
    ASSERT_EQ(boxes.size(), box_case.box_count) << box_case.what;
    // With no boxes expected, the access to boxes[0] below would run past the end.
    if (box_case.box_count == 0)
    {
        return;
    }
    ExpectNear(boxes[0].Min(), 5, 0, 0);
    EXPECT_TRUE(boxes[0].IsValid());
    if (box_case.box_count == 2)
    {
        ExpectNear(boxes[1].Min(), -1, -2, -3);
        ExpectNear(boxes[1].Max(), 1, 2, 3);
        EXPECT_FALSE(boxes[1].IsValid()) << "the box as stored";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CMorvekLightSourceBoxesTest, ::testing::ValuesIn(kBoxCases));

TEST_F(CMorvekLightSourceTest, TransformsListTheSourcesTheyPlace)
{
    CMorvekTransform* shared = Place(nullptr, CMorvekMatrix::CreateTranslation(1, 0, 0));
    CMorvekLightSource* direct = Source(nullptr);
    CMorvekTransformNode* group = Node();
    // Placed twice over by the shared transform, through group above it and by its own local
    // transform set below, yet it must be listed once.
    CMorvekLightSource* below = Source(nullptr, Node(group));
    // Has no transform of its own here; the shared one reaches it only through its parent, group.
    CMorvekLightSource* deleted = Source(nullptr, group);
    deleted->MarkAsDeleted(true);
    direct->SetLocalTransform(shared);
    group->SetLocalTransform(shared);
    below->SetLocalTransform(shared);
    // Not placed by the shared transform, so it must stay out of the list; a fourth entry would
    // give it away.
    Source(nullptr);

    std::vector<CMorvekLightSource*> sources;
    shared->ListAllLightSourcesThisTransformAffect(sources);
    ASSERT_EQ(sources.size(), 3u) << "each once, deleted ones included";
    for (CMorvekLightSource* source : {direct, below, deleted})
    {
        // Counting each source leaves the order of the list open.
        EXPECT_EQ(std::count(sources.begin(), sources.end(), source), 1);
    }
    shared->ListAllLightSourcesThisTransformAffect(sources);
    // The second call adds the same three again, so "each once" holds within a call and not
    // against what the list already contains: 3 + 3 = 6.
    EXPECT_EQ(sources.size(), 6u) << "appended";
}

} // namespace
} // namespace Morvek
