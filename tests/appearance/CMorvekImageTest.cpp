/*
 * Checks how a document stores images, makes one active, writes and reads their records, and
 * copies them. The tests work on a document whose slot 0 already holds a default image, so new
 * images start at slot 1. The record test carries one state along a chain: an image is written to
 * tokens, the tokens are renamed to a second image's slot, and that image reads them. The last
 * test looks at the defaults in slot 0 of several tables.
 */
#include "appearance/CMorvekImage.h"

#include "appearance/AppearanceTest.h"
#include "appearance/CMorvekDecal.h"
#include "appearance/CMorvekMaterial.h"
#include "appearance/CMorvekMaterialGroup.h"
#include "operations/SceneFileRead.h"
#include "support/TokenArchive.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace Morvek
{
namespace
{

using Testing::Append;
using Testing::ArchiveTokens;
using Testing::U;

class CMorvekImageTest : public AppearanceTest
{
};

TEST_F(CMorvekImageTest, EveryNewImageBecomesTheActiveOne)
{
    auto* default_image = dynamic_cast<CMorvekImage*>(m_document->Images(0));
    ASSERT_NE(default_image, nullptr);
    CMorvekImage* first = CMorvekImage::Create(m_document);
    CMorvekImage* second = CMorvekImage::Create(m_document);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(m_document->ActiveImage(), second);
    EXPECT_EQ(m_document->Images(1), first);
    EXPECT_EQ(first->Width(), 1280u);
    EXPECT_EQ(second->Height(), 720u);
    EXPECT_EQ(second->Name(), L"UnKnown~2");
    EXPECT_EQ(second->EntityTypeName(), L"UnKnown");

    // Without an active image one is made, and stays the active one.
    m_document->SetActiveImage(nullptr);
    CMorvekImage* made = m_document->ActiveImage();
    ASSERT_NE(made, nullptr);
    // Slots 1 and 2 hold first and second, so the image made on demand takes 3.
    EXPECT_EQ(made->ID().Index(), 3u);
    EXPECT_EQ(m_document->ActiveImage(), made);
    // An active image that goes away counts as none.
    CMorvekEntity::Destroy(made);
    CMorvekImage* remade = m_document->ActiveImage();
    ASSERT_NE(remade, nullptr);
    // The index moves on to 4: the slot of the destroyed image is not given out again.
    EXPECT_EQ(remade->ID().Index(), 4u);
}

TEST_F(CMorvekImageTest, RecordRoundTripsTheEntityAndAnySize)
{
    CMorvekImage* image = CMorvekImage::Create(m_document);
    image->SetName(L"screen");
    // Zero and the largest 32-bit value are the ends of the range, so a clamp on writing or
    // reading would show.
    image->SetWidth(0);
    image->SetHeight(std::numeric_limits<std::uint32_t>::max());
    image->MarkAsDeleted(true);
    ArchiveTokens expected = EntityRecord(image);
    Append(expected, {U(0), U(std::numeric_limits<std::uint32_t>::max())});
    const ArchiveTokens written = RecordOf(*image);
    EXPECT_EQ(written, expected);
    EXPECT_TRUE(Testing::WriterStopsAtEveryCall([&](CMorvekArchiveBase* a) { return image->WriteIntoArchive(a); }));

    // Read as a scene file's read takes each record, links and all.
    const SceneFileRead file;
    // Read as the reader of another image finds it, naming that image's slot; the record of another slot is
    // refused.
    CMorvekImage* read = CMorvekImage::Create(m_document);
    Testing::TokenArchive foreign(written);
    EXPECT_FALSE(read->ReadFromArchive(&foreign));
    // The written tokens name slot 1, where image lives, while read sits in slot 2; without this
    // renaming the read is refused, as just above.
    const ArchiveTokens for_read = Testing::RecordNaming(written, *image, *read);
    Testing::TokenArchive archive(for_read);
    ASSERT_TRUE(read->ReadFromArchive(&archive));
    EXPECT_EQ(read->Name(), L"screen");
    EXPECT_EQ(read->ID().Index(), 2u);
    EXPECT_EQ(m_document->Images(2), read);
    EXPECT_TRUE(read->IsDeleted());
    EXPECT_EQ(read->Width(), 0u);
    EXPECT_EQ(read->Height(), std::numeric_limits<std::uint32_t>::max());

    const auto read_again = [read](CMorvekArchiveBase* a) { return read->ReadFromArchive(a); };
    EXPECT_TRUE(Testing::ReaderStopsAtEveryCall(read_again, for_read));
    EXPECT_TRUE(Testing::ReaderRejectsEveryTruncation(read_again, for_read));

    const CMorvekID identity = read->ID();
    // Changed after the record was written, so a width of 640 must come from the copy or the
    // assignment; the record gave 0.
    image->SetWidth(640);
    CMorvekImage copy(*image);
    EXPECT_EQ(copy.Width(), 640u);
    *read = *image;
    EXPECT_EQ(read->Width(), 640u);
    // Assignment takes over the contents but leaves the target its own ID; otherwise two images
    // would name the same slot.
    EXPECT_EQ(read->ID(), identity);
}

TEST_F(CMorvekImageTest, EveryDocumentHoldsTheAppearanceDefaults)
{
    for (CMorvekDocument* document : {m_document, Container()->TheTempDocument()})
    {
        auto* material = dynamic_cast<CMorvekMaterial*>(document->Materials(0));
        ASSERT_NE(material, nullptr);
        EXPECT_TRUE(material->IsMorvekGeneralMaterial());
        EXPECT_TRUE(material->IsDefault());
        EXPECT_NE(dynamic_cast<CMorvekMaterialGroup*>(document->MaterialGroup(0)), nullptr);
        EXPECT_NE(dynamic_cast<CMorvekDecal*>(document->Decals(0)), nullptr);
        EXPECT_NE(dynamic_cast<CMorvekImage*>(document->Images(0)), nullptr);
    }
}

} // namespace
} // namespace Morvek
