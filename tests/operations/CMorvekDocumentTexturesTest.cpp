// Texture attributes baked into texture coordinates, and the textures a scene references.
#include "appearance/CMorvekBasicGeneralMaterial.h"
#include "appearance/CMorvekTexture.h"
#include "scenegraph/CMorvekDocumentInstance.h"
#include "scenegraph/ObjectsTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <memory>
#include <numbers>
#include <utility>
#include <vector>

namespace Morvek
{
namespace
{

using Pairs = std::vector<std::pair<double, double>>;

// An appearance of another kind holding one texture, which its look shows as the diffuse texture; listed says
// whether it offers that texture among its own, which is what lets the reset reach it.
class OneTextureMaterial : public CMorvekBasicMaterial
{
public:
    explicit OneTextureMaterial(bool listed) : m_listed(listed) {}
    CMorvekString MaterialType() const override { return L"OneTextureMaterial"; }
    CMorvekBasicMaterial* CreateCopy() const override { return new OneTextureMaterial(*this); }
    CMorvekBasicGeneralMaterial* ApproximateToMorvekGeneralMaterial() const override
    {
        CMorvekBasicGeneralMaterial* general = CMorvekBasicGeneralMaterial::Create();
        general->SetTexture(texture, TextureDiffuse);
        return general;
    }
    void ListTextures(std::vector<CMorvekTexture*>& textures, bool all) override
    {
        if (m_listed && (all || !texture.IsEmpty()))
        {
            textures.push_back(&texture);
        }
    }

    CMorvekTexture texture;

private:
    bool m_listed;
};

CMorvekTexture Texture(const wchar_t* filename, double su, double sv, double angle)
{
    CMorvekTexture texture(filename);
    texture.SetScale(su, sv);
    texture.SetAngle(angle);
    return texture;
}

CMorvekBasicGeneralMaterial& General(const CMorvekMaterial* material)
{
    return *material->BasicMaterialAsGeneralMaterial();
}

bool Lists(const CMorvekMaterial* material, const CMorvekTexture* texture)
{
    std::vector<CMorvekTexture*> textures;
    material->BasicMaterial()->ListTextures(textures, true);
    return std::find(textures.begin(), textures.end(), texture) != textures.end();
}

void ExpectNeutral(const CMorvekTexture& texture)
{
    EXPECT_EQ(texture.Angle(), 0.0);
    EXPECT_EQ(texture.UScale(), 1.0);
    EXPECT_EQ(texture.VScale(), 1.0);
}

void ExpectPairs(const CMorvekTextureCoordinatesTable* table, const Pairs& expected)
{
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->Size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        const CMorvekTextureCoordinate uv = *table->At(i);
        EXPECT_NEAR(uv.U(), expected[i].first, 1e-6) << i;
        EXPECT_NEAR(uv.V(), expected[i].second, 1e-6) << i;
    }
}

class CMorvekDocumentTexturesTest : public ObjectsTest
{
protected:
    // A material of the document whose diffuse texture is the one given.
    static CMorvekMaterial* Textured(CMorvekDocument* document, const CMorvekTexture& diffuse)
    {
        CMorvekMaterial* material = CMorvekMaterial::Create(document);
        General(material).SetTexture(diffuse, TextureDiffuse);
        return material;
    }
    CMorvekMaterial* Textured(double su, double sv, double angle) const
    {
        return Textured(m_document, Texture(L"wood.png", su, sv, angle));
    }

    // A root object of the document wearing the material over the table.
    static CMorvek3DObject* Wearing(CMorvekDocument* document, CMorvekMaterial* material,
                                    CMorvekTextureCoordinatesTable* table)
    {
        CMorvek3DObject* object = CMorvek3DObject::Create(document);
        object->SetGeometry(Testing::Triangle(document));
        object->SetMaterial(material);
        object->SetTextureCoordinatesTable(table, TextureDiffuse);
        return object;
    }
    CMorvek3DObject* Wearing(CMorvekMaterial* material, CMorvekTextureCoordinatesTable* table) const
    {
        return Wearing(m_document, material, table);
    }

