/*
 * Checks how a texture keeps its file names, attributes and image size, and how a shader holder
 * keeps two shader texts and a pass number. The ways to change a texture's name differ in what
 * they reset: editing the property clears everything else, SetFilename does so unless asked to
 * keep, and reading a record replaces only what the record carries. FullFilename then picks
 * between the run-time name, the stored name and the folder. Both types are also written to token
 * lists and read back, which fixes the order of their fields.
 */
#include "appearance/CMorvekTexture.h"
#include "appearance/CMorvekShaderHolder.h"

#include "appearance/PrintText.h"
#include "support/RecordChecks.h"
#include "support/ScratchFolder.h"
#include "support/TokenArchive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>

namespace Morvek
{
namespace
{

using Testing::ArchiveTokens;
using Testing::D;
using Testing::S;
using Testing::U;

// A texture whose every field differs from its default.
CMorvekTexture FullTexture()
{
    // The values differ from the defaults (angle 0, scales 1, image sizes -1, no folder), so a
    // check can tell a field that was reset from one that was kept.
    CMorvekTexture texture(L"old.png");
    texture.SetRunTimeFilename(L"run.png");
    texture.SetPath(L"folder");
    texture.SetAngle(0.5);
    texture.SetScale(2.0, 3.0);
    texture.SetImageWidth(64);
    texture.SetImageHeight(32);
    return texture;
}

// Covers just the angle and the scales, which is all that ClearAttributes resets. Folder, run-time
// name and image size are checked separately where they matter.
void ExpectDefaultAttributes(const CMorvekTexture& texture)
{
    EXPECT_EQ(texture.Angle(), 0.0);
    EXPECT_EQ(texture.UScale(), 1.0);
    EXPECT_EQ(texture.VScale(), 1.0);
}

TEST(CMorvekTextureTest, EditingTheFileNamePropertyResetsEverythingElse)
{
    CMorvekTexture texture = FullTexture();
    ASSERT_EQ(texture.DataMembersCount(), 1);
    CMorvekDataMembersManager::enumDataMemberType kind{};
    CMorvekString name;
    // The result is the address of the texture's own field, not of a copy; its kind and label come
    // back through the two pointers.
    EXPECT_EQ(texture.DataMember(0, &kind, &name, false), &texture.Filename());
    EXPECT_EQ(kind, CMorvekDataMembersManager::DATA_MEMBER_FILENAME);
    EXPECT_EQ(name, L"Texture Filename");
    EXPECT_EQ(texture.DataMember(1, &kind, &name, false), nullptr);

    // The hook sets the current name on itself: an aliasing copy would lose the new name.
    texture.DataMemberValueChanged(CMorvekString(L"a/b.png"), 0);
    // Slashes are stored as backslashes.
    EXPECT_EQ(texture.Filename(), L"a\\b.png");
    // With true a run-time name would win, so getting the stored name shows that run.png has been
    // cleared.
    EXPECT_EQ(texture.FullFilename(true), L"a\\b.png");
    EXPECT_EQ(texture.Path(), L"");
    ExpectDefaultAttributes(texture);
    EXPECT_EQ(texture.ImageWidth(), -1);
    EXPECT_EQ(texture.ImageHeight(), -1);
}

TEST(CMorvekTextureTest, SetFilenameKeepsTheAttributesOnlyWhenAsked)
{
    CMorvekTexture kept = FullTexture();
    kept.SetFilename(L"x/y.png", true);
    EXPECT_EQ(kept.Filename(), L"x\\y.png");
    // The run-time name survives along with the attributes and still hides the new file name here.
    EXPECT_EQ(kept.FullFilename(true), L"run.png");
    EXPECT_EQ(kept.Path(), L"folder\\");
    EXPECT_EQ(kept.UScale(), 2.0);
    EXPECT_EQ(kept.ImageWidth(), 64);

    CMorvekTexture reset = FullTexture();
    reset.SetFilename(L"x/y.png", false);
    EXPECT_EQ(reset.FullFilename(true), L"x\\y.png");
    ExpectDefaultAttributes(reset);

    CMorvekTexture attributes = FullTexture();
    attributes.ClearAttributes();
    ExpectDefaultAttributes(attributes);
    EXPECT_EQ(attributes.Filename(), L"old.png");
    EXPECT_EQ(attributes.Path(), L"folder\\");
    EXPECT_EQ(attributes.ImageHeight(), 32);
}

TEST(CMorvekTextureTest, SetPathEndsWithExactlyOneBackslash)
{
    // An empty folder stays empty instead of turning into a lone backslash. A closing slash counts
    // as the separator it is converted to, so a/b/ gets no second one.
    const struct
    {
        const wchar_t* folder;
        const wchar_t* stored;
    } cases[] = {{L"", L""}, {L"dir", L"dir\\"}, {L"dir\\", L"dir\\"}, {L"a/b/", L"a\\b\\"}};
    for (const auto& c : cases)
    {
        CMorvekTexture texture;
        texture.SetPath(c.folder);
        EXPECT_EQ(texture.Path(), c.stored) << ::testing::PrintToString(CMorvekString(c.folder));
    }
}

// A scratch folder holding a readable file, a folder and a FIFO, all named like textures.
class TextureFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // With an empty folder path the names below would be relative and the files would land in
        // the working directory, so the set-up stops here.
        ASSERT_FALSE(m_folder.empty());
        // The temporary stream is closed at the end of the statement, which leaves the file
        // complete on disk before a test looks for it.
        std::ofstream(m_folder / "tex.png") << "image";
        std::filesystem::create_directory(m_folder / "folder.png");
        // Opening a FIFO for reading normally waits for a writer, so a probe that simply opens the
        // name would hang.
        ASSERT_EQ(mkfifo((m_folder / "fifo.png").c_str(), 0600), 0);
    }

