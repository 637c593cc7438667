/*
 * Holds an arrow given by two points, two values, a colour and two flags, and copies, saves and
 * loads it. Reading follows the order of writing, but stops after the first flag for files too old
 * to hold the rest.
 */
#include "scenegraph/CMorvekHelperArrow.h"

#include "foundation/CMorvekArchiveBase.h"
#include "foundation/CMorvekDocumentsInterface.h"
#include "foundation/CMorvekString.h"

#include <cstdint>

namespace Morvek
{

namespace
{

// Must match ClassName, which is the name saved with the shape.
const CMorvekBasicHelper::Registrar<CMorvekHelperArrow> kHelperArrowKind(L"CMorvekHelperArrow");

// Files from this version on hold the points, the values and flag 2.
constexpr std::uint32_t kVersionWithPoints = 10034;

} // namespace

// The default arrow runs from the origin one unit along z.
CMorvekHelperArrow::CMorvekHelperArrow()
    : CMorvekHelperArrow(CMorvek3DVertex(0, 0, 0), CMorvek3DVertex(0, 0, 1), 0.1, CMorvekColor(1, 1, 1, 1), 1.0)
{
}

CMorvekHelperArrow::CMorvekHelperArrow(CMorvek3DVertex start_point, CMorvek3DVertex end_point, double value1,
                                       const CMorvekColor& color, double value2)
    : CMorvekBasicHelper(true), m_startPoint(start_point), m_endPoint(end_point), m_value1(value1), m_color(color),
      m_value2(value2), m_flag1(false), m_flag2(false)
{
}

CMorvekHelperArrow::CMorvekHelperArrow(const CMorvekHelperArrow& other) = default;

CMorvekHelperArrow::~CMorvekHelperArrow() = default;

CMorvekString CMorvekHelperArrow::ClassName() const
{
    return CMorvekString(L"CMorvekHelperArrow");
}

CMorvekDataMembersManager* CMorvekHelperArrow::MakeCopy()
{
    // The memberwise copy carries both flags over, which the constructor taking points would reset
    // to false.
    return new CMorvekHelperArrow(*this);
}

bool CMorvekHelperArrow::WriteIntoArchive(CMorvekArchiveBase* archive)
{
    return CMorvekBasicHelper::WriteIntoArchive(archive) && m_color.WriteIntoArchive(archive) &&
           archive->WriteBool(m_flag1) && m_startPoint.WriteIntoArchive(archive) &&
           m_endPoint.WriteIntoArchive(archive) && archive->WriteDouble(m_value1) && archive->WriteDouble(m_value2) &&
           archive->WriteBool(m_flag2);
}

bool CMorvekHelperArrow::ReadFromArchive(CMorvekArchiveBase* archive)
{
    if (!CMorvekBasicHelper::ReadFromArchive(archive) || !m_color.ReadFromArchive(archive) ||
        !archive->ReadBool(m_flag1))
    {
        return false;
    }
    // An older file is a success, not a failure: the remaining members keep the values they had. A
    // default arrow reading version 10033 still runs from (0, 0, 0) to (0, 0, 1) with values 0.1
    // and 1.0.
    return CMorvekDocumentsInterface::CurrentReadVersion() < kVersionWithPoints ||
           (m_startPoint.ReadFromArchive(archive) && m_endPoint.ReadFromArchive(archive) &&
            archive->ReadDouble(m_value1) && archive->ReadDouble(m_value2) && archive->ReadBool(m_flag2));
}

} // namespace Morvek