    static const CMorvekTextureCoordinatesTable* TableOf(const CMorvek3DObject* object)
    {
        return object->TextureCoordinatesTable(TextureDiffuse);
    }
};

// Scales first, then the turn about (0, 0); a turn too small to matter is not made. The texture is neutral after.
TEST_F(CMorvekDocumentTexturesTest, AttributesAreBakedThenMadeNeutral)
{
    const double quarter = std::numbers::pi / 2;
    const struct
    {
        double su, sv, angle;
        Pairs before, after;
    } cases[] = {
        {2, 3, 0, {{0.5, 0.25}, {1, 1}}, {{1, 0.75}, {2, 3}}},
        {2, 1, 1e-10, {{0.5, 0.25}}, {{1, 0.25}}},
        {2, 1, quarter, {{1, 0}, {0, 1}}, {{0, 2}, {-1, 0}}},
        {1, 1, -quarter, {{1, 0}}, {{0, -1}}},
        {1, 1, 0, {{0.3, 0.7}}, {{0.3, 0.7}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.su << " " << c.sv << " " << c.angle);
        CMorvekMaterial* material = Textured(c.su, c.sv, c.angle);
        CMorvek3DObject* object = Wearing(material, Coordinates(c.before));
        m_document->ApplyTexturesAttributes();
        ExpectPairs(TableOf(object), c.after);
        ExpectNeutral(General(material).Texture(TextureDiffuse));
    }
}

// A table is changed in place only for its one user; any other user, even a deleted one or one of another
// document, gets the coordinates as they were, and the copy lives where the table does.
TEST_F(CMorvekDocumentTexturesTest, SharedTablesAreCopiedIntoTheirOwnDocument)
{
    CMorvekMaterial* material = Textured(2, 1, 0);
    CMorvekTextureCoordinatesTable* alone = Coordinates({{1, 1}});
    CMorvek3DObject* sole = Wearing(material, alone);

    CMorvekTextureCoordinatesTable* shared = Coordinates({{1, 1}});
    CMorvek3DObject* first = Wearing(material, shared);
    CMorvek3DObject* second = Wearing(material, shared);

    CMorvekTextureCoordinatesTable* withDeleted = Coordinates({{1, 1}});
    CMorvek3DObject* deleted = Wearing(Textured(3, 1, 0), withDeleted);
    deleted->MarkAsDeleted(true);
    CMorvek3DObject* live = Wearing(material, withDeleted);

    CMorvekDocument* other = CMorvekDocument::Create(true);
    CMorvekTextureCoordinatesTable* foreign = Testing::Coordinates(other, {{1, 1}});
    CMorvek3DObject* there = Wearing(other, nullptr, foreign);
    CMorvek3DObject* here = Wearing(material, foreign);

    const unsigned tablesHere = m_document->TableSize(ENTITY_TEXTURE_COORDINATES_TABLE);
    const unsigned tablesThere = other->TableSize(ENTITY_TEXTURE_COORDINATES_TABLE);
    m_document->ApplyTexturesAttributes();

    EXPECT_EQ(TableOf(sole), alone);
    EXPECT_NE(TableOf(first), TableOf(second));
    EXPECT_EQ(TableOf(second), shared);
    EXPECT_EQ(TableOf(live), withDeleted);
    for (const CMorvek3DObject* object : {sole, first, second, live, here})
    {
        ExpectPairs(TableOf(object), {{2, 1}});
    }
    ExpectPairs(TableOf(deleted), {{3, 1}});
    ExpectPairs(TableOf(there), {{1, 1}});
    EXPECT_EQ(TableOf(there), foreign);
    EXPECT_EQ(TableOf(here)->ID().DocumentUUID(), other->UUID());
    // One copy for the shared table, one for the deleted user's; the foreign one went to its own document.
    EXPECT_EQ(m_document->TableSize(ENTITY_TEXTURE_COORDINATES_TABLE), tablesHere + 2);
    EXPECT_EQ(other->TableSize(ENTITY_TEXTURE_COORDINATES_TABLE), tablesThere + 1);
}

// A definition placed twice is baked once; a second run finds neutral attributes and changes nothing, and new
// attributes are baked by a later run.
TEST_F(CMorvekDocumentTexturesTest, EachDocumentIsBakedOncePerRun)
{
    CMorvekDocument* definition = CMorvekDocument::Create(true);
    CMorvekMaterial* material = Textured(definition, Texture(L"wood.png", 2, 1, 0));
    CMorvek3DObject* placed = Wearing(definition, material, Testing::Coordinates(definition, {{1, 1}}));
    for (int i = 0; i < 2; ++i)
    {
        auto* instance = CMorvekDocumentInstance::Create(m_document);
        instance->SetDefinitionDocument(definition);
    }

    m_document->ApplyTexturesAttributes();
    ExpectPairs(TableOf(placed), {{2, 1}});
    ExpectNeutral(General(material).Texture(TextureDiffuse));

    m_document->ApplyTexturesAttributes();
    ExpectPairs(TableOf(placed), {{2, 1}});

    General(material).SetTexture(Texture(L"wood.png", 1, 5, 0), TextureDiffuse);
    m_document->ApplyTexturesAttributes();
    ExpectPairs(TableOf(placed), {{2, 5}});
}

// Only attributes that went into coordinates are made neutral, wherever their material lives; other textures
// and appearances the reset cannot reach keep theirs and bake nothing, however often the run is made.
TEST_F(CMorvekDocumentTexturesTest, OnlyBakedAttributesAreMadeNeutral)
{
    CMorvekMaterial* untabled = Textured(2, 2, 0);
    Wearing(untabled, nullptr);

    CMorvekMaterial* bumpOnly = Material();
    General(bumpOnly).SetTexture(Texture(L"bump.png", 4, 4, 1), TextureBump);
    CMorvek3DObject* bumped = Wearing(bumpOnly, Coordinates({{1, 1}}));

    CMorvekDocument* library = CMorvekDocument::Create(true);
    CMorvekMaterial* foreign = Textured(library, Texture(L"wood.png", 3, 1, 0));
    CMorvek3DObject* dressed = Wearing(foreign, Coordinates({{1, 1}}));

    CMorvekMaterial* hidden = Material();
    hidden->LoadBasicMaterial(std::make_unique<OneTextureMaterial>(false).get(), false);
    static_cast<OneTextureMaterial*>(hidden->BasicMaterial())->texture = Texture(L"tile.png", 2, 1, 0);
    CMorvek3DObject* unreachable = Wearing(hidden, Coordinates({{1, 1}}));

    CMorvekMaterial* listed = Material();
    listed->LoadBasicMaterial(std::make_unique<OneTextureMaterial>(true).get(), false);
    auto& listedTexture = static_cast<OneTextureMaterial*>(listed->BasicMaterial())->texture;
    listedTexture = Texture(L"tile.png", 2, 1, 0);
    CMorvek3DObject* reachable = Wearing(listed, Coordinates({{1, 1}}));

    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run);
        m_document->ApplyTexturesAttributes();
        EXPECT_EQ(General(untabled).Texture(TextureDiffuse).UScale(), 2.0);
        EXPECT_EQ(General(bumpOnly).Texture(TextureBump).UScale(), 4.0);
        ExpectPairs(TableOf(bumped), {{1, 1}});
        ExpectNeutral(General(foreign).Texture(TextureDiffuse));
        ExpectPairs(TableOf(dressed), {{3, 1}});
        EXPECT_EQ(static_cast<OneTextureMaterial*>(hidden->BasicMaterial())->texture.UScale(), 2.0);
        ExpectPairs(TableOf(unreachable), {{1, 1}});
        ExpectNeutral(listedTexture);
        ExpectPairs(TableOf(reachable), {{2, 1}});
    }
}

