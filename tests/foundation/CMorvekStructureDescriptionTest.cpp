/*
 * Pins how a record's layout is captured as a list of field kinds and later used to step over that
 * record in a stream. A description is built from a live object and written ahead of it; a reader
 * loads the description and lets it consume the same number and kinds of values. The tests feed
 * hand-made token lists, so that damaged descriptions and records that end too early can be tried
 * as well.
 */
#include "TestObjects.h"

#include "foundation/CMorvek3DVertex.h"
#include "foundation/CMorvekStructureDescription.h"
#include "support/CMorvekDocumentsContainerTestAccess.h"
#include "support/TokenArchive.h"

#include <gtest/gtest.h>

namespace Morvek::Testing
{
namespace
{

using Kinds = std::vector<int32_t>;

// A record with a list: a name, a count and that many doubles.
class ListObject : public CMorvekDataMembersManager
{
public:
    // The size is fixed per object, so two instances of this one class can have different layouts.
    explicit ListObject(size_t count) : CMorvekDataMembersManager(true), m_values(count, 1.5) {}
    bool WriteIntoArchive(CMorvekArchiveBase* archive) override
    {
        // The base part goes first and the count goes before the values. The first failed write
        // ends the record and is reported to the caller.
        if (!CMorvekDataMembersManager::WriteIntoArchive(archive) ||
            !archive->WriteUnsigned(static_cast<uint32_t>(m_values.size())))
        {
            return false;
        }
        for (const double value : m_values)
        {
            if (!archive->WriteDouble(value))
            {
                return false;
            }
        }
        return true;
    }

private:
    std::vector<double> m_values;
};

TEST(CMorvekStructureDescription, DescribesTheCurrentRecord)
{
    CMorvek3DVertex vertex;
    EXPECT_EQ(CMorvekStructureDescription(&vertex).Kinds(), (Kinds{16, 16, 16}));
    CMorvekDataMembersManager named(true);
    EXPECT_EQ(CMorvekStructureDescription(&named).Kinds(), (Kinds{1, 32}));
    ChooserObject chooser;
    chooser.SetActiveChoice(1);
    EXPECT_EQ(CMorvekStructureDescription(&chooser).Kinds(), (Kinds{32, 64, 16}));
    ListObject two(2);
    ListObject five(5);
    // Kinds follow what this object writes now, not its class: three leading fields plus one 16
    // per double give 5 entries here and 3 + 5 = 8 for the longer list.
    EXPECT_EQ(CMorvekStructureDescription(&two).Kinds(), (Kinds{1, 32, 64, 16, 16}));
    EXPECT_EQ(CMorvekStructureDescription(&five).Kinds().size(), 8u);
    EXPECT_TRUE(CMorvekStructureDescription(nullptr).Kinds().empty());
}

TEST(CMorvekStructureDescription, SkipsAnUnknownRecord)
{
    ScopedLastReadVersion version(10068);
    ListObject object(3);
    TokenArchive archive;
    CMorvekStructureDescription written(&object);
    ASSERT_TRUE(written.WriteIntoArchive(&archive));
    ASSERT_TRUE(object.WriteIntoArchive(&archive));
    // Marks the place right behind the record. A skip that takes one value too few or too many
    // makes the string read below fail.
    ASSERT_TRUE(archive.WriteString(L"sentinel"));

    TokenArchive replay(archive.Tokens());
    CMorvekStructureDescription read;
    ASSERT_TRUE(read.ReadFromArchive(&replay));
    EXPECT_EQ(read.Kinds(), written.Kinds());
    ASSERT_TRUE(read.SkipDescribedRecord(&replay));
    CMorvekString sentinel;
    ASSERT_TRUE(replay.ReadString(sentinel));
    EXPECT_TRUE(sentinel == L"sentinel");
    EXPECT_TRUE(replay.AllRead());
}

TEST(CMorvekStructureDescription, SkipFailures)
{
    ScopedLastReadVersion version(10068);
    // Builds a description from raw tokens: a flag, the number of kinds, then the kinds
    // themselves.
    const auto described = [](ArchiveTokens tokens)
    {
        TokenArchive archive(std::move(tokens));
        auto description = std::make_unique<CMorvekStructureDescription>();
        // EXPECT and not ASSERT, because ASSERT returns without a value and this lambda has to
        // return one.
        EXPECT_TRUE(description->ReadFromArchive(&archive));
        return description;
    };
    // Kind 2 (a colour) is no field kind.
    TokenArchive any({D(1.0), D(2.0)});
    // The first kind, 16, takes one double. The second is refused before anything is read for it,
    // so the count stays at 1.
    EXPECT_FALSE(described({B(false), U(2), U(16), U(2)})->SkipDescribedRecord(&any));
    EXPECT_EQ(any.ReadCount(), 1u);
    TokenArchive truncated({S(L"a"), U(1)});
    // The string and the unsigned are there, but the double for kind 16 is missing, so the skip
    // fails at the end of the stream.
    EXPECT_FALSE(described({B(false), U(3), U(1), U(64), U(16)})->SkipDescribedRecord(&truncated));
    TokenArchive exact({S(L"a"), U(1), D(2.0)});
    EXPECT_TRUE(described({B(false), U(3), U(1), U(64), U(16)})->SkipDescribedRecord(&exact));
    EXPECT_TRUE(exact.AllRead());
    TokenArchive nothing({D(1.0)});
    // A description without kinds succeeds and leaves the stream where it was.
    EXPECT_TRUE(described({B(false), U(0)})->SkipDescribedRecord(&nothing));
    EXPECT_EQ(nothing.ReadCount(), 0u);
}

TEST(CMorvekStructureDescription, CorruptRecordsFailCleanly)
{
    ScopedLastReadVersion version(10068);
    // A huge count is not reserved: the read ends when the stream does.
    TokenArchive huge({B(false), U(0xFFFFFFFFu), U(16), U(32)});
    CMorvekStructureDescription from_huge;
    EXPECT_FALSE(from_huge.ReadFromArchive(&huge));
    // Kinds read before the failure stay in the description, so the result of the read has to be
    // checked before they are used.
    EXPECT_EQ(from_huge.Kinds(), (Kinds{16, 32}));
    // A chooser flag the description cannot have.
    TokenArchive chooser({B(true), U(0), U(1), U(16)});
    CMorvekStructureDescription from_chooser;
    EXPECT_FALSE(from_chooser.ReadFromArchive(&chooser));
    // Reading appends.
    TokenArchive twice({B(false), U(1), U(16), B(false), U(1), U(1)});
    CMorvekStructureDescription appended;
    // Each call takes its own flag, count and kinds from the stream: first the 16, then the 1. An
    // object that is reused keeps its earlier kinds in front.
    ASSERT_TRUE(appended.ReadFromArchive(&twice));
    ASSERT_TRUE(appended.ReadFromArchive(&twice));
    EXPECT_EQ(appended.Kinds(), (Kinds{16, 1}));
}

} // namespace
} // namespace Morvek::Testing
