// Every record of the foundation through the token archive: its exact layout, a round trip, and a writer and a
// reader that stop at whichever call fails.
#include "TestObjects.h"

#include "document/CMorvekDocumentsContainer.h"
#include "foundation/CMorvek3DVertex.h"
#include "foundation/CMorvekBoundingBox.h"
#include "foundation/CMorvekColor.h"
#include "foundation/CMorvekMatrix.h"
#include "foundation/CMorvekNormal.h"
#include "foundation/CMorvekRect.h"
#include "foundation/CMorvekStructureDescription.h"
#include "foundation/CMorvekTextureCoordinate.h"
#include "support/CMorvekDocumentsContainerTestAccess.h"
#include "support/RecordChecks.h"
#include "support/TokenArchive.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace Morvek::Testing
{
namespace
{

// One row of the table. The expected tokens serve twice: they are what write_sample must produce
// and also the input that read_and_rewrite is fed, so a changed layout shows up on both the
// writing and the reading side.
struct RecordCase
{
    std::string name;
    // Writes the sample object.
    RecordOperation write_sample;
    // Reads into a fresh object and writes that object again into the second archive.
    std::function<bool(CMorvekArchiveBase* in, CMorvekArchiveBase* out)> read_and_rewrite;
    ArchiveTokens expected;
};

// The factory is captured by value and called on every run, so a reader that is run again after a
// failed attempt starts from a new object, not from one that is already half filled. A null second
// archive leaves out the rewriting.
template <class T> std::function<bool(CMorvekArchiveBase*, CMorvekArchiveBase*)> ReadFresh(std::function<T()> make)
{
    return [make](CMorvekArchiveBase* in, CMorvekArchiveBase* out)
    {
        T object = make();
        return object.ReadFromArchive(in) && (out == nullptr || object.WriteIntoArchive(out));
    };
}

// For records whose default constructor gives an object ready to be read into. T has to be spelled
// out by the caller, as it cannot be deduced from a lambda.
template <class T> std::function<bool(CMorvekArchiveBase*, CMorvekArchiveBase*)> ReadFresh()
{
    return ReadFresh<T>([] { return T(); });
}

// The sample is made inside the returned function, so each run writes a new object and nothing
// left by an earlier run can change the tokens.
template <class T> RecordOperation WriteSample(std::function<T()> make)
{
    return [make](CMorvekArchiveBase* archive)
    {
        T object = make();
        return object.WriteIntoArchive(archive);
    };
}

ArchiveTokens Doubles(std::initializer_list<double> values)
{
    ArchiveTokens tokens;
    for (const double value : values)
    {
        tokens.push_back(D(value));
    }
    return tokens;
}

ArchiveTokens Concat(std::initializer_list<ArchiveTokens> parts)
{
    ArchiveTokens tokens;
    for (const ArchiveTokens& part : parts)
    {
        tokens.insert(tokens.end(), part.begin(), part.end());
    }
    return tokens;
}

// The two-point constructor leaves the box invalid, so the flag is set by hand; the expected
// record begins with B(true).
CMorvekBoundingBox SampleBox()
{
    CMorvekBoundingBox box(CMorvek3DVertex(0, 0, 0), CMorvek3DVertex(1, 2, 3));
    box.MarkAsValid(true);
    return box;
}

// Constructing with true is what gives the object a name of its own; without it SetName has no
// effect and no name token belongs to the record.
CMorvekDataMembersManager NamedManager()
{
    CMorvekDataMembersManager manager(true);
    manager.SetName(L"abc");
    return manager;
}

// Choice 1 has to be made active before Value() is used, because it is the choice that makes a
// value. Its power then ends the record as D(2.5).
ChooserObject SampleChooser()
{
    ChooserObject object;
    object.SetActiveChoice(1);
    object.Value()->m_power = 2.5;
    return object;
}

CMorvekStructureDescription SampleDescription()
{
    CMorvek3DVertex vertex;
    return CMorvekStructureDescription(&vertex);
}

std::vector<RecordCase> RecordCases()
{
    // The matrix is stored row by row, so the translation 1, 2, 3 closes the first three rows as
    // the 4th, 8th and 12th number. The box stores its flag, minimum, maximum and eight corners, x
    // changing fastest and z slowest: (0, 0, 0), (1, 0, 0), (0, 2, 0) and so on. The named
    // properties need a factory passing true, since the stream does not say whether a name
    // follows.
    return {
        {"Vertex", WriteSample<CMorvek3DVertex>([] { return CMorvek3DVertex(1, -2, 0.5); }),
         ReadFresh<CMorvek3DVertex>(), Doubles({1, -2, 0.5})},
        {"Color", WriteSample<CMorvekColor>([] { return CMorvekColor(0.5, 0.25, 0, 0.75); }), ReadFresh<CMorvekColor>(),
         Doubles({0.5, 0.25, 0, 0.75})},
        // Stored order left, right, top, bottom; the constructor takes top, left, bottom, right.
        {"Rect", WriteSample<CMorvekRect>([] { return CMorvekRect(1, -2, -1, 2); }), ReadFresh<CMorvekRect>(),
         Doubles({-2, 2, 1, -1})},
        {"TextureCoordinate", WriteSample<CMorvekTextureCoordinate>([] { return CMorvekTextureCoordinate(0.25, 4); }),
         ReadFresh<CMorvekTextureCoordinate>(), Doubles({0.25, 4})},
        {"Matrix", WriteSample<CMorvekMatrix>([] { return CMorvekMatrix::CreateTranslation(1, 2, 3); }),
         ReadFresh<CMorvekMatrix>(), Doubles({1, 0, 0, 1, 0, 1, 0, 2, 0, 0, 1, 3, 0, 0, 0, 1})},
        {"Normal", WriteSample<CMorvekNormal>([] { return CMorvekNormal(); }), ReadFresh<CMorvekNormal>(),
         Doubles({0, 0, 0, 0, 0, 1})},
        {"BoundingBox", WriteSample<CMorvekBoundingBox>(SampleBox), ReadFresh<CMorvekBoundingBox>(),
         Concat({{B(true)}, Doubles({0, 0, 0, 1, 2, 3}), Doubles({0, 0, 0, 1, 0, 0, 0, 2, 0, 1, 2, 0,
                                                                  0, 0, 3, 1, 0, 3, 0, 2, 3, 1, 2, 3})})},
        {"UnnamedProperties",
         WriteSample<CMorvekDataMembersManager>([] { return CMorvekDataMembersManager(); }),
         ReadFresh<CMorvekDataMembersManager>(),
         {B(false)}},
        {"NamedProperties",
         WriteSample<CMorvekDataMembersManager>(NamedManager),
         ReadFresh<CMorvekDataMembersManager>([] { return CMorvekDataMembersManager(true); }),
         {S(L"abc"), B(false)}},
        {"Chooser", WriteSample<ChooserObject>(SampleChooser), ReadFresh<ChooserObject>(), {B(true), U(1), D(2.5)}},
        {"StructureDescription",
         WriteSample<CMorvekStructureDescription>(SampleDescription),
         ReadFresh<CMorvekStructureDescription>(),
         {B(false), U(3), U(16), U(16), U(16)}},
    };
}

class ArchiveRecords : public ::testing::TestWithParam<RecordCase>
{
protected:
    // The layout of a properties record depends on the version last read, so the current one is
    // set for the whole test body.
    ScopedLastReadVersion m_version{CMorvekDocumentsContainer::kCurrentVersion};
};

TEST_P(ArchiveRecords, WritesTheExactLayout)
{
    EXPECT_EQ(WrittenTokens(GetParam().write_sample), GetParam().expected);
}

// Reading starts from the tokens written out in the table and not from the writer's output, so two
// matching mistakes in writer and reader cannot cancel out. AllRead catches a reader that stops
// early, and the second archive catches a value that was read but not kept.
TEST_P(ArchiveRecords, RoundTripRestoresTheRecord)
{
    TokenArchive in(GetParam().expected);
    TokenArchive out;
    ASSERT_TRUE(GetParam().read_and_rewrite(&in, &out));
    EXPECT_TRUE(in.AllRead());
    EXPECT_EQ(out.Tokens(), GetParam().expected);
}

TEST_P(ArchiveRecords, WriterStopsAtTheFailingCall)
{
    EXPECT_TRUE(WriterStopsAtEveryCall(GetParam().write_sample));
}

TEST_P(ArchiveRecords, ReaderStopsAtTheFailingCall)
{
    // The null second archive keeps writing out of the check, so the calls that are made to fail
    // are those of the reader alone.
    const auto read = [](CMorvekArchiveBase* archive) { return GetParam().read_and_rewrite(archive, nullptr); };
    EXPECT_TRUE(ReaderStopsAtEveryCall(read, GetParam().expected));
    EXPECT_TRUE(ReaderRejectsEveryTruncation(read, GetParam().expected));
}

// The row's name becomes the end of the test's name, so it must be unique within the table and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Foundation, ArchiveRecords, ::testing::ValuesIn(RecordCases()),
                         [](const ::testing::TestParamInfo<RecordCase>& info) { return info.param.name; });

} // namespace
} // namespace Morvek::Testing