// Every texture of every referenced general material gets the folder, empty ones too; an empty folder stays so.
TEST_F(CMorvekDocumentTexturesTest, TexturesPathReachesEveryTexture)
{
    CMorvekMaterial* material = Textured(1, 1, 0);
    Wearing(material, nullptr);
    CMorvekMaterial* blank = Material();
    Wearing(blank, nullptr);
    const struct
    {
        const wchar_t* path;
        const wchar_t* stored;
    } cases[] = {{L"a/b", L"a\\b\\"}, {L"", L""}};
    for (const auto& c : cases)
    {
        m_document->SetTexturesPath(c.path);
        for (const CMorvekMaterial* each : {material, blank})
        {
            const CMorvekBasicGeneralMaterial& general = General(each);
            for (const CMorvekTexture* texture :
                 {&general.Texture(TextureDiffuse), &general.Texture(TextureBump), &general.ReflectionTexture()})
            {
                EXPECT_TRUE(texture->Path() == c.stored) << c.path;
            }
        }
    }
}

// The grouped listing gives the textures the pointer listing gives with both filters, each with its material;
// textures the order finds equivalent keep the order they were met in.
TEST_F(CMorvekDocumentTexturesTest, GroupedListingMatchesThePointerListing)
{
    CMorvekMaterial* first = Textured(2, 1, 0);
    Wearing(first, nullptr);
    CMorvekMaterial* second = Textured(2, 7, 0);
    Wearing(second, nullptr);
    CMorvekMaterial* deleted = Textured(5, 1, 0);
    Wearing(deleted, nullptr);
    deleted->MarkAsDeleted(true);
    Material();

    std::vector<CMorvekTexture*> pointers;
    m_document->ListAllReferencedTextures(pointers, true, true, true);
    std::multimap<CMorvekTexture, CMorvekMaterial*> grouped;
    m_document->ListAllReferencedTextures(grouped, true, true, false);

    ASSERT_EQ(grouped.size(), pointers.size());
    EXPECT_EQ(pointers.size(), 6u);
    std::multimap<CMorvekTexture, CMorvekMaterial*> expected;
    for (CMorvekTexture* texture : pointers)
    {
        expected.emplace(*texture, Lists(first, texture) ? first : second);
    }
    EXPECT_TRUE(std::equal(grouped.begin(), grouped.end(), expected.begin(),
                           [](const auto& a, const auto& b) { return a.first == b.first && a.second == b.second; }));
    // The two diffuse textures differ in V scale alone: listing order decides.
    const auto position = [&pointers](const CMorvekMaterial* material)
    { return std::find(pointers.begin(), pointers.end(), &General(material).Texture(TextureDiffuse)); };
    const std::vector<CMorvekMaterial*> listed =
        position(first) < position(second) ? std::vector{first, second} : std::vector{second, first};
    const auto [begin, end] = grouped.equal_range(Texture(L"wood.png", 2, 0, 0));
    ASSERT_EQ(std::distance(begin, end), 2);
    auto entry = begin;
    for (const CMorvekMaterial* material : listed)
    {
        EXPECT_EQ(entry->second, material);
        EXPECT_EQ(entry->first.VScale(), General(material).Texture(TextureDiffuse).VScale());
        ++entry;
    }
}

} // namespace
} // namespace Morvek