    // The name with "\" separators, as a scene file stores it.
    CMorvekString Stored(const char* leaf) const
    {
        // On a POSIX system a backslash is an ordinary character in a name. The file is therefore
        // found only if the probe turns the separators back into slashes.
        CMorvekString name((m_folder / leaf).string().c_str());
        name.ReplaceCh(L'/', L'\\');
        return name;
    }

    // Members are initialised in the order of their declaration, and the folder path below is
    // taken from this one, so it has to stay first.
    const Testing::ScratchFolder m_scratch{"texture"};
    const std::filesystem::path m_folder = m_scratch.Path();
};

TEST_F(TextureFilesTest, FullFilenameProbesTheStoredNameOnly)
{
    const CMorvekString existing = Stored("tex.png");
    // The order of choice is: the run-time name if preferred and not empty; else the stored name
    // if it is a file on disk or there is no folder; else folder and name joined. An empty name
    // stays empty even with a folder.
    const struct
    {
        CMorvekString filename;
        CMorvekString run_time;
        CMorvekString path;
        bool prefer_run_time;
        CMorvekString expected;
    } cases[] = {
        {L"missing.png", L"run.png", L"", true, L"run.png"},
        {L"missing.png", L"", L"", true, L"missing.png"},
        {existing, L"run.png", L"base", false, existing},
        {L"missing.png", L"", L"", false, L"missing.png"},
        {L"missing.png", L"", L"base", false, L"base\\missing.png"},
        {L"", L"", L"base", false, L""},
        // Neither a folder nor a FIFO counts as present; probing the FIFO must not block.
        {Stored("folder.png"), L"", L"base", false, CMorvekString(L"base\\") + Stored("folder.png")},
        {Stored("fifo.png"), L"", L"base", false, CMorvekString(L"base\\") + Stored("fifo.png")},
    };
    for (const auto& c : cases)
    {
        CMorvekTexture texture;
        // The name is set first because SetFilename with false clears the run-time name, which
        // would otherwise be lost again.
        texture.SetFilename(c.filename, false);
        texture.SetRunTimeFilename(c.run_time);
        texture.SetPath(c.path);
        EXPECT_EQ(texture.FullFilename(c.prefer_run_time), c.expected) << ::testing::PrintToString(c.filename);
    }
}

