/*
 * Holds a colour as four doubles and brings it into range in two ways. Setting it scales the first
 * three components down together, while EnforceColorLimits limits each by itself. Multiplying and
 * reading from an archive apply neither.
 */
#include "foundation/CMorvekColor.h"

#include "foundation/CMorvekArchiveBase.h"

#include <algorithm>
#include <tuple>

namespace Morvek
{

namespace
{

double LimitComponent(double value)
{
    if (value < 0.0)
    {
        return 0.0;
    }
    // Exactly 1.0 passes unchanged, while 1.5 becomes 0.9999.
    if (value > 1.0)
    {
        return 0.9999;
    }
    return value;
}

} // namespace

CMorvekColor::CMorvekColor() : m_r(0.0), m_g(0.0), m_b(0.0), m_a(1.0) {}

CMorvekColor::CMorvekColor(double r, double g, double b, double a) : CMorvekColor()
{
    SetRGBA(r, g, b, a);
}

void CMorvekColor::SetRGBA(double r, double g, double b, double a)
{
    const double largest = std::max({r, g, b});
    // Dividing by the largest keeps the proportions: (2, 1, 0.5) becomes (1, 0.5, 0.25). Negative
    // components are not raised.
    if (largest > 1.0)
    {
        r /= largest;
        g /= largest;
        b /= largest;
    }
    m_r = r;
    m_g = g;
    m_b = b;
    // Capped separately, so it neither causes nor undergoes the scaling.
    m_a = a > 1.0 ? 1.0 : a;
}

void CMorvekColor::SetRGBA256(int r, int g, int b, int a)
{
    SetRGBA(r / 255.0, g / 255.0, b / 255.0, a / 255.0);
}

void CMorvekColor::Clear()
{
    *this = CMorvekColor();
}

void CMorvekColor::EnforceColorLimits()
{
    m_r = LimitComponent(m_r);
    m_g = LimitComponent(m_g);
    m_b = LimitComponent(m_b);
    m_a = LimitComponent(m_a);
}

void CMorvekColor::MultiplyBy(double factor)
{
    // The fourth component stays as it is, and results above 1 are kept.
    m_r *= factor;
    m_g *= factor;
    m_b *= factor;
}

bool CMorvekColor::operator<(const CMorvekColor& other) const
{
    return std::tie(m_r, m_g, m_b, m_a) < std::tie(other.m_r, other.m_g, other.m_b, other.m_a);
}

bool CMorvekColor::WriteIntoArchive(CMorvekArchiveBase* archive)
{
    return archive->WriteDouble(m_r) && archive->WriteDouble(m_g) && archive->WriteDouble(m_b) &&
           archive->WriteDouble(m_a);
}

bool CMorvekColor::ReadFromArchive(CMorvekArchiveBase* archive)
{
    return archive->ReadDouble(m_r) && archive->ReadDouble(m_g) && archive->ReadDouble(m_b) && archive->ReadDouble(m_a);
}

} // namespace Morvek
