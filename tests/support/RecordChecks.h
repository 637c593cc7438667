#pragma once

#include "support/ArchiveToken.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <memory>

namespace Morvek
{
class CMorvekArchiveBase;
class CMorvekEntity;
} // namespace Morvek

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

// The record with the first occurrence of from's identifier record (index, document UUID, kind) made to's: the
// record of one entity as the reader of another finds it in a file, where each entity's record names its own slot,
// and as a stored entity's own read takes it. Fails the current test when the record holds no such identifier.
ArchiveTokens RecordNaming(ArchiveTokens record, const CMorvekEntity& from, const CMorvekEntity& to);

// A reader given each proper prefix of tokens (a truncated record) answers false.
::testing::AssertionResult ReaderRejectsEveryTruncation(const RecordOperation& read, const ArchiveTokens& tokens);

} // namespace Morvek::Testing