TEST(CMorvekTextureTest, RecordKeepsWhatItDoesNotCarry)
{
    CMorvekTexture texture = FullTexture();
    // The record is the number 1, the name, the angle, then the U and V scales. Run-time name,
    // folder and image size are not written.
    const ArchiveTokens record = {U(1), S(L"old.png"), D(0.5), D(2.0), D(3.0)};
    EXPECT_EQ(Testing::WrittenTokens([&](CMorvekArchiveBase* a) { return texture.WriteIntoArchive(a); }), record);
    EXPECT_TRUE(Testing::WriterStopsAtEveryCall([&](CMorvekArchiveBase* a) { return texture.WriteIntoArchive(a); }));

    // The mark is ignored and the name is kept as read, slashes included.
    const ArchiveTokens read = {U(7), S(L"new/x.png"), D(0.25), D(4.0), D(5.0)};
    // Each run reads into a new texture, so fields left by a read that broke off cannot influence
    // the next one.
    const auto read_fresh = [](CMorvekArchiveBase* a) { return CMorvekTexture().ReadFromArchive(a); };
    EXPECT_TRUE(Testing::ReaderStopsAtEveryCall(read_fresh, read));
    EXPECT_TRUE(Testing::ReaderRejectsEveryTruncation(read_fresh, read));
    Testing::TokenArchive archive(read);
    ASSERT_TRUE(texture.ReadFromArchive(&archive));
    EXPECT_EQ(texture.Filename(), L"new/x.png");
    EXPECT_EQ(texture.Angle(), 0.25);
    EXPECT_EQ(texture.UScale(), 4.0);
    EXPECT_EQ(texture.VScale(), 5.0);
    // Reading into a filled texture leaves its run-time name in place, so this still gives run.png
    // and not the name just read.
    EXPECT_EQ(texture.FullFilename(true), L"run.png");
    EXPECT_EQ(texture.Path(), L"folder\\");
    EXPECT_EQ(texture.ImageWidth(), 64);
    EXPECT_EQ(texture.ImageHeight(), 32);
}

TEST(CMorvekTextureTest, OrderIgnoresTheVScaleAndDecidesAtTheFirstUnequalField)
{
    const auto make = [](const wchar_t* name, double angle, double u, double v)
    {
        CMorvekTexture texture(name);
        texture.SetAngle(angle);
        texture.SetScale(u, v);
        return texture;
    };
    const double nan = std::nan("");
    // In the first row only the V scale differs: neither texture is less, yet they are not equal,
    // so an ordered set would treat them as one key although == tells them apart. Names compare by
    // character code, which puts A before a, and a prefix comes before the longer name.
    const struct
    {
        CMorvekTexture a;
        CMorvekTexture b;
        bool a_less;
        bool b_less;
        bool equal;
    } cases[] = {
        {make(L"a.png", 0, 1, 1), make(L"a.png", 0, 1, 2), false, false, false},
        {make(L"A.png", 0, 1, 1), make(L"a.png", 0, 1, 1), true, false, false},
        {make(L"a", 9, 9, 9), make(L"ab", 0, 0, 0), true, false, false},
        {make(L"a", 0.1, 9, 9), make(L"a", 0.2, 0, 0), true, false, false},
        {make(L"a", 0, 1, 9), make(L"a", 0, 2, 0), true, false, false},
        {make(L"a", nan, 1, 1), make(L"a", 0, 0, 1), false, false, false},
        {make(L"a", 0, 1, 1), make(L"a", 0, 1, 1), false, false, true},
    };
    // In the row with NaN the angles are unequal and so decide, but NaN compares as less in
    // neither direction. The U scales 1 and 0 are not consulted; otherwise b would be less.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::PrintToString(c.a.Filename()) + " against " + ::testing::PrintToString(c.b.Filename()));
        EXPECT_EQ(c.a < c.b, c.a_less);
        EXPECT_EQ(c.b < c.a, c.b_less);
        EXPECT_EQ(c.a == c.b, c.equal);
    }
}

