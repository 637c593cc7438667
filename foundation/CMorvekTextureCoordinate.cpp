/*
 * Works on the two components separately and archives them as two doubles. The plain operators
 * build a new pair and leave their operands alone, while the compound ones change this object and
 * return it for chaining. Results are neither clamped nor wrapped: (0.75, 0.5) + (0.5, 0.5) gives
 * (1.25, 1).
 */
#include "foundation/CMorvekTextureCoordinate.h"

#include "foundation/CMorvekArchiveBase.h"

namespace Morvek
{

CMorvekTextureCoordinate::CMorvekTextureCoordinate() : m_u(0.0), m_v(0.0) {}

CMorvekTextureCoordinate::CMorvekTextureCoordinate(double u, double v) : m_u(u), m_v(v) {}

void CMorvekTextureCoordinate::SetUV(double u, double v)
{
    m_u = u;
    m_v = v;
}

CMorvekTextureCoordinate CMorvekTextureCoordinate::operator+(const CMorvekTextureCoordinate& other) const
{
    return CMorvekTextureCoordinate(m_u + other.m_u, m_v + other.m_v);
}

CMorvekTextureCoordinate CMorvekTextureCoordinate::operator-(const CMorvekTextureCoordinate& other) const
{
    return CMorvekTextureCoordinate(m_u - other.m_u, m_v - other.m_v);
}

CMorvekTextureCoordinate& CMorvekTextureCoordinate::operator+=(const CMorvekTextureCoordinate& other)
{
    m_u += other.m_u;
    m_v += other.m_v;
    return *this;
}

CMorvekTextureCoordinate& CMorvekTextureCoordinate::operator-=(const CMorvekTextureCoordinate& other)
{
    m_u -= other.m_u;
    m_v -= other.m_v;
    return *this;
}

CMorvekTextureCoordinate CMorvekTextureCoordinate::operator*(double factor) const
{
    return CMorvekTextureCoordinate(m_u * factor, m_v * factor);
}

CMorvekTextureCoordinate& CMorvekTextureCoordinate::operator*=(double factor)
{
    m_u *= factor;
    m_v *= factor;
    return *this;
}

// A failed write of u stops before v. The order must stay the one ReadFromArchive uses.
bool CMorvekTextureCoordinate::WriteIntoArchive(CMorvekArchiveBase* archive)
{
    return archive->WriteDouble(m_u) && archive->WriteDouble(m_v);
}

// Reads straight into the members, so when v fails after u was read, the new u stays.
bool CMorvekTextureCoordinate::ReadFromArchive(CMorvekArchiveBase* archive)
{
    return archive->ReadDouble(m_u) && archive->ReadDouble(m_v);
}

} // namespace Morvek
