/*
 * Holds a window as four independent edges, with edge-by-edge arithmetic, tolerant comparison and
 * an archive record; nothing here orders the edges, so left may exceed right.
 */
#include "foundation/CMorvekRect.h"

#include "foundation/CMorvekArchiveBase.h"

#include <cmath>

namespace Morvek
{

namespace
{

constexpr double kTolerance = 1e-9;

} // namespace

CMorvekRect::CMorvekRect() : m_left(-1.0), m_right(1.0), m_top(1.0), m_bottom(-1.0) {}

CMorvekRect::CMorvekRect(double top, double left, double bottom, double right)
    : m_left(left), m_right(right), m_top(top), m_bottom(bottom)
{
}

double CMorvekRect::AspectRatio() const
{
    const double height = m_top - m_bottom;
    // Zero height and an inverted window (top 0, bottom 2, height -2) both give 1.0; width is
    // unchecked, so swapped left and right give a negative ratio.
    return height > kTolerance ? (m_right - m_left) / height : 1.0;
}

CMorvekRect CMorvekRect::operator+(const CMorvekRect& other) const
{
    return CMorvekRect(m_top + other.m_top, m_left + other.m_left, m_bottom + other.m_bottom, m_right + other.m_right);
}

CMorvekRect CMorvekRect::operator-(const CMorvekRect& other) const
{
    return CMorvekRect(m_top - other.m_top, m_left - other.m_left, m_bottom - other.m_bottom, m_right - other.m_right);
}

bool CMorvekRect::operator==(const CMorvekRect& other) const
{
    // Not transitive: edges at 0, 0.6e-9 and 1.2e-9 match their neighbours, but the first and last
    // differ. A NaN edge equals nothing, itself included.
    return std::fabs(m_left - other.m_left) < kTolerance && std::fabs(m_right - other.m_right) < kTolerance &&
           std::fabs(m_top - other.m_top) < kTolerance && std::fabs(m_bottom - other.m_bottom) < kTolerance;
}

bool CMorvekRect::operator!=(const CMorvekRect& other) const
{
    return !(*this == other);
}

bool CMorvekRect::WriteIntoArchive(CMorvekArchiveBase* archive)
{
    return archive->WriteDouble(m_left) && archive->WriteDouble(m_right) && archive->WriteDouble(m_top) &&
           archive->WriteDouble(m_bottom);
}

bool CMorvekRect::ReadFromArchive(CMorvekArchiveBase* archive)
{
    // Must follow the writer's order. Edges read before a failure keep their new values.
    return archive->ReadDouble(m_left) && archive->ReadDouble(m_right) && archive->ReadDouble(m_top) &&
           archive->ReadDouble(m_bottom);
}

} // namespace Morvek
