/*
 * Keeps a point and a direction together and passes comparison, archiving and transformation on to
 * the two vertices, point first.
 */
#include "foundation/CMorvekNormal.h"

namespace Morvek
{

CMorvekNormal::CMorvekNormal() : m_point(0.0, 0.0, 0.0), m_direction(0.0, 0.0, 1.0) {}

CMorvekNormal::CMorvekNormal(CMorvek3DVertex point, CMorvek3DVertex direction) : m_point(point), m_direction(direction)
{
}

CMorvekNormal::CMorvekNormal(const CMorvekNormal& other) = default;

CMorvekNormal& CMorvekNormal::operator=(const CMorvekNormal& other)
{
    m_point = other.m_point;
    m_direction = other.m_direction;
    return *this;
}

CMorvekNormal::~CMorvekNormal() = default;

bool CMorvekNormal::operator==(const CMorvekNormal& other) const
{
    return m_point == other.m_point && m_direction == other.m_direction;
}

bool CMorvekNormal::WriteIntoArchive(CMorvekArchiveBase* archive)
{
    // If the point fails, the direction is not written at all.
    return m_point.WriteIntoArchive(archive) && m_direction.WriteIntoArchive(archive);
}

bool CMorvekNormal::ReadFromArchive(CMorvekArchiveBase* archive)
{
    // When only the direction fails, the point has already been read, so the pair may mix new and
    // old values.
    return m_point.ReadFromArchive(archive) && m_direction.ReadFromArchive(archive);
}

void CMorvekNormal::ModifyByTransform(const CMorvekMatrix& matrix)
{
    m_point.ModifyByTransform(matrix);
    m_direction.ModifyByTransformAsVector(matrix);
}

} // namespace Morvek
