#pragma once

#include "support/ArchiveToken.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <memory>

namespace Morvek
{
class CMorvekArchiveBase;
}

namespace Morvek::Testing
{

// Writes or reads one record through the archive given. A reader makes a fresh object on each call.
using RecordOperation = std::function<bool(CMorvekArchiveBase*)>;

// The tokens a writer writes; fails the current test when the writer answers false.
ArchiveTokens WrittenTokens(const RecordOperation& write);

// Writes the record through an archive that fails at call k, for every k from 1 to the record's length: the
// writer must answer false, have passed exactly k - 1 tokens on, and make no call after the failure.
::testing::AssertionResult WriterStopsAtEveryCall(const RecordOperation& write);

// Reads tokens through an archive that fails at call k, for every k from 1 to the number of tokens: the reader
// must answer false and make no call after the failure. With all calls passing it must answer true and read
// every token.
::testing::AssertionResult ReaderStopsAtEveryCall(const RecordOperation& read, const ArchiveTokens& tokens);

// A fresh reading archive over the same data on each call.
using ReadingArchiveMaker = std::function<std::unique_ptr<CMorvekArchiveBase>()>;

// The same over any archive holding a record of calls calls: with call k failing, for every k from 1 to calls, the
// reader must answer false without a call after the failure; with all calls passing it must answer true after
// exactly calls calls.
::testing::AssertionResult ReaderStopsAtEveryCall(const RecordOperation& read, const ReadingArchiveMaker& make_archive,
                                                  size_t calls);

// A reader given each proper prefix of tokens (a truncated record) answers false.
::testing::AssertionResult ReaderRejectsEveryTruncation(const RecordOperation& read, const ArchiveTokens& tokens);

} // namespace Morvek::Testing
