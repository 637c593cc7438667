#pragma once

#include "foundation/CMorvekDataMembersManager.h"
#include "foundation/CMorvekKindsByName.h"
#include "foundation/MorvekExport.h"

#include <vector>

namespace Morvek
{

class CMorvekArchiveBase;
class CMorvekString;

// The shape of a helper gizmo that a scene node carries through a CMorvekHelper: a point, coordinate axes, a light
// sphere, a direction, a rectangle or an arrow. The library stores, copies, writes and reads shapes and computes
// nothing from them: they take no part in drawing data, boxes or distances. Counted: held through CMorvekPtr.
//
// A helper's record names the kind by its class-name text ahead of a description of the kind's own record, so
// that CreateBasicHelper can make the kind again when a file is read, and a reader that cannot steps over it. The
// library's kinds register themselves by that name from their own sources (CMorvekKindsByName).
class MORVEK_EXPORT CMorvekBasicHelper : public CMorvekDataMembersManager
{
public:
    using Kinds = CMorvekKindsByName<CMorvekBasicHelper>;
    template <class T> using Registrar = Kinds::Registrar<T>;
    // Registers a kind by its class name (through a Registrar); false as CMorvekKindsByName::Add.
    static bool RegisterKind(Kinds::Kind& kind);

    // A function that makes a basic helper of a kind the library does not know from its class name, or answers
    // null; what it makes belongs to the caller.
    using CreationFunction = CMorvekBasicHelper* (*)(const CMorvekString& class_name);

    // Asked in list order, after the library's own kinds, for class names none of them has. The library puts
    // nothing into it; the application may.
    static std::vector<CreationFunction> HelperCreationFunctions;

    // A new basic helper of the kind of that class name with the kind's factory values, owned by the caller: the
    // names of the registered kinds (the library's six among them) are compared exactly (case included), then each
    // creation function is asked in turn and the first answer that is not null is taken. Null when nothing makes the
    // name. The name is data: nothing but the comparisons and the creation functions see it.
    static CMorvekBasicHelper* CreateBasicHelper(const CMorvekString& class_name);

    ~CMorvekBasicHelper() override;

    // The text that names the kind in records and to CreateBasicHelper.
    virtual CMorvekString ClassName() const = 0;
    // Kept for the application; the library gives it no meaning.
    bool BaseFlag() const;
    // Null; kept free for later use.
    virtual void* Reserved();

    // The properties record (one bool false: no name, no chooser), then the base flag. Each kind appends its own
    // fields. False at the first archive failure.
    bool WriteIntoArchive(CMorvekArchiveBase* archive) override;
    // Reads that record; false at the first archive failure, keeping what was read before it.
    bool ReadFromArchive(CMorvekArchiveBase* archive) override;

protected:
    explicit CMorvekBasicHelper(bool base_flag);
    // Copies the properties part and the base flag; the copy starts unreferenced.
    CMorvekBasicHelper(const CMorvekBasicHelper& other);
    CMorvekBasicHelper& operator=(const CMorvekBasicHelper& other);

private:
    bool m_baseFlag;
};

} // namespace Morvek
