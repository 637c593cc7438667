/*
 * Holds the projection settings of a camera, moves them to and from an archive, and turns the
 * field of view into the tangent and focal length that other computations need. The setters clear
 * the validity flag of the held matrix, and SetMatrix raises it. Reading from an archive goes
 * round the setters, so a field of view out of range can be stored; HalfFOVTangent therefore
 * limits the value again each time it is used.
 */
#include "viewing/CMorvekProjectionMatrix.h"

#include "foundation/CMorvekArchiveBase.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Morvek
{

namespace
{

constexpr double kDefaultAspectRatio = 4.0 / 3.0;
constexpr double kDefaultFOV = 45.0;
// A field of view this close to a bound is kept as it is.
constexpr double kBelowLowestFOV = 0.999999999;
constexpr double kAboveHighestFOV = 179.000000001;
// At or below this the field of view is taken as no angle at all.
constexpr double kSmallestFOV = 1e-9;

const CMorvekString& FOVLabel()
{
    // Built on the first call rather than at program start, so it does not depend on the order in
    // which static objects of other files are initialized. The numbers come from the range
    // constants and follow them when they change.
    static const CMorvekString label = CMorvekString(L"Field Of View [ ") +
                                       CMorvekString(CMorvekProjectionMatrix::kLowestFOV) + CMorvekString(L" - ") +
                                       CMorvekString(CMorvekProjectionMatrix::kHighestFOV) + CMorvekString(L" ]");
    return label;
}

} // namespace

CMorvekProjectionMatrix::CMorvekProjectionMatrix()
    : m_cameraType(CameraPerspective), m_aspectRatio(kDefaultAspectRatio), m_fov(kDefaultFOV), m_matrixValid(false)
{
}

CMorvekProjectionMatrix::CMorvekProjectionMatrix(const CMorvekProjectionMatrix& other) = default;

CMorvekProjectionMatrix& CMorvekProjectionMatrix::operator=(const CMorvekProjectionMatrix& other) = default;

CMorvekProjectionMatrix::~CMorvekProjectionMatrix() = default;

double CMorvekProjectionMatrix::ClampFOV(double degrees)
{
    // The slack keeps rounding noise from altering a value: 0.9999999995 stays as it is, while 0.5
    // becomes 1.
    if (degrees < kBelowLowestFOV)
    {
        return kLowestFOV;
    }
    if (degrees > kAboveHighestFOV)
    {
        return kHighestFOV;
    }
    return degrees;
}

bool CMorvekProjectionMatrix::WriteIntoArchive(CMorvekArchiveBase* archive)
{
    // The order is the file format and must match ReadFromArchive field for field.
    return m_parallelWindow.WriteIntoArchive(archive) && archive->WriteDouble(m_aspectRatio) &&
           archive->WriteDouble(m_fov) && archive->WriteUnsigned(m_cameraType);
}

bool CMorvekProjectionMatrix::ReadFromArchive(CMorvekArchiveBase* archive)
{
    if (!m_parallelWindow.ReadFromArchive(archive) || !archive->ReadDouble(m_aspectRatio) ||
        !archive->ReadDouble(m_fov))
    {
        return false;
    }
    uint32_t type = 0;
    if (!archive->ReadUnsigned(type))
    {
        return false;
    }
    // The number is cast without a range check, so code that branches on the type must cope with
    // values that are no known enumerator.
    m_cameraType = static_cast<enumCameraType>(type);
    return true;
}

const void* CMorvekProjectionMatrix::DataMemberSearch(int index, enumDataMemberType& kind, CMorvekString& name,
                                                      bool for_change)
{
    if (index == SPECIAL_COMMAND_COUNT_MEMBERS)
    {
        StoreMembersCount(1);
        return nullptr;
    }
    if (index != 0)
    {
        return nullptr;
    }
    if (for_change)
    {
        // Passing the field through its own setter limits a value that came in another way, such
        // as 200 from a file, which becomes 179.
        SetFOV(m_fov);
    }
    kind = DATA_MEMBER_DOUBLE;
    name = FOVLabel();
    return &m_fov;
}

void CMorvekProjectionMatrix::SetCameraType(enumCameraType type)
{
    m_cameraType = type;
    m_matrixValid = false;
}

void CMorvekProjectionMatrix::SetParallelCameraWindow(const CMorvekRect& window)
{
    m_parallelWindow = window;
    m_matrixValid = false;
}

void CMorvekProjectionMatrix::SetAspectRatio(double aspect_ratio)
{
    m_aspectRatio = aspect_ratio;
    m_matrixValid = false;
}

void CMorvekProjectionMatrix::SetFOV(double degrees)
{
    m_fov = ClampFOV(degrees);
    m_matrixValid = false;
}

double CMorvekProjectionMatrix::HalfFOVTangent() const
{
    // Written as a negation so that NaN takes this branch too. The answer 1 is the tangent for a
    // 90 degree field of view. The test must precede the clamp, which would turn 0 into 1 degree
    // and pass NaN on.
    if (!(m_fov > kSmallestFOV))
    {
        return 1.0;
    }
    const double degrees = std::clamp(m_fov, static_cast<double>(kLowestFOV), static_cast<double>(kHighestFOV));
    return std::tan(degrees * std::numbers::pi / 180.0 * 0.5);
}

double CMorvekProjectionMatrix::FocalLength(double film_size) const
{
    // The tangent is at least about 0.0087, so the divisor cannot reach zero. A film size of 36 at
    // 90 degrees gives 18.
    return film_size / (2.0 * HalfFOVTangent());
}

void CMorvekProjectionMatrix::SetMatrix(const CMorvekMatrix& matrix)
{
    m_matrix = matrix;
    m_matrixValid = true;
}

} // namespace Morvek
