#pragma once

#include "foundation/CMorvekDataMembersManager.h"
#include "foundation/MorvekExport.h"

#include <cstdint>
#include <vector>

namespace Morvek
{

class CMorvekArchiveBase;

// The kinds of the fields of one object's record, in record order, written ahead of records whose class a reader
// may not know, so that the reader can step over them. Kinds are property kinds: 1 string, 16 double, 32 bool and
// 64 unsigned.
class MORVEK_EXPORT CMorvekStructureDescription : public CMorvekDataMembersManager
{
public:
    // The description of object's record in its current state, found by running the object's writer through a
    // describing archive (the writer's result is not used). A null object gives an empty description.
    explicit CMorvekStructureDescription(CMorvekDataMembersManager* object = nullptr);
    CMorvekStructureDescription(const CMorvekStructureDescription& other);
    CMorvekStructureDescription& operator=(const CMorvekStructureDescription& other);
    ~CMorvekStructureDescription() override;

    const std::vector<int32_t>& Kinds() const { return m_kinds; }
    // Appends one kind (what the describing archive does for each field).
    void AppendKind(int32_t kind) { m_kinds.push_back(kind); }

    // The properties record (bool false), the number of kinds, then each kind, all unsigned. False at the first
    // archive failure.
    bool WriteIntoArchive(CMorvekArchiveBase* archive) override;
    // Reads that record and appends the kinds read, so read into a fresh description. False at the first archive
    // failure; the kinds read before it stay appended.
    bool ReadFromArchive(CMorvekArchiveBase* archive) override;

    // Reads and discards one record laid out as described. False at the first failed read and for a kind other
    // than 1, 16, 32 and 64; an empty description reads nothing and answers true.
    bool SkipDescribedRecord(CMorvekArchiveBase* archive) const;

private:
    std::vector<int32_t> m_kinds;
};

} // namespace Morvek
