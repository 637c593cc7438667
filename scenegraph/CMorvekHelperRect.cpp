/*
 * Holds a rectangle helper's data and carries it through copying and the archive. The default
 * constructor delegates to the full one, and MakeCopy feeds the current fields back to it. Both
 * archive methods run through the fields in one order, but reading also depends on the version of
 * the file.
 */
#include "scenegraph/CMorvekHelperRect.h"

#include "foundation/CMorvekArchiveBase.h"
#include "foundation/CMorvekDocumentsInterface.h"
#include "foundation/CMorvekString.h"

#include <cstdint>

namespace Morvek
{

namespace
{

const CMorvekBasicHelper::Registrar<CMorvekHelperRect> kHelperRectKind(L"CMorvekHelperRect");

// Files from this version on hold the vector and the two values.
constexpr std::uint32_t kVersionWithVectorAndValues = 10056;

} // namespace

CMorvekHelperRect::CMorvekHelperRect()
    : CMorvekHelperRect(CMorvek3DVertex(0, 0, 1), 50.0, CMorvekColor(0, 0, 1, 1), 1.0, true, true)
{
}

CMorvekHelperRect::CMorvekHelperRect(CMorvek3DVertex vector, double value1, const CMorvekColor& color, double value2,
                                     bool base_flag, bool flag)
    : CMorvekBasicHelper(base_flag), m_vector(vector), m_value1(value1), m_color(color), m_value2(value2), m_flag(flag)
{
}

CMorvekHelperRect::~CMorvekHelperRect() = default;

CMorvekString CMorvekHelperRect::ClassName() const
{
    return CMorvekString(L"CMorvekHelperRect");
}

CMorvekDataMembersManager* CMorvekHelperRect::MakeCopy()
{
    // The copy gets what the constructor takes; from the basic helper that is the base flag alone.
    return new CMorvekHelperRect(m_vector, m_value1, m_color, m_value2, BaseFlag(), m_flag);
}

bool CMorvekHelperRect::WriteIntoArchive(CMorvekArchiveBase* archive)
{
    return CMorvekBasicHelper::WriteIntoArchive(archive) && m_vector.WriteIntoArchive(archive) &&
           archive->WriteDouble(m_value1) && archive->WriteDouble(m_value2) && m_color.WriteIntoArchive(archive) &&
           archive->WriteBool(m_flag);
}

bool CMorvekHelperRect::ReadFromArchive(CMorvekArchiveBase* archive)
{
    if (!CMorvekBasicHelper::ReadFromArchive(archive))
    {
        return false;
    }
    // At version 10055 the three reads are skipped and the colour comes straight after the basic
    // record; at 10056 they come first. Reading them from an older file would shift every later
    // field.
    if (CMorvekDocumentsInterface::CurrentReadVersion() >= kVersionWithVectorAndValues &&
        (!m_vector.ReadFromArchive(archive) || !archive->ReadDouble(m_value1) || !archive->ReadDouble(m_value2)))
    {
        return false;
    }
    return m_color.ReadFromArchive(archive) && archive->ReadBool(m_flag);
}

} // namespace Morvek
