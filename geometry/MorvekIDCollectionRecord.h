#pragma once

namespace Morvek
{

class CMorvekArchiveBase;
class CMorvekIDCollection;

// The record of a set of back-references: an unsigned count, then each identifier's record in set order. Null
// references are not part of a collection, so none is written.
bool WriteIDCollection(CMorvekArchiveBase* archive, const CMorvekIDCollection& collection);
// Reads that record and adds the identifiers (null references are dropped) to what the collection holds. The
// identifiers are read as every identifier is, so that they resolve when the file has been read. False at the
// first archive failure; the identifiers read before it stay.
bool ReadIDCollection(CMorvekArchiveBase* archive, CMorvekIDCollection& collection);

} // namespace Morvek
