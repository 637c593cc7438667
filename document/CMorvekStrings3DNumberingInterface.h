#pragma once

#include "foundation/MorvekExport.h"

#include <vector>

namespace Morvek
{

class CMorvekDocument;
class CMorvekDocumentsContainer;

// What the write bracket of the documents needs of the 3D text, which lives in a layer above them: the numbering
// of the 3D characters of the documents written, and its undo. The 3D text provides it when the library is loaded
// (CMorvekProvider); CMorvekDocumentsContainer::PrepareToWriteIntoArchive and its undo reach it only through it and
// number nothing while none is provided.
class MORVEK_EXPORT CMorvekStrings3DNumberingInterface
{
public:
    // The implementation provided; null while no layer provides one.
    static CMorvekStrings3DNumberingInterface* Implementation() { return s_implementation; }
    // Makes the implementation, which lives as long as the library, the one that serves (null: none).
    static void Provide(CMorvekStrings3DNumberingInterface* implementation) { s_implementation = implementation; }

    // As the container's members of the same names, on that container.
    virtual void PrepareStrings3DForWriteIntoArchive(CMorvekDocumentsContainer& container,
                                                     std::vector<CMorvekDocument*>& documents) = 0;
    virtual void PrepareStrings3DForWriteIntoArchiveUndo(CMorvekDocumentsContainer& container) = 0;

protected:
    CMorvekStrings3DNumberingInterface() = default;
    // Implementations are never deleted through the interface.
    ~CMorvekStrings3DNumberingInterface() = default;

private:
    static CMorvekStrings3DNumberingInterface* s_implementation;
};

} // namespace Morvek