TEST(CMorvekShaderHolderTest, ConstructorStoresItsArgumentsAndIsEmptyIgnoresThePass)
{
    CMorvekShaderHolder holder(L"vertex", L"pixel", 3);
    EXPECT_EQ(holder.VertexShader(), L"vertex");
    EXPECT_EQ(holder.PixelShader(), L"pixel");
    EXPECT_EQ(holder.Pass(), 3u);
    EXPECT_FALSE(holder.IsEmpty());
    // Only the two shader texts count: a pass of 3 does not make the holder non-empty.
    EXPECT_TRUE(CMorvekShaderHolder(L"", L"", 3).IsEmpty());
    holder.Clear();
    EXPECT_TRUE(holder.IsEmpty());
    // Clear also resets the pass, which has to be checked by itself because IsEmpty does not look
    // at it.
    EXPECT_EQ(holder.Pass(), 0u);
}

TEST(CMorvekShaderHolderTest, PropertiesListTheVertexShaderFirst)
{
    CMorvekShaderHolder holder(L"vertex", L"pixel", 0);
    ASSERT_EQ(holder.DataMembersCount(), 2);
    CMorvekDataMembersManager::enumDataMemberType kind{};
    CMorvekString name;
    // The field comes back as an untyped pointer, so the cast has to agree with the reported kind,
    // a string for both properties.
    EXPECT_EQ(*static_cast<const CMorvekString*>(holder.DataMember(0, &kind, &name, false)), L"vertex");
    EXPECT_EQ(name, L"Vertex Shader");
    EXPECT_EQ(kind, CMorvekDataMembersManager::DATA_MEMBER_STRING);
    EXPECT_EQ(*static_cast<const CMorvekString*>(holder.DataMember(1, &kind, &name, false)), L"pixel");
    EXPECT_EQ(name, L"Pixel Shader");
    EXPECT_EQ(holder.DataMember(2, &kind, &name, false), nullptr);
}

TEST(CMorvekShaderHolderTest, RecordWritesThePixelShaderFirst)
{
    CMorvekShaderHolder holder(L"vertex", L"pixel", 3);
    // The record's order is pixel, vertex, pass, the reverse of the constructor and the property
    // list for the two texts. Both are strings, so reading them in the wrong order would succeed
    // and silently swap the shaders; the checks on the values read are what would show it.
    const ArchiveTokens record = {S(L"pixel"), S(L"vertex"), U(3)};
    EXPECT_EQ(Testing::WrittenTokens([&](CMorvekArchiveBase* a) { return holder.WriteIntoArchive(a); }), record);
    EXPECT_TRUE(Testing::WriterStopsAtEveryCall([&](CMorvekArchiveBase* a) { return holder.WriteIntoArchive(a); }));
    const auto read_fresh = [](CMorvekArchiveBase* a) { return CMorvekShaderHolder().ReadFromArchive(a); };
    EXPECT_TRUE(Testing::ReaderStopsAtEveryCall(read_fresh, record));
    EXPECT_TRUE(Testing::ReaderRejectsEveryTruncation(read_fresh, record));
    CMorvekShaderHolder read;
    Testing::TokenArchive archive(record);
    ASSERT_TRUE(read.ReadFromArchive(&archive));
    EXPECT_EQ(read.VertexShader(), L"vertex");
    EXPECT_EQ(read.PixelShader(), L"pixel");
    EXPECT_EQ(read.Pass(), 3u);
}

} // namespace
} // namespace Morvek
