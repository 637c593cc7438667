/*
 * Runs a record's writer or reader again and again, each time over a new archive that fails at one
 * chosen call or holds a cut record, and reports the first run that answers wrongly. The writer
 * check takes its number of runs from a run of WrittenTokens, the reader checks from the tokens or
 * from the caller. RecordNaming prepares a record for such a reader by exchanging one identifier.
 */
#include "support/RecordChecks.h"

#include "foundation/CMorvekEntity.h"
#include "support/FailingArchive.h"
#include "support/TokenArchive.h"

#include <algorithm>

namespace Morvek::Testing
{

namespace
{

ArchiveTokens IDTokens(const CMorvekEntity& entity)
{
    const CMorvekID id = entity.ID();
    return {U(id.Index()), S(id.DocumentUUID().ToText()), U(static_cast<uint32_t>(id.EntityType()))};
}

} // namespace

ArchiveTokens RecordNaming(ArchiveTokens record, const CMorvekEntity& from, const CMorvekEntity& to)
{
    const ArchiveTokens own = IDTokens(from);
    const auto found = std::search(record.begin(), record.end(), own.begin(), own.end());
    if (found == record.end())
    {
        ADD_FAILURE() << "the record holds no identifier of the entity";
        return record;
    }
    const ArchiveTokens other = IDTokens(to);
    // Both identifiers are three tokens long, so the copy replaces the found run exactly and the
    // record keeps its length.
    std::copy(other.begin(), other.end(), found);
    return record;
}

ArchiveTokens WrittenTokens(const RecordOperation& write)
{
    TokenArchive archive;
    EXPECT_TRUE(write(&archive)) << "the writer failed on an archive that accepts everything";
    return archive.Tokens();
}

::testing::AssertionResult WriterStopsAtEveryCall(const RecordOperation& write)
{
    // The check numbers calls but measures tokens, so it takes each call of the writer to write
    // one token: when call 3 fails, two must have arrived.
    const size_t length = WrittenTokens(write).size();
    for (size_t k = 1; k <= length; ++k)
    {
        TokenArchive inner;
        FailingArchive failing(inner, k);
        if (write(&failing))
        {
            return ::testing::AssertionFailure() << "the writer answered true after call " << k << " failed";
        }
        if (inner.Tokens().size() != k - 1)
        {
            return ::testing::AssertionFailure()
                   << "call " << k << " failed but " << inner.Tokens().size() << " tokens were written";
        }
        if (failing.CallsAfterFailure() != 0)
        {
            return ::testing::AssertionFailure()
                   << "the writer made " << failing.CallsAfterFailure() << " calls after call " << k << " failed";
        }
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult ReaderStopsAtEveryCall(const RecordOperation& read, const ArchiveTokens& tokens)
{
    // The maker refers to the caller's tokens without copying them, which holds because it is used
    // up before this call returns.
    return ReaderStopsAtEveryCall(
        read, [&tokens] { return std::make_unique<TokenArchive>(tokens); }, tokens.size());
}

::testing::AssertionResult ReaderStopsAtEveryCall(const RecordOperation& read, const ReadingArchiveMaker& make_archive,
                                                  size_t calls)
{
    for (size_t k = 1; k <= calls; ++k)
    {
        const std::unique_ptr<CMorvekArchiveBase> inner = make_archive();
        FailingArchive failing(*inner, k);
        if (read(&failing))
        {
            return ::testing::AssertionFailure() << "the reader answered true after call " << k << " failed";
        }
        if (failing.CallsAfterFailure() != 0)
        {
            return ::testing::AssertionFailure()
                   << "the reader made " << failing.CallsAfterFailure() << " calls after call " << k << " failed";
        }
    }
    // The loop alone would pass a reader that always answers false. This last run puts the failing
    // call one past the end, at call 4 for a record of 3, so a right reader never meets it.
    const std::unique_ptr<CMorvekArchiveBase> inner = make_archive();
    FailingArchive whole(*inner, calls + 1);
    if (!read(&whole) || whole.CallCount() != calls)
    {
        return ::testing::AssertionFailure()
               << "the reader did not read the whole record: " << whole.CallCount() << " of " << calls << " calls";
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult ReaderRejectsEveryTruncation(const RecordOperation& read, const ArchiveTokens& tokens)
{
    // Begins with the empty record and ends one token short of the whole; an empty token list
    // therefore makes no run and passes.
    for (size_t length = 0; length < tokens.size(); ++length)
    {
        TokenArchive truncated(ArchiveTokens(tokens.begin(), tokens.begin() + static_cast<std::ptrdiff_t>(length)));
        if (read(&truncated))
        {
            return ::testing::AssertionFailure() << "the reader accepted the record cut to " << length << " tokens";
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace Morvek::Testing
